// Courier's settings in the native host's own store (roaming, the plug-in's
// root key), and the one-time takeover of what the 1.x build kept in the
// registry.
#include "face3.h"

#include "courier/courier.h"
#include "courier/text.h"
#include "host/hostuser.h"

#include <string.h>

using namespace far3;

enum {
  NAME_SIZE = 64,
  KEY_PATH_SIZE = 512,
  // The longest text the 1.x build kept (a history entry) with room to spare.
  STORED_TEXT_SIZE = 4096,
  HISTORY_ENTRIES = 10,
};

// Set once the settings of the 1.x build were taken over (or found absent).
static const char TakenOverSetting[] = "TakenOver";

static HANDLE OpenSettings() {
  if (!StartupInfo.SettingsControl) return NULL;
  FarSettingsCreate Create;
  memset(&Create, 0, sizeof Create);
  Create.StructSize = sizeof Create;
  Create.Guid = PluginGuid;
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
  Item->Root = 0;
  Item->Name = WideName(Name, Wide);
  Item->Type = Type;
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
  bool Read = GetItem(Settings, Name, FST_STRING, &Item) && Item.Value.String &&
              TextLength(Item.Value.String) < Size;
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

// The 1.x build's key under HKEY_CURRENT_USER in the 3.0 host: its plug-ins'
// root, for the user the host runs as (-u).
static bool ComposeOldKeyPath(char *Path) {
  wchar_t WideUser[128];
  char User[128 * 2];
  DWORD Len = HostUserName(WideUser, sizeof WideUser / sizeof *WideUser);
  if (Len && WideCharToMultiByte(CP_ACP, 0, WideUser, -1, User, sizeof User, NULL, NULL) <= 0)
    return false;
  if (Len == 0)
    return ComposeKeyPath(Path, KEY_PATH_SIZE, "Software\\Far Manager\\Plugins", "\\Courier");
  char Root[KEY_PATH_SIZE];
  return ComposeKeyPath(Root, sizeof Root, "Software\\Far Manager\\Users\\", User) &&
         ComposeKeyPath(Path, KEY_PATH_SIZE, Root, "\\Plugins\\Courier");
}

// A text the 1.x build stored: the OEM bytes up to the first NUL; false when
// absent, of another type or too long to have been written by it.
static bool ReadOldText(HKEY Key, const char *Name, wchar_t *Text, size_t Size) {
  char Stored[STORED_TEXT_SIZE];
  DWORD Type, Count = sizeof Stored - 1;
  if (RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)Stored, &Count) != ERROR_SUCCESS ||
      (Type != REG_SZ && Type != REG_EXPAND_SZ))
    return false;
  Stored[Count] = 0;
  size_t Len = strnlen(Stored, Count);
  if (!Len) {
    Text[0] = 0;
    return true;
  }
  int Chars = MultiByteToWideChar(CP_OEMCP, 0, Stored, (int)Len, Text, (int)Size - 1);
  if (Chars <= 0) return false;
  Text[Chars] = 0;
  return true;
}

static void TakeOverText(HANDLE Settings, HKEY Key, const char *Name, wchar_t *Text, size_t Size) {
  if (ReadOldText(Key, Name, Text, Size)) SetText(Settings, Name, Text);
}

void TakeOverSettings() {
  HANDLE Settings = OpenSettings();
  if (!Settings) return;
  FarSettingsItem Marker;
  if (GetItem(Settings, TakenOverSetting, FST_QWORD, &Marker)) {
    CloseSettings(Settings);
    return;
  }
  char Path[KEY_PATH_SIZE];
  HKEY Key;
  if (ComposeOldKeyPath(Path) &&
      RegOpenKeyExA(HKEY_CURRENT_USER, Path, 0, KEY_QUERY_VALUE, &Key) == ERROR_SUCCESS) {
    wchar_t *Text = (wchar_t *)AllocateZeroed(STORED_TEXT_SIZE * sizeof(wchar_t));
    if (Text) {
      TakeOverText(Settings, Key, SourcesSetting, Text, STORED_TEXT_SIZE);
      for (int Entry = 0; Entry < HISTORY_ENTRIES; Entry++)
        TakeOverText(Settings, Key, HistoryValueName(Entry), Text, STORED_TEXT_SIZE);
      ReleaseBlock(Text);
    }
    DWORD Route, Type, Size = sizeof Route;
    if (RegQueryValueExA(Key, RouteSetting, NULL, &Type, (BYTE *)&Route, &Size) == ERROR_SUCCESS &&
        Type == REG_DWORD && Size == sizeof Route)
      SetNumber(Settings, RouteSetting, Route);
    RegCloseKey(Key);
  }
  SetNumber(Settings, TakenOverSetting, 1);
  CloseSettings(Settings);
}
