// Almanac's dialogs in the native host, built from the dialog files as
// Dialog.gen's reader parses them, with its rules: radio groups, cancel
// buttons, a choice that closes, actions while the dialog is on screen.
#include "almanac.h"
#include "face3.h"
#include "guids.h"
#include "layout.h"

#include <stdlib.h>
#include <string.h>

using namespace far3;

// Room for each item's text in characters, terminator included; longer texts from the language
// file, the layout or the host are cut to fit.
enum { ITEM_TEXT = 512 };

// Text into Dest of Size characters, cut to fit; null copies as empty.
static void CopyText(wchar_t *Dest, const wchar_t *Text, size_t Size) {
  // A zero Size writes nothing, not even a terminator.
  if (!Size) return;
  size_t N = 0;
  if (Text)
    for (; Text[N] && N + 1 < Size; N++) Dest[N] = Text[N];
  Dest[N] = 0;
}

// Every per-item array is indexed by the item's position in the layout, not by its Id; IndexOf
// turns an Id into that position.
struct HostDialogRecord {
  GUID Guid;
  Layout L;
  wchar_t Texts[LAYOUT_MAX_ITEMS][ITEM_TEXT];
  // GroupOf holds the position of the first radio button of the item's group, or -1 for any other
  // item; Column starts as the layout's X1 and HostMoveItem changes it.
  int Selected[LAYOUT_MAX_ITEMS], GroupOf[LAYOUT_MAX_ITEMS], Column[LAYOUT_MAX_ITEMS];
  unsigned char Hidden[LAYOUT_MAX_ITEMS], Marked[LAYOUT_MAX_ITEMS];
  short Color[LAYOUT_MAX_ITEMS];  // a console attribute, -1: the host's colours
  void (*Actions[LAYOUT_MAX_ITEMS])(void *);
  void *ActionContexts[LAYOUT_MAX_ITEMS];
  int (*KeyRun)(void *, int, int);
  void *KeyContext;
  // All three are -1 until a focus is chosen or the dialog has been shown.
  int FocusIndex, LastResult, ClosedByChoice;
  // While shown: the host's items and which of ours each is.
  int Map[LAYOUT_MAX_ITEMS], Shown;
};

// Id 0 never matches; with duplicate Ids the first in layout order wins.
static int IndexOf(HostDialog D, int Id) {
  if (!D || !Id) return -1;
  for (int I = 0; I < D->L.Count; I++)
    if (D->L.Items[I].Id == Id) return I;
  return -1;
}

// The dialog file beside the plug-in, whole, terminated; null when unread.
static char *ReadFileBeside(const wchar_t *File) {
  wchar_t Path[MAX_PATH + 1];
  DWORD Len = GetModuleFileNameW(ModuleHandle, Path, MAX_PATH);
  // A result of MAX_PATH means the path was cut, so it is refused like a failure.
  if (!Len || Len >= MAX_PATH) return NULL;
  Path[Len] = 0;
  wchar_t *Slash = wcsrchr(Path, L'\\');
  // The directory part, the file name and the terminator must all fit in MAX_PATH.
  if (!Slash || (size_t)(Slash + 1 - Path) + wcslen(File) >= MAX_PATH) return NULL;
  wcscpy(Slash + 1, File);
  HANDLE F = CreateFileW(Path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (F == INVALID_HANDLE_VALUE) return NULL;
  DWORD Size = GetFileSize(F, NULL), Read = 0;
  char *Text = NULL;
  // Files over 1 MB are refused, which also keeps Size + 1 from overflowing.
  if (Size != INVALID_FILE_SIZE && Size <= (1u << 20)) {
    Text = (char *)malloc(Size + 1);
    // A short read counts as a failure and frees the text.
    if (Text && ReadFile(F, Text, Size, &Read, NULL) && Read == Size) {
      Text[Size] = 0;
    } else {
      free(Text);
      Text = NULL;
    }
  }
  CloseHandle(F);
  return Text;
}

HostDialog HostLoadDialog(const wchar_t *File, const char *Name) {
  if (!File || !Name) return NULL;
  char *Text = ReadFileBeside(File);
  if (!Text) return NULL;
  HostDialog D = (HostDialog)calloc(1, sizeof *D);
  // The layout is parsed out of the whole text; a name the file lacks gives no record.
  if (D && !ReadLayout(Text, Name, &D->L)) {
    free(D);
    D = NULL;
  }
  free(Text);
  if (!D) return NULL;
  // The GUID stays all zero when no entry of DialogGuids names the dialog; when several do, the
  // last one wins.
  memset(&D->Guid, 0, sizeof D->Guid);
  for (const NamedGuid &G : DialogGuids)
    if (!strcmp(G.Name, Name)) D->Guid = G.Guid;
  D->FocusIndex = D->LastResult = D->ClosedByChoice = -1;
  int Group = -1;
  for (int I = 0; I < D->L.Count; I++) {
    const LayoutItem &Item = D->L.Items[I];
    // A message number takes the language file's text (empty before startup, when HostMessage
    // gives null); otherwise the layout's UTF-8 text is converted.
    if (Item.MsgNumber >= 0) CopyText(D->Texts[I], HostMessage(Item.MsgNumber), ITEM_TEXT);
    else MultiByteToWideChar(CP_UTF8, 0, Item.Text, -1, D->Texts[I], ITEM_TEXT - 1);
    // Terminates the text in either branch, even when the conversion fills the buffer.
    D->Texts[I][ITEM_TEXT - 1] = 0;
    // Combo and list boxes keep Selected at 0 from calloc.
    if (Item.Type != DI_COMBOBOX && Item.Type != DI_LISTBOX) D->Selected[I] = Item.Selected;
    D->Hidden[I] = (unsigned char)Item.Hidden;
    D->Color[I] = (short)Item.Color;
    D->Column[I] = Item.X1;
    if (Item.Focus && D->FocusIndex < 0) D->FocusIndex = I;
    // A radio button starts a group when it has DIF_GROUP or follows a non-radio item. For text,
    // radio, radio, radio with DIF_GROUP, radio at positions 0 to 4, GroupOf becomes -1, 1, 1, 3,
    // 3.
    if (Item.Type == DI_RADIOBUTTON) {
      if ((Item.Flags & DIF_GROUP) || Group < 0) Group = I;
    } else {
      Group = -1;
    }
    D->GroupOf[I] = Item.Type == DI_RADIOBUTTON ? Group : -1;
  }
  return D;
}

void HostFreeDialog(HostDialog D) { free(D); }

// Whether a choice closes the dialog is read from the first item of the group only.
static int ChoiceCloses(HostDialog D, int I) {
  return D->GroupOf[I] >= 0 && D->L.Items[D->GroupOf[I]].ChoiceCloses;
}

// The console attribute an item is drawn in, -1 for the host's colours: a
// marked item grey on the dialog's colour, as the 1.x build draws it.
static int ColorOf(HostDialog D, int I) { return D->Marked[I] ? 0x78 : D->Color[I]; }

// An item of a colour of its own: its text and hot key drawn in it. The
// host hands four colours whatever the item; the later ones are the frame's
// and an edit field's, which no colour of ours changes.
static void PaintItem(FarDialogItemColors *Colors, int Attribute) {
  // Only the first two colours, text and hot key, are changed, and never more than the host
  // handed.
  size_t Count = Colors->ColorsCount < 2 ? Colors->ColorsCount : 2;
  for (size_t K = 0; Colors->Colors && K < Count; K++) {
    FarColor &C = Colors->Colors[K];
    C.Flags |= FCF_FG_INDEX | FCF_BG_INDEX;  // the host's style kept
    // The low nibble of the attribute is the foreground index and the high nibble the background:
    // 0x1E gives foreground 14 on background 1.
    C.ForegroundColor = 0xFF000000u | (COLORREF)(Attribute & 0x0F);
    C.BackgroundColor = 0xFF000000u | (COLORREF)((Attribute >> 4) & 0x0F);
    C.Reserved[0] = C.Reserved[1] = 0;
  }
}

static intptr_t WINAPI DialogProc(HANDLE Dlg, intptr_t Msg, intptr_t Param1, void *Param2) {
  // The record comes back as the dialog data that HostShowDialog passed to DialogInit.
  HostDialog D = (HostDialog)Info.SendDlgMessage(Dlg, DM_GETDLGDATA, 0, NULL);
  // Param1 is the host's item number; messages outside the shown items, such as dialog-wide ones
  // with -1, go straight to the default procedure.
  if (D && Param1 >= 0 && Param1 < D->Shown) {
    int I = D->Map[Param1];
    if (Msg == DN_CTLCOLORDLGITEM && Param2 && ColorOf(D, I) >= 0) {
      PaintItem((FarDialogItemColors *)Param2, ColorOf(D, I));
      return TRUE;
    }
    // The closing item's action runs while the dialog is still on screen, then the default
    // procedure lets the close go on.
    if (Msg == DN_CLOSE && D->Actions[I]) D->Actions[I](D->ActionContexts[I]);
    if (Msg == DN_CONTROLINPUT && Param2) {
      const INPUT_RECORD *R = (const INPUT_RECORD *)Param2;
      // A left double click on an unmarked radio button of a choice-closing group closes the
      // dialog through that button.
      if (R->EventType == MOUSE_EVENT && (R->Event.MouseEvent.dwEventFlags & DOUBLE_CLICK) &&
          (R->Event.MouseEvent.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) &&
          D->L.Items[I].Type == DI_RADIOBUTTON && !D->Marked[I] && ChoiceCloses(D, I)) {
        Info.SendDlgMessage(Dlg, DM_CLOSE, Param1, NULL);
        return TRUE;
      }
      if (R->EventType == KEY_EVENT && R->Event.KeyEvent.bKeyDown && D->KeyRun) {
        const DWORD Modifiers = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED | LEFT_ALT_PRESSED |
                                RIGHT_ALT_PRESSED | SHIFT_PRESSED;
        // With Ctrl, Alt or Shift held the key is passed as 0.
        int Vk = (R->Event.KeyEvent.dwControlKeyState & Modifiers) ? 0
                                                                   : R->Event.KeyEvent.wVirtualKeyCode;
        int Answer = D->KeyRun(D->KeyContext, D->L.Items[I].Id, Vk);
        int Target = -1;
        // Only shown items can be targets, so an answer naming a hidden item falls through to the
        // host; with duplicate Ids the last shown match wins.
        for (int K = 0; Answer && K < D->Shown; K++)
          if (D->L.Items[D->Map[K]].Id == (Answer > 0 ? Answer : -Answer)) Target = K;
        if (Target >= 0 && Answer > 0) {
          Info.SendDlgMessage(Dlg, DM_SETFOCUS, Target, NULL);
          Info.SendDlgMessage(Dlg, DM_SETCHECK, Target, (void *)(intptr_t)BSTATE_CHECKED);
          return TRUE;
        }
        if (Target >= 0) {
          Info.SendDlgMessage(Dlg, DM_CLOSE, Target, NULL);
          return TRUE;
        }
      }
    }
  }
  return Info.DefDlgProc(Dlg, Msg, Param1, Param2);
}

int HostShowDialog(HostDialog D) {
  // Without the host's startup record nothing is shown and -1 comes back.
  if (!D || !InfoReceived) return -1;
  // At least one element is allocated so that an empty layout still gets a buffer.
  FarDialogItem *Items = (FarDialogItem *)calloc(D->L.Count ? D->L.Count : 1, sizeof *Items);
  if (!Items) return -1;
  int N = 0;
  for (int I = 0; I < D->L.Count; I++) {
    // Hidden items are left out, so host numbers differ from positions: with position 1 hidden,
    // Map becomes {0, 2} and Shown 2.
    if (D->Hidden[I]) continue;
    const LayoutItem &L = D->L.Items[I];
    FarDialogItem &Item = Items[N];
    // A marked item shows as disabled text, whatever its type.
    Item.Type = D->Marked[I] ? DI_TEXT : L.Type;
    Item.X1 = D->Column[I], Item.Y1 = L.Y1, Item.X2 = L.X2, Item.Y2 = L.Y2;
    Item.Param.Selected = D->Selected[I];
    Item.Flags = (Flags64)L.Flags | (L.Default ? DIF_DEFAULTBUTTON : 0) |
                 (I == D->FocusIndex ? DIF_FOCUS : 0) | (D->Marked[I] ? DIF_DISABLE : 0);
    Item.Data = D->Texts[I];
    D->Map[N++] = I;
  }
  D->Shown = N;
  const wchar_t *Help = NULL;
  wchar_t HelpText[64];
  if (D->L.Help[0]) {
    MultiByteToWideChar(CP_UTF8, 0, D->L.Help, -1, HelpText, 63);
    HelpText[63] = 0;
    Help = HelpText;
  }
  // D becomes the dialog data that DialogProc reads back.
  HANDLE Dlg = Info.DialogInit(&AlmanacGuid, &D->Guid, -1, -1, D->L.Width, D->L.Height, Help, Items,
                               (size_t)N, 0, 0, DialogProc, D);
  int R = -1;
  int Closing = -1;
  if (Dlg != INVALID_HANDLE_VALUE && Dlg) {
    // The result is the host number of the closing item, or -1 when the dialog was left with Esc.
    R = (int)Info.DialogRun(Dlg);
    Closing = R >= 0 && R < N ? D->Map[R] : -1;
    // A cancel button leaves the records as they were, like Esc.
    if (Closing >= 0 && D->L.Items[Closing].Cancel) Closing = -1;
    // Texts and checks are read back only after a closing that is not a cancel, and before
    // DialogFree, while the host still holds them.
    if (Closing >= 0) {
      for (int K = 0; K < N; K++) {
        int I = D->Map[K];
        const wchar_t *Text = (const wchar_t *)Info.SendDlgMessage(Dlg, DM_GETCONSTTEXTPTR, K, NULL);
        if (Text) CopyText(D->Texts[I], Text, ITEM_TEXT);
        int Type = D->L.Items[I].Type;
        if (Type == DI_CHECKBOX || Type == DI_RADIOBUTTON)
          D->Selected[I] = (int)Info.SendDlgMessage(Dlg, DM_GETCHECK, K, NULL) == BSTATE_CHECKED;
      }
    }
    Info.DialogFree(Dlg);
  }
  free(Items);
  // Outside a showing no host numbers apply.
  D->Shown = 0;
  // A button's state tells whether it closed the dialog.
  for (int I = 0; I < D->L.Count; I++)
    if (D->L.Items[I].Type == DI_BUTTON) D->Selected[I] = I == Closing;
  // Set only when the closing item is a radio button of a choice-closing group.
  D->ClosedByChoice = -1;
  if (Closing >= 0 && ChoiceCloses(D, Closing) && D->L.Items[Closing].Type == DI_RADIOBUTTON)
    D->ClosedByChoice = Closing;
  D->LastResult = Closing >= 0 ? D->L.Items[Closing].Id : -1;
  return D->LastResult;
}

int HostGetState(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  // An unknown Id reads as 0.
  return I >= 0 && D->Selected[I] ? 1 : 0;
}

void HostSetState(HostDialog D, int Id, int State) {
  int I = IndexOf(D, Id);
  if (I >= 0) D->Selected[I] = State ? 1 : 0;
}

int HostHasItem(HostDialog D, int Id) { return IndexOf(D, Id) >= 0; }

int HostGetText(HostDialog D, int Id, wchar_t *Buffer, size_t Size) {
  int I = IndexOf(D, Id);
  // The buffer is emptied even when the Id is unknown.
  if (Size) Buffer[0] = 0;
  if (I < 0) return 0;
  CopyText(Buffer, D->Texts[I], Size);
  return 1;
}

void HostSetText(HostDialog D, int Id, const wchar_t *Text) {
  int I = IndexOf(D, Id);
  // A null text clears the item.
  if (I >= 0) CopyText(D->Texts[I], Text ? Text : L"", ITEM_TEXT);
}

void HostSetRadio(HostDialog D, int Id, int Value) {
  int I = IndexOf(D, Id);
  if (I < 0 || D->GroupOf[I] < 0) return;
  for (int K = 0; K < D->L.Count; K++)
    if (D->GroupOf[K] == D->GroupOf[I]) D->Selected[K] = D->L.Items[K].Value == Value;
}

// A group whose choice closes the dialog yields a value only when a choice
// closed it: -1 after a cancel, 0 after any other closing item.
int HostGetRadio(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  if (I < 0 || D->GroupOf[I] < 0) return 0;
  int Group = D->GroupOf[I];
  // For such a group the stored checks are ignored: -1 after Esc or a cancel, the choice's Value
  // when one closed it, else 0.
  if (ChoiceCloses(D, I)) {
    if (D->LastResult == -1) return -1;
    return D->ClosedByChoice >= 0 && D->GroupOf[D->ClosedByChoice] == Group
               ? D->L.Items[D->ClosedByChoice].Value
               : 0;
  }
  // Otherwise the first checked radio button of the group gives the value; none checked gives 0.
  for (int K = 0; K < D->L.Count; K++)
    if (D->GroupOf[K] == Group && D->Selected[K]) return D->L.Items[K].Value;
  return 0;
}

void HostSetColor(HostDialog D, int Id, int Attribute) {
  int I = IndexOf(D, Id);
  // Only the low byte is kept: background in the high nibble, foreground in the low one.
  if (I >= 0) D->Color[I] = (short)(Attribute & 0xFF);
}

void HostHideItem(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  // Hiding and restoring take effect at the next HostShowDialog; the item's state is kept
  // meanwhile.
  if (I >= 0) D->Hidden[I] = 1;
}

void HostRestoreItem(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  if (I >= 0) D->Hidden[I] = 0;
}

void HostSetFocus(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  // The item gets DIF_FOCUS at the next showing.
  if (I >= 0) D->FocusIndex = I;
}

int HostItemColumn(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  // -1 for an unknown Id.
  return I >= 0 ? D->Column[I] : -1;
}

void HostMoveItem(HostDialog D, int Id, int Column) {
  int I = IndexOf(D, Id);
  if (I >= 0) D->Column[I] = Column;
}

// A marked item shows as disabled text, grey.
void HostMarkItem(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  // A marked item is shown disabled and grey, and a double click on it never closes the dialog.
  if (I >= 0) D->Marked[I] = 1;
}

void HostUnmarkItem(HostDialog D, int Id) {
  int I = IndexOf(D, Id);
  if (I >= 0) D->Marked[I] = 0;
}

int HostSetItemAction(HostDialog D, int Id, void (*Run)(void *Context), void *Context) {
  int I = IndexOf(D, Id);
  if (I < 0) return 0;
  // The action runs when the dialog closes through this item.
  D->Actions[I] = Run;
  D->ActionContexts[I] = Context;
  return 1;
}

int HostSetKeyAction(HostDialog D, int (*Run)(void *Context, int Id, int Key), void *Context) {
  if (!D) return 0;
  // One key callback per dialog; a null Run turns it off, as DialogProc checks it before calling.
  D->KeyRun = Run;
  D->KeyContext = Context;
  return 1;
}
