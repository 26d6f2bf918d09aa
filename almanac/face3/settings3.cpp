// Settings in the host's own store, under the same names the 1.x build
// gives its registry values; taken over once from that build's key.
#include "almanac.h"
#include "face3.h"
#include "guids.h"
#include "host/hostuser.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using namespace far3;

static HANDLE Store;
static int StoreOpen;

static HANDLE OpenStore() {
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
  StoreOpen = 0;
  Info.SettingsControl(Store, SCTL_FREE, 0, NULL);
}

// A key is its index in the store, one more so that the root is no null.
static size_t RootOf(HostKey Key) { return (size_t)(uintptr_t)Key - 1; }
static HostKey KeyOf(size_t Root) { return (HostKey)(uintptr_t)(Root + 1); }

static size_t SubKey(size_t Parent, const wchar_t *Name, int Create) {
  HANDLE H = OpenStore();
  if (!H) return 0;
  FarSettingsValue V = {sizeof V, Parent, Name};
  intptr_t R = Info.SettingsControl(H, Create ? SCTL_CREATESUBKEY : SCTL_OPENSUBKEY, 0, &V);
  return R > 0 ? (size_t)R : 0;
}

HostKey HostOpenKey(const wchar_t *Name, int Create) {
  if (!OpenStore()) return NULL;
  if (!Name) return KeyOf(0);
  size_t Root = SubKey(0, Name, Create);
  return Root ? KeyOf(Root) : NULL;
}

void HostDeleteKey(const wchar_t *Name) {
  size_t Root = Name ? SubKey(0, Name, 0) : 0;
  if (!Root) return;
  FarSettingsValue V = {sizeof V, Root, NULL};
  Info.SettingsControl(OpenStore(), SCTL_DELETE, 0, &V);
}

static int Get(HostKey Key, const wchar_t *Name, int Type, FarSettingsItem *Item) {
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
  if (Len >= Size) return 0;
  memcpy(Buffer, Item.Value.String, (Len + 1) * sizeof(wchar_t));
  return 1;
}

static void Set(HostKey Key, FarSettingsItem *Item) {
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

// The values of one registry key into the store's key Root: numbers as
// numbers, texts from the OEM page the 1.x build stored them in.
static void CopyValues(HKEY From, HostKey To) {
  for (DWORD Index = 0;; Index++) {
    char Name[256];
    BYTE Data[SETTING_TEXT_SIZE * 2];
    DWORD NameSize = sizeof Name, Type = 0, Size = sizeof Data;
    LONG R = RegEnumValueA(From, Index, Name, &NameSize, NULL, &Type, Data, &Size);
    if (R == ERROR_NO_MORE_ITEMS) break;
    if (R != ERROR_SUCCESS) continue;  // too long for any of ours
    wchar_t WideName[256];
    if (!MultiByteToWideChar(CP_ACP, 0, Name, -1, WideName, 256)) continue;
    if (Type == REG_DWORD && Size == sizeof(DWORD)) {
      DWORD Number;
      memcpy(&Number, Data, sizeof Number);
      HostWriteNumber(To, WideName, Number);
    } else if (Type == REG_SZ || Type == REG_EXPAND_SZ) {
      char Text[sizeof Data + 1];
      memcpy(Text, Data, Size);
      Text[Size] = 0;
      wchar_t Wide[sizeof Data + 1];
      int N = MultiByteToWideChar(CP_OEMCP, 0, Text, -1, Wide, (int)(sizeof Data + 1));
      if (N > 0) HostWriteText(To, WideName, Wide);
    }
  }
}

// The 1.x build's key in this host: below the user's own when the host runs
// for a named user.
static HKEY OpenOldKey() {
  char Path[512];
  wchar_t WideUser[128];
  char User[128 * 2];
  if (HostUserName(WideUser, sizeof WideUser / sizeof *WideUser) &&
      WideCharToMultiByte(CP_ACP, 0, WideUser, -1, User, sizeof User, NULL, NULL) > 0)
    snprintf(Path, sizeof Path, "Software\\Far Manager\\Users\\%s\\Plugins\\Almanac", User);
  else
    snprintf(Path, sizeof Path, "Software\\Far Manager\\Plugins\\Almanac");
  HKEY Key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, Path, 0, KEY_READ, &Key) != ERROR_SUCCESS) return NULL;
  return Key;
}

void TakeOverSettings() {
  HostKey Root = HostOpenKey(NULL, 0);
  if (!Root) return;
  unsigned long Marker;
  if (HostReadNumber(Root, L"NativeSince", &Marker)) return;
  if (HKEY Old = OpenOldKey()) {
    CopyValues(Old, Root);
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
  HostWriteNumber(Root, L"NativeSince", 1);
}
