#include "almanac.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { SLOT_COUNT = 10 };
// A line of the formats menu is the slot's digit, the name column and the
// sample with 8 characters around them; on a screen of 80 columns the host
// shows 71. The name column takes at most 30 of the 63 left, the sample the
// rest, at most 50.
enum { NAME_COLUMN_MAX = 30, NAME_AND_SAMPLE = 63, SAMPLE_MAX = 50 };

// Dialog items of "Main" and "Main2".
enum {
  ID_INSERT = 1, ID_CLIPBOARD = 2, ID_AT_ONCE = 3, ID_NAME = 4, ID_FORMAT = 6, ID_DELIVER = 7,
  ID_SAVE = 8, ID_NO_CALENDAR = 11
};
// The dialog of a settings key: its name, in ASCII.
static const char *NarrowName(const wchar_t *Name) {
  static char Text[16];
  size_t I = 0;
  for (; Name[I] && I + 1 < sizeof Text; I++) Text[I] = (char)Name[I];
  Text[I] = 0;
  return Text;
}

// Dialog items of "Auto" and "Menu".
enum { ID_STANDARD = 2, ID_CUSTOM = 3, ID_SETTING_FORMAT = 4 };

struct FormatEntry {
  wchar_t *Name, *Format;
};
static FormatEntry FormatList[SLOT_COUNT];

static wchar_t *CopyText(const wchar_t *Text) {
  if (!Text) return NULL;
  size_t Len = (wcslen(Text) + 1) * sizeof(wchar_t);
  wchar_t *Copy = (wchar_t *)malloc(Len);
  if (Copy) memcpy(Copy, Text, Len);
  return Copy;
}

// "Format" and the slot's number.
static void SlotKeyName(wchar_t *Name, int Slot) {
  char Text[24];
  snprintf(Text, sizeof Text, "Format%d", Slot);
  AsciiToWide(Name, 24, Text);
}

HostKey OpenSlotKey(int Slot, int Create) {
  wchar_t Name[24];
  SlotKeyName(Name, Slot);
  return HostOpenKey(Name, Create);
}

void DeleteSlotKey(int Slot) {
  wchar_t Name[24];
  SlotKeyName(Name, Slot);
  HostDeleteKey(Name);
}

static void ClearEntry(FormatEntry *E) {
  free(E->Name);
  free(E->Format);
  E->Name = E->Format = NULL;
}

const wchar_t *ReadSettingFormat(const wchar_t *Name, wchar_t *Buffer, int Create) {
  HostKey Key = HostOpenKey(Name, Create);
  Buffer[0] = 0;
  unsigned long Custom;
  HostReadNumber(Key, L"Custom", &Custom);
  if (!Custom) return Msg(MQuickFormat);
  HostReadText(Key, L"Format", Buffer, SETTING_TEXT_SIZE);
  return Buffer;
}

void CopySettingText(wchar_t *Dest, const wchar_t *Text) {
  size_t Len = 0;
  while (Len < SETTING_TEXT_SIZE - 1 && Text[Len]) Len++;
  memmove(Dest, Text, Len * sizeof(wchar_t));  // Text may be Dest itself
  Dest[Len] = 0;
}

void ReadSlotRecord(int Slot, wchar_t *Name, wchar_t *Format, unsigned long *Mode) {
  wchar_t Standard[SETTING_TEXT_SIZE] = L"";
  // Read first: opening the slot's key closes the one opened before.
  if (Slot == 0) CopySettingText(Standard, ReadSettingFormat(L"Menu", Standard, 0));
  else if (Slot == CALENDAR_SLOT) CopySettingText(Standard, Msg(MCalendarStandardFormat));
  HostKey Key = OpenSlotKey(Slot, 1);
  if (Name && !HostReadText(Key, L"Name", Name, SETTING_TEXT_SIZE))
    CopySettingText(Name, Slot == 0 ? Msg(MSlotZeroName) : L"");
  if (Format && !HostReadText(Key, L"Format", Format, SETTING_TEXT_SIZE))
    CopySettingText(Format, Standard);
  if (!HostReadNumber(Key, L"Mode", Mode)) *Mode = 0x10000;
}

int ChoseOwnFormat(HostDialog D, int WasOwn, const wchar_t *FormatShown) {
  wchar_t Format[SETTING_TEXT_SIZE];
  int HasFormat = HostGetText(D, ID_SETTING_FORMAT, Format, SETTING_TEXT_SIZE);
  if (HostGetState(D, ID_CUSTOM)) return 1;
  return !WasOwn && HasFormat && wcscmp(Format, FormatShown) != 0;
}

// The width of the name column: the longest name, that of slot 0 and of an
// empty slot included, at least 10 and at most NAME_COLUMN_MAX.
int LoadFormatList() {
  int Width = 10;
  ClearEntry(&FormatList[0]);
  FormatList[0].Name = CopyText(MessageText(MSlotZeroName));
  {
    wchar_t Standard[SETTING_TEXT_SIZE];
    FormatList[0].Format = CopyText(ReadSettingFormat(L"Menu", Standard, 0));
  }
  const wchar_t *Fixed[] = {Msg(MSlotZeroName), Msg(MEmptySlotName)};
  for (const wchar_t *Name : Fixed)
    if ((int)wcslen(Name) > Width) Width = (int)wcslen(Name);
  for (int Slot = 1; Slot < SLOT_COUNT; Slot++) {
    FormatEntry *E = &FormatList[Slot];
    ClearEntry(E);
    HostKey Key = OpenSlotKey(Slot, 0);
    if (!Key) continue;
    // Read as the format dialog reads them: a name the dialog shows is listed.
    wchar_t Name[SETTING_TEXT_SIZE], Format[SETTING_TEXT_SIZE];
    if (!HostReadText(Key, L"Name", Name, SETTING_TEXT_SIZE)) continue;
    E->Name = CopyText(Name);
    int Len = (int)wcslen(Name);
    if (Len > Width) Width = Len;
    HostReadText(Key, L"Format", Format, SETTING_TEXT_SIZE);
    E->Format = CopyText(Format);
  }
  return Width < NAME_COLUMN_MAX ? Width : NAME_COLUMN_MAX;
}

// Name into Dest (Width + 1 bytes), cut to Width characters; a cut name ends
// in "..." so that it is not taken for the whole.
static void FitName(wchar_t *Dest, const wchar_t *Name, int Width) {
  size_t Len = wcslen(Name);
  if (Len <= (size_t)Width) {
    memcpy(Dest, Name, (Len + 1) * sizeof(wchar_t));
    return;
  }
  memcpy(Dest, Name, ((size_t)Width - 3) * sizeof(wchar_t));
  memcpy(Dest + Width - 3, L"...", 4 * sizeof(wchar_t));
}

static void BuildFormatItems(int Width, HostMenuItem *FormatItems,
                             wchar_t (*FormatTexts)[MENU_TEXT_SIZE]) {
  int SampleRoom = NAME_AND_SAMPLE - Width;
  if (SampleRoom > SAMPLE_MAX) SampleRoom = SAMPLE_MAX;
  wchar_t Name[NAME_COLUMN_MAX + 1], Sample[TEXT_BUFFER_SIZE];
  for (int Slot = 0; Slot < SLOT_COUNT; Slot++) {
    FormatEntry *E = &FormatList[Slot];
    HostMenuItem &Item = FormatItems[Slot];
    if (E->Name) {
      FormatDateTime(Sample, TEXT_BUFFER_SIZE, E->Format, NULL);
      if (wcslen(Sample) > (size_t)SampleRoom) Sample[SampleRoom] = 0;
      FitName(Name, E->Name, Width);
      BuildFormatMenuText(FormatTexts[Slot], Slot, Width, Name, Sample);
    } else {
      FitName(Name, Msg(MEmptySlotName), Width);
      BuildFormatMenuText(FormatTexts[Slot], Slot, Width, Name, NULL);
    }
    Item.Text = FormatTexts[Slot];
    Item.Selected = 0;
  }
}

static void LoadFormatRecord(HostDialog D, int Slot) {
  unsigned long Mode;
  wchar_t Name[SETTING_TEXT_SIZE], Format[SETTING_TEXT_SIZE];
  int HasName = HostHasItem(D, ID_NAME), HasFormat = HostHasItem(D, ID_FORMAT);
  ReadSlotRecord(Slot, HasName ? Name : NULL, HasFormat ? Format : NULL, &Mode);
  if (HasName) HostSetText(D, ID_NAME, Name);
  if (HasFormat) HostSetText(D, ID_FORMAT, Format);
  HostSetRadio(D, ID_INSERT, (Mode & MODE_INSERT) ? 1 : 2);
  HostSetState(D, ID_AT_ONCE, (Mode & MODE_AT_ONCE) ? 1 : 0);
  HostSetState(D, ID_NO_CALENDAR, (Mode & MODE_NO_CALENDAR) ? 1 : 0);
}

// Whether a slot holds a name or a format: Del on one that holds neither
// has nothing to remove.
static int SlotHoldsFormat(int Slot) {
  if (FormatList[Slot].Name) return 1;
  wchar_t Text[SETTING_TEXT_SIZE];
  HostKey Key = OpenSlotKey(Slot, 0);
  return Key && HostReadText(Key, L"Format", Text, SETTING_TEXT_SIZE) && Text[0];
}

// Del removes a stored format only when the user says so.
static int ConfirmDelete(int Slot) {
  const wchar_t *Name = FormatList[Slot].Name ? FormatList[Slot].Name : Msg(MEmptySlotName);
  const wchar_t *Lines[] = {Msg(MDeleteTitle), Name, Msg(MDeleteButton), Msg(MCancel)};
  return HostBox(BOX_WARNING, L"Formats", Lines, 4, 2) == 0;
}

static void SaveFormatRecord(HostDialog D, int Slot) {
  wchar_t Text[SETTING_TEXT_SIZE];
  HostKey Key = OpenSlotKey(Slot, 1);
  if (HostGetText(D, ID_NAME, Text, SETTING_TEXT_SIZE)) HostWriteText(Key, L"Name", Text);
  if (HostGetText(D, ID_FORMAT, Text, SETTING_TEXT_SIZE)) HostWriteText(Key, L"Format", Text);
  unsigned long Mode = (unsigned long)HostGetState(D, ID_AT_ONCE) +
                       256u * (unsigned long)HostGetState(D, ID_NO_CALENDAR) +
                       65536u * (unsigned long)HostGetState(D, ID_INSERT);
  HostWriteNumber(Key, L"Mode", Mode);
}

// The format dialog of a slot, however it was opened: Save stores the slot
// and shows the dialog again; Deliver returns 7, after storing the slot when
// Editing (opened by Ins or F4 to change the slot); Cancel and Esc return -1,
// back to the formats menu. Slot 0 has no save item: it is never stored.
static int RunFormatDialog(HostDialog D, int Slot, int Editing) {
  if (Slot == 0) HostHideItem(D, ID_SAVE);
  int R;
  for (;;) {
    R = HostShowDialog(D);
    if (R == -1) break;
    int Saving = Slot != 0 && HostGetState(D, ID_SAVE);
    if (Saving || (Editing && Slot != 0)) SaveFormatRecord(D, Slot);
    if (!Saving) break;
  }
  if (Slot == 0) HostRestoreItem(D, ID_SAVE);
  return R == ID_DELIVER ? 7 : -1;
}

int ShowFormatsMenu(HostDialog *Main, int *Chosen) {
  static const int BreakKeys[] = {VK_INSERT, VK_F4, VK_DELETE, 0};
  *Main = NULL;
  HostDialog D = HostLoadDialog(MessageText(MDialogFile), "Main");
  if (!D) return -1;
  // Ins before any slot was shown: a new slot inserts by origin, as one
  // never stored does.
  HostSetRadio(D, ID_INSERT, 1);
  // The menu's lines: their texts on the heap, a few kilobytes.
  wchar_t(*FormatTexts)[MENU_TEXT_SIZE] =
      (wchar_t(*)[MENU_TEXT_SIZE])malloc(SLOT_COUNT * sizeof *FormatTexts);
  if (!FormatTexts) {
    HostFreeDialog(D);
    return -1;
  }
  HostMenuItem FormatItems[SLOT_COUNT];
  int Slot = 0;
  for (;;) {
    BuildFormatItems(LoadFormatList(), FormatItems, FormatTexts);
    if (Slot >= 0 && Slot < SLOT_COUNT) FormatItems[Slot].Selected = 1;
    int BreakCode = -1;
    const wchar_t *Title = MessageText(MFormatsTitle), *Bottom = MessageText(MFormatsBottom);
    Slot = HostMenu(Title, Bottom, L"Formats", BreakKeys, &BreakCode, FormatItems, SLOT_COUNT);
    if (Slot < 0 || Slot >= SLOT_COUNT) break;
    int R = -1;
    switch (BreakCode) {
      case -1:  // Enter
        LoadFormatRecord(D, Slot);
        if (Slot != 0 && HostGetState(D, ID_AT_ONCE)) R = 7;
        else R = RunFormatDialog(D, Slot, 0);
        break;
      case 0:  // Ins: the texts shown last, for a new format
        if (Slot != 0) R = RunFormatDialog(D, Slot, 1);
        break;
      case 1:  // F4
        if (Slot != 0) {
          LoadFormatRecord(D, Slot);
          R = RunFormatDialog(D, Slot, 1);
        }
        break;
      case 2:  // Del
        if (Slot != 0 && SlotHoldsFormat(Slot) && ConfirmDelete(Slot)) DeleteSlotKey(Slot);
        break;
    }
    if (R == 7) {
      free(FormatTexts);
      *Main = D;
      *Chosen = Slot;
      return 7;
    }
  }
  free(FormatTexts);
  HostFreeDialog(D);
  return -1;
}

void ShowSettingsDialog(const wchar_t *Name) {
  HostDialog D = HostLoadDialog(MessageText(MDialogFile), NarrowName(Name));
  if (!D) return;
  HostKey Key = HostOpenKey(Name, 1);
  int WasOwn = 0;
  wchar_t Shown[SETTING_TEXT_SIZE], Format[SETTING_TEXT_SIZE];
  Shown[0] = 0;
  if (Key) {
    unsigned long Custom;
    HostReadNumber(Key, L"Custom", &Custom);
    WasOwn = Custom != 0;
    HostSetRadio(D, ID_STANDARD, WasOwn ? ID_CUSTOM : ID_STANDARD);
    // Shown as stored, so that closing the dialog keeps it.
    if (HostHasItem(D, ID_SETTING_FORMAT)) {
      HostReadText(Key, L"Format", Format, SETTING_TEXT_SIZE);
      HostSetText(D, ID_SETTING_FORMAT, Format);
      CopySettingText(Shown, Format);
    }
  }
  int R = HostShowDialog(D);
  if (R != -1) {
    int Own = ChoseOwnFormat(D, WasOwn, Shown);
    Key = HostOpenKey(Name, 1);
    HostWriteNumber(Key, L"Custom", (unsigned long)Own);
    if (HostGetText(D, ID_SETTING_FORMAT, Format, SETTING_TEXT_SIZE))
      HostWriteText(Key, L"Format", Format);
  }
  HostFreeDialog(D);
}

void ShowCalendarFormatDialog() {
  HostDialog D = HostLoadDialog(MessageText(MDialogFile), "Main2");
  if (!D) return;
  LoadFormatRecord(D, CALENDAR_SLOT);
  if (HostShowDialog(D) != -1) SaveFormatRecord(D, CALENDAR_SLOT);
  HostFreeDialog(D);
}
