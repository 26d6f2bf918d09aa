// Courier's settings in the native host's own store (roaming, the plug-in's
// root key), and the one-time takeover of what the 1.x build kept in the
// registry.
#include "face3.h"

#include "courier/courier.h"
#include "courier/text.h"
#include "host/takeover.h"

#include <string.h>

using namespace far3;

enum {
  // Setting names are cut to 63 characters when widened.
  NAME_SIZE = 64,
  // The longest text the 1.x build kept (a history entry) with room to spare.
  STORED_TEXT_SIZE = 4096,
  // History values 0 to 9 are the ones taken over.
  HISTORY_ENTRIES = 10,
};

static HANDLE OpenSettings() {
  // Returns null when the host record lacks SettingsControl or the store cannot be created.
  // GetItem, SetItem and CloseSettings all do nothing on null.
  if (!StartupInfo.SettingsControl) return NULL;
  FarSettingsCreate Create;
  memset(&Create, 0, sizeof Create);
  Create.StructSize = sizeof Create;
  Create.Guid = PluginGuid;
  // Preset so that a call which succeeds without filling the handle still counts as failure.
  Create.Handle = INVALID_HANDLE_VALUE;
  if (!StartupInfo.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &Create) ||
      Create.Handle == INVALID_HANDLE_VALUE)
    return NULL;
  return Create.Handle;
}

static void CloseSettings(HANDLE Settings) {
  if (Settings) StartupInfo.SettingsControl(Settings, SCTL_FREE, 0, NULL);
}

static const wchar_t *WideName(const char *Name, wchar_t *Buffer) {
  size_t Len = 0;
  for (; Name[Len] && Len + 1 < NAME_SIZE; Len++) Buffer[Len] = (unsigned char)Name[Len];
  Buffer[Len] = 0;
  return Buffer;
}

static bool GetItem(HANDLE Settings, const char *Name, int Type, FarSettingsItem *Item) {
  wchar_t Wide[NAME_SIZE];
  memset(Item, 0, sizeof *Item);
  Item->StructSize = sizeof *Item;
  // Root 0 is the plug-in's own root key.
  Item->Root = 0;
  Item->Name = WideName(Name, Wide);
  Item->Type = Type;
  // A null store reads as "not found", and Item has already been zeroed.
  return Settings && StartupInfo.SettingsControl(Settings, SCTL_GET, 0, Item);
}

static void SetItem(HANDLE Settings, const char *Name, FarSettingsItem *Item) {
  wchar_t Wide[NAME_SIZE];
  Item->StructSize = sizeof *Item;
  Item->Root = 0;
  Item->Name = WideName(Name, Wide);
  if (Settings) StartupInfo.SettingsControl(Settings, SCTL_SET, 0, Item);
}

static void SetText(HANDLE Settings, const char *Name, const wchar_t *Text) {
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.Type = FST_STRING;
  Item.Value.String = Text;
  SetItem(Settings, Name, &Item);
}

static void SetNumber(HANDLE Settings, const char *Name, unsigned long long Value) {
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.Type = FST_QWORD;
  Item.Value.Number = Value;
  SetItem(Settings, Name, &Item);
}

bool HostReadText(const char *Name, wchar_t *Buffer, size_t Size, const wchar_t *Default) {
  if (!Size) return false;
  HANDLE Settings = OpenSettings();
  FarSettingsItem Item;
  // The stored string is used only when it is non-null and shorter than Size. With Size 3, a
  // stored "abc" has length 3, so Default is copied and false is returned.
  bool Read = GetItem(Settings, Name, FST_STRING, &Item) && Item.Value.String &&
              TextLength(Item.Value.String) < Size;
  // The string lives in the host's store, so it is copied before CloseSettings.
  CopyText(Buffer, Read ? Item.Value.String : Default, Size);
  CloseSettings(Settings);
  return Read;
}

void HostWriteText(const char *Name, const wchar_t *Text) {
  HANDLE Settings = OpenSettings();
  SetText(Settings, Name, Text);
  CloseSettings(Settings);
}

bool HostReadNumber(const char *Name, unsigned long *Value) {
  HANDLE Settings = OpenSettings();
  FarSettingsItem Item;
  bool Read = GetItem(Settings, Name, FST_QWORD, &Item);
  // Values above 32 bits are clamped: 0x100000000 reads as 0xFFFFFFFF.
  if (Read) *Value = Item.Value.Number > 0xFFFFFFFFull ? 0xFFFFFFFFul : (unsigned long)Item.Value.Number;
  CloseSettings(Settings);
  return Read;
}

void HostWriteNumber(const char *Name, unsigned long Value) {
  HANDLE Settings = OpenSettings();
  SetNumber(Settings, Name, Value);
  CloseSettings(Settings);
}

// --- Taking over the 1.x build's settings ----------------------------------------

// A text the 1.x build kept (in OEM), unless it is longer than that build
// wrote.
static void TakeOverText(HANDLE Settings, HKEY Key, const char *Name, wchar_t *Text) {
  // Text is a scratch buffer shared by every value taken over. A value ReadOldText refuses leaves
  // no setting behind.
  if (ReadOldText(Key, Name, CP_OEMCP, Text, STORED_TEXT_SIZE)) SetText(Settings, Name, Text);
}

void TakeOverSettings() {
  HANDLE Settings = OpenSettings();
  // Without a store, nothing is marked, so the takeover is tried again at the next start.
  if (!Settings) return;
  if (TakenOverBefore(StartupInfo, Settings)) {
    CloseSettings(Settings);
    return;
  }
  if (HKEY Key = OpenOldSettings(L"Courier")) {
    // If this allocation fails, the texts are skipped, but the route value is still taken over and
    // the store is still marked.
    wchar_t *Text = (wchar_t *)AllocateZeroed(STORED_TEXT_SIZE * sizeof(wchar_t));
    if (Text) {
      TakeOverText(Settings, Key, SourcesSetting, Text);
      for (int Entry = 0; Entry < HISTORY_ENTRIES; Entry++)
        TakeOverText(Settings, Key, HistoryValueName(Entry), Text);
      ReleaseBlock(Text);
    }
    DWORD Route;
    if (ReadOldNumber(Key, RouteSetting, &Route)) SetNumber(Settings, RouteSetting, Route);
    RegCloseKey(Key);
  }
  // Marked even when no old key was found, so the registry is looked at only once.
  MarkTakenOver(StartupInfo, Settings);
  CloseSettings(Settings);
}
