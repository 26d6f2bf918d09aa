#include "text.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The expansion being written: what is left of the destination.
struct Output {
  char *At;
  size_t Left;  // room for characters, the terminator not counted
};

static void Append(Output *O, const char *Text, size_t Len) {
  if (Len > O->Left) Len = O->Left;
  memcpy(O->At, Text, Len);
  O->At += Len;
  O->Left -= Len;
}

static void AppendNumber(Output *O, const char *Layout, long long Value) {
  char Text[32];
  int N = snprintf(Text, sizeof Text, Layout, Value);
  if (N > 0) Append(O, Text, (size_t)N < sizeof Text ? (size_t)N : sizeof Text - 1);
}

static long long FloorDiv(long long A, long long B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

static int IsLeapYear(long long Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

// Days from the Monday that begins week 1 (the week holding the year's
// first Thursday) to the day YDay of its year, whose weekday is WDay
// (0 = Sunday); negative before that Monday.
static int DaysIntoWeekYear(int YDay, int WDay) {
  int Jan1 = ((WDay - YDay) % 7 + 7 + 6) % 7;  // weekday of 1 January, Monday 0
  // Week 1 begins on or before 1 January when that is a Monday to Thursday,
  // else on the Monday after it.
  int Week1Monday = Jan1 <= 3 ? -Jan1 : 7 - Jan1;
  return YDay - Week1Monday;
}

int IsoWeek(const struct tm *Time, long long *WeekYear) {
  long long Year = (long long)Time->tm_year + 1900;
  int YDay = Time->tm_yday < 0 ? 0 : Time->tm_yday > 365 ? 365 : Time->tm_yday;
  int WDay = (Time->tm_wday % 7 + 7) % 7;
  int Days = DaysIntoWeekYear(YDay, WDay);
  if (Days < 0) {
    // Still in the last week of the year before.
    Year--;
    Days = DaysIntoWeekYear(YDay + 365 + IsLeapYear(Year), WDay);
  } else {
    int Next = DaysIntoWeekYear(YDay - 365 - IsLeapYear(Year), WDay);
    if (Next >= 0) Year++, Days = Next;
  }
  if (WeekYear) *WeekYear = Year;
  return Days / 7 + 1;
}

static void Expand(Output *O, const char *Format, const struct tm *Time, const long *UtcOffset);

static const char *const DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
static const char *const MonthNames[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

static void AppendName(Output *O, const char *Name, int Full) {
  Append(O, Name, Full ? strlen(Name) : 3);
}

static const DateNames *CurrentNames;

void UseDateNames(const DateNames *Names) { __atomic_store_n(&CurrentNames, Names, __ATOMIC_RELEASE); }

void ReadNameList(char (*Names)[DATE_NAME_SIZE], int Count, const char *Text) {
  for (int I = 0; I < Count; I++) {
    Names[I][0] = 0;
    if (!Text) continue;
    while (*Text == ' ' || *Text == '\t') Text++;
    size_t Len = strcspn(Text, " \t");
    size_t Kept = Len < DATE_NAME_SIZE - 1 ? Len : DATE_NAME_SIZE - 1;
    memcpy(Names[I], Text, Kept);
    Names[I][Kept] = 0;
    Text += Len;
  }
}

// A day's or month's name from the names in use, in English where they have
// none. AfterDay: the month follows a day number.
static void AppendDateName(Output *O, char C, const struct tm *Time, int AfterDay) {
  const DateNames *N = __atomic_load_n(&CurrentNames, __ATOMIC_ACQUIRE);
  int Full = C == 'A' || C == 'B';
  const char *Name, *English;
  if (C == 'a' || C == 'A') {
    int WDay = (Time->tm_wday % 7 + 7) % 7;
    English = DayNames[WDay];
    Name = !N ? "" : Full ? N->Day[WDay] : N->ShortDay[WDay];
  } else {
    int Month = (Time->tm_mon % 12 + 12) % 12;
    English = MonthNames[Month];
    Name = !N              ? ""
           : Full && AfterDay ? N->MonthAfterDay[Month]
           : Full          ? N->Month[Month]
           : AfterDay      ? N->ShortMonthAfterDay[Month]
                           : N->ShortMonth[Month];
  }
  if (Name[0]) Append(O, Name, strnlen(Name, DATE_NAME_SIZE - 1));
  else AppendName(O, English, Full);
}

// A conversion of 1989 as C99 defines it in the C locale, for a time the
// runtime cannot write (before 1900, where it gives nothing for %y, %c, %x).
static void AppendCLocale(Output *O, char C, const struct tm *Time) {
  long long Year = (long long)Time->tm_year + 1900;
  int WDay = (Time->tm_wday % 7 + 7) % 7, Hour = Time->tm_hour;
  switch (C) {
    case 'a': case 'A': AppendName(O, DayNames[WDay], C == 'A'); break;
    case 'b': case 'B': AppendName(O, MonthNames[(Time->tm_mon % 12 + 12) % 12], C == 'B'); break;
    case 'c': Expand(O, "%a %b %e %H:%M:%S %Y", Time, NULL); break;
    case 'd': AppendNumber(O, "%02lld", (long long)Time->tm_mday); break;
    case 'H': AppendNumber(O, "%02lld", (long long)Hour); break;
    case 'I': AppendNumber(O, "%02lld", (long long)((Hour % 12 + 11) % 12 + 1)); break;
    case 'j': AppendNumber(O, "%03lld", (long long)Time->tm_yday + 1); break;
    case 'm': AppendNumber(O, "%02lld", (long long)Time->tm_mon + 1); break;
    case 'M': AppendNumber(O, "%02lld", (long long)Time->tm_min); break;
    case 'S': AppendNumber(O, "%02lld", (long long)Time->tm_sec); break;
    case 'U': AppendNumber(O, "%02lld", ((long long)Time->tm_yday + 7 - WDay) / 7); break;
    case 'w': AppendNumber(O, "%lld", (long long)WDay); break;
    case 'W': AppendNumber(O, "%02lld", ((long long)Time->tm_yday + 7 - (WDay + 6) % 7) / 7); break;
    case 'x': Expand(O, "%m/%d/%y", Time, NULL); break;
    case 'X': Expand(O, "%H:%M:%S", Time, NULL); break;
    case 'y': AppendNumber(O, "%02lld", (Year % 100 + 100) % 100); break;
    case 'Y': AppendNumber(O, "%lld", Year); break;
  }
}

// One conversion of 1989, through the C runtime; where the runtime gives
// nothing, C99's own text (an empty %p or %Z is the locale's or the zone's).
static void AppendRuntime(Output *O, const char *Conversion, size_t Len, const struct tm *Time) {
  char Spec[4] = "%";
  memcpy(Spec + 1, Conversion, Len);
  Spec[1 + Len] = 0;
  char Text[256];
  size_t N = strftime(Text, sizeof Text, Spec, Time);
#ifdef _WIN32
  // The runtime writes names in the ANSI code page; the host shows and takes
  // OEM text.
  if (N) CharToOemBuffA(Text, Text, (DWORD)N);
#endif
  if (N) Append(O, Text, N);
  else AppendCLocale(O, Conversion[Len - 1], Time);
}

static int IsClassic(char C) { return C && strchr("aAbBcdHIjmMpSUwWxXyYZ", C) != NULL; }

// The conversions the E and O modifiers may precede.
static int TakesModifier(char Modifier, char C) {
  return C && strchr(Modifier == 'E' ? "cCxXyY" : "deHImMSuUVwWy", C) != NULL;
}

static void AppendConversion(Output *O, char C, const struct tm *Time, const long *UtcOffset,
                             int AfterDay) {
  long long Year = (long long)Time->tm_year + 1900, WeekYear;
  switch (C) {
    case 'a': case 'A': case 'b': case 'B': AppendDateName(O, C, Time, AfterDay); break;
    case 'h': AppendDateName(O, 'b', Time, AfterDay); break;
    case 'C': AppendNumber(O, "%02lld", FloorDiv(Year, 100)); break;
    case 'D': Expand(O, "%m/%d/%y", Time, UtcOffset); break;
    case 'e': AppendNumber(O, "%2lld", (long long)Time->tm_mday); break;
    case 'F': Expand(O, "%Y-%m-%d", Time, UtcOffset); break;
    case 'g':
      IsoWeek(Time, &WeekYear);
      AppendNumber(O, "%02lld", (WeekYear % 100 + 100) % 100);
      break;
    case 'G':
      IsoWeek(Time, &WeekYear);
      AppendNumber(O, "%lld", WeekYear);
      break;
    case 'n': Append(O, "\n", 1); break;
    case 'r': Expand(O, "%I:%M:%S %p", Time, UtcOffset); break;
    case 'R': Expand(O, "%H:%M", Time, UtcOffset); break;
    case 't': Append(O, "\t", 1); break;
    case 'T': Expand(O, "%H:%M:%S", Time, UtcOffset); break;
    case 'u': AppendNumber(O, "%lld", (long long)((Time->tm_wday % 7 + 6) % 7 + 1)); break;
    case 'V': AppendNumber(O, "%02lld", (long long)IsoWeek(Time, NULL)); break;
    case 'z':
      if (UtcOffset) {
        long long M = *UtcOffset;
        if (M < -5999) M = -5999;  // at most 99:59 either way
        if (M > 5999) M = 5999;
        char Text[8];
        snprintf(Text, sizeof Text, "%c%02d%02d", M < 0 ? '-' : '+', (int)(M < 0 ? -M : M) / 60,
                 (int)(M < 0 ? -M : M) % 60);
        Append(O, Text, 5);
      }
      break;
    default: AppendRuntime(O, &C, 1, Time); break;
  }
}

// Whether literal text keeps a month "after a day": blanks and punctuation do.
static int HasWordCharacters(const char *Text, size_t Len) {
  for (size_t I = 0; I < Len; I++) {
    unsigned char C = (unsigned char)Text[I];
    if (C >= 0x80 || (C >= '0' && C <= '9') || ((C | 0x20) >= 'a' && (C | 0x20) <= 'z')) return 1;
  }
  return 0;
}

static int IsName(char C) { return C && strchr("aAbBh", C) != NULL; }

static void Expand(Output *O, const char *Format, const struct tm *Time, const long *UtcOffset) {
  int AfterDay = 0;  // a day number was the last thing written, then only blanks and punctuation
  while (*Format && O->Left) {
    const char *Percent = strchr(Format, '%');
    if (!Percent) {
      Append(O, Format, strlen(Format));
      return;
    }
    Append(O, Format, (size_t)(Percent - Format));
    if (HasWordCharacters(Format, (size_t)(Percent - Format))) AfterDay = 0;
    const char *C = Percent + 1;
    if (*C == '%') {
      Append(O, "%", 1);
      Format = C + 1;
    } else if (*C == '#' && IsName(C[1])) {
      AppendConversion(O, C[1], Time, UtcOffset, AfterDay);  // the flag changes no name
      AfterDay = 0;
      Format = C + 2;
    } else if (*C == '#' && IsClassic(C[1])) {
      AppendRuntime(O, C, 2, Time);  // the runtime's own flag
      AfterDay = C[1] == 'd';
      Format = C + 2;
    } else if ((*C == 'E' || *C == 'O') && TakesModifier(*C, C[1])) {
      AppendConversion(O, C[1], Time, UtcOffset, AfterDay);  // same text as without the modifier
      AfterDay = C[1] == 'd' || C[1] == 'e';
      Format = C + 2;
    } else if (*C && strchr("aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ", *C)) {
      AppendConversion(O, *C, Time, UtcOffset, AfterDay);
      AfterDay = *C == 'd' || *C == 'e';
      Format = C + 1;
    } else {
      // Not a conversion: the percent sign stands for itself and what
      // follows is plain text again.
      Append(O, "%", 1);
      Format = C;
    }
  }
}

void ExpandFormat(char *Dest, size_t Size, const char *Format, const struct tm *Time,
                  const long *UtcOffset) {
  if (!Dest || !Size) return;
  Dest[0] = 0;
  if (!Format || !Time) return;
  Output O = {Dest, Size - 1};
  Expand(&O, Format, Time, UtcOffset);
  *O.At = 0;
}

void FormatDateTime(char *Dest, size_t Size, const char *Format, const struct tm *Time) {
  if (!Dest || !Size) return;
  Dest[0] = 0;
  if (!Format || !*Format) return;
  struct tm Now;
  if (!Time) {
    ReadLocalTime(&Now);
    Time = &Now;
  }
  long Offset;
  int Known = FindUtcOffset(Time, &Offset);
  ExpandFormat(Dest, Size, Format, Time, Known ? &Offset : NULL);
}

void ReplaceLineBreaks(char *Text, char Break) {
  for (; *Text; Text++)
    if (*Text == '\n') *Text = Break;
}

void CopyWithCrLf(char *Dest, const char *Text) {
  for (; *Text; Text++) {
    if (*Text == '\n') *Dest++ = '\r';
    *Dest++ = *Text;
  }
  *Dest = 0;
}

static int Fits(int Written) { return Written >= 0 && Written < KEY_PATH_SIZE; }

int ComposeKeyPath(char *Path, const char *Root, const char *SubKey) {
  Path[0] = 0;
  if (!Root) return 0;
  int N = SubKey ? snprintf(Path, KEY_PATH_SIZE, "%s\\Almanac\\%s", Root, SubKey)
                 : snprintf(Path, KEY_PATH_SIZE, "%s\\Almanac", Root);
  if (Fits(N)) return 1;
  Path[0] = 0;
  return 0;
}

int ComposeSlotPath(char *Path, const char *Root, int Slot) {
  Path[0] = 0;
  if (!Root) return 0;
  int N = snprintf(Path, KEY_PATH_SIZE, "%s\\Almanac\\Format%d", Root, Slot);
  if (Fits(N)) return 1;
  Path[0] = 0;
  return 0;
}

void BuildFormatMenuText(char *Dest, int Slot, int Width, const char *Name, const char *Sample) {
  if (Width < 0) Width = 0;
  if (Width > MENU_TEXT_SIZE) Width = MENU_TEXT_SIZE;
  snprintf(Dest, MENU_TEXT_SIZE, "&%-2d \xB3 %-*s \xB3 %-.50s", Slot, Width, Name ? Name : "",
           Sample ? Sample : "");
  // A menu line is one line: line breaks and tabs of a sample show as blanks.
  for (char *C = Dest; *C; C++)
    if (*C == '\n' || *C == '\r' || *C == '\t') *C = ' ';
}

long ParseLeadingNumber(const char *Text, int *Found) {
  *Found = 0;
  if (!Text) return 0;
  while (*Text == ' ' || *Text == '\t') Text++;
  int Negative = 0;
  if (*Text == '-' || *Text == '+') Negative = *Text++ == '-';
  long long V = 0;
  for (; *Text >= '0' && *Text <= '9'; Text++) {
    *Found = 1;
    if (V < 0x80000000ll) V = V * 10 + (*Text - '0');
  }
  if (Negative) V = -V;
  if (V > 0x7FFFFFFFll) V = 0x7FFFFFFFll;
  if (V < -0x7FFFFFFFll - 1) V = -0x7FFFFFFFll - 1;
  return (long)V;
}

int BuildMonthTitle(char *Dest, size_t Size, const char *MonthName, int First, int Last) {
  if (!MonthName) MonthName = "";
  int Room = Last - First + 1 - 4;  // "[ " and " ]"
  if (Room < 0) Room = 0;
  size_t Len = strlen(MonthName);
  if (Len > (size_t)Room) Len = (size_t)Room;
  snprintf(Dest, Size, "%.*s", (int)Len, MonthName);
  return First + (Room - (int)Len) / 2;
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
static long long DayNumber(long long Y, long long M, long long D) {
  // Month 0 and below or past 12 carry into the year first.
  Y += (M - 1) >= 0 ? (M - 1) / 12 : -((12 - M) / 12);
  M = ((M - 1) % 12 + 12) % 12 + 1;
  if (M <= 2) Y--, M += 12;
  long long Era = (Y >= 0 ? Y : Y - 399) / 400;
  long long YearOfEra = Y - Era * 400;
  long long DayOfYear = (153 * (M - 3) + 2) / 5 + D - 1;
  return Era * 146097 + YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
}

static void FromDayNumber(long long N, int *Y, int *M, int *D) {
  long long Era = (N >= 0 ? N : N - 146096) / 146097;
  long long DayOfEra = N - Era * 146097;
  long long YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  long long DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  long long MP = (5 * DayOfYear + 2) / 153;
  *D = (int)(DayOfYear - (153 * MP + 2) / 5 + 1);
  *M = (int)(MP < 10 ? MP + 3 : MP - 9);
  *Y = (int)(YearOfEra + Era * 400 + (*M <= 2));
}

int IsoWeekday(int Y, int M, int D) {
  // Day number 0 (1 March of year 0) was a Wednesday.
  long long W = (DayNumber(Y, M, D) + 2) % 7;
  if (W < 0) W += 7;
  return (int)W + 1;
}

int NormalDay(int Y, int M, int D) {
  int Yr, Mo, Dy;
  FromDayNumber(DayNumber(Y, M, D), &Yr, &Mo, &Dy);
  return Dy;
}

int NormalMonth(int Y, int M, int D) {
  int Yr, Mo, Dy;
  FromDayNumber(DayNumber(Y, M, D), &Yr, &Mo, &Dy);
  return Mo;
}

int NormalYear(int Y, int M, int D) {
  int Yr, Mo, Dy;
  FromDayNumber(DayNumber(Y, M, D), &Yr, &Mo, &Dy);
  return Yr;
}

int DaysInMonth(int Y, int M) { return NormalDay(Y, M + 1, 0); }

void SetDate(struct tm *Time, int Y, int M, int D) {
  int Yr, Mo, Dy;
  long long N = DayNumber(Y, M, D);
  FromDayNumber(N, &Yr, &Mo, &Dy);
  Time->tm_year = Yr - 1900;
  Time->tm_mon = Mo - 1;
  Time->tm_mday = Dy;
  Time->tm_wday = IsoWeekday(Yr, Mo, Dy) % 7;
  Time->tm_yday = (int)(N - DayNumber(Yr, 1, 1));
}

// The moment of a transition in year Y, as a number that orders the moments
// of that year: ((month * 32 + day) * 24 + hour) * 60 + minute.
static long long TransitionIn(const ZoneDate *Z, int Y) {
  int Month = Z->Month < 1 ? 1 : Z->Month > 12 ? 12 : Z->Month;
  int Day = Z->Day;
  if (!Z->Year) {
    int Week = Day < 1 ? 1 : Day > 5 ? 5 : Day;
    int First = 1 + ((Z->Weekday % 7 + 7) % 7 - IsoWeekday(Y, Month, 1) % 7 + 7) % 7;
    Day = First + 7 * (Week - 1);
    while (Day > DaysInMonth(Y, Month)) Day -= 7;  // week 5: the last one
  }
  return (((long long)Month * 32 + Day) * 24 + Z->Hour) * 60 + Z->Minute;
}

long UtcOffsetAt(const TimeZoneRule *Zone, const struct tm *Time) {
  int Daylight = Time->tm_isdst > 0;
  if (Time->tm_isdst < 0 && Zone->Standard.Month && Zone->Daylight.Month) {
    long long Y = (long long)Time->tm_year + 1900;
    int Year = Y < -100000 ? -100000 : Y > 100000 ? 100000 : (int)Y;
    long long Now = (((long long)(Time->tm_mon + 1) * 32 + Time->tm_mday) * 24 + Time->tm_hour) * 60 +
                    Time->tm_min;
    long long Begin = TransitionIn(&Zone->Daylight, Year), End = TransitionIn(&Zone->Standard, Year);
    // South of the equator daylight time spans the turn of the year.
    Daylight = Begin < End ? Now >= Begin && Now < End : Now >= Begin || Now < End;
  }
  if (!Zone->Standard.Month || !Zone->Daylight.Month) Daylight = 0;
  return -(Zone->Bias + (Daylight ? Zone->DaylightBias : Zone->StandardBias));
}
