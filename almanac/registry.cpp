/*
 * Opens keys under HKEY_CURRENT_USER at a path built from the root copy and an Almanac subkey, and
 * reads and writes DWORD and string values in them. OpenAlmanacKey and OpenSlotKey pass their key
 * through KeepOpen, which closes the key held before, so a key they returned stays usable only
 * until the next such call. OpenOwnKey's key is not held, and closing it is the caller's job.
 * Reads zero or empty their output on failure, so the results of ReadNumber and ReadText may be
 * used unchecked.
 */
#include "almanac.h"

#include <string.h>

static HKEY OpenKey;  // the one key the host's thread holds open

static HKEY OpenPath(const char *Path, int Create) {
  HKEY Key = NULL;
  // Create chooses RegCreateKeyExA, which makes a missing key. Without Create a missing key fails,
  // and any failure yields NULL.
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

HKEY OpenAlmanacKey(const char *SubKey, int Create) {
  char Path[KEY_PATH_SIZE];
  // An unusable root, or a path too long for KEY_PATH_SIZE, still closes the held key and yields
  // NULL.
  if (!RootKeyUsable || !ComposeKeyPath(Path, RootKeyCopy, SubKey)) return KeepOpen(NULL);
  return KeepOpen(OpenPath(Path, Create));
}

HKEY OpenSlotKey(int Slot, int Create) {
  char Path[KEY_PATH_SIZE];
  if (!RootKeyUsable || !ComposeSlotPath(Path, RootKeyCopy, Slot)) return KeepOpen(NULL);
  return KeepOpen(OpenPath(Path, Create));
}

HKEY OpenOwnKey(const char *SubKey) {
  char Path[KEY_PATH_SIZE];
  if (!RootKeyUsable || !ComposeKeyPath(Path, RootKeyCopy, SubKey)) return NULL;
  // Always created, and never held in OpenKey.
  return OpenPath(Path, 1);
}

void DeleteSlotKey(int Slot) {
  char Path[KEY_PATH_SIZE];
  if (RootKeyUsable && ComposeSlotPath(Path, RootKeyCopy, Slot))
    RegDeleteKeyA(HKEY_CURRENT_USER, Path);
}

int ReadNumberChecked(HKEY Key, const char *Name, DWORD *Value) {
  DWORD Type = 0, Size = sizeof *Value;
  // A value of another size may have been written in part: none is read.
  if (!Key || RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)Value, &Size) != ERROR_SUCCESS ||
      Size != sizeof *Value) {
    *Value = 0;
    return 0;
  }
  return 1;
}

DWORD ReadNumber(HKEY Key, const char *Name) {
  DWORD Value;
  ReadNumberChecked(Key, Name, &Value);
  return Value;
}

// A text that does not fit, or is missing, reads as empty. Texts stored
// without their terminator get one.
int ReadTextChecked(HKEY Key, const char *Name, char *Buffer, DWORD Size) {
  if (!Size) return 0;
  Buffer[0] = 0;
  DWORD Type = 0, Count = Size;
  if (!Key || RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)Buffer, &Count) != ERROR_SUCCESS ||
      Count > Size) {
    Buffer[0] = 0;
    return 0;
  }
  // A value that fills the buffer with no terminator cannot be ended without losing its last byte.
  // With Size 8, a stored "abcdefgh" reads as empty, while "abcdefg" with its terminator is kept.
  if (Count == Size && Buffer[Size - 1] != 0) {
    Buffer[0] = 0;
    return 0;
  }
  // With Size 8 and "abc" stored as 3 bytes, the terminator goes at index 3.
  Buffer[Count < Size ? Count : Size - 1] = 0;
  return 1;
}

void ReadText(HKEY Key, const char *Name, char *Buffer, DWORD Size) {
  ReadTextChecked(Key, Name, Buffer, Size);
}

void WriteNumber(HKEY Key, const char *Name, DWORD Value) {
  // Stored as a 4-byte REG_DWORD, the size ReadNumberChecked insists on.
  if (Key) RegSetValueExA(Key, Name, 0, REG_DWORD, (const BYTE *)&Value, sizeof Value);
}

void WriteText(HKEY Key, const char *Name, const char *Text) {
  if (Key && Text)
    RegSetValueExA(Key, Name, 0, REG_SZ, (const BYTE *)Text, (DWORD)strlen(Text) + 1);
}
