/*
 * Expands strftime-style formats into byte text (the OEM code page) or UTF-16 through one set of
 * templates, and supplies calendar arithmetic. FormatDateTime fills in the local time and UTC
 * offset when none is given, and ExpandInto reserves the terminator. Expand then walks the format
 * and hands each conversion to AppendConversion. AppendConversion writes names, ISO weeks and
 * compound forms itself and passes the rest to the C runtime, using C99 text where the runtime
 * gives none. All writing goes through an Output whose room shrinks, so long results are cut, not
 * overrun.
 */
#include "text.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// The expansion being written: what is left of the destination. The same
// routines write byte text (the language file's, as stored) and UTF-16.
template <class Char>
struct Output {
  Char *At;
  size_t Left;  // room for characters, the terminator not counted
};

template <class Char>
static size_t Length(const Char *Text) {
  size_t N = 0;
  while (Text[N]) N++;
  return N;
}

template <class Char>
static size_t LengthUpTo(const Char *Text, size_t Most) {
  size_t N = 0;
  while (N < Most && Text[N]) N++;
  return N;
}

// Where C is one of the ASCII characters in List.
template <class Char>
static int IsOneOf(Char C, const char *List) {
  // C > 0 keeps the terminator from matching. The 0x80 bound stops a wide character from being cut
  // to a byte that matches, as 0x0161 would become 'a'.
  return C > 0 && (unsigned long)C < 0x80 && strchr(List, (char)C) != NULL;
}

template <class Char>
static const Char *Find(const Char *Text, Char C) {
  for (; *Text; Text++)
    if (*Text == C) return Text;
  return NULL;
}

template <class Char>
static void Append(Output<Char> *O, const Char *Text, size_t Len) {
  // Text beyond the room left is dropped silently. Expand stops once no room is left.
  if (Len > O->Left) Len = O->Left;
  memcpy(O->At, Text, Len * sizeof(Char));
  O->At += Len;
  O->Left -= Len;
}

// ASCII text, as each kind of character.
template <class Char>
static void AppendAscii(Output<Char> *O, const char *Text, size_t Len) {
  for (size_t I = 0; I < Len && O->Left; I++) {
    *O->At++ = (Char)(unsigned char)Text[I];
    O->Left--;
  }
}

template <class Char>
static void AppendNumber(Output<Char> *O, const char *Layout, long long Value) {
  char Text[32];
  int N = snprintf(Text, sizeof Text, Layout, Value);
  // snprintf reports the length it wanted, so a longer result is capped to the 31 characters
  // actually in Text.
  if (N > 0) AppendAscii(O, Text, (size_t)N < sizeof Text ? (size_t)N : sizeof Text - 1);
}

// C division truncates toward zero, but this rounds down. FloorDiv(-1, 100) is -1, so year -5
// gives %C -1 and %y 95, which together make -5.
static long long FloorDiv(long long A, long long B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

static int IsLeapYear(long long Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

// Days from the Monday that begins week 1 (the week holding the year's
// first Thursday) to the day YDay of its year, whose weekday is WDay
// (0 = Sunday); negative before that Monday.
static int DaysIntoWeekYear(int YDay, int WDay) {
  // Stepping back YDay days from WDay gives the weekday of 1 January, and adding 6 moves Sunday 0
  // to Monday 0. YDay 0 with WDay 4 (a Thursday) gives 3.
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
    // 1 January 2021, a Friday, is day -3 here. As day 366 of leap year 2020 it is day 368 from
    // that year's week 1, which gives week 368 / 7 + 1 = 53 of 2020.
    Days = DaysIntoWeekYear(YDay + 365 + IsLeapYear(Year), WDay);
  } else {
    // A day late in the year may already belong to week 1 of the next. 31 December 2024, a
    // Tuesday, gives Next 1, so it is week 1 of 2025.
    int Next = DaysIntoWeekYear(YDay - 365 - IsLeapYear(Year), WDay);
    if (Next >= 0) Year++, Days = Next;
  }
  if (WeekYear) *WeekYear = Year;
  return Days / 7 + 1;
}

// A format of ASCII characters, as each kind of character.
template <class Char>
struct Layout {
  Char Text[24];
  explicit Layout(const char *From) {
    size_t I = 0;
    for (; From[I] && I + 1 < sizeof Text / sizeof Text[0]; I++) Text[I] = (Char)From[I];
    Text[I] = 0;
  }
};

// Declared ahead because compound conversions such as %D expand a fixed format through
// ExpandAscii. ExpandAscii calls back into Expand with the same Output.
template <class Char>
static void Expand(Output<Char> *O, const Char *Format, const struct tm *Time,
                   const long *UtcOffset);

template <class Char>
static void ExpandAscii(Output<Char> *O, const char *Format, const struct tm *Time,
                        const long *UtcOffset) {
  Layout<Char> L(Format);
  Expand(O, L.Text, Time, UtcOffset);
}

// English fallback names. AppendName takes their first three characters for the short form.
static const char *const DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
static const char *const MonthNames[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

template <class Char>
static void AppendName(Output<Char> *O, const char *Name, int Full) {
  AppendAscii(O, Name, Full ? strlen(Name) : 3);
}

static const DateNames *CurrentNames;
static const WideDateNames *CurrentWideNames;

// The pointer is published with release and read with acquire. A thread that sees a new table
// pointer therefore also sees the names written into the table before it.
void UseDateNames(const DateNames *Names) { __atomic_store_n(&CurrentNames, Names, __ATOMIC_RELEASE); }
void UseWideDateNames(const WideDateNames *Names) {
  __atomic_store_n(&CurrentWideNames, Names, __ATOMIC_RELEASE);
}
static const DateNames *NamesInUse(char) { return __atomic_load_n(&CurrentNames, __ATOMIC_ACQUIRE); }
static const WideDateNames *NamesInUse(wchar_t) {
  return __atomic_load_n(&CurrentWideNames, __ATOMIC_ACQUIRE);
}

template <class Char>
static void ReadNames(Char (*Names)[DATE_NAME_SIZE], int Count, const Char *Text) {
  // Each word of Text, split at blanks or tabs, becomes one name, cut to DATE_NAME_SIZE - 1 while
  // the whole word is still skipped. Names past the last word stay empty, as do all of them when
  // Text is null: "Jan Feb" with Count 12 fills two names.
  for (int I = 0; I < Count; I++) {
    Names[I][0] = 0;
    if (!Text) continue;
    while (*Text == ' ' || *Text == '\t') Text++;
    size_t Len = 0;
    while (Text[Len] && Text[Len] != ' ' && Text[Len] != '\t') Len++;
    size_t Kept = Len < DATE_NAME_SIZE - 1 ? Len : DATE_NAME_SIZE - 1;
    memcpy(Names[I], Text, Kept * sizeof(Char));
    Names[I][Kept] = 0;
    Text += Len;
  }
}

void ReadNameList(char (*Names)[DATE_NAME_SIZE], int Count, const char *Text) {
  ReadNames(Names, Count, Text);
}
void ReadNameList(wchar_t (*Names)[DATE_NAME_SIZE], int Count, const wchar_t *Text) {
  ReadNames(Names, Count, Text);
}

// A day's or month's name from the names in use, in English where they have
// none. AfterDay: the month follows a day number.
template <class Char>
static void AppendDateName(Output<Char> *O, Char C, const struct tm *Time, int AfterDay) {
  // The character type picks the NamesInUse overload, and so the byte or the wide table.
  const BasicDateNames<Char> *N = NamesInUse(Char());
  static const Char None[1] = {0};
  int Full = C == 'A' || C == 'B';
  const Char *Name;
  const char *English;
  if (C == 'a' || C == 'A') {
    int WDay = (Time->tm_wday % 7 + 7) % 7;
    English = DayNames[WDay];
    Name = !N ? None : Full ? N->Day[WDay] : N->ShortDay[WDay];
  } else {
    int Month = (Time->tm_mon % 12 + 12) % 12;
    English = MonthNames[Month];
    // AfterDay chooses the forms kept for a month that follows a day number.
    Name = !N              ? None
           : Full && AfterDay ? N->MonthAfterDay[Month]
           : Full          ? N->Month[Month]
           : AfterDay      ? N->ShortMonthAfterDay[Month]
                           : N->ShortMonth[Month];
  }
  // A missing table or an empty entry falls back to English.
  if (Name[0]) Append(O, Name, LengthUpTo(Name, DATE_NAME_SIZE - 1));
  else AppendName(O, English, Full);
}

// A conversion of 1989 as C99 defines it in the C locale, for a time the
// runtime cannot write (before 1900, where it gives nothing for %y, %c, %x).
template <class Char>
static void AppendCLocale(Output<Char> *O, Char C, const struct tm *Time) {
  long long Year = (long long)Time->tm_year + 1900;
  int WDay = (Time->tm_wday % 7 + 7) % 7, Hour = Time->tm_hour;
  switch (C) {
    case 'a': case 'A': AppendName(O, DayNames[WDay], C == 'A'); break;
    case 'b': case 'B': AppendName(O, MonthNames[(Time->tm_mon % 12 + 12) % 12], C == 'B'); break;
    case 'c': ExpandAscii(O, "%a %b %e %H:%M:%S %Y", Time, NULL); break;
    case 'd': AppendNumber(O, "%02lld", (long long)Time->tm_mday); break;
    case 'H': AppendNumber(O, "%02lld", (long long)Hour); break;
    // Hours 0 and 12 show as 12, and hour 13 shows as 1.
    case 'I': AppendNumber(O, "%02lld", (long long)((Hour % 12 + 11) % 12 + 1)); break;
    case 'j': AppendNumber(O, "%03lld", (long long)Time->tm_yday + 1); break;
    case 'm': AppendNumber(O, "%02lld", (long long)Time->tm_mon + 1); break;
    case 'M': AppendNumber(O, "%02lld", (long long)Time->tm_min); break;
    case 'S': AppendNumber(O, "%02lld", (long long)Time->tm_sec); break;
    // The week of the year is counted from the first Sunday: YDay 0 is week 1 on a Sunday and week
    // 0 on a Monday. %W does the same with Monday first.
    case 'U': AppendNumber(O, "%02lld", ((long long)Time->tm_yday + 7 - WDay) / 7); break;
    case 'w': AppendNumber(O, "%lld", (long long)WDay); break;
    case 'W': AppendNumber(O, "%02lld", ((long long)Time->tm_yday + 7 - (WDay + 6) % 7) / 7); break;
    case 'x': ExpandAscii(O, "%m/%d/%y", Time, NULL); break;
    case 'X': ExpandAscii(O, "%H:%M:%S", Time, NULL); break;
    // Kept non-negative for years before 0: year -5 shows 95.
    case 'y': AppendNumber(O, "%02lld", (Year % 100 + 100) % 100); break;
    case 'Y': AppendNumber(O, "%lld", Year); break;
  }
}

// The runtime's own text of one conversion (Spec: "%" and it): bytes in the
// ANSI code page turned into the OEM page the host shows and takes, or
// UTF-16.
static size_t RuntimeText(char *Text, size_t Size, const char *Spec, const struct tm *Time) {
  size_t N = strftime(Text, Size, Spec, Time);
#ifdef _WIN32
  // Converted in place over the N bytes written. The terminator strftime wrote stays at N.
  if (N) CharToOemBuffA(Text, Text, (DWORD)N);
#endif
  return N;
}

static size_t RuntimeText(wchar_t *Text, size_t Size, const char *Spec, const struct tm *Time) {
  wchar_t Wide[4];
  size_t I = 0;
  for (; Spec[I] && I < 3; I++) Wide[I] = (wchar_t)Spec[I];
  Wide[I] = 0;
  return wcsftime(Text, Size, Wide, Time);
}

// One conversion of 1989, through the C runtime; where the runtime gives
// nothing, C99's own text (an empty %p or %Z is the locale's or the zone's).
template <class Char>
static void AppendRuntime(Output<Char> *O, const Char *Conversion, size_t Len,
                          const struct tm *Time) {
  char Spec[4] = "%";
  // Len is 1 or 2: either a letter, or "#" followed by a letter.
  for (size_t I = 0; I < Len; I++) Spec[1 + I] = (char)Conversion[I];
  Spec[1 + Len] = 0;
  Char Text[256];
  size_t N = RuntimeText(Text, sizeof Text / sizeof Text[0], Spec, Time);
  // N is 0 both for an empty result and for one that does not fit 256 units. Either case falls
  // back to AppendCLocale with the final letter.
  if (N) Append(O, Text, N);
  else AppendCLocale(O, Conversion[Len - 1], Time);
}

template <class Char>
static int IsClassic(Char C) { return IsOneOf(C, "aAbBcdHIjmMpSUwWxXyYZ"); }

// The conversions the E and O modifiers may precede.
template <class Char>
static int TakesModifier(Char Modifier, Char C) {
  return IsOneOf(C, Modifier == 'E' ? "cCxXyY" : "deHImMSuUVwWy");
}

template <class Char>
static void AppendConversion(Output<Char> *O, Char C, const struct tm *Time,
                             const long *UtcOffset, int AfterDay) {
  long long Year = (long long)Time->tm_year + 1900, WeekYear;
  switch (C) {
    case 'a': case 'A': case 'b': case 'B': AppendDateName(O, C, Time, AfterDay); break;
    case 'h': AppendDateName(O, (Char)'b', Time, AfterDay); break;
    case 'C': AppendNumber(O, "%02lld", FloorDiv(Year, 100)); break;
    case 'D': ExpandAscii(O, "%m/%d/%y", Time, UtcOffset); break;
    case 'e': AppendNumber(O, "%2lld", (long long)Time->tm_mday); break;
    case 'F': ExpandAscii(O, "%Y-%m-%d", Time, UtcOffset); break;
    case 'g':
      IsoWeek(Time, &WeekYear);
      AppendNumber(O, "%02lld", (WeekYear % 100 + 100) % 100);
      break;
    case 'G':
      IsoWeek(Time, &WeekYear);
      AppendNumber(O, "%lld", WeekYear);
      break;
    case 'n': AppendAscii(O, "\n", 1); break;
    case 'r': ExpandAscii(O, "%I:%M:%S %p", Time, UtcOffset); break;
    case 'R': ExpandAscii(O, "%H:%M", Time, UtcOffset); break;
    case 't': AppendAscii(O, "\t", 1); break;
    case 'T': ExpandAscii(O, "%H:%M:%S", Time, UtcOffset); break;
    // Gives Monday 1 to Sunday 7, so tm_wday 0 gives 7.
    case 'u': AppendNumber(O, "%lld", (long long)((Time->tm_wday % 7 + 6) % 7 + 1)); break;
    case 'V': AppendNumber(O, "%02lld", (long long)IsoWeek(Time, NULL)); break;
    case 'z':
      if (UtcOffset) {
        // The offset is in minutes: 330 writes +0530 and -480 writes -0800, always as a sign and
        // four digits.
        long long M = *UtcOffset;
        if (M < -5999) M = -5999;  // at most 99:59 either way
        if (M > 5999) M = 5999;
        char Text[8];
        snprintf(Text, sizeof Text, "%c%02d%02d", M < 0 ? '-' : '+', (int)(M < 0 ? -M : M) / 60,
                 (int)(M < 0 ? -M : M) % 60);
        AppendAscii(O, Text, 5);
      }
      break;
    // Every other letter, including %c, %p and %Z, goes to the runtime.
    default: AppendRuntime(O, &C, 1, Time); break;
  }
}

// Whether literal text keeps a month "after a day": blanks and punctuation do.
template <class Char>
static int HasWordCharacters(const Char *Text, size_t Len) {
  for (size_t I = 0; I < Len; I++) {
    unsigned long C = (unsigned long)Text[I];
    // Bytes are masked so that a signed char above 0x7F reads as non-ASCII, not as negative.
    // Letters, digits and any non-ASCII character count as word characters, with (C | 0x20)
    // folding ASCII capitals.
    if (sizeof(Char) == 1) C &= 0xFF;
    if (C >= 0x80 || (C >= '0' && C <= '9') || ((C | 0x20) >= 'a' && (C | 0x20) <= 'z')) return 1;
  }
  return 0;
}

template <class Char>
static int IsName(Char C) { return IsOneOf(C, "aAbBh"); }

template <class Char>
static void Expand(Output<Char> *O, const Char *Format, const struct tm *Time,
                   const long *UtcOffset) {
  int AfterDay = 0;  // a day number was the last thing written, then only blanks and punctuation
  static const Char Percent[1] = {'%'};
  while (*Format && O->Left) {
    const Char *At = Find(Format, (Char)'%');
    if (!At) {
      Append(O, Format, Length(Format));
      return;
    }
    Append(O, Format, (size_t)(At - Format));
    // In "%d %B" the month takes its after-day form, but in "%d of %B" it does not.
    if (HasWordCharacters(Format, (size_t)(At - Format))) AfterDay = 0;
    const Char *C = At + 1;
    if (*C == '%') {
      Append(O, Percent, 1);
      Format = C + 1;
    } else if (*C == '#' && IsName(C[1])) {
      AppendConversion(O, C[1], Time, UtcOffset, AfterDay);  // the flag changes no name
      AfterDay = 0;
      Format = C + 2;
    } else if (*C == '#' && IsClassic(C[1])) {
      AppendRuntime(O, C, 2, Time);  // the runtime's own flag
      // Among the flagged runtime forms, only %#d leaves a day number last.
      AfterDay = C[1] == 'd';
      Format = C + 2;
    } else if ((*C == 'E' || *C == 'O') && TakesModifier(*C, C[1])) {
      AppendConversion(O, C[1], Time, UtcOffset, AfterDay);  // same text as without the modifier
      AfterDay = C[1] == 'd' || C[1] == 'e';
      Format = C + 2;
    } else if (IsOneOf(*C, "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ")) {
      AppendConversion(O, *C, Time, UtcOffset, AfterDay);
      AfterDay = *C == 'd' || *C == 'e';
      Format = C + 1;
    } else {
      // Not a conversion: the percent sign stands for itself and what
      // follows is plain text again.
      Append(O, Percent, 1);
      // Continuing at C also covers a trailing "%": it is written, and the loop ends on the
      // terminator.
      Format = C;
    }
  }
}

template <class Char>
static void ExpandInto(Char *Dest, size_t Size, const Char *Format, const struct tm *Time,
                       const long *UtcOffset) {
  // Given room for at least the terminator, Dest always ends up terminated, and empty when Format
  // or Time is null.
  if (!Dest || !Size) return;
  Dest[0] = 0;
  if (!Format || !Time) return;
  Output<Char> O = {Dest, Size - 1};
  Expand(&O, Format, Time, UtcOffset);
  *O.At = 0;
}

void ExpandFormat(char *Dest, size_t Size, const char *Format, const struct tm *Time,
                  const long *UtcOffset) {
  ExpandInto(Dest, Size, Format, Time, UtcOffset);
}
void ExpandFormat(wchar_t *Dest, size_t Size, const wchar_t *Format, const struct tm *Time,
                  const long *UtcOffset) {
  ExpandInto(Dest, Size, Format, Time, UtcOffset);
}

template <class Char>
static void FormatNow(Char *Dest, size_t Size, const Char *Format, const struct tm *Time) {
  if (!Dest || !Size) return;
  Dest[0] = 0;
  if (!Format || !*Format) return;
  struct tm Now;
  if (!Time) {
    // Without a given time the local time is read. Without a known UTC offset, %z comes out empty.
    ReadLocalTime(&Now);
    Time = &Now;
  }
  long Offset;
  int Known = FindUtcOffset(Time, &Offset);
  ExpandInto(Dest, Size, Format, Time, Known ? &Offset : NULL);
}

void FormatDateTime(char *Dest, size_t Size, const char *Format, const struct tm *Time) {
  FormatNow(Dest, Size, Format, Time);
}
void FormatDateTime(wchar_t *Dest, size_t Size, const wchar_t *Format, const struct tm *Time) {
  FormatNow(Dest, Size, Format, Time);
}

template <class Char>
static void ReplaceBreaks(Char *Text, Char Break) {
  for (; *Text; Text++)
    if (*Text == '\n') *Text = Break;
}
void ReplaceLineBreaks(char *Text, char Break) { ReplaceBreaks(Text, Break); }
void ReplaceLineBreaks(wchar_t *Text, wchar_t Break) { ReplaceBreaks(Text, Break); }

template <class Char>
static void CopyCrLf(Char *Dest, const Char *Text) {
  for (; *Text; Text++) {
    // Dest needs one unit more than Text for each LF, plus the terminator, which is the size
    // PutText allocates.
    if (*Text == '\n') *Dest++ = '\r';
    *Dest++ = *Text;
  }
  *Dest = 0;
}
void CopyWithCrLf(char *Dest, const char *Text) { CopyCrLf(Dest, Text); }
void CopyWithCrLf(wchar_t *Dest, const wchar_t *Text) { CopyCrLf(Dest, Text); }

void AsciiToWide(wchar_t *Dest, size_t Size, const char *Text) {
  if (!Size) return;
  size_t N = 0;
  if (Text)
    for (; Text[N] && N + 1 < Size; N++) Dest[N] = (wchar_t)(unsigned char)Text[N];
  Dest[N] = 0;
}

// snprintf gives a negative count on error, and a count of KEY_PATH_SIZE or more when the path was
// cut. Both leave Path empty.
static int Fits(int Written) { return Written >= 0 && Written < KEY_PATH_SIZE; }

int ComposeKeyPath(char *Path, const char *Root, const char *SubKey) {
  Path[0] = 0;
  if (!Root) return 0;
  // Root "R" with SubKey "Config" gives "R\Almanac\Config", and with no SubKey gives "R\Almanac".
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
  // The slot is left-aligned in two columns, the name is padded to Width, and the sample is cut at
  // 50 characters, all within MENU_TEXT_SIZE.
  snprintf(Dest, MENU_TEXT_SIZE, "&%-2d \xB3 %-*s \xB3 %-.50s", Slot, Width, Name ? Name : "",
           Sample ? Sample : "");
  // A menu line is one line: line breaks and tabs of a sample show as blanks.
  for (char *C = Dest; *C; C++)
    if (*C == '\n' || *C == '\r' || *C == '\t') *C = ' ';
}

void BuildFormatMenuText(wchar_t *Dest, int Slot, int Width, const wchar_t *Name,
                         const wchar_t *Sample) {
  if (Width < 0) Width = 0;
  if (Width > MENU_TEXT_SIZE) Width = MENU_TEXT_SIZE;
  // Built piece by piece into an Output with room MENU_TEXT_SIZE - 1, so the line is cut at the
  // buffer's end, as in the byte form.
  Output<wchar_t> O = {Dest, MENU_TEXT_SIZE - 1};
  static const wchar_t Bar[] = {' ', 0x2502, ' '};
  char Number[16];
  int N = snprintf(Number, sizeof Number, "&%-2d", Slot);
  AppendAscii(&O, Number, N > 0 ? (size_t)N : 0);
  Append(&O, Bar, 3);
  size_t Len = Name ? Length(Name) : 0;
  if (Name) Append(&O, Name, Len);
  // A name longer than Width is kept whole; only shorter names are padded.
  for (size_t I = Len; I < (size_t)Width; I++) AppendAscii(&O, " ", 1);
  Append(&O, Bar, 3);
  if (Sample) Append(&O, Sample, LengthUpTo(Sample, 50));
  *O.At = 0;
  // A menu line is one line: line breaks and tabs of a sample show as blanks.
  for (wchar_t *C = Dest; *C; C++)
    if (*C == '\n' || *C == '\r' || *C == '\t') *C = ' ';
}

template <class Char>
static long LeadingNumber(const Char *Text, int *Found) {
  *Found = 0;
  if (!Text) return 0;
  while (*Text == ' ' || *Text == '\t') Text++;
  int Negative = 0;
  if (*Text == '-' || *Text == '+') Negative = *Text++ == '-';
  long long V = 0;
  for (; *Text >= '0' && *Text <= '9'; Text++) {
    *Found = 1;
    // V stops growing once past 2^31, so long digit runs cannot overflow before the clamp.
    // "99999999999" gives 2147483647, "  -12abc" gives -12, and a lone "-" gives 0 with Found 0.
    if (V < 0x80000000ll) V = V * 10 + (*Text - '0');
  }
  if (Negative) V = -V;
  if (V > 0x7FFFFFFFll) V = 0x7FFFFFFFll;
  if (V < -0x7FFFFFFFll - 1) V = -0x7FFFFFFFll - 1;
  return (long)V;
}
long ParseLeadingNumber(const char *Text, int *Found) { return LeadingNumber(Text, Found); }
long ParseLeadingNumber(const wchar_t *Text, int *Found) { return LeadingNumber(Text, Found); }

template <class Char>
static int MonthTitle(Char *Dest, size_t Size, const Char *MonthName, int First, int Last) {
  static const Char None[1] = {0};
  if (!MonthName) MonthName = None;
  // Room is the span's width less the bracket cells. With First 0, Last 19 and "March", Room is 16
  // and the result is 0 + (16 - 5) / 2 = 5.
  int Room = Last - First + 1 - 4;  // "[ " and " ]"
  if (Room < 0) Room = 0;
  size_t Len = Length(MonthName);
  // A name wider than Room is cut to fit it, and cut again to Size - 1 when copied.
  if (Len > (size_t)Room) Len = (size_t)Room;
  if (Size) {
    size_t Copied = Len < Size - 1 ? Len : Size - 1;
    memcpy(Dest, MonthName, Copied * sizeof(Char));
    Dest[Copied] = 0;
  }
  return First + (Room - (int)Len) / 2;
}
int BuildMonthTitle(char *Dest, size_t Size, const char *MonthName, int First, int Last) {
  return MonthTitle(Dest, Size, MonthName, First, Last);
}
int BuildMonthTitle(wchar_t *Dest, size_t Size, const wchar_t *MonthName, int First, int Last) {
  return MonthTitle(Dest, Size, MonthName, First, Last);
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
static long long DayNumber(long long Y, long long M, long long D) {
  // Month 0 and below or past 12 carry into the year first.
  Y += (M - 1) >= 0 ? (M - 1) / 12 : -((12 - M) / 12);
  // Month 13 has become January of the next year, and month 0 December of the year before.
  M = ((M - 1) % 12 + 12) % 12 + 1;
  // January and February count as months 13 and 14 of the year before, so a leap day falls at the
  // end of a counted year.
  if (M <= 2) Y--, M += 12;
  // Floor division into 400-year eras of 146097 days each, which holds for negative years too.
  long long Era = (Y >= 0 ? Y : Y - 399) / 400;
  long long YearOfEra = Y - Era * 400;
  // Counts the days before month M in a year that starts in March: M 3 gives 0 and M 4 gives 31.
  long long DayOfYear = (153 * (M - 3) + 2) / 5 + D - 1;
  return Era * 146097 + YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
}

static void FromDayNumber(long long N, int *Y, int *M, int *D) {
  long long Era = (N >= 0 ? N : N - 146096) / 146097;
  long long DayOfEra = N - Era * 146097;
  // Removes the era's leap days so far before dividing by 365. MP is again a month index based on
  // March.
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
  // Returns ISO numbering, Monday 1 to Sunday 7, since W is 0 on Mondays.
  return (int)W + 1;
}

// Dates out of range roll over: NormalDay(2024, 2, 30) is 1, for 1 March.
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

// Day 0 of the next month is the last day of month M: DaysInMonth(2023, 2) is NormalDay(2023, 3,
// 0), which is 28.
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
  // A Year of 0 marks a recurring rule, in which Day is the week (1 to 5) of Weekday within Month.
  // For the second Sunday of March 2024, 1 March is a Friday, so First is 3 and Day is 10.
  if (!Z->Year) {
    int Week = Day < 1 ? 1 : Day > 5 ? 5 : Day;
    int First = 1 + ((Z->Weekday % 7 + 7) % 7 - IsoWeekday(Y, Month, 1) % 7 + 7) % 7;
    Day = First + 7 * (Week - 1);
    while (Day > DaysInMonth(Y, Month)) Day -= 7;  // week 5: the last one
  }
  // 32 days per month and 24 hours per day leave no overlap, so comparing these numbers orders
  // moments within a year.
  return (((long long)Month * 32 + Day) * 24 + Z->Hour) * 60 + Z->Minute;
}

long UtcOffsetAt(const TimeZoneRule *Zone, const struct tm *Time) {
  int Daylight = Time->tm_isdst > 0;
  // A tm_isdst above 0 means daylight time and 0 means standard time. Only when it is negative is
  // the season worked out from the two transitions.
  if (Time->tm_isdst < 0 && Zone->Standard.Month && Zone->Daylight.Month) {
    long long Y = (long long)Time->tm_year + 1900;
    int Year = Y < -100000 ? -100000 : Y > 100000 ? 100000 : (int)Y;
    long long Now = (((long long)(Time->tm_mon + 1) * 32 + Time->tm_mday) * 24 + Time->tm_hour) * 60 +
                    Time->tm_min;
    long long Begin = TransitionIn(&Zone->Daylight, Year), End = TransitionIn(&Zone->Standard, Year);
    // South of the equator daylight time spans the turn of the year.
    Daylight = Begin < End ? Now >= Begin && Now < End : Now >= Begin || Now < End;
  }
  // A zone that lacks either transition is never in daylight time, whatever tm_isdst says.
  if (!Zone->Standard.Month || !Zone->Daylight.Month) Daylight = 0;
  // The offset is the negated sum of the biases, in minutes: Bias 300 with DaylightBias -60 gives
  // -240 during daylight time.
  return -(Zone->Bias + (Daylight ? Zone->DaylightBias : Zone->StandardBias));
}
