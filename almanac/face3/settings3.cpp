// Settings in the host's own store, under the same names the 1.x build
// gives its registry values; taken over once from that build's key.
#include "almanac.h"
#include "face3.h"
#include "guids.h"
#include "host/takeover.h"

#include <stdlib.h>
#include <string.h>

using namespace far3;

// The host's settings handle and whether it is open: OpenStore creates it when first needed,
// CloseSettings frees it.
static HANDLE Store;
static int StoreOpen;

static HANDLE OpenStore() {
  // Opens only once the startup info has arrived and the host offers SettingsControl; a failed
  // create leaves StoreOpen 0, so the next call tries again, and null comes back meanwhile.
  if (!StoreOpen && InfoReceived && Info.SettingsControl) {
    FarSettingsCreate Create;
    memset(&Create, 0, sizeof Create);
    Create.StructSize = sizeof Create;
    Create.Guid = AlmanacGuid;
    Create.Handle = INVALID_HANDLE_VALUE;
    if (Info.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &Create)) {
      Store = Create.Handle;
      StoreOpen = 1;
    }
  }
  return StoreOpen ? Store : NULL;
}

void CloseSettings() {
  if (!StoreOpen) return;
  // Cleared before the free so that a later OpenStore creates a fresh handle; calling with the
  // store closed does nothing.
  StoreOpen = 0;
  Info.SettingsControl(Store, SCTL_FREE, 0, NULL);
}

// A key is its index in the store, one more so that the root is no null.
static size_t RootOf(HostKey Key) { return (size_t)(uintptr_t)Key - 1; }
// e.g. the store's root 0 becomes key 1 and subkey index 5 becomes key 6, so a null HostKey means
// no key.
static HostKey KeyOf(size_t Root) { return (HostKey)(uintptr_t)(Root + 1); }

static size_t SubKey(size_t Parent, const wchar_t *Name, int Create) {
  HANDLE H = OpenStore();
  if (!H) return 0;
  FarSettingsValue V = {sizeof V, Parent, Name};
  intptr_t R = Info.SettingsControl(H, Create ? SCTL_CREATESUBKEY : SCTL_OPENSUBKEY, 0, &V);
  // The subkey's index under Parent, or 0 when the store is closed or the host returns 0 or less;
  // since 0 is the root's index, callers take it as failure.
  return R > 0 ? (size_t)R : 0;
}

HostKey HostOpenKey(const wchar_t *Name, int Create) {
  if (!OpenStore()) return NULL;
  // A null name gives Almanac's own root key.
  if (!Name) return KeyOf(0);
  size_t Root = SubKey(0, Name, Create);
  return Root ? KeyOf(Root) : NULL;
}

void HostDeleteKey(const wchar_t *Name) {
  // Only a named subkey that already exists is deleted; a null name or a missing key does nothing,
  // so the root is never deleted.
  size_t Root = Name ? SubKey(0, Name, 0) : 0;
  if (!Root) return;
  FarSettingsValue V = {sizeof V, Root, NULL};
  Info.SettingsControl(OpenStore(), SCTL_DELETE, 0, &V);
}

static int Get(HostKey Key, const wchar_t *Name, int Type, FarSettingsItem *Item) {
  // Item is filled before the checks; a null key or a store that won't open gives 0.
  memset(Item, 0, sizeof *Item);
  Item->StructSize = sizeof *Item;
  Item->Root = RootOf(Key);
  Item->Name = Name;
  Item->Type = Type;
  return Key && OpenStore() && Info.SettingsControl(OpenStore(), SCTL_GET, 0, Item);
}

int HostReadNumber(HostKey Key, const wchar_t *Name, unsigned long *Value) {
  FarSettingsItem Item;
  if (!Get(Key, Name, FST_QWORD, &Item)) {
    *Value = 0;
    return 0;
  }
  *Value = (unsigned long)(Item.Value.Number & 0xFFFFFFFFu);
  return 1;
}

// A text that does not fit reads as empty, as it does from the registry.
int HostReadText(HostKey Key, const wchar_t *Name, wchar_t *Buffer, size_t Size) {
  FarSettingsItem Item;
  if (!Size) return 0;
  Buffer[0] = 0;
  if (!Get(Key, Name, FST_STRING, &Item) || !Item.Value.String) return 0;
  size_t Len = wcslen(Item.Value.String);
  // A text that needs Size characters or more, with its ending 0, reads as missing, e.g. Size 10
  // and a stored text of 10 characters.
  if (Len >= Size) return 0;
  memcpy(Buffer, Item.Value.String, (Len + 1) * sizeof(wchar_t));
  return 1;
}

static void Set(HostKey Key, FarSettingsItem *Item) {
  // Writes are dropped when the key is null or the store won't open.
  if (Key && OpenStore()) Info.SettingsControl(OpenStore(), SCTL_SET, 0, Item);
}

void HostWriteNumber(HostKey Key, const wchar_t *Name, unsigned long Value) {
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.StructSize = sizeof Item;
  Item.Root = RootOf(Key);
  Item.Name = Name;
  Item.Type = FST_QWORD;
  Item.Value.Number = Value;
  Set(Key, &Item);
}

void HostWriteText(HostKey Key, const wchar_t *Name, const wchar_t *Text) {
  // A null text writes nothing; an empty one is stored as empty.
  if (!Text) return;
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.StructSize = sizeof Item;
  Item.Root = RootOf(Key);
  Item.Name = Name;
  Item.Type = FST_STRING;
  Item.Value.String = Text;
  Set(Key, &Item);
}

// The values of one key of the 1.x build into the store's key To: numbers as
// numbers, texts from the OEM page that build stored them in.
static void CopyValues(HKEY From, HostKey To) {
  // Values are walked by index until the registry reports no more; an index failing in any other
  // way, or a name that won't convert from the ANSI page, is skipped. A value read as a number
  // stays a number, else it is tried as OEM text.
  for (DWORD Index = 0;; Index++) {
    char Name[256];
    DWORD NameSize = sizeof Name;
    LONG R = RegEnumValueA(From, Index, Name, &NameSize, NULL, NULL, NULL, NULL);
    if (R == ERROR_NO_MORE_ITEMS) break;
    if (R != ERROR_SUCCESS) continue;  // too long for any of ours
    wchar_t WideName[256];
    if (!MultiByteToWideChar(CP_ACP, 0, Name, -1, WideName, 256)) continue;
    DWORD Number;
    // Room for twice a setting's length and an ending 0.
    wchar_t Text[SETTING_TEXT_SIZE * 2 + 1];
    if (ReadOldNumber(From, Name, &Number))
      HostWriteNumber(To, WideName, Number);
    else if (ReadOldText(From, Name, CP_OEMCP, Text, sizeof Text / sizeof *Text))
      HostWriteText(To, WideName, Text);
  }
}

void TakeOverSettings() {
  HostKey Root = HostOpenKey(NULL, 0);
  // Runs once per store: it stops when the root can't be opened or the store already carries the
  // takeover mark.
  if (!Root || TakenOverBefore(Info, OpenStore())) return;
  if (HKEY Old = OpenOldSettings(L"Almanac")) {
    CopyValues(Old, Root);
    // Each subkey of the old key is copied into a store key of the same name, created when
    // missing; a subkey whose name won't convert or that won't open is skipped.
    for (DWORD Index = 0;; Index++) {
      char Name[256];
      DWORD NameSize = sizeof Name;
      LONG R = RegEnumKeyExA(Old, Index, Name, &NameSize, NULL, NULL, NULL, NULL);
      if (R == ERROR_NO_MORE_ITEMS) break;
      if (R != ERROR_SUCCESS) continue;
      wchar_t WideName[256];
      HKEY Sub = NULL;
      if (!MultiByteToWideChar(CP_ACP, 0, Name, -1, WideName, 256) ||
          RegOpenKeyExA(Old, Name, 0, KEY_READ, &Sub) != ERROR_SUCCESS)
        continue;
      if (HostKey To = HostOpenKey(WideName, 1)) CopyValues(Sub, To);
      RegCloseKey(Sub);
    }
    RegCloseKey(Old);
  }
  // The mark is written even when no old settings were found, so later starts don't look for them
  // again.
  MarkTakenOver(Info, OpenStore());
}
