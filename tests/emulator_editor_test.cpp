/*
 * Exercises EditorModel as a plug-in sees it: each test sets text, cursor, block, options and host
 * profile directly, then sends ECTL_* commands through Control with the host's records and checks
 * the lines, cursor, block and view that result. Small helpers build those records (GetString,
 * Select, SetPosition, Info), and Dump renders every line with its break so a whole file compares
 * as one string. Where the hosts differ, the test runs the same steps under HostProfile::Classic
 * and HostProfile::Later. Setters such as SetCursor and SetBlock change state without a call to
 * Control, so they leave nothing in the call log.
 */
#include "emulator/editor.h"
#include "thread_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using emu::EditorBlock;
using emu::EditorLine;
using emu::EditorModel;

namespace {

// Renders each line as "[text|breaks]", spelling every break byte as CR or LF, so "a\r\nb" gives
// "[a|CRLF][b|]". A line without a break shows nothing after the bar.
std::string Dump(const EditorModel &E) {
  std::string R;
  for (const EditorLine &L : E.GetLines()) {
    R += "[" + L.Text + "|";
    for (char C : L.Eol)
      R += C == '\r' ? "CR" : "LF";
    R += "]";
  }
  return R;
}

// A refused call still returns the zeroed record, so a test goes on and fails on its later checks,
// with the line number in the message.
EditorGetString GetString(EditorModel &E, int N) {
  EditorGetString G = {};
  G.StringNumber = N;
  EXPECT_NE(E.Control(ECTL_GETSTRING, &G), 0) << "line " << N;
  return G;
}

// Per the tests below, {-1, 0} means the line lies outside the block and an end of -1 means the
// selection runs through the line's break.
std::pair<int, int> Sel(EditorModel &E, int N) {
  EditorGetString G = GetString(E, N);
  return {G.SelStart, G.SelEnd};
}

int Select(EditorModel &E, int Type, int Line, int Pos, int Width, int Height) {
  // Aggregate order is Type, line, pos, width, height, the same order as this helper's parameters.
  EditorSelect S = {Type, Line, Pos, Width, Height};
  return E.Control(ECTL_SELECT, &S);
}

int SetPosition(EditorModel &E, int Line, int Pos, int TabPos = -1, int Top = -1,
                int Left = -1) {
  // The last field is Overtype; -1 leaves it as it is, like -1 in the other fields.
  EditorSetPosition P = {Line, Pos, TabPos, Top, Left, -1};
  return E.Control(ECTL_SETPOSITION, &P);
}

EditorInfo Info(EditorModel &E) {
  EditorInfo I;
  // 0xCC in every byte makes any field that ECTL_GETINFO fails to fill show up, for example as a
  // non-zero Reserved entry.
  std::memset(&I, 0xCC, sizeof I);
  EXPECT_NE(E.Control(ECTL_GETINFO, &I), 0);
  return I;
}

}  // namespace

// A CR pairs only with an LF right after it: "\r\r\n" is CR followed by CRLF, while "\n\r" is two
// breaks. A trailing break leaves an empty last line, and GetText gives back the input byte for
// byte.
TEST(EditorText, SplitsAtEveryKindOfBreakAndKeepsIt) {
  struct Case {
    const char *Text;
    const char *Lines;
  } Cases[] = {
      {"", "[|]"},
      {"one", "[one|]"},
      {"a\r\nb\nc\rd", "[a|CRLF][b|LF][c|CR][d|]"},
      {"a\r\n", "[a|CRLF][|]"},
      {"\n\n", "[|LF][|LF][|]"},
      {"a\r\rb", "[a|CR][|CR][b|]"},
      {"a\n\rb", "[a|LF][|CR][b|]"},
      {"a\r\r\nb", "[a|CR][|CRLF][b|]"},
  };
  for (const Case &C : Cases) {
    // PrintToString escapes the control characters, so the failing text shows its CR and LF bytes.
    SCOPED_TRACE(testing::PrintToString(std::string(C.Text)));
    EditorModel E;
    E.SetText(C.Text);
    EXPECT_EQ(Dump(E), C.Lines);
    EXPECT_EQ(E.GetText(), C.Text);
  }
}

// The same table is checked both ways, so any change to the tab rule must keep RealToTab and
// TabToReal inverse at every real position.
TEST(EditorText, TabColumnsBothWays) {
  EditorModel E;
  E.SetText("a\tbc\t\tx");
  E.SetTabSize(4);
  // real: a=0 \t=1 b=2 c=3 \t=4 \t=5 x=6, end 7
  const int Cols[] = {0, 1, 4, 5, 6, 8, 12, 13, 14};
  // Positions 7 and 8 lie at and past the end: there each position is one column, giving 13 and
  // 14.
  for (int Pos = 0; Pos < 9; ++Pos) {
    SCOPED_TRACE(Pos);
    EXPECT_EQ(E.RealToTab(0, Pos), Cols[Pos]);
    EXPECT_EQ(E.TabToReal(0, Cols[Pos]), Pos);
  }
  // Columns inside a tab belong to that tab.
  EXPECT_EQ(E.TabToReal(0, 2), 1);
  // Column 7 is the last column of the tab at real 4 (columns 6..7), and column 11 is the last of
  // the tab at real 5 (columns 8..11).
  EXPECT_EQ(E.TabToReal(0, 3), 1);
  EXPECT_EQ(E.TabToReal(0, 7), 4);
  EXPECT_EQ(E.TabToReal(0, 11), 5);
}

TEST(EditorGetString, ReturnsLineStorageAndBreak) {
  EditorModel E;
  E.SetText("first\r\nsecond\nlast");
  E.SetCursor(1, 2);
  EditorGetString G = GetString(E, -1);
  const char *Text = G.StringText;  // records are packed; keep a copy
  EXPECT_EQ(std::string(G.StringText, G.StringLength), "second");
  EXPECT_STREQ(G.StringEOL, "\n");
  EXPECT_EQ(G.SelStart, -1);
  EXPECT_EQ(G.SelEnd, 0);
  EXPECT_STREQ(GetString(E, 0).StringEOL, "\r\n");
  EXPECT_STREQ(GetString(E, 2).StringEOL, "");
  // Seven bytes, so the terminator is checked too, after two more ECTL_GETSTRING calls have run.
  EXPECT_EQ(std::string(Text, 7), std::string("second", 7)) << "the text stays while unchanged";

  EditorGetString B = {};
  B.StringNumber = 3;
  EXPECT_EQ(E.Control(ECTL_GETSTRING, &B), 0);
  EXPECT_EQ(GetString(E, -7).StringLength, 6) << "any negative number: the cursor's line";
}

TEST(EditorGetString, StreamBlockSelection) {
  EditorModel E;
  E.SetText("zero\none\ntwo\nthree\nfour");

  // Lines 1..3, starting at 2 of line 1, ending at 0 of line 3.
  ASSERT_NE(Select(E, BTYPE_STREAM, 1, 2, -2, 3), 0);
  const std::pair<int, int> Multi[] = {{-1, 0}, {2, -1}, {0, -1}, {0, 0}, {-1, 0}};
  for (int N = 0; N < 5; ++N) {
    SCOPED_TRACE(N);
    EXPECT_EQ(Sel(E, N), Multi[N]);
  }
  EditorInfo I = Info(E);
  EXPECT_EQ(I.BlockType, BTYPE_STREAM);
  EXPECT_EQ(I.BlockStartLine, 1);

  ASSERT_NE(Select(E, BTYPE_STREAM, 3, 1, 3, 1), 0);
  EXPECT_EQ(Sel(E, 3), std::make_pair(1, 4));
  EXPECT_EQ(Sel(E, 2), std::make_pair(-1, 0));
  EXPECT_EQ(Sel(E, 4), std::make_pair(-1, 0));
}

// Column blocks store screen columns, and each line converts them to real positions through its
// own tabs.
TEST(EditorGetString, ColumnBlockConvertsScreenColumnsPerLine) {
  EditorModel E;
  // In "\tx" the tab fills columns 0..7 and x sits at column 8, so column 9 is real position 2.
  E.SetText("abcdefghij\n\tx\nab\nabcdefghij");
  // Screen columns 3..9 on lines 0..2.
  ASSERT_NE(Select(E, BTYPE_COLUMN, 0, 3, 6, 3), 0);
  const std::pair<int, int> Want[] = {
      {3, 9},    // plain text
      {0, 2},    // column 3 lies in the tab, column 9 just past "x"
      {3, 9},    // both past the end of "ab"
      {-1, 0}};  // below the block
  for (int N = 0; N < 4; ++N) {
    SCOPED_TRACE(N);
    EXPECT_EQ(Sel(E, N), Want[N]);
  }
  EXPECT_EQ(Info(E).BlockType, BTYPE_COLUMN);
}

// Classic: the old block goes first, whatever follows; a record that is
// refused leaves no block.
TEST(EditorSelect, RemovesFirstThenRefuses) {
  // Each refusal follows a valid block, which shows that the old block is gone even when the new
  // record is refused.
  struct Refused {
    const char *Name;
    int Type, Line, Pos, Width, Height;
  } Refusals[] = {
      {"height 0", BTYPE_STREAM, 0, 0, 1, 0},
      {"negative height", BTYPE_COLUMN, 0, 0, 1, -3},
      {"line past end", BTYPE_STREAM, 3, 0, 1, 1},
      {"negative line", BTYPE_STREAM, -1, 0, 1, 1},
      {"unknown type", 7, 0, 0, 1, 1},
  };
  for (const Refused &R : Refusals) {
    SCOPED_TRACE(R.Name);
    EditorModel E;
    E.SetText("aaaa\nbbbbbb\ncc");
    ASSERT_NE(Select(E, BTYPE_STREAM, 0, 1, 2, 1), 0);
    EXPECT_EQ(Select(E, R.Type, R.Line, R.Pos, R.Width, R.Height), 0);
    EXPECT_EQ(E.Block().Type, BTYPE_NONE);
  }
  EditorModel E;
  // A null record is refused without a crash.
  EXPECT_EQ(E.Control(ECTL_SELECT, nullptr), 0);
}

// The later hosts' layer checks the record first: a refused height keeps the
// old block; BlockStartPos -1 removes it; negative column widths turn round.
TEST(EditorSelect, LaterHostsCheckTheRecordFirst) {
  EditorModel E;
  E.SetProfile(emu::HostProfile::Later);
  E.SetText("aaaa\nbbbbbb\ncc");
  ASSERT_NE(Select(E, BTYPE_STREAM, 0, 1, 2, 1), 0);
  // Height 0 is refused, and the block from 397 stays with its StartPos.
  EXPECT_EQ(Select(E, BTYPE_STREAM, 0, 0, 1, 0), 0);
  EXPECT_EQ(E.Block().Type, BTYPE_STREAM);
  EXPECT_EQ(E.Block().StartPos, 1);
  // The call succeeds, but StartPos -1 removes the block whatever its type.
  EXPECT_NE(Select(E, BTYPE_COLUMN, 0, -1, 4, 2), 0);
  EXPECT_EQ(E.Block().Type, BTYPE_NONE);
  // Start 5 with width -3 turns into start 2 with width 3, so "bbbbbb" selects 2..5.
  ASSERT_NE(Select(E, BTYPE_COLUMN, 0, 5, -3, 2), 0);
  EXPECT_EQ(E.Block().StartPos, 2);
  EXPECT_EQ(E.Block().Width, 3);
  EXPECT_EQ(Sel(E, 1), std::make_pair(2, 5));

  // Classic keeps BlockStartPos -1 and negative widths as they come.
  E.SetProfile(emu::HostProfile::Classic);
  ASSERT_NE(Select(E, BTYPE_COLUMN, 0, 5, -3, 2), 0);
  // Classic reports the start and end unchanged, with the end before the start.
  EXPECT_EQ(Sel(E, 1), std::make_pair(5, 2));
  ASSERT_NE(Select(E, BTYPE_STREAM, 1, -1, 3, 1), 0);
  EXPECT_EQ(E.Block().Type, BTYPE_STREAM);
  // BTYPE_NONE removes the block and still answers non-zero.
  EXPECT_NE(Select(E, BTYPE_NONE, 0, 0, 0, 0), 0);
  EXPECT_EQ(E.Block().Type, BTYPE_NONE);
  EXPECT_EQ(Sel(E, 0), std::make_pair(-1, 0));
}

// Stream blocks are stored as given and reported raw.
TEST(EditorSelect, StreamBlocksAreStoredAsGiven) {
  // Text lines are "aaaa", "bbbbbb" and "cc". The last line of a block ends at StartPos + Width;
  // the lines before it run through their break.
  struct Case {
    const char *Name;
    int Line, Pos, Width, Height;
    std::vector<std::pair<int, int>> Sel;  // lines 0..2
  } Cases[] = {
      {"past the last line: it reports -1", 1, 3, 0, 5, {{-1, 0}, {3, -1}, {0, -1}}},
      {"an end past the line's end stays", 0, 2, 9, 1, {{2, 11}, {-1, 0}, {-1, 0}}},
      {"a start past the line's end stays", 0, 7, 2, 2, {{7, -1}, {0, 9}, {-1, 0}}},
      {"a negative width on a multi-line block", 0, 3, -1, 2, {{3, -1}, {0, 2}, {-1, 0}}},
      {"an end below the start: that line has none", 0, 3, -1, 1, {{-1, 0}, {-1, 0}, {-1, 0}}},
      {"last line ending below 0", 0, 1, -4, 2, {{1, -1}, {-1, 0}, {-1, 0}}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    EditorModel E;
    E.SetText("aaaa\nbbbbbb\ncc");
    ASSERT_NE(Select(E, BTYPE_STREAM, C.Line, C.Pos, C.Width, C.Height), 0);
    EXPECT_EQ(E.Block().Height, C.Height);
    for (int N = 0; N < 3; ++N)
      EXPECT_EQ(Sel(E, N), C.Sel[static_cast<size_t>(N)]) << "line " << N;
  }
}

// Column blocks: on a line with tabs and without EOPT_CURSORBEYONDEOL the
// screen columns convert no further than the line's end.
TEST(EditorSelect, ColumnsOnTabbedLinesStopAtTheEnd) {
  EditorModel E;
  E.SetOptions(0);
  E.SetText("\tx\nab");
  // Columns 9..14: in "\tx" the end is column 9, so with options 0 both columns convert to real 2.
  ASSERT_NE(Select(E, BTYPE_COLUMN, 0, 9, 5, 2), 0);
  EXPECT_EQ(Sel(E, 0), std::make_pair(2, 2));
  EXPECT_EQ(Sel(E, 1), std::make_pair(9, 14)) << "no tab: one column each";
  E.SetOptions(EOPT_CURSORBEYONDEOL);
  // With the option on, columns past the end count one each: 14 becomes 2 + (14 - 9) = 7.
  EXPECT_EQ(Sel(E, 0), std::make_pair(2, 7));
}

// The position is taken as given; the host clamps it when it draws.
TEST(EditorSetPosition, NotClampedUntilRedraw) {
  // Text lines are "abc", "x\tyz" and "\tq", with the cursor starting at (2, 2). DrawnPos is the
  // position after ECTL_REDRAW.
  struct Case {
    const char *Name;
    FARDWORD Options;
    int Line, Pos, TabPos;
    int WantLine, WantPos, DrawnPos;
  } Cases[] = {
      {"plain", 0, 1, 2, -1, 1, 2, 2},
      {"line past end", 0, 9, 1, -1, 2, 1, 1},
      {"pos past end", 0, 0, 20, -1, 0, 20, 3},
      {"pos past end allowed", EOPT_CURSORBEYONDEOL, 0, 20, -1, 0, 20, 20},
      {"tab pos wins", 0, 1, 0, 8, 1, 2, 2},
      {"tab pos inside tab", 0, 1, 0, 5, 1, 1, 1},
      {"tab pos past end", 0, 1, 0, 20, 1, 14, 4},
      {"line unchanged", 0, -1, 1, -1, 2, 1, 1},
      {"pos unchanged", 0, 0, -1, -1, 0, 2, 2},
      {"any negative value leaves a field alone", 0, -5, -3, -9, 2, 2, 2},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    EditorModel E;
    E.SetText("abc\nx\tyz\n\tq");
    E.SetOptions(C.Options);
    E.SetCursor(2, 2);
    EXPECT_NE(SetPosition(E, C.Line, C.Pos, C.TabPos), 0);
    EXPECT_EQ(E.CurLine(), C.WantLine);
    EXPECT_EQ(E.CurPos(), C.WantPos);
    EditorInfo I = Info(E);
    EXPECT_EQ(I.CurPos, C.WantPos);
    // CurTabPos is computed from the unclamped position.
    EXPECT_EQ(I.CurTabPos, E.RealToTab(C.WantLine, C.WantPos));
    E.Control(ECTL_REDRAW, nullptr);
    EXPECT_EQ(E.CurPos(), C.DrawnPos);
  }
}

TEST(EditorSetPosition, ViewAndOvertype) {
  EditorModel E;
  std::string Text;
  for (int I = 0; I < 100; ++I)
    Text += std::string(200, 'x') + "\n";
  E.SetText(Text);
  E.SetWindow(40, 10);

  SetPosition(E, 15, 0);  // outside the view: it becomes the top line
  EXPECT_EQ(E.TopScreenLine(), 15);
  SetPosition(E, 20, 0);  // still visible: nothing moves
  EXPECT_EQ(E.TopScreenLine(), 15);
  SetPosition(E, 2, 0);
  EXPECT_EQ(E.TopScreenLine(), 2);

  // TopScreenLine is taken only up to the cursor's line; LeftPos as given.
  SetPosition(E, 50, 100, -1, 45, 90);
  EXPECT_EQ(E.TopScreenLine(), 45);
  EXPECT_EQ(E.LeftPos(), 90);
  SetPosition(E, 50, 100, -1, 60, 150);
  EXPECT_EQ(E.TopScreenLine(), 45);
  EXPECT_EQ(E.LeftPos(), 150);
  // The view follows the cursor when the host draws.
  E.Control(ECTL_REDRAW, nullptr);
  EXPECT_EQ(E.LeftPos(), 100);
  SetPosition(E, 0, 0, -1, -7, -7);
  EXPECT_EQ(E.TopScreenLine(), 0);
  EXPECT_EQ(E.LeftPos(), 100);

  // Only the sixth field, Overtype, is set; every other field is -1 and is left alone.
  EditorSetPosition P = {-1, -1, -1, -1, -1, 1};
  E.Control(ECTL_SETPOSITION, &P);
  EXPECT_EQ(Info(E).Overtype, 1);
  P.Overtype = 2;  // only 0 and 1 switch it
  E.Control(ECTL_SETPOSITION, &P);
  EXPECT_EQ(Info(E).Overtype, 1);
  P.Overtype = 0;
  E.Control(ECTL_SETPOSITION, &P);
  EXPECT_EQ(Info(E).Overtype, 0);
}

// Typed key by key: CR is Enter; LF is a character in the 1.7x host and a
// break in the later hosts.
TEST(EditorInsertText, BreaksLinesAndLeavesCursorAfterText) {
  // Text "abcd\r\nlast" with the cursor at (0, 2). New breaks copy the file's CRLF, and the cursor
  // ends up after the last inserted character.
  struct Case {
    const char *Name;
    emu::HostProfile Profile;
    const char *Insert;
    const char *Want;
    int Line, Pos;
  } Cases[] = {
      {"no break", emu::HostProfile::Classic, "XY", "[abXYcd|CRLF][last|]", 0, 4},
      {"CR breaks", emu::HostProfile::Classic, "1\r2\r\r3", "[ab1|CRLF][2|CRLF][|CRLF][3cd|CRLF][last|]", 3, 1},
      {"LF is a character", emu::HostProfile::Classic, "1\n2", "[ab1\n2cd|CRLF][last|]", 0, 5},
      {"CR LF: the LF goes into the next line", emu::HostProfile::Classic, "1\r\n2",
       "[ab1|CRLF][\n2cd|CRLF][last|]", 1, 2},
      {"ends in CR", emu::HostProfile::Classic, "X\r", "[abX|CRLF][cd|CRLF][last|]", 1, 0},
      {"empty", emu::HostProfile::Classic, "", "[abcd|CRLF][last|]", 0, 2},
      {"later: LF breaks", emu::HostProfile::Later, "1\n2", "[ab1|CRLF][2cd|CRLF][last|]", 1, 1},
      {"later: CR LF breaks twice", emu::HostProfile::Later, "1\r\n2",
       "[ab1|CRLF][|CRLF][2cd|CRLF][last|]", 2, 1},
      {"later: CR breaks", emu::HostProfile::Later, "1\r2", "[ab1|CRLF][2cd|CRLF][last|]", 1, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    EditorModel E;
    E.SetProfile(C.Profile);
    E.SetText("abcd\r\nlast");
    E.SetCursor(0, 2);
    EXPECT_NE(E.Control(ECTL_INSERTTEXT, const_cast<char *>(C.Insert)), 0);
    EXPECT_EQ(Dump(E), C.Want);
    EXPECT_EQ(E.CurLine(), C.Line);
    EXPECT_EQ(E.CurPos(), C.Pos);
  }
}

TEST(EditorInsertText, OnLastLineAndPastTheEnd) {
  // The file's break is LF, so the break typed by CR is LF too.
  EditorModel E;
  E.SetText("a\nbb");
  E.SetCursor(1, 2);
  SetPosition(E, -1, 5);  // not clamped: the text pads up to it
  E.Control(ECTL_INSERTTEXT, const_cast<char *>("x\ry"));
  // The new break follows the file's; the last line keeps having none.
  EXPECT_EQ(Dump(E), "[a|LF][bb   x|LF][y|]");
  EXPECT_EQ(E.CurLine(), 2);
  EXPECT_EQ(E.CurPos(), 1);
}

TEST(EditorInsertText, OvertypeOverwrites) {
  struct Case {
    // With overtype on, each character replaces the one under the cursor and the line grows past
    // its end. After a break, typing overwrites the text that was split off: "X\rY" leaves "Yd".
    const char *Insert, *Want;
    int Line, Pos;
  } Cases[] = {
      {"XY", "[aXYd|LF][next|]", 0, 3},
      {"XYZW", "[aXYZW|LF][next|]", 0, 5},
      {"X\rY", "[aX|LF][Yd|LF][next|]", 1, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Insert);
    EditorModel E;
    E.SetText("abcd\nnext");
    E.SetOvertype(true);
    E.SetCursor(0, 1);
    E.Control(ECTL_INSERTTEXT, const_cast<char *>(C.Insert));
    EXPECT_EQ(Dump(E), C.Want);
    EXPECT_EQ(E.CurLine(), C.Line);
    EXPECT_EQ(E.CurPos(), C.Pos);
  }
}

// Typing over a block that does not persist deletes it first.
TEST(EditorInsertText, DeletesABlockOnTheCursorsLine) {
  struct Case {
    const char *Name;
    FARDWORD Options;
    EditorBlock Block;
    int Line, Pos;
    const char *Want;
  } Cases[] = {
      {"stream within the line", 0, {BTYPE_STREAM, 0, 1, 2, 1}, 0, 3, "[aXd|LF][efgh|LF][ij|]"},
      {"stream over lines", 0, {BTYPE_STREAM, 0, 2, 1, 2}, 1, 0, "[abXh|LF][ij|]"},
      {"column", 0, {BTYPE_COLUMN, 0, 1, 2, 2}, 1, 2, "[aXd|LF][eh|LF][ij|]"},
      {"persistent blocks stay", EOPT_PERSISTENTBLOCKS, {BTYPE_STREAM, 0, 1, 2, 1}, 0, 3,
       "[abcXd|LF][efgh|LF][ij|]"},
      {"a block on another line stays", 0, {BTYPE_STREAM, 2, 0, 1, 1}, 0, 3,
       "[abcXd|LF][efgh|LF][ij|]"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    EditorModel E;
    E.SetText("abcd\nefgh\nij");
    E.SetOptions(C.Options);
    E.SetBlock(C.Block);
    E.SetCursor(C.Line, C.Pos);
    E.Control(ECTL_INSERTTEXT, const_cast<char *>("X"));
    EXPECT_EQ(Dump(E), C.Want);
  }
}

// A null record is accepted. The new break is CRLF and the cursor moves to the start of the new
// line.
TEST(EditorInsertString, SplitsAtCursor) {
  EditorModel E;
  E.SetText("abcd");
  E.SetCursor(0, 1);
  EXPECT_NE(E.Control(ECTL_INSERTSTRING, nullptr), 0);
  EXPECT_EQ(Dump(E), "[a|CRLF][bcd|]");
  EXPECT_EQ(E.CurLine(), 1);
  EXPECT_EQ(E.CurPos(), 0);
}

TEST(EditorDeleteString, DeletesCursorLine) {
  EditorModel E;
  E.SetOptions(0);
  // The only line is emptied, not removed; the cursor keeps position 3 until a redraw clamps it to
  // 0.
  E.SetText("only");
  E.SetCursor(0, 3);
  EXPECT_NE(E.Control(ECTL_DELETESTRING, nullptr), 0);
  EXPECT_EQ(Dump(E), "[|]");
  EXPECT_EQ(E.CurPos(), 3);
  E.Control(ECTL_REDRAW, nullptr);
  EXPECT_EQ(E.CurPos(), 0);

  E.SetText("a\r\nbbbb\r\ncc\r\nd");
  E.SetCursor(1, 4);
  E.Control(ECTL_DELETESTRING, nullptr);
  EXPECT_EQ(Dump(E), "[a|CRLF][cc|CRLF][d|]");
  EXPECT_EQ(E.CurLine(), 1);
  EXPECT_EQ(E.CurPos(), 4) << "the screen column, past the end until a redraw";

  // The file's last line is emptied, not deleted.
  E.SetCursor(2, 1);
  E.Control(ECTL_DELETESTRING, nullptr);
  EXPECT_EQ(Dump(E), "[a|CRLF][cc|CRLF][|]");
  EXPECT_EQ(E.CurLine(), 2);

  // The cursor keeps its screen column, past the new line's end too.
  E.SetText("x\tyz\nab\nlast");
  E.SetCursor(0, 2);
  E.Control(ECTL_DELETESTRING, nullptr);
  EXPECT_EQ(E.CurPos(), 8);
}

TEST(EditorDeleteChar, DeletesOrJoins) {
  struct Case {
    const char *Name;
    int Line, Pos;
    const char *Want;
  } Cases[] = {
      {"inside", 0, 1, "[ac|LF][de|CRLF][f|]"},
      {"at end joins", 0, 3, "[abcde|CRLF][f|]"},
      {"past end pads, then joins", 0, 6, "[abc   de|CRLF][f|]"},
      {"end of last line", 2, 1, "[abc|LF][de|CRLF][f|]"},
      {"past the end of the last line", 2, 4, "[abc|LF][de|CRLF][f|]"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    EditorModel E;
    E.SetText("abc\nde\r\nf");
    E.SetOptions(EOPT_CURSORBEYONDEOL);
    E.SetCursor(C.Line, C.Pos);
    EXPECT_NE(E.Control(ECTL_DELETECHAR, nullptr), 0);
    EXPECT_EQ(Dump(E), C.Want);
    EXPECT_EQ(E.CurPos(), C.Pos);
  }
}

TEST(EditorSetString, ReplacesTextAndOptionallyBreak) {
  EditorModel E;
  E.SetText("one\r\ntwo\nthree");
  // Line -1 is the cursor's line, 1. StringLength 3 takes "NEW" from the six bytes.
  E.SetCursor(1, 0);
  char Text[] = "NEWxyz";
  EditorSetString S = {-1, Text, nullptr, 3};
  EXPECT_NE(E.Control(ECTL_SETSTRING, &S), 0);
  EXPECT_EQ(Dump(E), "[one|CRLF][NEW|CRLF][three|]") << "no break given: the file's usual";

  char Eol[] = "\r";
  S = {0, Text, Eol, 6};
  EXPECT_NE(E.Control(ECTL_SETSTRING, &S), 0);
  EXPECT_EQ(Dump(E), "[NEWxyz|CR][NEW|CRLF][three|]");

  // The last line gains the file's break (now the first line's CR) unless
  // its own "" is passed.
  S = {2, Text, nullptr, 2};
  EXPECT_NE(E.Control(ECTL_SETSTRING, &S), 0);
  EXPECT_EQ(Dump(E), "[NEWxyz|CR][NEW|CRLF][NE|CR]");
  char None[] = "";
  S = {2, Text, None, 1};
  EXPECT_NE(E.Control(ECTL_SETSTRING, &S), 0);
  EXPECT_EQ(Dump(E), "[NEWxyz|CR][NEW|CRLF][N|]");

  S = {3, Text, nullptr, 1};
  EXPECT_EQ(E.Control(ECTL_SETSTRING, &S), 0);
  EXPECT_EQ(Dump(E), "[NEWxyz|CR][NEW|CRLF][N|]");

  // A single line without a break: CR LF.
  E.SetText("solo");
  S = {0, Text, nullptr, 3};
  E.Control(ECTL_SETSTRING, &S);
  EXPECT_EQ(Dump(E), "[NEW|CRLF]");
}

TEST(EditorGetInfo, FillsEveryField) {
  EditorModel E;
  // With tab size 4, "a\tb" puts b at column 4, which is CurTabPos for real position 2.
  E.SetText("a\tb\nsecond\nthird");
  E.SetFileName("C:\\dir\\file.txt");
  E.SetWindow(60, 20);
  E.SetTabSize(4);
  E.SetOptions(EOPT_PERSISTENTBLOCKS);
  E.SetAnsiMode(true);
  E.SetCursor(0, 2);
  EditorSetPosition P = {-1, -1, -1, -1, -1, 1};
  E.Control(ECTL_SETPOSITION, &P);

  EditorInfo I = Info(E);
  EXPECT_STREQ(I.FileName, "C:\\dir\\file.txt");
  EXPECT_EQ(I.WindowSizeX, 60);
  EXPECT_EQ(I.WindowSizeY, 20);
  EXPECT_EQ(I.TotalLines, 3);
  EXPECT_EQ(I.CurLine, 0);
  EXPECT_EQ(I.CurPos, 2);
  EXPECT_EQ(I.CurTabPos, 4);
  EXPECT_EQ(I.TopScreenLine, 0);
  EXPECT_EQ(I.LeftPos, 0);
  EXPECT_EQ(I.Overtype, 1);
  EXPECT_EQ(I.BlockType, BTYPE_NONE);
  EXPECT_EQ(I.AnsiMode, 1);
  // TableNum is -1 while AnsiMode is on.
  EXPECT_EQ(I.TableNum, -1);
  EXPECT_EQ(I.Options, static_cast<FARDWORD>(EOPT_PERSISTENTBLOCKS));
  EXPECT_EQ(I.TabSize, 4);
  EXPECT_EQ(I.CurState, 2u) << "ECSTATE_SAVED: unchanged";
  for (FARDWORD R : I.Reserved)
    EXPECT_EQ(R, 0u);

  E.SetProfile(emu::HostProfile::Later);
  // SetAnsiMode(true) is still in force, yet the Later profile reports 0.
  EXPECT_EQ(Info(E).AnsiMode, 0) << "the later hosts report OEM";
  E.SetProfile(emu::HostProfile::Classic);
  E.SetAnsiMode(false);
  EXPECT_EQ(Info(E).AnsiMode, 0);
  // One insertion moves CurState from 2 to 1.
  E.Control(ECTL_INSERTTEXT, const_cast<char *>("x"));
  EXPECT_EQ(Info(E).CurState, 1u) << "ECSTATE_MODIFIED";
}

// The later hosts hand out copies: a line's text lives until the next
// ECTL_GETSTRING, the file name until the next ECTL_GETINFO; the freed copy
// is overwritten.
TEST(EditorLaterHosts, HandedOutTextsDieAtTheNextCall) {
  EditorModel E;
  E.SetProfile(emu::HostProfile::Later);
  E.SetText("first\nsecond");
  E.SetFileName("C:\\f.txt");
  EditorGetString G = GetString(E, 0);
  const char *First = G.StringText;
  // The later profile hands out a copy, not the line's storage, and the copy ends in a terminator.
  EXPECT_NE(First, E.Line(0).Text.data());
  EXPECT_EQ(std::string(First, 5), "first");
  EXPECT_EQ(First[5], 0);
  EditorGetString G2 = GetString(E, 1);
  EXPECT_EQ(std::string(G2.StringText, 6), "second");
  EditorInfo I1 = Info(E);
  const char *Name = I1.FileName;
  EXPECT_STREQ(Name, "C:\\f.txt");
  EditorInfo I2 = Info(E);
  EXPECT_STREQ(I2.FileName, "C:\\f.txt");
  // The last line's break is reported as an empty string, not null.
  EXPECT_STREQ(GetString(E, 1).StringEOL, "");

  // The 1.7x host's text stays where it is while the text is unchanged.
  E.SetProfile(emu::HostProfile::Classic);
  // Under Classic the pointer still reads "first" after the next ECTL_GETSTRING, unlike the copies
  // above.
  const char *Own = GetString(E, 0).StringText;
  GetString(E, 1);
  EXPECT_EQ(std::string(Own, 5), "first");
}

TEST(EditorControl, RecordsCallsAndRejectsMissingRecords) {
  EditorModel E;
  E.SetText("abc");
  EditorSetPosition P = {0, 2, -1, -1, -1, -1};
  E.Control(ECTL_SETPOSITION, &P);
  E.Control(ECTL_INSERTTEXT, const_cast<char *>("ins"));
  char Text[] = "line";
  EditorSetString S = {0, Text, nullptr, 4};
  E.Control(ECTL_SETSTRING, &S);
  E.Control(ECTL_REDRAW, nullptr);
  E.Control(ECTL_REDRAW, nullptr);
  // An unknown command answers 0 but is still recorded, which makes six calls.
  EXPECT_EQ(E.Control(999, nullptr), 0);

  const auto &C = E.Calls();
  ASSERT_EQ(C.size(), 6u);
  EXPECT_EQ(C[0].Command, ECTL_SETPOSITION);
  // The record is kept as a byte copy of the struct that was passed.
  ASSERT_EQ(C[0].Record.size(), sizeof P);
  EXPECT_EQ(std::memcmp(C[0].Record.data(), &P, sizeof P), 0);
  EXPECT_EQ(C[1].Command, ECTL_INSERTTEXT);
  EXPECT_EQ(C[1].Text, "ins");
  EXPECT_EQ(C[2].Text, "line");
  EXPECT_EQ(C[2].Record.size(), sizeof S);
  // A redraw with a null parameter records an empty record.
  EXPECT_TRUE(C[3].Record.empty());
  EXPECT_EQ(C[5].Command, 999);
  EXPECT_EQ(E.RedrawCount(), 2);

  // Each of these commands refuses a null record, answers 0 and records it with an empty record.
  for (int Cmd : {ECTL_GETSTRING, ECTL_SETSTRING, ECTL_INSERTTEXT, ECTL_GETINFO,
                  ECTL_SETPOSITION, ECTL_SELECT, ECTL_EDITORTOOEM, ECTL_OEMTOEDITOR}) {
    SCOPED_TRACE(Cmd);
    EXPECT_EQ(E.Control(Cmd, nullptr), 0);
    EXPECT_TRUE(E.Calls().back().Record.empty());
  }
  // The ECTL_SETSTRING on a one-line file replaced the inserted text and added CRLF.
  EXPECT_EQ(E.GetText(), "line\r\n");

  E.ClearCalls();
  // With recording off, calls are no longer logged.
  E.SetRecording(false);
  E.Control(ECTL_REDRAW, nullptr);
  EXPECT_TRUE(E.Calls().empty());
}

TEST(EditorControl, OemConversionKeepsOemText) {
  EditorModel E;
  E.SetAnsiMode(false);
  // The 0x80 byte shows that bytes outside ASCII also pass through both conversions unchanged when
  // ANSI mode is off.
  char Text[] = "abc\x80";
  EditorConvertText C = {Text, 4};
  EXPECT_NE(E.Control(ECTL_EDITORTOOEM, &C), 0);
  EXPECT_NE(E.Control(ECTL_OEMTOEDITOR, &C), 0);
  EXPECT_STREQ(Text, "abc\x80");
}

TEST(EditorScaling, LineByLineCutAndBigPasteAreLinear) {
  // Each of the 100000 pieces ends in CR, so inserting at the start of "tail" leaves head, N lines
  // and tail, with the cursor on tail's line N + 1.
  const int N = 100000;
  std::string Text;
  for (int I = 0; I < N; ++I)
    Text += "line " + std::to_string(I) + "\r";
  EditorModel E;
  // Recording is off so that the call log does not take part in the timing.
  E.SetRecording(false);
  E.SetText("head\r\ntail");
  E.SetCursor(1, 0);

  double Start = ThreadSeconds();
  ASSERT_NE(E.Control(ECTL_INSERTTEXT, &Text[0]), 0);
  ASSERT_EQ(E.LineCount(), N + 2);
  EXPECT_EQ(E.CurLine(), N + 1);
  EXPECT_EQ(E.Line(12345 + 1).Text, "line 12345");
  E.SetCursor(1, 0);
  for (int I = 0; I < N; ++I)
    E.Control(ECTL_DELETESTRING, nullptr);
  double Seconds = ThreadSeconds() - Start;
  EXPECT_EQ(E.GetText(), "head\r\ntail");
  // Linear work takes about half a second here (sanitizers on); under a
  // loaded machine a thread's processor time still grows with the cache
  // misses of its neighbours (1.2 s seen beside six builds). A quadratic
  // editor moves every line for each of the 100,000 deletions: tens of
  // seconds, far past this bound.
  EXPECT_LT(Seconds, 4.0) << "processor seconds";
}
