// The native plug-in interface of the 3.x hosts: records, services and
// constants, UTF-16 texts. Natural alignment on both targets, 64-bit flags
// (so a flags field sits at 8 in a 32-bit record too). Everything lives in
// namespace far3, so that the emulator can hold both interfaces; every size
// and offset is checked below for both targets.
#ifndef HOST_FAR3_H
#define HOST_FAR3_H

#if !defined(_WIN32)
#error "the native interface is built for Windows only (wchar_t is UTF-16 there)"
#endif

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

namespace far3 {

// Flags are 64 bits wide on both targets, so any record holding one is 8-aligned even on x86.
// PluginInfo shows the effect: StructSize fills bytes 0 to 4, then 4 bytes of padding put Flags at
// 8.
typedef unsigned long long Flags64;

// --- constants --------------------------------------------------------------

enum { VS_RELEASE = 0, VS_ALPHA = 1, VS_BETA = 2, VS_RC = 3, VS_SPECIAL = 4, VS_PRIVATE = 5 };

// The values run 0 to 11 and then jump to 100 for OPEN_LUAMACRO. The values are fixed by the
// interface and must not be renumbered into a run.
enum {
  OPEN_LEFTDISKMENU = 0, OPEN_PLUGINSMENU = 1, OPEN_FINDLIST = 2, OPEN_SHORTCUT = 3,
  OPEN_COMMANDLINE = 4, OPEN_EDITOR = 5, OPEN_VIEWER = 6, OPEN_FILEPANEL = 7, OPEN_DIALOG = 8,
  OPEN_ANALYSE = 9, OPEN_RIGHTDISKMENU = 10, OPEN_FROMMACRO = 11, OPEN_LUAMACRO = 100
};

// These are single bits that may be OR-ed together into PluginInfo.Flags, whose type is also
// Flags64.
const Flags64 PF_PRELOAD = 0x1, PF_DISABLEPANELS = 0x2, PF_EDITOR = 0x4, PF_VIEWER = 0x8,
              PF_FULLCMDLINE = 0x10, PF_DIALOG = 0x20;

// These tag which member of FarMacroValue.Value is meant. Only integer, boolean, double, string,
// pointer, binary and array have a member there; the other tags carry no payload in the union.
enum {
  FMVT_UNKNOWN = 0, FMVT_INTEGER = 1, FMVT_STRING = 2, FMVT_DOUBLE = 3, FMVT_BOOLEAN = 4,
  FMVT_BINARY = 5, FMVT_POINTER = 6, FMVT_NIL = 7, FMVT_ARRAY = 8, FMVT_PANEL = 9, FMVT_ERROR = 10
};

// EE_ skips 4 and 5, so the numbers cannot be used as indexes into a dense table.
enum { EE_READ = 0, EE_SAVE = 1, EE_REDRAW = 2, EE_CLOSE = 3, EE_GOTFOCUS = 6, EE_KILLFOCUS = 7,
       EE_CHANGE = 8 };
// ECTYPE_ values are plain codes, not bits, so they are compared for equality.
enum { ECTYPE_CHANGED = 0, ECTYPE_ADDED = 1, ECTYPE_DELETED = 2 };
enum { SE_COMMONSYNCHRO = 0, SE_FOLDERCHANGED = 1 };

// The command numbers have gaps (21, 24, 26 to 31 and 35 are absent). Each one must keep the value
// the host expects, so new entries are written with explicit numbers rather than left to follow
// on.
enum {
  ECTL_GETSTRING = 0, ECTL_SETSTRING = 1, ECTL_INSERTSTRING = 2, ECTL_DELETESTRING = 3,
  ECTL_DELETECHAR = 4, ECTL_INSERTTEXT = 5, ECTL_GETINFO = 6, ECTL_SETPOSITION = 7,
  ECTL_SELECT = 8, ECTL_REDRAW = 9, ECTL_TABTOREAL = 10, ECTL_REALTOTAB = 11,
  ECTL_EXPANDTABS = 12, ECTL_SETTITLE = 13, ECTL_READINPUT = 14, ECTL_PROCESSINPUT = 15,
  ECTL_ADDCOLOR = 16, ECTL_GETCOLOR = 17, ECTL_SAVEFILE = 18, ECTL_QUIT = 19,
  ECTL_SETKEYBAR = 20, ECTL_SETPARAM = 22, ECTL_GETBOOKMARKS = 23, ECTL_DELETEBLOCK = 25,
  ECTL_UNDOREDO = 32, ECTL_GETFILENAME = 33, ECTL_DELCOLOR = 34,
  ECTL_SUBSCRIBECHANGEEVENT = 36, ECTL_UNSUBSCRIBECHANGEEVENT = 37, ECTL_GETTITLE = 38
};
// These are command codes stored in EditorUndoRedo.Command, which is an int.
enum { EUR_BEGIN = 0, EUR_END = 1, EUR_UNDO = 2, EUR_REDO = 3 };
// These are the codes placed in EditorSetParameter.Type; the values 0 to 11 are consecutive.
enum {
  ESPT_TABSIZE = 0, ESPT_EXPANDTABS = 1, ESPT_AUTOINDENT = 2, ESPT_CURSORBEYONDEOL = 3,
  ESPT_CHARCODEBASE = 4, ESPT_CODEPAGE = 5, ESPT_SAVEFILEPOSITION = 6, ESPT_LOCKMODE = 7,
  ESPT_SETWORDDIV = 8, ESPT_GETWORDDIV = 9, ESPT_SHOWWHITESPACE = 10, ESPT_SETBOM = 11
};
// These block kinds are plain codes, not bits.
enum { BTYPE_NONE = 0, BTYPE_STREAM = 1, BTYPE_COLUMN = 2 };
// These are distinct bits, so a state such as modified and locked together reads as 0x5.
enum { ECSTATE_MODIFIED = 0x1, ECSTATE_SAVED = 0x2, ECSTATE_LOCKED = 0x4 };
// Each option is its own power of two, from 0x1 to 0x2000, so a test with & reads one option out
// of EditorInfo.Options.
enum {
  EOPT_EXPANDALLTABS = 0x1, EOPT_PERSISTENTBLOCKS = 0x2, EOPT_DELREMOVESBLOCKS = 0x4,
  EOPT_AUTOINDENT = 0x8, EOPT_SAVEFILEPOSITION = 0x10, EOPT_AUTODETECTCODEPAGE = 0x20,
  EOPT_CURSORBEYONDEOL = 0x40, EOPT_EXPANDONLYNEWTABS = 0x80, EOPT_SHOWWHITESPACE = 0x100,
  EOPT_BOM = 0x200, EOPT_SHOWLINEBREAK = 0x400, EOPT_SHOWTITLEBAR = 0x800,
  EOPT_SHOWKEYBAR = 0x1000, EOPT_SHOWSCROLLBAR = 0x2000
};
// The current editor, for EditorControl's first argument.
const intptr_t CURRENT_EDITOR = -1;

// DI_USERCONTROL stands alone at 255, well above the run 0 to 11.
enum {
  DI_TEXT = 0, DI_VTEXT = 1, DI_SINGLEBOX = 2, DI_DOUBLEBOX = 3, DI_EDIT = 4, DI_PSWEDIT = 5,
  DI_FIXEDIT = 6, DI_BUTTON = 7, DI_CHECKBOX = 8, DI_RADIOBUTTON = 9, DI_COMBOBOX = 10,
  DI_LISTBOX = 11, DI_USERCONTROL = 255
};

// One value may mean different things for different item types.
const Flags64 DIF_NONE = 0, DIF_BOXCOLOR = 0x200, DIF_GROUP = 0x400, DIF_LEFTTEXT = 0x800,
              DIF_MOVESELECT = 0x1000, DIF_SHOWAMPERSAND = 0x2000, DIF_CENTERGROUP = 0x4000,
              DIF_NOBRACKETS = 0x8000, DIF_MANUALADDHISTORY = 0x8000,
              DIF_SEPARATOR = 0x10000, DIF_SEPARATOR2 = 0x20000, DIF_EDITOR = 0x20000,
              DIF_LISTNOAMPERSAND = 0x20000, DIF_LISTNOBOX = 0x40000, DIF_HISTORY = 0x40000,
              DIF_BTNNOCLOSE = 0x40000, DIF_CENTERTEXT = 0x40000, DIF_SEPARATORUSER = 0x80000,
              DIF_SETSHIELD = 0x80000, DIF_EDITEXPAND = 0x80000, DIF_DROPDOWNLIST = 0x100000,
              DIF_USELASTHISTORY = 0x200000, DIF_MASKEDIT = 0x400000,
              DIF_LISTTRACKMOUSE = 0x400000, DIF_LISTTRACKMOUSEINFOCUS = 0x800000,
              DIF_SELECTONENTRY = 0x800000, DIF_3STATE = 0x800000, DIF_EDITPATH = 0x1000000,
              DIF_LISTWRAPMODE = 0x1000000, DIF_NOAUTOCOMPLETE = 0x2000000,
              DIF_LISTAUTOHIGHLIGHT = 0x2000000, DIF_LISTNOCLOSE = 0x4000000,
              DIF_EDITPATHEXEC = 0x4000000, DIF_HIDDEN = 0x10000000, DIF_READONLY = 0x20000000,
              DIF_NOFOCUS = 0x40000000, DIF_DISABLE = 0x80000000ull,
              DIF_DEFAULTBUTTON = 0x100000000ull, DIF_FOCUS = 0x200000000ull,
              DIF_RIGHTTEXT = 0x400000000ull, DIF_WORDWRAP = 0x800000000ull;

// Message numbers have gaps (8, 21, 42, 45, 46, 54 to 56 and 59 to 62 are absent). DM_USER at
// 0x4000 sits far above every host message, so numbers from there upward cannot clash with them.
enum {
  DM_FIRST = 0, DM_CLOSE = 1, DM_ENABLE = 2, DM_ENABLEREDRAW = 3, DM_GETDLGDATA = 4,
  DM_GETDLGITEM = 5, DM_GETDLGRECT = 6, DM_GETTEXT = 7, DM_KEY = 9, DM_MOVEDIALOG = 10,
  DM_SETDLGDATA = 11, DM_SETDLGITEM = 12, DM_SETFOCUS = 13, DM_REDRAW = 14, DM_SETTEXT = 15,
  DM_SETMAXTEXTLENGTH = 16, DM_SHOWDIALOG = 17, DM_GETFOCUS = 18, DM_GETCURSORPOS = 19,
  DM_SETCURSORPOS = 20, DM_SETTEXTPTR = 22,
  DM_SHOWITEM = 23, DM_ADDHISTORY = 24, DM_GETCHECK = 25, DM_SETCHECK = 26, DM_SET3STATE = 27,
  DM_LISTSORT = 28, DM_LISTGETITEM = 29, DM_LISTGETCURPOS = 30, DM_LISTSETCURPOS = 31,
  DM_LISTDELETE = 32, DM_LISTADD = 33, DM_LISTADDSTR = 34, DM_LISTUPDATE = 35,
  DM_LISTINSERT = 36, DM_LISTFINDSTRING = 37, DM_LISTINFO = 38, DM_LISTGETDATA = 39,
  DM_LISTSETDATA = 40, DM_LISTSETTITLES = 41, DM_RESIZEDIALOG = 43, DM_SETITEMPOSITION = 44,
  DM_SETHISTORY = 47, DM_GETITEMPOSITION = 48, DM_SETINPUTNOTIFY = 49,
  DM_EDITUNCHANGEDFLAG = 50, DM_GETITEMDATA = 51, DM_SETITEMDATA = 52, DM_LISTSET = 53,
  DM_GETSELECTION = 57, DM_SETSELECTION = 58, DM_GETCONSTTEXTPTR = 63,
  DM_GETDLGITEMSHORT = 64, DM_SETDLGITEMSHORT = 65, DM_USER = 0x4000
};
// Notifications start at 4096, apart from the DM_ range, so a dialog procedure can tell the two
// apart by value alone. 4104 is absent from the run.
enum {
  DN_FIRST = 4096, DN_BTNCLICK = 4097, DN_CTLCOLORDIALOG = 4098, DN_CTLCOLORDLGITEM = 4099,
  DN_CTLCOLORDLGLIST = 4100, DN_DRAWDIALOG = 4101, DN_DRAWDLGITEM = 4102,
  DN_EDITCHANGE = 4103, DN_GOTFOCUS = 4105, DN_HELP = 4106, DN_HOTKEY = 4107,
  DN_INITDIALOG = 4108, DN_KILLFOCUS = 4109, DN_LISTCHANGE = 4110, DN_DRAGGED = 4111,
  DN_RESIZECONSOLE = 4112, DN_DRAWDIALOGDONE = 4113, DN_LISTHOTKEY = 4114, DN_INPUT = 4115,
  DN_CONTROLINPUT = 4116, DN_CLOSE = 4117, DN_GETVALUE = 4118, DN_DROPDOWNOPENED = 4119,
  DN_DRAWDLGITEMDONE = 4120
};
// These are states, not bits: BSTATE_3STATE (2) is a third value, not a flag to combine with
// BSTATE_CHECKED (1).
enum { BSTATE_UNCHECKED = 0, BSTATE_CHECKED = 1, BSTATE_3STATE = 2, BSTATE_TOGGLE = 3 };

// The bits from SELECTED to HIDDEN have the same values as the MIF_ bits below, so list and menu
// items encode these states alike.
const Flags64 LIF_NONE = 0, LIF_SELECTED = 0x10000, LIF_CHECKED = 0x20000,
              LIF_SEPARATOR = 0x40000, LIF_DISABLE = 0x80000, LIF_GRAYED = 0x100000,
              LIF_HIDDEN = 0x200000, LIF_DELETEUSERDATA = 0x80000000ull;

// Each flag is a separate bit, so several can be passed to FARAPIDIALOGINIT at once.
const Flags64 FDLG_NONE = 0, FDLG_WARNING = 0x1, FDLG_SMALLDIALOG = 0x2,
              FDLG_NODRAWSHADOW = 0x4, FDLG_NODRAWPANEL = 0x8, FDLG_KEEPCONSOLETITLE = 0x10,
              FDLG_NONMODAL = 0x20;

// The FMSG_MB_ values are codes held in bits 16 to 18, not independent bits. For example,
// FMSG_MB_ABORTRETRYIGNORE (0x30000) equals FMSG_MB_OK | FMSG_MB_OKCANCEL, so at most one of them
// may be OR-ed in. The low bits from 0x1 to 0x10 combine freely.
const Flags64 FMSG_NONE = 0, FMSG_WARNING = 0x1, FMSG_ERRORTYPE = 0x2,
              FMSG_KEEPBACKGROUND = 0x4, FMSG_LEFTALIGN = 0x8, FMSG_ALLINONE = 0x10,
              FMSG_MB_OK = 0x10000, FMSG_MB_OKCANCEL = 0x20000,
              FMSG_MB_ABORTRETRYIGNORE = 0x30000, FMSG_MB_YESNO = 0x40000,
              FMSG_MB_YESNOCANCEL = 0x50000, FMSG_MB_RETRYCANCEL = 0x60000;

// Each flag is its own bit. The three box styles are separate bits rather than a shared code.
const Flags64 FMENU_NONE = 0, FMENU_SHOWAMPERSAND = 0x1, FMENU_WRAPMODE = 0x2,
              FMENU_AUTOHIGHLIGHT = 0x4, FMENU_REVERSEAUTOHIGHLIGHT = 0x8,
              FMENU_CHANGECONSOLETITLE = 0x10, FMENU_SHOWNOBOX = 0x20,
              FMENU_SHOWSHORTBOX = 0x40, FMENU_SHOWSINGLEBOX = 0x80,
              FMENU_NODRAWSHADOW = 0x100;

const Flags64 MIF_NONE = 0, MIF_SELECTED = 0x10000, MIF_CHECKED = 0x20000,
              MIF_SEPARATOR = 0x40000, MIF_DISABLE = 0x80000, MIF_GRAYED = 0x100000,
              MIF_HIDDEN = 0x200000;

// Every flag is a separate bit; FIB_NONE (0) leaves all of them off.
const Flags64 FIB_NONE = 0, FIB_ENABLEEMPTY = 0x1, FIB_PASSWORD = 0x2, FIB_EXPANDENV = 0x4,
              FIB_NOUSELASTHISTORY = 0x8, FIB_BUTTONS = 0x10, FIB_NOAMPERSAND = 0x20,
              FIB_EDITPATH = 0x40, FIB_EDITPATHEXEC = 0x80;

// FHELP_SELFHELP is 0, so it is what a call gets when none of the source bits 0x1 to 0x8 are set.
// The two high bits combine with any of them.
const Flags64 FHELP_SELFHELP = 0x0, FHELP_FARHELP = 0x1, FHELP_CUSTOMFILE = 0x2,
              FHELP_CUSTOMPATH = 0x4, FHELP_GUID = 0x8, FHELP_USECONTENTS = 0x40000000,
              FHELP_NOSHOWERROR = 0x80000000ull;

// These are bits in FarColor.Flags.
const Flags64 FCF_NONE = 0, FCF_FG_INDEX = 0x1, FCF_BG_INDEX = 0x2, FCF_INHERIT_STYLE = 0x4;

// Command numbers have gaps (1, 5, 11 to 15, 17 and 18 are absent) and must keep these exact
// values.
enum {
  ACTL_GETFARMANAGERVERSION = 0, ACTL_WAITKEY = 2, ACTL_GETCOLOR = 3, ACTL_GETARRAYCOLOR = 4,
  ACTL_GETWINDOWINFO = 6, ACTL_GETWINDOWCOUNT = 7, ACTL_SETCURRENTWINDOW = 8, ACTL_COMMIT = 9,
  ACTL_GETFARHWND = 10, ACTL_SETARRAYCOLOR = 16, ACTL_REDRAWALL = 19, ACTL_SYNCHRO = 20,
  ACTL_SETPROGRESSSTATE = 21, ACTL_SETPROGRESSVALUE = 22, ACTL_QUIT = 23, ACTL_GETFARRECT = 24,
  ACTL_GETCURSORPOS = 25, ACTL_SETCURSORPOS = 26, ACTL_PROGRESSNOTIFY = 27,
  ACTL_GETWINDOWTYPE = 28
};
enum {
  WTYPE_UNKNOWN = -1, WTYPE_DESKTOP = 0, WTYPE_PANELS = 1, WTYPE_VIEWER = 2, WTYPE_EDITOR = 3,
  WTYPE_DIALOG = 4, WTYPE_VMENU = 5, WTYPE_HELP = 6, WTYPE_COMBOBOX = 7, WTYPE_GRABBER = 8,
  WTYPE_HMENU = 9
};
// These are bits that may be combined in WindowInfo.Flags.
const Flags64 WIF_MODIFIED = 0x1, WIF_CURRENT = 0x2, WIF_MODAL = 0x4;

// Only these two macro-control commands are defined here; their numbers keep the host's values 5
// and 6.
enum { MCTL_GETSTATE = 5, MCTL_GETAREA = 6 };
// The areas run 0 to 18, and MACROAREA_COMMON stands apart at 255.
enum {
  MACROAREA_OTHER = 0, MACROAREA_SHELL = 1, MACROAREA_VIEWER = 2, MACROAREA_EDITOR = 3,
  MACROAREA_DIALOG = 4, MACROAREA_SEARCH = 5, MACROAREA_DISKS = 6, MACROAREA_MAINMENU = 7,
  MACROAREA_MENU = 8, MACROAREA_HELP = 9, MACROAREA_INFOPANEL = 10,
  MACROAREA_QVIEWPANEL = 11, MACROAREA_TREEPANEL = 12, MACROAREA_FINDFOLDER = 13,
  MACROAREA_USERMENU = 14, MACROAREA_SHELLAUTOCOMPLETION = 15,
  MACROAREA_DIALOGAUTOCOMPLETION = 16, MACROAREA_GRABBER = 17, MACROAREA_DESKTOP = 18,
  MACROAREA_COMMON = 255
};

// Only the command-line commands are listed, so the numbers start at 4 and have gaps.
enum {
  FCTL_GETCMDLINE = 4, FCTL_SETCMDLINE = 5, FCTL_INSERTCMDLINE = 8, FCTL_SETCMDLINEPOS = 11,
  FCTL_GETCMDLINEPOS = 12, FCTL_SETCMDLINESELECTION = 15, FCTL_GETCMDLINESELECTION = 16,
  FCTL_CHECKPANELSEXIST = 17
};
// Each pseudo-handle is cast through intptr_t so that -1 sign-extends to the full pointer width on
// both targets; the same holds for -2 below.
#define FAR3_PANEL_ACTIVE ((HANDLE)(intptr_t)-1)
#define FAR3_PANEL_PASSIVE ((HANDLE)(intptr_t)-2)

// These are command codes for FARAPISETTINGSCONTROL's Command argument, which is an int.
enum {
  SCTL_CREATE = 0, SCTL_FREE = 1, SCTL_SET = 2, SCTL_GET = 3, SCTL_ENUM = 4, SCTL_DELETE = 5,
  SCTL_CREATESUBKEY = 6, SCTL_OPENSUBKEY = 7
};
// These are type codes held in the int fields FarSettingsItem.Type and FarSettingsName.Type.
enum { FST_UNKNOWN = 0, FST_SUBKEY = 1, FST_QWORD = 2, FST_STRING = 3, FST_DATA = 4 };
enum { PSL_ROAMING = 0, PSL_LOCAL = 1 };
// The roots jump from 5 to 16; the values are fixed and must not be packed together.
enum {
  FSSF_ROOT = 0, FSSF_HISTORY_CMD = 1, FSSF_HISTORY_FOLDER = 2, FSSF_HISTORY_VIEW = 3,
  FSSF_HISTORY_EDIT = 4, FSSF_HISTORY_EXTERNAL = 5, FSSF_CONFIRMATIONS = 16, FSSF_SYSTEM = 17,
  FSSF_PANEL = 18, FSSF_EDITOR = 19, FSSF_SCREEN = 20, FSSF_DIALOG = 21, FSSF_INTERFACE = 22,
  FSSF_PANELLAYOUT = 23
};

// These codes run 0 to 2 and are not bits.
enum { FCT_ANY = 0, FCT_STREAM = 1, FCT_COLUMN = 2 };

// PN_CMPNAME is 0, and PN_CHECKMASK (0x30000) equals PN_CMPNAMELIST | PN_GENERATENAME. The three
// modes are therefore told apart by the value of those two bits, not by testing one bit.
// PN_SKIPPATH and PN_SHOWERRORMESSAGE are separate bits above them.
const Flags64 PN_CMPNAME = 0x0, PN_CMPNAMELIST = 0x10000, PN_GENERATENAME = 0x20000,
              PN_CHECKMASK = 0x30000, PN_SKIPPATH = 0x1000000,
              PN_SHOWERRORMESSAGE = 0x2000000;

// --- records ----------------------------------------------------------------

struct VersionInfo {
  // The record holds only 4-byte fields, so it is 20 bytes with no padding on both targets, and it
  // nests in GlobalInfo without extra alignment.
  DWORD Major, Minor, Revision, Build;
  int Stage;
};

// On x86, MinFarVersion follows StructSize directly at 4 and Version follows at 24. Guid takes 16
// bytes from 44, so Title lands at 60. On x64 the 8-byte StructSize pushes everything on by 4
// bytes before Title, which lands at 64.
struct GlobalInfo {
  size_t StructSize;
  VersionInfo MinFarVersion;
  VersionInfo Version;
  GUID Guid;
  const wchar_t *Title;
  const wchar_t *Description;
  const wchar_t *Author;
  void *Instance;
};

// A single Count goes with both pointers, the Guids array and the Strings array.
struct PluginMenuItem {
  const GUID *Guids;
  const wchar_t *const *Strings;
  size_t Count;
};

// On x86 the record is 60 bytes of fields: Flags at 8, three 12-byte menu records from 16,
// CommandPrefix at 52 and Instance at 56. Because of Flags64 the total is padded to a multiple of
// 8, which gives 64.
struct PluginInfo {
  size_t StructSize;
  Flags64 Flags;
  PluginMenuItem DiskMenu;
  PluginMenuItem PluginMenu;
  PluginMenuItem PluginConfig;
  const wchar_t *CommandPrefix;
  void *Instance;
};

// On x64, OpenFrom is a 4-byte int at 8, so 4 bytes of padding put Guid at 16.
struct OpenInfo {
  size_t StructSize;
  int OpenFrom;
  const GUID *Guid;
  intptr_t Data;
  void *Instance;
};

// The command text is UTF-16, as wchar_t is 2 bytes on this platform (checked below).
struct OpenCommandLineInfo {
  size_t StructSize;
  const wchar_t *CommandLine;
};

struct OpenDlgPluginData {
  size_t StructSize;
  HANDLE hDlg;
};

struct FarMacroValue {
  int Type;
  union {
    long long Integer;
    long long Boolean;
    double Double;
    const wchar_t *String;
    void *Pointer;
    struct {
      void *Data;
      size_t Size;
    } Binary;
    struct {
      FarMacroValue *Values;
      size_t Count;
    } Array;
  } Value;
};

// Values points to Count consecutive FarMacroValue records.
struct OpenMacroInfo {
  size_t StructSize;
  size_t Count;
  FarMacroValue *Values;
};

// A callback receives its own CallbackData back, along with an array of Count values.
typedef void(WINAPI *FARMACROCALLBACK)(void *CallbackData, FarMacroValue *Values, size_t Count);
// On x86 every field is 4 bytes, giving offsets 0, 4, 8, 12 and 16 and a size of 20. On x64 the
// same five fields take 8 bytes each, for 40.
struct FarMacroCall {
  size_t StructSize;
  size_t Count;
  FarMacroValue *Values;
  FARMACROCALLBACK Callback;
  void *CallbackData;
};

struct ConfigureInfo {
  size_t StructSize;
  const GUID *Guid;
  void *Instance;
};

// INPUT_RECORD is 20 bytes with 4-byte alignment. On x64 it sits at 8 and ends at 28, so Instance
// is padded to 32.
struct ProcessEditorInputInfo {
  size_t StructSize;
  INPUT_RECORD Rec;
  void *Instance;
};

// Event and EditorID are intptr_t, so they widen with the target along with the pointers.
struct ProcessEditorEventInfo {
  size_t StructSize;
  intptr_t Event;
  void *Param;
  intptr_t EditorID;
  void *Instance;
};

// This has the same leading layout as ProcessEditorEventInfo but no EditorID, so Instance moves up
// to 12 on x86 and 24 on x64.
struct ProcessSynchroEventInfo {
  size_t StructSize;
  intptr_t Event;
  void *Param;
  void *Instance;
};

struct ExitInfo {
  size_t StructSize;
  void *Instance;
};

// All 19 fields are pointer-sized, so each offset is its index times 4 or 8. CodePage, at index
// 18, lands at 72 on x86 and 144 on x64.
struct EditorInfo {
  size_t StructSize;
  intptr_t EditorID;
  intptr_t WindowSizeX, WindowSizeY;
  intptr_t TotalLines;
  intptr_t CurLine, CurPos, CurTabPos;
  intptr_t TopScreenLine, LeftPos;
  intptr_t Overtype;
  intptr_t BlockType, BlockStartLine;
  uintptr_t Options;
  intptr_t TabSize;
  size_t BookmarkCount, SessionBookmarkCount;
  uintptr_t CurState;
  uintptr_t CodePage;
};

// StringLength is carried separately from StringText, so the text is read by that length rather
// than up to a terminator.
struct EditorGetString {
  size_t StructSize;
  intptr_t StringNumber;
  intptr_t StringLength;
  const wchar_t *StringText;
  const wchar_t *StringEOL;
  intptr_t SelStart, SelEnd;
};

// This matches EditorGetString without the two selection fields, giving 20 bytes on x86 and 40 on
// x64.
struct EditorSetString {
  size_t StructSize;
  intptr_t StringNumber;
  intptr_t StringLength;
  const wchar_t *StringText;
  const wchar_t *StringEOL;
};

struct EditorSetPosition {
  size_t StructSize;
  intptr_t CurLine, CurPos, CurTabPos, TopScreenLine, LeftPos, Overtype;
};

struct EditorSelect {
  size_t StructSize;
  intptr_t BlockType, BlockStartLine, BlockStartPos, BlockWidth, BlockHeight;
};

struct EditorUndoRedo {
  size_t StructSize;
  int Command;
};

// On x86, Param sits at 8 and ends at 12, and the 8-byte Flags is then padded to 16. Size at 24
// brings the end to 28, rounded up to 32. On x64 every slot is 8 bytes, for a total of 40.
struct EditorSetParameter {
  size_t StructSize;
  int Type;
  union {
    intptr_t iParam;
    wchar_t *wszParam;
  } Param;
  Flags64 Flags;
  size_t Size;
};

// Every field is pointer-sized, giving 16 bytes on x86 and 32 on x64.
struct EditorConvertPos {
  size_t StructSize;
  intptr_t StringNumber, SrcPos, DestPos;
};

// Type is an int holding an ECTYPE_ code. On x64 it is padded so that StringNumber sits at 8-byte
// offset 16.
struct EditorChange {
  size_t StructSize;
  int Type;
  intptr_t StringNumber;
};

// The GUID needs only 4-byte alignment, so the x86 record is 4 + 16 = 20 bytes, with no trailing
// padding.
struct EditorSubscribeChangeEvent {
  size_t StructSize;
  GUID PluginId;
};

// FarList is declared ahead so that FarDialogItem's Param union can point to it before its full
// definition.
struct FarList;
// On x86, Mask ends at 32, where the 8-byte Flags fits without padding, and Data follows at 40.
// Reserved ends at 60, and the record is padded to 64 because Flags makes it 8-aligned.
struct FarDialogItem {
  int Type;
  intptr_t X1, Y1, X2, Y2;
  union {
    intptr_t Selected;
    FarList *ListItems;
    void *VBuf;
    intptr_t Reserved0;
  } Param;
  const wchar_t *History;
  const wchar_t *Mask;
  Flags64 Flags;
  const wchar_t *Data;
  size_t MaxLength;
  intptr_t UserData;
  intptr_t Reserved[2];
};

// Flags comes first, so Text sits at 8 on both targets. On x86 the 20 bytes of fields round up to
// 24.
struct FarListItem {
  Flags64 Flags;
  const wchar_t *Text;
  intptr_t UserData;
  intptr_t Reserved;
};

// Items points to ItemsNumber FarListItem records.
struct FarList {
  size_t StructSize;
  size_t ItemsNumber;
  FarListItem *Items;
};

struct FarListPos {
  size_t StructSize;
  intptr_t SelectPos, TopPos;
};

// FarListItem is 8-aligned, so on x86 Item starts at 8, right after the two 4-byte fields. Its 24
// bytes then bring the record to 32.
struct FarListGetItem {
  size_t StructSize;
  intptr_t ItemIndex;
  FarListItem Item;
};

// This has the same layout as FarListGetItem: 32 bytes on x86 and 48 on x64, with Item at 8 or 16.
struct FarListUpdate {
  size_t StructSize;
  intptr_t Index;
  FarListItem Item;
};

// This is laid out exactly like FarListUpdate.
struct FarListInsert {
  size_t StructSize;
  intptr_t Index;
  FarListItem Item;
};

struct FarListDelete {
  size_t StructSize;
  intptr_t StartIndex, Count;
};

// On x86, Flags is padded to 8 and ItemsNumber sits at 16. The four intptr_t fields end at 36,
// which rounds up to 40.
struct FarListInfo {
  size_t StructSize;
  Flags64 Flags;
  size_t ItemsNumber;
  intptr_t SelectPos, TopPos, MaxHeight, MaxLength;
};

// PtrLength is kept next to PtrData, so the buffer's extent travels with the pointer.
struct FarDialogItemData {
  size_t StructSize;
  size_t PtrLength;
  wchar_t *PtrData;
};

// Item points to a FarDialogItem. Size is carried alongside it so that the extent of that buffer
// travels with the pointer.
struct FarGetDialogItem {
  size_t StructSize;
  size_t Size;
  FarDialogItem *Item;
};

// The 2-byte WORD is followed by 2 bytes of padding, which puts ControlKeyState at 4; the record
// is 8 bytes on both targets.
struct FarKey {
  WORD VirtualKeyCode;
  DWORD ControlKeyState;
};

// On x86, Text is at 8 and the 8-byte AccelKey is at 12, so UserData lands at 20. Reserved ends at
// 32.
struct FarMenuItem {
  Flags64 Flags;
  const wchar_t *Text;
  FarKey AccelKey;
  intptr_t UserData;
  intptr_t Reserved[2];
};

// The record is 24 bytes on both targets: 8 bytes of Flags followed by four 4-byte values.
struct FarColor {
  Flags64 Flags;
  COLORREF ForegroundColor, BackgroundColor;
  DWORD Reserved[2];
};

// DN_CTLCOLORDLGITEM's Param2: the colours the host is about to draw an
// item in, which the procedure may change in place.
struct FarDialogItemColors {
  // On x86, the field is padded so that Flags sits at 8. ColorsCount is at 16 and the Colors
  // pointer at 20, for 24 bytes in all.
  size_t StructSize;
  Flags64 Flags;
  size_t ColorsCount;
  FarColor *Colors;
};

// The GUID is 4-aligned, so on x86 it starts at 4 and Handle follows at 20. On x64 the fields are
// at 8 and 24.
struct FarSettingsCreate {
  size_t StructSize;
  GUID Guid;
  HANDLE Handle;
};

// The union holds an 8-byte Number, so it is 8-aligned. On x86, Type ends at 16 and the union
// starts there without padding. On x64 the union starts at 32, and Data.Size overlays the start of
// Number.
struct FarSettingsItem {
  size_t StructSize;
  size_t Root;
  const wchar_t *Name;
  int Type;
  union {
    unsigned long long Number;
    const wchar_t *String;
    struct {
      size_t Size;
      const void *Data;
    } Data;
  } Value;
};

struct FarSettingsValue {
  size_t StructSize;
  size_t Root;
  const wchar_t *Value;
};

// Type is an int that holds one of the FST_ codes.
struct FarSettingsName {
  const wchar_t *Name;
  int Type;
};

// Items points to Count FarSettingsName records.
struct FarSettingsEnum {
  size_t StructSize;
  size_t Root;
  size_t Count;
  const FarSettingsName *Items;
};

struct WindowType {
  size_t StructSize;
  int Type;
};

// TypeName and Name are paired with the size fields TypeNameSize and NameSize. On x86, Type ends
// at 32, where Flags fits; on x64, Type at 56 is padded so that Flags sits at 64.
struct WindowInfo {
  size_t StructSize;
  intptr_t Id;
  wchar_t *TypeName;
  wchar_t *Name;
  intptr_t TypeNameSize;
  intptr_t NameSize;
  intptr_t Pos;
  int Type;
  Flags64 Flags;
};

// --- services ---------------------------------------------------------------

typedef intptr_t(WINAPI *FARWINDOWPROC)(HANDLE hDlg, intptr_t Msg, intptr_t Param1,
                                        void *Param2);

// BreakKeys and BreakCode come before the item array, so the argument order must match this
// declaration exactly.
typedef intptr_t(WINAPI *FARAPIMENU)(const GUID *PluginId, const GUID *Id, intptr_t X,
                                     intptr_t Y, intptr_t MaxHeight, Flags64 Flags,
                                     const wchar_t *Title, const wchar_t *Bottom,
                                     const wchar_t *HelpTopic, const FarKey *BreakKeys,
                                     intptr_t *BreakCode, const FarMenuItem *Item,
                                     size_t ItemsNumber);
typedef intptr_t(WINAPI *FARAPIMESSAGE)(const GUID *PluginId, const GUID *Id, Flags64 Flags,
                                        const wchar_t *HelpTopic, const wchar_t *const *Items,
                                        size_t ItemsNumber, intptr_t ButtonsNumber);
typedef const wchar_t *(WINAPI *FARAPIGETMSG)(const GUID *PluginId, intptr_t MsgId);
typedef intptr_t(WINAPI *FARAPIPANELCONTROL)(HANDLE hPanel, int Command, intptr_t Param1,
                                             void *Param2);
typedef HANDLE(WINAPI *FARAPISAVESCREEN)(intptr_t X1, intptr_t Y1, intptr_t X2, intptr_t Y2);
typedef void(WINAPI *FARAPIRESTORESCREEN)(HANDLE hScreen);
typedef void(WINAPI *FARAPITEXT)(intptr_t X, intptr_t Y, const FarColor *Color,
                                 const wchar_t *Str);
typedef intptr_t(WINAPI *FARAPIEDITORCONTROL)(intptr_t EditorID, int Command, intptr_t Param1,
                                              void *Param2);
typedef BOOL(WINAPI *FARAPISHOWHELP)(const wchar_t *ModuleName, const wchar_t *Topic,
                                     Flags64 Flags);
typedef intptr_t(WINAPI *FARAPIADVCONTROL)(const GUID *PluginId, int Command, intptr_t Param1,
                                           void *Param2);
typedef intptr_t(WINAPI *FARAPIINPUTBOX)(const GUID *PluginId, const GUID *Id,
                                         const wchar_t *Title, const wchar_t *SubTitle,
                                         const wchar_t *HistoryName, const wchar_t *SrcText,
                                         wchar_t *DestText, size_t DestSize,
                                         const wchar_t *HelpTopic, Flags64 Flags);
// The HANDLE returned here is the type taken by FARAPIDIALOGRUN, FARAPIDIALOGFREE and
// FARAPISENDDLGMESSAGE.
typedef HANDLE(WINAPI *FARAPIDIALOGINIT)(const GUID *PluginId, const GUID *Id, intptr_t X1,
                                         intptr_t Y1, intptr_t X2, intptr_t Y2,
                                         const wchar_t *HelpTopic, const FarDialogItem *Item,
                                         size_t ItemsNumber, intptr_t Reserved, Flags64 Flags,
                                         FARWINDOWPROC DlgProc, void *Param);
typedef intptr_t(WINAPI *FARAPIDIALOGRUN)(HANDLE hDlg);
typedef void(WINAPI *FARAPIDIALOGFREE)(HANDLE hDlg);
typedef intptr_t(WINAPI *FARAPISENDDLGMESSAGE)(HANDLE hDlg, intptr_t Msg, intptr_t Param1,
                                               void *Param2);
typedef intptr_t(WINAPI *FARAPIMACROCONTROL)(const GUID *PluginId, int Command,
                                             intptr_t Param1, void *Param2);
typedef intptr_t(WINAPI *FARAPISETTINGSCONTROL)(HANDLE hHandle, int Command, intptr_t Param1,
                                                void *Param2);

typedef BOOL(WINAPI *FARSTDCOPYTOCLIPBOARD)(int Type, const wchar_t *Data);
// The return value is a size_t and Size gives the capacity of Data.
typedef size_t(WINAPI *FARSTDPASTEFROMCLIPBOARD)(int Type, wchar_t *Data, size_t Size);
// Flags is a Flags64, the same type as the PN_ constants.
typedef size_t(WINAPI *FARSTDPROCESSNAME)(const wchar_t *Param1, wchar_t *Param2, size_t Size,
                                          Flags64 Flags);
typedef void *FARSTDSLOT;  // a service the plug-ins do not call

// The standard functions: slots of a pointer each after StructSize.
struct FarStandardFunctions {
  size_t StructSize;
  // Each slot is one pointer, so a service's offset is StructSize plus the number of slots before
  // it. CopyToClipboard comes after 31 slots: 4 + 31 × 4 = 128 on x86, and 8 + 31 × 8 = 256 on
  // x64.
  FARSTDSLOT Slots1To31[31];  // atoi .. AddEndSlash
  FARSTDCOPYTOCLIPBOARD CopyToClipboard;
  FARSTDPASTEFROMCLIPBOARD PasteFromClipboard;
  // These seven slots fill positions 34 to 40, which puts ProcessName at 4 + 40 × 4 = 164 on x86.
  // With the last seven slots the x86 record is 4 + 48 × 4 = 196 bytes.
  FARSTDSLOT Slots34To40[7];  // FarInputRecordToName .. MkTemp
  FARSTDPROCESSNAME ProcessName;
  FARSTDSLOT Slots42To48[7];  // MkLink .. CompareStrings
};

// Every field is one pointer wide, so each offset is its index times 4 or 8. Text is field 14,
// which puts it at 56 on x86 and 112 on x64. The 35 fields give 140 and 280 bytes.
struct PluginStartupInfo {
  size_t StructSize;
  const wchar_t *ModuleName;
  FARAPIMENU Menu;
  FARAPIMESSAGE Message;
  FARAPIGETMSG GetMsg;
  FARAPIPANELCONTROL PanelControl;
  FARAPISAVESCREEN SaveScreen;
  FARAPIRESTORESCREEN RestoreScreen;
  // These services are held as void pointers because no call type is declared for them. They keep
  // their slots so that the offsets of the typed fields that follow stay correct.
  void *GetDirList, *GetPluginDirList, *FreeDirList, *FreePluginDirList;
  void *Viewer, *Editor;
  FARAPITEXT Text;
  FARAPIEDITORCONTROL EditorControl;
  FarStandardFunctions *FSF;
  FARAPISHOWHELP ShowHelp;
  FARAPIADVCONTROL AdvControl;
  FARAPIINPUTBOX InputBox;
  void *ColorDialog;
  FARAPIDIALOGINIT DialogInit;
  FARAPIDIALOGRUN DialogRun;
  FARAPIDIALOGFREE DialogFree;
  FARAPISENDDLGMESSAGE SendDlgMessage;
  FARAPISENDDLGMESSAGE DefDlgProc;
  void *ViewerControl, *PluginsControl, *FileFilterControl, *RegExpControl;
  FARAPIMACROCONTROL MacroControl;
  FARAPISETTINGSCONTROL SettingsControl;
  const void *Private;
  void *Instance;
  void *FreeScreen;
};

// --- layout checks ----------------------------------------------------------

#if defined(_WIN64)
#define FAR3_AT(x86, x64) (x64)
#else
// On a 32-bit target each check compares against its first number.
#define FAR3_AT(x86, x64) (x86)
#endif
// Each size and offset check is a static_assert whose message is the record or field name, so a
// mismatch on either target stops the build at that record.
#define FAR3_SIZE(rec, x86, x64) static_assert(sizeof(rec) == FAR3_AT(x86, x64), #rec)
#define FAR3_CHECK(rec, field, x86, x64) \
  static_assert(offsetof(rec, field) == FAR3_AT(x86, x64), #rec "." #field)

// Texts cross the interface as UTF-16, which depends on wchar_t being 2 bytes.
static_assert(sizeof(wchar_t) == 2, "UTF-16 texts");
// The GUID and INPUT_RECORD sizes are checked here because several offsets below are computed from
// them.
static_assert(sizeof(GUID) == 16, "GUID");
static_assert(sizeof(INPUT_RECORD) == 20, "INPUT_RECORD");

FAR3_SIZE(VersionInfo, 20, 20);
FAR3_CHECK(VersionInfo, Revision, 8, 8);
FAR3_CHECK(VersionInfo, Build, 12, 12);
FAR3_CHECK(VersionInfo, Stage, 16, 16);

FAR3_SIZE(GlobalInfo, 76, 96);
FAR3_CHECK(GlobalInfo, MinFarVersion, 4, 8);
FAR3_CHECK(GlobalInfo, Version, 24, 28);
FAR3_CHECK(GlobalInfo, Guid, 44, 48);
FAR3_CHECK(GlobalInfo, Title, 60, 64);
FAR3_CHECK(GlobalInfo, Description, 64, 72);
FAR3_CHECK(GlobalInfo, Author, 68, 80);
FAR3_CHECK(GlobalInfo, Instance, 72, 88);

FAR3_SIZE(PluginMenuItem, 12, 24);
FAR3_CHECK(PluginMenuItem, Strings, 4, 8);
FAR3_CHECK(PluginMenuItem, Count, 8, 16);

FAR3_SIZE(PluginInfo, 64, 104);
FAR3_CHECK(PluginInfo, Flags, 8, 8);
FAR3_CHECK(PluginInfo, DiskMenu, 16, 16);
FAR3_CHECK(PluginInfo, PluginMenu, 28, 40);
FAR3_CHECK(PluginInfo, PluginConfig, 40, 64);
FAR3_CHECK(PluginInfo, CommandPrefix, 52, 88);
FAR3_CHECK(PluginInfo, Instance, 56, 96);

FAR3_SIZE(OpenInfo, 20, 40);
FAR3_CHECK(OpenInfo, OpenFrom, 4, 8);
FAR3_CHECK(OpenInfo, Guid, 8, 16);
FAR3_CHECK(OpenInfo, Data, 12, 24);
FAR3_CHECK(OpenInfo, Instance, 16, 32);

FAR3_SIZE(OpenCommandLineInfo, 8, 16);
FAR3_CHECK(OpenCommandLineInfo, CommandLine, 4, 8);

FAR3_SIZE(OpenMacroInfo, 12, 24);
FAR3_CHECK(OpenMacroInfo, Count, 4, 8);
FAR3_CHECK(OpenMacroInfo, Values, 8, 16);

FAR3_SIZE(FarMacroValue, 16, 24);
FAR3_CHECK(FarMacroValue, Value, 8, 8);
FAR3_CHECK(FarMacroValue, Value.Binary.Size, 12, 16);
FAR3_CHECK(FarMacroValue, Value.Array.Count, 12, 16);

FAR3_SIZE(FarMacroCall, 20, 40);
FAR3_CHECK(FarMacroCall, Count, 4, 8);
FAR3_CHECK(FarMacroCall, Values, 8, 16);
FAR3_CHECK(FarMacroCall, Callback, 12, 24);
FAR3_CHECK(FarMacroCall, CallbackData, 16, 32);

FAR3_SIZE(ConfigureInfo, 12, 24);
FAR3_CHECK(ConfigureInfo, Guid, 4, 8);
FAR3_CHECK(ConfigureInfo, Instance, 8, 16);

FAR3_SIZE(ProcessEditorInputInfo, 28, 40);
FAR3_CHECK(ProcessEditorInputInfo, Rec, 4, 8);
FAR3_CHECK(ProcessEditorInputInfo, Instance, 24, 32);

FAR3_SIZE(ProcessEditorEventInfo, 20, 40);
FAR3_CHECK(ProcessEditorEventInfo, Event, 4, 8);
FAR3_CHECK(ProcessEditorEventInfo, Param, 8, 16);
FAR3_CHECK(ProcessEditorEventInfo, EditorID, 12, 24);
FAR3_CHECK(ProcessEditorEventInfo, Instance, 16, 32);

FAR3_SIZE(ProcessSynchroEventInfo, 16, 32);
FAR3_CHECK(ProcessSynchroEventInfo, Event, 4, 8);
FAR3_CHECK(ProcessSynchroEventInfo, Param, 8, 16);
FAR3_CHECK(ProcessSynchroEventInfo, Instance, 12, 24);

FAR3_SIZE(ExitInfo, 8, 16);
FAR3_CHECK(ExitInfo, Instance, 4, 8);

FAR3_SIZE(EditorInfo, 76, 152);
FAR3_CHECK(EditorInfo, EditorID, 4, 8);
FAR3_CHECK(EditorInfo, WindowSizeX, 8, 16);
FAR3_CHECK(EditorInfo, WindowSizeY, 12, 24);
FAR3_CHECK(EditorInfo, TotalLines, 16, 32);
FAR3_CHECK(EditorInfo, CurLine, 20, 40);
FAR3_CHECK(EditorInfo, CurPos, 24, 48);
FAR3_CHECK(EditorInfo, CurTabPos, 28, 56);
FAR3_CHECK(EditorInfo, TopScreenLine, 32, 64);
FAR3_CHECK(EditorInfo, LeftPos, 36, 72);
FAR3_CHECK(EditorInfo, Overtype, 40, 80);
FAR3_CHECK(EditorInfo, BlockType, 44, 88);
FAR3_CHECK(EditorInfo, BlockStartLine, 48, 96);
FAR3_CHECK(EditorInfo, Options, 52, 104);
FAR3_CHECK(EditorInfo, TabSize, 56, 112);
FAR3_CHECK(EditorInfo, BookmarkCount, 60, 120);
FAR3_CHECK(EditorInfo, SessionBookmarkCount, 64, 128);
FAR3_CHECK(EditorInfo, CurState, 68, 136);
FAR3_CHECK(EditorInfo, CodePage, 72, 144);

FAR3_SIZE(EditorGetString, 28, 56);
FAR3_CHECK(EditorGetString, StringNumber, 4, 8);
FAR3_CHECK(EditorGetString, StringLength, 8, 16);
FAR3_CHECK(EditorGetString, StringText, 12, 24);
FAR3_CHECK(EditorGetString, StringEOL, 16, 32);
FAR3_CHECK(EditorGetString, SelStart, 20, 40);
FAR3_CHECK(EditorGetString, SelEnd, 24, 48);

FAR3_SIZE(EditorSetString, 20, 40);
FAR3_CHECK(EditorSetString, StringNumber, 4, 8);
FAR3_CHECK(EditorSetString, StringLength, 8, 16);
FAR3_CHECK(EditorSetString, StringText, 12, 24);
FAR3_CHECK(EditorSetString, StringEOL, 16, 32);

FAR3_SIZE(EditorSetPosition, 28, 56);
FAR3_CHECK(EditorSetPosition, CurLine, 4, 8);
FAR3_CHECK(EditorSetPosition, CurPos, 8, 16);
FAR3_CHECK(EditorSetPosition, CurTabPos, 12, 24);
FAR3_CHECK(EditorSetPosition, TopScreenLine, 16, 32);
FAR3_CHECK(EditorSetPosition, LeftPos, 20, 40);
FAR3_CHECK(EditorSetPosition, Overtype, 24, 48);

FAR3_SIZE(EditorSelect, 24, 48);
FAR3_CHECK(EditorSelect, BlockType, 4, 8);
FAR3_CHECK(EditorSelect, BlockStartLine, 8, 16);
FAR3_CHECK(EditorSelect, BlockStartPos, 12, 24);
FAR3_CHECK(EditorSelect, BlockWidth, 16, 32);
FAR3_CHECK(EditorSelect, BlockHeight, 20, 40);

FAR3_SIZE(EditorUndoRedo, 8, 16);
FAR3_CHECK(EditorUndoRedo, Command, 4, 8);

FAR3_SIZE(EditorSetParameter, 32, 40);
FAR3_CHECK(EditorSetParameter, Type, 4, 8);
FAR3_CHECK(EditorSetParameter, Param, 8, 16);
FAR3_CHECK(EditorSetParameter, Flags, 16, 24);
FAR3_CHECK(EditorSetParameter, Size, 24, 32);

FAR3_SIZE(EditorConvertPos, 16, 32);
FAR3_CHECK(EditorConvertPos, StringNumber, 4, 8);
FAR3_CHECK(EditorConvertPos, SrcPos, 8, 16);
FAR3_CHECK(EditorConvertPos, DestPos, 12, 24);

FAR3_SIZE(EditorChange, 12, 24);
FAR3_CHECK(EditorChange, Type, 4, 8);
FAR3_CHECK(EditorChange, StringNumber, 8, 16);

// This record is 20 bytes on x86 rather than 24: its largest alignment is the 4 bytes of the GUID
// and size_t.
FAR3_SIZE(EditorSubscribeChangeEvent, 20, 24);
FAR3_CHECK(EditorSubscribeChangeEvent, PluginId, 4, 8);

FAR3_SIZE(FarDialogItem, 64, 112);
FAR3_CHECK(FarDialogItem, X1, 4, 8);
FAR3_CHECK(FarDialogItem, Y1, 8, 16);
FAR3_CHECK(FarDialogItem, X2, 12, 24);
FAR3_CHECK(FarDialogItem, Y2, 16, 32);
FAR3_CHECK(FarDialogItem, Param, 20, 40);
FAR3_CHECK(FarDialogItem, History, 24, 48);
FAR3_CHECK(FarDialogItem, Mask, 28, 56);
FAR3_CHECK(FarDialogItem, Flags, 32, 64);
FAR3_CHECK(FarDialogItem, Data, 40, 72);
FAR3_CHECK(FarDialogItem, MaxLength, 44, 80);
FAR3_CHECK(FarDialogItem, UserData, 48, 88);
FAR3_CHECK(FarDialogItem, Reserved, 52, 96);

FAR3_SIZE(FarList, 12, 24);
FAR3_CHECK(FarList, ItemsNumber, 4, 8);
FAR3_CHECK(FarList, Items, 8, 16);

FAR3_SIZE(FarListItem, 24, 32);
FAR3_CHECK(FarListItem, Text, 8, 8);
FAR3_CHECK(FarListItem, UserData, 12, 16);
FAR3_CHECK(FarListItem, Reserved, 16, 24);

FAR3_SIZE(FarListPos, 12, 24);
FAR3_CHECK(FarListPos, SelectPos, 4, 8);
FAR3_CHECK(FarListPos, TopPos, 8, 16);

FAR3_SIZE(FarListGetItem, 32, 48);
FAR3_CHECK(FarListGetItem, ItemIndex, 4, 8);
FAR3_CHECK(FarListGetItem, Item, 8, 16);
FAR3_SIZE(FarListUpdate, 32, 48);
FAR3_CHECK(FarListUpdate, Item, 8, 16);
FAR3_SIZE(FarListInsert, 32, 48);
FAR3_CHECK(FarListInsert, Item, 8, 16);

FAR3_SIZE(FarListDelete, 12, 24);
FAR3_CHECK(FarListDelete, StartIndex, 4, 8);
FAR3_CHECK(FarListDelete, Count, 8, 16);

FAR3_SIZE(FarListInfo, 40, 56);
FAR3_CHECK(FarListInfo, Flags, 8, 8);
FAR3_CHECK(FarListInfo, ItemsNumber, 16, 16);
FAR3_CHECK(FarListInfo, SelectPos, 20, 24);
FAR3_CHECK(FarListInfo, TopPos, 24, 32);
FAR3_CHECK(FarListInfo, MaxHeight, 28, 40);
FAR3_CHECK(FarListInfo, MaxLength, 32, 48);

FAR3_SIZE(FarDialogItemData, 12, 24);
FAR3_CHECK(FarDialogItemData, PtrLength, 4, 8);
FAR3_CHECK(FarDialogItemData, PtrData, 8, 16);

FAR3_SIZE(FarGetDialogItem, 12, 24);
FAR3_CHECK(FarGetDialogItem, Size, 4, 8);
FAR3_CHECK(FarGetDialogItem, Item, 8, 16);

FAR3_SIZE(FarKey, 8, 8);
FAR3_CHECK(FarKey, ControlKeyState, 4, 4);

FAR3_SIZE(FarMenuItem, 32, 48);
FAR3_CHECK(FarMenuItem, Text, 8, 8);
FAR3_CHECK(FarMenuItem, AccelKey, 12, 16);
FAR3_CHECK(FarMenuItem, UserData, 20, 24);
FAR3_CHECK(FarMenuItem, Reserved, 24, 32);

FAR3_SIZE(FarColor, 24, 24);
FAR3_CHECK(FarColor, ForegroundColor, 8, 8);
FAR3_CHECK(FarColor, BackgroundColor, 12, 12);
FAR3_CHECK(FarColor, Reserved, 16, 16);
FAR3_SIZE(FarDialogItemColors, 24, 32);
FAR3_CHECK(FarDialogItemColors, Flags, 8, 8);
FAR3_CHECK(FarDialogItemColors, ColorsCount, 16, 16);
FAR3_CHECK(FarDialogItemColors, Colors, 20, 24);

FAR3_SIZE(FarSettingsCreate, 24, 32);
FAR3_CHECK(FarSettingsCreate, Guid, 4, 8);
FAR3_CHECK(FarSettingsCreate, Handle, 20, 24);

FAR3_SIZE(FarSettingsItem, 24, 48);
FAR3_CHECK(FarSettingsItem, Root, 4, 8);
FAR3_CHECK(FarSettingsItem, Name, 8, 16);
FAR3_CHECK(FarSettingsItem, Type, 12, 24);
FAR3_CHECK(FarSettingsItem, Value, 16, 32);
FAR3_CHECK(FarSettingsItem, Value.Data.Size, 16, 32);
FAR3_CHECK(FarSettingsItem, Value.Data.Data, 20, 40);

FAR3_SIZE(FarSettingsValue, 12, 24);
FAR3_CHECK(FarSettingsValue, Root, 4, 8);
FAR3_CHECK(FarSettingsValue, Value, 8, 16);

FAR3_SIZE(FarSettingsEnum, 16, 32);
FAR3_CHECK(FarSettingsEnum, Root, 4, 8);
FAR3_CHECK(FarSettingsEnum, Count, 8, 16);
FAR3_CHECK(FarSettingsEnum, Items, 12, 24);

FAR3_SIZE(FarSettingsName, 8, 16);
FAR3_CHECK(FarSettingsName, Type, 4, 8);

FAR3_SIZE(WindowType, 8, 16);
FAR3_CHECK(WindowType, Type, 4, 8);

FAR3_SIZE(WindowInfo, 40, 72);
FAR3_CHECK(WindowInfo, Id, 4, 8);
FAR3_CHECK(WindowInfo, TypeName, 8, 16);
FAR3_CHECK(WindowInfo, Name, 12, 24);
FAR3_CHECK(WindowInfo, TypeNameSize, 16, 32);
FAR3_CHECK(WindowInfo, NameSize, 20, 40);
FAR3_CHECK(WindowInfo, Pos, 24, 48);
FAR3_CHECK(WindowInfo, Type, 28, 56);
FAR3_CHECK(WindowInfo, Flags, 32, 64);

// These numbers follow the slot arithmetic: 1 + 48 pointer slots.
FAR3_SIZE(FarStandardFunctions, 196, 392);
FAR3_CHECK(FarStandardFunctions, CopyToClipboard, 128, 256);
FAR3_CHECK(FarStandardFunctions, PasteFromClipboard, 132, 264);
FAR3_CHECK(FarStandardFunctions, ProcessName, 164, 328);

// PluginStartupInfo is 35 pointer slots: 35 × 4 = 140 on x86 and 35 × 8 = 280 on x64.
FAR3_SIZE(PluginStartupInfo, 140, 280);
FAR3_CHECK(PluginStartupInfo, ModuleName, 4, 8);
FAR3_CHECK(PluginStartupInfo, Menu, 8, 16);
FAR3_CHECK(PluginStartupInfo, Message, 12, 24);
FAR3_CHECK(PluginStartupInfo, GetMsg, 16, 32);
FAR3_CHECK(PluginStartupInfo, PanelControl, 20, 40);
FAR3_CHECK(PluginStartupInfo, SaveScreen, 24, 48);
FAR3_CHECK(PluginStartupInfo, RestoreScreen, 28, 56);
FAR3_CHECK(PluginStartupInfo, Text, 56, 112);
FAR3_CHECK(PluginStartupInfo, EditorControl, 60, 120);
FAR3_CHECK(PluginStartupInfo, FSF, 64, 128);
FAR3_CHECK(PluginStartupInfo, ShowHelp, 68, 136);
FAR3_CHECK(PluginStartupInfo, AdvControl, 72, 144);
FAR3_CHECK(PluginStartupInfo, InputBox, 76, 152);
FAR3_CHECK(PluginStartupInfo, DialogInit, 84, 168);
FAR3_CHECK(PluginStartupInfo, DialogRun, 88, 176);
FAR3_CHECK(PluginStartupInfo, DialogFree, 92, 184);
FAR3_CHECK(PluginStartupInfo, SendDlgMessage, 96, 192);
FAR3_CHECK(PluginStartupInfo, DefDlgProc, 100, 200);
FAR3_CHECK(PluginStartupInfo, MacroControl, 120, 240);
FAR3_CHECK(PluginStartupInfo, SettingsControl, 124, 248);
FAR3_CHECK(PluginStartupInfo, Private, 128, 256);
FAR3_CHECK(PluginStartupInfo, Instance, 132, 264);
FAR3_CHECK(PluginStartupInfo, FreeScreen, 136, 272);

#undef FAR3_CHECK
#undef FAR3_SIZE
#undef FAR3_AT

// The version a native plug-in asks for: the records above are those of
// host build 6105.
inline VersionInfo MinimumHostVersion() { return VersionInfo{3, 0, 0, 6105, VS_RELEASE}; }

}  // namespace far3

#endif
