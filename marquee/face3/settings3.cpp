// Settings of the host interface over a native 3.x host: the host's own
// store (roaming, so that its export carries them), the same names as the
// 1.x build's registry values.
#include "host.h"

#include "face3/face3.h"
#include "host/takeover.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

using namespace far3;

namespace {

// The one settings handle every function here shares; INVALID_HANDLE_VALUE means not open, and
// CloseSettings3 puts it back to that.
HANDLE Store = INVALID_HANDLE_VALUE;

// Opens lazily and caches; a failed open leaves Store invalid, so the next call tries again.
HANDLE OpenStore() {
  if (Store != INVALID_HANDLE_VALUE) return Store;
  if (!Info3.SettingsControl) return INVALID_HANDLE_VALUE;
  FarSettingsCreate Create;
  memset(&Create, 0, sizeof Create);
  Create.StructSize = sizeof Create;
  Create.Guid = MarqueeId;
  Create.Handle = INVALID_HANDLE_VALUE;
  // A handle is kept only if the call succeeds and yields a handle that is neither null nor
  // INVALID_HANDLE_VALUE.
  if (Info3.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &Create) &&
      Create.Handle && Create.Handle != INVALID_HANDLE_VALUE)
    Store = Create.Handle;
  return Store;
}

// The root of Key (0 for Marquee's own), created when asked; -1 when it is
// not there.
intptr_t RootOf(const wchar_t *Key, bool Create) {
  // An empty or null key is the root itself (0), found without opening the store.
  if (!Key || !*Key) return 0;
  HANDLE Handle = OpenStore();
  if (Handle == INVALID_HANDLE_VALUE) return -1;
  FarSettingsValue Value = {sizeof Value, 0, Key};
  intptr_t Root = Info3.SettingsControl(Handle, Create ? SCTL_CREATESUBKEY : SCTL_OPENSUBKEY, 0,
                                        &Value);
  // A subkey that cannot be opened or created yields 0 or less, mapped to -1, so KeyExists reports
  // false for it.
  return Root > 0 ? Root : -1;
}

// On a false return Item may be left untouched, so callers read it only after success.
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

// The caller fills Name, Type and Value; the subkey is created if missing, and nothing is written
// when the store or key cannot be had.
void Set(const wchar_t *Key, FarSettingsItem *Item) {
  HANDLE Handle = OpenStore();
  intptr_t Root = RootOf(Key, true);
  if (Handle == INVALID_HANDLE_VALUE || Root < 0) return;
  Item->StructSize = sizeof *Item;
  Item->Root = (size_t)Root;
  Info3.SettingsControl(Handle, SCTL_SET, 0, Item);
}

// The result is a new copy the caller frees; null only when memory runs out.
wchar_t *CopyText(const wchar_t *Text) {
  if (!Text) Text = L"";
  size_t Size = (wcslen(Text) + 1) * sizeof(wchar_t);
  wchar_t *Copy = (wchar_t *)malloc(Size);
  if (Copy) memcpy(Copy, Text, Size);
  return Copy;
}

}  // namespace

// Store is reset before SCTL_FREE, so a later OpenStore opens a fresh handle.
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
  // Only the low 32 bits are kept: -1 written as 0xFFFFFFFF reads back as -1.
  return (int)(unsigned)Item.Value.Number;
}

void WriteNumber(const wchar_t *Key, const wchar_t *Name, int Value) {
  FarSettingsItem Item;
  memset(&Item, 0, sizeof Item);
  Item.Name = Name;
  Item.Type = FST_QWORD;
  // Stored through unsigned, so a negative value is not sign-extended to 64 bits.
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
  // A null value is stored as an empty text.
  Item.Value.String = Value ? Value : L"";
  Set(Key, &Item);
}

bool KeyExists(const wchar_t *Key) { return RootOf(Key, false) >= 0; }

void DeleteKey(const wchar_t *Key) {
  if (!Key || !*Key) return;
  intptr_t Root = RootOf(Key, false);
  // An empty key is refused above, so Marquee's own root (0) is never deleted.
  if (Root <= 0) return;
  FarSettingsValue Value = {sizeof Value, (size_t)Root, NULL};
  Info3.SettingsControl(OpenStore(), SCTL_DELETE, 0, &Value);
}

}  // namespace host

// ---- the 1.x build's settings, taken over once ------------------------------

namespace {

// A text of the 1.x build, whole; null when it is not there.
wchar_t *ReadOldWholeText(HKEY Key, const char *Name, UINT CodePage) {
  // A size of 0 means the value is absent: null, without reading.
  DWORD Size = OldTextSize(Key, Name);
  wchar_t *Text = Size ? (wchar_t *)malloc(Size * sizeof *Text) : NULL;
  if (Text && !ReadOldText(Key, Name, CodePage, Text, Size)) {
    free(Text);
    Text = NULL;
  }
  return Text;
}

}  // namespace

void TakeOverSettings3() {
  HANDLE Handle = OpenStore();
  // The take-over runs only once per store: a marked store is left alone.
  if (Handle == INVALID_HANDLE_VALUE || TakenOverBefore(Info3, Handle)) return;
  if (HKEY Key = OpenOldSettings(L"Marquee")) {
    DWORD Method;
    if (ReadOldNumber(Key, "Method", &Method)) host::WriteNumber(L"", L"Method", (int)Method);
    // Types are read as Type0, Type1, … up to the first that cannot be opened; a gap ends the
    // copy.
    for (unsigned Index = 0; Index < 100000; Index++) {
      char Name[16];
      _snprintf(Name, sizeof Name, "Type%u", Index);
      Name[sizeof Name - 1] = 0;
      HKEY TypeKey;
      if (RegOpenKeyExA(Key, Name, 0, KEY_READ, &TypeKey) != ERROR_SUCCESS) break;
      // Masks and descriptions were typed in the console's page, the word
      // characters in ANSI.
      wchar_t *Mask = ReadOldWholeText(TypeKey, "Mask", CP_OEMCP);
      wchar_t *Description = ReadOldWholeText(TypeKey, "Description", CP_OEMCP);
      wchar_t *Charset = ReadOldWholeText(TypeKey, "Charset", CP_ACP);
      RegCloseKey(TypeKey);
      wchar_t WideName[16];
      // Widens the ASCII name byte by byte, terminator included, e.g. "Type3".
      for (int I = 0; I < 16; I++) WideName[I] = (wchar_t)(unsigned char)Name[I];
      // A text missing from the 1.x key is written as an empty text, since WriteText stores null
      // as empty.
      host::WriteText(WideName, L"Mask", Mask);
      host::WriteText(WideName, L"Description", Description);
      host::WriteText(WideName, L"Charset", Charset);
      free(Mask);
      free(Description);
      free(Charset);
    }
    RegCloseKey(Key);
  }
  // Marked even when no 1.x key was found, so a later start does not look again.
  MarkTakenOver(Info3, Handle);
  CloseSettings3();
}
