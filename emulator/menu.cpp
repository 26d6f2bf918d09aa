// The Menu service: the scripted user picks an item or presses a key.
#include "services.h"

#include <algorithm>

namespace emu {

// The answer is applied only when TakeAnswer yields one; otherwise M.Result and M.BreakCode keep
// the values the caller set.
void AnswerMenuCall(Emulator &E, MenuCall &M, const std::string &What) {
  Emulator::Answer A;
  if (TakeAnswer(E, UiCall::Menu, What, &A)) {
    int Highlight = A.MenuData.Highlight;
    // A negative highlight names no item, so the first item flagged Selected is used, or item 0 if
    // none is. With item 2 of four Selected, Highlight becomes 2.
    if (Highlight < 0) {
      Highlight = 0;
      for (int I = 0; I < (int)M.Items.size(); I++)
        if (M.Items[I].Selected) {
          Highlight = I;
          break;
        }
    }
    // An out-of-range highlight is recorded as a failure and clamped to the last item, which keeps
    // the indexing below in bounds. With no items the index is never read.
    if (Highlight >= (int)M.Items.size() && !M.Items.empty()) {
      E.AddFailure(What + ": the answer highlights an item the menu lacks");
      Highlight = (int)M.Items.size() - 1;
    }
    if (!M.Items.empty() && M.Items[Highlight].Separator)
      E.AddFailure(What + ": the answer highlights a separator");
    // Esc leaves Result and BreakCode untouched, so the service returns the -1 it set beforehand.
    switch (A.MenuData.Press) {
      case MenuAnswer::Enter:
        M.Result = M.Items.empty() ? -1 : Highlight;
        break;
      case MenuAnswer::Esc:
        break;
      case MenuAnswer::BreakKey: {
        // BreakCode is the key's position in BreakKeys, not the key code. With keys {F2, F5},
        // pressing F5 gives 1.
        auto K = std::find(M.BreakKeys.begin(), M.BreakKeys.end(), A.MenuData.BreakKeyCode);
        if (K == M.BreakKeys.end()) {
          E.AddFailure(What + ": the answer presses a key that is no break key");
        } else {
          M.Result = Highlight;
          M.BreakCode = (int)(K - M.BreakKeys.begin());
        }
        break;
      }
    }
  }
}

int WINAPI MenuService(intptr_t ModuleNumber, int X, int Y, int MaxHeight, FARDWORD Flags,
                       const char *Title, const char *Bottom, const char *HelpTopic,
                       const int *BreakKeys, int *BreakCode, const FarMenuItem *Item,
                       int ItemsNumber) {
  Emulator &E = Host();
  // Set before the fault check, so an early fault return still leaves *BreakCode defined.
  if (BreakCode) *BreakCode = -1;
  Fault F;
  if (E.TakeFault(Service::Menu, &F)) {
    // ErrorResult and NullText both end the call with -1 and record nothing; any other fault goes
    // to RaiseFault.
    if (F == Fault::ErrorResult || F == Fault::NullText) return -1;
    E.RaiseFault(F);
  }
  Plugin *P = E.FindPlugin(ModuleNumber, "Menu");
  UiCall C;
  C.Type = UiCall::Menu;
  C.From = P;
  MenuCall &M = C.MenuData;
  M.X = X, M.Y = Y, M.MaxHeight = MaxHeight, M.Flags = Flags;
  M.Title = Text(Title), M.Bottom = Text(Bottom), M.HelpTopic = Text(HelpTopic);
  // Break keys are read up to a zero terminator; a null list gives none.
  for (const int *K = BreakKeys; K && *K; K++) M.BreakKeys.push_back(*K);
  if (ItemsNumber > 0 && Item) M.Items.assign(Item, Item + ItemsNumber);
  M.Result = -1, M.BreakCode = -1;
  std::string What = "Menu \"" + OemToUtf8(M.Title) + "\"";
  for (auto &I : M.Items) {
    bool Terminated;
    // Each item's fixed-size Text must hold a terminating zero within its field.
    FieldText(I.Text, sizeof I.Text, &Terminated);
    if (!Terminated) E.AddFailure(What + ": an item's text is not terminated");
  }
  if (P) CheckHelpTopic(E, P, HelpTopic, What);
  AnswerMenuCall(E, M, What);
  // The break code is handed back only after answering, and the call is then recorded in E.Calls
  // with the result the menu returns.
  if (BreakCode) *BreakCode = M.BreakCode;
  E.Calls.push_back(C);
  return M.Result;
}

}  // namespace emu
