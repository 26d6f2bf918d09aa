// Courier's host interface over the 1.x services: texts go to and come from
// the host in the OEM code page.
#include "face1.h"

#include "courier/courier.h"
#include "courier/text.h"

#include <stdlib.h>
#include <string.h>

PluginStartupInfo StartupInfo;
char PluginKeyPath[PLUGIN_KEY_PATH_SIZE];
HostDialogServices DialogServices;

enum {
  // Messages in use at once: an error box holds the most.
  MESSAGE_RING = 16,
  // The size of each ring slot in characters; a longer message is cut by OemToWide.
  MESSAGE_SIZE = 512,
  BOX_LINES = 12,
  BOX_LINE_SIZE = 512,
  DIALOG_ITEMS = 16,
};

// Empty text yields an empty string. Otherwise the conversion is retried one UTF-16 unit shorter
// each time it returns 0. For example, with Size 4 and five one-byte characters, 5 and 4 fail and
// 3 fit, so Dest[3] is the terminator.
void WideToOem(const wchar_t *Text, char *Dest, size_t Size) {
  size_t Len = TextLength(Text);
  // What does not fit is cut a character at a time: a character may take
  // more than one byte.
  for (;;) {
    // Size - 1 bytes are offered, so Dest[Bytes] always has room for the terminator.
    int Bytes = Len ? WideCharToMultiByte(CP_OEMCP, 0, Text, (int)Len, Dest, (int)Size - 1, NULL, NULL)
                    : 0;
    if (Bytes > 0 || !Len) {
      Dest[Bytes] = 0;
      return;
    }
    Len--;
  }
}

void OemToWide(const char *Text, size_t Length, wchar_t *Dest, size_t Size) {
  // A null Text counts as empty. The length stops at the first NUL or at Length, whichever comes
  // first.
  size_t Len = Text ? strnlen(Text, Length) : 0;
  int Chars = 0;
  // The same shrinking retry as WideToOem; if nothing fits, Len reaches 0 and Dest becomes empty.
  while (Len && !(Chars = MultiByteToWideChar(CP_OEMCP, MB_PRECOMPOSED, Text, (int)Len, Dest,
                                              (int)Size - 1)))
    Len--;
  Dest[Chars] = 0;
}

const char *OemMessageText(int Number) {
  // When GetMsg returns null, "" is returned instead.
  const char *Text = StartupInfo.GetMsg(StartupInfo.ModuleNumber, Number);
  return Text ? Text : "";
}

// Messages converted last, reused in turn: a caller holds a few at once. On
// the heap, taken once: a static table would lie in the DLL's file.
const wchar_t *HostMessageText(int Number) {
  static wchar_t (*Ring)[MESSAGE_SIZE];
  static int Next;
  // Allocated on the first call and never released. If calloc fails, every call returns L"" and
  // Ring is tried again next time.
  if (!Ring) Ring = (wchar_t (*)[MESSAGE_SIZE])calloc(MESSAGE_RING, sizeof *Ring);
  if (!Ring) return L"";
  wchar_t *Text = Ring[Next];
  // Next runs from 0 to 15, so the 17th call overwrites the first text; a caller must not hold
  // more than MESSAGE_RING results at once.
  Next = (Next + 1) % MESSAGE_RING;
  // (size_t)-1 leaves the length to the message's own NUL.
  OemToWide(OemMessageText(Number), (size_t)-1, Text, MESSAGE_SIZE);
  return Text;
}

// The window kind is not used by this host. Lines past BOX_LINES are dropped, and each line is cut
// to fit BOX_LINE_SIZE bytes in OEM.
void HostShowMessage(HostWindow, bool Warning, const char *HelpTopic, const wchar_t *const *Lines,
                     int Count, int Buttons) {
  char Oem[BOX_LINES][BOX_LINE_SIZE];
  const char *Shown[BOX_LINES];
  if (Count > BOX_LINES) Count = BOX_LINES;
  for (int I = 0; I < Count; I++) {
    WideToOem(Lines[I], Oem[I], BOX_LINE_SIZE);
    Shown[I] = Oem[I];
  }
  StartupInfo.Message(StartupInfo.ModuleNumber, Warning ? FMSG_WARNING : 0, HelpTopic, Shown,
                      Count, Buttons);
}

void *HostSaveScreen() { return StartupInfo.SaveScreen(0, 0, -1, -1); }
void HostRestoreScreen(void *Screen) { StartupInfo.RestoreScreen(Screen); }

// --- Dialogs ------------------------------------------------------------------

static HostKeyHandler ActiveKeys;

// Codes from ' ' up to 255 are single-byte characters and count as printable. Both Enter keys map
// to HOST_KEY_ENTER.
static HostKey KindOfKey(intptr_t Key) {
  if (Key == FAR_KEY_ENTER || Key == FAR_KEY_NUMENTER) return HOST_KEY_ENTER;
  if (Key == FAR_KEY_UP) return HOST_KEY_UP;
  if (Key == FAR_KEY_DOWN) return HOST_KEY_DOWN;
  if (Key >= ' ' && Key < 256) return HOST_KEY_PRINTABLE;
  return HOST_KEY_OTHER;
}

static intptr_t FARAPI DialogProc(void *Dialog, int Msg, int Param1, intptr_t Param2) {
  // When the handler claims the key, 1 is returned and the default processing is skipped.
  if (Msg == DN_KEY && ActiveKeys && ActiveKeys(Dialog, Param1, KindOfKey(Param2))) return 1;
  return DialogServices.DefaultDlgProc(Dialog, Msg, Param1, Param2);
}

HostCursor HostDialogCursor(void *Dialog, int Item) {
  COORD Cursor = {0, 0};
  DialogServices.SendDlgMessage(Dialog, DM_GETCURSORPOS, Item, (intptr_t)&Cursor);
  HostCursor Result = {Cursor.X, Cursor.Y};
  return Result;
}

void HostDialogSetCursor(void *Dialog, int Item, HostCursor Cursor) {
  COORD Position = {(SHORT)Cursor.X, (SHORT)Cursor.Y};
  DialogServices.SendDlgMessage(Dialog, DM_SETCURSORPOS, Item, (intptr_t)&Position);
}

int HostDialogTextLength(void *Dialog, int Item) {
  return (int)DialogServices.SendDlgMessage(Dialog, DM_GETTEXTLENGTH, Item, 0);
}

void HostDialogSetFocus(void *Dialog, int Item) {
  DialogServices.SendDlgMessage(Dialog, DM_SETFOCUS, Item, 0);
}

static int HostType(unsigned char Type) {
  switch (Type) {
    case ITEM_EDIT: return DI_EDIT;
    case ITEM_BUTTON: return DI_BUTTON;
    case ITEM_CHECKBOX: return DI_CHECKBOX;
    case ITEM_DOUBLEBOX: return DI_DOUBLEBOX;
    default: return DI_TEXT;
  }
}

int HostRunDialog(HostWindow, int Width, int Height, const char *HelpTopic, HostDialogItem *Items,
                  int Count, HostKeyHandler Keys) {
  // A dialog with more than DIALOG_ITEMS items fails with -1 before anything is shown.
  if (Count > DIALOG_ITEMS) return -1;
  // A block the dialog holds: a failure inside the dialog releases it with
  // the others.
  FarDialogItem *Far = (FarDialogItem *)AllocateZeroed((size_t)Count * sizeof *Far);
  if (!Far) return -1;
  for (int I = 0; I < Count; I++) {
    const HostDialogItem &S = Items[I];
    FarDialogItem &D = Far[I];
    memset(&D, 0, sizeof D);
    D.Type = HostType(S.Type);
    D.X1 = S.X1, D.Y1 = S.Y1, D.X2 = S.X2, D.Y2 = S.Y2;
    D.Focus = S.Focus;
    // An item with a history name sends that name in place of its Checked state. On the way back,
    // Checked is read only for items without one.
    if (S.History) D.History = S.History;
    else D.Selected = S.Checked;
    D.Flags = (S.Flags & ITEM_CENTER_GROUP ? DIF_CENTERGROUP : 0) |
              (S.Flags & ITEM_MESSAGE_LINE ? DIF_EDITOR : 0) | (S.History ? DIF_HISTORY : 0);
    D.DefaultButton = S.Default;
    // Data is a fixed array in the host's item; longer text is cut to fit it.
    WideToOem(S.Text, D.Data, sizeof D.Data);
  }
  int Result;
  // The procedure path needs a key handler and all three services. Otherwise the plain Dialog runs
  // and Keys sees no keys.
  if (Keys && DialogServices.DialogEx && DialogServices.SendDlgMessage &&
      DialogServices.DefaultDlgProc) {
    // ActiveKeys is set only for the run, because DialogProc reads it for every key.
    ActiveKeys = Keys;
    Result = DialogServices.DialogEx(StartupInfo.ModuleNumber, -1, -1, Width, Height, HelpTopic,
                                     Far, Count, 0, 0, DialogProc, 0);
    ActiveKeys = NULL;
  } else {
    Result = StartupInfo.Dialog(StartupInfo.ModuleNumber, -1, -1, Width, Height, HelpTopic, Far,
                                Count);
  }
  // Items are copied back even when the dialog was cancelled; the caller decides what to keep from
  // Result.
  for (int I = 0; I < Count; I++) {
    HostDialogItem &D = Items[I];
    const FarDialogItem &S = Far[I];
    D.Focus = S.Focus != 0;
    if (!D.History) D.Checked = S.Selected;
    OemToWide(S.Data, sizeof S.Data - 1, D.Text, ITEM_TEXT_SIZE);
  }
  // Released only after the copy back, since the loop above reads Far.
  ReleaseBlock(Far);
  return Result;
}

// --- Menus ----------------------------------------------------------------------

int HostRunMenu(HostWindow, const wchar_t *Bottom, const char *HelpTopic, HostMenuItem *Items,
                int Count, bool *Space) {
  // The list ends with 0. Space closes the menu and sets BreakCode, which turns into *Space.
  static const int BreakKeys[] = {VK_SPACE, 0};
  *Space = false;
  // A count of 0 still allocates one item, so the request is never for zero bytes.
  FarMenuItem *Far = (FarMenuItem *)AllocateZeroed((size_t)(Count ? Count : 1) * sizeof *Far);
  if (!Far) return -1;
  for (int I = 0; I < Count; I++) {
    WideToOem(Items[I].Text, Far[I].Text, sizeof Far[I].Text);
    Far[I].Selected = Items[I].Selected;
    Far[I].Checked = Items[I].Checked;
    Far[I].Separator = Items[I].Separator;
  }
  char OemBottom[BOX_LINE_SIZE];
  WideToOem(Bottom, OemBottom, sizeof OemBottom);
  int BreakCode = -1;
  int Chosen = StartupInfo.Menu(StartupInfo.ModuleNumber, -1, -1, 0, FMENU_AUTOHIGHLIGHT, "",
                                OemBottom, HelpTopic, BreakKeys, &BreakCode, Far, Count);
  ReleaseBlock(Far);
  *Space = BreakCode >= 0;
  return Chosen;
}
