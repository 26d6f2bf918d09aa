#include "courier.h"

#include "report.h"
#include "text.h"

#include <lm.h>
#include <stdlib.h>
#include <string.h>

enum {
  HISTORY_ENTRIES = 10,
  HISTORY_ENTRY_SIZE = 3584,
  UNICODE_MESSAGE_SIZE = 3598,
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

#define MESSAGE_LINE(Row) {DI_EDIT, 19, Row, 65, 0, 0, 0, DIF_EDITOR, 0, (INT_PTR)""}

static const PackedDialogItem MessageItems[MESSAGE_ITEMS] = {
  {DI_TEXT, 6, 2, 0, 0, 0, 0, 0, 0, MRecipientLabel},
  {DI_EDIT, 19, 2, 53, 0, 1, (INT_PTR)RecipientHistoryName, DIF_HISTORY, 0, (INT_PTR)""},
  {DI_BUTTON, 56, 2, 0, 0, 0, 0, 0, 0, MBrowse},
  {DI_TEXT, 6, 4, 0, 0, 0, 0, 0, 0, MLinesLabel},
  MESSAGE_LINE(4), MESSAGE_LINE(5), MESSAGE_LINE(6), MESSAGE_LINE(7),
  MESSAGE_LINE(8), MESSAGE_LINE(9), MESSAGE_LINE(10),
  {DI_BUTTON, 6, 12, 0, 0, 0, 0, 0, 1, MSend},
  {DI_BUTTON, 56, 12, 0, 0, 0, 0, 0, 0, MHistory},
  {DI_DOUBLEBOX, 3, 1, 68, 13, 0, 0, 0, 0, MMessageTitle},
};

static char HistoryName[sizeof "COURIER_message0"];

const char *HistoryValueName(int Entry) {
  memcpy(HistoryName, "COURIER_message", sizeof "COURIER_message" - 1);
  HistoryName[sizeof HistoryName - 2] = (char)('0' + Entry % 10);
  HistoryName[sizeof HistoryName - 1] = 0;
  return HistoryName;
}

static void ReadHistoryEntry(int Entry, char *Buffer, DWORD Size) {
  ReadStringSetting(HKEY_CURRENT_USER, "", HistoryValueName(Entry), Buffer, "", Size);
}

int LoadHistoryEntry(int *Cursor, char *Buffer, DWORD Size) {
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

bool IsInHistory(const char *Text, char *Buffer) {
  for (int Entry = 0; Entry < HISTORY_ENTRIES; Entry++) {
    ReadHistoryEntry(Entry, Buffer, HISTORY_ENTRY_SIZE);
    if (strcmp(Buffer, Text) == 0) return true;
  }
  return false;
}

void AddToHistory(const char *Text) {
  char *Buffer = (char *)AllocateOrFail(HISTORY_ENTRY_SIZE);
  if (!IsInHistory(Text, Buffer)) {
    int Newest = HISTORY_ENTRIES - 1;
    for (; Newest >= 0; Newest--) {
      ReadHistoryEntry(Newest, Buffer, HISTORY_ENTRY_SIZE);
      if (Buffer[0]) break;
    }
    if (Newest == HISTORY_ENTRIES - 1) {
      for (int Entry = 0; Entry < HISTORY_ENTRIES - 1; Entry++) {
        ReadHistoryEntry(Entry + 1, Buffer, HISTORY_ENTRY_SIZE);
        WriteStringSetting(HKEY_CURRENT_USER, "", HistoryValueName(Entry), Buffer);
      }
    } else {
      Newest++;
    }
    WriteStringSetting(HKEY_CURRENT_USER, "", HistoryValueName(Newest), Text);
  }
  ReleaseBlock(Buffer);
}

// Sends to each name of the ';'-separated list in turn until one fails;
// returns the status of the last send, and in *Failed where the name that
// failed begins. Route 1 tries the sessions route for a name the messenger
// can't reach.
static NET_API_STATUS SendToRecipients(const char *Recipients, const WCHAR *Message,
                                       DWORD Bytes, int Route, const char **Failed) {
  NET_API_STATUS Status = NERR_Success;
  const char *Cursor = Recipients;
  for (;;) {
    const char *End = strchr(Cursor, ';');
    size_t Len = End ? (size_t)(End - Cursor) : strlen(Cursor);
    char Name[NAME_SIZE];
    if (Len > NAME_SIZE - 1) Len = NAME_SIZE - 1;
    memcpy(Name, Cursor, Len);
    Name[Len] = 0;
    WCHAR WideName[NAME_SIZE];
    if (!MultiByteToWideChar(CP_OEMCP, MB_PRECOMPOSED, Name, -1, WideName, NAME_SIZE))
      WideName[0] = 0;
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
static bool SendFromDialog(FarDialogItem *Items) {
  const char *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Data;
  const char *Recipients = Items[ITEM_RECIPIENTS].Data;

  char *Text = (char *)AllocateOrFail(MESSAGE_TEXT_SIZE);
  WCHAR *Wide = (WCHAR *)AllocateOrFail(UNICODE_MESSAGE_SIZE * sizeof(WCHAR));
  BuildMessageText(Text, MESSAGE_TEXT_SIZE, Lines, MESSAGE_LINES);
  int Chars = MultiByteToWideChar(CP_OEMCP, MB_PRECOMPOSED, Text, -1, Wide, UNICODE_MESSAGE_SIZE);
  if (Chars <= 0) Wide[0] = 0, Chars = 1;

  NET_API_STATUS Status;
  const char *Failed;
  int Route = ReadRouteSetting();
  {
    Warning Busy(MSending);
    Status = SendToRecipients(Recipients, Wide, (DWORD)(Chars - 1) * sizeof(WCHAR), Route, &Failed);
    EndSessionRoute();
  }
  ReleaseBlock(Wide);
  if (Status != NERR_Success) {
    const char *End = strchr(Failed, ';');
    ShowSendError(Failed, End ? (size_t)(End - Failed) : strlen(Failed), Status,
                  End ? End + 1 : "");
  }
  AddToHistory(Text);
  ReleaseBlock(Text);
  CopyText(LastRecipients, Recipients, sizeof LastRecipients);
  return Status == NERR_Success;
}

// The message the dialog holds, as it would be sent and stored (Text holds
// MESSAGE_TEXT_SIZE bytes).
static void ComposeShownText(FarDialogItem *Items, char *Text) {
  const char *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Data;
  BuildMessageText(Text, MESSAGE_TEXT_SIZE, Lines, MESSAGE_LINES);
}

// Recall: the next older entry. The entry the dialog already shows (a failed
// send's, a message closed with Esc and opened again by Recall) is passed
// over, so each press brings something else while there is something else.
static void LoadFromHistory(FarDialogItem *Items, int *Cursor) {
  char *Entry = (char *)AllocateOrFail(HISTORY_ENTRY_SIZE);
  char *Shown = (char *)AllocateOrFail(MESSAGE_TEXT_SIZE);
  ComposeShownText(Items, Shown);
  int Result = LoadHistoryEntry(Cursor, Entry, HISTORY_ENTRY_SIZE);
  // Entries differ from one another: a second read that matches as well
  // found the only one, and showing it changes nothing.
  if (Result == 0 && strcmp(Entry, Shown) == 0)
    Result = LoadHistoryEntry(Cursor, Entry, HISTORY_ENTRY_SIZE);
  ReleaseBlock(Shown);
  if (Result == 0) {
    char *Lines[MESSAGE_LINES];
    for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Data;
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
static void KeepClosedMessage(FarDialogItem *Items) {
  char *Text = (char *)AllocateOrFail(MESSAGE_TEXT_SIZE);
  ComposeShownText(Items, Text);
  if (Text[0]) {
    AddToHistory(Text);
    CopyText(LastRecipients, Items[ITEM_RECIPIENTS].Data, sizeof LastRecipients);
  }
  ReleaseBlock(Text);
}

static void MoveFocus(FarDialogItem *Items, int Item) {
  for (int I = 0; I < MESSAGE_ITEMS; I++) Items[I].Focus = I == Item;
}

// Send, or what stands in its way. True when the dialog is done: the message
// reached every recipient. Otherwise the dialog is shown again with what it
// holds, the focus where something is missing.
static bool TrySend(FarDialogItem *Items) {
  // The host closes through the default button on Enter in the recipient
  // field too: there Enter goes on to the message.
  if (Items[ITEM_RECIPIENTS].Focus) {
    MoveFocus(Items, ITEM_FIRST_LINE);
    return false;
  }
  const char *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = Items[ITEM_FIRST_LINE + I].Data;
  if (!Items[ITEM_RECIPIENTS].Data[0]) {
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
static FarDialogItem *ShownItems;
// The lines a failed dialog held, shown again at the next opening.
static char UnsentLines[MESSAGE_LINES][LINE_SIZE];

// Set while Send has the focus that Enter on the last line gave it: a
// character typed then is dropped, being meant as more text, not as a
// button's letter (a letter presses its button where no field has the focus).
static bool SendReachedFromLastLine;

static intptr_t SendToDialog(void *Dialog, int Msg, int Item, intptr_t Param) {
  return DialogServices.SendDlgMessage(Dialog, Msg, Item, Param);
}

// Up and Down between the message lines: the cursor keeps its column where
// the other line's text reaches that far, else it stands at the text's end.
// (The host keeps the column even past the end, and what is typed there
// comes after blanks that nobody typed.)
static void MoveBetweenLines(void *Dialog, int From, int To) {
  COORD Cursor = {0, 0};
  SendToDialog(Dialog, DM_GETCURSORPOS, From, (intptr_t)&Cursor);
  intptr_t Length = SendToDialog(Dialog, DM_GETTEXTLENGTH, To, 0);
  if (Cursor.X < 0) Cursor.X = 0;
  if (Length >= 0 && Cursor.X > Length) Cursor.X = (SHORT)Length;
  SendToDialog(Dialog, DM_SETFOCUS, To, 0);
  SendToDialog(Dialog, DM_SETCURSORPOS, To, (intptr_t)&Cursor);
}

// True when the key is handled here.
static bool TakeKey(void *Dialog, int Item, intptr_t Key) {
  bool Printable = Key >= ' ' && Key < 256;
  if (Item == ITEM_SEND && SendReachedFromLastLine) {
    if (Printable) return true;
    SendReachedFromLastLine = false;
    return false;
  }
  SendReachedFromLastLine = false;
  int Line = Item - ITEM_FIRST_LINE;
  if (Line < 0 || Line >= MESSAGE_LINES) return false;
  if (Key == FAR_KEY_ENTER || Key == FAR_KEY_NUMENTER) {
    // The host opens no line after the last: Enter there goes on to Send,
    // and nothing typed next runs into the last line unseen.
    if (Line != MESSAGE_LINES - 1) return false;
    SendToDialog(Dialog, DM_SETFOCUS, ITEM_SEND, 0);
    SendReachedFromLastLine = true;
    return true;
  }
  if (Key == FAR_KEY_DOWN && Line + 1 < MESSAGE_LINES) {
    MoveBetweenLines(Dialog, Item, Item + 1);
    return true;
  }
  if (Key == FAR_KEY_UP && Line > 0) {
    MoveBetweenLines(Dialog, Item, Item - 1);
    return true;
  }
  return false;
}

static intptr_t FARAPI MessageDialogProc(void *Dialog, int Msg, int Param1, intptr_t Param2) {
  if (Msg == DN_KEY && TakeKey(Dialog, Param1, Param2)) return 1;
  return DialogServices.DefaultDlgProc(Dialog, Msg, Param1, Param2);
}

static int ShowMessageDialog(FarDialogItem *Items) {
  SendReachedFromLastLine = false;
  if (DialogServices.DialogEx && DialogServices.SendDlgMessage && DialogServices.DefaultDlgProc)
    return DialogServices.DialogEx(StartupInfo.ModuleNumber, -1, -1, 72, 15, "Message", Items,
                                   MESSAGE_ITEMS, 0, 0, MessageDialogProc, 0);
  return StartupInfo.Dialog(StartupInfo.ModuleNumber, -1, -1, 72, 15, "Message", Items,
                            MESSAGE_ITEMS);
}

static int RunDialogLoop(FarDialogItem *Items, const char *Sources) {
  int Cursor = -1;
  for (;;) {
    int Result = ShowMessageDialog(Items);
    // The host's fields hold their texts terminated; ours never run past them.
    for (int I = 0; I < MESSAGE_ITEMS; I++) Items[I].Data[sizeof Items[I].Data - 1] = 0;
    if (Result == ITEM_BROWSE) ChooseRecipients(Items[ITEM_RECIPIENTS].Data, Sources);
    else if (Result == ITEM_HISTORY) LoadFromHistory(Items, &Cursor);
    else if (Result == ITEM_SEND) {
      if (TrySend(Items)) return 1;
    } else {
      KeepClosedMessage(Items);
      return 0;
    }
  }
}

int RunMessageDialog(const char *Sources) {
  FarDialogItem *Items = (FarDialogItem *)AllocateOrFail(MESSAGE_ITEMS * sizeof(FarDialogItem));
  ExpandDialogItems(MessageItems, Items, MESSAGE_ITEMS);
  CopyText(Items[ITEM_RECIPIENTS].Data, LastRecipients, sizeof Items[ITEM_RECIPIENTS].Data);
  for (int I = 0; I < MESSAGE_LINES; I++) {
    CopyText(Items[ITEM_FIRST_LINE + I].Data, UnsentLines[I], LINE_SIZE);
    UnsentLines[I][0] = 0;
  }
  ShownItems = Items;
  int Result = RunDialogLoop(Items, Sources);
  ShownItems = NULL;
  ReleaseBlock(Items);
  return Result;
}

bool KeepUnsentMessage() {
  FarDialogItem *Items = ShownItems;
  ShownItems = NULL;
  if (!Items) return false;
  CopyText(LastRecipients, Items[ITEM_RECIPIENTS].Data, sizeof LastRecipients);
  bool Typed = false;
  for (int I = 0; I < MESSAGE_LINES; I++) {
    CopyText(UnsentLines[I], Items[ITEM_FIRST_LINE + I].Data, sizeof UnsentLines[I]);
    Typed |= UnsentLines[I][0] != 0;
  }
  return Typed;
}

void KeepUnsentMessageInHistory() {
  const char *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Lines[I] = UnsentLines[I];
  if (FindLastLine(Lines, MESSAGE_LINES) < 0) return;
  char *Text = (char *)AllocateOrFail(MESSAGE_TEXT_SIZE);
  BuildMessageText(Text, MESSAGE_TEXT_SIZE, Lines, MESSAGE_LINES);
  AddToHistory(Text);
  ReleaseBlock(Text);
}
