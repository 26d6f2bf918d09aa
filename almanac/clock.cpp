// The system's clock and time zone: Windows' in the plug-in, the C library's
// where the platform-free routines are tested natively.
#include "text.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>

// ZoneDate keeps the year, month, weekday, day, hour and minute of a transition; the SYSTEMTIME's
// seconds and milliseconds are left out.
static void CopyZoneDate(ZoneDate *To, const SYSTEMTIME *From) {
  To->Year = From->wYear;
  To->Month = From->wMonth;
  To->Weekday = From->wDayOfWeek;
  To->Day = From->wDay;
  To->Hour = From->wHour;
  To->Minute = From->wMinute;
}

void ReadLocalTime(struct tm *Time) {
  SYSTEMTIME S;
  GetLocalTime(&S);
  TIME_ZONE_INFORMATION Z;
  DWORD Kind = GetTimeZoneInformation(&Z);
  memset(Time, 0, sizeof *Time);
  Time->tm_hour = S.wHour;
  Time->tm_min = S.wMinute;
  Time->tm_sec = S.wSecond;
  // The flag follows the zone's present state: 1 in daylight time, -1 when the zone cannot be
  // read, 0 otherwise.
  Time->tm_isdst = Kind == TIME_ZONE_ID_DAYLIGHT ? 1 : Kind == TIME_ZONE_ID_INVALID ? -1 : 0;
  SetDate(Time, S.wYear, S.wMonth, S.wDay);
}

int FindUtcOffset(const struct tm *Time, long *Minutes) {
  TIME_ZONE_INFORMATION Z;
  if (GetTimeZoneInformation(&Z) == TIME_ZONE_ID_INVALID) return 0;
  TimeZoneRule Rule;
  Rule.Bias = Z.Bias;
  Rule.StandardBias = Z.StandardBias;
  Rule.DaylightBias = Z.DaylightBias;
  CopyZoneDate(&Rule.Standard, &Z.StandardDate);
  // The offset is worked out by UtcOffsetAt for the given Time rather than for now, so a day in
  // the other half of the year gets its own offset; on an unreadable zone 0 is returned and
  // *Minutes is left as it was.
  CopyZoneDate(&Rule.Daylight, &Z.DaylightDate);
  *Minutes = UtcOffsetAt(&Rule, Time);
  return 1;
}

#else

void ReadLocalTime(struct tm *Time) {
  time_t T = time(NULL);
  if (!localtime_r(&T, Time)) memset(Time, 0, sizeof *Time);
}

int FindUtcOffset(const struct tm *Time, long *Minutes) {
  struct tm Copy = *Time, Local;
  // mktime normalises its argument, hence the copy; tm_gmtoff is in seconds east of UTC, so 3600
  // gives 60 minutes.
  time_t T = mktime(&Copy);
  if (T == (time_t)-1 || !localtime_r(&T, &Local)) return 0;
  *Minutes = Local.tm_gmtoff / 60;
  return 1;
}

#endif
