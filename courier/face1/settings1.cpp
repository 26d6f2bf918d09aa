// Courier's settings in the 1.x host's registry key: texts as the OEM bytes
// the host's dialogs gave, numbers as REG_DWORD.
#include "face1.h"

#include "courier/courier.h"
#include "courier/text.h"

#include <string.h>

enum {
  KEY_PATH_SIZE = 512,
  // The longest text Courier keeps (a history entry) with room to spare.
  STORED_TEXT_SIZE = 4096,
};

// PluginKeyPath; false when there is no valid path.
static bool ComposePluginKeyPath(char *Path) {
  if (!PluginKeyPath[0]) return false;
  return ComposeKeyPath(Path, KEY_PATH_SIZE, PluginKeyPath, "");
}

static HKEY CreatePluginKey() {
  char Path[KEY_PATH_SIZE];
  HKEY Key;
  if (!ComposePluginKeyPath(Path) ||
      RegCreateKeyExA(HKEY_CURRENT_USER, Path, 0, NULL, 0, KEY_WRITE, NULL, &Key, NULL) !=
          ERROR_SUCCESS)
    return 0;
  return Key;
}

static HKEY OpenPluginKey() {
  char Path[KEY_PATH_SIZE];
  HKEY Key;
  if (!ComposePluginKeyPath(Path) ||
      RegOpenKeyExA(HKEY_CURRENT_USER, Path, 0, KEY_QUERY_VALUE, &Key) != ERROR_SUCCESS)
    return 0;
  return Key;
}

// The stored bytes up to their terminator; false when they do not fit Size
// bytes with one.
static bool ReadStoredText(const char *Name, char *Buffer, DWORD Size) {
  HKEY Key = OpenPluginKey();
  bool Read = false;
  if (Key) {
    DWORD Count = Size;
    if (RegQueryValueExA(Key, Name, NULL, NULL, (BYTE *)Buffer, &Count) == ERROR_SUCCESS &&
        Count <= Size) {
      // A value kept without its terminator must still fit one.
      if (Count == 0 || Buffer[Count - 1] == 0) Read = true, Buffer[Count ? Count - 1 : 0] = 0;
      else if (Count < Size) Read = true, Buffer[Count] = 0;
    }
    RegCloseKey(Key);
  }
  return Read;
}

bool HostReadText(const char *Name, wchar_t *Buffer, size_t Size, const wchar_t *Default) {
  if (!Size) return false;
  char Stored[STORED_TEXT_SIZE];
  DWORD Bytes = Size < STORED_TEXT_SIZE ? (DWORD)Size : (DWORD)STORED_TEXT_SIZE;
  if (ReadStoredText(Name, Stored, Bytes)) {
    OemToWide(Stored, Bytes, Buffer, Size);
    return true;
  }
  CopyText(Buffer, Default, Size);
  return false;
}

void HostWriteText(const char *Name, const wchar_t *Text) {
  char Stored[MESSAGE_TEXT_SIZE * 2];
  WideToOem(Text, Stored, sizeof Stored);
  HKEY Key = CreatePluginKey();
  if (!Key) return;
  RegSetValueExA(Key, Name, 0, REG_SZ, (const BYTE *)Stored, (DWORD)strlen(Stored) + 1);
  RegCloseKey(Key);
}

bool HostReadNumber(const char *Name, unsigned long *Value) {
  HKEY Key = OpenPluginKey();
  if (!Key) return false;
  DWORD Number = 0, Type, Size = sizeof Number;
  bool Read = RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)&Number, &Size) == ERROR_SUCCESS &&
              Type == REG_DWORD && Size == sizeof Number;
  RegCloseKey(Key);
  if (Read) *Value = Number;
  return Read;
}

void HostWriteNumber(const char *Name, unsigned long Value) {
  HKEY Key = CreatePluginKey();
  if (!Key) return;
  DWORD Number = (DWORD)Value;
  RegSetValueExA(Key, Name, 0, REG_DWORD, (const BYTE *)&Number, sizeof Number);
  RegCloseKey(Key);
}
