// Almanac's text builders and date arithmetic. No Windows calls but the
// runtime's names turned to OEM (on Windows; elsewhere they stay as written).
#ifndef ALMANAC_TEXT_H
#define ALMANAC_TEXT_H

#include <stddef.h>
#include <time.h>
#include <wchar.h>

enum { TEXT_BUFFER_SIZE = 80, KEY_PATH_SIZE = 88, ROOT_KEY_SIZE = 256, MENU_TEXT_SIZE = 128 };

// Almanac's text routines work on UTF-16 text (wchar_t); each also comes in
// a byte form, which treats every byte as one character.

// Names of days and months in the user's language, as the host shows them. A month written right after a day number (%d or %e with only
// blanks and punctuation between) takes its form "after a day": Russian
// writes "13 декабря" but "декабрь 2026". An empty name is written in
// English.
enum { DATE_NAME_SIZE = 32 };
template <class Char>
struct BasicDateNames {
  Char Day[7][DATE_NAME_SIZE], ShortDay[7][DATE_NAME_SIZE];  // Sunday first
  Char Month[12][DATE_NAME_SIZE], MonthAfterDay[12][DATE_NAME_SIZE];
  Char ShortMonth[12][DATE_NAME_SIZE], ShortMonthAfterDay[12][DATE_NAME_SIZE];
};
typedef BasicDateNames<char> DateNames;
typedef BasicDateNames<wchar_t> WideDateNames;
// Fills Count names from Text, a list of names separated by blanks (a name
// too long is cut); names the list lacks stay empty.
void ReadNameList(char (*Names)[DATE_NAME_SIZE], int Count, const char *Text);
void ReadNameList(wchar_t (*Names)[DATE_NAME_SIZE], int Count, const wchar_t *Text);
// The names every later expansion of that kind of text uses (null:
// English), on any thread. The record must stay as it is while it is in
// use: give a new one to change it.
void UseDateNames(const DateNames *Names);
void UseWideDateNames(const WideDateNames *Names);

// Writes Time (the current local time when null) through Format into Dest.
// Always terminated: an expansion longer than Size - 1 is cut there. The
// names of days and months (%a %A %b %B %h) are those UseDateNames gave; the
// other conversions of 1989 (%c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y
// %Z, also with the runtime's # flag) come from the C runtime's strftime, so
// its locale rules hold, its text turned from the ANSI code page into the
// OEM page that the host shows and takes; the later ones (%C %D %e %F %g %G
// %n %r %R %t %T %u %V %z, and the E and O modifiers) are our own. An unknown
// conversion gives its characters unchanged; %n gives '\n', which each place
// turns into its own line break.
void FormatDateTime(char *Dest, size_t Size, const char *Format, const struct tm *Time);
void FormatDateTime(wchar_t *Dest, size_t Size, const wchar_t *Format, const struct tm *Time);
// The same for a given time with a given offset from UTC for %z (minutes
// east; null: no zone is known and %z gives nothing).
void ExpandFormat(char *Dest, size_t Size, const char *Format, const struct tm *Time,
                  const long *UtcOffset);
void ExpandFormat(wchar_t *Dest, size_t Size, const wchar_t *Format, const struct tm *Time,
                  const long *UtcOffset);

// ISO 8601 week (1 to 53) of a broken-down time, from its tm_year, tm_yday and
// tm_wday; *WeekYear (when given) receives the week-based year.
int IsoWeek(const struct tm *Time, long long *WeekYear);

// A time zone as the system describes it: UTC = local time + Bias (+ the
// standard or daylight bias), in minutes. A transition date with Year 0 is a
// yearly rule: the Day-th (5 = last) Weekday (0 = Sunday) of Month at
// Hour:Minute; otherwise the day Day of Month. Month 0: no daylight time.
struct ZoneDate {
  int Year, Month, Weekday, Day, Hour, Minute;
};
struct TimeZoneRule {
  long Bias, StandardBias, DaylightBias;
  ZoneDate Standard, Daylight;
};
// Minutes east of UTC at the local time Time: daylight time when tm_isdst is
// positive, standard time when it is 0, and by the zone's rule when negative.
long UtcOffsetAt(const TimeZoneRule *Zone, const struct tm *Time);

// The system's clock and zone (clock.cpp): the local time now, complete with
// weekday, day of the year and daylight flag; and the offset from UTC at a
// local time (0 when no zone is known).
void ReadLocalTime(struct tm *Time);
int FindUtcOffset(const struct tm *Time, long *Minutes);

// Line breaks of a formatted text (each '\n') for the place it goes to:
// replaced by Break in place (a lone CR for the editor, a blank for the
// command line), or written as CR LF into Dest (the clipboard; Dest holds
// strlen(Text) + 1 bytes and one more for each line break).
void ReplaceLineBreaks(char *Text, char Break);
void ReplaceLineBreaks(wchar_t *Text, wchar_t Break);
void CopyWithCrLf(char *Dest, const char *Text);
void CopyWithCrLf(wchar_t *Dest, const wchar_t *Text);

// Text of ASCII characters (numbers, names of keys) as UTF-16 into Dest of
// Size characters, cut to fit.
void AsciiToWide(wchar_t *Dest, size_t Size, const char *Text);

// "Root\Almanac\SubKey" (SubKey null: "Root\Almanac") into Path (KEY_PATH_SIZE
// bytes); 0 when it would not fit.
int ComposeKeyPath(char *Path, const char *Root, const char *SubKey);
int ComposeSlotPath(char *Path, const char *Root, int Slot);

// A line of the formats menu (Dest holds MENU_TEXT_SIZE characters): the
// slot's digit, its name in a column Width wide, its sample (none for an
// empty slot). The byte form draws the bars in the OEM page.
void BuildFormatMenuText(char *Dest, int Slot, int Width, const char *Name, const char *Sample);
void BuildFormatMenuText(wchar_t *Dest, int Slot, int Width, const wchar_t *Name,
                         const wchar_t *Sample);

// The decimal number at the start of Text (blanks skipped, optional sign);
// *Found tells whether there was one. Saturates at the 32-bit limits.
long ParseLeadingNumber(const char *Text, int *Found);
long ParseLeadingNumber(const wchar_t *Text, int *Found);

// The month button's text (the name, cut to fit) into Dest, and the column
// where the button starts: centred in the columns First to Last, the
// brackets the host draws around it counted.
int BuildMonthTitle(char *Dest, size_t Size, const char *MonthName, int First, int Last);
int BuildMonthTitle(wchar_t *Dest, size_t Size, const wchar_t *MonthName, int First, int Last);

// Calendar dates, valid for any year of the Gregorian calendar: day D of
// month M of year Y, where D may be 0, negative or past the month's end.
int IsoWeekday(int Y, int M, int D);   // 1 = Monday ... 7 = Sunday
int NormalDay(int Y, int M, int D);    // the day of the month it falls on
int NormalMonth(int Y, int M, int D);  // 1 to 12
int NormalYear(int Y, int M, int D);
int DaysInMonth(int Y, int M);
// Sets year, month and day of Time and completes its weekday and day of the year.
void SetDate(struct tm *Time, int Y, int M, int D);

#endif
