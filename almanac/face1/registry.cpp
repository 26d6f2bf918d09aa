// Settings in the registry below the host's RootKey, texts in the OEM page
// as they always were stored.
#include "almanac.h"
#include "face1.h"

#include <string.h>

static HKEY OpenKey;  // the one key the host's thread holds open

static HKEY OpenPath(const char *Path, int Create) {
  HKEY Key = NULL;
  LONG Status = Create ? RegCreateKeyExA(HKEY_CURRENT_USER, Path, 0, NULL, 0, KEY_ALL_ACCESS,
                                         NULL, &Key, NULL)
                       : RegOpenKeyExA(HKEY_CURRENT_USER, Path, 0, KEY_ALL_ACCESS, &Key);
  return Status == ERROR_SUCCESS ? Key : NULL;
}

static HKEY KeepOpen(HKEY Key) {
  if (OpenKey) RegCloseKey(OpenKey);
  OpenKey = Key;
  return Key;
}

// A name of ASCII characters as bytes.
static const char *Narrow(const wchar_t *Name, char *Buffer, size_t Size) {
  if (!Name) return NULL;
  size_t I = 0;
  for (; Name[I] && I + 1 < Size; I++) Buffer[I] = (char)Name[I];
  Buffer[I] = 0;
  return Buffer;
}

HostKey HostOpenKey(const wchar_t *Name, int Create) {
  char Path[KEY_PATH_SIZE], SubKey[KEY_PATH_SIZE];
  if (!RootKeyUsable || !ComposeKeyPath(Path, RootKeyCopy, Narrow(Name, SubKey, sizeof SubKey)))
    return (HostKey)KeepOpen(NULL);
  return (HostKey)KeepOpen(OpenPath(Path, Create));
}

void HostDeleteKey(const wchar_t *Name) {
  char Path[KEY_PATH_SIZE], SubKey[KEY_PATH_SIZE];
  if (RootKeyUsable && ComposeKeyPath(Path, RootKeyCopy, Narrow(Name, SubKey, sizeof SubKey)))
    RegDeleteKeyA(HKEY_CURRENT_USER, Path);
}

int HostReadNumber(HostKey Key, const wchar_t *Name, unsigned long *Value) {
  char N[64];
  DWORD Type = 0, Size = sizeof(DWORD), Read = 0;
  // A value of another size may have been written in part: none is read.
  if (!Key ||
      RegQueryValueExA((HKEY)Key, Narrow(Name, N, sizeof N), NULL, &Type, (BYTE *)&Read, &Size) !=
          ERROR_SUCCESS ||
      Size != sizeof(DWORD)) {
    *Value = 0;
    return 0;
  }
  *Value = Read;
  return 1;
}

// A text that does not fit, or is missing, reads as empty. Texts stored
// without their terminator get one.
static int ReadBytes(HKEY Key, const char *Name, char *Buffer, DWORD Size) {
  if (!Size) return 0;
  Buffer[0] = 0;
  DWORD Type = 0, Count = Size;
  if (!Key || RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)Buffer, &Count) != ERROR_SUCCESS ||
      Count > Size) {
    Buffer[0] = 0;
    return 0;
  }
  if (Count == Size && Buffer[Size - 1] != 0) {
    Buffer[0] = 0;
    return 0;
  }
  Buffer[Count < Size ? Count : Size - 1] = 0;
  return 1;
}

int HostReadText(HostKey Key, const wchar_t *Name, wchar_t *Buffer, size_t Size) {
  char N[64], Bytes[SETTING_TEXT_SIZE];
  DWORD Room = Size < sizeof Bytes ? (DWORD)Size : (DWORD)sizeof Bytes;
  int Found = ReadBytes((HKEY)Key, Narrow(Name, N, sizeof N), Bytes, Room);
  OemToWide(Bytes, Buffer, Size);
  return Found;
}

void HostWriteNumber(HostKey Key, const wchar_t *Name, unsigned long Value) {
  char N[64];
  DWORD Number = (DWORD)Value;
  if (Key)
    RegSetValueExA((HKEY)Key, Narrow(Name, N, sizeof N), 0, REG_DWORD, (const BYTE *)&Number,
                   sizeof Number);
}

void HostWriteText(HostKey Key, const wchar_t *Name, const wchar_t *Text) {
  char N[64], Bytes[SETTING_TEXT_SIZE];
  if (Key && Text) {
    WideToOem(Text, Bytes, sizeof Bytes);
    RegSetValueExA((HKEY)Key, Narrow(Name, N, sizeof N), 0, REG_SZ, (const BYTE *)Bytes,
                   (DWORD)strlen(Bytes) + 1);
  }
}
