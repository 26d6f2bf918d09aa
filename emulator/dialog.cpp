// The Dialog service: the scripted user acts on the items by the host's rules.
#include "services.h"

#include <algorithm>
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

}  // namespace

int WINAPI DialogService(intptr_t ModuleNumber, int X1, int Y1, int X2, int Y2,
                         const char *HelpTopic, FarDialogItem *Item, int ItemsNumber) {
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
  if (ItemsNumber > 0 && Item) D.Items.assign(Item, Item + ItemsNumber);
  D.Result = -1;
  std::string What = "Dialog \"" + OemToUtf8(C.Title()) + "\"";
  for (auto &I : D.Items) {
    bool Terminated;
    FieldText(I.Data, sizeof I.Data, &Terminated);
    if (!Terminated) E.AddFailure(What + ": an item's Data is not terminated");
  }
  if (P) CheckHelpTopic(E, P, HelpTopic, What);
  std::vector<FarDialogItem> Items = D.Items;
  int N = (int)Items.size();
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
  };
  auto SetItemState = [&](int K, int State) {
    if (IsRadio(Items[K]) && State) ChooseRadio(Items, K);
    else Items[K].Selected = State;
  };
  // The focus: the item that asks for it, else the first that can take it.
  int Focused = -1;
  for (int I = 0; I < N && Focused < 0; I++)
    if (Items[I].Focus && Focusable(Items[I])) Focused = I;
  for (int I = 0; I < N && Focused < 0; I++)
    if (Focusable(Items[I])) Focused = I;
  bool Closed = false;
  auto Press = [&](int K) {  // a button pressed closes the dialog with it
    Items[K].Selected = 1;
    D.Result = K;
    Closed = true;
  };
  Emulator::Answer A;
  if (TakeAnswer(E, UiCall::Dialog, What, &A)) {
    DialogAnswer &Ans = A.DialogData;
    for (auto &T : Ans.Texts)
      if (Touchable(T.first)) SetEditText(T.first, T.second);
    for (auto &S : Ans.Selected)
      if (Touchable(S.first)) SetItemState(S.first, S.second);
    if (Ans.During) Ans.During(Items.data(), N);
    if (Ans.Actions.empty()) {
      // The short form: the dialog closes with the item named, as a click
      // on it does (the focus goes there).
      if (Ans.Close != -1 && Touchable(Ans.Close)) {
        if (Items[Ans.Close].Type == DI_BUTTON) Items[Ans.Close].Selected = 1;
        if (Focusable(Items[Ans.Close])) Focused = Ans.Close;
        D.Result = Ans.Close;
      }
      Closed = true;
    }
    for (const DialogAction &Act : Ans.Actions) {
      if (Closed) {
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
          D.Result = -1;
          Closed = true;
          break;
        case DialogAction::Enter: {
          if (Focused >= 0 && IsEdit(Items[Focused]) && Items[Focused].Type != DI_COMBOBOX &&
              (Items[Focused].Flags & DIF_EDITOR) && !(Items[Focused].Flags & DIF_READONLY)) {
            EnterInEditor(Items, &Focused);
            break;
          }
          if (Focused >= 0 && Items[Focused].Type == DI_BUTTON) {
            Press(Focused);
            break;
          }
          int Default = -1;
          for (int I = 0; I < N && Default < 0; I++)
            if (Items[I].DefaultButton) Default = I;
          if (Default >= 0 && Items[Default].Type == DI_BUTTON) Press(Default);
          else D.Result = Default >= 0 ? Default : Focused, Closed = true;
          break;
        }
        case DialogAction::Space:
        case DialogAction::Click: {
          if (Act.Type == DialogAction::Click) {
            if (!Touchable(K)) break;
            if (Focusable(Items[K])) Focused = K;
          } else {
            K = Focused;
            if (K < 0) break;
          }
          FarDialogItem &I = Items[K];
          if (I.Type == DI_BUTTON) Press(K);
          else if (I.Type == DI_CHECKBOX)
            I.Selected = (I.Flags & ThreeStateFlag) ? (I.Selected + 1) % 3 : !I.Selected;
          else if (IsRadio(I)) ChooseRadio(Items, K);
          else if (IsEdit(I) && Act.Type == DialogAction::Space)
            SetEditText(K, std::string(I.Data) + " ");
          break;
        }
      }
    }
    if (!Closed) {
      E.AddFailure(What + ": the answer never closes the dialog (taken as Esc)");
      D.Result = -1;
    }
  }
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

}  // namespace emu
