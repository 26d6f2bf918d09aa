/*
 * Entry points for a host that passes narrow char texts and a copied service record. The host
 * calls SetStartupInfo first; it stores the record and the settings key path, and keeps the
 * dialog-procedure services when the record's tail reaches them. GetPluginInfo publishes one menu
 * item and one configuration item. OpenPlugin and Configure run their dialogs through CallGuarded.
 * When the message dialog fails, OpenPlugin restores the screen, keeps the unsent text, frees held
 * blocks and shows an error, each host call guarded again.
 */
#include "courier.h"

#include "guard.h"
#include "text.h"

#include <string.h>

// Static because Info keeps a pointer to these arrays after GetPluginInfo returns; a local array
// would be gone by then.
static const char *MenuStrings[1];
static const char *ConfigStrings[1];

// The dialog's result is compared with CONFIG_OK, so these indexes must follow the order of
// ConfigItems below.
enum { CONFIG_EDIT = 0, CONFIG_OK = 1, CONFIG_ROUTE = 5, CONFIG_ITEMS = 6 };

static const PackedDialogItem ConfigItems[CONFIG_ITEMS] = {
  {DI_EDIT, 15, 2, 48, 0, 1, 0, 0, 0, (INT_PTR)""},
  {DI_BUTTON, 0, 4, 0, 0, 0, 0, DIF_CENTERGROUP, 1, MOk},
  {DI_BUTTON, 0, 4, 0, 0, 0, 0, DIF_CENTERGROUP, 0, MCancel},
  {DI_DOUBLEBOX, 3, 1, 51, 5, 0, 0, 0, 0, MConfigTitle},
  {DI_TEXT, 6, 2, 0, 0, 0, 0, 0, 0, MSourcesLabel},
  {DI_CHECKBOX, 6, 3, 0, 0, 0, 0, 0, 0, MRouteSessions},
};

// Returns 1 only when the dialog ends on the OK item, after writing both settings. Any other
// result, such as Cancel or Escape, returns 0 and stores nothing.
static int ConfigureDomains() {
  FarDialogItem Items[CONFIG_ITEMS];
  ExpandDialogItems(ConfigItems, Items, CONFIG_ITEMS);
  // An empty default means a missing "Domains" value shows an empty edit line.
  ReadStringSetting(HKEY_CURRENT_USER, "", "Domains", Items[CONFIG_EDIT].Data, "",
                    DOMAINS_SIZE);
  Items[CONFIG_ROUTE].Selected = ReadRouteSetting();
  int Result = StartupInfo.Dialog(StartupInfo.ModuleNumber, -1, -1, 55, 7, "Configure", Items,
                                  CONFIG_ITEMS);
  if (Result != CONFIG_OK) return 0;
  char Domains[DOMAINS_SIZE];
  // The text is copied out of the item before writing it, bounded by the size of Domains.
  CopyText(Domains, Items[CONFIG_EDIT].Data, sizeof Domains);
  WriteStringSetting(HKEY_CURRENT_USER, "", "Domains", Domains);
  WriteRouteSetting(Items[CONFIG_ROUTE].Selected != 0);
  return 1;
}

static void RunOpenPlugin(void *) {
  char Sources[DOMAINS_SIZE];
  // A missing value yields "", so the message dialog opens with no sources.
  ReadStringSetting(HKEY_CURRENT_USER, "", "Domains", Sources, "", sizeof Sources);
  RunMessageDialog(Sources);
}

static void RunRestoreBusyNotices(void *) { RestoreBusyNotices(); }
static void RunKeepInHistory(void *) { KeepUnsentMessageInHistory(); }
static void RunShowError(void *Context) {
  const int *Numbers = (const int *)Context;
  ShowError(Numbers[0], Numbers[1]);
}

// CallGuarded only reports whether the call finished, so the dialog's own result travels back
// through Context.
static void RunConfigure(void *Context) { *(int *)Context = ConfigureDomains(); }

extern "C" {

void WINAPI SetStartupInfo(const PluginStartupInfo *Info) {
  // The key path is Info->RootKey with "\\Courier" appended.
  ComposeKeyPath(PluginKeyPath, sizeof PluginKeyPath, Info->RootKey, "\\Courier");
  memcpy(&StartupInfo, Info, sizeof StartupInfo);
  // Dialogs with a procedure where the host has them (1.70 and later).
  const PluginStartupInfoTail *Tail = STARTUP_INFO_TAIL_THROUGH(Info, DefaultDlgProc);
  // All three stay null when the record is too short to reach DefaultDlgProc. HostRunDialog uses
  // the procedure path only when all three are set.
  DialogServices.DialogEx = Tail ? Tail->DialogEx : NULL;
  DialogServices.SendDlgMessage = Tail ? Tail->SendDlgMessage : NULL;
  DialogServices.DefaultDlgProc = Tail ? Tail->DefaultDlgProc : NULL;
}

void WINAPI GetPluginInfo(PluginInfo *Info) {
  memset(Info, 0, sizeof *Info);
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_VIEWER;
  MenuStrings[0] = GetMessageText(MPluginMenu);
  ConfigStrings[0] = GetMessageText(MConfigTitle);
  Info->PluginMenuStrings = MenuStrings;
  Info->PluginMenuStringsNumber = 1;
  Info->PluginConfigStrings = ConfigStrings;
  Info->PluginConfigStringsNumber = 1;
}

// Both arguments are ignored. INVALID_HANDLE_VALUE is returned on both paths, so no panel is
// opened.
HANDLE WINAPI OpenPlugin(int, INT_PTR) {
  if (!CallGuarded(RunOpenPlugin, NULL)) {
    // The screen comes back before the box. These call the host too, so they
    // are guarded as well; every failed round drops one notice.
    while (!CallGuarded(RunRestoreBusyNotices, NULL)) {
    }
    // What was typed comes back at the next opening and in the history.
    bool Kept = KeepUnsentMessage();
    // Frees the blocks the failed dialog still held, such as its item array, before anything else
    // is shown.
    ReleaseHeldBlocks();
    if (Kept) {
      CallGuarded(RunKeepInHistory, NULL);
      ReleaseHeldBlocks();
    }
    // The second message number is 0 when nothing was kept.
    int Numbers[2] = {MDialogFailed, Kept ? MMessageKept : 0};
    CallGuarded(RunShowError, Numbers);
  }
  return INVALID_HANDLE_VALUE;
}

int WINAPI Configure(int ItemNumber) {
  // Only one configuration item is published, so any other number is refused.
  if (ItemNumber != 0) return 0;
  int Result = 0;
  // A failure inside the dialog is reported as "nothing saved".
  if (!CallGuarded(RunConfigure, &Result)) return 0;
  return Result;
}

}  // extern "C"
