// The 1.x exports: the host's record kept, Marquee's settings loaded, every
// call guarded.
#include "face1/face1.h"

#include "face1/registry.h"
#include "frame/frame.h"
#include "frame/guard.h"
#include "frame/zstr.h"
#include "selection/mouse.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

PluginStartupInfo StartupInfo;
FARAPIADVCONTROL AdvControl;

static void StartMarquee();
static void (*StartupHook)() = StartMarquee;
static const char *MenuStrings[1];
static const char *ConfigStrings[1];

const char *GetMsgText(int MsgNumber) {
  return StartupInfo.GetMsg(StartupInfo.ModuleNumber, MsgNumber & 0x7F);
}

static void StartMarquee() {
  SetRegistryBasePath(StartupInfo.RootKey, "\\Marquee");
  LoadSettings();
}

// The box must come up also when the host has no text for its title or button.
static const char *GetMsgTextOrEmpty(int MsgNumber) {
  const char *Text = GetMsgText(MsgNumber);
  return Text ? Text : "";
}

static void ShowErrorBoxUnguarded(void *Context) {
  const char *Text = (const char *)Context;
  if (!Text) Text = "";
  size_t Len = ZStrLength(Text);
  char *Copy = (char *)malloc(Len + 1);
  // A piece per two characters at most, plus title, last piece and button.
  const char **Lines = (const char **)malloc((Len / 2 + 3) * sizeof *Lines);
  if (Copy && Lines) {
    // No ANSI-to-OEM conversion: the text comes from the language file, which
    // is in the OEM code page already, and converting it again garbles every
    // letter outside ASCII (a Russian box would show nonsense).
    ZStrCopy(Copy, Text);
    Lines[0] = GetMsgTextOrEmpty(MErrorTitle);
    int Count = 1 + SplitErrorText(Copy, Lines + 1, (int)(Len / 2 + 1));
    Lines[Count++] = GetMsgTextOrEmpty(MOk);
    StartupInfo.Message(StartupInfo.ModuleNumber, FMSG_WARNING, "Exception", Lines, Count, 1);
  }
  free(Lines);
  free(Copy);
}

void ShowErrorBox(const char *Text) {
  // The box calls the host too; a failure there must not escape either.
  RunGuarded(ShowErrorBoxUnguarded, (void *)Text);
}

static void ShowErrorBoxFor(int MsgNumber) {
  struct Local {
    static void Run(void *Context) { ShowErrorBox(GetMsgText(*(int *)Context)); }
  };
  RunGuarded(Local::Run, &MsgNumber);
}

extern "C" {

void WINAPI SetStartupInfo(const PluginStartupInfo *Info) {
  memcpy(&StartupInfo, Info, sizeof StartupInfo);
  const PluginStartupInfoTail *Tail = STARTUP_INFO_TAIL_THROUGH(Info, AdvControl);
  AdvControl = Tail ? Tail->AdvControl : NULL;
  if (StartupHook) StartupHook();
}

void WINAPI GetPluginInfo(PluginInfo *Info) {
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_DISABLEPANELS | PF_EDITOR;
  Info->DiskMenuStringsNumber = 0;
  MenuStrings[0] = GetMsgText(MTitle);
  ConfigStrings[0] = GetMsgText(MTitle);
  Info->PluginMenuStrings = MenuStrings;
  Info->PluginMenuStringsNumber = 1;
  Info->PluginConfigStrings = ConfigStrings;
  Info->PluginConfigStringsNumber = 1;
  Info->CommandPrefix = NULL;
}

static void RunConfigDialog(void *Context) { *(bool *)Context = ShowConfigDialog(); }

HANDLE WINAPI OpenPlugin(int, INT_PTR) {
  bool Accepted = false;
  if (!RunGuarded(RunConfigDialog, &Accepted)) ShowErrorBoxFor(MErrorOpen);
  return INVALID_HANDLE_VALUE;
}

int WINAPI Configure(int) {
  bool Accepted = false;
  if (!RunGuarded(RunConfigDialog, &Accepted)) {
    ShowErrorBoxFor(MErrorOpen);
    return 0;
  }
  return Accepted ? -1 : 0;
}

static void RunMouseEvent(void *Context) { HandleMouseEvent((MouseEventContext *)Context); }

// An event that arrives while Marquee handles another is one Marquee handed
// the host's editor itself (ECTL_PROCESSINPUT offers it to every plug-in
// first, and a mouse record once more before the editor takes it): the
// editor's to handle.
static int EventsInHand;

int WINAPI ProcessEditorInput(const INPUT_RECORD *Rec) {
  if (EventsInHand) return 0;
  MouseEventContext Context;
  memset(&Context, 0, sizeof Context);
  Context.Event = Rec;
  EventsInHand++;
  bool Done = RunGuarded(RunMouseEvent, &Context);
  ReleaseHostTexts();
  EventsInHand--;
  if (!Done) ShowErrorBoxFor(MErrorEditorInput);
  return Context.Result;
}

}  // extern "C"
