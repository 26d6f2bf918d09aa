// Almanac's module state and the routines its files share.
#ifndef ALMANAC_ALMANAC_H
#define ALMANAC_ALMANAC_H

#include "host.h"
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
  MCalendarHint = 81,
  // Numbers the time on the screen cannot be shown with.
  MPauseRefused = 82,
  MXcoordRefused = 83,
  MYcoordRefused = 84,
  MOnScreenRefused = 85,
  MCalendarStandardFormat = 86,  // a date alone: what a chosen day gives unless set
  // Names of days (Sunday first) and months, each a list separated by blanks.
  MDayNames = 87,
  MShortDayNames = 88,
  MMonthNames = 89,
  MMonthNamesAfterDay = 90,
  MShortMonthNames = 91,
  MShortMonthNamesAfterDay = 92,
};

// Mode of a format slot: one switch a byte.
enum { MODE_AT_ONCE = 0xFF, MODE_NO_CALENDAR = 0xFF00, MODE_INSERT = 0xFF0000 };
enum { CALENDAR_SLOT = 11, SETTING_TEXT_SIZE = 512 };

const wchar_t *MessageText(int Number);  // null where the host has none
const wchar_t *Msg(int Number);          // the same, "" where the host has none

// Opened from the plug-ins' menu or a macro: where to deliver (a Place).
void OpenAlmanac(int From);
// The settings' menu; 1 when something was chosen.
int ConfigureAlmanac();
// Whether the plug-ins' configuration menu lists Almanac.
int ListedForConfiguration();
void StartAlmanac();

// Formatting and delivery. A format that gives no text delivers nothing; a
// box says so, with the line Where (a message number, 0 for none) telling
// where that format is set.
// The names of days and months from the language file the host chose; the
// host's thread calls it before it writes a text (the user may have changed
// the language since).
void LoadDateNames();
void DeliverText(const wchar_t *Format, int Place, const struct tm *Time, int Where);
void DeliverByOrigin(const wchar_t *Format, int From, int Where);
void PutOnClipboard(const wchar_t *Format, const struct tm *Time, int Where);
int ShowErrorMessage(const wchar_t *Text);
// The text last formatted for a place (line breaks as that place took them),
// empty when the format gave none.
const wchar_t *LastDelivered();

// A macro's argument (as text: a number in decimal) delivered at From: a
// slot number ("0" to "9", "11") that slot, other text as a format. 0 when
// there is no argument. Delivered (when given, SETTING_TEXT_SIZE characters)
// receives the text delivered, empty when none.
int DeliverMacroArgument(const wchar_t *Argument, int From, wchar_t *Delivered);

// Formats and settings.
int LoadFormatList();
// 7 when a text is to be delivered: the format is item 6 of *Main, the slot
// in *Slot.
int ShowFormatsMenu(HostDialog *Main, int *Slot);
void ShowSettingsDialog(const wchar_t *Name);
// The format a settings key ("Auto", "Menu") stands for: its own format when
// "Custom" is set, else the standard one (message 7). Buffer holds
// SETTING_TEXT_SIZE characters; the result is Buffer or the message. Create
// makes a missing key.
const wchar_t *ReadSettingFormat(const wchar_t *Name, wchar_t *Buffer, int Create);
// Text into Dest of SETTING_TEXT_SIZE characters, cut to fit, terminated.
void CopySettingText(wchar_t *Dest, const wchar_t *Text);
// A slot's record into Name and Format (SETTING_TEXT_SIZE characters each,
// either may be null) and Mode. What was never stored takes its default:
// slot 0 is "Standard" with the formats menu's format, the calendar's slot
// has the quick insert's standard format, and every slot inserts by origin.
void ReadSlotRecord(int Slot, wchar_t *Name, wchar_t *Format, unsigned long *Mode);
HostKey OpenSlotKey(int Slot, int Create);
void DeleteSlotKey(int Slot);
// Whether a settings dialog closed with "Own format": also when the user
// typed a format of his own and left the choice at the standard one.
int ChoseOwnFormat(HostDialog D, int WasOwn, const wchar_t *FormatShown);
void ShowCalendarFormatDialog();

// The time on the screen. Its settings are read on the host's thread; the
// clock itself looks at the console every few milliseconds on a thread of
// its own, or wherever its face lets it draw.
extern volatile long IndicatorRunning, IndicatorStop, KeptSwitchMode;
struct ClockSettings {
  unsigned long SwitchMode, Pause, Title, Color, CtrlOff, Custom;
  long XOffset, Row;
  wchar_t Format[SETTING_TEXT_SIZE];
};
void ReadClockSettings(ClockSettings *S);
struct Clock;
// Begins showing the time: null when another clock runs (a stop is asked of
// it where its settings say so) or there is nothing to show.
Clock *ClockBegin(const ClockSettings *S);
// One look at the screen, repairing what the host painted over: 0 when the
// clock is to end.
int ClockLook(Clock *C);
// Puts back what the clock covered and lets another begin.
void ClockEnd(Clock *C);
void ClockRun(const ClockSettings *S);  // the three in a loop, on the caller's thread
enum { CLOCK_LOOK_MS = 5 };
// Starts the clock: the face's own thread or its host's safe calls.
void StartClock(const ClockSettings *S);
void ShowIndicatorSettings();

// Calendar.
void ShowCalendar(int From);

#endif
