// What the entry points run: the configuration dialog, the message dialog
// with the stored sources, and the way back from a failure inside it.
#include "courier.h"

#include "guard.h"
#include "text.h"

enum { CONFIG_EDIT = 0, CONFIG_OK = 1, CONFIG_ROUTE = 5, CONFIG_ITEMS = 6 };

static const PackedDialogItem ConfigItems[CONFIG_ITEMS] = {
  {ITEM_EDIT, 15, 2, 48, 0, 1, NULL, 0, 0, (INT_PTR)""},
  {ITEM_BUTTON, 0, 4, 0, 0, 0, NULL, ITEM_CENTER_GROUP, 1, MOk},
  {ITEM_BUTTON, 0, 4, 0, 0, 0, NULL, ITEM_CENTER_GROUP, 0, MCancel},
  {ITEM_DOUBLEBOX, 3, 1, 51, 5, 0, NULL, 0, 0, MConfigTitle},
  {ITEM_TEXT, 6, 2, 0, 0, 0, NULL, 0, 0, MSourcesLabel},
  {ITEM_CHECKBOX, 6, 3, 0, 0, 0, NULL, 0, 0, MRouteSessions},
};

const char SourcesSetting[] = "Domains";

int ConfigureCourier() {
  HostDialogItem Items[CONFIG_ITEMS];
  ExpandDialogItems(ConfigItems, Items, CONFIG_ITEMS);
  HostReadText(SourcesSetting, Items[CONFIG_EDIT].Text, DOMAINS_SIZE, L"");
  Items[CONFIG_ROUTE].Checked = ReadRouteSetting();
  int Result = HostRunDialog(WINDOW_CONFIG, 55, 7, "Configure", Items, CONFIG_ITEMS, NULL);
  if (Result != CONFIG_OK) return 0;
  wchar_t Sources[DOMAINS_SIZE];
  CopyText(Sources, Items[CONFIG_EDIT].Text, DOMAINS_SIZE);
  HostWriteText(SourcesSetting, Sources);
  WriteRouteSetting(Items[CONFIG_ROUTE].Checked != 0);
  return 1;
}

int OpenCourier() {
  wchar_t Sources[DOMAINS_SIZE];
  HostReadText(SourcesSetting, Sources, DOMAINS_SIZE, L"");
  return RunMessageDialog(Sources);
}

static void RunRestoreBusyNotices(void *) { RestoreBusyNotices(); }
static void RunKeepInHistory(void *) { KeepUnsentMessageInHistory(); }
static void RunShowError(void *Context) {
  const int *Numbers = (const int *)Context;
  ShowError(Numbers[0], Numbers[1]);
}

void RecoverFromFailure() {
  // The screen comes back before the box. These call the host too, so they
  // are guarded as well; every failed round drops one notice.
  while (!CallGuarded(RunRestoreBusyNotices, NULL)) {
  }
  // What was typed comes back at the next opening and in the history.
  bool Kept = KeepUnsentMessage();
  ReleaseHeldBlocks();
  if (Kept) {
    CallGuarded(RunKeepInHistory, NULL);
    ReleaseHeldBlocks();
  }
  int Numbers[2] = {MDialogFailed, Kept ? MMessageKept : 0};
  CallGuarded(RunShowError, Numbers);
}
