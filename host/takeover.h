// A native plug-in's one-time takeover of what its 1.x build kept in the 3.x
// host: that build's key (below the named user's own where the host runs for
// one), read here, and the mark in the native store that the takeover was
// done. Each plug-in brings only its own list of values and how it turns
// them into settings.
#ifndef HOST_TAKEOVER_H
#define HOST_TAKEOVER_H

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "host/far3.h"
#include "host/hostuser.h"

// The 1.x build's key of a plug-in (named as its folder), open for reading
// (close with RegCloseKey); null where there is none.
static inline HKEY OpenOldSettings(const wchar_t *Plugin) {
  wchar_t User[128], Path[320];
  lstrcpyW(Path, L"Software\\Far Manager\\");
  if (HostUserName(User, sizeof User / sizeof *User)) {
    lstrcatW(Path, L"Users\\");
    lstrcatW(Path, User);
    lstrcatW(Path, L"\\");
  }
  if (lstrlenW(Path) + lstrlenW(L"Plugins\\") + lstrlenW(Plugin) >=
      (int)(sizeof Path / sizeof *Path))
    return NULL;
  lstrcatW(Path, L"Plugins\\");
  lstrcatW(Path, Plugin);
  HKEY Key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, Path, 0, KEY_READ, &Key) == ERROR_SUCCESS ? Key : NULL;
}

// A number the 1.x build kept; false when it is not there or no number.
static inline bool ReadOldNumber(HKEY Key, const char *Name, DWORD *Value) {
  DWORD Type = 0, Size = sizeof *Value;
  return RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)Value, &Size) == ERROR_SUCCESS &&
         Type == REG_DWORD && Size == sizeof *Value;
}

// The units a text the 1.x build kept needs to be read whole (with the NUL);
// 0 when it is not there or no text.
static inline DWORD OldTextSize(HKEY Key, const char *Name) {
  DWORD Type = 0, Size = 0;
  if (RegQueryValueExA(Key, Name, NULL, &Type, NULL, &Size) != ERROR_SUCCESS ||
      (Type != REG_SZ && Type != REG_EXPAND_SZ))
    return 0;
  return Size + 1;
}

// A text the 1.x build kept: its bytes up to the first NUL, from CodePage
// (the page it was typed in) into Text, Size units with the NUL. False, and
// Text empty, when it is not there, no text, or holds more than Size - 1
// bytes (more than that build would have written).
static inline bool ReadOldText(HKEY Key, const char *Name, UINT CodePage, wchar_t *Text,
                               DWORD Size) {
  if (!Size) return false;
  Text[0] = 0;
  DWORD Bytes = OldTextSize(Key, Name);
  if (!Bytes || Bytes > Size) return false;
  char *Stored = (char *)malloc(Bytes);
  if (!Stored) return false;
  DWORD Type = 0, Count = Bytes - 1;
  bool Read = RegQueryValueExA(Key, Name, NULL, &Type, (BYTE *)Stored, &Count) == ERROR_SUCCESS &&
              (Type == REG_SZ || Type == REG_EXPAND_SZ);
  if (Read) {
    Stored[Count] = 0;
    int Length = (int)strlen(Stored);
    int Units = Length ? MultiByteToWideChar(CodePage, 0, Stored, Length, Text, (int)Size - 1) : 0;
    Read = !Length || Units > 0;
    Text[Read ? Units : 0] = 0;
  }
  free(Stored);
  return Read;
}

// The mark in the root of a native plug-in's store (a number) that its 1.x
// build's settings were taken over, or found absent: from then on the store
// is the user's own, and nothing is taken over again.
#define TAKEN_OVER_MARK L"TakenOver"

// Whether the store holds the mark, or one of the names earlier native
// builds gave it.
static inline bool TakenOverBefore(const far3::PluginStartupInfo &Info, HANDLE Store) {
  static const wchar_t *const Marks[] = {TAKEN_OVER_MARK, L"Taken over", L"NativeSince"};
  for (size_t I = 0; I < sizeof Marks / sizeof *Marks; I++) {
    far3::FarSettingsItem Item;
    memset(&Item, 0, sizeof Item);
    Item.StructSize = sizeof Item;
    Item.Name = Marks[I];
    Item.Type = far3::FST_QWORD;
    if (Info.SettingsControl(Store, far3::SCTL_GET, 0, &Item)) return true;
  }
  return false;
}

static inline void MarkTakenOver(const far3::PluginStartupInfo &Info, HANDLE Store) {
  far3::FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.StructSize = sizeof Item;
  Item.Name = TAKEN_OVER_MARK;
  Item.Type = far3::FST_QWORD;
  Item.Value.Number = 1;
  Info.SettingsControl(Store, far3::SCTL_SET, 0, &Item);
}

#endif
