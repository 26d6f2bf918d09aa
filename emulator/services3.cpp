// The 3.0 host's services as a native plug-in calls them, over the same
// models as the 1.x face: the editor, menus and messages, the clipboard,
// the command line, the screen, settings and synchro events.
#include "services3.h"

#include <algorithm>
#include <string.h>

namespace emu {

namespace {

// Null wide text is treated as empty; Oem and Utf8 narrow wide text to those code pages.
std::wstring W(const wchar_t *S) { return S ? std::wstring(S) : std::wstring(); }
std::string Oem(const std::wstring &S) { return Narrow(S, CP_OEMCP); }
std::string Utf8(const std::wstring &S) { return Narrow(S, CP_UTF8); }

// HasId records whether an Id was passed, and Id is copied only then.
void NoteId(UiCall &C, const GUID *Id) {
  C.HasId = Id != nullptr;
  if (Id) C.Id = *Id;
}

void CheckHelp(Emulator &E, const NativePlugin *P, const wchar_t *Topic, const std::string &What) {
  // The check is skipped with no plug-in, with no or an empty topic, or when the plug-in has no
  // help topics, so a plug-in without a help file never fails here.
  if (!P || !Topic || !*Topic || P->HelpTopics.empty()) return;
  std::string T = Utf8(Topic);
  if (std::find(P->HelpTopics.begin(), P->HelpTopics.end(), T) == P->HelpTopics.end())
    E.AddFailure(What + ": help topic \"" + T + "\" is not in the help file");
}

// ---- Menu and Message ----

intptr_t WINAPI MenuW(const GUID *PluginId, const GUID *Id, intptr_t X, intptr_t Y,
                      intptr_t MaxHeight, far3::Flags64 Flags, const wchar_t *Title,
                      const wchar_t *Bottom, const wchar_t *HelpTopic, const far3::FarKey *BreakKeys,
                      intptr_t *BreakCode, const far3::FarMenuItem *Item, size_t ItemsNumber) {
  Emulator &E = Host();
  // Set before the fault check, so an early return still leaves *BreakCode defined.
  if (BreakCode) *BreakCode = -1;
  Fault F;
  if (E.TakeFault(Service::Menu, &F)) {
    // ErrorResult and NullText both end the call with -1; any other fault goes to RaiseFault.
    if (F == Fault::ErrorResult || F == Fault::NullText) return -1;
    E.RaiseFault(F);
  }
  NativePlugin *P = E.FindNative(PluginId, "Menu");
  // Pending synchro events are delivered before the menu is handled.
  E.PumpSynchro();
  UiCall C;
  C.Type = UiCall::Menu;
  // A null From with NativeFrom set marks the call as coming from a native plug-in.
  C.From = nullptr;
  C.NativeFrom = P;
  NoteId(C, Id);
  C.NativeFlags = Flags;
  // The wide title and bottom are kept beside their OEM copies. The OEM copies feed the shared 1.x
  // model, while What uses UTF-8 from the wide text, so failure messages keep characters OEM
  // cannot show.
  C.WideTitle = W(Title), C.WideBottom = W(Bottom);
  MenuCall &M = C.MenuData;
  // Only the low four bits of the 64-bit flags go into the 1.x record; the full set stays in
  // NativeFlags.
  M.X = (int)X, M.Y = (int)Y, M.MaxHeight = (int)MaxHeight, M.Flags = (DWORD)(Flags & 0xF);
  M.Title = Oem(C.WideTitle), M.Bottom = Oem(C.WideBottom), M.HelpTopic = Utf8(W(HelpTopic));
  // The list ends at a zero VirtualKeyCode. Each key is packed by NativeBreakKey, so answers
  // compare on key and modifiers together.
  for (const far3::FarKey *K = BreakKeys; K && K->VirtualKeyCode; K++)
    M.BreakKeys.push_back(NativeBreakKey(K->VirtualKeyCode, K->ControlKeyState));
  // Each 3.0 item becomes a zeroed 1.x FarMenuItem. strncpy with one byte less than the field
  // keeps its text terminated and cuts long texts, while WideTexts keeps the full wide text.
  for (size_t I = 0; Item && I < ItemsNumber; I++) {
    FarMenuItem Old;
    memset(&Old, 0, sizeof Old);
    std::wstring T = W(Item[I].Text);
    C.WideTexts.push_back(T);
    strncpy(Old.Text, Oem(T).c_str(), sizeof Old.Text - 1);
    Old.Selected = (Item[I].Flags & far3::MIF_SELECTED) != 0;
    Old.Checked = (Item[I].Flags & far3::MIF_CHECKED) != 0;
    Old.Separator = (Item[I].Flags & far3::MIF_SEPARATOR) != 0;
    M.Items.push_back(Old);
  }
  M.Result = -1, M.BreakCode = -1;
  std::string What = "Menu \"" + Utf8(C.WideTitle) + "\"";
  CheckHelp(E, P, HelpTopic, What);
  AnswerMenuCall(E, M, What);
  if (BreakCode) *BreakCode = M.BreakCode;
  E.Calls.push_back(C);
  return M.Result;
}

// The buttons the host supplies for FMSG_MB_*.
std::vector<std::wstring> HostButtons(far3::Flags64 Flags) {
  // Only the bits in 0xF0000 choose a button set; any other value gives no host buttons, and the
  // plug-in's own ButtonsNumber stands.
  switch (Flags & 0xF0000) {
    case far3::FMSG_MB_OK: return {L"OK"};
    case far3::FMSG_MB_OKCANCEL: return {L"OK", L"Cancel"};
    case far3::FMSG_MB_ABORTRETRYIGNORE: return {L"Abort", L"Retry", L"Ignore"};
    case far3::FMSG_MB_YESNO: return {L"Yes", L"No"};
    case far3::FMSG_MB_YESNOCANCEL: return {L"Yes", L"No", L"Cancel"};
    case far3::FMSG_MB_RETRYCANCEL: return {L"Retry", L"Cancel"};
  }
  return {};
}

intptr_t WINAPI MessageW(const GUID *PluginId, const GUID *Id, far3::Flags64 Flags,
                         const wchar_t *HelpTopic, const wchar_t *const *Items, size_t ItemsNumber,
                         intptr_t ButtonsNumber) {
  DWORD LastError = GetLastError();
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::Message, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return -1;
    E.RaiseFault(F);
  }
  NativePlugin *P = E.FindNative(PluginId, "Message");
  E.PumpSynchro();
  UiCall C;
  C.Type = UiCall::Message;
  C.From = nullptr;
  C.NativeFrom = P;
  NoteId(C, Id);
  C.NativeFlags = Flags;
  MessageCall &M = C.MessageData;
  std::vector<std::wstring> Lines;
  if (Flags & far3::FMSG_ALLINONE) {
    // One text, its lines apart by LF.
    std::wstring All = Items ? W((const wchar_t *)Items) : std::wstring();
    size_t Start = 0;
    for (size_t I = 0; I <= All.size(); I++)
      if (I == All.size() || All[I] == L'\n') Lines.push_back(All.substr(Start, I - Start)), Start = I + 1;
    if (All.empty()) Lines.clear();
  } else {
    for (size_t I = 0; Items && I < ItemsNumber; I++) {
      // A null entry is recorded as a failure and kept as an empty line, so indices still match.
      if (!Items[I]) E.AddFailure("Message: line " + std::to_string(I) + " is null");
      Lines.push_back(W(Items[I]));
    }
  }
  std::vector<std::wstring> Buttons = HostButtons(Flags);
  if (!Buttons.empty()) {
    // Host buttons are appended after the plug-in's lines and replace ButtonsNumber. Three text
    // lines with FMSG_MB_YESNO give five lines and ButtonsNumber 2.
    Lines.insert(Lines.end(), Buttons.begin(), Buttons.end());
    ButtonsNumber = (intptr_t)Buttons.size();
  }
  C.WideTexts = Lines;
  // The 1.x record's flags: warning, error type and left alignment.
  M.Flags = (Flags & far3::FMSG_WARNING ? FMSG_WARNING : 0) |
            (Flags & far3::FMSG_ERRORTYPE ? FMSG_ERRORTYPE : 0) |
            (Flags & far3::FMSG_KEEPBACKGROUND ? FMSG_KEEPBACKGROUND : 0) |
            (Flags & far3::FMSG_LEFTALIGN ? FMSG_LEFTALIGN : 0);
  M.HelpTopic = Utf8(W(HelpTopic));
  M.ButtonsNumber = (int)ButtonsNumber;
  M.Result = -1;
  M.OpenScreens = E.OpenScreens();
  // The 1.x model gets OEM lines, while WideTexts above keeps the originals.
  for (auto &L : Lines) M.Lines.push_back(Oem(L));
  // LastError was captured before any other call. Here the text goes to UTF-8, and only trailing
  // CR, LF and spaces are trimmed; inner line breaks stay.
  if ((Flags & far3::FMSG_ERRORTYPE) && LastError) {
    wchar_t Buffer[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, LastError, 0,
                   Buffer, 512, nullptr);
    M.ErrorText = Utf8(Buffer);
    while (!M.ErrorText.empty() && strchr("\r\n ", M.ErrorText.back())) M.ErrorText.pop_back();
    if (M.ErrorText.empty()) M.ErrorText = "error " + std::to_string(LastError);
  }
  std::string What = "Message \"" + (Lines.empty() ? std::string() : Utf8(Lines[0])) + "\"";
  CheckHelp(E, P, HelpTopic, What);
  // The line count includes the host buttons, so FMSG_MB_OK with a single title line gives two
  // lines and is shown.
  AnswerMessageCall(E, M, Lines.size() < 2 && !(Flags & far3::FMSG_ERRORTYPE), What);
  E.Calls.push_back(C);
  return M.Result;
}

const wchar_t *WINAPI GetMsgW(const GUID *PluginId, intptr_t MsgId) {
  Emulator &E = Host();
  Fault F;
  // Unlike the other services, the two faults differ here: NullText returns null and ErrorResult
  // an empty string.
  if (E.TakeFault(Service::GetMsg, &F)) {
    if (F == Fault::NullText) return nullptr;
    if (F == Fault::ErrorResult) return L"";
    E.RaiseFault(F);
  }
  NativePlugin *P = E.FindNative(PluginId, "GetMsg");
  if (!P) return L"";
  // An id outside the plug-in's messages is recorded as a failure and answered with an empty
  // string.
  if (MsgId < 0 || (size_t)MsgId >= P->Messages.size()) {
    E.AddFailure("GetMsg: message " + std::to_string(MsgId) + " is not in the language file of " + P->Path);
    return L"";
  }
  // The pointer refers to the plug-in's stored message and stays valid as long as that Messages
  // entry is unchanged.
  return P->Messages[MsgId].c_str();
}

// ---- Command line ----

intptr_t WINAPI PanelControlW(HANDLE hPanel, int Command, intptr_t Param1, void *Param2) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::Control, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  (void)hPanel;
  // hPanel is ignored: every command works on the one command-line model. The cursor is clamped to
  // the line length before any use.
  std::wstring Line = E.CommandLineText();
  size_t Cursor = std::min(E.CommandLineCursor, Line.size());
  switch (Command) {
    case far3::FCTL_CHECKPANELSEXIST:
      return 1;
    case far3::FCTL_GETCMDLINE:
      // At most Param1 - 1 characters are copied, plus a terminator. The full length plus 1 is
      // returned in every case, so a null buffer asks for the size. For "dir" with Param1 = 2, "d"
      // is written and 4 returned.
      if (Param2 && Param1 > 0) {
        size_t N = std::min(Line.size(), (size_t)Param1 - 1);
        memcpy(Param2, Line.data(), N * sizeof(wchar_t));
        ((wchar_t *)Param2)[N] = 0;
      }
      return (intptr_t)Line.size() + 1;
    case far3::FCTL_SETCMDLINE:
      if (!Param2) return 0;
      Line = (const wchar_t *)Param2;
      // Setting the text puts the cursor at its end.
      E.SetCommandLineText(Line, Line.size());
      return 1;
    case far3::FCTL_INSERTCMDLINE: {
      if (!Param2) return 0;
      std::wstring T = (const wchar_t *)Param2;
      // The text goes in at the clamped cursor, and the cursor moves past it. Inserting "XY" into
      // "abc" at 1 gives "aXYbc" with the cursor at 3.
      Line.insert(Cursor, T);
      E.SetCommandLineText(Line, Cursor + T.size());
      return 1;
    }
    case far3::FCTL_GETCMDLINEPOS:
      if (!Param2) return 0;
      *(int *)Param2 = (int)Cursor;
      return 1;
    case far3::FCTL_SETCMDLINEPOS:
      // Positions 0 through the line length inclusive are accepted.
      if (Param1 < 0 || (size_t)Param1 > Line.size()) return 0;
      E.SetCommandLineText(Line, (size_t)Param1);
      return 1;
  }
  // Any other command is a failure and returns 0.
  E.AddFailure("PanelControl: command " + std::to_string(Command) + " is not served");
  return 0;
}

// ---- Screen, help, input box ----

HANDLE WINAPI SaveScreenW(intptr_t X1, intptr_t Y1, intptr_t X2, intptr_t Y2) {
  return SaveScreenService((int)X1, (int)Y1, (int)X2, (int)Y2);
}
void WINAPI RestoreScreenW(HANDLE H) {
  // For a null handle, the console's actual cells are read into the shadow first, so the next
  // RedrawConsole rewrites every painted cell the host's repaint changed.
  if (!H) Host().TakeConsoleAsShadow();
  RestoreScreenService(H);
}

void WINAPI TextW(intptr_t X, intptr_t Y, const far3::FarColor *Color, const wchar_t *Str) {
  Emulator &E = Host();
  // A null string draws nothing and counts as a screen flush.
  if (!Str) {
    E.ScreenFlushes++;
    return;
  }
  if (!Color) {
    E.AddFailure("Text: a text without a colour");
    return;
  }
  // Rows outside the screen are ignored, and characters outside the row are skipped one by one.
  // Colours are stored at Y times the row width plus the column.
  if (Y < 0 || Y >= (intptr_t)E.ScreenRows.size()) return;
  std::wstring &Row = E.ScreenRows[Y];
  for (intptr_t I = 0; Str[I]; I++) {
    intptr_t C = X + I;
    if (C < 0 || C >= (intptr_t)Row.size()) continue;
    Row[C] = Str[I];
    E.ScreenColors[Y * Row.size() + C] = *Color;
  }
}

BOOL WINAPI ShowHelpW(const wchar_t *ModuleName, const wchar_t *Topic, far3::Flags64 Flags) {
  Emulator &E = Host();
  // A null topic means "Contents".
  std::string T = Topic ? Utf8(Topic) : "Contents";
  NativePlugin *Owner = nullptr;
  for (auto &P : E.NativePlugins)
    if (ModuleName && P->ModuleName == ModuleName) Owner = P.get();
  // Only plain module help is checked; requests with FARHELP, CUSTOMFILE, CUSTOMPATH or GUID are
  // accepted as they are and recorded.
  if (!(Flags & (far3::FHELP_FARHELP | far3::FHELP_CUSTOMFILE | far3::FHELP_CUSTOMPATH | far3::FHELP_GUID))) {
    if (!Owner) {
      E.AddFailure("ShowHelp: the module name is no loaded plug-in's");
      return FALSE;
    }
    if (std::find(Owner->HelpTopics.begin(), Owner->HelpTopics.end(), T) == Owner->HelpTopics.end()) {
      // FHELP_NOSHOWERROR suppresses the failure, but the call still returns FALSE.
      if (!(Flags & far3::FHELP_NOSHOWERROR))
        E.AddFailure("ShowHelp: help topic \"" + T + "\" is not in the help file");
      return FALSE;
    }
  }
  E.HelpShown.push_back(T);
  return TRUE;
}

// ---- AdvControl, MacroControl ----

intptr_t WINAPI AdvControlW(const GUID *PluginId, int Command, intptr_t Param1, void *Param2) {
  Emulator &E = Host();
  (void)Param1;
  // ACTL_SYNCHRO is handled before the thread check and the fault check, so it is never faulted. A
  // null PluginId queues nothing, and 0 is returned either way.
  if (Command == far3::ACTL_SYNCHRO) {
    // Any thread; nothing else here may run outside the main thread.
    if (PluginId) E.QueueSynchro(*PluginId, Param2);
    return 0;
  }
  E.CheckHostThread("AdvControl");
  Fault F;
  if (E.TakeFault(Service::AdvControl, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  // An unknown plug-in gets 0 for every command.
  if (!E.FindNative(PluginId, "AdvControl")) return 0;
  switch (Command) {
    case far3::ACTL_GETFARMANAGERVERSION:
      // The version is written only when Param2 is non-null, but 1 is returned regardless.
      if (Param2) *(far3::VersionInfo *)Param2 = Emulator::NativeHostVersion();
      return 1;
    case far3::ACTL_GETWINDOWTYPE: {
      auto *T = (far3::WindowType *)Param2;
      if (!T || T->StructSize < sizeof *T) return 0;
      T->Type = E.Window;
      return 1;
    }
    case far3::ACTL_GETWINDOWINFO: {
      auto *I = (far3::WindowInfo *)Param2;
      // Only the current window is described: Pos must be -1 or 0, and StructSize must cover the
      // structure.
      if (!I || I->StructSize < sizeof *I || (I->Pos != -1 && I->Pos != 0)) return 0;
      const wchar_t *TypeName = E.Window == WTYPE_EDITOR ? L"Edit" : E.Window == WTYPE_VIEWER ? L"View"
                                : E.Window == WTYPE_PANELS ? L"Panels" : L"Dialog";
      std::wstring Name = E.Window == WTYPE_EDITOR ? Widen(E.Editor.GetFileNameText(), CP_ACP) : L"";
      // Given a buffer and a positive size, this copies the text cut to fit, with a terminator.
      // Otherwise it writes the needed size including the terminator into *Size, so "Edit" reports
      // 5.
      auto Give = [](wchar_t *Buf, intptr_t *Size, const std::wstring &S) {
        if (Buf && *Size > 0) {
          size_t N = std::min(S.size(), (size_t)*Size - 1);
          memcpy(Buf, S.data(), N * sizeof(wchar_t));
          Buf[N] = 0;
        } else {
          *Size = (intptr_t)S.size() + 1;
        }
      };
      Give(I->TypeName, &I->TypeNameSize, TypeName);
      Give(I->Name, &I->NameSize, Name);
      I->Type = E.Window;
      // The editor's Id is 1, the same id EditorControlW accepts besides -1.
      I->Id = E.Window == WTYPE_EDITOR ? 1 : 0;
      I->Pos = 0;
      I->Flags = far3::WIF_CURRENT | (E.Window == WTYPE_EDITOR && E.Editor.Modified() ? far3::WIF_MODIFIED : 0);
      return 1;
    }
    case far3::ACTL_REDRAWALL:
      // Redrawing counts a flush and rewrites only the console cells that differ from the shadow.
      E.ScreenFlushes++;
      E.RedrawConsole();
      return 1;
  }
  E.AddFailure("AdvControl: command " + std::to_string(Command) + " is not served");
  return 0;
}

intptr_t WINAPI MacroControlW(const GUID *PluginId, int Command, intptr_t, void *) {
  Emulator &E = Host();
  if (!E.FindNative(PluginId, "MacroControl")) return 0;
  if (Command == far3::MCTL_GETAREA) {
    // Each window type maps to its macro area; any other type gives MACROAREA_OTHER.
    switch (E.Window) {
      case WTYPE_PANELS: return far3::MACROAREA_SHELL;
      case WTYPE_VIEWER: return far3::MACROAREA_VIEWER;
      case WTYPE_EDITOR: return far3::MACROAREA_EDITOR;
      case WTYPE_DIALOG: return far3::MACROAREA_DIALOG;
    }
    return far3::MACROAREA_OTHER;
  }
  // MCTL_GETSTATE always reports that no macro is running.
  if (Command == far3::MCTL_GETSTATE) return 0;  // no macro running
  E.AddFailure("MacroControl: command " + std::to_string(Command) + " is not served");
  return 0;
}

// ---- EditorControl ----

intptr_t WINAPI EditorControlW(intptr_t EditorID, int Command, intptr_t Param1, void *Param2) {
  Emulator &E = Host();
  int Faulted;
  bool NullText;
  // EditorControlFault decides any early return. A NullText fault is applied only after the
  // command has run.
  if (EditorControlFault(E, &Faulted, &NullText)) return Faulted;
  // Only editor ids -1 (the current one) and 1 exist.
  if (EditorID != -1 && EditorID != 1) return 0;  // no such editor
  if (E.TellingChanges) return 0;  // the 3.0 host's editor is locked while it tells a change
  // Id -1 needs the editor to be the current window; id 1 works whatever window is current.
  if (E.Window != WTYPE_EDITOR && EditorID == -1) return 0;
  // The same editor model serves both faces, so the profile is set before every native command.
  E.Editor.SetProfile(HostProfile::Later);
  intptr_t Result = E.Editor.ControlNative(Command, Param1, Param2);
  // A subscription is recorded only when the editor accepted the command; Param2 is then read as
  // an EditorSubscribeChangeEvent.
  if (Result && (Command == far3::ECTL_SUBSCRIBECHANGEEVENT || Command == far3::ECTL_UNSUBSCRIBECHANGEEVENT))
    E.SubscribeChanges(((const far3::EditorSubscribeChangeEvent *)Param2)->PluginId,
                       Command == far3::ECTL_SUBSCRIBECHANGEEVENT);
  if (Command == far3::ECTL_PROCESSINPUT && Param2) {
    // The plug-ins first, the one calling too; a mouse record reaches them
    // once more on its way to the editor.
    const INPUT_RECORD &Rec = *(const INPUT_RECORD *)Param2;
    // A mouse record that a plug-in accepts in OfferToPlugins goes no further; every other record
    // goes to DispatchEditorInput. A non-null record always yields 1.
    if (Rec.EventType != MOUSE_EVENT || !E.OfferToPlugins(Rec)) E.DispatchEditorInput(Rec);
    Result = 1;
  }
  // Change events are told after every command, whatever its result.
  E.TellChanges();
  // Only StringText is nulled, after the editor has filled the rest of the structure.
  if (NullText && Command == far3::ECTL_GETSTRING && Param2)
    ((far3::EditorGetString *)Param2)->StringText = nullptr;
  return Result;
}

// ---- Standard functions ----

BOOL WINAPI CopyToClipboardW(int Type, const wchar_t *Data) {
  // Only stream and column types are accepted.
  if (Type != far3::FCT_STREAM && Type != far3::FCT_COLUMN) return FALSE;
  // Null data empties the clipboard instead of putting text on it.
  if (!Data) {
    if (!OpenClipboard(nullptr)) return FALSE;
    EmptyClipboard();
    CloseClipboard();
    return TRUE;
  }
  return PutLaterClipboard(Data, Type == far3::FCT_COLUMN);
}

size_t WINAPI PasteFromClipboardW(int Type, wchar_t *Data, size_t Size) {
  std::wstring Text;
  bool Column;
  if (!ReadLaterClipboard(&Text, &Column)) return 0;
  // Column text is not handed out as a stream, nor stream text as a column; FCT_ANY takes either.
  if ((Type == far3::FCT_COLUMN && !Column) || (Type == far3::FCT_STREAM && Column)) return 0;
  if (Type != far3::FCT_ANY && Type != far3::FCT_STREAM && Type != far3::FCT_COLUMN) return 0;
  // min(Size, length + 1) characters are copied. The length plus the terminator is returned
  // whether or not anything was copied.
  if (Data && Size) {
    size_t N = std::min(Size, Text.size() + 1);
    memcpy(Data, Text.c_str(), N * sizeof(wchar_t));
  }
  return Text.size() + 1;
}

size_t WINAPI ProcessNameW(const wchar_t *Param1, wchar_t *Param2, size_t, far3::Flags64 Flags) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::CmpName, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  if (!Param1 || !Param2) {
    E.AddFailure("ProcessName: null text");
    return 0;
  }
  bool Skip = (Flags & far3::PN_SKIPPATH) != 0;
  // The action sits in bits 0xFF0000, apart from PN_SKIPPATH. A match result becomes 0 or 1.
  switch (Flags & 0xFF0000) {
    case far3::PN_CMPNAME: return MatchMaskW(Param1, Param2, Skip);
    case far3::PN_CMPNAMELIST: return MatchMaskList(Param1, Param2, Skip);
  }
  // Any other action is a failure and returns 0.
  E.AddFailure("ProcessName: only matching is served");
  return 0;
}

}  // namespace

intptr_t WINAPI SettingsControlW(HANDLE hHandle, int Command, intptr_t Param1, void *Param2);

// Modifiers go above bit 16: Ctrl is 1, Alt 2 and Shift 4, with either side's Ctrl or Alt
// counting. Key 0x70 with left Ctrl and Shift gives 0x70 | 5 << 16 = 0x50070.
int NativeBreakKey(WORD VirtualKey, DWORD State) {
  int Mods = (State & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED) ? 1 : 0) |
             (State & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED) ? 2 : 0) | (State & SHIFT_PRESSED ? 4 : 0);
  return VirtualKey | Mods << 16;
}

// A service as the plug-in gets it: the calling thread checked first.
template <auto Service> struct OnHostThread;
// The types are deduced from the function pointer, so Call has exactly the service's signature.
// Each service gets its own instantiation and so its own Name.
template <class R, class... A, R(WINAPI *Service)(A...)> struct OnHostThread<Service> {
  static const char *Name;
  static R WINAPI Call(A... Args) {
    Host().CheckHostThread(Name);
    return Service(Args...);
  }
};
template <class R, class... A, R(WINAPI *Service)(A...)>
const char *OnHostThread<Service>::Name;

// The name is stored in that instantiation's static before the wrapper is handed out. Calling this
// again for the same service overwrites the name.
template <auto Service> auto Checked(const char *Name) {
  OnHostThread<Service>::Name = Name;
  return &OnHostThread<Service>::Call;
}

void FillNativeServices(far3::PluginStartupInfo *S, far3::FarStandardFunctions *Fsf) {
  // Zeroed first, so every member not set below stays null.
  memset(Fsf, 0, sizeof *Fsf);
  Fsf->StructSize = sizeof *Fsf;
  for (auto &Slot : Fsf->Slots1To31) Slot = nullptr;
  Fsf->CopyToClipboard = Checked<CopyToClipboardW>("CopyToClipboard");
  Fsf->PasteFromClipboard = Checked<PasteFromClipboardW>("PasteFromClipboard");
  Fsf->ProcessName = ProcessNameW;  // works on its arguments alone
  S->Menu = Checked<MenuW>("Menu");
  S->Message = Checked<MessageW>("Message");
  S->GetMsg = Checked<GetMsgW>("GetMsg");
  S->PanelControl = Checked<PanelControlW>("PanelControl");
  S->SaveScreen = Checked<SaveScreenW>("SaveScreen");
  S->RestoreScreen = Checked<RestoreScreenW>("RestoreScreen");
  S->Text = Checked<TextW>("Text");
  S->EditorControl = Checked<EditorControlW>("EditorControl");
  S->FSF = Fsf;
  S->ShowHelp = Checked<ShowHelpW>("ShowHelp");
  S->AdvControl = AdvControlW;  // checks itself: ACTL_SYNCHRO may come from any thread
  S->InputBox = Checked<InputBoxW>("InputBox");
  S->DialogInit = Checked<DialogInitW>("DialogInit");
  S->DialogRun = Checked<DialogRunW>("DialogRun");
  S->DialogFree = Checked<DialogFreeW>("DialogFree");
  S->SendDlgMessage = Checked<SendDlgMessageW>("SendDlgMessage");
  S->DefDlgProc = Checked<DefDlgProcW>("DefDlgProc");
  S->MacroControl = Checked<MacroControlW>("MacroControl");
  S->SettingsControl = Checked<SettingsControlW>("SettingsControl");
}

// A plug-in without ProcessEditorInputW gets nothing and yields 0. Info is zeroed and given its
// StructSize before the call.
intptr_t OfferToNative(NativePlugin &P, const INPUT_RECORD &Rec) {
  if (!P.ProcessEditorInputW) return 0;
  far3::ProcessEditorInputInfo Info;
  memset(&Info, 0, sizeof Info);
  Info.StructSize = sizeof Info;
  Info.Rec = Rec;
  Info.Instance = P.Module;
  return P.ProcessEditorInputW(&Info);
}

// ---- The console as the host paints it ----

namespace {
// Cells match when both character and attributes are equal.
bool SameCell(const CHAR_INFO &A, const CHAR_INFO &B) {
  return A.Char.UnicodeChar == B.Char.UnicodeChar && A.Attributes == B.Attributes;
}
// Writes a single cell through a one-by-one rectangle.
void WriteCell(int X, int Y, const CHAR_INFO &C) {
  COORD Size = {1, 1}, Origin = {0, 0};
  SMALL_RECT Rect = {(SHORT)X, (SHORT)Y, (SHORT)X, (SHORT)Y};
  WriteConsoleOutputW(GetStdHandle(STD_OUTPUT_HANDLE), &C, Size, Origin, &Rect);
}
}  // namespace

// Cells are recorded in ConsoleWindows keyed by (x, y), so a later paint of the same cell replaces
// the earlier one. Then the changed cells are redrawn.
void Emulator::PaintConsole(int X, int Y, const std::wstring &Text, WORD Attributes) {
  for (size_t I = 0; I < Text.size(); I++) {
    CHAR_INFO C;
    C.Char.UnicodeChar = Text[I];
    C.Attributes = Attributes;
    ConsoleWindows[{X + (int)I, Y}] = C;
  }
  RedrawConsole();
}

// Each painted cell is read back from the actual console; a failed read leaves that cell's shadow
// as it was.
void Emulator::TakeConsoleAsShadow() {
  for (auto &W : ConsoleWindows) {
    CHAR_INFO C;
    COORD Size = {1, 1}, Origin = {0, 0};
    SMALL_RECT Rect = {(SHORT)W.first.first, (SHORT)W.first.second, (SHORT)W.first.first,
                       (SHORT)W.first.second};
    if (ReadConsoleOutputW(GetStdHandle(STD_OUTPUT_HANDLE), &C, Size, Origin, &Rect))
      ConsoleShadow[W.first] = C;
  }
}

// Only cells whose shadow is missing or differs are written, and the shadow is then updated.
// Repeated redraws therefore write nothing until a paint or a fresh shadow differs.
void Emulator::RedrawConsole() {
  for (auto &W : ConsoleWindows) {
    auto S = ConsoleShadow.find(W.first);
    if (S != ConsoleShadow.end() && SameCell(S->second, W.second)) continue;
    WriteCell(W.first.first, W.first.second, W.second);
    ConsoleShadow[W.first] = W.second;
  }
}

// ---- Synchro events ----

void Emulator::QueueSynchro(const GUID &Plugin, void *Param) {
  // Under Lock, the calling thread is recorded even for a late event, and the event is refused if
  // its GUID is in ExitedPlugins. The failure or the notification follows after the lock is
  // released.
  bool Late = false;
  {
    std::lock_guard<std::mutex> G(Lock);
    SynchroThreads.push_back(GetCurrentThreadId());
    for (auto &X : ExitedPlugins) Late = Late || memcmp(&X, &Plugin, sizeof X) == 0;
    if (!Late) Synchro.push_back({Plugin, Param});
  }
  if (Late) AddFailure("ACTL_SYNCHRO after the plug-in's ExitFARW: a thread of it outlived its end");
  else SynchroArrived.notify_all();
}

void Emulator::CheckHostThread(const char *Service) {
  DWORD Thread = GetCurrentThreadId();
  // A zero HostThread skips the check. Names are appended under Lock because foreign threads reach
  // here.
  if (!HostThread || Thread == HostThread) return;
  {
    std::lock_guard<std::mutex> G(Lock);
    ForeignServices.push_back(Service);
  }
  AddFailure(std::string(Service) + " called on thread " + std::to_string(Thread) +
             ", not the host's: only ACTL_SYNCHRO may be asked from another thread");
}

// Copies are taken under Lock, so callers never share the vector with other threads.
std::vector<std::string> Emulator::ForeignCalls() {
  std::lock_guard<std::mutex> G(Lock);
  return ForeignServices;
}

std::vector<DWORD> Emulator::SynchroCallers() {
  std::lock_guard<std::mutex> G(Lock);
  return SynchroThreads;
}

size_t Emulator::PendingSynchro() {
  std::lock_guard<std::mutex> G(Lock);
  return Synchro.size();
}

// Waits up to WaitMs only when it is positive, and only while the queue is empty. The whole queue
// is swapped out under the lock, so handlers run unlocked; events they queue wait for the next
// pump.
int Emulator::PumpSynchro(int WaitMs) {
  std::deque<std::pair<GUID, void *>> Taken;
  {
    std::unique_lock<std::mutex> G(Lock);
    if (WaitMs > 0)
      SynchroArrived.wait_for(G, std::chrono::milliseconds(WaitMs), [&] { return !Synchro.empty(); });
    Taken.swap(Synchro);
  }
  int Delivered = 0;
  for (auto &Ev : Taken) {
    // Events for a plug-in no longer loaded, or past its ExitFARW, are dropped.
    for (auto &P : NativePlugins) {
      // Each event goes to every loaded plug-in with a matching GUID that has the handler and has
      // not exited; Delivered counts each such call.
      if (memcmp(&P->Guid, &Ev.first, sizeof(GUID)) != 0 || !P->ProcessSynchroEventW || P->Exited) continue;
      far3::ProcessSynchroEventInfo Info{sizeof(far3::ProcessSynchroEventInfo), far3::SE_COMMONSYNCHRO,
                                         Ev.second, P->Module};
      P->ProcessSynchroEventW(&Info);
      Delivered++;
    }
  }
  return Delivered;
}

// ---- Command line over the one model ----

std::wstring Emulator::CommandLineText() {
  // The exact text the native face set, while the command line still holds
  // what that made of it; else what stands there now, read as OEM.
  if (!WideCommandLineOem.empty() || !WideCommandLine.empty())
    if (CommandLine == WideCommandLineOem) return WideCommandLine;
  // Narrowed text from elsewhere is widened as OEM.
  return Widen(CommandLine, CP_OEMCP);
}

// The wide text and its OEM form are both stored, and CommandLine equals WideCommandLineOem.
// CommandLineText therefore returns the exact wide text until something else changes CommandLine.
void Emulator::SetCommandLineText(const std::wstring &Text, size_t Cursor) {
  WideCommandLine = Text;
  CommandLine = WideCommandLineOem = Oem(Text);
  CommandLineCursor = Cursor;
}

}  // namespace emu
