#include "courier.h"

#include "text.h"

#include <stdlib.h>
#include <string.h>

wchar_t LastRecipients[RECIPIENTS_SIZE];

// Held blocks: at most the dialog's items, the address list, one buffer per
// level of network containers (16) and the message buffers at once.
enum { MAX_BUSY_NOTICES = 8, MAX_HELD_BLOCKS = 24 };

const wchar_t *GetMessageText(int MsgNumber) { return HostMessageText(MsgNumber); }

static void ShowBox(HostWindow Kind, const char *HelpTopic, int MsgNumber, int HintNumber) {
  const wchar_t *Lines[4];
  int Count = 0;
  Lines[Count++] = GetMessageText(MErrorTitle);
  Lines[Count++] = GetMessageText(MsgNumber);
  if (HintNumber) Lines[Count++] = GetMessageText(HintNumber);
  Lines[Count++] = GetMessageText(MOk);
  HostShowMessage(Kind, Kind == WINDOW_ERROR, HelpTopic, Lines, Count, 1);
}

void ShowError(int MsgNumber, int HintNumber) {
  ShowBox(WINDOW_ERROR, "Trouble", MsgNumber, HintNumber);
}
// From the message dialog: what a button could not do.
void ShowNotice(int MsgNumber, int HintNumber) {
  ShowBox(WINDOW_NOTICE, "Message", MsgNumber, HintNumber);
}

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
  SavedScreen = HostSaveScreen();
  KeepEntry(BusyScreens, &BusyCount, MAX_BUSY_NOTICES, SavedScreen);
  const wchar_t *Lines[2] = {L"", GetMessageText(MsgNumber)};
  HostShowMessage(WINDOW_BUSY, false, NULL, Lines, 2, 0);
}

Warning::~Warning() {
  ForgetEntry(BusyScreens, &BusyCount, SavedScreen);
  HostRestoreScreen(SavedScreen);
}

void RestoreBusyNotices() {
  while (BusyCount > 0) HostRestoreScreen(BusyScreens[--BusyCount]);
}

void ExpandDialogItems(const PackedDialogItem *Packed, HostDialogItem *Items, int Count) {
  for (int I = 0; I < Count; I++) {
    const PackedDialogItem &P = Packed[I];
    HostDialogItem &D = Items[I];
    memset(&D, 0, sizeof D);
    D.Type = P.Type;
    D.X1 = P.X1, D.Y1 = P.Y1, D.X2 = P.X2, D.Y2 = P.Y2;
    D.Focus = P.Focus != 0;
    D.History = P.History;
    D.Flags = P.Flags;
    D.Default = P.DefaultButton != 0;
    if ((uintptr_t)P.Data < MESSAGE_NUMBER_LIMIT) {
      CopyText(D.Text, GetMessageText((int)P.Data), ITEM_TEXT_SIZE);
    } else {
      // A literal is ASCII.
      const char *Literal = (const char *)P.Data;
      size_t Len = 0;
      for (; Literal[Len] && Len + 1 < ITEM_TEXT_SIZE; Len++) D.Text[Len] = (unsigned char)Literal[Len];
      D.Text[Len] = 0;
    }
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
