// The host emulator: loads plug-in DLLs the way the host does and answers
// their service calls like the host. Tests, the demo and the benchmarks drive
// the real DLLs through it. One emulator per process (the services are plain
// functions), reached through Host().
#ifndef EMULATOR_EMULATOR_H
#define EMULATOR_EMULATOR_H

#include "editor.h"

#include <windows.h>

#include "far3.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

// A loaded plug-in and its exports (null when the DLL lacks one).
struct Plugin {
  HMODULE Module = nullptr;
  std::string Path;       // Windows path of the DLL
  std::string RootKey;    // below HKEY_CURRENT_USER
  intptr_t ModuleNumber = 0;
  std::vector<std::string> Messages;  // of the language file in use
  std::vector<std::string> HelpTopics;  // topics of the help file, if one is found
  // What SetStartupInfo was given: the long record of a modern host (372
  // bytes on 32-bit, 480 on x86-64). The plug-in got it in memory of the
  // host's that is spoiled with StartupInfoPoison once the call returns.
  unsigned char StartupInfo[FULL_STARTUP_INFO_SIZE];
  void *SpoiledStartupInfo = nullptr;
  PluginInfo Info;           // after GetPluginInfo
  PluginInfo InfoPattern;    // what GetPluginInfo was handed

  void(WINAPI *SetStartupInfo)(const PluginStartupInfo *) = nullptr;
  void(WINAPI *GetPluginInfo)(PluginInfo *) = nullptr;
  HANDLE(WINAPI *OpenPlugin)(int OpenFrom, INT_PTR Item) = nullptr;
  int(WINAPI *Configure)(int ItemNumber) = nullptr;
  int(WINAPI *ProcessEditorInput)(const INPUT_RECORD *Rec) = nullptr;
  FARPROC Export(const char *Name) const;

  // Message n as the host would return it (empty when out of range).
  std::string Msg(int N) const;
  std::vector<std::string> MenuStrings() const;
  std::vector<std::string> ConfigStrings() const;
};

// A native (3.x) plug-in as the 3.0 host holds it: what GetGlobalInfoW and
// GetPluginInfoW told, copied, and its exports (null when the DLL lacks one).
struct NativePlugin {
  HMODULE Module = nullptr;
  std::string Path;          // Windows path of the DLL
  std::wstring ModuleName;   // the same, as PluginStartupInfo.ModuleName
  GUID Guid{};
  std::wstring Title, Description, Author;
  far3::VersionInfo Version{}, MinFarVersion{};
  std::vector<std::wstring> Messages;   // of the language file in use
  std::vector<std::string> HelpTopics;  // topics of the help file, if one is found
  // GetPluginInfoW's answer.
  far3::Flags64 Flags = 0;
  std::vector<std::wstring> MenuStrings, ConfigStrings, DiskStrings;
  std::vector<GUID> MenuGuids, ConfigGuids, DiskGuids;
  std::wstring CommandPrefix;
  // What SetStartupInfoW was handed (140 / 280 bytes and the standard
  // functions, 196 / 392): host memory that is spoiled with
  // StartupInfoPoison once the call returns.
  far3::PluginStartupInfo StartupInfo{};
  far3::FarStandardFunctions StandardFunctions{};
  void *SpoiledStartupInfo = nullptr;
  bool Exited = false;  // ExitFARW was called

  void(WINAPI *GetGlobalInfoW)(far3::GlobalInfo *) = nullptr;
  void(WINAPI *SetStartupInfoW)(const far3::PluginStartupInfo *) = nullptr;
  void(WINAPI *GetPluginInfoW)(far3::PluginInfo *) = nullptr;
  HANDLE(WINAPI *OpenW)(const far3::OpenInfo *) = nullptr;
  intptr_t(WINAPI *ConfigureW)(const far3::ConfigureInfo *) = nullptr;
  intptr_t(WINAPI *ProcessEditorInputW)(const far3::ProcessEditorInputInfo *) = nullptr;
  intptr_t(WINAPI *ProcessEditorEventW)(const far3::ProcessEditorEventInfo *) = nullptr;
  intptr_t(WINAPI *ProcessSynchroEventW)(const far3::ProcessSynchroEventInfo *) = nullptr;
  void(WINAPI *ExitFARW)(const far3::ExitInfo *) = nullptr;

  // Message n as GetMsg returns it (empty when out of range).
  std::wstring Msg(int N) const;
};

// A value a macro hands a plug-in or takes back from it (FMVT_*).
struct MacroValue {
  int Type = far3::FMVT_NIL;
  long long Integer = 0;  // FMVT_INTEGER, FMVT_BOOLEAN
  double Double = 0;
  std::wstring String;
  std::string Binary;
  void *Pointer = nullptr;
  std::vector<MacroValue> Array;
};
inline MacroValue MacroNil() { return {}; }
inline MacroValue MacroInteger(long long V) { MacroValue M; M.Type = far3::FMVT_INTEGER; M.Integer = V; return M; }
inline MacroValue MacroDouble(double V) { MacroValue M; M.Type = far3::FMVT_DOUBLE; M.Double = V; return M; }
inline MacroValue MacroBoolean(bool V) { MacroValue M; M.Type = far3::FMVT_BOOLEAN; M.Integer = V; return M; }
inline MacroValue MacroString(const std::wstring &V) { MacroValue M; M.Type = far3::FMVT_STRING; M.String = V; return M; }
// What Plugin.Call yields: false for a null result, true for any other
// handle, and with a FarMacroCall its values.
struct MacroResult {
  bool Value = false;
  std::vector<MacroValue> Values;
};

// One value in a native plug-in's settings (FST_QWORD, FST_STRING, FST_DATA).
struct SettingsValue {
  int Type = far3::FST_QWORD;
  unsigned long long Number = 0;
  std::wstring String;
  std::string Data;
};
// A key of the store: values and subkeys by name, in the order made.
struct SettingsKey {
  std::vector<std::pair<std::wstring, SettingsValue>> Values;
  std::vector<std::pair<std::wstring, std::shared_ptr<SettingsKey>>> Subkeys;
  SettingsValue *Find(const std::wstring &Name);
  SettingsKey *Subkey(const std::wstring &Name, bool Create);
  void Set(const std::wstring &Name, const SettingsValue &V);
  bool Erase(const std::wstring &Name);
  std::shared_ptr<SettingsKey> Clone() const;
};

enum class Service { Menu, Dialog, Message, GetMsg, Control, SaveScreen, RestoreScreen,
                     CmpName, EditorControl, AdvControl };
enum class Fault {
  ErrorResult,      // the service's failure value (-1, 0, null handle)
  NullText,         // a null where a text is returned or filled in
  RaiseException,   // RaiseException inside the service
  AccessViolation,  // a write through a null pointer inside the service
  CppException,     // a C++ throw of a host built with the system's compiler
  Ignored,          // the service answers success and does nothing
};
constexpr unsigned char StartupInfoPoison = 0xA7;
constexpr DWORD FaultExceptionCode = 0xE0FA0001;
constexpr DWORD CppExceptionCode = 0xE06D7363;  // how such a throw crosses modules

// What the user does in a menu.
struct MenuAnswer {
  int Highlight = -1;  // item to highlight; -1 keeps the item that came Selected
  enum Key { Enter, Esc, BreakKey } Press = Enter;
  int BreakKeyCode = 0;  // with BreakKey: the key code as listed in BreakKeys
};

// One thing the user does in a dialog. The host's rules decide what follows:
// Enter on a button presses it; Enter in a line of a multi-line editor
// (DIF_EDITOR) opens a new line below it when the editor's last line is
// empty, else does nothing (the cursor taken to stand at the line's end);
// Enter elsewhere closes through the first
// item with DefaultButton, else returns the focused item; Space and a click
// press a button, toggle a check box and choose a radio button; Esc gives -1.
// A key (PressKey, the 1.x host's key code) goes to a dialog procedure first
// (DN_KEY); the host's own arrows: Left and Right go to the nearest radio
// button, check box or edit field on the focused item's row that way, else
// (and Up and Down always) to the previous or next item that takes the
// focus, round the end; a radio button reached with DIF_MOVESELECT is chosen.
// With a dialog procedure, Enter, Space, Esc, Key and each character of Chars
// reach it first as DN_KEY (Param1 the focused item); what it takes, the host
// does nothing more with.
// Each edit field has a cursor: at the end of its text when the dialog opens
// and after SetText. Key acts as the host does on Up and Down: in a line of a
// multi-line editor they move to the line above or below, the cursor keeping
// its column even past that line's end; elsewhere to the previous or next item
// that takes the focus. Chars puts characters at the cursor of the focused edit
// field; typed past the end of its text they come after blanks, as in the
// host. A character typed on a button or check box presses the one whose
// hot key (the letter after '&') it is.
struct DialogAction {
  enum Kind { Focus, SetText, SetState, Enter, Space, Esc, Click, DoubleClick, Key, Chars } Type;
  int Item = -1;       // Focus, SetText, SetState, Click
  std::string Text;    // SetText: the edit's new text, as typed; Chars: the characters
  int State = 0;       // SetState: check box state (radio: 1 chooses it); Key: the key's code
};
inline DialogAction FocusItem(int Item) { return {DialogAction::Focus, Item, {}, 0}; }
inline DialogAction TypeText(int Item, const std::string &Text) {
  return {DialogAction::SetText, Item, Text, 0};
}
inline DialogAction SetState(int Item, int State) {
  return {DialogAction::SetState, Item, {}, State};
}
inline DialogAction PressEnter() { return {DialogAction::Enter, -1, {}, 0}; }
inline DialogAction PressSpace() { return {DialogAction::Space, -1, {}, 0}; }
inline DialogAction PressEsc() { return {DialogAction::Esc, -1, {}, 0}; }
inline DialogAction ClickItem(int Item) { return {DialogAction::Click, Item, {}, 0}; }
// A key by its code in DN_KEY (FAR_KEY_UP, FAR_KEY_DOWN, KEY_LEFT ...).
inline DialogAction PressKey(int Code) { return {DialogAction::Key, -1, {}, Code}; }
inline DialogAction TypeKeys(const std::string &Text) { return {DialogAction::Chars, -1, Text, 0}; }
// A click, then the console's second click flagged DOUBLE_CLICK; each goes to
// a dialog procedure first (DN_MOUSECLICK), else acts as a click.
inline DialogAction DoubleClickItem(int Item) { return {DialogAction::DoubleClick, Item, {}, 0}; }

// What the user does in a dialog before closing it: either the acts in
// order (Actions, which must end in a close), or the short form: edit texts
// and states set, then the dialog closed with item Close as a click on it
// closes it (the focus goes there; -1: Esc).
struct DialogAnswer {
  std::vector<std::pair<int, std::string>> Texts;  // item, new edit text
  std::vector<std::pair<int, int>> Selected;       // item, state (radio: 1 chooses it)
  int Close = -1;                                  // closing item, or -1 for Esc
  std::function<void(FarDialogItem *Items, int Count)> During;  // runs while shown
  std::vector<DialogAction> Actions;               // when given, these instead
};

struct MenuCall {
  int X, Y, MaxHeight;
  DWORD Flags;
  std::string Title, Bottom, HelpTopic;
  std::vector<int> BreakKeys;
  std::vector<FarMenuItem> Items;
  int Result, BreakCode;
};

struct DialogCall {
  int X1, Y1, X2, Y2;
  bool WithProc = false;  // shown through DialogEx, with a dialog procedure
  int Beneath = 0;        // dialogs still on screen below it (opened from their procedures)
  std::string HelpTopic;
  std::vector<FarDialogItem> Items;  // as the plug-in passed them
  std::vector<FarDialogItem> Final;  // as the user left them
  // A native dialog's items as last drawn: the colours DN_CTLCOLORDLGITEM
  // left (empty for a hidden item, and for every item of a 1.x dialog).
  std::vector<std::vector<far3::FarColor>> Colors;
  int Result;
};

struct MessageCall {
  DWORD Flags;
  std::string HelpTopic;
  std::vector<std::string> Lines;
  int ButtonsNumber;
  std::string ErrorText;  // with FMSG_ERRORTYPE: the system's text of the last error
  int Result;
  bool Shown = true;      // false: too few lines, nothing was drawn
  int OpenScreens = 0;    // screens saved and not yet restored when the box came up
};

struct UiCall {
  enum Kind { Menu, Dialog, Message } Type;
  const Plugin *From;
  // A native plug-in's call: the plug-in, the Id it gave (null for none),
  // and the texts as it passed them (the 1.x records above hold them in OEM).
  const NativePlugin *NativeFrom = nullptr;
  bool HasId = false;
  GUID Id{};
  std::vector<std::wstring> WideTexts;  // menu: items; message: lines; dialog: items' Data at the close
  std::wstring WideTitle, WideBottom;   // a menu's
  far3::Flags64 NativeFlags = 0;
  MenuCall MenuData;
  DialogCall DialogData;
  MessageCall MessageData;
  std::string Title() const;
};

// Where the host draws a menu, message or dialog on the screen (Place).
struct PlacedItem {
  int Index = -1;  // the item (a message's line) it shows
  enum Kind { Box, Separator, Label, Field, Control } Kind = Label;
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = 0;  // the cells it takes, screen columns and rows
  std::string Text;  // as shown (OEM): hot-key marks taken out
  char HotKey = 0;   // the character marked with "&", 0 when none
};
struct ScreenLayout {
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = 0;  // the window: a menu's or message's frame, a dialog's area
  // Menus and messages: the longest line and the room the window gives its
  // lines; a longer line is cut or broken.
  int Longest = 0, Room = 0;
  std::vector<PlacedItem> Items;
};

// Where a macro runs: the host's areas (the 3.0 host's numbers), each with
// the window that is current there.
enum class MacroArea { Other = 0, Panels = 1, Viewer = 2, Editor = 3, Dialog = 4 };

// A macro's first argument, as the macro wrote it.
struct MacroArgument {
  enum Kind { None, IsText, IsNumber } Type = None;
  std::string Text;      // IsText: as typed (OEM)
  long long Number = 0;  // IsNumber
};
inline MacroArgument NoArgument() { return {}; }
inline MacroArgument TextArgument(const std::string &T) { return {MacroArgument::IsText, T, 0}; }
inline MacroArgument NumberArgument(long long N) { return {MacroArgument::IsNumber, {}, N}; }

struct HistoryEntry {
  std::string Name, Text;
};

class Emulator {
public:
  Emulator();
  ~Emulator();
  // Back to a fresh host: plug-ins unloaded, queues, records and faults
  // cleared, the Classic profile.
  void Reset();

  // The host played (HostProfile is declared with the editor model): set it
  // before loading and acting.
  HostProfile Profile = HostProfile::Classic;

  // Loading. Path may be a Windows path or a Unix one (taken as Z:).
  // Required names that are missing are reported and make the load fail
  // (null result). SetStartupInfo and GetPluginInfo are called.
  Plugin *Load(const std::string &Path, const std::string &RootKey,
               const std::vector<std::string> &Required);
  void UnloadAll();
  void SetLanguage(const std::string &Name);  // "English" by default

  // Scripted user interface.
  void AnswerMenu(MenuAnswer A);
  void AnswerDialog(DialogAnswer A);
  void AnswerMessage(int Button);  // -1 is Esc
  size_t PendingAnswers() const;
  std::vector<UiCall> Calls;  // every Menu, Dialog and Message call (and InputBox, as a dialog)
  std::vector<HistoryEntry> Histories;
  std::string Render(const UiCall &Call) const;  // as UTF-8 text

  // The editor window and the command line.
  EditorModel Editor;
  std::string CommandLine;
  size_t CommandLineCursor = 0;

  // Screens saved and not yet restored.
  int OpenScreens() const;

  // The current window, as ACTL_GETWINDOWINFO tells it (a WTYPE_ value).
  int Window = WTYPE_EDITOR;
  // Plugin.Call of P from a macro running in Area, as the host played hands
  // it over (it makes Area's window the current one): the 3.0 layer (Later)
  // passes OpenFrom OPEN_FROMMACRO | area and Item a pointer to the
  // argument's OEM text, an empty one when there is none (it reads any
  // argument as a text: only a text is given here); the 1.7x host (Classic,
  // Early) OPEN_FROMMACRO alone, Item the text's address, the number itself,
  // 0 for none. OpenPlugin's result. 2.0 (Later20) reaches no 1.x plug-in
  // from a macro: the call is reported as a failure and yields null.
  HANDLE CallFromMacro(Plugin &P, MacroArea Area, const MacroArgument &Arg = NoArgument());

  // Faults: the Nth next call (1 = the next) of the service fails.
  void FailCall(Service S, Fault F, int Nth = 1);

  // Test failures noticed by the emulator (unknown message, unexpected box,
  // screen restored twice ...). Taken once; the caller reports them.
  std::vector<std::string> TakeFailures();
  void AddFailure(const std::string &Text);

  // Mouse and key events as the console delivers them (input.cpp). The
  // plug-in gets each first; what it does not claim (result 0) goes on to the
  // host's editor, as the hosts do: see EditorModel::TakeMouse. Of the keys
  // the editor knows Alt+Shift+arrows (column marking), Ctrl+Ins (copy) and
  // Shift+Ins (paste), with the clipboard formats of the host played.
  static INPUT_RECORD MouseEvent(int X, int Y, DWORD Buttons, DWORD ControlKeys = 0,
                                 DWORD EventFlags = 0);
  static INPUT_RECORD KeyEvent(WORD VirtualKey, DWORD ControlKeys = 0);
  int SendInput(Plugin &P, const INPUT_RECORD &Rec);
  // A record as the host hands it on (and as ECTL_PROCESSINPUT does): every
  // loaded plug-in's ProcessEditorInput in turn until one claims it, else the
  // host's editor. The claiming plug-in's result, 0 when the editor had it.
  int DispatchEditorInput(const INPUT_RECORD &Rec);
  // The plug-ins alone, in turn until one claims it: its result, else 0.
  int OfferToPlugins(const INPUT_RECORD &Rec);

  // ---- The native face: the 3.0 host (3.0.0.6110) and 3.x plug-ins ----
  // Loads a DLL as the 3.0 host does: GetGlobalInfoW (a non-zero StructSize,
  // Title, Description and Author not empty, a GUID not all zeros and not
  // that of a plug-in already loaded, MinFarVersion no newer than the host),
  // then SetStartupInfoW and GetPluginInfoW. Null when the host would not
  // take it (NativeRejection says why; a DLL that cannot be loaded at all is
  // also reported as a failure).
  NativePlugin *LoadNative(const std::string &Path);
  std::string NativeRejection;
  std::vector<std::unique_ptr<NativePlugin>> NativePlugins;
  static far3::VersionInfo NativeHostVersion();

  // OpenW as the host calls it; OPEN_FROMMACRO results go through
  // CallFromMacro.
  HANDLE OpenNative(NativePlugin &P, int OpenFrom, const GUID *Item, intptr_t Data);
  // Plugin.Menu: the item (null: the only one) as if picked from F11 in the
  // current window's area (OPEN_EDITOR, OPEN_VIEWER, OPEN_DIALOG or
  // OPEN_PLUGINSMENU), when the plug-in asks for that area.
  HANDLE MenuFromMacro(NativePlugin &P, const GUID *Item = nullptr);
  // Plugin.Call: OPEN_FROMMACRO, an all-zero GUID and the arguments in an
  // OpenMacroInfo. The values of a FarMacroCall result are read, then its
  // Callback is called.
  MacroResult CallFromMacro(NativePlugin &P, MacroArea Area, const std::vector<MacroValue> &Args);
  intptr_t ConfigureNative(NativePlugin &P, const GUID *Item = nullptr);
  // An editor event (EE_*) to every native plug-in that takes them.
  void EditorEvent(intptr_t Event, void *Param = nullptr);
  // The plug-ins that asked for the editor's change events
  // (ECTL_SUBSCRIBECHANGEEVENT), and telling them what changed since the
  // last time: EE_CHANGE a line at a time, in the order of the changes.
  std::vector<GUID> ChangeSubscribers;
  void SubscribeChanges(const GUID &Plugin, bool On);
  void TellChanges();
  bool TellingChanges = false;
  int SendInput(NativePlugin &P, const INPUT_RECORD &Rec);

  // ACTL_SYNCHRO: any thread queues; the main thread delivers while it waits
  // for input: PumpSynchro (a test's explicit wait, which may wait up to
  // WaitMs for a first event) and inside modal menus, messages and dialogs.
  // Returns the number of events delivered.
  int PumpSynchro(int WaitMs = 0);
  void QueueSynchro(const GUID &Plugin, void *Param);
  size_t PendingSynchro();
  // The host is not thread safe: every service but ACTL_SYNCHRO must be
  // called on its own thread, the one that loaded the first native plug-in.
  // A call from another thread is a failure, its service named in
  // ForeignCalls(); SynchroCallers() are the threads that asked for
  // ACTL_SYNCHRO. A plug-in asking for one after its ExitFARW is a failure.
  DWORD HostThread = 0;
  void CheckHostThread(const char *Service);
  std::vector<std::string> ForeignCalls();
  std::vector<DWORD> SynchroCallers();
  // The host's painting of the console, as a test plays it: what its
  // windows show in each cell and what it believes stands there (its
  // shadow). PaintConsole writes only the cells that differ from the
  // shadow, as the host's flush does: a cell drawn over behind the host's
  // back keeps that drawing where the host paints what it believes is there.
  // RestoreScreen(null) takes the console's cells as the shadow, and
  // ACTL_REDRAWALL then paints the windows again (the real 3.0 host needs
  // both to draw such a cell again).
  void PaintConsole(int X, int Y, const std::wstring &Text, WORD Attributes);
  void TakeConsoleAsShadow();
  void RedrawConsole();
  std::map<std::pair<int, int>, CHAR_INFO> ConsoleWindows, ConsoleShadow;
  // ExitFARW as the host calls it at its end, the DLL kept loaded: no
  // thread started in the plug-in's code may still run when it returns (the
  // host unloads the DLL next). Events still queued for it are dropped.
  void ExitNative(NativePlugin &P);

  // Each native plug-in's settings (SettingsControl), by its GUID: a test
  // may seed and read them; changes made through a handle count from its
  // SCTL_FREE. Read-only: every SCTL_SET and SCTL_DELETE fails.
  SettingsKey &NativeSettings(const GUID &Plugin);
  bool SettingsReadOnly = false;
  std::map<std::string, std::shared_ptr<SettingsKey>> SettingsStore;

  // The command line as the native face reads it (UTF-16), over CommandLine.
  std::wstring CommandLineText();
  void SetCommandLineText(const std::wstring &Text, size_t Cursor);

  // The screen the plug-ins draw on with Text (80 x 25), and how often they
  // flushed it (Text(0, 0, null, null)); help topics ShowHelp opened.
  std::vector<std::wstring> ScreenRows;
  std::vector<far3::FarColor> ScreenColors;  // a cell's colour, row by row
  int ScreenFlushes = 0;
  void ClearScreen();
  std::vector<std::string> HelpShown;

  NativePlugin *FindNative(const GUID *Id, const char *ServiceName);

  // Service internals, public for the service trampolines.
  Plugin *FindPlugin(intptr_t ModuleNumber, const char *ServiceName);
  bool TakeFault(Service S, Fault *F);
  void RaiseFault(Fault F);

  struct Answer {
    UiCall::Kind Kind;
    MenuAnswer MenuData;
    DialogAnswer DialogData;
    int Button;
  };
  std::deque<Answer> Queue;
  std::vector<std::unique_ptr<Plugin>> Plugins;
  std::string Language = "English";
  std::vector<std::pair<HANDLE, bool>> Screens;  // handle, restored
  struct PendingFault {
    Service S;
    Fault F;
    int Countdown;
  };
  std::vector<PendingFault> Faults;
  std::mutex Lock;  // failures and messages may be touched from a worker thread
  std::deque<std::pair<GUID, void *>> Synchro;
  std::vector<GUID> ExitedPlugins;         // under Lock, as the next three
  std::vector<std::string> ForeignServices;
  std::vector<DWORD> SynchroThreads;
  std::condition_variable SynchroArrived;
  std::wstring WideCommandLine;    // the last text the native face set,
  std::string WideCommandLineOem;  // and CommandLine as it made it
  std::vector<std::string> Failures;
};

Emulator &Host();

// The host's placement of a recorded call on a console of Width x Height:
// centred windows, a dialog's items, the run of buttons it centres, the
// arrow after a field with a history, menus and messages as wide as their
// longest line within the screen's margins (layout.cpp).
ScreenLayout Place(const UiCall &Call, int Width, int Height);
// The console attribute of the cell (X, Y) of a native dialog as it was last
// drawn on a console of Width x Height (Place): its items in the colours
// their procedure answered, the rest of the window in the dialog's own
// colour; -1 outside the window, or where a colour is not a console one.
int DialogCellAttribute(const UiCall &Call, int X, int Y, int Width = 80, int Height = 25);

// The host's file-mask rules (the CmpName service).
bool MatchMask(const char *Pattern, const char *Name, bool SkipPath);
// A break key of a native menu as MenuCall.BreakKeys lists it (and
// MenuAnswer.BreakKeyCode names it): the virtual key in the low word, the
// Ctrl (1), Alt (2) and Shift (4) state above, left and right alike.
int NativeBreakKey(WORD VirtualKey, DWORD ControlKeyState);
// Text between UTF-16 and a code page, without flags; a GUID as the host
// writes it (upper case, no braces).
std::wstring Widen(const std::string &Text, unsigned CodePage);
std::string Narrow(const std::wstring &Text, unsigned CodePage);
std::string GuidText(const GUID &G);
// OEM text to UTF-8, for showing.
std::string OemToUtf8(const std::string &Text);
// Reads a language file; false when it can't be read or has no .Language line.
bool ReadLanguageFile(const std::string &Path, std::string *Language,
                      std::vector<std::string> *Messages);

}  // namespace emu

#endif
