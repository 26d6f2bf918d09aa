#include "courier.h"

#include "report.h"
#include "text.h"

#include <lm.h>
#include <stdlib.h>
#include <string.h>

enum {
  HISTORY_ENTRIES = 10,
  HISTORY_ENTRY_SIZE = 3584,
  NAME_SIZE = 512,
};

enum {
  ITEM_RECIPIENTS = 1,
  ITEM_BROWSE = 2,
  ITEM_FIRST_LINE = 4,
  ITEM_SEND = 11,
  ITEM_HISTORY = 12,
  MESSAGE_ITEMS = 14,
};

static const char RecipientHistoryName[] = "COURIER_Recipient";

#define MESSAGE_LINE(Row) {ITEM_EDIT, 19, Row, 65, 0, 0, NULL, ITEM_MESSAGE_LINE, 0, (INT_PTR)""}

static const PackedDialogItem MessageItems[MESSAGE_ITEMS] = {
  {ITEM_TEXT, 6, 2, 0, 0, 0, NULL, 0, 0, MRecipientLabel},
  {ITEM_EDIT, 19, 2, 53, 0, 1, RecipientHistoryName, 0, 0, (INT_PTR)""},
  {ITEM_BUTTON, 56, 2, 0, 0, 0, NULL, 0, 0, MBrowse},
  {ITEM_TEXT, 6, 4, 0, 0, 0, NULL, 0, 0, MLinesLabel},
  MESSAGE_LINE(4), MESSAGE_LINE(5), MESSAGE_LINE(6), MESSAGE_LINE(7),
  MESSAGE_LINE(8), MESSAGE_LINE(9), MESSAGE_LINE(10),
  {ITEM_BUTTON, 6, 12, 0, 0, 0, NULL, 0, 1, MSend},
  {ITEM_BUTTON, 56, 12, 0, 0, 0, NULL, 0, 0, MHistory},
  {ITEM_DOUBLEBOX, 3, 1, 68, 13, 0, NULL, 0, 0, MMessageTitle},
};

static char HistoryName[sizeof "COURIER_message0"];

const char *HistoryValueName(int Entry) {
  memcpy(HistoryName, "COURIER_message", sizeof "COURIER_message" - 1);
  HistoryName[sizeof HistoryName - 2] = (char)('0' + Entry % 10);
  HistoryName[sizeof HistoryName - 1] = 0;
  return HistoryName;
}

static void ReadHistoryEntry(int Entry, wchar_t *Buffer, DWORD Size) {
  HostReadText(HistoryValueName(Entry), Buffer, Size, L"");
}

static int LoadHistoryEntry(int *Cursor, wchar_t *Buffer, DWORD Size) {
  if (*Cursor >= 0) {
    ReadHistoryEntry(*Cursor, Buffer, Size);
    --*Cursor;
    return 0;
  }
  for (int Entry = HISTORY_ENTRIES - 1; Entry >= 0; Entry--) {
    ReadHistoryEntry(Entry, Buffer, Size);
    if (Buffer[0]) {
      *Cursor = Entry - 1;
      return 0;
    }
  }
  return 1;
}

static bool IsInHistory(const wchar_t *Text, wchar_t *Buffer) {
  for (int Entry = 0; Entry < HISTORY_ENTRIES; Entry++) {
    ReadHistoryEntry(Entry, Buffer, HISTORY_ENTRY_SIZE);
    if (CompareText(Buffer, Text) == 0) return true;
  }
  return false;
}

static void AddToHistory(const wchar_t *Text) {
  wchar_t *Buffer = (wchar_t *)AllocateOrFail(HISTORY_ENTRY_SIZE * sizeof(wchar_t));
  if (!IsInHistory(Text, Buffer)) {
    int Newest = HISTORY_ENTRIES - 1;
    for (; Newest >= 0; Newest--) {
      ReadHistoryEntry(Newest, Buffer, HISTORY_ENTRY_SIZE);
      if (Buffer[0]) break;
    }
    if (Newest == HISTORY_ENTRIES - 1) {
      for (int Entry = 0; Entry < HISTORY_ENTRIES - 1; Entry++) {
        ReadHistoryEntry(Entry + 1, Buffer, HISTORY_ENTRY_SIZE);
        HostWriteText(HistoryValueName(Entry), Buffer);
      }
    } else {
      Newest++;
    }
    HostWriteText(HistoryValueName(Newest), Text);
  }
  ReleaseBlock(Buffer);
}

// Sends to each name of the ';'-separated list in turn until one fails;
// returns the status of the last send, and in *Failed where the name that
// failed begins. Route 1 tries the sessions route for a name the messenger
// can't reach.
static NET_API_STATUS SendToRecipients(const wchar_t *Recipients, const WCHAR *Message,
                                       DWORD Bytes, int Route, const wchar_t **Failed) {
  NET_API_STATUS Status = NERR_Success;
  const wchar_t *Cursor = Recipients;
  for (;;) {
    const wchar_t *End = FindChar(Cursor, L';');
    size_t Len = End ? (size_t)(End - Cursor) : TextLength(Cursor);
    WCHAR WideName[NAME_SIZE];
    if (Len > NAME_SIZE - 1) Len = NAME_SIZE - 1;
    memcpy(WideName, Cursor, Len * sizeof(WCHAR));
    WideName[Len] = 0;
    Status = NetMessageBufferSend(NULL, WideName, NULL, (BYTE *)Message, Bytes);
    if (Status != NERR_Success && Route && MessengerIsAbsent(Status))
      Status = SendToSessions(WideName, Message, Bytes, Status);
    *Failed = Cursor;
    if (Status != NERR_Success || !End) return Status;
    Cursor = End + 1;
  }
}

// Sends the dialog's text to its recipients: true when every one got it. A
// failed send is kept all the same (the history, the recipients), so that
// nothing typed is lost.
static bool SendFromDialog(HostDialogItem *Items) {
  const wchar_t *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Text;
  const wchar_t *Recipients = Items[ITEM_RECIPIENTS].Text;

  wchar_t *Text = (wchar_t *)AllocateOrFail(MESSAGE_TEXT_SIZE * sizeof(wchar_t));
  size_t Chars = BuildMessageText(Text, MESSAGE_TEXT_SIZE, Lines, MESSAGE_LINES);

  NET_API_STATUS Status;
  const wchar_t *Failed;
  int Route = ReadRouteSetting();
  {
    Warning Busy(MSending);
    Status = SendToRecipients(Recipients, Text, (DWORD)(Chars * sizeof(WCHAR)), Route, &Failed);
    EndSessionRoute();
  }
  if (Status != NERR_Success) {
    const wchar_t *End = FindChar(Failed, L';');
    ShowSendError(Failed, End ? (size_t)(End - Failed) : TextLength(Failed), Status,
                  End ? End + 1 : L"");
  }
  AddToHistory(Text);
  ReleaseBlock(Text);
  CopyText(LastRecipients, Recipients, RECIPIENTS_SIZE);
  return Status == NERR_Success;
}

// The message the dialog holds, as it would be sent and stored (Text holds
// MESSAGE_TEXT_SIZE characters).
static void ComposeShownText(HostDialogItem *Items, wchar_t *Text) {
  const wchar_t *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Text;
  BuildMessageText(Text, MESSAGE_TEXT_SIZE, Lines, MESSAGE_LINES);
}

// Recall: the next older entry. The entry the dialog already shows (a failed
// send's, a message closed with Esc and opened again by Recall) is passed
// over, so each press brings something else while there is something else.
static void LoadFromHistory(HostDialogItem *Items, int *Cursor) {
  wchar_t *Entry = (wchar_t *)AllocateOrFail(HISTORY_ENTRY_SIZE * sizeof(wchar_t));
  wchar_t *Shown = (wchar_t *)AllocateOrFail(MESSAGE_TEXT_SIZE * sizeof(wchar_t));
  ComposeShownText(Items, Shown);
  int Result = LoadHistoryEntry(Cursor, Entry, HISTORY_ENTRY_SIZE);
  // Entries differ from one another: a second read that matches as well
  // found the only one, and showing it changes nothing.
  if (Result == 0 && CompareText(Entry, Shown) == 0)
    Result = LoadHistoryEntry(Cursor, Entry, HISTORY_ENTRY_SIZE);
  ReleaseBlock(Shown);
  if (Result == 0) {
    wchar_t *Lines[MESSAGE_LINES];
    for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Text;
    SplitMessageText(Entry, Lines, MESSAGE_LINES);
  } else {
    ShowNotice(MHistoryEmpty, 0);
  }
  ReleaseBlock(Entry);
}

// A dialog closed without sending keeps a typed message in the history, with
// its recipients, so that Recall brings back what one Esc closed. The next
// opening starts empty all the same: a user who meant to drop the message
// has nothing to clear.
static void KeepClosedMessage(HostDialogItem *Items) {
  wchar_t *Text = (wchar_t *)AllocateOrFail(MESSAGE_TEXT_SIZE * sizeof(wchar_t));
  ComposeShownText(Items, Text);
  if (Text[0]) {
    AddToHistory(Text);
    CopyText(LastRecipients, Items[ITEM_RECIPIENTS].Text, RECIPIENTS_SIZE);
  }
  ReleaseBlock(Text);
}

static void MoveFocus(HostDialogItem *Items, int Item) {
  for (int I = 0; I < MESSAGE_ITEMS; I++) Items[I].Focus = I == Item;
}

// Send, or what stands in its way. True when the dialog is done: the message
// reached every recipient. Otherwise the dialog is shown again with what it
// holds, the focus where something is missing.
static bool TrySend(HostDialogItem *Items) {
  // The host closes through the default button on Enter in the recipient
  // field too: there Enter goes on to the message.
  if (Items[ITEM_RECIPIENTS].Focus) {
    MoveFocus(Items, ITEM_FIRST_LINE);
    return false;
  }
  const wchar_t *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Text;
  if (!Items[ITEM_RECIPIENTS].Text[0]) {
    ShowNotice(MNoRecipient, 0);
    MoveFocus(Items, ITEM_RECIPIENTS);
    return false;
  }
  if (FindLastLine(Lines, MESSAGE_LINES) < 0) {
    ShowNotice(MNoMessage, 0);
    MoveFocus(Items, ITEM_FIRST_LINE);
    return false;
  }
  return SendFromDialog(Items);
}

// The items of the dialog on screen, for KeepUnsentMessage; null between
// openings.
static HostDialogItem *ShownItems;
// The lines a failed dialog held, shown again at the next opening.
static wchar_t UnsentLines[MESSAGE_LINES][LINE_SIZE];

// Set while Send has the focus that Enter on the last line gave it: a
// character typed then is dropped, being meant as more text, not as a
// button's letter (a letter presses its button where no field has the focus).
static bool SendReachedFromLastLine;

// Up and Down between the message lines: the cursor keeps its column where
// the other line's text reaches that far, else it stands at the text's end.
// (The host keeps the column even past the end, and what is typed there
// comes after blanks that nobody typed.)
static void MoveBetweenLines(void *Dialog, int From, int To) {
  HostCursor Cursor = HostDialogCursor(Dialog, From);
  int Length = HostDialogTextLength(Dialog, To);
  if (Cursor.X < 0) Cursor.X = 0;
  if (Length >= 0 && Cursor.X > Length) Cursor.X = Length;
  HostDialogSetFocus(Dialog, To);
  HostDialogSetCursor(Dialog, To, Cursor);
}

// True when the key is handled here.
static bool TakeKey(void *Dialog, int Item, HostKey Key) {
  if (Item == ITEM_SEND && SendReachedFromLastLine) {
    if (Key == HOST_KEY_PRINTABLE) return true;
    SendReachedFromLastLine = false;
    return false;
  }
  SendReachedFromLastLine = false;
  int Line = Item - ITEM_FIRST_LINE;
  if (Line < 0 || Line >= MESSAGE_LINES) return false;
  if (Key == HOST_KEY_ENTER) {
    // The host opens no line after the last: Enter there goes on to Send,
    // and nothing typed next runs into the last line unseen.
    if (Line != MESSAGE_LINES - 1) return false;
    HostDialogSetFocus(Dialog, ITEM_SEND);
    SendReachedFromLastLine = true;
    return true;
  }
  if (Key == HOST_KEY_DOWN && Line + 1 < MESSAGE_LINES) {
    MoveBetweenLines(Dialog, Item, Item + 1);
    return true;
  }
  if (Key == HOST_KEY_UP && Line > 0) {
    MoveBetweenLines(Dialog, Item, Item - 1);
    return true;
  }
  return false;
}

static int ShowMessageDialog(HostDialogItem *Items) {
  SendReachedFromLastLine = false;
  return HostRunDialog(WINDOW_MESSAGE, 72, 15, "Message", Items, MESSAGE_ITEMS, TakeKey);
}

static int RunDialogLoop(HostDialogItem *Items, const wchar_t *Sources) {
  int Cursor = -1;
  for (;;) {
    int Result = ShowMessageDialog(Items);
    // The fields hold their texts terminated; ours never run past them.
    for (int I = 0; I < MESSAGE_ITEMS; I++) Items[I].Text[ITEM_TEXT_SIZE - 1] = 0;
    if (Result == ITEM_BROWSE) ChooseRecipients(Items[ITEM_RECIPIENTS].Text, Sources);
    else if (Result == ITEM_HISTORY) LoadFromHistory(Items, &Cursor);
    else if (Result == ITEM_SEND) {
      if (TrySend(Items)) return 1;
    } else {
      KeepClosedMessage(Items);
      return 0;
    }
  }
}

int RunMessageDialog(const wchar_t *Sources) {
  HostDialogItem *Items = (HostDialogItem *)AllocateOrFail(MESSAGE_ITEMS * sizeof(HostDialogItem));
  ExpandDialogItems(MessageItems, Items, MESSAGE_ITEMS);
  CopyText(Items[ITEM_RECIPIENTS].Text, LastRecipients, ITEM_TEXT_SIZE);
  for (int I = 0; I < MESSAGE_LINES; I++) {
    CopyText(Items[ITEM_FIRST_LINE + I].Text, UnsentLines[I], LINE_SIZE);
    UnsentLines[I][0] = 0;
  }
  ShownItems = Items;
  int Result = RunDialogLoop(Items, Sources);
  ShownItems = NULL;
  ReleaseBlock(Items);
  return Result;
}

bool KeepUnsentMessage() {
  HostDialogItem *Items = ShownItems;
  ShownItems = NULL;
  if (!Items) return false;
  CopyText(LastRecipients, Items[ITEM_RECIPIENTS].Text, RECIPIENTS_SIZE);
  bool Typed = false;
  for (int I = 0; I < MESSAGE_LINES; I++) {
    CopyText(UnsentLines[I], Items[ITEM_FIRST_LINE + I].Text, LINE_SIZE);
    Typed |= UnsentLines[I][0] != 0;
  }
  return Typed;
}

void KeepUnsentMessageInHistory() {
  const wchar_t *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = UnsentLines[I];
  if (FindLastLine(Lines, MESSAGE_LINES) < 0) return;
  wchar_t *Text = (wchar_t *)AllocateOrFail(MESSAGE_TEXT_SIZE * sizeof(wchar_t));
  BuildMessageText(Text, MESSAGE_TEXT_SIZE, Lines, MESSAGE_LINES);
  AddToHistory(Text);
  ReleaseBlock(Text);
}
