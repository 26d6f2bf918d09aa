// The native host's entry points.
#include "face3.h"

#include "courier/courier.h"
#include "courier/guard.h"
#include "host/identity3.h"

#include <string.h>

using namespace far3;

PluginStartupInfo StartupInfo;
// This is the plug-in's own copy of the standard functions. StartupInfo.FSF is repointed here, and
// any fields the host did not send stay zero.
static FarStandardFunctions StandardFunctions;
GUID PluginGuid;

static const wchar_t *MenuStrings[1];
static const wchar_t *ConfigStrings[1];

static void RunTakeOver(void *) { TakeOverSettings(); }
static void RunFreeDialog(void *) { FreeAbandonedDialog(); }
static void RunOpen(void *Context) { *(int *)Context = OpenCourier(); }
static void RunConfigure(void *Context) { *(int *)Context = ConfigureCourier(); }

extern "C" {

void WINAPI GetGlobalInfoW(GlobalInfo *Info) {
  DescribePlugin(Info, GuidFromText(COURIER_GUID), L"Courier", L"Network messages");
}

void WINAPI SetStartupInfoW(const PluginStartupInfo *Info) {
  PluginGuid = GuidFromText(COURIER_GUID);
  // Copies the shorter of the host's record and this one. The rest stays zero, so a service
  // missing from a shorter host reads as null; OpenSettings tests SettingsControl for that.
  size_t Size = Info->StructSize < sizeof StartupInfo ? Info->StructSize : sizeof StartupInfo;
  memset(&StartupInfo, 0, sizeof StartupInfo);
  memcpy(&StartupInfo, Info, Size);
  memset(&StandardFunctions, 0, sizeof StandardFunctions);
  if (Info->FSF) {
    size_t FsfSize = Info->FSF->StructSize < sizeof StandardFunctions ? Info->FSF->StructSize
                                                                       : sizeof StandardFunctions;
    memcpy(&StandardFunctions, Info->FSF, FsfSize);
  }
  StartupInfo.FSF = &StandardFunctions;
  // A failed takeover frees the blocks it held, and start-up goes on without it.
  if (!CallGuarded(RunTakeOver, NULL)) ReleaseHeldBlocks();
}

void WINAPI GetPluginInfoW(PluginInfo *Info) {
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_VIEWER;
  MenuStrings[0] = HostMessageText(MPluginMenu);
  ConfigStrings[0] = HostMessageText(MConfigTitle);
  // The fixed identities let macros and hotkeys find the items.
  Info->PluginMenu.Guids = &MenuItemGuid;
  Info->PluginMenu.Strings = MenuStrings;
  Info->PluginMenu.Count = 1;
  Info->PluginConfig.Guids = &ConfigItemGuid;
  Info->PluginConfig.Strings = ConfigStrings;
  Info->PluginConfig.Count = 1;
}

// From a menu (and Plugin.Menu) the result must be null: anything else
// would be taken for a panel. A macro's Plugin.Call yields true when the
// message reached every recipient.
HANDLE WINAPI OpenW(const OpenInfo *Info) {
  // Sent stays 0 when RunOpen fails, so a macro call that failed gets null.
  int Sent = 0;
  if (!CallGuarded(RunOpen, &Sent)) {
    // The dialog the failure left open is freed before the recovery restores the screen and shows
    // its box.
    CallGuarded(RunFreeDialog, NULL);
    RecoverFromFailure();
  }
  if (Info && Info->OpenFrom == OPEN_FROMMACRO && Sent) return (HANDLE)1;
  return NULL;
}

// The ConfigureInfo is ignored, since only one configuration item exists.
intptr_t WINAPI ConfigureW(const ConfigureInfo *) {
  int Result = 0;
  if (!CallGuarded(RunConfigure, &Result)) {
    // A configuration dialog that failed part-way is freed, and its held blocks are released,
    // before reporting that nothing was saved.
    CallGuarded(RunFreeDialog, NULL);
    ReleaseHeldBlocks();
    return 0;
  }
  return Result;
}

}  // extern "C"
