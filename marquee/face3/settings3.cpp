// Settings of the host interface over a native 3.x host: the host's own
// store (roaming, so that its export carries them), the same names as the
// 1.x build's registry values.
#include "host.h"

#include "face3/face3.h"
#include "host/hostuser.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

using namespace far3;

namespace {

HANDLE Store = INVALID_HANDLE_VALUE;

HANDLE OpenStore() {
  if (Store != INVALID_HANDLE_VALUE) return Store;
  if (!Info3.SettingsControl) return INVALID_HANDLE_VALUE;
  FarSettingsCreate Create;
  memset(&Create, 0, sizeof Create);
  Create.StructSize = sizeof Create;
  Create.Guid = MarqueeId;
  Create.Handle = INVALID_HANDLE_VALUE;
  if (Info3.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &Create) &&
      Create.Handle && Create.Handle != INVALID_HANDLE_VALUE)
    Store = Create.Handle;
  return Store;
}

// The root of Key (0 for Marquee's own), created when asked; -1 when it is
// not there.
intptr_t RootOf(const wchar_t *Key, bool Create) {
  if (!Key || !*Key) return 0;
  HANDLE Handle = OpenStore();
  if (Handle == INVALID_HANDLE_VALUE) return -1;
  FarSettingsValue Value = {sizeof Value, 0, Key};
  intptr_t Root = Info3.SettingsControl(Handle, Create ? SCTL_CREATESUBKEY : SCTL_OPENSUBKEY, 0,
                                        &Value);
  return Root > 0 ? Root : -1;
}

bool Get(const wchar_t *Key, const wchar_t *Name, int Type, FarSettingsItem *Item) {
  HANDLE Handle = OpenStore();
  intptr_t Root = RootOf(Key, false);
  if (Handle == INVALID_HANDLE_VALUE || Root < 0) return false;
  memset(Item, 0, sizeof *Item);
  Item->StructSize = sizeof *Item;
  Item->Root = (size_t)Root;
  Item->Name = Name;
  Item->Type = Type;
  return Info3.SettingsControl(Handle, SCTL_GET, 0, Item) != 0;
}

void Set(const wchar_t *Key, FarSettingsItem *Item) {
  HANDLE Handle = OpenStore();
  intptr_t Root = RootOf(Key, true);
  if (Handle == INVALID_HANDLE_VALUE || Root < 0) return;
  Item->StructSize = sizeof *Item;
  Item->Root = (size_t)Root;
  Info3.SettingsControl(Handle, SCTL_SET, 0, Item);
}

wchar_t *CopyText(const wchar_t *Text) {
  if (!Text) Text = L"";
  size_t Size = (wcslen(Text) + 1) * sizeof(wchar_t);
  wchar_t *Copy = (wchar_t *)malloc(Size);
  if (Copy) memcpy(Copy, Text, Size);
  return Copy;
}

}  // namespace

void CloseSettings3() {
  if (Store == INVALID_HANDLE_VALUE) return;
  HANDLE Handle = Store;
  Store = INVALID_HANDLE_VALUE;
  Info3.SettingsControl(Handle, SCTL_FREE, 0, NULL);
}

namespace host {

int ReadNumber(const wchar_t *Key, const wchar_t *Name, int Default) {
  FarSettingsItem Item;
  if (!Get(Key, Name, FST_QWORD, &Item)) return Default;
  return (int)(unsigned)Item.Value.Number;
}

void WriteNumber(const wchar_t *Key, const wchar_t *Name, int Value) {
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.Name = Name;
  Item.Type = FST_QWORD;
  Item.Value.Number = (unsigned)Value;
  Set(Key, &Item);
}

wchar_t *ReadText(const wchar_t *Key, const wchar_t *Name, const wchar_t *Default) {
  FarSettingsItem Item;
  if (Get(Key, Name, FST_STRING, &Item) && Item.Value.String) return CopyText(Item.Value.String);
  return CopyText(Default);
}

void WriteText(const wchar_t *Key, const wchar_t *Name, const wchar_t *Value) {
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.Name = Name;
  Item.Type = FST_STRING;
  Item.Value.String = Value ? Value : L"";
  Set(Key, &Item);
}

bool KeyExists(const wchar_t *Key) { return RootOf(Key, false) >= 0; }

void DeleteKey(const wchar_t *Key) {
  if (!Key || !*Key) return;
  intptr_t Root = RootOf(Key, false);
  if (Root <= 0) return;
  FarSettingsValue Value = {sizeof Value, (size_t)Root, NULL};
  Info3.SettingsControl(OpenStore(), SCTL_DELETE, 0, &Value);
}

}  // namespace host

// ---- the 1.x build's settings, taken over once ------------------------------

namespace {

const wchar_t TakenOverValue[] = L"Taken over";

// The 1.x build's key in the 3.0 host: below the user's own when the host
// runs for a named user (-u).
void LegacyKeyPath(wchar_t *Path, size_t Size) {
  wchar_t User[128];
  if (HostUserName(User, sizeof User / sizeof *User))
    _snwprintf(Path, Size, L"Software\\Far Manager\\Users\\%ls\\Plugins\\Marquee", User);
  else
    _snwprintf(Path, Size, L"Software\\Far Manager\\Plugins\\Marquee");
  Path[Size - 1] = 0;
}

// A text value of the 1.x build in the page it was stored in, whole; null
// when it is not there.
wchar_t *ReadLegacyText(HKEY Key, const char *Name, UINT CodePage) {
  DWORD Type = 0, Size = 0;
  if (RegQueryValueExA(Key, Name, NULL, &Type, NULL, &Size) != ERROR_SUCCESS ||
      (Type != REG_SZ && Type != REG_EXPAND_SZ))
    return NULL;
  char *Bytes = (char *)malloc((size_t)Size + 1);
  if (!Bytes) return NULL;
  if (RegQueryValueExA(Key, Name, NULL, NULL, (BYTE *)Bytes, &Size) != ERROR_SUCCESS) {
    free(Bytes);
    return NULL;
  }
  Bytes[Size] = 0;
  int Length = (int)strlen(Bytes);
  wchar_t *Text = (wchar_t *)calloc((size_t)Length + 1, sizeof(wchar_t));
  if (Text && Length) {
    int Count = MultiByteToWideChar(CodePage, 0, Bytes, Length, Text, Length);
    Text[Count > 0 ? Count : 0] = 0;
  }
  free(Bytes);
  return Text;
}

}  // namespace

void TakeOverSettings3() {
  if (host::ReadNumber(L"", TakenOverValue, 0)) return;
  wchar_t Path[260];
  LegacyKeyPath(Path, sizeof Path / sizeof *Path);
  HKEY Key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Path, 0, KEY_READ, &Key) == ERROR_SUCCESS) {
    DWORD Method, Type = 0, Size = sizeof Method;
    if (RegQueryValueExA(Key, "Method", NULL, &Type, (BYTE *)&Method, &Size) == ERROR_SUCCESS &&
        Type == REG_DWORD && Size == sizeof Method)
      host::WriteNumber(L"", L"Method", (int)Method);
    for (unsigned Index = 0; Index < 100000; Index++) {
      char Name[16];
      _snprintf(Name, sizeof Name, "Type%u", Index);
      Name[sizeof Name - 1] = 0;
      HKEY TypeKey;
      if (RegOpenKeyExA(Key, Name, 0, KEY_READ, &TypeKey) != ERROR_SUCCESS) break;
      // Masks and descriptions were typed in the console's page, the word
      // characters in ANSI.
      wchar_t *Mask = ReadLegacyText(TypeKey, "Mask", CP_OEMCP);
      wchar_t *Description = ReadLegacyText(TypeKey, "Description", CP_OEMCP);
      wchar_t *Charset = ReadLegacyText(TypeKey, "Charset", CP_ACP);
      RegCloseKey(TypeKey);
      wchar_t WideName[16];
      for (int I = 0; I < 16; I++) WideName[I] = (wchar_t)(unsigned char)Name[I];
      host::WriteText(WideName, L"Mask", Mask);
      host::WriteText(WideName, L"Description", Description);
      host::WriteText(WideName, L"Charset", Charset);
      free(Mask);
      free(Description);
      free(Charset);
    }
    RegCloseKey(Key);
  }
  host::WriteNumber(L"", TakenOverValue, 1);
  CloseSettings3();
}
