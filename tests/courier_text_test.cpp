// Courier's platform-free text routines: message lines, recipient lists,
// address sources and key paths.
#include "host/far.h"
#include "courier/report.h"
#include "courier/text.h"

#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

// Runs BuildMessageText in a buffer one unit larger than Size and filled with '#', so the extra
// slot shows any write past the Size the routine was given; Size counts the terminator.
std::string Build(const std::vector<std::string> &Lines, size_t Size = MESSAGE_TEXT_SIZE) {
  std::vector<const char *> Ptrs;
  for (auto &L : Lines) Ptrs.push_back(L.c_str());
  std::vector<char> Dest(Size + 1, '#');
  size_t Len = BuildMessageText(Dest.data(), Size, Ptrs.data(), (int)Ptrs.size());
  EXPECT_EQ(Dest[Size], '#') << "wrote past the buffer";
  EXPECT_EQ(strlen(Dest.data()), Len);
  return Dest.data();
}

// Only trailing empty lines are dropped; an empty line before a later non-empty one still gives
// its CRLF, and seven empty lines give an empty string.
TEST(CourierText, MessageTextKeepsMiddleEmptyLinesAndDropsTrailingOnes) {
  struct {
    std::vector<std::string> Lines;
    std::string Expected;
  } Cases[] = {
      {{"one", "", "three", "", "", "", ""}, "one\r\n\r\nthree"},
      {{"", "", "", "", "", "", "seven"}, "\r\n\r\n\r\n\r\n\r\n\r\nseven"},
      {{"only", "", "", "", "", "", ""}, "only"},
      {{"", "", "", "", "", "", ""}, ""},
      {{" ", "", "", "", "", "", ""}, " "},  // a blank is text
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(Build(C.Lines), C.Expected);
  }
}

TEST(CourierText, SevenFullLinesFitTheMessageBufferAndSmallBuffersCut) {
  // Seven lines of LINE_SIZE - 1 units joined by six CRLFs take 7 * (LINE_SIZE - 1) + 12 units, so
  // this passes only when that equals MESSAGE_TEXT_SIZE - 1, leaving one slot for the terminator.
  std::vector<std::string> Full(MESSAGE_LINES, std::string(LINE_SIZE - 1, 'x'));
  EXPECT_EQ(Build(Full).size(), (size_t)MESSAGE_TEXT_SIZE - 1);
  // With Size 6, "abc\r\n" takes five units plus the terminator, so "def" is left out whole rather
  // than cut; with Size 1 only the terminator fits.
  EXPECT_EQ(Build({"abc", "def"}, 6), "abc\r\n");
  EXPECT_EQ(Build({"abc", "def"}, 1), "");
}

std::vector<std::string> Split(const std::string &Text) {
  static char Storage[MESSAGE_LINES][LINE_SIZE];
  char *Lines[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) {
    // Each buffer is refilled with 'z' on every call, because the storage is static and shared, so
    // a line SplitMessageText fails to empty would come back as 'z' units instead of "".
    memset(Storage[I], 'z', LINE_SIZE - 1);
    Storage[I][LINE_SIZE - 1] = 0;
    Lines[I] = Storage[I];
  }
  SplitMessageText(Text.c_str(), Lines, MESSAGE_LINES);
  return std::vector<std::string>(Lines, Lines + MESSAGE_LINES);
}

// Only CRLF separates lines, text past the seventh line is dropped, a trailing CRLF adds no line,
// and every unused line is emptied.
TEST(CourierText, HistoryEntryFillsSevenLinesCutTo510) {
  std::string Long(600, 'L');
  struct {
    const char *Why;
    std::string Text;
    std::vector<std::string> Expected;
  } Cases[] = {
      {"one line, the others emptied", "hello", {"hello", "", "", "", "", "", ""}},
      {"empty middle line", "a\r\n\r\nc", {"a", "", "c", "", "", "", ""}},
      {"lone LF is no break", "a\nb", {"a\nb", "", "", "", "", "", ""}},
      {"beyond seven dropped", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9",
       {"1", "2", "3", "4", "5", "6", "7"}},
      {"long line cut", Long + "\r\n" + Long, {std::string(510, 'L'), std::string(510, 'L'), "", "", "", "", ""}},
      {"trailing break", "a\r\n", {"a", "", "", "", "", "", ""}},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Split(C.Text), C.Expected);
  }
}

// Each TakeSource call consumes one ';'-separated item. '*DC:' in any letter case gives
// SOURCE_SERVER_USERS, '*D:' gives SOURCE_DOMAIN_USERS, an item without '*' is a container named
// by the whole item, and any other '*' item gives SOURCE_NONE with an empty name. Followed tells
// whether a ';' came after it, so a trailing ';' leaves one more empty item.
TEST(CourierText, SourcesSplitIntoKinds) {
  struct Taken {
    SourceKind Kind;
    std::string Name;
    bool Followed;
  };
  struct {
    const char *Sources;
    std::vector<Taken> Expected;
  } Cases[] = {
      {"WORKGROUP", {{SOURCE_CONTAINER, "WORKGROUP", false}}},
      {"WG;*DC:alpha", {{SOURCE_CONTAINER, "WG", true}, {SOURCE_SERVER_USERS, "alpha", false}}},
      {"*dc:Beta;*d:OFFICE;", {{SOURCE_SERVER_USERS, "Beta", true},
                               {SOURCE_DOMAIN_USERS, "OFFICE", true},
                               {SOURCE_NONE, "", false}}},
      {"*Dc:x;*X:y;*;*D", {{SOURCE_SERVER_USERS, "x", true}, {SOURCE_NONE, "", true},
                           {SOURCE_NONE, "", true}, {SOURCE_NONE, "", false}}},
      {"*DC:", {{SOURCE_SERVER_USERS, "", false}}},
      {"*D:DC:", {{SOURCE_DOMAIN_USERS, "DC:", false}}},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Sources);
    const char *Cursor = C.Sources;
    for (auto &E : C.Expected) {
      char Name[512];
      bool Followed;
      SourceKind Kind = TakeSource(&Cursor, Name, sizeof Name, &Followed);
      EXPECT_EQ(Kind, E.Kind);
      EXPECT_EQ(Name, E.Name);
      EXPECT_EQ(Followed, E.Followed);
    }
    // After the expected items the cursor must rest on the terminator.
    EXPECT_EQ(*Cursor, 0);
  }
  // A name longer than the buffer is cut, never overrun.
  std::string Long = "*DC:" + std::string(100, 'n');
  const char *Cursor = Long.c_str();
  // The name size counts the terminator: nine slots keep eight units of the 100-unit name, and the
  // kind is still reported.
  char Small[9];
  bool Followed;
  EXPECT_EQ(TakeSource(&Cursor, Small, sizeof Small, &Followed), SOURCE_SERVER_USERS);
  EXPECT_EQ(std::string(Small), std::string(8, 'n'));
}

FarMenuItem Entry(const std::string &Text, int Checked, int Separator = 0) {
  FarMenuItem I;
  // Zeroing first leaves unset fields at 0 and keeps a terminator after strncpy, which copies at
  // most one unit short of Text.
  memset(&I, 0, sizeof I);
  strncpy(I.Text, Text.c_str(), sizeof I.Text - 1);
  I.Checked = Checked;
  I.Separator = Separator;
  return I;
}

TEST(CourierText, MarkedNamesJoinWithin510) {
  std::vector<FarMenuItem> Items = {Entry("alice", 1), Entry("", 0, 1), Entry("bob", 0),
                                    Entry("carol", 1)};
  char Field[RECIPIENTS_MAX + 2];
  strcpy(Field, "old");
  // Field's old text is replaced by the checked names joined with ';'; the last argument is the
  // cursor index, used only when nothing is checked.
  JoinMarkedNames(Field, Items.data(), (int)Items.size(), 2);
  EXPECT_STREQ(Field, "alice;carol");

  for (auto &I : Items) I.Checked = 0;
  JoinMarkedNames(Field, Items.data(), (int)Items.size(), 2);
  EXPECT_STREQ(Field, "bob") << "none marked: the entry under the cursor";

  std::vector<FarMenuItem> Long;
  for (char C = 'a'; C < 'g'; C++) Long.push_back(Entry(std::string(127, C), 1));
  Long.push_back(Entry("z", 1));
  memset(Field, '#', sizeof Field);
  // The '#' fill makes the check below fail unless the routine writes its own terminator.
  JoinMarkedNames(Field, Long.data(), (int)Long.size(), 0);
  // "d" would bring the field to 510: it and the longer ones after it are left out.
  std::string Expected =
      std::string(127, 'a') + ";" + std::string(127, 'b') + ";" + std::string(127, 'c') + ";z";
  // a, b and c with two separators take 383 units; each further 127-unit name with its ';' would
  // reach 511, so d, e and f are skipped while the one-unit z still fits, ending at 385.
  EXPECT_TRUE(std::string(Field) == Expected) << strlen(Field);
}

// AppendRecipient adds ';' and the name only if the result stays within 510 units.
TEST(CourierText, AppendRecipientStopsBelow510) {
  char Field[RECIPIENTS_MAX + 1];
  std::string A(300, 'a'), B(209, 'b');
  strcpy(Field, A.c_str());
  EXPECT_TRUE(AppendRecipient(Field, B.c_str()));  // 300 + 209 < 510: 510 with the ';'
  EXPECT_EQ(strlen(Field), 510u);
  strcpy(Field, A.c_str());
  // 300 + 1 + 210 is 511, so the call is refused and Field keeps its 300 units.
  EXPECT_FALSE(AppendRecipient(Field, std::string(210, 'b').c_str()));
  EXPECT_EQ(strlen(Field), 300u);
}

TEST(CourierText, SpaceMovesToTheNextNameOrStays) {
  std::vector<FarMenuItem> Items = {Entry("a", 0), Entry("", 0, 1), Entry("b", 0),
                                    Entry("", 0, 1)};
  EXPECT_EQ(FindNextSelectable(Items.data(), 4, 0), 2) << "skips the separator";
  // With no selectable entry after the start index, the start index itself is returned.
  EXPECT_EQ(FindNextSelectable(Items.data(), 4, 2), 2) << "last name: stays";
}

TEST(CourierText, KeyPathFitsOrIsRefused) {
  char Path[80];
  // 71 units plus the 8 of "\\Courier" make 79, which with the terminator exactly fills the
  // 80-unit buffer.
  EXPECT_TRUE(ComposeKeyPath(Path, sizeof Path, std::string(71, 'r').c_str(), "\\Courier"));
  EXPECT_EQ(strlen(Path), 79u);
  memset(Path, '#', sizeof Path);
  // One more unit would need 81 slots; the call fails and still writes an empty string over the
  // '#' fill.
  EXPECT_FALSE(ComposeKeyPath(Path, sizeof Path, std::string(72, 'r').c_str(), "\\Courier"));
  EXPECT_STREQ(Path, "");
}

// The plug-in works on UTF-16: every routine keeps every unit, in any script.
struct WideEntry {
  // Gives wide Text plus Checked and Separator fields like those set on FarMenuItem above, so
  // JoinMarkedNames can be run on UTF-16 entries.
  wchar_t Text[128];
  int Selected, Checked, Separator;
};

TEST(CourierText, WideTextKeepsEveryCharacter) {
  const std::wstring Georgian = L"\x10D2\x10D0\x10DB\x10D0\x10E0\x10EF\x10DD\x10D1\x10D0";
  const std::wstring Pair = L"\xD83D\xDE00";  // one character beyond the BMP as UTF-16 has it
  const std::wstring First = L"ok " + Georgian + L" \x03B1\x03B2\x03B3", Third = Pair + L"!";
  const wchar_t *Lines[MESSAGE_LINES] = {First.c_str(), L"", Third.c_str(), L"", L"", L"", L""};
  std::vector<wchar_t> Text(MESSAGE_TEXT_SIZE);
  size_t Len = BuildMessageText(Text.data(), Text.size(), Lines, MESSAGE_LINES);
  EXPECT_EQ(std::wstring(Text.data(), Len), First + L"\r\n\r\n" + Third);

  static wchar_t Storage[MESSAGE_LINES][LINE_SIZE];
  wchar_t *Back[MESSAGE_LINES];
  for (int I = 0; I < MESSAGE_LINES; I++) Back[I] = Storage[I];
  // Splitting the built text must return the original seven lines, the empty ones included.
  SplitMessageText(Text.data(), Back, MESSAGE_LINES);
  for (int I = 0; I < MESSAGE_LINES; I++) EXPECT_EQ(std::wstring(Back[I]), Lines[I]) << I;

  WideEntry Entries[3] = {};
  wcscpy(Entries[0].Text, Georgian.c_str());
  Entries[0].Checked = 1;
  wcscpy(Entries[2].Text, Pair.c_str());
  Entries[2].Checked = 1;
  wchar_t Field[RECIPIENTS_MAX + 1];
  // Entry 1 stays zeroed and unchecked, so only entries 0 and 2 are joined.
  JoinMarkedNames(Field, Entries, 3, 0);
  EXPECT_EQ(std::wstring(Field), Georgian + L";" + Pair);

  std::wstring Sources = L"*DC:" + Georgian + L";" + Pair;
  const wchar_t *Cursor = Sources.c_str();
  wchar_t Name[64];
  bool Followed;
  EXPECT_EQ(TakeSource(&Cursor, Name, 64, &Followed), SOURCE_SERVER_USERS);
  EXPECT_EQ(std::wstring(Name), Georgian);
  // The second item has no '*', so the surrogate pair is taken whole as a container name.
  EXPECT_EQ(TakeSource(&Cursor, Name, 64, &Followed), SOURCE_CONTAINER);
  EXPECT_EQ(std::wstring(Name), Pair);

  wchar_t Report[REASON_LINES][REPORT_LINE_SIZE];
  EXPECT_EQ(WrapReason(Report, First.c_str(), 5), 1);
  EXPECT_EQ(std::wstring(Report[0]), L"5: " + First);
}

// --- The error box of a failed send ---------------------------------------------

TEST(CourierReport, OnlyAnAbsentMessengerLeadsToTheSessionsRoute) {
  for (unsigned long Code : {50ul, 120ul, 1060ul, 1062ul, 1717ul, 1722ul, 2184ul, 2273ul})
    EXPECT_TRUE(MessengerIsAbsent(Code)) << Code;
  // Success, access denied, a bad path, a bad parameter, no memory, a busy name.
  for (unsigned long Code : {0ul, 5ul, 53ul, 87ul, 8ul, 2136ul, 2270ul, 0xFFFFFFFFul})
    EXPECT_FALSE(MessengerIsAbsent(Code)) << Code;
}

// The last slot of Line is a sentinel; Len caps the units of Text used, and the default (size_t)-1
// takes the whole string.
std::string ReportLine(const char *Label, const char *Text, size_t Len = (size_t)-1) {
  char Line[REPORT_LINE_SIZE + 1];
  Line[REPORT_LINE_SIZE] = '#';
  ComposeReportLine(Line, Label, Text, Len);
  EXPECT_EQ(Line[REPORT_LINE_SIZE], '#') << "wrote past the line";
  return Line;
}

TEST(CourierReport, ReportLineIsCutToTheBoxWithDots) {
  EXPECT_EQ(ReportLine("Not tried:", "carol;dave"), "Not tried: carol;dave");
  EXPECT_EQ(ReportLine("To:", "bob;carol", 3), "To: bob") << "only the name's own bytes";
  // Label and text are always joined by one space, so empty or null parts still give a single
  // blank.
  EXPECT_EQ(ReportLine("", ""), " ");
  EXPECT_EQ(ReportLine(nullptr, nullptr), " ");
  // "L:", the space and REPORT_LINE_MAX - 3 units make exactly REPORT_LINE_MAX, so nothing is cut.
  std::string Exact = "L: " + std::string(REPORT_LINE_MAX - 3, 'x');
  EXPECT_EQ(ReportLine("L:", std::string(REPORT_LINE_MAX - 3, 'x').c_str()), Exact);
  // The 600 units are held to REPORT_LINE_MAX: three for "L: ", REPORT_LINE_MAX - 6 of text and
  // three dots.
  std::string Cut = ReportLine("L:", std::string(600, 'y').c_str());
  EXPECT_EQ(Cut.size(), (size_t)REPORT_LINE_MAX);
  EXPECT_EQ(Cut, "L: " + std::string(REPORT_LINE_MAX - 6, 'y') + "...");
  // An over-long label is itself cut to REPORT_LINE_MAX - 3 units plus dots, leaving no room for
  // the text.
  EXPECT_EQ(ReportLine(std::string(200, 'l').c_str(), "x"), std::string(REPORT_LINE_MAX - 3, 'l') + "...");
}

std::vector<std::string> Reason(const char *Text, unsigned long Code) {
  // One row more than REASON_LINES, filled with '#', so a write into that sentinel row is caught.
  char Lines[REASON_LINES + 1][REPORT_LINE_SIZE];
  memset(Lines, '#', sizeof Lines);
  int Count = WrapReason(Lines, Text, Code);
  EXPECT_EQ(Lines[REASON_LINES][0], '#') << "wrote past the last line";
  EXPECT_GE(Count, 1);
  EXPECT_LE(Count, (int)REASON_LINES);
  std::vector<std::string> Out;
  for (int I = 0; I < Count; I++) {
    EXPECT_LE(strlen(Lines[I]), (size_t)REPORT_LINE_MAX);
    Out.push_back(Lines[I]);
  }
  return Out;
}

TEST(CourierReport, ReasonIsTheCodeAndTheSystemsTextWrappedAtBlanks) {
  using L = std::vector<std::string>;
  EXPECT_EQ(Reason("Access is denied.\r\n", 5), L({"5: Access is denied."}));
  // Empty, null or blank-only text leaves just the code with no colon, and the code prints
  // unsigned.
  EXPECT_EQ(Reason("", 2273), L({"2273"}));
  EXPECT_EQ(Reason(nullptr, 4294967295ul), L({"4294967295"}));
  EXPECT_EQ(Reason(" \r\n\t", 0), L({"0"}));
  // CR, LF, tabs and runs of blanks collapse into single spaces, and trailing ones are trimmed.
  EXPECT_EQ(Reason("two\r\nlines  and\tblanks", 7), L({"7: two lines and blanks"}));

  // Words of 9 characters: "1312:" and five make 55, a sixth would make 65.
  std::string Words;
  // The second line holds six 9-unit words, 6 * 9 + 5 = 59, since a seventh would make 69; the
  // trailing blank yields no empty word.
  for (int I = 0; I < 12; I++) Words += "abcdefgh" + std::to_string(I % 10) + " ";
  EXPECT_EQ(Reason(Words.c_str(), 1312),
            L({"1312: abcdefgh0 abcdefgh1 abcdefgh2 abcdefgh3 abcdefgh4",
               "abcdefgh5 abcdefgh6 abcdefgh7 abcdefgh8 abcdefgh9 abcdefgh0", "abcdefgh1"}));
  // Exactly 64 characters stay on one line.
  EXPECT_EQ(Reason(("x " + std::string(REPORT_LINE_MAX - 5, 'y')).c_str(), 1),
            L({"1: x " + std::string(REPORT_LINE_MAX - 5, 'y')}));

  // Too long for three lines: the last one ends in dots.
  std::string Long;
  // 60 five-unit words make 300 units, more than three lines of REPORT_LINE_MAX hold.
  for (int I = 0; I < 60; I++) Long += "word ";
  L Cut = Reason(Long.c_str(), 1);
  ASSERT_EQ(Cut.size(), 3u);
  EXPECT_EQ(Cut[2].substr(Cut[2].size() - 3), "...");
  EXPECT_LE(Cut[2].size(), (size_t)REPORT_LINE_MAX);

  // A word longer than a line fills the line and goes on on the next.
  L Broken = Reason(std::string(100, 'z').c_str(), 9);
  // Of the 100 units, REPORT_LINE_MAX - 3 follow "9: " on the first line and the other 39 go to
  // the second, 61 + 39 when the limit is 64.
  EXPECT_EQ(Broken, L({"9: " + std::string(REPORT_LINE_MAX - 3, 'z'), std::string(39, 'z')}));
  // With 1000 units the middle line is filled to the limit and the third is cut to REPORT_LINE_MAX
  // - 3 units plus dots, the rest dropped.
  L Huge = Reason(std::string(1000, 'z').c_str(), 9);
  ASSERT_EQ(Huge.size(), 3u);
  EXPECT_EQ(Huge[1], std::string(REPORT_LINE_MAX, 'z'));
  EXPECT_EQ(Huge[2], std::string(REPORT_LINE_MAX - 3, 'z') + "...");
}

}  // namespace
