// Almanac's platform-free routines and Dialog.gen's dialog-file reader.
#include "almanac/text.h"
#include "dialoggen/dlgfile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

// The first day of each month is checked along with its neighbours: day 0 and days down to -6 fall
// into the previous month, and the day after the last falls into the next. Every day is also
// filled into a struct tm, so the weekday, day of year and month lengths must all agree.
TEST(AlmanacDates, EveryDayOfTheCalendarsRange) {
  // Walks day by day from Thursday 1 January 1970 to the end of 2037,
  // counting weekdays and month lengths independently of the routines.
  int Weekday = 4, DayOfYear = 0;
  // The loop's increment resets DayOfYear together with the year, so the tm_yday check starts at 0
  // each 1 January.
  for (int Y = 1970; Y <= 2037; Y++, DayOfYear = 0) {
    // This is the Gregorian rule: 2000 is a leap year because it divides by 400, while 1900 or
    // 2100 would not be.
    bool Leap = (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
    const int Lengths[] = {31, Leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int M = 1; M <= 12; M++) {
      ASSERT_EQ(DaysInMonth(Y, M), Lengths[M - 1]) << Y << "-" << M;
      // Day 0 means the last day of the month before. For January that is December of the previous
      // year, which always has 31 days, so no previous-year lookup is needed.
      int PrevLength = M == 1 ? 31 : Lengths[M - 2];
      ASSERT_EQ(NormalDay(Y, M, 0), PrevLength) << Y << "-" << M << ": day 0";
      ASSERT_EQ(NormalMonth(Y, M, 0), M == 1 ? 12 : M - 1);
      ASSERT_EQ(NormalYear(Y, M, 0), M == 1 ? Y - 1 : Y);
      // One past the month's length rolls over to day 1 of the next month. For example, 2024-02-30
      // becomes 2024-03-01.
      ASSERT_EQ(NormalDay(Y, M, Lengths[M - 1] + 1), 1);
      ASSERT_EQ(NormalMonth(Y, M, Lengths[M - 1] + 1), M == 12 ? 1 : M + 1);
      // Day -6 lies at most 6 days before the 1st. Every month has at least 28 days, so it always
      // lands in the previous month.
      ASSERT_EQ(NormalMonth(Y, M, -6), M == 1 ? 12 : M - 1) << "a calendar's first row";
      for (int D = 1; D <= Lengths[M - 1]; D++, DayOfYear++) {
        // IsoWeekday counts 1 for Monday through 7 for Sunday, and 1970-01-01 was a Thursday,
        // hence the start value 4.
        ASSERT_EQ(IsoWeekday(Y, M, D), Weekday) << Y << "-" << M << "-" << D;
        ASSERT_EQ(NormalDay(Y, M, D), D);
        struct tm T;
        // Zeroing gives every field a known value before SetDate runs.
        memset(&T, 0, sizeof T);
        T.tm_hour = 13;
        SetDate(&T, Y, M, D);
        ASSERT_EQ(T.tm_year, Y - 1900);
        ASSERT_EQ(T.tm_mon, M - 1);
        ASSERT_EQ(T.tm_mday, D);
        // tm_wday counts Sunday as 0, so ISO 7 maps to 0 through % 7, and 1 to 6 stay the same.
        ASSERT_EQ(T.tm_wday, Weekday % 7);
        ASSERT_EQ(T.tm_yday, DayOfYear);
        ASSERT_EQ(T.tm_hour, 13) << "the time of day is kept";
        // This steps through 1 to 7 in a cycle: 7 % 7 + 1 gives 1 again after Sunday.
        Weekday = Weekday % 7 + 1;
      }
    }
  }
}

// Months outside 1..12 and days outside the month carry into the year in both directions. Month 0
// of 2024 is December 2023, month -11 is January 2023, and month -12 is December 2022. Day -365 of
// March 2024 starts from day 0, which is 29 February, and ends on 2023-03-01. Year 0 is proleptic:
// it has a 31 December, and -4 is a leap year with a 29 February.
TEST(AlmanacDates, MonthsAndYearsOutsideTheirRangeCarry) {
  struct Case {
    int Y, M, D, NY, NM, ND;
  } Cases[] = {
      {2024, 13, 1, 2025, 1, 1}, {2024, 0, 1, 2023, 12, 1},   {2024, -11, 1, 2023, 1, 1},
      {2024, -12, 1, 2022, 12, 1}, {2024, 3, -365, 2023, 3, 1}, {1, 1, 0, 0, 12, 31},
      {100000, 2, 29, 100000, 2, 29}, {-4, 3, 0, -4, 2, 29},   {2100, 3, 0, 2100, 2, 28},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
    EXPECT_EQ(NormalYear(C.Y, C.M, C.D), C.NY);
    EXPECT_EQ(NormalMonth(C.Y, C.M, C.D), C.NM);
    EXPECT_EQ(NormalDay(C.Y, C.M, C.D), C.ND);
  }
  // 2000-01-01 was a Saturday (6), and 1969-12-31 a Wednesday (3), which is before the start of
  // the walk in the first test.
  EXPECT_EQ(IsoWeekday(2000, 1, 1), 6);
  EXPECT_EQ(IsoWeekday(1969, 12, 31), 3);
}

// FormatDateTime always leaves a terminated string: with an empty or null format, and with a
// buffer too small for the result. tm_year 126 and tm_mon 11 mean December 2026.
TEST(AlmanacText, FormatDateTimeAlwaysDefined) {
  struct tm T;
  memset(&T, 0, sizeof T);
  T.tm_year = 126, T.tm_mon = 11, T.tm_mday = 9, T.tm_wday = 3;
  struct Case {
    const char *Format;
    size_t Size;
    std::string Expected;
  } Cases[] = {
      {"%d.%m.", 80, "09.12."},
      {"%%", 80, "%"},
      {"", 80, ""},
      {nullptr, 80, ""},
      {"%B %B %B %B %B %B %B %B", 80, "December December December December December December "
                                      "December December"},
      {"%B %B %B %B %B %B %B %B %B", 80, "December December December December December December "
                                         "December December Decembe"},
      {"%Y", 4, "202"},
      {"%Y", 1, ""},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Format ? C.Format : "(null)");
    std::unique_ptr<char[]> Buf(new char[C.Size]);  // exact size: ASan sees any overrun
    // Filling with 'X' makes a missing terminator show up as trailing X's or as an overrun.
    memset(Buf.get(), 'X', C.Size);
    FormatDateTime(Buf.get(), C.Size, C.Format, &T);
    EXPECT_EQ(std::string(Buf.get()), C.Expected);
  }
  // A long format of many conversions is cut, not dropped.
  std::string Long;
  // 200 copies of %Y would give 800 characters. The expected length of 79 shows the result is
  // truncated to the 80-byte buffer rather than discarded.
  for (int I = 0; I < 200; I++) Long += "%Y";
  char Buf[80];
  FormatDateTime(Buf, sizeof Buf, Long.c_str(), &T);
  EXPECT_EQ(strlen(Buf), 79u);
  // With a null time the routine must still replace the stale text with a four-character %Y.
  char Now[80] = "stale";
  FormatDateTime(Now, sizeof Now, "%Y", nullptr);
  EXPECT_EQ(strlen(Now), 4u);
}

// The helper returns a zeroed tm with the time of day set; SetDate then fills the date fields,
// weekday and day of year included.
static struct tm MakeTime(int Y, int M, int D, int Hour = 0, int Min = 0, int Sec = 0) {
  struct tm T;
  memset(&T, 0, sizeof T);
  T.tm_hour = Hour, T.tm_min = Min, T.tm_sec = Sec;
  SetDate(&T, Y, M, D);
  return T;
}

// The helper gives ExpandFormat a heap buffer of exactly Size characters, so any write past it is
// caught. A null Offset means no zone is known, and %z then expands to nothing.
static std::string Expanded(const char *Format, const struct tm &T, const long *Offset,
                            size_t Size = 512) {
  std::unique_ptr<char[]> Buf(new char[Size]);
  ExpandFormat(Buf.get(), Size, Format, &T, Offset);
  return Buf.get();
}

// The conversions added after 1989, as C99 defines them, at the edges of the
// week-based year, on 29 February and at the ends of the calendar's range.
TEST(AlmanacFormat, LaterConversionsAsDefined) {
  // This value lies outside any real offset and marks cases that pass a null pointer. Offsets are
  // minutes east of UTC: -300 prints as -0500 and 330 as +0530.
  const long NoZone = 1 << 30;
  struct Case {
    int Y, M, D, Hour, Min, Sec;
    long Offset;
    const char *Expected;
  } Cases[] = {
      {2004, 12, 31, 23, 59, 58, -300, "20|12/31/04|31|2004-12-31|04|2004|Dec|11:59:58 PM|23:59|23:59:58|5|53|-0500"},
      {2005, 1, 1, 0, 0, 0, 330, "20|01/01/05| 1|2005-01-01|04|2004|Jan|12:00:00 AM|00:00|00:00:00|6|53|+0530"},
      {2005, 1, 3, 12, 30, 0, 0, "20|01/03/05| 3|2005-01-03|05|2005|Jan|12:30:00 PM|12:30|12:30:00|1|01|+0000"},
      {2008, 12, 29, 1, 2, 3, -570, "20|12/29/08|29|2008-12-29|09|2009|Dec|01:02:03 AM|01:02|01:02:03|1|01|-0930"},
      {2024, 2, 29, 13, 5, 9, 765, "20|02/29/24|29|2024-02-29|24|2024|Feb|01:05:09 PM|13:05|13:05:09|4|09|+1245"},
      {1601, 1, 1, 0, 0, 1, -60, "16|01/01/01| 1|1601-01-01|01|1601|Jan|12:00:01 AM|00:00|00:00:01|1|01|-0100"},
      {1970, 1, 1, 0, 0, 0, 0, "19|01/01/70| 1|1970-01-01|70|1970|Jan|12:00:00 AM|00:00|00:00:00|4|01|+0000"},
      {2038, 1, 19, 3, 14, 8, 60, "20|01/19/38|19|2038-01-19|38|2038|Jan|03:14:08 AM|03:14|03:14:08|2|03|+0100"},
      {9999, 12, 31, 23, 59, 59, 840, "99|12/31/99|31|9999-12-31|99|9999|Dec|11:59:59 PM|23:59|23:59:59|5|52|+1400"},
      {2020, 12, 31, 12, 0, 0, -720, "20|12/31/20|31|2020-12-31|20|2020|Dec|12:00:00 PM|12:00|12:00:00|4|53|-1200"},
      {2021, 1, 3, 9, 9, 9, NoZone, "20|01/03/21| 3|2021-01-03|20|2020|Jan|09:09:09 AM|09:09|09:09:09|7|53|"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
    struct tm T = MakeTime(C.Y, C.M, C.D, C.Hour, C.Min, C.Sec);
    const long *Offset = C.Offset == NoZone ? nullptr : &C.Offset;
    // The cases sit on week-year edges. Saturday 2005-01-01 belongs to ISO week 53 of 2004 (%g 04,
    // %G 2004). Monday 2008-12-29 opens week 01 of 2009. Sunday 2021-01-03 has %u 7 and falls in
    // week 53 of 2020.
    EXPECT_EQ(Expanded("%C|%D|%e|%F|%g|%G|%h|%r|%R|%T|%u|%V|%z", T, Offset), C.Expected);
    // The E and O modifiers are accepted and ignored, so the same text is expected.
    EXPECT_EQ(Expanded("%EC|%D|%Oe|%F|%g|%G|%h|%r|%R|%T|%Ou|%OV|%z", T, Offset), C.Expected)
        << "E and O change nothing";
    long long WeekYear;
    // IsoWeek returns the week number and writes the week-based year. The check ties %G and %V,
    // zero-padded to two digits, to that routine.
    int Week = IsoWeek(&T, &WeekYear);
    EXPECT_EQ(Expanded("%G|%V", T, nullptr), std::to_string(WeekYear) + "|" +
                                                  (Week < 10 ? "0" : "") + std::to_string(Week));
  }
}

// The conversions of 1989 are the C runtime's, one by one, so that every
// locale rule stays; everything else is plain text.
TEST(AlmanacFormat, ClassicConversionsComeFromTheRuntime) {
  const long Zero = 0;
  // The dates span 1900, the calendar's last second, and the first second past 32-bit time_t
  // (2038-01-19 03:14:08).
  for (struct tm T : {MakeTime(2026, 12, 9, 7, 8, 9), MakeTime(1900, 1, 1),
                      MakeTime(9999, 12, 31, 23, 59, 59), MakeTime(2038, 1, 19, 3, 14, 8)}) {
    SCOPED_TRACE(T.tm_year + 1900);
    for (const char *Format : {"%a", "%A", "%b", "%B", "%c", "%d", "%H", "%I", "%j", "%m", "%M", "%p",
                               "%S", "%U", "%w", "%W", "%x", "%X", "%y", "%Y", "%Z", "%%",
                               "%A, %d %B %Y", "%d.%m.%Y %H:%M", "text only",
#ifdef _WIN32
                               "%#d.%#m. %#c %#x",  // the runtime's own flag
#endif
                               "%Ec %Ex %EX %Ey %EY %Od %OH %OI %Om %OM %OS %OU %Ow %OW %Oy"}) {
      char Runtime[256];
      // The loop drops any E or O directly after a '%', which turns "%Ec" into "%c" before it is
      // handed to strftime.
      std::string Modifiers;  // the runtime knows no E or O: compare without them
      for (const char *C = Format; *C; C++)
        if (!(C > Format && C[-1] == '%' && (*C == 'E' || *C == 'O'))) Modifiers += *C;
      // strftime returns 0 both for an empty result and for one that does not fit, and the buffer
      // is then unspecified, so an empty string is used for the comparison.
      if (!strftime(Runtime, sizeof Runtime, Modifiers.c_str(), &T)) Runtime[0] = 0;
      // An offset of zero is passed so %Z-only formats compare against the runtime without a zone
      // text from ExpandFormat's own path.
      EXPECT_EQ(Expanded(Format, T, &Zero), Runtime) << Format;
    }
  }
  // Before 1900, where the runtime writes no %y (nor %c and %x with it):
  // C99's text in the C locale.
  struct tm Early = MakeTime(1601, 1, 1, 0, 0, 1);
  // 1601-01-01 was a Monday. %c and %x here follow the C locale's layouts with a four-digit year
  // and a two-digit %y.
  EXPECT_EQ(Expanded("%y|%c|%x|%D|%Y|%a %b", Early, nullptr),
            "01|Mon Jan  1 00:00:01 1601|01/01/01|01/01/01|1601|Mon Jan");
}

// Names of days and months come from the language the host chose: a month
// right after a day's number takes its form for that (Russian "13 декабря"),
// elsewhere its own ("декабрь 2026"); a name the language lacks is English.
TEST(AlmanacFormat, NamesFollowTheLanguage) {
  static DateNames Russian;  // in use while formatting: kept
  // Words are separated by white space and stored in order, one per slot.
  ReadNameList(Russian.Day, 7, "воскресенье понедельник вторник среда четверг пятница суббота");
  ReadNameList(Russian.ShortDay, 7, "Вс Пн Вт Ср Чт Пт Сб");
  ReadNameList(Russian.Month, 12, "январь февраль март апрель май июнь июль август сентябрь октябрь ноябрь декабрь");
  // Leading and trailing spaces are skipped, so "января" still lands in the first slot.
  ReadNameList(Russian.MonthAfterDay, 12, "  января февраля марта апреля мая июня июля августа сентября октября ноября декабря  ");
  ReadNameList(Russian.ShortMonth, 12, "янв фев мар апр май июн июл авг сен окт ноя дек");
  // Only 11 names are read. December's short form after a day is therefore missing, and the last
  // case expects the English "Dec" after a number but "дек" on its own.
  ReadNameList(Russian.ShortMonthAfterDay, 11, "янв фев мар апр мая июн июл авг сен окт ноя");  // no December
  struct {
    int M, D;
    const char *Format, *English, *Russian;
  } Cases[] = {
      {12, 13, "%A %d %B", "Sunday 13 December", "воскресенье 13 декабря"},
      {12, 13, "%B %Y", "December 2026", "декабрь 2026"},
      {12, 13, "%a, %e. %B; %B", "Sun, 13. December; December", "Вс, 13. декабря; декабрь"},
      {5, 1, "%d %b %Y|%b %d|%d-%h", "01 May 2026|May 01|01-May", "01 мая 2026|май 01|01-мая"},
      {5, 1, "%d of %B|%d %Y %B|%d%n%B", "01 of May|01 2026 May|01\nMay", "01 of май|01 2026 май|01\nмай"},
      {5, 1, "%Od %B|%Ey %B", "01 May|26 May", "01 мая|26 май"},
      {5, 1, "%#d %#B|%#A %#a", "1 May|Friday Fri", "1 мая|пятница Пт"},
      {12, 13, "%d %b|%b", "13 Dec|Dec", "13 Dec|дек"},  // the list lacks it: English
  };
  for (int Language = 0; Language < 2; Language++) {
    // Passing a null pointer selects the built-in English names.
    UseDateNames(Language ? &Russian : nullptr);
    for (auto &C : Cases) {
      SCOPED_TRACE(C.Format);
#ifndef _WIN32
      if (strstr(C.Format, "%#")) continue;  // the runtime's flag: Windows only
#endif
      EXPECT_EQ(Expanded(C.Format, MakeTime(2026, C.M, C.D), nullptr), Language ? C.Russian : C.English);
    }
  }
  // The names are reset so that later tests format in English again.
  UseDateNames(nullptr);
  // Lists cut to fit, short or missing.
  char Names[3][DATE_NAME_SIZE];
  std::string Long(40, 'x');
  // A tab also separates words. The 40-character word is cut to DATE_NAME_SIZE - 1 characters, and
  // words beyond the third are ignored.
  ReadNameList(Names, 3, ("a\t" + Long + " b c d").c_str());
  EXPECT_STREQ(Names[0], "a");
  EXPECT_EQ(Names[1], Long.substr(0, DATE_NAME_SIZE - 1));
  EXPECT_STREQ(Names[2], "b");
  // A null list leaves every name empty.
  ReadNameList(Names, 3, nullptr);
  EXPECT_STREQ(Names[0], "");
}

TEST(AlmanacFormat, UnknownConversionsLineBreaksAndTheEightyByteBuffer) {
  struct tm T = MakeTime(2026, 12, 9, 7, 8, 9);
  struct {
    const char *Format, *Expected;
  } Cases[] = {
      {"%q", "%q"},          {"100%", "100%"},       {"%Ea|%Oq|%OY", "%Ea|%Oq|%OY"},
      {"%E", "%E"},          {"%5d", "%5d"},          {"%%F", "%F"},
      {"%F%n%T", "2026-12-09\n07:08:09"},              {"a%tb", "a\tb"},
      {"%e.%m", " 9.12"},
  };
  for (auto &C : Cases) EXPECT_EQ(Expanded(C.Format, T, nullptr), C.Expected) << C.Format;
  // As before, a longer result is cut to 79 characters, within the buffer
  // (exact sizes: ASan sees any overrun).
  std::string Eight;
  for (int I = 0; I < 8; I++) Eight += "2026-12-09";
  // Eight times 10 characters is 80, so an 80-character buffer keeps 79 characters and the
  // terminator.
  EXPECT_EQ(Expanded("%F%F%F%F%F%F%F%F", T, nullptr, 80), Eight.substr(0, 79));
  // A 5-character buffer keeps the four digits of the year from "2026-12-09".
  EXPECT_EQ(Expanded("%F", T, nullptr, 5), "2026");
  EXPECT_EQ(Expanded("%z", T, nullptr, 1), "");

  // Each place gets the line break it understands.
  char Text[] = "a\nb\n";
  // The buffer is two characters longer than Text, one for each added '\r': "a\r\nb\r\n" is 6
  // characters plus the terminator.
  char Clip[sizeof Text + 2];
  CopyWithCrLf(Clip, Text);
  EXPECT_STREQ(Clip, "a\r\nb\r\n");
  // The line breaks are replaced in place, one character for one, so Text keeps its length.
  ReplaceLineBreaks(Text, '\r');
  EXPECT_STREQ(Text, "a\rb\r");
  char Line[MENU_TEXT_SIZE];
  BuildFormatMenuText(Line, 1, 3, "Two", "a\nb\tc");
  // The line is built as hotkey "&1", two spaces, separator, name padded to width 3, separator,
  // then the sample with its newline and tab turned into spaces.
  EXPECT_STREQ(Line, "&1  \xB3 Two \xB3 a b c") << "a menu line stays one line";
}

// Daylight time of a given date follows the zone's rule, north and south of
// the equator; the current time's flag decides when it is known.
TEST(AlmanacFormat, UtcOffsetFromTheZonesRule) {
  // UTC-5, daylight from the second Sunday of March 02:00 to the first
  // Sunday of November 02:00; UTC+10, daylight from the first Sunday of
  // October to the first Sunday of April; UTC+1, the last Sundays of March
  // and October; and a zone without daylight time.
  TimeZoneRule West = {300, 0, -60, {0, 11, 0, 1, 2, 0}, {0, 3, 0, 2, 2, 0}};
  // Going by the expected offsets, the first field is minutes west of UTC (300 for UTC-5), and the
  // daylight bias -60 adds an hour. Week 1 in a rule means the first Sunday of its month.
  TimeZoneRule South = {-600, 0, -60, {0, 4, 0, 1, 3, 0}, {0, 10, 0, 1, 2, 0}};
  // Week 5 selects the last Sunday of the month. In 2040 that is 25 March and 28 October.
  TimeZoneRule Europe = {-60, 0, -60, {0, 10, 0, 5, 3, 0}, {0, 3, 0, 5, 2, 0}};
  // Zero transition dates mean no daylight time, so the tm_isdst flag has no effect, as both Plain
  // cases expect.
  TimeZoneRule Plain = {-330, 0, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  struct Case {
    const TimeZoneRule *Zone;
    int Y, M, D, Hour, Min, IsDst;
    long Offset;
  } Cases[] = {
      {&West, 2040, 7, 4, 12, 0, -1, -240},   {&West, 2040, 1, 15, 12, 0, -1, -300},
      {&West, 2040, 3, 11, 1, 59, -1, -300},  {&West, 2040, 3, 11, 2, 0, -1, -240},
      {&West, 2040, 1, 15, 12, 0, 1, -240},   {&West, 2040, 7, 4, 12, 0, 0, -300},
      {&South, 2040, 1, 15, 12, 0, -1, 660},  {&South, 2040, 7, 4, 12, 0, -1, 600},
      {&South, 2040, 10, 7, 2, 0, -1, 660},   {&Europe, 2040, 3, 25, 1, 0, -1, 60},
      {&Europe, 2040, 3, 25, 2, 0, -1, 120},  {&Europe, 2040, 10, 28, 3, 0, -1, 60},
      {&Europe, 1601, 6, 1, 0, 0, -1, 120},   {&Europe, 9999, 12, 31, 0, 0, -1, 60},
      {&Plain, 2040, 7, 4, 12, 0, -1, 330},   {&Plain, 2040, 7, 4, 12, 0, 1, 330},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D << " " << C.Hour << ":"
                                    << C.Min << " dst " << C.IsDst);
    struct tm T = MakeTime(C.Y, C.M, C.D, C.Hour, C.Min);
    T.tm_isdst = C.IsDst;
    EXPECT_EQ(UtcOffsetAt(C.Zone, &T), C.Offset);
  }
}

#ifndef _WIN32
// Natively the C library's strftime is C99's: every conversion but the
// locale's layouts and the zone's name must agree with it, day by day around
// every new year of the calendar's range.
TEST(AlmanacFormat, AgreesWithTheCLibrary) {
  // %Q is a conversion neither defines, so both outputs must treat it the same way for the strings
  // to match.
  const char *Format =
      "%a %A %b %B %C %d %D %e %F %g %G %h %H %I %j %m %M %n %p %r %R %S %t %T %u %U %V %w %W "
      "%y %Y %z %% %EC %Ey %EY %Od %Oe %OH %OI %Om %OM %OS %Ou %OU %OV %Ow %OW %Oy %Q";
  long Offsets[] = {-720, -570, -300, 0, 60, 330, 765, 840};
  auto Check = [&](int Y, int M, int D) {
    // The time of day is derived from the day so that %H, %I, %p and %r cover many values.
    struct tm T = MakeTime(Y, M, D, (D * 7) % 24, (D * 13) % 60, (D * 17) % 60);
    long Offset = Offsets[(Y + M + D) % 8];
    // tm_gmtoff is in seconds east, which the C library's %z reads, so minutes are multiplied by
    // 60.
    T.tm_gmtoff = Offset * 60;
    char Library[512];
    size_t N = strftime(Library, sizeof Library, Format, &T);
    ASSERT_GT(N, 0u);
    ASSERT_EQ(Expanded(Format, T, &Offset), Library) << Y << "-" << M << "-" << D;
  };
  for (int Y = 1601; Y <= 9999; Y++)
    for (int D = -3; D <= 4; D++) Check(Y, 1, D);  // 28 December to 4 January
  for (int Y : {1601, 1970, 2024, 2037, 2038, 9999})
    for (int D = 1; D <= 366; D++) Check(Y, 1, D);
}
#endif

// The cases imply a limit of 87 characters plus the terminator: a root of 69 plus
// "\Almanac\Indicator" (18 characters) fits, one more does not.
TEST(AlmanacText, KeyPathsFitTheirBuffer) {
  struct Case {
    size_t RootLen;
    const char *Sub;
    int Slot;
    bool Fits;
  } Cases[] = {
      {10, "Indicator", -1, true},
      {87 - 18, "Indicator", -1, true},   // "\Almanac\Indicator" is 18
      {88 - 18, "Indicator", -1, false},
      {87 - 17, nullptr, 11, true},       // "\Almanac\Format11" is 17
      {88 - 17, nullptr, 11, false},
      {87 - 8, nullptr, -2, true},        // "\Almanac" alone
      {300, "Auto", -1, false},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.RootLen << " " << (C.Sub ? C.Sub : "slot"));
    std::string Root(C.RootLen, 'r');
    std::unique_ptr<char[]> Path(new char[KEY_PATH_SIZE]);
    // A Slot of -2 selects ComposeKeyPath with a null subkey, giving the root followed only by
    // "\Almanac".
    int Fits = C.Slot >= 0    ? ComposeSlotPath(Path.get(), Root.c_str(), C.Slot)
               : C.Slot == -2 ? ComposeKeyPath(Path.get(), Root.c_str(), nullptr)
                              : ComposeKeyPath(Path.get(), Root.c_str(), C.Sub);
    EXPECT_EQ(Fits != 0, C.Fits);
    // On success the path continues after the root with "\Almanac". On failure the buffer holds an
    // empty string rather than a partial path.
    if (Fits) EXPECT_EQ(std::string(Path.get()).substr(C.RootLen, 8), "\\Almanac");
    else EXPECT_STREQ(Path.get(), "");
  }
}

TEST(AlmanacText, MenuLinesAndSmallTexts) {
  char Line[MENU_TEXT_SIZE];
  BuildFormatMenuText(Line, 3, 10, "Day", "09");
  // "Day" is padded to width 10, and a space before the separator follows, hence 8 spaces after
  // it.
  EXPECT_STREQ(Line, "&3  \xB3 Day        \xB3 09");
  // A null sample leaves nothing after the last separator.
  BuildFormatMenuText(Line, 2, 12, "<None>", nullptr);
  EXPECT_STREQ(Line, "&2  \xB3 <None>       \xB3 ");
  std::string Sample(79, 's'), Name(69, 'n');
  BuildFormatMenuText(Line, 9, 69, Name.c_str(), Sample.c_str());
  // A 69-character name with a 79-character sample is cut at 127 characters, and so is an absurd
  // width.
  EXPECT_EQ(strlen(Line), 127u) << "cut at 127";
  BuildFormatMenuText(Line, 9, 1000000, "x", "y");
  EXPECT_EQ(strlen(Line), 127u);

  struct {
    const char *Text;
    long Value;
    int Found;
  } Numbers[] = {{"1500", 1500, 1}, {"  42ms", 42, 1}, {"-3", -3, 1}, {"abc", 0, 0},
                 {"", 0, 0},        {nullptr, 0, 0},   {"99999999999", 0x7FFFFFFF, 1}};
  // Leading spaces are skipped and trailing text is ignored. Text with no digits, or null text,
  // yields 0 with Found 0. An overflowing value is clamped to 0x7FFFFFFF and still counts as
  // found.
  for (auto &N : Numbers) {
    int Found;
    EXPECT_EQ(ParseLeadingNumber(N.Text, &Found), N.Value) << (N.Text ? N.Text : "(null)");
    EXPECT_EQ(Found, N.Found);
  }

  // The month button centred between columns 15 and 32 ("[ " and " ]" counted).
  struct {
    const char *Name, *Title;
    int Column;
  } Months[] = {{"May", "May", 20},        {"September", "September", 17}, {"December", "December", 18},
                {"Sehr langer Monat", "Sehr langer Mo", 15}, {"", "", 22},   {nullptr, "", 22}};
  for (auto &M : Months) {
    char Title[64];
    // Columns 15 to 32 span 18 cells. "[ May ]" takes 7, and 18 - 7 = 11 halves down to 5, so the
    // button starts at 20. A name is cut to 14 characters so its brackets fill all 18 cells, which
    // starts it at 15.
    EXPECT_EQ(BuildMonthTitle(Title, sizeof Title, M.Name, 15, 32), M.Column) << M.Title;
    EXPECT_STREQ(Title, M.Title);
  }
}

TEST(DialogFile, ItemsAndOptions) {
  const char *File =
      "# comment\n"
      "dialog \"Other\" 10 5\n"
      "end\n"
      "dialog \"Test\" 40 8\r\n"
      "help \"Topic\"\n"
      "  doublebox 0 3 1 36 6 text \"A \\\"quoted\\\" title\"\n"
      "  radio 1 5 2 0 0 group closes value 0x10 msg 7 focus\n"
      "  radio 2 5 3 0 0 value -1 selected # trailing comment\n"
      "  checkbox 3 5 4 0 0 color 0x78 hidden\n"
      "  button 4 0 5 0 0 centergroup default cancel\n"
      "end\n";
  DialogLayout S;
  char Error[64];
  // The parser looks up "Test" past the "Other" dialog and the comment line. It accepts a \r\n
  // line end and backslash-escaped quotes inside item text.
  ASSERT_TRUE(ParseDialogFile(File, "Test", &S, Error, sizeof Error)) << Error;
  EXPECT_STREQ(S.Name, "Test");
  EXPECT_EQ(S.Width, 40);
  EXPECT_EQ(S.Height, 8);
  EXPECT_STREQ(S.Help, "Topic");
  ASSERT_EQ(S.Count, 5);
  EXPECT_STREQ(S.Items[0].Text, "A \"quoted\" title");
  EXPECT_EQ(S.Items[1].Type, DI_RADIOBUTTON);
  EXPECT_EQ(S.Items[1].Flags, DIF_GROUP);
  EXPECT_EQ(S.Items[1].ChoiceCloses, 1);
  // "value 0x10" is read as hex (16). "color 0x78" is ORed with DIF_SETCOLOR into the flags
  // instead of being stored as a value.
  EXPECT_EQ(S.Items[1].Value, 16);
  EXPECT_EQ(S.Items[1].MsgNumber, 7);
  EXPECT_EQ(S.Items[1].Focus, 1);
  EXPECT_EQ(S.Items[2].Value, -1);
  EXPECT_EQ(S.Items[2].Selected, 1);
  EXPECT_EQ(S.Items[3].Flags, DIF_SETCOLOR | 0x78);
  EXPECT_EQ(S.Items[3].Hidden, 1);
  EXPECT_EQ(S.Items[4].Flags, DIF_CENTERGROUP);
  EXPECT_EQ(S.Items[4].Cancel, 1);
  EXPECT_EQ(S.Items[4].Default, 1);
  char Name[16];
  // Dialogs are counted from zero: index 1 is the second dialog, "Test", and index 2 lies past the
  // last.
  EXPECT_TRUE(DialogNameAt(File, 1, Name, sizeof Name));
  EXPECT_STREQ(Name, "Test");
  EXPECT_FALSE(DialogNameAt(File, 2, Name, sizeof Name));
}

TEST(DialogFile, MistakesAreReportedWithTheirLine) {
  struct {
    const char *File, *Error;
  } Cases[] = {
      {"dialog \"D\" 10 5\n  box 0 1 1 1 1\nend\n", "line 2: unknown item type"},
      {"dialog \"D\" 10 5\n  text 0 1 1\nend\n", "line 2: an item needs: type id x1 y1 x2 y2"},
      {"dialog \"D\" 10 5\n  text 0 1 1 1 1 bold\nend\n", "line 2: unknown word"},
      {"dialog \"D\" 10 5\n  text 0 1 1 1 1 msg\nend\n", "line 2: msg needs a message number"},
      {"dialog \"D\" 10 5\n  text 0 1 1 1 1\n", "line 2: no end line"},
      {"dialog \"D\" 10\nend\n", "line 1: dialog not found or without width and height"},
      {"dialog \"E\" 10 5\nend\n", "line 2: dialog not found or without width and height"},
      {"", "line 1: dialog not found or without width and height"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.File);
    std::unique_ptr<DialogLayout> S(new DialogLayout);
    char Error[80];
    // The wanted dialog is "D", so a file holding only "E", or a header without a height, fails as
    // not found.
    EXPECT_FALSE(ParseDialogFile(C.File, "D", S.get(), Error, sizeof Error));
    EXPECT_STREQ(Error, C.Error);
  }
  // More items than a dialog holds, and an overlong line, stay within bounds.
  std::string Many = "dialog \"D\" 10 5\n";
  // This is DLG_MAX_ITEMS + 1 items, one more than a dialog holds. The parse must fail, and a null
  // error buffer with size 0 must be accepted.
  for (int I = 0; I <= DLG_MAX_ITEMS; I++) Many += "text 0 1 1 1 1\n";
  Many += "end\n";
  std::unique_ptr<DialogLayout> S(new DialogLayout);
  EXPECT_FALSE(ParseDialogFile(Many.c_str(), "D", S.get(), nullptr, 0));
  std::string Long = "dialog \"D\" 10 5\ntext 0 1 1 1 1 text \"" + std::string(5000, 'x') + "\"\nend\n";
  ASSERT_TRUE(ParseDialogFile(Long.c_str(), "D", S.get(), nullptr, 0));
  // The 5000-character text is kept but cut to DLG_TEXT_SIZE - 1 characters.
  EXPECT_EQ(strlen(S->Items[0].Text), (size_t)DLG_TEXT_SIZE - 1);
}

// Every dialog Almanac loads has the identifiers it addresses.
TEST(DialogFile, AlmanacFilesDefineEveryItem) {
  struct {
    const char *File, *Dialog;
    std::vector<int> Ids;
  } Cases[] = {
      {"Almanac.dlg", "Main", {1, 2, 3, 4, 6, 7, 8}},
      {"Almanac.dlg", "Main2", {1, 2, 6, 8, 11}},
      {"Almanac.dlg", "Auto", {2, 3, 4}},
      {"Almanac.dlg", "Menu", {2, 3, 4}},
      {"Almanac.dlg", "Indicator", {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14}},
      {"color.dlg", "Color Select", {1, 16, 242, 243}},
      {"Calendar.dlg", "Set Year", {50, 51, 52, 53, 60}},
      {"Calendar.dlg", "Set Month", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50, 52, 53, 60}},
      {"Calendar.dlg", "Calendar", {50, 51, 52, 53, 54, 55, 56}},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(std::string(C.File) + " " + C.Dialog);
    std::string Text;
    // The file is read whole in binary mode. If it cannot be opened, Text stays empty and the
    // parse assertion fails with its error.
    if (FILE *F = fopen((std::string(ALMANAC_SOURCE_DIR "/") + C.File).c_str(), "rb")) {
      char Buf[4096];
      size_t N;
      while ((N = fread(Buf, 1, sizeof Buf, F)) > 0) Text.append(Buf, N);
      fclose(F);
    }
    std::unique_ptr<DialogLayout> S(new DialogLayout);
    char Error[80];
    ASSERT_TRUE(ParseDialogFile(Text.c_str(), C.Dialog, S.get(), Error, sizeof Error)) << Error;
    std::vector<int> Ids = C.Ids;
    if (!strcmp(C.Dialog, "Calendar")) {
      // The Calendar dialog must also hold ids 1 to 42.
      for (int I = 1; I <= 42; I++) Ids.push_back(I);
      for (int I = 71; I <= 76; I++) Ids.push_back(I);  // the rows' week numbers
    }
    for (int Id : Ids) {
      int Count = 0;
      // Counting matches rather than searching also catches an id defined twice.
      for (int I = 0; I < S->Count; I++) Count += S->Items[I].Id == Id;
      EXPECT_EQ(Count, 1) << "item " << Id;
    }
  }
}

// The same routines on UTF-16 text: formats and names in any script come
// out as written, a character outside the BMP included, and a literal
// percent sign or a cut stays where the byte form puts it.
TEST(AlmanacFormat, WideTextInAnyScript) {
  static WideDateNames Georgian;  // in use while formatting: kept
  // Zeroing leaves the lists that are never read empty, so %a and %b fall back to English.
  memset(&Georgian, 0, sizeof Georgian);
  ReadNameList(Georgian.Day, 7, L"კვირა ორშაბათი სამშაბათი ოთხშაბათი ხუთშაბათი პარასკევი შაბათი");
  ReadNameList(Georgian.Month, 12, L"α β γ δ ε ζ η θ ι κ λ μ");
  ReadNameList(Georgian.MonthAfterDay, 12, L"αʹ βʹ γʹ δʹ εʹ ζʹ ηʹ θʹ ιʹ κʹ λʹ μʹ");
  struct tm T = MakeTime(2026, 12, 13, 7, 8, 9);
  struct {
    const wchar_t *Format, *English, *Named;
    size_t Size;
  } Cases[] = {
      {L"%A %d %B", L"Sunday 13 December", L"კვირა 13 μʹ", 80},
      {L"%B %Y", L"December 2026", L"μ 2026", 80},
      {L"日付 %F 𝄞 %%", L"日付 2026-12-13 𝄞 %", L"日付 2026-12-13 𝄞 %", 80},
      {L"%a|%b", L"Sun|Dec", L"Sun|Dec", 80},  // the lists lack them: English
      {L"%A", L"Sund", L"კვირ", 5},
  };
  for (int Named = 0; Named < 2; Named++) {
    UseWideDateNames(Named ? &Georgian : nullptr);
    for (auto &C : Cases) {
      std::unique_ptr<wchar_t[]> Buf(new wchar_t[C.Size]);  // exact size: ASan sees any overrun
      // With a buffer of 5, "%A" keeps four characters and the terminator, in English and in
      // Georgian alike.
      ExpandFormat(Buf.get(), C.Size, C.Format, &T, nullptr);
      EXPECT_TRUE(std::wstring(Buf.get()) == (Named ? C.Named : C.English)) << Named << " " << C.Size;
    }
  }
  UseWideDateNames(nullptr);
  wchar_t Line[MENU_TEXT_SIZE];
  BuildFormatMenuText(Line, 1, 4, L"Δύο", L"a\nβ\tc");
  // "Δύο" is padded with one space to width 4, and the wide form uses its own separator character.
  EXPECT_TRUE(std::wstring(Line) == L"&1  \x2502 Δύο  \x2502 a β c");
  int Found;
  // The wide reader also skips leading space, takes the sign and stops at the first non-digit.
  EXPECT_EQ(ParseLeadingNumber(L" -42x", &Found), -42);
  EXPECT_EQ(Found, 1);
}
