#include "almanac.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { SLOT_COUNT = 10, LIST_TEXT_SIZE = 70 };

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
  else if (Slot == CALENDAR_SLOT) CopySettingText(Standard, Msg(MCalendarStandardFormat));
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
// empty slot included, and at least 10.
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
    // The list takes texts of fewer than 70 bytes with their terminator.
    char Name[LIST_TEXT_SIZE], Format[LIST_TEXT_SIZE];
    if (!ReadTextChecked(Key, "Name", Name, sizeof Name - 1)) continue;
    E->Name = CopyText(Name);
    int Len = (int)strlen(Name);
    if (Len > Width) Width = Len;
    ReadText(Key, "Format", Format, sizeof Format - 1);
    E->Format = CopyText(Format);
  }
  return Width;
}

static void BuildFormatItems(int Width) {
  for (int Slot = 0; Slot < SLOT_COUNT; Slot++) {
    FormatEntry *E = &FormatList[Slot];
    FarMenuItem &Item = FormatItems[Slot];
    if (E->Name) {
      FormatDateTime(TextBuffer, sizeof TextBuffer, E->Format, NULL);
      BuildFormatMenuText(Item.Text, Slot, Width, E->Name, TextBuffer);
    } else {
      BuildFormatMenuText(Item.Text, Slot, Width, Msg(MEmptySlotName), NULL);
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

// Slot 0 has no save item: it is never stored.
static void ShowAndSave(DialogHandle D, int Slot) {
  if (Slot == 0) Dlg.HideItem(D, ID_SAVE);
  int R = Dlg.ShowDialog(D);
  Dlg.RestoreItem(D, ID_SAVE);
  if (R != -1) SaveFormatRecord(D, Slot);
}

int ShowFormatsMenu(DialogHandle *Main, int *Chosen) {
  static const int BreakKeys[] = {VK_INSERT, VK_F4, VK_DELETE, 0};
  *Main = NULL;
  DialogHandle D = LoadAlmanacDialog(MessageText(MDialogFile), "Main");
  if (!D) return -1;
  int Slot = 0, BreakCode;
  do {
    BuildFormatItems(LoadFormatList());
    if (Slot >= 0 && Slot < SLOT_COUNT) FormatItems[Slot].Selected = 1;
    BreakCode = -1;
    const char *Title = MessageText(MFormatsTitle), *Bottom = MessageText(MFormatsBottom);
    Slot = StartupInfo.Menu(StartupInfo.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE, Title, Bottom,
                            "Formats", BreakKeys, &BreakCode, FormatItems, SLOT_COUNT);
    if (Slot <= 0 || Slot >= SLOT_COUNT) continue;
    switch (BreakCode) {
      case 0:
        ShowAndSave(D, Slot);
        break;
      case 1:
        LoadFormatRecord(D, Slot);
        ShowAndSave(D, Slot);
        break;
      case 2:
        if (ConfirmDelete(Slot)) DeleteSlotKey(Slot);
        break;
    }
  } while (BreakCode != -1);
  if (Slot < 0 || Slot >= SLOT_COUNT) {
    Dlg.FreeDialog(D);
    return -1;
  }
  LoadFormatRecord(D, Slot);
  *Chosen = Slot;
  if (Slot != 0 && Dlg.GetItemStatus(D, ID_AT_ONCE)) {
    *Main = D;
    return 7;
  }
  if (Slot == 0) Dlg.HideItem(D, ID_SAVE);
  int R;
  do {
    R = Dlg.ShowDialog(D);
    if (Dlg.GetItemStatus(D, ID_SAVE)) SaveFormatRecord(D, Slot);
  } while (Dlg.GetItemStatus(D, ID_SAVE));
  if (Slot == 0) Dlg.RestoreItem(D, ID_SAVE);
  if (R == ID_DELIVER) {
    *Main = D;
    return 7;
  }
  Dlg.FreeDialog(D);
  return R;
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
