// The Message service: a box of lines and buttons.
#include "services.h"

#include <algorithm>
#include <string.h>

namespace emu {

void AnswerMessageCall(Emulator &E, MessageCall &M, bool TooFewLines, const std::string &What) {
  // The cases are tried in order: too few lines hides the box, no buttons returns at once, and
  // only otherwise is an answer consumed.
  int ButtonsNumber = M.ButtonsNumber;
  if (TooFewLines) {
    // Too few lines: the host draws nothing.
    M.Shown = false;
  } else if (ButtonsNumber <= 0) {
    // No queued answer is taken here, so a buttonless message does not use one up.
    M.Result = 0;  // drawn, and the call returns at once
  } else {
    Emulator::Answer A;
    if (TakeAnswer(E, UiCall::Message, What, &A)) {
      // An index at or past ButtonsNumber is recorded as a failure and leaves Result at -1.
      if (A.Button >= ButtonsNumber) E.AddFailure(What + ": the answer chooses a button it lacks");
      else M.Result = A.Button;
    }
  }
}

int WINAPI MessageService(intptr_t ModuleNumber, FARDWORD Flags, const char *HelpTopic,
                          const char *const *Items, int ItemsNumber, int ButtonsNumber) {
  // Read first, before any other call can overwrite it; the FMSG_ERRORTYPE text below is built
  // from this value.
  DWORD LastError = GetLastError();
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::Message, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return -1;
    E.RaiseFault(F);
  }
  Plugin *P = E.FindPlugin(ModuleNumber, "Message");
  UiCall C;
  C.Type = UiCall::Message;
  C.From = P;
  MessageCall &M = C.MessageData;
  M.Flags = Flags, M.HelpTopic = Text(HelpTopic), M.ButtonsNumber = ButtonsNumber, M.Result = -1;
  M.OpenScreens = E.OpenScreens();
  // A null Items array gives no lines. A null entry is recorded as a failure but still kept as an
  // empty line, so line indices still match the caller's.
  for (int I = 0; I < ItemsNumber && Items; I++) {
    if (!Items[I]) E.AddFailure("Message: line " + std::to_string(I) + " is null");
    M.Lines.push_back(Text(Items[I]));
  }
  if ((Flags & FMSG_ERRORTYPE) && LastError) {
    char Buffer[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, LastError,
                   0, Buffer, sizeof Buffer, nullptr);
    M.ErrorText = Buffer;
    while (!M.ErrorText.empty() && strchr("\r\n ", M.ErrorText.back())) M.ErrorText.pop_back();
    std::replace(M.ErrorText.begin(), M.ErrorText.end(), '\r', ' ');
    std::replace(M.ErrorText.begin(), M.ErrorText.end(), '\n', ' ');
    if (M.ErrorText.empty()) M.ErrorText = "error " + std::to_string(LastError);
  }
  std::string What = "Message \"" + OemToUtf8(C.Title()) + "\"";
  if (P) CheckHelpTopic(E, P, HelpTopic, What);
  // Fewer than two lines (a title plus one more) means nothing is drawn, unless FMSG_ERRORTYPE
  // supplies a line of its own.
  AnswerMessageCall(E, M, ItemsNumber < 2 && !(Flags & FMSG_ERRORTYPE), What);
  E.Calls.push_back(C);
  return M.Result;
}

}  // namespace emu
