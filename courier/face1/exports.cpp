// The 1.x host's entry points.
#include "face1.h"

#include "courier/courier.h"
#include "courier/guard.h"
#include "courier/text.h"

#include <string.h>

// Filled through OemMessageText because this host takes its menu texts in the OEM code page.
static const char *MenuStrings[1];
static const char *ConfigStrings[1];

// OpenCourier's result is dropped: OpenPlugin returns INVALID_HANDLE_VALUE whether or not a
// message went out.
static void RunOpenPlugin(void *) { OpenCourier(); }
static void RunConfigure(void *Context) { *(int *)Context = ConfigureCourier(); }

extern "C" {

void WINAPI SetStartupInfo(const PluginStartupInfo *Info) {
  ComposeKeyPath(PluginKeyPath, sizeof PluginKeyPath, Info->RootKey, "\\Courier");
  memcpy(&StartupInfo, Info, sizeof StartupInfo);
  // Dialogs with a procedure where the host has them (1.70 and later).
  const PluginStartupInfoTail *Tail = STARTUP_INFO_TAIL_THROUGH(Info, DefaultDlgProc);
  DialogServices.DialogEx = Tail ? Tail->DialogEx : NULL;
  DialogServices.SendDlgMessage = Tail ? Tail->SendDlgMessage : NULL;
  DialogServices.DefaultDlgProc = Tail ? Tail->DefaultDlgProc : NULL;
}

void WINAPI GetPluginInfo(PluginInfo *Info) {
  memset(Info, 0, sizeof *Info);
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_VIEWER;
  MenuStrings[0] = OemMessageText(MPluginMenu);
  ConfigStrings[0] = OemMessageText(MConfigTitle);
  Info->PluginMenuStrings = MenuStrings;
  Info->PluginMenuStringsNumber = 1;
  Info->PluginConfigStrings = ConfigStrings;
  Info->PluginConfigStringsNumber = 1;
}

HANDLE WINAPI OpenPlugin(int, INT_PTR) {
  // The failure path is the shared recovery: screen, unsent text, then the error box.
  if (!CallGuarded(RunOpenPlugin, NULL)) RecoverFromFailure();
  return INVALID_HANDLE_VALUE;
}

int WINAPI Configure(int ItemNumber) {
  if (ItemNumber != 0) return 0;
  int Result = 0;
  if (!CallGuarded(RunConfigure, &Result)) {
    // Frees what a failed configuration dialog held, such as the item array HostRunDialog
    // allocates, then reports nothing saved.
    ReleaseHeldBlocks();
    return 0;
  }
  return Result;
}

}  // extern "C"
