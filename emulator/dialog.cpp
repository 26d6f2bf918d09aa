// The Dialog service: the scripted user acts on the items by the host's rules.
#include "services.h"

#include <algorithm>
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
};

// Dialogs on screen, the innermost last: a procedure may open one inside another.
std::vector<ShownDialog *> &OpenDialogs() {
  static std::vector<ShownDialog *> Open;
  return Open;
}

// Closing asks the procedure first (DN_CLOSE); it may keep the dialog open.
void TryClose(ShownDialog &S, int Result) {
  if (S.Proc && !S.Proc(&S, DN_CLOSE, Result, 0)) return;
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
  return S.Proc(&S, DN_MOUSECLICK, K, (intptr_t)&Mouse) != 0;
}

int RunDialog(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2, const char *HelpTopic,
              FarDialogItem *Item, int ItemsNumber, FARWINDOWPROC Proc, intptr_t Param) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::Dialog, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return -1;
    E.RaiseFault(F);
  }
  Plugin *P = E.FindPlugin(ModuleNumber, "Dialog");
  UiCall C;
  C.Type = UiCall::Dialog;
  C.From = P;
  DialogCall &D = C.DialogData;
  D.X1 = X1, D.Y1 = Y1, D.X2 = X2, D.Y2 = Y2, D.HelpTopic = Text(HelpTopic);
  D.WithProc = Proc != nullptr;
  D.Beneath = (int)OpenDialogs().size();
  if (ItemsNumber > 0 && Item) D.Items.assign(Item, Item + ItemsNumber);
  D.Result = -1;
  std::string What = "Dialog \"" + OemToUtf8(C.Title()) + "\"";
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
      Press(Focused);
      return;
    }
    int Default = -1;
    for (int I = 0; I < N && Default < 0; I++)
      if (Items[I].DefaultButton) Default = I;
    if (Default >= 0 && Items[Default].Type == DI_BUTTON) Press(Default);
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
    if (S.Proc && S.Proc(&S, DN_KEY, Focused, Key)) return;
    HostKey(Key);
  };
  OpenDialogs().push_back(&S);
  if (Proc) Proc(&S, DN_INITDIALOG, Focused, Param);
  Emulator::Answer A;
  bool Answered = TakeAnswer(E, UiCall::Dialog, What, &A);
  if (Answered) {
    DialogAnswer &Ans = A.DialogData;
    for (auto &T : Ans.Texts)
      if (Touchable(T.first)) SetEditText(T.first, T.second);
    for (auto &Sel : Ans.Selected)
      if (Touchable(Sel.first)) SetItemState(Sel.first, Sel.second);
    if (Ans.During) Ans.During(Items.data(), N);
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
          if (Touchable(K)) SetEditText(K, Act.Text), Focused = K;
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
          if (S.Proc && S.Proc(&S, DN_KEY, Focused, ' ')) break;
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
    }
    if (!S.Closed) {
      E.AddFailure(What + ": the answer never closes the dialog (taken as Esc)");
      S.Result = -1;
    }
  }
  OpenDialogs().pop_back();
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
  E.Calls.push_back(C);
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

}  // namespace emu
