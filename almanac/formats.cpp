#include "almanac.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
// Dialog items of "Auto" and "Menu".
enum { ID_STANDARD = 2, ID_CUSTOM = 3, ID_SETTING_FORMAT = 4 };

struct FormatEntry {
  char *Name, *Format;
};
static FormatEntry FormatList[SLOT_COUNT];
static FarMenuItem FormatItems[SLOT_COUNT];

static char *CopyText(const char *Text) {
  if (!Text) return NULL;
  size_t Len = strlen(Text) + 1;
  char *Copy = (char *)malloc(Len);
  if (Copy) memcpy(Copy, Text, Len);
  return Copy;
}

static void ClearEntry(FormatEntry *E) {
  free(E->Name);
  free(E->Format);
  E->Name = E->Format = NULL;
}

const char *ReadSettingFormat(const char *Name, char *Buffer, int Create) {
  HKEY Key = OpenAlmanacKey(Name, Create);
  Buffer[0] = 0;
  if (!ReadNumber(Key, "Custom")) return Msg(MQuickFormat);
  ReadText(Key, "Format", Buffer, SETTING_TEXT_SIZE);
  return Buffer;
}

void CopySettingText(char *Dest, const char *Text) {
  size_t Len = strnlen(Text, SETTING_TEXT_SIZE - 1);
  memmove(Dest, Text, Len);  // Text may be Dest itself
  Dest[Len] = 0;
}

void ReadSlotRecord(int Slot, char *Name, char *Format, DWORD *Mode) {
  char Standard[SETTING_TEXT_SIZE] = "";
  // Read first: opening the slot's key closes the one opened before.
  if (Slot == 0) CopySettingText(Standard, ReadSettingFormat("Menu", Standard, 0));
  else if (Slot == CALENDAR_SLOT) CopySettingText(Standard, Msg(MQuickFormat));
  HKEY Key = OpenSlotKey(Slot, 1);
  if (Name && !ReadTextChecked(Key, "Name", Name, SETTING_TEXT_SIZE))
    CopySettingText(Name, Slot == 0 ? Msg(MSlotZeroName) : "");
  if (Format && !ReadTextChecked(Key, "Format", Format, SETTING_TEXT_SIZE))
    CopySettingText(Format, Standard);
  if (!ReadNumberChecked(Key, "Mode", Mode)) *Mode = 0x10000;
}

int ChoseOwnFormat(DialogHandle D, int WasOwn, const char *FormatShown) {
  const char *Format = Dlg.GetItemData(D, ID_SETTING_FORMAT);
  if (Dlg.GetItemStatus(D, ID_CUSTOM)) return 1;
  return !WasOwn && Format && strcmp(Format, FormatShown) != 0;
}

// The width of the name column: the longest name, that of slot 0 and of an
// empty slot included, at least 10 and at most NAME_COLUMN_MAX.
int LoadFormatList() {
  int Width = 10;
  ClearEntry(&FormatList[0]);
  FormatList[0].Name = CopyText(MessageText(MSlotZeroName));
  {
    char Standard[SETTING_TEXT_SIZE];
    FormatList[0].Format = CopyText(ReadSettingFormat("Menu", Standard, 0));
  }
  const char *Fixed[] = {Msg(MSlotZeroName), Msg(MEmptySlotName)};
  for (const char *Name : Fixed)
    if ((int)strlen(Name) > Width) Width = (int)strlen(Name);
  for (int Slot = 1; Slot < SLOT_COUNT; Slot++) {
    FormatEntry *E = &FormatList[Slot];
    ClearEntry(E);
    HKEY Key = OpenSlotKey(Slot, 0);
    if (!Key) continue;
    // Read as the format dialog reads them: a name the dialog shows is listed.
    char Name[SETTING_TEXT_SIZE], Format[SETTING_TEXT_SIZE];
    if (!ReadTextChecked(Key, "Name", Name, sizeof Name)) continue;
    E->Name = CopyText(Name);
    int Len = (int)strlen(Name);
    if (Len > Width) Width = Len;
    ReadText(Key, "Format", Format, sizeof Format);
    E->Format = CopyText(Format);
  }
  return Width < NAME_COLUMN_MAX ? Width : NAME_COLUMN_MAX;
}

// Name into Dest (Width + 1 bytes), cut to Width characters; a cut name ends
// in "..." so that it is not taken for the whole.
static void FitName(char *Dest, const char *Name, int Width) {
  size_t Len = strlen(Name);
  if (Len <= (size_t)Width) {
    memcpy(Dest, Name, Len + 1);
    return;
  }
  memcpy(Dest, Name, (size_t)Width - 3);
  memcpy(Dest + Width - 3, "...", 4);
}

static void BuildFormatItems(int Width) {
  int SampleRoom = NAME_AND_SAMPLE - Width;
  if (SampleRoom > SAMPLE_MAX) SampleRoom = SAMPLE_MAX;
  char Name[NAME_COLUMN_MAX + 1];
  for (int Slot = 0; Slot < SLOT_COUNT; Slot++) {
    FormatEntry *E = &FormatList[Slot];
    FarMenuItem &Item = FormatItems[Slot];
    if (E->Name) {
      FormatDateTime(TextBuffer, sizeof TextBuffer, E->Format, NULL);
      if (strlen(TextBuffer) > (size_t)SampleRoom) TextBuffer[SampleRoom] = 0;
      FitName(Name, E->Name, Width);
      BuildFormatMenuText(Item.Text, Slot, Width, Name, TextBuffer);
    } else {
      FitName(Name, Msg(MEmptySlotName), Width);
      BuildFormatMenuText(Item.Text, Slot, Width, Name, NULL);
    }
    Item.Selected = Item.Checked = Item.Separator = 0;
  }
}

static void LoadFormatRecord(DialogHandle D, int Slot) {
  DWORD Mode;
  ReadSlotRecord(Slot, Dlg.GetItemData(D, ID_NAME), Dlg.GetItemData(D, ID_FORMAT), &Mode);
  Dlg.SetRadioStatus(D, ID_INSERT, (Mode & MODE_INSERT) ? 1 : 2);
  Dlg.SetItemStatus(D, ID_AT_ONCE, (Mode & MODE_AT_ONCE) ? 1 : 0);
  Dlg.SetItemStatus(D, ID_NO_CALENDAR, (Mode & MODE_NO_CALENDAR) ? 1 : 0);
}

// Whether a slot holds a name or a format: Del on one that holds neither
// has nothing to remove.
static int SlotHoldsFormat(int Slot) {
  if (FormatList[Slot].Name) return 1;
  char Text[SETTING_TEXT_SIZE];
  HKEY Key = OpenSlotKey(Slot, 0);
  return Key && ReadTextChecked(Key, "Format", Text, sizeof Text) && Text[0];
}

// Del removes a stored format only when the user says so.
static int ConfirmDelete(int Slot) {
  const char *Name = FormatList[Slot].Name ? FormatList[Slot].Name : Msg(MEmptySlotName);
  const char *Lines[] = {Msg(MDeleteTitle), Name, Msg(MDeleteButton), Msg(MCancel)};
  return StartupInfo.Message(StartupInfo.ModuleNumber, FMSG_WARNING, "Formats", Lines, 4, 2) == 0;
}

static void SaveFormatRecord(DialogHandle D, int Slot) {
  HKEY Key = OpenSlotKey(Slot, 1);
  WriteText(Key, "Name", Dlg.GetItemData(D, ID_NAME));
  WriteText(Key, "Format", Dlg.GetItemData(D, ID_FORMAT));
  DWORD Mode = (DWORD)Dlg.GetItemStatus(D, ID_AT_ONCE) +
               256u * (DWORD)Dlg.GetItemStatus(D, ID_NO_CALENDAR) +
               65536u * (DWORD)Dlg.GetItemStatus(D, ID_INSERT);
  WriteNumber(Key, "Mode", Mode);
}

// The format dialog of a slot, however it was opened: Save stores the slot
// and shows the dialog again; Deliver returns 7, after storing the slot when
// Editing (opened by Ins or F4 to change the slot); Cancel and Esc return -1,
// back to the formats menu. Slot 0 has no save item: it is never stored.
static int RunFormatDialog(DialogHandle D, int Slot, int Editing) {
  if (Slot == 0) Dlg.HideItem(D, ID_SAVE);
  int R;
  for (;;) {
    R = Dlg.ShowDialog(D);
    if (R == -1) break;
    int Saving = Slot != 0 && Dlg.GetItemStatus(D, ID_SAVE);
    if (Saving || (Editing && Slot != 0)) SaveFormatRecord(D, Slot);
    if (!Saving) break;
  }
  if (Slot == 0) Dlg.RestoreItem(D, ID_SAVE);
  return R == ID_DELIVER ? 7 : -1;
}

int ShowFormatsMenu(DialogHandle *Main, int *Chosen) {
  static const int BreakKeys[] = {VK_INSERT, VK_F4, VK_DELETE, 0};
  *Main = NULL;
  DialogHandle D = LoadAlmanacDialog(MessageText(MDialogFile), "Main");
  if (!D) return -1;
  // Ins before any slot was shown: a new slot inserts by origin, as one
  // never stored does.
  Dlg.SetRadioStatus(D, ID_INSERT, 1);
  int Slot = 0;
  for (;;) {
    BuildFormatItems(LoadFormatList());
    if (Slot >= 0 && Slot < SLOT_COUNT) FormatItems[Slot].Selected = 1;
    int BreakCode = -1;
    const char *Title = MessageText(MFormatsTitle), *Bottom = MessageText(MFormatsBottom);
    Slot = StartupInfo.Menu(StartupInfo.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE, Title, Bottom,
                            "Formats", BreakKeys, &BreakCode, FormatItems, SLOT_COUNT);
    if (Slot < 0 || Slot >= SLOT_COUNT) break;
    int R = -1;
    switch (BreakCode) {
      case -1:  // Enter
        LoadFormatRecord(D, Slot);
        if (Slot != 0 && Dlg.GetItemStatus(D, ID_AT_ONCE)) R = 7;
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
      *Main = D;
      *Chosen = Slot;
      return 7;
    }
  }
  Dlg.FreeDialog(D);
  return -1;
}

void ShowSettingsDialog(const char *Name) {
  DialogHandle D = LoadAlmanacDialog(MessageText(MDialogFile), Name);
  if (!D) return;
  HKEY Key = OpenAlmanacKey(Name, 1);
  int WasOwn = 0;
  char Shown[SETTING_TEXT_SIZE] = "";
  if (Key) {
    WasOwn = ReadNumber(Key, "Custom") != 0;
    Dlg.SetRadioStatus(D, ID_STANDARD, WasOwn ? ID_CUSTOM : ID_STANDARD);
    // Shown as stored, so that closing the dialog keeps it.
    char *Format = Dlg.GetItemData(D, ID_SETTING_FORMAT);
    if (Format) {
      ReadText(Key, "Format", Format, SETTING_TEXT_SIZE);
      CopySettingText(Shown, Format);
    }
  }
  int R = Dlg.ShowDialog(D);
  if (R != -1) {
    Key = OpenAlmanacKey(Name, 1);
    WriteNumber(Key, "Custom", (DWORD)ChoseOwnFormat(D, WasOwn, Shown));
    WriteText(Key, "Format", Dlg.GetItemData(D, ID_SETTING_FORMAT));
  }
  Dlg.FreeDialog(D);
}

void ShowCalendarFormatDialog() {
  DialogHandle D = LoadAlmanacDialog(MessageText(MDialogFile), "Main2");
  if (!D) return;
  LoadFormatRecord(D, CALENDAR_SLOT);
  if (Dlg.ShowDialog(D) != -1) SaveFormatRecord(D, CALENDAR_SLOT);
  Dlg.FreeDialog(D);
}
