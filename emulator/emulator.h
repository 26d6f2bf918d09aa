// The host emulator: loads plug-in DLLs the way the host does and answers
// their service calls like the host. Tests, the demo and the benchmarks drive
// the real DLLs through it. One emulator per process (the services are plain
// functions), reached through Host().
#ifndef EMULATOR_EMULATOR_H
#define EMULATOR_EMULATOR_H

#include "editor.h"

#include <windows.h>

#include <deque>
#include <functional>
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
  std::vector<UiCall> Calls;  // every Menu, Dialog and Message call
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
  std::vector<std::string> Failures;
};

Emulator &Host();

// The host's placement of a recorded call on a console of Width x Height:
// centred windows, a dialog's items, the run of buttons it centres, the
// arrow after a field with a history, menus and messages as wide as their
// longest line within the screen's margins (layout.cpp).
ScreenLayout Place(const UiCall &Call, int Width, int Height);

// The host's file-mask rules (the CmpName service).
bool MatchMask(const char *Pattern, const char *Name, bool SkipPath);
// OEM text to UTF-8, for showing.
std::string OemToUtf8(const std::string &Text);
// Reads a language file; false when it can't be read or has no .Language line.
bool ReadLanguageFile(const std::string &Path, std::string *Language,
                      std::vector<std::string> *Messages);

}  // namespace emu

#endif
