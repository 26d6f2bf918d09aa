// The Dialog service: the scripted user acts on the items by the host's rules.
#include "services3.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdlib.h>
#include <ctype.h>
#include <string.h>

namespace emu {

namespace {

bool IsRadio(const FarDialogItem &I) { return I.Type == DI_RADIOBUTTON; }
bool IsEdit(const FarDialogItem &I) {
  return I.Type == DI_EDIT || I.Type == DI_PSWEDIT || I.Type == DI_FIXEDIT || I.Type == DI_COMBOBOX;
}

// Flags of the 1.7x host that this header does not name.
const FARDWORD ThreeStateFlag = 0x00800000, EditPathFlag = 0x01000000;

bool Focusable(const FarDialogItem &I) {
  if (I.Flags & (DIF_HIDDEN | DIF_NOFOCUS | DIF_DISABLE)) return false;
  return I.Type != DI_TEXT && I.Type != DI_VTEXT && I.Type != DI_SINGLEBOX &&
         I.Type != DI_DOUBLEBOX;
}

// Characters an edit field keeps.
size_t EditLimit(const FarDialogItem &I) {
  if (I.Type == DI_FIXEDIT) return (size_t)std::max(0, std::min(511, I.X2 - I.X1 + 1));
  return (I.Flags & EditPathFlag) ? 259 : 511;
}

// Enter in a line of a multi-line editor (a run of DIF_EDITOR edits), the
// cursor at the line's end: the lines below move down a row when the last
// line is empty, the focus goes to the new empty line; the dialog stays.
void EnterInEditor(std::vector<FarDialogItem> &Items, int *Focused) {
  int K = *Focused, Last = K;
  while (Last + 1 < (int)Items.size() && IsEdit(Items[Last + 1]) && (Items[Last + 1].Flags & DIF_EDITOR))
    Last++;
  if (Items[Last].Data[0] || Last == K) return;
  for (int I = Last; I > K + 1; I--) memcpy(Items[I].Data, Items[I - 1].Data, sizeof Items[I].Data);
  memset(Items[K + 1].Data, 0, sizeof Items[K + 1].Data);
  *Focused = K + 1;
}

void ChooseRadio(std::vector<FarDialogItem> &Items, int K) {
  int Start = K;
  while (Start > 0 && !(Items[Start].Flags & DIF_GROUP) && IsRadio(Items[Start - 1])) Start--;
  for (int I = Start; I < (int)Items.size() && IsRadio(Items[I]); I++) {
    if (I > Start && (Items[I].Flags & DIF_GROUP)) break;
    Items[I].Selected = 0;
  }
  Items[K].Selected = 1;
}

// The host's arrows outside edit fields: Left and Right to the nearest radio
// button, check box or edit field on the row that way, else the previous or
// next item that takes the focus (Up and Down always), round the end.
int ArrowTarget(const std::vector<FarDialogItem> &Items, int Focused, int Key) {
  int N = (int)Items.size();
  if (Focused < 0 || Focused >= N) return -1;
  if (Key == KEY_LEFT || Key == KEY_RIGHT) {
    int Best = -1, BestDistance = 1 << 30;
    for (int I = 0; I < N; I++) {
      const FarDialogItem &It = Items[I];
      if (I == Focused || !Focusable(It) || It.Y1 != Items[Focused].Y1) continue;
      if (!IsRadio(It) && !IsEdit(It) && It.Type != DI_CHECKBOX) continue;
      int Distance = It.X1 - Items[Focused].X1;
      if ((Key == KEY_LEFT) != (Distance < 0) || Distance == 0) continue;
      if (abs(Distance) < BestDistance) Best = I, BestDistance = abs(Distance);
    }
    if (Best >= 0) return Best;
  }
  int Step = Key == KEY_LEFT || Key == KEY_UP ? -1 : 1;
  for (int I = (Focused + Step + N) % N; I != Focused; I = (I + Step + N) % N)
    if (Focusable(Items[I])) return I;
  return Focused;
}

// A dialog on screen: what its procedure (DialogEx) and SendDlgMessage act on.
struct ShownDialog {
  std::vector<FarDialogItem> Items;
  std::vector<int> Cursor;  // each edit field's cursor column
  int Focused = -1;
  bool Closed = false;
  int Result = -1;
  FARWINDOWPROC Proc = nullptr;
  std::string What;
  // The native face's notices (unset for a 1.x dialog): a button, check box
  // or radio button clicked (the new state; false: the procedure took it or
  // refused the state), an edit's text changed.
  std::function<bool(int Item, int State)> Clicked;
  std::function<void(int Item)> Changed;
  // Draws the dialog as it stands (the native face's colours).
  std::function<void()> Draw;
  std::function<void(const ShownDialog &)> Finished;  // as it closes
  void *Handle = nullptr;  // what the procedure and SendDlgMessage know it by
};

// Dialogs on screen, the innermost last: a procedure may open one inside another.
std::vector<ShownDialog *> &OpenDialogs() {
  static std::vector<ShownDialog *> Open;
  return Open;
}

// Closing asks the procedure first (DN_CLOSE); it may keep the dialog open.
void TryClose(ShownDialog &S, int Result) {
  if (S.Proc && !S.Proc(S.Handle ? S.Handle : &S, DN_CLOSE, Result, 0)) return;
  S.Result = Result;
  S.Closed = true;
}

// A click on an item goes to the procedure first (DN_MOUSECLICK, the
// console's record); true when it took it.
bool OfferClick(ShownDialog &S, int K, bool Double) {
  if (!S.Proc) return false;
  MOUSE_EVENT_RECORD Mouse;
  memset(&Mouse, 0, sizeof Mouse);
  Mouse.dwMousePosition.X = (SHORT)S.Items[K].X1;
  Mouse.dwMousePosition.Y = (SHORT)S.Items[K].Y1;
  Mouse.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
  Mouse.dwEventFlags = Double ? DOUBLE_CLICK : 0;
  return S.Proc(S.Handle ? S.Handle : &S, DN_MOUSECLICK, K, (intptr_t)&Mouse) != 0;
}

// Native: the native face's dialog (a 1.x record of its items with their
// texts in UTF-8, the call recorded by the caller's UiCall, its hooks set by
// Prepare).
int RunDialog(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2, const char *HelpTopic,
              FarDialogItem *Item, int ItemsNumber, FARWINDOWPROC Proc, intptr_t Param,
              UiCall *Native = nullptr, const std::function<void(ShownDialog &)> &Prepare = nullptr) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::Dialog, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return -1;
    E.RaiseFault(F);
  }
  Plugin *P = Native ? nullptr : E.FindPlugin(ModuleNumber, "Dialog");
  UiCall Own;
  UiCall &C = Native ? *Native : Own;
  C.Type = UiCall::Dialog;
  C.From = P;
  DialogCall &D = C.DialogData;
  D.X1 = X1, D.Y1 = Y1, D.X2 = X2, D.Y2 = Y2, D.HelpTopic = Text(HelpTopic);
  D.WithProc = Proc != nullptr;
  D.Beneath = (int)OpenDialogs().size();
  if (ItemsNumber > 0 && Item) D.Items.assign(Item, Item + ItemsNumber);
  D.Result = -1;
  std::string What = "Dialog \"" + (Native ? C.Title() : OemToUtf8(C.Title())) + "\"";
  for (auto &I : D.Items) {
    bool Terminated;
    FieldText(I.Data, sizeof I.Data, &Terminated);
    if (!Terminated) E.AddFailure(What + ": an item's Data is not terminated");
  }
  if (P) CheckHelpTopic(E, P, HelpTopic, What);
  ShownDialog S;
  S.Items = D.Items;
  S.Proc = Proc;
  S.What = What;
  if (Prepare) Prepare(S);
  void *Self = S.Handle ? S.Handle : &S;
  std::vector<FarDialogItem> &Items = S.Items;
  int &Focused = S.Focused;
  int N = (int)Items.size();
  for (auto &I : Items) S.Cursor.push_back(IsEdit(I) ? (int)strnlen(I.Data, sizeof I.Data) : 0);
  auto Touchable = [&](int K) {
    if (K < 0 || K >= N) {
      E.AddFailure(What + ": the answer names item " + std::to_string(K) + " it lacks");
      return false;
    }
    if (Items[K].Flags & DIF_HIDDEN) {
      E.AddFailure(What + ": the answer touches hidden item " + std::to_string(K));
      return false;
    }
    return true;
  };
  auto SetEditText = [&](int K, const std::string &T) {
    if (!IsEdit(Items[K])) E.AddFailure(What + ": item " + std::to_string(K) + " is no edit field");
    memset(Items[K].Data, 0, sizeof Items[K].Data);
    strncpy(Items[K].Data, T.c_str(), EditLimit(Items[K]));
    S.Cursor[K] = (int)strlen(Items[K].Data);
  };
  auto SetItemState = [&](int K, int State) {
    if (IsRadio(Items[K]) && State) ChooseRadio(Items, K);
    else Items[K].Selected = State;
  };
  // The focus: the item that asks for it, else the first that can take it.
  for (int I = 0; I < N && Focused < 0; I++)
    if (Items[I].Focus && Focusable(Items[I])) Focused = I;
  for (int I = 0; I < N && Focused < 0; I++)
    if (Focusable(Items[I])) Focused = I;
  auto Press = [&](int K) {  // a button pressed closes the dialog with it
    Items[K].Selected = 1;
    TryClose(S, K);
  };
  // Space or a click on a button, check box or radio button.
  auto Activate = [&](int K) {
    FarDialogItem &I = Items[K];
    if (S.Clicked && (I.Type == DI_BUTTON || I.Type == DI_CHECKBOX || IsRadio(I))) {
      int State = I.Type == DI_CHECKBOX ? ((I.Flags & ThreeStateFlag) ? (I.Selected + 1) % 3 : !I.Selected) : 1;
      if (!S.Clicked(K, I.Type == DI_BUTTON ? 0 : State)) return;
      if (I.Type == DI_CHECKBOX) I.Selected = State;
      else if (IsRadio(I)) ChooseRadio(Items, K);
      else Press(K);
      return;
    }
    if (I.Type == DI_BUTTON) Press(K);
    else if (I.Type == DI_CHECKBOX)
      I.Selected = (I.Flags & ThreeStateFlag) ? (I.Selected + 1) % 3 : !I.Selected;
    else if (IsRadio(I)) ChooseRadio(Items, K);
  };
  auto Enter = [&]() {
    if (Focused >= 0 && IsEdit(Items[Focused]) && Items[Focused].Type != DI_COMBOBOX &&
        (Items[Focused].Flags & DIF_EDITOR) && !(Items[Focused].Flags & DIF_READONLY)) {
      int Was = Focused;
      EnterInEditor(Items, &Focused);
      if (Focused != Was) S.Cursor[Focused] = 0;
      return;
    }
    if (Focused >= 0 && Items[Focused].Type == DI_BUTTON) {
      if (S.Clicked) Activate(Focused);
      else Press(Focused);
      return;
    }
    int Default = -1;
    for (int I = 0; I < N && Default < 0; I++)
      if (Items[I].DefaultButton) Default = I;
    if (Default >= 0 && Items[Default].Type == DI_BUTTON && S.Clicked) Activate(Default);
    else if (Default >= 0 && Items[Default].Type == DI_BUTTON) Press(Default);
    else TryClose(S, Default >= 0 ? Default : Focused);
  };
  auto InEditorLines = [&](int K) {
    return K >= 0 && K < N && IsEdit(Items[K]) && (Items[K].Flags & DIF_EDITOR);
  };
  // What the host does with a key the procedure left.
  auto HostKey = [&](int Key) {
    if (Key == FAR_KEY_ENTER || Key == FAR_KEY_NUMENTER) return Enter();
    if (Key == FAR_KEY_ESC) return TryClose(S, -1);
    if (Key >= KEY_LEFT && Key <= KEY_DOWN) {
      int Step = Key == FAR_KEY_DOWN ? 1 : -1;
      if ((Key == FAR_KEY_DOWN || Key == FAR_KEY_UP) && InEditorLines(Focused) &&
          InEditorLines(Focused + Step)) {
        S.Cursor[Focused + Step] = S.Cursor[Focused];
        Focused += Step;
        return;
      }
      if (Focused >= 0 && IsEdit(Items[Focused]) && (Key == KEY_LEFT || Key == KEY_RIGHT)) {
        // the cursor moves within the field
        int Len = (int)strnlen(Items[Focused].Data, sizeof Items[Focused].Data);
        S.Cursor[Focused] = std::max(0, std::min(Len, S.Cursor[Focused] + (Key == KEY_RIGHT ? 1 : -1)));
        return;
      }
      int To = ArrowTarget(Items, Focused, Key);
      if (To < 0) return;
      Focused = To;
      if (IsRadio(Items[To]) && (Items[To].Flags & DIF_MOVESELECT)) ChooseRadio(Items, To);
      return;
    }
    if (Key >= 256 && Key != FAR_KEY_NUMENTER) {
      E.AddFailure(What + ": the host's own key " + std::to_string(Key) + " is not played here");
      return;
    }
    if (Key < ' ' || Key >= 256 || Focused < 0) return;
    FarDialogItem &F = Items[Focused];
    if (IsEdit(F)) {
      if (F.Flags & DIF_READONLY) return;
      std::string T = F.Data;
      size_t At = (size_t)S.Cursor[Focused];
      if (T.size() < At) T.resize(At, ' ');
      T.insert(At, 1, (char)Key);
      if (T.size() > EditLimit(F)) return;
      SetEditText(Focused, T);
      S.Cursor[Focused] = (int)At + 1;
      if (S.Changed) S.Changed(Focused);
      return;
    }
    if (Key == ' ') return Activate(Focused);
    for (int I = 0; I < N; I++) {
      const char *Amp = strchr(Items[I].Data, '&');
      if (!Amp || tolower((unsigned char)Amp[1]) != tolower(Key) || !Focusable(Items[I])) continue;
      Focused = I;
      Activate(I);
      return;
    }
  };
  // A key as the user presses it: the procedure first.
  auto KeyPress = [&](int Key) {
    if (S.Proc && S.Proc(Self, DN_KEY, Focused, Key)) return;
    HostKey(Key);
  };
  // The host draws the dialog as it comes up and after each thing the
  // user does while it stays.
  auto Redraw = [&]() {
    if (S.Draw && !S.Closed) S.Draw();
  };
  OpenDialogs().push_back(&S);
  if (Proc) Proc(Self, DN_INITDIALOG, Focused, Param);
  Redraw();
  Emulator::Answer A;
  bool Answered = TakeAnswer(E, UiCall::Dialog, What, &A);
  if (Answered) {
    DialogAnswer &Ans = A.DialogData;
    for (auto &T : Ans.Texts)
      if (Touchable(T.first)) SetEditText(T.first, T.second);
    for (auto &Sel : Ans.Selected)
      if (Touchable(Sel.first)) SetItemState(Sel.first, Sel.second);
    if (Ans.During) Ans.During(Items.data(), N);
    if (Ans.Texts.size() || Ans.Selected.size() || Ans.During) Redraw();
    if (Ans.Actions.empty()) {
      // The short form: the dialog closes with the item named, as a click
      // on it does (the focus goes there).
      int Close = -1;
      if (Ans.Close != -1 && Touchable(Ans.Close)) {
        if (Items[Ans.Close].Type == DI_BUTTON) Items[Ans.Close].Selected = 1;
        if (Focusable(Items[Ans.Close])) Focused = Ans.Close;
        Close = Ans.Close;
      }
      TryClose(S, Close);
      if (!S.Closed) E.AddFailure(What + ": the procedure kept the dialog open (taken as closed)");
      S.Closed = true;
      S.Result = Close;
    }
    for (const DialogAction &Act : Ans.Actions) {
      if (Native) E.PumpSynchro();  // the 3.0 host waits for input here
      if (S.Closed) {
        E.AddFailure(What + ": the answer acts after the dialog closed");
        break;
      }
      int K = Act.Item;
      switch (Act.Type) {
        case DialogAction::Focus:
          if (!Touchable(K)) break;
          if (!Focusable(Items[K])) E.AddFailure(What + ": item " + std::to_string(K) + " takes no focus");
          else Focused = K;
          break;
        case DialogAction::SetText:
          if (Touchable(K)) {
            SetEditText(K, Act.Text), Focused = K;
            if (S.Changed) S.Changed(K);
          }
          break;
        case DialogAction::SetState:
          if (Touchable(K)) SetItemState(K, Act.State), Focused = K;
          break;
        case DialogAction::Esc:
          KeyPress(FAR_KEY_ESC);
          break;
        case DialogAction::Enter:
          KeyPress(FAR_KEY_ENTER);
          break;
        case DialogAction::Key:
          KeyPress(Act.State);
          break;
        case DialogAction::Chars:
          for (size_t C = 0; C < Act.Text.size() && !S.Closed; C++)
            KeyPress((unsigned char)Act.Text[C]);
          break;
        case DialogAction::Space:
          if (S.Proc && S.Proc(Self, DN_KEY, Focused, ' ')) break;
          // fall through: the host's Space
        case DialogAction::Click:
        case DialogAction::DoubleClick: {
          bool Mouse = Act.Type != DialogAction::Space;
          if (Mouse) {
            if (!Touchable(K)) break;
            if (Focusable(Items[K])) Focused = K;
          } else {
            K = Focused;
            if (K < 0) break;
          }
          // A double click is a click, then a second one flagged as double.
          for (int Round = 0; Round < (Act.Type == DialogAction::DoubleClick ? 2 : 1) && !S.Closed;
               Round++) {
            if (Mouse && OfferClick(S, K, Round == 1)) continue;
            if (IsEdit(Items[K])) {
              if (!Mouse) HostKey(' ');
            } else {
              Activate(K);
            }
          }
          break;
        }
      }
      Redraw();
    }
    if (!S.Closed) {
      E.AddFailure(What + ": the answer never closes the dialog (taken as Esc)");
      S.Result = -1;
    }
  }
  OpenDialogs().pop_back();
  if (S.Finished) S.Finished(S);
  D.Result = S.Closed ? S.Result : -1;
  for (int I = 0; I < N; I++) Items[I].Focus = I == Focused;
  D.Final = Items;
  // Every item goes back after every close, Esc included; histories only
  // keep what a confirmed dialog held.
  for (int I = 0; I < N; I++) {
    memcpy(Item[I].Data, Items[I].Data, sizeof Item[I].Data);
    if (!(Items[I].Flags & DIF_HISTORY) || !IsEdit(Items[I])) Item[I].Selected = Items[I].Selected;
    Item[I].Focus = Items[I].Focus;
    Item[I].Flags = Items[I].Flags;
    if (D.Result >= 0 && (Items[I].Flags & DIF_HISTORY) && IsEdit(Items[I]) && Items[I].Data[0])
      E.Histories.push_back({Text(Items[I].History), Items[I].Data});
  }
  if (!Native) E.Calls.push_back(C);
  return D.Result;
}

}  // namespace

int WINAPI DialogService(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                         const char *HelpTopic, FarDialogItem *Item, int ItemsNumber) {
  return RunDialog(ModuleNumber, X1, Y1, X2, Y2, HelpTopic, Item, ItemsNumber, nullptr, 0);
}

int WINAPI DialogExService(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                           const char *HelpTopic, FarDialogItem *Item, int ItemsNumber,
                           FARDWORD, FARDWORD, FARWINDOWPROC Proc, intptr_t Param) {
  return RunDialog(ModuleNumber, X1, Y1, X2, Y2, HelpTopic, Item, ItemsNumber,
                   Proc ? Proc : DefDlgProcService, Param);
}

intptr_t WINAPI SendDlgMessageService(void *hDlg, int Msg, int Param1, intptr_t Param2) {
  Emulator &E = Host();
  std::vector<ShownDialog *> &Open = OpenDialogs();
  ShownDialog *S = nullptr;
  for (ShownDialog *O : Open)
    if (O == hDlg) S = O;
  if (S && S->Handle) S = nullptr;  // a native dialog answers through its own handle
  if (!S) {
    E.AddFailure("SendDlgMessage to a dialog that is not shown");
    return 0;
  }
  switch (Msg) {
    case DM_CLOSE:
      TryClose(*S, Param1 == -1 ? S->Focused : Param1);
      return S->Closed;
    case DM_SETFOCUS:
      if (Param1 < 0 || Param1 >= (int)S->Items.size() || !Focusable(S->Items[Param1])) return 0;
      S->Focused = Param1;
      return 1;
    case DM_GETFOCUS:
      return S->Focused;
    case DM_GETCHECK:
    case DM_SETCHECK: {
      if (Param1 < 0 || Param1 >= (int)S->Items.size()) return 0;
      FarDialogItem &I = S->Items[Param1];
      int Old = I.Selected;
      if (Msg == DM_SETCHECK && IsRadio(I) && Param2 == BSTATE_CHECKED) ChooseRadio(S->Items, Param1);
      else if (Msg == DM_SETCHECK && I.Type == DI_CHECKBOX) I.Selected = (int)Param2;
      return Old;
    }
    case DM_GETTEXTLENGTH:
      if (Param1 < 0 || Param1 >= (int)S->Items.size()) return 0;
      return (intptr_t)strnlen(S->Items[Param1].Data, sizeof S->Items[Param1].Data);
    case DM_GETCURSORPOS:
    case DM_SETCURSORPOS: {
      COORD *Pos = (COORD *)Param2;
      if (Param1 < 0 || Param1 >= (int)S->Items.size() || !Pos || !IsEdit(S->Items[Param1])) return 0;
      if (Msg == DM_GETCURSORPOS) Pos->X = (SHORT)S->Cursor[Param1], Pos->Y = 0;
      else S->Cursor[Param1] = std::max(0, (int)Pos->X);
      return 1;
    }
  }
  E.AddFailure(S->What + ": SendDlgMessage " + std::to_string(Msg) + " is not known here");
  return 0;
}

// What the host does by itself: a dialog may close; nothing else is taken.
intptr_t WINAPI DefDlgProcService(void *, int Msg, int, intptr_t) { return Msg == DN_CLOSE; }


// ---- The native face's dialogs: DialogInit, DialogRun, SendDlgMessage and
// DialogFree over the same dialog model and key path. Its items run as the
// 1.x record with their texts in UTF-8; the procedure gets the 3.x
// notices (DN_CONTROLINPUT for keys and clicks, DN_BTNCLICK, DN_EDITCHANGE).

namespace {

struct NativeDialog {
  NativePlugin *Owner = nullptr;
  UiCall Call;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::string Help;
  far3::FARWINDOWPROC Proc = nullptr;
  void *Param = nullptr;
  std::vector<FarDialogItem> Items;  // the model's record (texts in UTF-8)
  std::vector<far3::Flags64> Flags;  // each item's own flags
  // A list's or combo box's rows, the dialog's own copy (null for others).
  struct Row {
    far3::Flags64 Flags;
    std::wstring Text;
    intptr_t UserData;
  };
  std::vector<std::unique_ptr<std::vector<Row>>> Lists;
  std::vector<std::wstring> Histories, Masks;
  std::vector<size_t> MaxLengths;
  std::vector<intptr_t> UserData;
  // Each edit's selection: its first character and how many (-1: none).
  std::vector<std::pair<intptr_t, intptr_t>> Selections;
  std::vector<int> Cursors;  // each edit's cursor (bytes of its text) once the dialog ran
  std::vector<std::unique_ptr<std::wstring>> ConstTexts;
  ShownDialog *Running = nullptr;
  std::string Pending;  // the bytes of a character typed so far
  bool Ran = false;
  intptr_t Result = -1;
};

std::vector<NativeDialog *> &NativeDialogs() {
  static std::vector<NativeDialog *> All;
  return All;
}

NativeDialog *FindDialog(HANDLE H) {
  for (NativeDialog *D : NativeDialogs())
    if (D == H) return D;
  return nullptr;
}

FarDialogItem *ItemOf(NativeDialog *D, intptr_t K) {
  std::vector<FarDialogItem> &Items = D->Running ? D->Running->Items : D->Items;
  return K >= 0 && K < (intptr_t)Items.size() ? &Items[K] : nullptr;
}

std::wstring WideData(const FarDialogItem &I) { return Widen(std::string(I.Data, strnlen(I.Data, sizeof I.Data)), CP_UTF8); }

void SetData(NativeDialog *D, intptr_t K, const std::wstring &Text) {
  FarDialogItem *I = ItemOf(D, K);
  std::string U = Narrow(Text, CP_UTF8);
  memset(I->Data, 0, sizeof I->Data);
  strncpy(I->Data, U.c_str(), sizeof I->Data - 1);
  if (D->Running && K < (intptr_t)D->Running->Cursor.size()) D->Running->Cursor[K] = (int)strlen(I->Data);
}

// An edit's cursor: the model counts bytes of the UTF-8 text, the plug-in
// UTF-16 units; past the text's end each counts one.
int UnitsIn(const FarDialogItem &I, int Bytes) {
  int Length = (int)strnlen(I.Data, sizeof I.Data), Taken = std::min(Bytes, Length);
  return (int)Widen(std::string(I.Data, Taken), CP_UTF8).size() + (Bytes - Taken);
}
int BytesIn(const FarDialogItem &I, int Units) {
  std::wstring Text = WideData(I);
  int Taken = std::min<int>(Units, (int)Text.size());
  return (int)Narrow(Text.substr(0, Taken), CP_UTF8).size() + (Units - Taken);
}

// DM_GETDLGITEM: the item's record followed by what it points at, all in
// the plug-in's buffer: a list's record, rows and their texts first, then
// the item's text, its history's name and its mask (each with its NUL, also
// when empty, as the 3.0 host counts them: it gives a list's record the
// room of 32 bytes on x64, taken here as its size rounded up to 16). The
// size it takes; written only when the buffer holds it.
size_t GetDialogItem(NativeDialog *D, intptr_t K, far3::FarGetDialogItem *Get) {
  const FarDialogItem &I = *ItemOf(D, K);
  std::wstring Data = WideData(I);
  auto Text = [](size_t At, const std::wstring &T) { return At + (T.size() + 1) * sizeof(wchar_t); };
  const std::vector<NativeDialog::Row> *Rows = D->Lists[K].get();
  size_t ListAt = sizeof(far3::FarDialogItem), RowsAt = ListAt + ((sizeof(far3::FarList) + 15) & ~(size_t)15);
  size_t DataAt = ListAt;
  if (Rows) {
    DataAt = RowsAt + Rows->size() * sizeof(far3::FarListItem);
    for (auto &R : *Rows) DataAt = Text(DataAt, R.Text);
  }
  size_t HistoryAt = Text(DataAt, Data), MaskAt = Text(HistoryAt, D->Histories[K]);
  size_t Size = Text(MaskAt, D->Masks[K]);
  if (!Get || !Get->Item || Get->Size < Size) return Size;
  char *Base = (char *)Get->Item;
  auto Put = [&](size_t At, const std::wstring &T) {
    memcpy(Base + At, T.c_str(), (T.size() + 1) * sizeof(wchar_t));
    return (const wchar_t *)(Base + At);
  };
  far3::FarDialogItem Out;
  memset(&Out, 0, sizeof Out);
  Out.Type = I.Type;
  Out.X1 = I.X1, Out.Y1 = I.Y1, Out.X2 = I.X2, Out.Y2 = I.Y2;
  Out.Flags = (D->Flags[K] & ~(far3::Flags64)0xFFFFFFFF) | I.Flags;
  Out.Data = Put(DataAt, Data);
  Out.History = Put(HistoryAt, D->Histories[K]);
  Out.Mask = Put(MaskAt, D->Masks[K]);
  Out.MaxLength = D->MaxLengths[K];
  Out.UserData = D->UserData[K];
  if (Rows) {
    auto *List = (far3::FarList *)(Base + ListAt);
    auto *Items = (far3::FarListItem *)(Base + RowsAt);
    *List = {sizeof *List, Rows->size(), Items};
    size_t At = RowsAt + Rows->size() * sizeof(far3::FarListItem);
    for (size_t R = 0; R < Rows->size(); R++) {
      const NativeDialog::Row &Row = (*Rows)[R];
      Items[R] = {Row.Flags | ((intptr_t)R == I.Selected ? far3::LIF_SELECTED : 0), Put(At, Row.Text),
                  Row.UserData, 0};
      At = Text(At, Row.Text);
    }
    Out.Param.ListItems = List;
  } else if (I.Type == DI_CHECKBOX || I.Type == DI_RADIOBUTTON) {
    Out.Param.Selected = I.Selected;
  }
  memcpy(Base, &Out, sizeof Out);
  return Size;
}

// The list messages, as the 3.0 host answers them, over the dialog's own
// copy of the rows. The position is always on a row (-1 in an empty list):
// a position asked for past either end goes to that end; a row inserted or
// deleted before it moves it with its row, and when its own row goes it
// takes the row that comes there.
intptr_t ListMessage(NativeDialog *D, intptr_t Msg, intptr_t K, void *Param2) {
  FarDialogItem &I = *ItemOf(D, K);
  std::vector<NativeDialog::Row> *Rows = D->Lists[K].get();
  if (!Rows) return 0;
  intptr_t Count = (intptr_t)Rows->size();
  auto RowOf = [](const far3::FarListItem &F) {
    return NativeDialog::Row{F.Flags & ~far3::LIF_SELECTED, F.Text ? F.Text : L"", F.UserData};
  };
  auto Settle = [&](intptr_t Chosen) {
    intptr_t N = (intptr_t)Rows->size();
    I.Selected = (int)(N == 0 ? -1 : std::max<intptr_t>(0, std::min<intptr_t>(Chosen, N - 1)));
  };
  switch (Msg) {
    case far3::DM_LISTSETCURPOS: {
      auto *Pos = (far3::FarListPos *)Param2;
      if (Pos) Settle(Pos->SelectPos);
      return I.Selected;
    }
    case far3::DM_LISTINFO: {
      // A list box's rows and their room inside its frame; a combo box
      // drops down eight rows.
      auto *Info = (far3::FarListInfo *)Param2;
      if (!Info) return 0;
      Info->Flags = 0;
      Info->ItemsNumber = Rows->size();
      Info->SelectPos = I.Selected;
      Info->TopPos = 0;
      if (I.Type == DI_LISTBOX) {
        Info->MaxHeight = I.Y2 - I.Y1 + 1;
        Info->MaxLength = std::max(0, I.X2 - I.X1 + 1 - 5);
      } else {
        Info->MaxHeight = 8;
        Info->MaxLength = 0;
        for (auto &R : *Rows) Info->MaxLength = std::max<intptr_t>(Info->MaxLength, (intptr_t)R.Text.size());
      }
      return 1;
    }
    case far3::DM_LISTADD: {  // the rows it has then
      auto *List = (const far3::FarList *)Param2;
      if (!List) return 0;
      intptr_t Chosen = I.Selected;
      for (size_t R = 0; List->Items && R < List->ItemsNumber; R++) {
        if (List->Items[R].Flags & far3::LIF_SELECTED) Chosen = (intptr_t)Rows->size();
        Rows->push_back(RowOf(List->Items[R]));
      }
      Settle(Chosen);
      return (intptr_t)Rows->size();
    }
    case far3::DM_LISTINSERT: {  // the rows it has then
      auto *In = (const far3::FarListInsert *)Param2;
      if (!In) return 0;
      intptr_t At = std::max<intptr_t>(0, std::min<intptr_t>(In->Index, Count));
      Rows->insert(Rows->begin() + At, RowOf(In->Item));
      Settle(In->Item.Flags & far3::LIF_SELECTED ? At : I.Selected + (I.Selected >= 0 && At <= I.Selected ? 1 : 0));
      return (intptr_t)Rows->size();
    }
    case far3::DM_LISTUPDATE: {
      auto *Up = (const far3::FarListUpdate *)Param2;
      if (!Up || Up->Index < 0 || Up->Index >= Count) return 0;
      (*Rows)[Up->Index] = RowOf(Up->Item);
      if (Up->Item.Flags & far3::LIF_SELECTED) I.Selected = (int)Up->Index;
      return 1;
    }
    case far3::DM_LISTDELETE: {
      auto *Del = (const far3::FarListDelete *)Param2;
      if (!Del || Del->Count <= 0) {
        Rows->clear();
      } else {
        intptr_t From = std::max<intptr_t>(0, std::min<intptr_t>(Del->StartIndex, Count));
        intptr_t To = std::min<intptr_t>(Count, From + Del->Count);
        Rows->erase(Rows->begin() + From, Rows->begin() + To);
        if (I.Selected >= To) I.Selected -= (int)(To - From);
        else if (I.Selected >= From) I.Selected = (int)From;
      }
      Settle(I.Selected);
      return 1;
    }
    case far3::DM_LISTGETITEM: {
      auto *Get = (far3::FarListGetItem *)Param2;
      if (!Get || Get->ItemIndex < 0 || Get->ItemIndex >= Count) return 0;
      const NativeDialog::Row &R = (*Rows)[Get->ItemIndex];
      Get->Item = {R.Flags | (Get->ItemIndex == I.Selected ? far3::LIF_SELECTED : 0), R.Text.c_str(), R.UserData, 0};
      return 1;
    }
  }
  return 0;
}

intptr_t CallProc(NativeDialog *D, intptr_t Msg, intptr_t P1, void *P2) {
  if (D->Proc) return D->Proc(D, Msg, P1, P2);
  return DefDlgProcW(D, Msg, P1, P2);
}

// The colours the 3.0 host hands DN_CTLCOLORDLGITEM for an item, from its
// standard palette, always four (x86 and x64 alike): the text and its hot key
// for every item, the frame of a box or the line of a separator third, and
// an edit field's four of its own. It fills only the entries the item's type
// draws with; the others hold what the item before left, here the palette's.
void HostColors(const FarDialogItem &I, bool Focused, far3::FarColor Out[4]) {
  int Attribute[4] = {0x70, 0x7E, 0x70, 0x70};
  if (IsEdit(I)) {
    const int Edit[4] = {0x30, 0x0F, 0x37, 0x70};
    memcpy(Attribute, Edit, sizeof Edit);
  } else if (I.Flags & DIF_DISABLE) {
    Attribute[0] = Attribute[1] = 0x78;
  } else if (I.Type == DI_BUTTON && Focused) {
    Attribute[0] = 0x30, Attribute[1] = 0x3E;
  }
  for (int K = 0; K < 4; K++) {
    Out[K].Flags = far3::FCF_FG_INDEX | far3::FCF_BG_INDEX | far3::FCF_INHERIT_STYLE;
    Out[K].ForegroundColor = 0xFF000000u | (Attribute[K] & 0xF);
    Out[K].BackgroundColor = 0xFF000000u | (Attribute[K] >> 4);
    Out[K].Reserved[0] = Out[K].Reserved[1] = 0;
  }
}

// Drawing a native dialog: each item shown, its procedure asked for its
// colours first; the record keeps what it answered.
void DrawItems(NativeDialog *D, const ShownDialog &S) {
  std::vector<std::vector<far3::FarColor>> &Colors = D->Call.DialogData.Colors;
  Colors.assign(S.Items.size(), {});
  for (size_t K = 0; K < S.Items.size(); K++) {
    if (S.Items[K].Flags & DIF_HIDDEN) continue;
    far3::FarColor C[4];
    HostColors(S.Items[K], (int)K == S.Focused, C);
    far3::FarDialogItemColors Item = {sizeof Item, 0, 4, C};
    CallProc(D, far3::DN_CTLCOLORDLGITEM, (intptr_t)K, &Item);
    Colors[K].assign(C, C + 4);
  }
}

// A 1.x key code as the console's record.
INPUT_RECORD KeyRecord(int Key) {
  WORD Vk = 0;
  wchar_t Char = 0;
  int Code = Key & 0xFFFFFF;
  if (Code == FAR_KEY_ENTER) Vk = VK_RETURN, Char = L'\r';
  else if (Code == FAR_KEY_ESC) Vk = VK_ESCAPE, Char = 27;
  else if (Code == FAR_KEY_TAB) Vk = VK_TAB, Char = L'\t';
  else if (Code >= FAR_KEY_EXTENDED) Vk = (WORD)(Code - FAR_KEY_EXTENDED);
  else Char = (wchar_t)Code, Vk = (WORD)VkKeyScanW(Char) & 0xFF;
  DWORD State = (Key & FAR_KEY_CTRL ? LEFT_CTRL_PRESSED : 0) | (Key & FAR_KEY_ALT ? LEFT_ALT_PRESSED : 0) |
                (Key & FAR_KEY_SHIFT ? SHIFT_PRESSED : 0);
  INPUT_RECORD R = Emulator::KeyEvent(Vk, State);
  R.Event.KeyEvent.uChar.UnicodeChar = Char;
  return R;
}

// The 1.x engine's notices, told to the native procedure as 3.x ones.
intptr_t WINAPI Bridge(void *H, int Msg, int Param1, intptr_t Param2) {
  NativeDialog *D = (NativeDialog *)H;
  switch (Msg) {
    case DN_INITDIALOG: return CallProc(D, far3::DN_INITDIALOG, Param1, D->Param);
    case DN_CLOSE: return CallProc(D, far3::DN_CLOSE, Param1, nullptr);
    case DN_KEY: {
      // A character typed comes in UTF-8, a byte at a time: the procedure
      // hears of it once, with its last byte.
      int Code = (int)Param2;
      INPUT_RECORD R = KeyRecord(Code);
      if (Code >= 0x80 && Code < 0x100) {
        D->Pending += (char)Code;
        wchar_t Units[2] = {0, 0};
        int N = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, D->Pending.data(),
                                    (int)D->Pending.size(), Units, 2);
        if (N <= 0 && D->Pending.size() < 4) return 0;
        D->Pending.clear();
        R = KeyRecord(' ');
        R.Event.KeyEvent.wVirtualKeyCode = 0;
        R.Event.KeyEvent.uChar.UnicodeChar = N > 0 ? Units[0] : L'?';
      }
      return CallProc(D, far3::DN_CONTROLINPUT, Param1, &R);
    }
    case DN_MOUSECLICK: {
      INPUT_RECORD R;
      memset(&R, 0, sizeof R);
      R.EventType = MOUSE_EVENT;
      R.Event.MouseEvent = *(const MOUSE_EVENT_RECORD *)Param2;
      return CallProc(D, far3::DN_CONTROLINPUT, Param1, &R);
    }
  }
  return 0;
}

}  // namespace

HANDLE WINAPI DialogInitW(const GUID *PluginId, const GUID *Id, intptr_t X1, intptr_t Y1, intptr_t X2,
                          intptr_t Y2, const wchar_t *HelpTopic, const far3::FarDialogItem *Item,
                          size_t ItemsNumber, intptr_t, far3::Flags64 Flags,
                          far3::FARWINDOWPROC DlgProc, void *Param) {
  Emulator &E = Host();
  if (!Id) {
    // The host reads the Id at once and crashes on a null one.
    E.AddFailure("DialogInit: a null dialog Id (the host crashes on it)");
    return INVALID_HANDLE_VALUE;
  }
  NativePlugin *P = E.FindNative(PluginId, "DialogInit");
  if (!P || !Item || !ItemsNumber) return INVALID_HANDLE_VALUE;
  auto *D = new NativeDialog;
  D->Owner = P;
  D->Call.Type = UiCall::Dialog;
  D->Call.From = nullptr;
  D->Call.NativeFrom = P;
  D->Call.HasId = true;
  D->Call.Id = *Id;
  D->Call.NativeFlags = Flags;
  D->X1 = (int)X1, D->Y1 = (int)Y1, D->X2 = (int)X2, D->Y2 = (int)Y2;
  D->Help = HelpTopic ? Narrow(HelpTopic, CP_UTF8) : std::string();
  D->Proc = DlgProc;
  D->Param = Param;
  for (size_t K = 0; K < ItemsNumber; K++) {
    const far3::FarDialogItem &N = Item[K];
    FarDialogItem I;
    memset(&I, 0, sizeof I);
    I.Type = N.Type;
    I.X1 = (int)N.X1, I.Y1 = (int)N.Y1, I.X2 = (int)N.X2, I.Y2 = (int)N.Y2;
    I.Flags = (FARDWORD)(N.Flags & 0xFFFFFFFFu);
    I.Focus = (N.Flags & far3::DIF_FOCUS) != 0;
    I.DefaultButton = (N.Flags & far3::DIF_DEFAULTBUTTON) != 0;
    std::wstring Text = N.Data ? N.Data : L"";
    D->Call.WideTexts.push_back(Text);
    std::string U = Narrow(Text, CP_UTF8);
    strncpy(I.Data, U.c_str(), sizeof I.Data - 1);
    std::unique_ptr<std::vector<NativeDialog::Row>> Rows;
    if (N.Type == far3::DI_LISTBOX || N.Type == far3::DI_COMBOBOX) {
      // A list's position rides in Selected.
      Rows.reset(new std::vector<NativeDialog::Row>);
      const far3::FarList *List = N.Param.ListItems;
      for (size_t L = 0; List && List->Items && L < List->ItemsNumber; L++) {
        const far3::FarListItem &R = List->Items[L];
        Rows->push_back({R.Flags & ~far3::LIF_SELECTED, R.Text ? R.Text : L"", R.UserData});
        if (R.Flags & far3::LIF_SELECTED) I.Selected = (int)L;
      }
      if (Rows->empty()) I.Selected = -1;
    } else if (N.Type == far3::DI_CHECKBOX || N.Type == far3::DI_RADIOBUTTON) {
      I.Selected = (int)N.Param.Selected;
    } else if (N.History && (N.Flags & DIF_HISTORY)) {
      I.History = nullptr;  // the 1.x record would point at text; the name is kept apart
    }
    D->Items.push_back(I);
    D->Flags.push_back(N.Flags);
    D->Lists.push_back(std::move(Rows));
    D->Histories.push_back(N.History ? N.History : L"");
    D->Masks.push_back(N.Mask ? N.Mask : L"");
    D->MaxLengths.push_back(N.MaxLength);
    D->UserData.push_back(N.UserData);
    D->Selections.push_back({-1, 0});
  }
  NativeDialogs().push_back(D);
  return D;
}

intptr_t WINAPI DialogRunW(HANDLE H) {
  Emulator &E = Host();
  NativeDialog *D = FindDialog(H);
  if (!D) {
    E.AddFailure("DialogRun: a handle DialogInit never gave");
    return -1;
  }
  if (D->Ran) E.AddFailure("DialogRun: the dialog ran twice");
  D->Ran = true;
  E.PumpSynchro();
  const std::vector<std::string> &Topics = D->Owner->HelpTopics;
  if (!D->Help.empty() && !Topics.empty() && std::find(Topics.begin(), Topics.end(), D->Help) == Topics.end())
    E.AddFailure("DialogRun: help topic \"" + D->Help + "\" is not in the help file");
  auto Prepare = [D](ShownDialog &S) {
    S.Handle = D;
    D->Running = &S;
    S.Clicked = [D](int K, int State) {
      FarDialogItem *I = ItemOf(D, K);
      intptr_t R = CallProc(D, far3::DN_BTNCLICK, K, I->Type == DI_BUTTON ? nullptr : (void *)(intptr_t)State);
      if (I->Type != DI_BUTTON) return R != 0;
      return !R && !(D->Flags[K] & far3::DIF_BTNNOCLOSE);
    };
    S.Finished = [D](const ShownDialog &Shown) { D->Cursors = Shown.Cursor; };
    S.Changed = [D](int K) {
      D->Selections[K] = {-1, 0};
      const char *Data = ItemOf(D, K)->Data;
      if (*Data && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Data, -1, nullptr, 0) <= 0)
        return;  // amid a character
      far3::FarDialogItem Now;
      memset(&Now, 0, sizeof Now);
      Now.Type = ItemOf(D, K)->Type;
      std::wstring Text = WideData(*ItemOf(D, K));
      Now.Data = Text.c_str();
      CallProc(D, far3::DN_EDITCHANGE, K, &Now);
    };
    ShownDialog *Shown = &S;
    S.Draw = [D, Shown]() { DrawItems(D, *Shown); };
  };
  int Result = RunDialog(0, D->X1, D->Y1, D->X2, D->Y2, D->Help.c_str(), D->Items.data(),
                         (int)D->Items.size(), Bridge, 0, &D->Call, Prepare);
  D->Running = nullptr;
  D->Result = Result;
  D->Call.WideTexts.clear();
  for (auto &I : D->Items) D->Call.WideTexts.push_back(WideData(I));
  // The record keeps the 1.x form, texts in OEM, for drawing and placing
  // (WideTexts has them as they are).
  UiCall Recorded = D->Call;
  for (auto *List : {&Recorded.DialogData.Items, &Recorded.DialogData.Final})
    for (FarDialogItem &I : *List) {
      std::string Oem = Narrow(WideData(I), CP_OEMCP);
      memset(I.Data, 0, sizeof I.Data);
      strncpy(I.Data, Oem.c_str(), sizeof I.Data - 1);
    }
  E.Calls.push_back(Recorded);
  return Result;
}

void WINAPI DialogFreeW(HANDLE H) {
  NativeDialog *D = FindDialog(H);
  if (!D) {
    Host().AddFailure("DialogFree: a handle DialogInit never gave (or freed twice)");
    return;
  }
  auto &All = NativeDialogs();
  All.erase(std::find(All.begin(), All.end(), D));
  delete D;
}

intptr_t WINAPI SendDlgMessageW(HANDLE H, intptr_t Msg, intptr_t Param1, void *Param2) {
  Emulator &E = Host();
  NativeDialog *D = FindDialog(H);
  if (!D) {
    E.AddFailure("SendDlgMessage to a dialog that does not exist");
    return 0;
  }
  FarDialogItem *I = ItemOf(D, Param1);
  switch (Msg) {
    case far3::DM_GETDLGDATA: return (intptr_t)D->Param;
    case far3::DM_SETDLGDATA: {
      void *Old = D->Param;
      D->Param = Param2;
      return (intptr_t)Old;
    }
    case far3::DM_CLOSE:
      if (!D->Running) return 0;
      TryClose(*D->Running, Param1 == -1 ? D->Running->Focused : (int)Param1);
      return D->Running->Closed;
    case far3::DM_GETFOCUS:
      return D->Running ? D->Running->Focused : -1;
    case far3::DM_REDRAW:
    case far3::DM_ENABLEREDRAW:
      return 1;
  }
  if (!I) {
    E.AddFailure("SendDlgMessage " + std::to_string(Msg) + ": no item " + std::to_string(Param1));
    return 0;
  }
  switch (Msg) {
    case far3::DM_SETFOCUS:
      if (!D->Running || !Focusable(*I)) return 0;
      D->Running->Focused = (int)Param1;
      return 1;
    case far3::DM_GETTEXT: {
      std::wstring T = WideData(*I);
      auto *Out = (far3::FarDialogItemData *)Param2;
      if (Out && Out->PtrData) {
        size_t N = std::min(T.size(), Out->PtrLength);
        memcpy(Out->PtrData, T.data(), N * sizeof(wchar_t));
        Out->PtrData[N] = 0;
        return (intptr_t)N;
      }
      return (intptr_t)T.size();
    }
    case far3::DM_GETCONSTTEXTPTR:
      D->ConstTexts.push_back(std::make_unique<std::wstring>(WideData(*I)));
      return (intptr_t)D->ConstTexts.back()->c_str();
    case far3::DM_SETTEXTPTR:
      SetData(D, Param1, Param2 ? (const wchar_t *)Param2 : L"");
      return 1;
    case far3::DM_GETCHECK:
      return I->Selected;
    case far3::DM_SETCHECK: {
      int Old = I->Selected;
      intptr_t State = (intptr_t)Param2;
      if (I->Type == DI_RADIOBUTTON && State == far3::BSTATE_CHECKED)
        ChooseRadio(D->Running ? D->Running->Items : D->Items, (int)Param1);
      else if (I->Type == DI_CHECKBOX)
        I->Selected = State == far3::BSTATE_TOGGLE ? !I->Selected : (int)State;
      return Old;
    }
    case far3::DM_ENABLE:
    case far3::DM_SHOWITEM: {
      FARDWORD Bit = Msg == far3::DM_ENABLE ? DIF_DISABLE : DIF_HIDDEN;
      int Was = !(I->Flags & Bit);
      intptr_t To = (intptr_t)Param2;
      if (To == 0) I->Flags |= Bit;
      else if (To == 1) I->Flags &= ~Bit;
      return Was;
    }
    case far3::DM_GETDLGITEM:
      return GetDialogItem(D, Param1, (far3::FarGetDialogItem *)Param2);
    case far3::DM_GETCURSORPOS:
    case far3::DM_SETCURSORPOS: {
      auto *Pos = (COORD *)Param2;
      if (!Pos || !IsEdit(*I)) return 0;
      std::vector<int> &Cursors = D->Running ? D->Running->Cursor : D->Cursors;
      if (Cursors.size() != D->Items.size()) {
        Cursors.clear();
        for (auto &It : D->Items) Cursors.push_back((int)strnlen(It.Data, sizeof It.Data));
      }
      // The model counts bytes of UTF-8; the plug-in, UTF-16 units.
      if (Msg == far3::DM_GETCURSORPOS) {
        Pos->X = (SHORT)UnitsIn(*I, Cursors[Param1]), Pos->Y = 0;
      } else {
        Cursors[Param1] = BytesIn(*I, std::max<int>(0, Pos->X));
        D->Selections[Param1] = {-1, 0};
      }
      return 1;
    }
    case far3::DM_GETSELECTION:
    case far3::DM_SETSELECTION: {
      auto *Sel = (far3::EditorSelect *)Param2;
      if (!Sel || Sel->StructSize < sizeof *Sel || !IsEdit(*I)) return 0;
      std::pair<intptr_t, intptr_t> &Mine = D->Selections[Param1];
      if (Msg == far3::DM_SETSELECTION) {
        bool None = Sel->BlockType == far3::BTYPE_NONE || Sel->BlockStartPos < 0 || Sel->BlockWidth <= 0;
        Mine = None ? std::make_pair<intptr_t, intptr_t>(-1, 0) : std::make_pair(Sel->BlockStartPos, Sel->BlockWidth);
        return 1;
      }
      // No selection reads as none from -1, of no width, on the one line.
      Sel->BlockType = Mine.first < 0 ? far3::BTYPE_NONE : far3::BTYPE_STREAM;
      Sel->BlockStartLine = 0;
      Sel->BlockStartPos = Mine.first;
      Sel->BlockWidth = Mine.first < 0 ? 0 : Mine.second;
      Sel->BlockHeight = 1;
      return 1;
    }
    case far3::DM_LISTGETCURPOS: {
      auto *Pos = (far3::FarListPos *)Param2;
      if (Pos) Pos->SelectPos = I->Selected, Pos->TopPos = 0;
      return I->Selected;
    }
    case far3::DM_LISTSETCURPOS:
    case far3::DM_LISTINFO:
    case far3::DM_LISTADD:
    case far3::DM_LISTINSERT:
    case far3::DM_LISTUPDATE:
    case far3::DM_LISTDELETE:
    case far3::DM_LISTGETITEM:
      return ListMessage(D, Msg, Param1, Param2);
    case far3::DM_GETITEMDATA:
      return D->UserData[Param1];
    case far3::DM_SETITEMDATA: {
      intptr_t Old = D->UserData[Param1];
      D->UserData[Param1] = (intptr_t)Param2;
      return Old;
    }
  }
  E.AddFailure("SendDlgMessage " + std::to_string(Msg) + " is not known here");
  return 0;
}

intptr_t WINAPI DefDlgProcW(HANDLE H, intptr_t Msg, intptr_t Param1, void *) {
  NativeDialog *D = FindDialog(H);
  switch (Msg) {
    case far3::DN_CLOSE: return 1;
    case far3::DN_EDITCHANGE: return 1;
    case far3::DN_LISTCHANGE: return 1;
    case far3::DN_BTNCLICK: {
      // A check box or radio button takes its new state; a button closes.
      FarDialogItem *I = D ? ItemOf(D, Param1) : nullptr;
      return I && I->Type != DI_BUTTON;
    }
  }
  return 0;
}

// InputBox: the host's dialog of a title, a prompt, a field and, with
// FIB_BUTTONS, OK and Cancel.
intptr_t WINAPI InputBoxW(const GUID *PluginId, const GUID *Id, const wchar_t *Title,
                          const wchar_t *SubTitle, const wchar_t *HistoryName, const wchar_t *SrcText,
                          wchar_t *DestText, size_t DestSize, const wchar_t *HelpTopic,
                          far3::Flags64 Flags) {
  static const GUID Host3InputBox = {0x1d07cee2, 0x8f4f, 0x480a, {0xbe, 0x93, 0x06, 0x9b, 0x40, 0x9e, 0x59, 0xec}};
  far3::FarDialogItem Items[5];
  memset(Items, 0, sizeof Items);
  Items[0] = {far3::DI_DOUBLEBOX, 3, 1, 72, Flags & far3::FIB_BUTTONS ? 6 : 4};
  Items[0].Data = Title;
  Items[1] = {far3::DI_TEXT, 5, 2, 70, 2};
  Items[1].Data = SubTitle;
  Items[2] = {far3::DI_EDIT, 5, 3, 70, 3};
  Items[2].Flags = far3::DIF_FOCUS | far3::DIF_DEFAULTBUTTON | (HistoryName ? DIF_HISTORY : 0);
  Items[2].History = HistoryName;
  Items[2].Data = SrcText;
  Items[3] = {far3::DI_BUTTON, 0, 5, 0, 5};
  Items[3].Flags = DIF_CENTERGROUP;
  Items[3].Data = L"OK";
  Items[4] = {far3::DI_BUTTON, 0, 5, 0, 5};
  Items[4].Flags = DIF_CENTERGROUP;
  Items[4].Data = L"Cancel";
  size_t Count = Flags & far3::FIB_BUTTONS ? 5 : 3;
  HANDLE H = DialogInitW(PluginId, Id ? Id : &Host3InputBox, -1, -1, 76, Flags & far3::FIB_BUTTONS ? 8 : 6,
                         HelpTopic, Items, Count, 0, 0, nullptr, nullptr);
  if (H == INVALID_HANDLE_VALUE) return 0;
  NativeDialog *D = (NativeDialog *)H;
  D->Call.HasId = Id != nullptr;
  intptr_t R = DialogRunW(H);
  Host().Calls.back().HasId = Id != nullptr;
  std::wstring Text = WideData(D->Items[2]);
  DialogFreeW(H);
  bool Ok = R == 2 || R == 3;
  if (!Ok || (Text.empty() && !(Flags & far3::FIB_ENABLEEMPTY))) return 0;
  if (DestText && DestSize) {
    size_t N = std::min(Text.size(), DestSize - 1);
    memcpy(DestText, Text.data(), N * sizeof(wchar_t));
    DestText[N] = 0;
  }
  return 1;
}

// Dialogs a plug-in never freed go with the emulator's reset.
void DropNativeDialogs() {
  for (NativeDialog *D : NativeDialogs()) delete D;
  NativeDialogs().clear();
}

}  // namespace emu
