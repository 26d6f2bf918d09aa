// Courier's host interface over the native services: texts pass as they
// are, every dialog, menu and box with an identity of its own.
#include "face3.h"

#include "courier/courier.h"
#include "courier/text.h"

#include <string.h>

using namespace far3;

enum {
  DIALOG_ITEMS = 16,
  HISTORY_NAME_SIZE = 64,
};

// A null message comes back as L"".
const wchar_t *HostMessageText(int Number) {
  const wchar_t *Text = StartupInfo.GetMsg(&PluginGuid, Number);
  return Text ? Text : L"";
}

// Lines pass to the host as UTF-16 without conversion. Kind picks the box's identity through
// WindowGuid.
void HostShowMessage(HostWindow Kind, bool Warning, const char *HelpTopic,
                     const wchar_t *const *Lines, int Count, int Buttons) {
  wchar_t Topic[HISTORY_NAME_SIZE];
  const wchar_t *Help = NULL;
  if (HelpTopic) {
    size_t Len = 0;
    // Each byte is widened as it stands and the topic is cut to 63 characters, so only ASCII
    // topics keep their meaning.
    for (; HelpTopic[Len] && Len + 1 < HISTORY_NAME_SIZE; Len++) Topic[Len] = (unsigned char)HelpTopic[Len];
    Topic[Len] = 0;
    Help = Topic;
  }
  StartupInfo.Message(&PluginGuid, WindowGuid(Kind), Warning ? FMSG_WARNING : FMSG_NONE, Help,
                      Lines, (size_t)Count, Buttons);
}

void *HostSaveScreen() { return StartupInfo.SaveScreen(0, 0, -1, -1); }
void HostRestoreScreen(void *Screen) { StartupInfo.RestoreScreen(Screen); }

// An ASCII name (help topics, history names) as the host takes it.
static const wchar_t *Widen(const char *Text, wchar_t *Buffer, size_t Size) {
  // A null name stays null, so the host gets no topic or history. A longer name is cut to Size - 1
  // characters.
  if (!Text) return NULL;
  size_t Len = 0;
  for (; Text[Len] && Len + 1 < Size; Len++) Buffer[Len] = (unsigned char)Text[Len];
  Buffer[Len] = 0;
  return Buffer;
}

// --- Dialogs ------------------------------------------------------------------

static HostKeyHandler ActiveKeys;
// The dialog between DialogInit and DialogFree: a failure inside it jumps
// past DialogFree.
static HANDLE ShownDialog;

// ShownDialog is cleared before DialogFree, so a second call frees nothing. ActiveKeys is reset
// here because the failed run never reached HostRunDialog's own reset.
void FreeAbandonedDialog() {
  HANDLE Dialog = ShownDialog;
  ShownDialog = NULL;
  ActiveKeys = NULL;
  if (Dialog) StartupInfo.DialogFree(Dialog);
}

static HostKey KindOfKey(const KEY_EVENT_RECORD &Key) {
  const DWORD Ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
  const DWORD Alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
  DWORD State = Key.dwControlKeyState;
  // Enter, Up and Down count only with no Ctrl, Alt or Shift. Printable keys allow Shift: Shift+A
  // gives 'A' and counts as printable, while Ctrl+A counts as HOST_KEY_OTHER.
  bool Plain = !(State & (Ctrl | Alt | SHIFT_PRESSED));
  if (Plain && Key.wVirtualKeyCode == VK_RETURN) return HOST_KEY_ENTER;
  if (Plain && Key.wVirtualKeyCode == VK_UP) return HOST_KEY_UP;
  if (Plain && Key.wVirtualKeyCode == VK_DOWN) return HOST_KEY_DOWN;
  if (!(State & (Ctrl | Alt)) && Key.uChar.UnicodeChar >= ' ') return HOST_KEY_PRINTABLE;
  return HOST_KEY_OTHER;
}

static intptr_t WINAPI DialogProc(HANDLE Dialog, intptr_t Msg, intptr_t Param1, void *Param2) {
  // Only key-down events reach the handler. Key releases and other input go straight to
  // DefDlgProc.
  if (Msg == DN_CONTROLINPUT && ActiveKeys && Param2) {
    const INPUT_RECORD *Input = (const INPUT_RECORD *)Param2;
    if (Input->EventType == KEY_EVENT && Input->Event.KeyEvent.bKeyDown &&
        ActiveKeys(Dialog, (int)Param1, KindOfKey(Input->Event.KeyEvent)))
      return TRUE;
  }
  return StartupInfo.DefDlgProc(Dialog, Msg, Param1, Param2);
}

HostCursor HostDialogCursor(void *Dialog, int Item) {
  COORD Cursor = {0, 0};
  StartupInfo.SendDlgMessage(Dialog, DM_GETCURSORPOS, Item, &Cursor);
  HostCursor Result = {Cursor.X, Cursor.Y};
  return Result;
}

void HostDialogSetCursor(void *Dialog, int Item, HostCursor Cursor) {
  COORD Position = {(SHORT)Cursor.X, (SHORT)Cursor.Y};
  StartupInfo.SendDlgMessage(Dialog, DM_SETCURSORPOS, Item, &Position);
}

int HostDialogTextLength(void *Dialog, int Item) {
  // The text is requested with no buffer, and the count the host returns is passed on as the
  // length.
  FarDialogItemData Data = {sizeof Data, 0, NULL};
  return (int)StartupInfo.SendDlgMessage(Dialog, DM_GETTEXT, Item, &Data);
}

void HostDialogSetFocus(void *Dialog, int Item) {
  StartupInfo.SendDlgMessage(Dialog, DM_SETFOCUS, Item, NULL);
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

int HostRunDialog(HostWindow Kind, int Width, int Height, const char *HelpTopic,
                  HostDialogItem *Items, int Count, HostKeyHandler Keys) {
  // Static and shared by every call, because the host reads these items and history names while
  // the dialog runs.
  static FarDialogItem Far[DIALOG_ITEMS];
  static wchar_t Histories[DIALOG_ITEMS][HISTORY_NAME_SIZE];
  if (Count > DIALOG_ITEMS) return -1;
  for (int I = 0; I < Count; I++) {
    const HostDialogItem &S = Items[I];
    FarDialogItem &D = Far[I];
    memset(&D, 0, sizeof D);
    D.Type = HostType(S.Type);
    D.X1 = S.X1, D.Y1 = S.Y1, D.X2 = S.X2, D.Y2 = S.Y2;
    // Only checkboxes carry a check state.
    D.Param.Selected = S.Type == ITEM_CHECKBOX ? S.Checked : 0;
    D.History = Widen(S.History, Histories[I], HISTORY_NAME_SIZE);
    D.Flags = (S.Flags & ITEM_CENTER_GROUP ? DIF_CENTERGROUP : 0) |
              (S.Flags & ITEM_MESSAGE_LINE ? DIF_EDITOR : 0) | (S.History ? DIF_HISTORY : 0) |
              (S.Focus ? DIF_FOCUS : 0) | (S.Default ? DIF_DEFAULTBUTTON : 0);
    // Data points at the caller's own text, so Items must outlive DialogFree. MaxLength keeps an
    // edit line within ITEM_TEXT_SIZE including its terminator.
    D.Data = S.Text;
    D.MaxLength = S.Type == ITEM_EDIT ? ITEM_TEXT_SIZE - 1 : 0;
  }
  wchar_t Topic[HISTORY_NAME_SIZE];
  HANDLE Dialog = StartupInfo.DialogInit(&PluginGuid, WindowGuid(Kind), -1, -1, Width, Height,
                                         Widen(HelpTopic, Topic, HISTORY_NAME_SIZE), Far,
                                         (size_t)Count, 0, FDLG_NONE, DialogProc, NULL);
  // Both a null handle and INVALID_HANDLE_VALUE mean the dialog could not be built.
  if (Dialog == INVALID_HANDLE_VALUE || !Dialog) return -1;
  // Recorded before DialogRun, so that if a failure jumps out of the run, FreeAbandonedDialog can
  // still find and free this dialog.
  ShownDialog = Dialog;
  ActiveKeys = Keys;
  int Result = (int)StartupInfo.DialogRun(Dialog);
  ActiveKeys = NULL;
  // Focus is asked for once, and an item is marked focused when its index matches.
  int Focus = (int)StartupInfo.SendDlgMessage(Dialog, DM_GETFOCUS, 0, NULL);
  for (int I = 0; I < Count; I++) {
    HostDialogItem &D = Items[I];
    D.Focus = I == Focus;
    if (D.Type == ITEM_CHECKBOX)
      D.Checked = StartupInfo.SendDlgMessage(Dialog, DM_GETCHECK, I, NULL) == BSTATE_CHECKED;
    if (D.Type == ITEM_EDIT) {
      // The pointer refers to the dialog's own storage, which lives only until DialogFree, so the
      // text is copied before the free.
      const wchar_t *Text = (const wchar_t *)StartupInfo.SendDlgMessage(Dialog, DM_GETCONSTTEXTPTR, I, NULL);
      CopyText(D.Text, Text ? Text : L"", ITEM_TEXT_SIZE);
    }
  }
  // Cleared before the free, so the recovery path cannot free this dialog a second time.
  ShownDialog = NULL;
  StartupInfo.DialogFree(Dialog);
  return Result;
}

// --- Menus ----------------------------------------------------------------------

int HostRunMenu(HostWindow Kind, const wchar_t *Bottom, const char *HelpTopic, HostMenuItem *Items,
                int Count, bool *Space) {
  // The zero entry ends the list. Space closes the menu and sets BreakCode, which becomes *Space.
  static const FarKey BreakKeys[] = {{VK_SPACE, 0}, {0, 0}};
  *Space = false;
  FarMenuItem *Far = (FarMenuItem *)AllocateZeroed((size_t)(Count ? Count : 1) * sizeof *Far);
  if (!Far) return -1;
  for (int I = 0; I < Count; I++) {
    Far[I].Flags = (Items[I].Selected ? MIF_SELECTED : 0) | (Items[I].Checked ? MIF_CHECKED : 0) |
                   (Items[I].Separator ? MIF_SEPARATOR : 0);
    // The texts are lent from Items, not copied, so Items must stay alive while the menu runs.
    Far[I].Text = Items[I].Text;
  }
  wchar_t Topic[HISTORY_NAME_SIZE];
  intptr_t BreakCode = -1;
  intptr_t Chosen = StartupInfo.Menu(&PluginGuid, WindowGuid(Kind), -1, -1, 0, FMENU_AUTOHIGHLIGHT,
                                     L"", Bottom, Widen(HelpTopic, Topic, HISTORY_NAME_SIZE),
                                     BreakKeys, &BreakCode, Far, (size_t)Count);
  ReleaseBlock(Far);
  *Space = BreakCode >= 0;
  return (int)Chosen;
}
