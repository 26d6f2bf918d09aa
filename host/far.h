// The host's plug-in interface: the records, services and constants that the
// plug-ins, the host emulator and the dialog generator agree on. ANSI texts.
// The host's own rule for its records: packed to 2 bytes on 32-bit, natural
// alignment on x86-64 (the 64-bit hosts). Every record layout is checked
// below for both targets.
#ifndef HOST_FAR_H
#define HOST_FAR_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define FARAPI __stdcall
#else
#define FARAPI
#endif

typedef uint32_t FARDWORD;

#if defined(_WIN64) || defined(__LP64__)
#define FAR_64BIT_LAYOUT 1
#else
#define FAR_64BIT_LAYOUT 0
#pragma pack(push, 2)
#endif

// Open origins of OpenPlugin.
enum {
  OPEN_DISKMENU = 0, OPEN_PLUGINSMENU = 1, OPEN_FINDLIST = 2, OPEN_SHORTCUT = 3,
  OPEN_COMMANDLINE = 4, OPEN_EDITOR = 5, OPEN_VIEWER = 6
};

// A call from a macro: OpenFrom has this bit. The 3.0 host's layer puts the
// macro's area in the low word (MACROAREA_*) and hands the first argument as
// Item, a pointer to its OEM text (an empty text when there is none); the
// 1.7x host gives no area, and Item is the argument as the macro gave it.
enum { OPEN_FROMMACRO = 0x10000 };
enum {
  MACROAREA_OTHER = 0, MACROAREA_SHELL = 1, MACROAREA_VIEWER = 2, MACROAREA_EDITOR = 3,
  MACROAREA_INFOPANEL = 10, MACROAREA_QVIEWPANEL = 11, MACROAREA_TREEPANEL = 12
};

enum { PF_PRELOAD = 1, PF_DISABLEPANELS = 2, PF_EDITOR = 4, PF_VIEWER = 8 };

enum {
  FMSG_WARNING = 1, FMSG_ERRORTYPE = 2, FMSG_KEEPBACKGROUND = 4, FMSG_DOWN = 8,
  FMSG_LEFTALIGN = 16
};

enum {
  FMENU_SHOWAMPERSAND = 1, FMENU_WRAPMODE = 2, FMENU_AUTOHIGHLIGHT = 4,
  FMENU_REVERSEAUTOHIGHLIGHT = 8
};

enum {
  DI_TEXT = 0, DI_VTEXT = 1, DI_SINGLEBOX = 2, DI_DOUBLEBOX = 3, DI_EDIT = 4,
  DI_PSWEDIT = 5, DI_FIXEDIT = 6, DI_BUTTON = 7, DI_CHECKBOX = 8,
  DI_RADIOBUTTON = 9, DI_COMBOBOX = 10, DI_LISTBOX = 11
};

#define DIF_COLORMASK 0xFFul
#define DIF_SETCOLOR 0x100ul
#define DIF_BOXCOLOR 0x200ul
#define DIF_GROUP 0x400ul
#define DIF_LEFTTEXT 0x800ul
#define DIF_MOVESELECT 0x1000ul
#define DIF_SHOWAMPERSAND 0x2000ul
#define DIF_CENTERGROUP 0x4000ul
#define DIF_NOBRACKETS 0x8000ul
#define DIF_SEPARATOR 0x10000ul
#define DIF_EDITOR 0x20000ul
#define DIF_HISTORY 0x40000ul
#define DIF_EDITEXPAND 0x80000ul
#define DIF_DROPDOWNLIST 0x100000ul
#define DIF_USELASTHISTORY 0x200000ul
#define DIF_HIDDEN 0x10000000ul
#define DIF_READONLY 0x20000000ul
#define DIF_NOFOCUS 0x40000000ul
#define DIF_DISABLE 0x80000000ul

enum { FCTL_GETCMDLINE = 8, FCTL_SETCMDLINE = 9, FCTL_INSERTCMDLINE = 14 };

enum {
  ECTL_GETSTRING = 0, ECTL_SETSTRING = 1, ECTL_INSERTSTRING = 2,
  ECTL_DELETESTRING = 3, ECTL_DELETECHAR = 4, ECTL_INSERTTEXT = 5,
  ECTL_GETINFO = 6, ECTL_SETPOSITION = 7, ECTL_SELECT = 8, ECTL_REDRAW = 9,
  ECTL_EDITORTOOEM = 10, ECTL_OEMTOEDITOR = 11, ECTL_TABTOREAL = 12,
  ECTL_REALTOTAB = 13,
  // The host's editor takes an INPUT_RECORD as if it came from the console.
  ECTL_PROCESSINPUT = 17,
  // 1.70 beta 5 and later: the host deletes the marked block itself (no
  // record); 0 where there is no block or the host lacks the command.
  ECTL_DELETEBLOCK = 27
};

enum {
  EOPT_EXPANDALLTABS = 1, EOPT_PERSISTENTBLOCKS = 2, EOPT_DELREMOVESBLOCKS = 4,
  EOPT_AUTOINDENT = 8, EOPT_CURSORBEYONDEOL = 0x40
};

enum { BTYPE_NONE = 0, BTYPE_STREAM = 1, BTYPE_COLUMN = 2 };

// AdvControl: the host's version, as the result and in the FARDWORD that
// Param points to (when not null). Its bits: (major << 8) | minor in the low
// word, the build in the high word; the later hosts' 1.x layer answers with
// their own (3.0 build 6110: 0x17DE0300).
enum { ACTL_GETFARVERSION = 0 };

// AdvControl(ACTL_GETWINDOWINFO, WindowInfo *): the window at Pos, -1 the
// current one; Type a WTYPE_ value. The host fills both names (Name: the
// file of an editor or viewer).
enum { ACTL_GETWINDOWINFO = 9 };
enum { WTYPE_PANELS = 1, WTYPE_VIEWER = 2, WTYPE_EDITOR = 3, WTYPE_DIALOG = 4, WTYPE_VMENU = 5,
       WTYPE_HELP = 6 };
struct WindowInfo {
  int Pos;
  int Type;
  int Modified;
  int Current;
  char TypeName[64];
  char Name[260];
};

// Dialogs with a dialog procedure (DialogEx): the messages used here. The
// procedure gets DN_INITDIALOG first (Param2 the DialogEx's Param), then
// DN_MOUSECLICK for a click on an item (Param1 the item, Param2 the
// console's MOUSE_EVENT_RECORD; non-zero: handled), DN_CLOSE before the dialog
// closes (Param1 the closing item or -1; zero keeps it open); DM_CLOSE sent to
// the dialog closes it with the item Param1. DN_KEY: a key for the focused
// item Param1, Param2 the host's key code (non-zero: handled); DM_SETCHECK
// sets a check box's state or chooses a radio button (Param2 BSTATE_CHECKED).
enum {
  DM_CLOSE = 1, DM_KEY = 9, DM_SETFOCUS = 13, DM_GETFOCUS = 18, DM_GETCHECK = 25,
  DM_SETCHECK = 26,
  DN_BTNCLICK = 0x1001, DN_INITDIALOG = 0x100C, DN_MOUSECLICK = 0x100F,
  DN_CLOSE = DM_CLOSE, DN_KEY = DM_KEY
};
enum { BSTATE_UNCHECKED = 0, BSTATE_CHECKED = 1 };
// Key codes of the 1.x hosts for the arrows (the later hosts' layer hands a
// 1.x plug-in the same).
enum { KEY_LEFT = 0x125, KEY_UP = 0x126, KEY_RIGHT = 0x127, KEY_DOWN = 0x128 };
// A key pressed in a dialog reaches its procedure first as DN_KEY (Param1 the
// focused item, Param2 the key's code below; non-zero: handled, the host does
// nothing more with it). DM_GETTEXTLENGTH answers an item's text length;
// DM_GETCURSORPOS and DM_SETCURSORPOS read and set the cursor of an edit
// field (Param2 a COORD*, X the column within its text).
enum { DM_GETTEXTLENGTH = 8, DM_GETCURSORPOS = 19, DM_SETCURSORPOS = 20 };
// Key codes of DN_KEY: a character is its OEM code (below 256); other keys
// are the virtual key above FAR_KEY_EXTENDED (the later hosts' layers turn
// their own codes into these); the modifiers are bits of their own.
enum {
  FAR_KEY_TAB = 9, FAR_KEY_ENTER = 13, FAR_KEY_ESC = 27, FAR_KEY_EXTENDED = 0x100,
  FAR_KEY_NUMENTER = FAR_KEY_EXTENDED + 13, FAR_KEY_UP = FAR_KEY_EXTENDED + 0x26,
  FAR_KEY_DOWN = FAR_KEY_EXTENDED + 0x28,
  FAR_KEY_CTRL = 0x01000000, FAR_KEY_ALT = 0x02000000, FAR_KEY_SHIFT = 0x04000000,
};

// Modifier bits of menu break keys (high word; the virtual key is the low word).
enum { PKF_CONTROL = 1, PKF_ALT = 2, PKF_SHIFT = 4 };

struct FarMenuItem {
  char Text[128];
  int Selected;
  int Checked;
  int Separator;
};

struct FarDialogItem {
  int Type;
  int X1, Y1, X2, Y2;
  int Focus;
  union {
    int Selected;
    const char *History;
    const char *Mask;
    void *ListItems;
  };
  FARDWORD Flags;
  int DefaultButton;
  char Data[512];
};

struct PluginInfo {
  int StructSize;
  FARDWORD Flags;
  const char *const *DiskMenuStrings;
  int *DiskMenuNumbers;
  int DiskMenuStringsNumber;
  const char *const *PluginMenuStrings;
  int PluginMenuStringsNumber;
  const char *const *PluginConfigStrings;
  int PluginConfigStringsNumber;
  const char *CommandPrefix;
};

struct EditorInfo {
  int EditorID;
  const char *FileName;
  int WindowSizeX, WindowSizeY;
  int TotalLines;
  int CurLine, CurPos, CurTabPos;
  int TopScreenLine, LeftPos;
  int Overtype;
  int BlockType, BlockStartLine;
  int AnsiMode;
  int TableNum;
  FARDWORD Options;
  int TabSize;
  int BookMarkCount;
  FARDWORD CurState;
  FARDWORD Reserved[6];
};

struct EditorGetString {
  int StringNumber;
  const char *StringText;
  const char *StringEOL;
  int StringLength;
  int SelStart;
  int SelEnd;
};

struct EditorSetString {
  int StringNumber;
  char *StringText;
  char *StringEOL;
  int StringLength;
};

struct EditorSetPosition {
  int CurLine, CurPos, CurTabPos, TopScreenLine, LeftPos, Overtype;
};

struct EditorSelect {
  int BlockType, BlockStartLine, BlockStartPos, BlockWidth, BlockHeight;
};

struct EditorConvertText {
  char *Text;
  int TextLength;
};

typedef int(FARAPI *FARAPIMENU)(intptr_t ModuleNumber, int X, int Y, int MaxHeight,
                                FARDWORD Flags, const char *Title, const char *Bottom,
                                const char *HelpTopic, const int *BreakKeys,
                                int *BreakCode, const FarMenuItem *Item, int ItemsNumber);
typedef int(FARAPI *FARAPIDIALOG)(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                                  const char *HelpTopic, FarDialogItem *Item,
                                  int ItemsNumber);
typedef int(FARAPI *FARAPIMESSAGE)(intptr_t ModuleNumber, FARDWORD Flags,
                                   const char *HelpTopic, const char *const *Items,
                                   int ItemsNumber, int ButtonsNumber);
typedef const char *(FARAPI *FARAPIGETMSG)(intptr_t ModuleNumber, int MsgId);
typedef int(FARAPI *FARAPICONTROL)(void *hPlugin, int Command, void *Param);
typedef void *(FARAPI *FARAPISAVESCREEN)(int X1, int Y1, int X2, int Y2);
typedef void(FARAPI *FARAPIRESTORESCREEN)(void *hScreen);
typedef int(FARAPI *FARAPICMPNAME)(const char *Pattern, const char *String, int SkipPath);
typedef int(FARAPI *FARAPIEDITORCONTROL)(int Command, void *Param);
typedef intptr_t(FARAPI *FARAPIADVCONTROL)(intptr_t ModuleNumber, int Command, void *Param);
typedef intptr_t(FARAPI *FARWINDOWPROC)(void *hDlg, int Msg, int Param1, intptr_t Param2);
typedef int(FARAPI *FARAPIDIALOGEX)(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                                    const char *HelpTopic, FarDialogItem *Item,
                                    int ItemsNumber, FARDWORD Reserved, FARDWORD Flags,
                                    FARWINDOWPROC DlgProc, intptr_t Param);
typedef intptr_t(FARAPI *FARAPISENDDLGMESSAGE)(void *hDlg, int Msg, int Param1, intptr_t Param2);
typedef void(FARAPI *FARAPIUNUSED)(void);

// What the plug-ins keep: the record through EditorControl, its first 336
// bytes on 32-bit, 408 on x86-64.
struct PluginStartupInfo {
  int StructSize;
  char ModuleName[260];
  intptr_t ModuleNumber;
  const char *RootKey;
  FARAPIMENU Menu;
  FARAPIDIALOG Dialog;
  FARAPIMESSAGE Message;
  FARAPIGETMSG GetMsg;
  FARAPICONTROL Control;
  FARAPISAVESCREEN SaveScreen;
  FARAPIRESTORESCREEN RestoreScreen;
  FARAPIUNUSED GetDirList;
  FARAPIUNUSED GetPluginDirList;
  FARAPIUNUSED FreeDirList;
  FARAPIUNUSED Viewer;
  FARAPIUNUSED Editor;
  FARAPICMPNAME CmpName;
  FARAPIUNUSED CharTable;
  FARAPIUNUSED Text;
  FARAPIEDITORCONTROL EditorControl;
};

// What a 1.7x host (and the later hosts' 1.x layer) appends after
// EditorControl, where StructSize reaches that far: FSF (a pointer to a
// record of its own), ShowHelp, AdvControl, InputBox, DialogEx,
// SendDlgMessage, DefDlgProc, then a reserved word and ViewerControl
// (aligned to 8 on x86-64). Of it Marquee takes AdvControl, Almanac the
// dialog services (for Dialog.gen).
struct PluginStartupInfoTail {
  FARAPIUNUSED FSF, ShowHelp;
  FARAPIADVCONTROL AdvControl;
  FARAPIUNUSED InputBox;
  FARAPIDIALOGEX DialogEx;
  FARAPISENDDLGMESSAGE SendDlgMessage, DefaultDlgProc;  // DefDlgProc (a name windows.h takes)
  FARDWORD Reserved;
  FARAPIUNUSED ViewerControl;
};

// The tail of the host's record where its StructSize covers the tail's Field
// and all before it; null where the record ends sooner (an older host).
#define STARTUP_INFO_TAIL_THROUGH(Info, Field)                                        \
  ((Info)->StructSize >= (int)(sizeof *(Info) + offsetof(PluginStartupInfoTail, Field) + \
                               sizeof(((PluginStartupInfoTail *)0)->Field))            \
       ? (const PluginStartupInfoTail *)((Info) + 1)                                   \
       : (const PluginStartupInfoTail *)0)

// The kept part and the whole record as a modern host hands it.
#if FAR_64BIT_LAYOUT
enum { KEPT_STARTUP_INFO_SIZE = 408, FULL_STARTUP_INFO_SIZE = 480 };
#else
enum { KEPT_STARTUP_INFO_SIZE = 336, FULL_STARTUP_INFO_SIZE = 372 };
#pragma pack(pop)
#endif

#define FAR_INVALID_HANDLE ((void *)(intptr_t)-1)

#if defined(__cplusplus)
// Offsets as the host lays its records out: the first figure for 32-bit
// (packed to 2), the second for x86-64 (natural alignment).
#if FAR_64BIT_LAYOUT
#define FAR_AT(x86, x64) (x64)
#else
#define FAR_AT(x86, x64) (x86)
#endif
#define FAR_SIZE(rec, x86, x64) static_assert(sizeof(rec) == FAR_AT(x86, x64), #rec)
#define FAR_CHECK(rec, field, x86, x64) \
  static_assert(offsetof(rec, field) == FAR_AT(x86, x64), #rec "." #field)

FAR_SIZE(FarMenuItem, 140, 140);
FAR_CHECK(FarMenuItem, Selected, 128, 128);
FAR_CHECK(FarMenuItem, Checked, 132, 132);
FAR_CHECK(FarMenuItem, Separator, 136, 136);

FAR_SIZE(FarDialogItem, 548, 552);
FAR_CHECK(FarDialogItem, X1, 4, 4);
FAR_CHECK(FarDialogItem, Y1, 8, 8);
FAR_CHECK(FarDialogItem, X2, 12, 12);
FAR_CHECK(FarDialogItem, Y2, 16, 16);
FAR_CHECK(FarDialogItem, Focus, 20, 20);
FAR_CHECK(FarDialogItem, Selected, 24, 24);
FAR_CHECK(FarDialogItem, History, 24, 24);
FAR_CHECK(FarDialogItem, Mask, 24, 24);
FAR_CHECK(FarDialogItem, ListItems, 24, 24);
FAR_CHECK(FarDialogItem, Flags, 28, 32);
FAR_CHECK(FarDialogItem, DefaultButton, 32, 36);
FAR_CHECK(FarDialogItem, Data, 36, 40);

FAR_SIZE(WindowInfo, 340, 340);
FAR_CHECK(WindowInfo, TypeName, 16, 16);
FAR_CHECK(WindowInfo, Name, 80, 80);

// The later hosts append a Reserved DWORD; these plug-ins fill and declare
// the record without it.
FAR_SIZE(PluginInfo, 40, 72);
FAR_CHECK(PluginInfo, Flags, 4, 4);
FAR_CHECK(PluginInfo, DiskMenuStrings, 8, 8);
FAR_CHECK(PluginInfo, DiskMenuNumbers, 12, 16);
FAR_CHECK(PluginInfo, DiskMenuStringsNumber, 16, 24);
FAR_CHECK(PluginInfo, PluginMenuStrings, 20, 32);
FAR_CHECK(PluginInfo, PluginMenuStringsNumber, 24, 40);
FAR_CHECK(PluginInfo, PluginConfigStrings, 28, 48);
FAR_CHECK(PluginInfo, PluginConfigStringsNumber, 32, 56);
FAR_CHECK(PluginInfo, CommandPrefix, 36, 64);

FAR_SIZE(EditorInfo, 100, 112);
FAR_CHECK(EditorInfo, FileName, 4, 8);
FAR_CHECK(EditorInfo, WindowSizeX, 8, 16);
FAR_CHECK(EditorInfo, WindowSizeY, 12, 20);
FAR_CHECK(EditorInfo, TotalLines, 16, 24);
FAR_CHECK(EditorInfo, CurLine, 20, 28);
FAR_CHECK(EditorInfo, CurPos, 24, 32);
FAR_CHECK(EditorInfo, CurTabPos, 28, 36);
FAR_CHECK(EditorInfo, TopScreenLine, 32, 40);
FAR_CHECK(EditorInfo, LeftPos, 36, 44);
FAR_CHECK(EditorInfo, Overtype, 40, 48);
FAR_CHECK(EditorInfo, BlockType, 44, 52);
FAR_CHECK(EditorInfo, BlockStartLine, 48, 56);
FAR_CHECK(EditorInfo, AnsiMode, 52, 60);
FAR_CHECK(EditorInfo, TableNum, 56, 64);
FAR_CHECK(EditorInfo, Options, 60, 68);
FAR_CHECK(EditorInfo, TabSize, 64, 72);
FAR_CHECK(EditorInfo, BookMarkCount, 68, 76);
FAR_CHECK(EditorInfo, CurState, 72, 80);
FAR_CHECK(EditorInfo, Reserved, 76, 84);

FAR_SIZE(EditorGetString, 24, 40);
FAR_CHECK(EditorGetString, StringText, 4, 8);
FAR_CHECK(EditorGetString, StringEOL, 8, 16);
FAR_CHECK(EditorGetString, StringLength, 12, 24);
FAR_CHECK(EditorGetString, SelStart, 16, 28);
FAR_CHECK(EditorGetString, SelEnd, 20, 32);

FAR_SIZE(EditorSetString, 16, 32);
FAR_CHECK(EditorSetString, StringText, 4, 8);
FAR_CHECK(EditorSetString, StringEOL, 8, 16);
FAR_CHECK(EditorSetString, StringLength, 12, 24);

FAR_SIZE(EditorSetPosition, 24, 24);
FAR_CHECK(EditorSetPosition, CurPos, 4, 4);
FAR_CHECK(EditorSetPosition, CurTabPos, 8, 8);
FAR_CHECK(EditorSetPosition, TopScreenLine, 12, 12);
FAR_CHECK(EditorSetPosition, LeftPos, 16, 16);
FAR_CHECK(EditorSetPosition, Overtype, 20, 20);

FAR_SIZE(EditorSelect, 20, 20);
FAR_CHECK(EditorSelect, BlockStartLine, 4, 4);
FAR_CHECK(EditorSelect, BlockStartPos, 8, 8);
FAR_CHECK(EditorSelect, BlockWidth, 12, 12);
FAR_CHECK(EditorSelect, BlockHeight, 16, 16);

FAR_SIZE(EditorConvertText, 8, 16);
FAR_CHECK(EditorConvertText, TextLength, 4, 8);

FAR_SIZE(PluginStartupInfo, 336, 408);
static_assert(sizeof(PluginStartupInfo) == KEPT_STARTUP_INFO_SIZE, "kept startup information");
FAR_CHECK(PluginStartupInfo, ModuleName, 4, 4);
FAR_CHECK(PluginStartupInfo, ModuleNumber, 264, 264);
FAR_CHECK(PluginStartupInfo, RootKey, 268, 272);
FAR_CHECK(PluginStartupInfo, Menu, 272, 280);
FAR_CHECK(PluginStartupInfo, Dialog, 276, 288);
FAR_CHECK(PluginStartupInfo, Message, 280, 296);
FAR_CHECK(PluginStartupInfo, GetMsg, 284, 304);
FAR_CHECK(PluginStartupInfo, Control, 288, 312);
FAR_CHECK(PluginStartupInfo, SaveScreen, 292, 320);
FAR_CHECK(PluginStartupInfo, RestoreScreen, 296, 328);
FAR_CHECK(PluginStartupInfo, GetDirList, 300, 336);
FAR_CHECK(PluginStartupInfo, GetPluginDirList, 304, 344);
FAR_CHECK(PluginStartupInfo, FreeDirList, 308, 352);
FAR_CHECK(PluginStartupInfo, Viewer, 312, 360);
FAR_CHECK(PluginStartupInfo, Editor, 316, 368);
FAR_CHECK(PluginStartupInfo, CmpName, 320, 376);
FAR_CHECK(PluginStartupInfo, CharTable, 324, 384);
FAR_CHECK(PluginStartupInfo, Text, 328, 392);
FAR_CHECK(PluginStartupInfo, EditorControl, 332, 400);

// The tail as it follows the kept part: FSF at 336 (408), ViewerControl at
// 368 (472), the whole record 372 (480) bytes.
FAR_SIZE(PluginStartupInfoTail, 36, 72);
FAR_CHECK(PluginStartupInfoTail, AdvControl, 8, 16);
FAR_CHECK(PluginStartupInfoTail, DialogEx, 16, 32);
FAR_CHECK(PluginStartupInfoTail, DefaultDlgProc, 24, 48);
FAR_CHECK(PluginStartupInfoTail, Reserved, 28, 56);
FAR_CHECK(PluginStartupInfoTail, ViewerControl, 32, 64);
static_assert(KEPT_STARTUP_INFO_SIZE + sizeof(PluginStartupInfoTail) == FULL_STARTUP_INFO_SIZE,
              "PluginStartupInfo tail");
static_assert(FULL_STARTUP_INFO_SIZE == FAR_AT(372, 480), "the whole startup record");
#undef FAR_CHECK
#undef FAR_SIZE
#undef FAR_AT
#endif

#endif
