/*
 * Core bookkeeping behind the service trampolines: the single emulator reached through Host(), the
 * queue of scripted menu, dialog and message answers that TakeAnswer consumes in order, the
 * injected faults that FailCall arms and TakeFault fires, and the failure list that AddFailure
 * fills and TakeFailures hands out. Faults and Failures are touched under Lock, since worker
 * threads may report failures. CallFromMacro turns a macro's area and argument into the OpenPlugin
 * call the played host would make.
 */
#include "services3.h"

#include <algorithm>
#include <string.h>

namespace emu {

// No check is made when the topic is null or empty, or when the plug-in has no help topics.
void CheckHelpTopic(Emulator &E, const Plugin *P, const char *Topic, const std::string &Call) {
  if (!Topic || !*Topic || P->HelpTopics.empty()) return;
  std::string T = Topic;
  if (std::find(P->HelpTopics.begin(), P->HelpTopics.end(), T) == P->HelpTopics.end())
    E.AddFailure(Call + ": help topic \"" + T + "\" is not in the help file");
}

// Answers must be queued in the order the boxes appear; a wrong kind at the front is reported and
// the queue is left untouched.
bool TakeAnswer(Emulator &E, UiCall::Kind Kind, const std::string &What, Emulator::Answer *A) {
  if (E.Queue.empty() || E.Queue.front().Kind != Kind) {
    E.AddFailure(What + " was shown with no answer for it queued");
    return false;
  }
  *A = std::move(E.Queue.front());
  E.Queue.pop_front();
  return true;
}

// A function-local static, so there is one emulator per process, built on first use.
Emulator &Host() {
  static Emulator Instance;
  return Instance;
}

void Emulator::Reset() {
  UnloadAll();
  Calls.clear();
  Histories.clear();
  Queue.clear();
  Screens.clear();
  Faults.clear();
  Failures.clear();
  Editor = EditorModel();
  ChangeSubscribers.clear();
  TellingChanges = false;
  Profile = HostProfile::Classic;
  CommandLine.clear();
  CommandLineCursor = 0;
  Language = "English";
  Window = WTYPE_EDITOR;
  NativeRejection.clear();
  SettingsStore.clear();
  SettingsReadOnly = false;
  DropSettingsHandles();
  DropNativeDialogs();
  WideCommandLine.clear();
  WideCommandLineOem.clear();
  ClearScreen();
  ScreenFlushes = 0;
  HelpShown.clear();
  HostThread = 0;
  ConsoleWindows.clear();
  ConsoleShadow.clear();
  // The header keeps these last three under Lock because other threads reach them.
  std::lock_guard<std::mutex> G(Lock);
  ForeignServices.clear();
  SynchroThreads.clear();
  ExitedPlugins.clear();
}

void Emulator::ClearScreen() {
  // 25 rows of 80 blanks, with one colour per cell row by row: 2000 entries.
  ScreenRows.assign(25, std::wstring(80, L' '));
  ScreenColors.assign(25 * 80, far3::FarColor{});
}

HANDLE Emulator::CallFromMacro(Plugin &P, MacroArea Area, const MacroArgument &Arg) {
  switch (Area) {
    case MacroArea::Panels: Window = WTYPE_PANELS; break;
    case MacroArea::Viewer: Window = WTYPE_VIEWER; break;
    case MacroArea::Editor: Window = WTYPE_EDITOR; break;
    case MacroArea::Dialog: Window = WTYPE_DIALOG; break;
    case MacroArea::Other: break;
  }
  // 2.0's callplugin finds a plug-in by a number its layer never takes from
  // a 1.x plug-in (each one's is 0, and 0 finds none): the macro yields 0 and
  // no plug-in is called.
  if (Profile == HostProfile::Later20) {
    AddFailure("a 2.0 macro reaches no 1.x plug-in (its callplugin finds none)");
    return nullptr;
  }
  // The host's own copy of the argument, alive for the call.
  std::string Text = Arg.Type == MacroArgument::IsText ? Arg.Text : std::string();
  int OpenFrom = OPEN_FROMMACRO;
  INT_PTR Item = 0;
  if (IsLaterHost(Profile)) {
    // The area rides in OpenFrom, e.g. Editor gives OPEN_FROMMACRO | 3; Item points at the text,
    // empty when no text was given.
    OpenFrom |= (int)Area;
    if (Arg.Type == MacroArgument::IsNumber) AddFailure("a 3.0 macro hands a 1.x plug-in only texts");
    Item = (INT_PTR)Text.c_str();
  } else if (Arg.Type == MacroArgument::IsText) {
    Item = (INT_PTR)Text.c_str();
  } else if (Arg.Type == MacroArgument::IsNumber) {
    // The number itself travels as Item, not a pointer.
    Item = (INT_PTR)Arg.Number;
  }
  return P.OpenPlugin ? P.OpenPlugin(OpenFrom, Item) : nullptr;
}

std::string UiCall::Title() const {
  switch (Type) {
    case Menu:
      return MenuData.Title;
    case Dialog:
      for (auto &I : DialogData.Items)
        if (I.Type == DI_DOUBLEBOX || I.Type == DI_SINGLEBOX) return I.Data;
      return std::string();
    case Message:
      return MessageData.Lines.empty() ? std::string() : MessageData.Lines[0];
  }
  return std::string();
}

Emulator::Emulator() { ClearScreen(); }
Emulator::~Emulator() { UnloadAll(); }


void Emulator::AnswerMenu(MenuAnswer A) {
  Answer X;
  X.Kind = UiCall::Menu;
  X.MenuData = A;
  Queue.push_back(std::move(X));
}

void Emulator::AnswerDialog(DialogAnswer A) {
  Answer X;
  X.Kind = UiCall::Dialog;
  X.DialogData = std::move(A);
  Queue.push_back(std::move(X));
}

void Emulator::AnswerMessage(int Button) {
  Answer X;
  X.Kind = UiCall::Message;
  X.Button = Button;
  Queue.push_back(std::move(X));
}

size_t Emulator::PendingAnswers() const { return Queue.size(); }

int Emulator::OpenScreens() const {
  int N = 0;
  // Counts only entries whose restored flag is still false.
  for (auto &S : Screens) N += !S.second;
  return N;
}

void Emulator::FailCall(Service S, Fault F, int Nth) {
  std::lock_guard<std::mutex> G(Lock);
  Faults.push_back({S, F, Nth});
}

bool Emulator::TakeFault(Service S, Fault *F) {
  std::lock_guard<std::mutex> G(Lock);
  bool Hit = false;
  for (size_t I = 0; I < Faults.size(); I++) {
    if (Faults[I].S != S) continue;
    // Every pending fault of S counts down on each call, even after one fires; only the first to
    // reach zero fires and is erased, and I-- keeps the index right after the erase. E.g. Nth 2:
    // the first call takes 2 to 1, the second takes 1 to 0 and fires.
    if (--Faults[I].Countdown == 0 && !Hit) {
      *F = Faults[I].F;
      Faults.erase(Faults.begin() + I);
      I--;
      Hit = true;
    }
  }
  return Hit;
}

void Emulator::RaiseFault(Fault F) {
  // ErrorResult, NullText and Ignored raise nothing here; the callers handle them.
  if (F == Fault::RaiseException) RaiseException(FaultExceptionCode, 0, 0, nullptr);
  if (F == Fault::AccessViolation) *(volatile int *)nullptr = 0;
  if (F == Fault::CppException) {
    ULONG_PTR Params[3] = {0x19930520, 0, 0};
    RaiseException(CppExceptionCode, EXCEPTION_NONCONTINUABLE, 3, Params);
  }
}

std::vector<std::string> Emulator::TakeFailures() {
  std::lock_guard<std::mutex> G(Lock);
  std::vector<std::string> Out;
  Out.swap(Failures);
  // Answers left unused count as one failure and are dropped, so the next test starts with an
  // empty queue.
  if (!Queue.empty()) {
    Out.push_back(std::to_string(Queue.size()) + " queued answer(s) were never used");
    Queue.clear();
  }
  return Out;
}

void Emulator::AddFailure(const std::string &Text) {
  std::lock_guard<std::mutex> G(Lock);
  Failures.push_back(Text);
}

Plugin *Emulator::FindPlugin(intptr_t ModuleNumber, const char *ServiceName) {
  // Each plug-in is matched by the number it was given; no match is reported with the calling
  // service's name.
  for (auto &P : Plugins)
    if (P->ModuleNumber == ModuleNumber) return P.get();
  AddFailure(std::string(ServiceName) + ": unknown ModuleNumber " + std::to_string(ModuleNumber));
  return nullptr;
}

}  // namespace emu
