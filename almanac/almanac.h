// Almanac's module state and the routines its files share.
#ifndef ALMANAC_ALMANAC_H
#define ALMANAC_ALMANAC_H

#include "host/far.h"
#include "text.h"

#include <windows.h>

// Message numbers of the language file.
enum {
  MTitle = 0,
  MQuickInsert = 1,
  MFormatsItem = 2,
  MIndicatorItem = 3,
  MCalendarItem = 4,
  MMenuTitle = 5,
  MSlotZeroName = 6,
  MQuickFormat = 7,
  MIndicatorFormat = 8,
  MIndicatorTime = 9,
  MFormatsBottom = 11,
  MMainBottom = 12,
  MCancel = 21,
  MOk = 27,
  MMonthBase = 35,  // + month 1..12
  MDialogFile = 59,
  MNothingDelivered = 70,
  MEmptySlotName = 71,
  MFormatsTitle = 72,
  MErrorTitle = 73,
  MClipboardFailed = 74,
  // Where the format that gave no text is set.
  MQuickFormatWhere = 75,
  MSlotFormatWhere = 76,
  MCalendarFormatWhere = 77,
  MStandardFormatWhere = 78,
  MDeleteTitle = 79,
  MDeleteButton = 80,
  MIndicatorTitle = 29,
  // Numbers the time on the screen cannot be shown with.
  MPauseRefused = 82,
  MXcoordRefused = 83,
  MYcoordRefused = 84,
  MOnScreenRefused = 85,
};

// Mode of a format slot: one switch a byte.
enum { MODE_AT_ONCE = 0xFF, MODE_NO_CALENDAR = 0xFF00, MODE_INSERT = 0xFF0000 };
enum { CALENDAR_SLOT = 11, SETTING_TEXT_SIZE = 512 };

extern HMODULE ModuleHandle;
extern PluginStartupInfo StartupInfo;
extern int StartupReceived;
extern int DialogLibraryReady;
extern char RootKeyCopy[ROOT_KEY_SIZE];
extern int RootKeyUsable;  // false when the host's RootKey was too long to keep
extern char TextBuffer[TEXT_BUFFER_SIZE];

const char *MessageText(int Number);
const char *Msg(int Number);  // the same, "" where the host has none

// Registry: one key open at a time on the host's thread.
HKEY OpenAlmanacKey(const char *SubKey, int Create);  // closes the one opened before
HKEY OpenSlotKey(int Slot, int Create);
DWORD ReadNumber(HKEY Key, const char *Name);
int ReadNumberChecked(HKEY Key, const char *Name, DWORD *Value);  // 0 when missing or malformed
void ReadText(HKEY Key, const char *Name, char *Buffer, DWORD Size);
int ReadTextChecked(HKEY Key, const char *Name, char *Buffer, DWORD Size);
void WriteNumber(HKEY Key, const char *Name, DWORD Value);
void WriteText(HKEY Key, const char *Name, const char *Text);
// The same, on a key handle of the caller's own (the indicator's thread).
HKEY OpenOwnKey(const char *SubKey);
void DeleteSlotKey(int Slot);

// Dialog.gen, bound at start; stand-ins return 0 when a name is missing.
typedef void *DialogHandle;
struct DialogLibrary {
  int(__cdecl *DG_Init)(PluginStartupInfo);
  DialogHandle(__cdecl *LoadDialogEx)(HMODULE, intptr_t, const char *, const char *);
  int(__cdecl *ShowDialog)(DialogHandle);
  void(__cdecl *FreeDialog)(DialogHandle);
  int(__cdecl *GetItemStatus)(DialogHandle, int);
  int(__cdecl *SetItemStatus)(DialogHandle, int, int);
  char *(__cdecl *GetItemData)(DialogHandle, int);
  FarDialogItem *(__cdecl *GetItemAddr)(DialogHandle, int);
  int(__cdecl *SetRadioStatus)(DialogHandle, int, int);
  int(__cdecl *GetRadioStatus)(DialogHandle, int);
  int(__cdecl *SetItemColor)(DialogHandle, int, int);
  int(__cdecl *HideItem)(DialogHandle, int);
  int(__cdecl *RestoreItem)(DialogHandle, int);
  int(__cdecl *SetItemFocus)(DialogHandle, int);
  // Newer: the host's dialogs with a procedure, and what a closing item does
  // while its dialog is still on screen (0 where that can't be).
  int(__cdecl *DG_SetDialogEx)(FARAPIDIALOGEX, FARAPISENDDLGMESSAGE, FARAPISENDDLGMESSAGE);
  int(__cdecl *SetItemAction)(DialogHandle, int, void(__cdecl *)(void *), void *);
};
extern DialogLibrary Dlg;
// Tail: what the host's record holds past the kept part, or null when it is
// too short for the dialog services.
int BindDialogLibrary(HMODULE Module, const PluginStartupInfo *Info,
                      const PluginStartupInfoTail *Tail);
DialogHandle LoadAlmanacDialog(const char *File, const char *Name);
void SetItemText(DialogHandle D, int Id, const char *Text);

// Formatting and delivery. A format that gives no text delivers nothing; a
// box says so, with the line Where (a message number, 0 for none) telling
// where that format is set.
void DeliverText(const char *Format, int Place, const struct tm *Time, int Where);
void DeliverByOrigin(const char *Format, int OpenFrom, int Where);
void PutOnClipboard(const char *Format, const struct tm *Time, int Where);
extern "C" void __cdecl PutAlmanac(const char *Format, struct tm *Time);
int ShowErrorMessage(const char *Text);

// Macro calls. The origin a call stands for (OPEN_EDITOR, OPEN_VIEWER, else
// the panels' command line): a macro's area, else the host's current window
// (AdvControl: the host's, or null where it has none).
int CallOrigin(int OpenFrom, FARAPIADVCONTROL AdvControl);
// A macro's argument delivered from Origin: a slot number ("0" to "9", "11")
// that slot, other text as a format. 0 when there is no argument.
int DeliverMacroArgument(INT_PTR Item, int Origin);

// Formats and settings.
int LoadFormatList();
// 7 when a text is to be delivered: the format is item 6 of *Main, the slot
// in *Slot.
int ShowFormatsMenu(DialogHandle *Main, int *Slot);
void ShowSettingsDialog(const char *Name);
// The format a settings key ("Auto", "Menu") stands for: its own format when
// "Custom" is set, else the standard one (message 7). Buffer holds
// SETTING_TEXT_SIZE bytes; the result is Buffer or the message. Create makes
// a missing key.
const char *ReadSettingFormat(const char *Name, char *Buffer, int Create);
// Text into Dest of SETTING_TEXT_SIZE bytes, cut to fit, terminated.
void CopySettingText(char *Dest, const char *Text);
// A slot's record into Name and Format (SETTING_TEXT_SIZE bytes each, either
// may be null) and Mode. What was never stored takes its default: slot 0 is
// "Standard" with the formats menu's format, the calendar's slot has the
// quick insert's standard format, and every slot inserts by origin.
void ReadSlotRecord(int Slot, char *Name, char *Format, DWORD *Mode);
// Whether a settings dialog closed with "Own format": also when the user
// typed a format of his own and left the choice at the standard one.
int ChoseOwnFormat(DialogHandle D, int WasOwn, const char *FormatShown);
void ShowCalendarFormatDialog();

// Indicator.
extern volatile LONG IndicatorRunning, IndicatorStop, KeptSwitchMode;
extern char IndicatorFormat[512];
void StartIndicator();
void ShowIndicatorSettings();

// Calendar.
void ShowCalendar(int OpenFrom);

#endif
