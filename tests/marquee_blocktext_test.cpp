// The texts of the block commands: copied text, pasted text cut into lines,
// the word around the cursor (no Windows calls).
#include "selection/blocktext.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// One source line and the columns handed to the append functions; in the stream cases an end of -1
// takes the rest of the line plus a CR LF, while any other end adds no break.
struct Line {
  std::string Text;
  int SelStart, SelEnd;
};

// Runs every line through one TextBuilder and checks that no append failed and that the text is
// NUL-terminated exactly at Length. It then releases the builder and returns a copy of the text.
std::string Build(const std::vector<Line> &Lines, bool Column) {
  TextBuilder B;
  StartText(&B);
  for (const Line &L : Lines) {
    if (Column) AppendColumnRow(&B, L.Text.data(), (int)L.Text.size(), L.SelStart, L.SelEnd);
    else AppendStreamLine(&B, L.Text.data(), (int)L.Text.size(), L.SelStart, L.SelEnd);
  }
  EXPECT_FALSE(B.Failed);
  // A null Text becomes "(null)" so it cannot pass for an empty result; the "end before the start"
  // stream case expects "" and so needs a buffer even when nothing was appended.
  std::string R = B.Text ? std::string(B.Text, B.Length) : "(null)";
  // strlen equal to Length also fails when a NUL appears before Length.
  if (B.Text) EXPECT_EQ(strlen(B.Text), B.Length) << "terminated";
  ReleaseText(&B);
  return R;
}

// Pasted text as the stream paste cuts it: each line with its break's length.
std::vector<std::pair<std::string, size_t>> Split(const std::string &Text) {
  std::vector<std::pair<std::string, size_t>> R;
  // Each step consumes the line and its break: "a\r\nb" gives ("a", 2) and advances 3, then gives
  // ("b", 0) and stops at the NUL.
  for (const char *P = Text.c_str(); *P;) {
    size_t Break, N = NextTextLine(P, &Break);
    R.push_back({std::string(P, N), Break});
    P += N + Break;
  }
  return R;
}

}  // namespace

// In the first case, "line five" from column 2 with end -1 gives "ne five\r\n", "line six" gives
// "line six\r\n", and "line seven" from 0 to 3 gives "lin" with no break.
TEST(BlockText, StreamText) {
  struct Case {
    std::vector<Line> Lines;
    std::string Text;
    const char *Why;
  } Cases[] = {
      {{{"line five", 2, -1}, {"line six", 0, -1}, {"line seven", 0, 3}},
       "ne five\r\nline six\r\nlin", "ends inside a line: no break at the end"},
      {{{"whole", 0, -1}, {"next", 0, 0}}, "whole\r\n", "ends after a break"},
      {{{"", 0, -1}, {"", 0, -1}, {"x", 0, 1}}, "\r\n\r\nx", "empty lines"},
      {{{"abc", 1, 2}}, "b", "inside one line"},
      {{{"abc", 1, 10}}, "bc", "an end past the line is the line's end"},
      {{{"abc", 7, -1}}, "\r\n", "a start past the line takes only the break"},
      {{{"abc", 2, 1}}, "", "an end before the start takes nothing"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Build(C.Lines, false), C.Text);
  }
}

// Every column row ends in CR LF and is exactly the end minus the start wide: "abcd" from 2 to 6
// yields "cd" plus two spaces, and an end not past the start yields only the break.
TEST(BlockText, ColumnRows) {
  struct Case {
    std::vector<Line> Lines;
    std::string Text;
    const char *Why;
  } Cases[] = {
      {{{"abcdefgh", 2, 6}, {"abcd", 2, 6}, {"abcdefgh", 2, 6}},
       "cdef\r\ncd  \r\ncdef\r\n", "a short middle line is padded"},
      {{{"a", 3, 5}}, "  \r\n", "a line that ends before the block gives blanks"},
      {{{"abc", 1, 1}}, "\r\n", "an empty width still ends the row"},
      {{{"abc", 2, 1}}, "\r\n", "an end before the start is an empty row"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Build(C.Lines, true), C.Text);
  }
}

// Appends 100000 rows of "row N". A capacity below twice the text plus 256 means growth never runs
// far ahead of what the text needs.
TEST(BlockText, GrowsToLargeTexts) {
  TextBuilder B;
  StartText(&B);
  std::string Expected;
  for (int I = 0; I < 100000; I++) {
    std::string Row = "row " + std::to_string(I);
    AppendStreamLine(&B, Row.data(), (int)Row.size(), 0, -1);
    Expected += Row + "\r\n";
  }
  ASSERT_FALSE(B.Failed);
  EXPECT_EQ(B.Length, Expected.size());
  EXPECT_TRUE(std::string(B.Text, B.Length) == Expected);
  EXPECT_LT(B.Capacity, 2 * Expected.size() + 256) << "growth stays proportional";
  ReleaseText(&B);
  // ReleaseText leaves Text null, not just freed.
  EXPECT_EQ(B.Text, nullptr);
}

// NextTextLine counts CR LF as one two-byte break and a lone CR or LF as one byte, so LF CR is two
// breaks. CollapseLineBreaks rewrites each break as a single CR in place.
TEST(BlockText, PastedTextSplitsAtEveryBreak) {
  using Pieces = std::vector<std::pair<std::string, size_t>>;
  struct Case {
    std::string Text;
    Pieces Lines;
    std::string Collapsed;  // the one text a stream paste hands the host
    const char *Why;
  } Cases[] = {
      {"a\r\nb", {{"a", 2}, {"b", 0}}, "a\rb", "CR LF, no break at the end"},
      {"a\r\n\r\nb", {{"a", 2}, {"", 2}, {"b", 0}}, "a\r\rb", "an empty line is kept"},
      {"a\n\nb\r\rc", {{"a", 1}, {"", 1}, {"b", 1}, {"", 1}, {"c", 0}}, "a\r\rb\r\rc",
       "lone LF and CR"},
      {"a\n\r", {{"a", 1}, {"", 1}}, "a\r\r", "LF CR is two breaks"},
      {"abc\r\ndef\r\n", {{"abc", 2}, {"def", 2}}, "abc\rdef\r", "vertical block rows"},
      {"abc\r\ndef", {{"abc", 2}, {"def", 0}}, "abc\rdef", "last row without its break"},
      {"abc\r", {{"abc", 1}}, "abc\r", "a CR as the last character"},
      {"\r\n", {{"", 2}}, "\r", "one empty line"},
      {"", {}, "", "nothing"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Split(C.Text), C.Lines);
    std::string Collapsed = C.Text;
    // Collapsing shortens the text in place, so the result is read through c_str only up to its
    // terminating NUL; the leftover bytes of the std::string are not compared.
    CollapseLineBreaks(&Collapsed[0]);
    EXPECT_EQ(Collapsed.c_str(), C.Collapsed);
  }
}

// The empty last line with end 0 adds nothing, so four full lines, empty ones included, split back
// into exactly four pieces, each with a two-byte break.
TEST(BlockText, CopiedLinesSplitBackUnchanged) {
  std::vector<Line> Lines = {{"first", 0, -1}, {"", 0, -1}, {"", 0, -1}, {"fourth", 0, -1},
                             {"", 0, 0}};
  auto Pieces = Split(Build(Lines, false));
  ASSERT_EQ(Pieces.size(), 4u);
  for (size_t I = 0; I < Pieces.size(); I++) {
    EXPECT_EQ(Pieces[I].first, Lines[I].Text);
    EXPECT_EQ(Pieces[I].second, 2u);
  }
}

// W marks word bytes by their unsigned value, and End is exclusive ("foo_bar" is 0 to 7). A cursor
// off a word falls back to the word on its left, then to the first word, then to the whole line.
// Both int extremes give the same result as the nearest position on the line.
TEST(BlockText, WordAroundTheCursor) {
  unsigned char W[256] = {};
  for (int C = 'a'; C <= 'z'; C++) W[C] = 1;
  W['_'] = 1;
  W[0xE9] = 1;
  struct Case {
    const char *Text;
    int Cursor, Start, End;
    const char *Why;
  } Cases[] = {
      {"foo_bar baz", 4, 0, 7, "on a word"},
      {"foo_bar baz", 0, 0, 7, "on the first character"},
      {"foo_bar baz", 7, 0, 7, "on the blank after a word: the word to the left"},
      {"foo_bar baz", 10, 8, 11, "on the last character"},
      {"foo_bar baz", 30, 8, 11, "past the end: the last word"},
      {"   foo bar", 1, 3, 6, "blanks in front of the first word"},
      {"+-+ -", 2, 0, 5, "no word character: the whole line"},
      {"", 0, 0, 0, "empty line"},
      {"ab  ", 3, 0, 2, "blanks after the last word"},
      {"caf\xE9!", 1, 0, 4, "characters above 127 count by the set"},
      {"+-+ -", 2147483647, 0, 5, "the largest position on a line without a word"},
      {"ab  ", 2147483647, 0, 2, "the largest position after a word"},
      {"ab  ", -2147483647 - 1, 0, 2, "the smallest position"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    // Both outputs start at -1, so a call that leaves either unset fails the check.
    int S = -1, E = -1;
    FindWord((const unsigned char *)C.Text, (int)strlen(C.Text), C.Cursor, W, &S, &E);
    EXPECT_EQ(S, C.Start);
    EXPECT_EQ(E, C.End);
  }
}
