// The native 3.x exports: identity, the host's record kept, Marquee's
// settings taken over and loaded, every call guarded.
#include "face3/face3.h"
#include "host/identity3.h"

#include "frame/frame.h"
#include "frame/guard.h"
#include "selection/mouse.h"

#include <stdlib.h>
#include <string.h>

using namespace far3;

PluginStartupInfo Info3;
FarStandardFunctions Standard3;

const wchar_t *GetMsg3(int MsgNumber) {
  if (!Info3.GetMsg) return L"";
  const wchar_t *Text = Info3.GetMsg(&MarqueeId, MsgNumber);
  return Text ? Text : L"";
}

// Whatever a call left open goes back to the host closed: undo groups a
// failure jumped past, the settings handle (which commits its changes).
static void Finish() {
  CloseUndoGroups3();
  CloseSettings3();
}

static void ShowErrorUnguarded(void *Context) {
  const wchar_t *Lines[] = {GetMsg3(MErrorTitle), GetMsg3(*(int *)Context), GetMsg3(MOk)};
  Info3.Message(&MarqueeId, &ErrorMessageId, FMSG_WARNING, L"Exception", Lines, 3, 1);
}

static void ShowError(int MsgNumber) { RunGuarded(ShowErrorUnguarded, &MsgNumber); }

static void Start(void *) {
  TakeOverSettings3();
  LoadSettings();
}

extern "C" {

void WINAPI GetGlobalInfoW(GlobalInfo *Info) {
  DescribePlugin(Info, MarqueeId, L"Marquee", L"Mouse selection in the editor");
}

void WINAPI SetStartupInfoW(const PluginStartupInfo *Info) {
  memset(&Info3, 0, sizeof Info3);
  memcpy(&Info3, Info, Info->StructSize < sizeof Info3 ? Info->StructSize : sizeof Info3);
  memset(&Standard3, 0, sizeof Standard3);
  if (Info->FSF)
    memcpy(&Standard3, Info->FSF,
           Info->FSF->StructSize < sizeof Standard3 ? Info->FSF->StructSize : sizeof Standard3);
  Info3.FSF = &Standard3;
  RunGuarded(Start, NULL);
  Finish();
}

void WINAPI GetPluginInfoW(PluginInfo *Info) {
  static const wchar_t *MenuStrings[1], *ConfigStrings[1];
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_DISABLEPANELS;
  MenuStrings[0] = ConfigStrings[0] = GetMsg3(MTitle);
  Info->PluginMenu.Guids = &MenuItemId;
  Info->PluginMenu.Strings = MenuStrings;
  Info->PluginMenu.Count = 1;
  Info->PluginConfig.Guids = &ConfigItemId;
  Info->PluginConfig.Strings = ConfigStrings;
  Info->PluginConfig.Count = 1;
}

static void RunConfigDialog(void *Context) { *(bool *)Context = ShowConfigDialog(); }

// The menu item and a macro's call alike open the settings dialog.
HANDLE WINAPI OpenW(const OpenInfo *Info) {
  bool Accepted = false;
  if (!RunGuarded(RunConfigDialog, &Accepted)) ShowError(MErrorOpen);
  Finish();
  return Info && Info->OpenFrom == OPEN_FROMMACRO ? INVALID_HANDLE_VALUE : NULL;
}

intptr_t WINAPI ConfigureW(const ConfigureInfo *) {
  bool Accepted = false;
  bool Done = RunGuarded(RunConfigDialog, &Accepted);
  if (!Done) ShowError(MErrorOpen);
  Finish();
  return Done && Accepted;
}

static void RunMouseEvent(void *Context) { HandleMouseEvent((MouseEventContext *)Context); }

// An event that arrives while Marquee handles another is one Marquee handed
// the host's editor itself (ECTL_PROCESSINPUT offers it to every plug-in
// first, and a mouse record once more before the editor takes it): the
// editor's to handle.
static int EventsInHand;

intptr_t WINAPI ProcessEditorInputW(const ProcessEditorInputInfo *Info) {
  if (EventsInHand || !Info) return 0;
  MouseEventContext Context;
  memset(&Context, 0, sizeof Context);
  Context.Event = &Info->Rec;
  EventsInHand++;
  bool Done = RunGuarded(RunMouseEvent, &Context);
  if (!Done) ShowError(MErrorEditorInput);
  Finish();
  EventsInHand--;
  return Context.Result;
}

// A drag ends with its editor's focus.
intptr_t WINAPI ProcessEditorEventW(const ProcessEditorEventInfo *Info) {
  if (Info && (Info->Event == EE_CLOSE || Info->Event == EE_KILLFOCUS)) DropDrag();
  return 0;
}

}  // extern "C"
