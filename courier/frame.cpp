#include "courier.h"

#include "text.h"

#include <stdlib.h>
#include <string.h>

PluginStartupInfo StartupInfo;
char PluginKeyPath[PLUGIN_KEY_PATH_SIZE];
char LastRecipients[RECIPIENTS_SIZE];
HostDialogServices DialogServices;

// Held blocks: at most the dialog's items, the address list, one buffer per
// level of network containers (16) and the message buffers at once.
enum { KEY_PATH_SIZE = 512, MAX_BUSY_NOTICES = 8, MAX_HELD_BLOCKS = 24 };

const char *GetMessageText(int MsgNumber) {
  const char *Text = StartupInfo.GetMsg(StartupInfo.ModuleNumber, MsgNumber);
  return Text ? Text : "";
}

static void ShowBox(FARDWORD Flags, const char *HelpTopic, int MsgNumber, int HintNumber) {
  const char *Lines[4];
  int Count = 0;
  Lines[Count++] = GetMessageText(MErrorTitle);
  Lines[Count++] = GetMessageText(MsgNumber);
  if (HintNumber) Lines[Count++] = GetMessageText(HintNumber);
  Lines[Count++] = GetMessageText(MOk);
  StartupInfo.Message(StartupInfo.ModuleNumber, Flags, HelpTopic, Lines, Count, 1);
}

void ShowError(int MsgNumber, int HintNumber) {
  ShowBox(FMSG_WARNING, "Trouble", MsgNumber, HintNumber);
}
// From the message dialog: what a button could not do.
void ShowNotice(int MsgNumber, int HintNumber) { ShowBox(0, "Message", MsgNumber, HintNumber); }

// Screens saved by the busy notices alive and blocks held, oldest first. A
// failure jumps over a notice's destructor and a block's release;
// OpenPlugin's handler then restores and releases what is left here. Beyond
// the table's size an entry is only not kept for that.
static void *BusyScreens[MAX_BUSY_NOTICES];
static int BusyCount;
static void *HeldBlocks[MAX_HELD_BLOCKS];
static int HeldCount;

static void KeepEntry(void **Table, int *Count, int Size, void *Entry) {
  if (Entry && *Count < Size) Table[(*Count)++] = Entry;
}

static void ForgetEntry(void **Table, int *Count, void *Entry) {
  for (int I = *Count - 1; I >= 0; I--)
    if (Table[I] == Entry) {
      memmove(Table + I, Table + I + 1, (*Count - I - 1) * sizeof *Table);
      --*Count;
      return;
    }
}

Warning::Warning(int MsgNumber) {
  SavedScreen = StartupInfo.SaveScreen(0, 0, -1, -1);
  KeepEntry(BusyScreens, &BusyCount, MAX_BUSY_NOTICES, SavedScreen);
  Lines[0] = "";
  Lines[1] = GetMessageText(MsgNumber);
  StartupInfo.Message(StartupInfo.ModuleNumber, 0, NULL, Lines, 2, 0);
}

Warning::~Warning() {
  ForgetEntry(BusyScreens, &BusyCount, SavedScreen);
  StartupInfo.RestoreScreen(SavedScreen);
}

void RestoreBusyNotices() {
  while (BusyCount > 0) StartupInfo.RestoreScreen(BusyScreens[--BusyCount]);
}

void ExpandDialogItems(const PackedDialogItem *Packed, FarDialogItem *Items, int Count) {
  for (int I = 0; I < Count; I++) {
    const PackedDialogItem &P = Packed[I];
    FarDialogItem &D = Items[I];
    memset(&D, 0, sizeof D);
    D.Type = P.Type;
    D.X1 = P.X1, D.Y1 = P.Y1, D.X2 = P.X2, D.Y2 = P.Y2;
    D.Focus = P.Focus;
    // The union's widest member, so that a history name's address survives.
    D.History = (const char *)P.Selected;
    D.Flags = P.Flags;
    D.DefaultButton = P.DefaultButton;
    if ((uintptr_t)P.Data < MESSAGE_NUMBER_LIMIT)
      CopyText(D.Data, GetMessageText((int)P.Data), sizeof D.Data);
    else
      CopyText(D.Data, (const char *)P.Data, sizeof D.Data);
  }
}

void *AllocateOrFail(size_t Size) {
  void *Block = malloc(Size);
  if (!Block) RaiseException(STATUS_NO_MEMORY, EXCEPTION_NONCONTINUABLE, 0, NULL);
  KeepEntry(HeldBlocks, &HeldCount, MAX_HELD_BLOCKS, Block);
  return Block;
}

void *AllocateZeroed(size_t Size) {
  void *Block = calloc(1, Size);
  KeepEntry(HeldBlocks, &HeldCount, MAX_HELD_BLOCKS, Block);
  return Block;
}

void *ResizeBlock(void *Block, size_t Size) {
  ForgetEntry(HeldBlocks, &HeldCount, Block);
  void *Resized = realloc(Block, Size);
  KeepEntry(HeldBlocks, &HeldCount, MAX_HELD_BLOCKS, Resized ? Resized : Block);
  return Resized;
}

void ReleaseBlock(void *Block) {
  ForgetEntry(HeldBlocks, &HeldCount, Block);
  free(Block);
}

void ReleaseHeldBlocks() {
  while (HeldCount > 0) free(HeldBlocks[--HeldCount]);
}

// PluginKeyPath, then "\" and SubKey; false when there is no valid path.
static bool ComposePluginKeyPath(char *Path, const char *SubKey) {
  if (!PluginKeyPath[0]) return false;
  if (!SubKey || !*SubKey) return ComposeKeyPath(Path, KEY_PATH_SIZE, PluginKeyPath, "");
  char Tail[KEY_PATH_SIZE];
  return ComposeKeyPath(Tail, sizeof Tail, "\\", SubKey) &&
         ComposeKeyPath(Path, KEY_PATH_SIZE, PluginKeyPath, Tail);
}

HKEY CreatePluginKey(HKEY Root, const char *SubKey) {
  char Path[KEY_PATH_SIZE];
  HKEY Key;
  if (!ComposePluginKeyPath(Path, SubKey) ||
      RegCreateKeyExA(Root, Path, 0, NULL, 0, KEY_WRITE, NULL, &Key, NULL) != ERROR_SUCCESS)
    return 0;
  return Key;
}

HKEY OpenPluginKey(HKEY Root, const char *SubKey) {
  char Path[KEY_PATH_SIZE];
  HKEY Key;
  if (!ComposePluginKeyPath(Path, SubKey) ||
      RegOpenKeyExA(Root, Path, 0, KEY_QUERY_VALUE, &Key) != ERROR_SUCCESS)
    return 0;
  return Key;
}

void WriteStringSetting(HKEY Root, const char *SubKey, const char *ValueName, const char *Text) {
  HKEY Key = CreatePluginKey(Root, SubKey);
  if (!Key) return;
  RegSetValueExA(Key, ValueName, 0, REG_SZ, (const BYTE *)Text, (DWORD)strlen(Text) + 1);
  RegCloseKey(Key);
}

int ReadStringSetting(HKEY Root, const char *SubKey, const char *ValueName, char *Buffer,
                      const char *Default, DWORD Size) {
  if (!Size) return 0;
  HKEY Key = OpenPluginKey(Root, SubKey);
  bool Read = false;
  if (Key) {
    DWORD Count = Size;
    if (RegQueryValueExA(Key, ValueName, NULL, NULL, (BYTE *)Buffer, &Count) == ERROR_SUCCESS &&
        Count <= Size) {
      // A value kept without its terminator must still fit one.
      if (Count == 0 || Buffer[Count - 1] == 0) Read = true, Buffer[Count ? Count - 1 : 0] = 0;
      else if (Count < Size) Read = true, Buffer[Count] = 0;
    }
    RegCloseKey(Key);
  }
  if (!Read) CopyText(Buffer, Default, Size);
  return Read;
}
