// Settings of the host interface over a 1.x host: the registry below the
// host's RootKey, as Marquee has always stored them: numbers as DWORDs, the
// word-character notation in ANSI, every other text in OEM.
#include "host.h"

#include "face1/pages.h"
#include "face1/registry.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

enum { SUB_KEY_SIZE = 64 };

// "\" and the key, in ASCII as every key name is; empty for Marquee's own.
// False for a name that doesn't fit.
bool SubKeyOf(const wchar_t *Key, char *SubKey) {
  SubKey[0] = 0;
  if (!Key || !*Key) return true;
  size_t Length = wcslen(Key);
  if (Length + 2 > SUB_KEY_SIZE) return false;
  SubKey[0] = '\\';
  UnitsToBytes(PAGE_OEM, Key, Length, SubKey + 1);
  SubKey[Length + 1] = 0;
  return true;
}

char *NameOf(const wchar_t *Name) { return BytesOf(PAGE_OEM, Name); }

PageKind PageOfValue(const wchar_t *Name) {
  return Name && !wcscmp(Name, L"Charset") ? PAGE_ANSI : PAGE_OEM;
}

}  // namespace

namespace host {

int ReadNumber(const wchar_t *Key, const wchar_t *Name, int Default) {
  char SubKey[SUB_KEY_SIZE];
  char *ValueName = NameOf(Name);
  int Value = Default;
  if (ValueName && SubKeyOf(Key, SubKey))
    Value = ReadDWordValue(HKEY_CURRENT_USER, SubKey, ValueName, Default);
  free(ValueName);
  return Value;
}

void WriteNumber(const wchar_t *Key, const wchar_t *Name, int Value) {
  char SubKey[SUB_KEY_SIZE];
  char *ValueName = NameOf(Name);
  if (ValueName && SubKeyOf(Key, SubKey))
    WriteDWordValue(HKEY_CURRENT_USER, SubKey, ValueName, &Value, sizeof Value);
  free(ValueName);
}

// Values of any length are read whole.
wchar_t *ReadText(const wchar_t *Key, const wchar_t *Name, const wchar_t *Default) {
  char SubKey[SUB_KEY_SIZE];
  char *ValueName = NameOf(Name);
  char *Text = NULL;
  HKEY Handle = ValueName && SubKeyOf(Key, SubKey) ? OpenSettingsKey(HKEY_CURRENT_USER, SubKey) : 0;
  if (Handle) {
    DWORD Size = 0;
    if (RegQueryValueExA(Handle, ValueName, NULL, NULL, NULL, &Size) == ERROR_SUCCESS) {
      Text = (char *)malloc(Size + 1);
      if (Text && RegQueryValueExA(Handle, ValueName, NULL, NULL, (BYTE *)Text, &Size) ==
                      ERROR_SUCCESS) {
        Text[Size] = 0;
      } else {
        free(Text);
        Text = NULL;
      }
    }
    RegCloseKey(Handle);
  }
  free(ValueName);
  if (!Text) {
    if (!Default) Default = L"";
    size_t Size = (wcslen(Default) + 1) * sizeof(wchar_t);
    wchar_t *Copy = (wchar_t *)malloc(Size);
    if (Copy) memcpy(Copy, Default, Size);
    return Copy;
  }
  wchar_t *Units = UnitsOf(PageOfValue(Name), Text);
  free(Text);
  return Units;
}

void WriteText(const wchar_t *Key, const wchar_t *Name, const wchar_t *Value) {
  char SubKey[SUB_KEY_SIZE];
  char *ValueName = NameOf(Name);
  char *Bytes = BytesOf(PageOfValue(Name), Value);
  if (ValueName && Bytes && SubKeyOf(Key, SubKey))
    WriteStringValue(HKEY_CURRENT_USER, SubKey, ValueName, Bytes);
  free(Bytes);
  free(ValueName);
}

bool KeyExists(const wchar_t *Key) {
  char SubKey[SUB_KEY_SIZE];
  if (!SubKeyOf(Key, SubKey)) return false;
  HKEY Handle = OpenSettingsKey(HKEY_CURRENT_USER, SubKey);
  if (!Handle) return false;
  RegCloseKey(Handle);
  return true;
}

void DeleteKey(const wchar_t *Key) {
  char SubKey[SUB_KEY_SIZE];
  if (Key && *Key && SubKeyOf(Key, SubKey)) DeleteSettingsKey(HKEY_CURRENT_USER, SubKey);
}

}  // namespace host
