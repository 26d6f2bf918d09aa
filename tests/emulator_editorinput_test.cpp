// The host's editor acting on its own: mouse events no plug-in claimed, its
// column marking, copy and paste.
#include "editor_block.h"

#include <gtest/gtest.h>

#include <string>

using blocks::Block;
using blocks::BlockText;
using emu::EditorBlock;
using emu::EditorModel;

namespace {

// The loop gives Count lines of "line" plus 10+I, each ending in LF, so the text has Count+1 lines
// and the last one is empty. For Count up to 90 each filled line is six characters long, which is
// why a press past a line's end without cursor-beyond-EOL lands at position 6.
std::string Numbered(int Count) {
  std::string R;
  for (int I = 0; I < Count; ++I)
    R += "line" + std::to_string(10 + I) + "\n";
  return R;
}

// Button bits for TakeMouse's third argument; cases combine them with |, as Left | Right does.
const unsigned Left = 1, Right = 2, Middle = 4;

// The host's own copy and paste work on its UTF-16 text.
std::u16string Units(const std::string &Ascii) { return std::u16string(Ascii.begin(), Ascii.end()); }

}  // namespace

// The view shows lines 3 to 25 (screen rows 1 to 23), the cursor is on line
// 5 and a stream block on line 2.
TEST(EditorTakeMouse, WhatTheEditorDoesWithAnEventNoPluginClaimed) {
  // Each case hands its own options to SetOptions. A zero leaves both off, and the case past a
  // line's end without cursor beyond EOL relies on that.
  const FARDWORD Beyond = EOPT_CURSORBEYONDEOL, Persistent = EOPT_PERSISTENTBLOCKS;
  struct Case {
    const char *Why;
    int X, Y;
    unsigned Buttons;
    FARDWORD Options;
    int Line;  // the cursor's line before
    bool BlockKept;
    int CurLine, CurPos, Top;
  } Cases[] = {
      {"a left press in the text: the cursor to the pointer, the block gone", 4, 2, Left, Beyond,
       5, false, 4, 4, 3},
      {"the right button likewise", 4, 2, Right, Beyond, 5, false, 4, 4, 3},
      {"the middle button keeps the block", 4, 2, Middle, Beyond, 5, true, 4, 4, 3},
      {"persistent blocks stay", 4, 2, Left | Right, Beyond | Persistent, 5, true, 4, 4, 3},
      {"no button held: nothing", 4, 2, 0, Beyond, 5, true, 5, 2, 3},
      {"past a line's end: there", 20, 2, Left, Beyond, 5, false, 4, 20, 3},
      {"past a line's end without cursor beyond end of line: its end", 20, 2, Left, 0, 5, false,
       4, 6, 3},
      {"the top row scrolls a line up", 4, 0, Left, Beyond, 5, false, 5, 2, 2},
      {"the row below the text a line down", 4, 24, Middle, Beyond, 5, true, 5, 2, 4},
      {"the cursor on a line scrolled out keeps to the view, in its column", 4, 24, Left, Beyond,
       3, false, 4, 2, 4},
  };
  // A fresh model per case, so no cursor, block or scroll carries over from an earlier case.
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E;
    E.SetText(Numbered(40));
    E.SetOptions(C.Options);
    E.SetCursor(C.Line, 2);
    E.SetView(3, 0);
    E.SetBlock(Block(BTYPE_STREAM, 2, 0, 3, 1));
    E.TakeMouse(C.X, C.Y, C.Buttons);
    EXPECT_EQ(E.Block().Type, C.BlockKept ? BTYPE_STREAM : BTYPE_NONE);
    EXPECT_EQ(E.CurLine(), C.CurLine);
    EXPECT_EQ(E.CurPos(), C.CurPos);
    EXPECT_EQ(E.TopScreenLine(), C.Top);
  }
}

TEST(EditorTakeMouse, ScrollingStopsAtTheEnds) {
  EditorModel E;
  E.SetText(Numbered(30));  // 31 lines: the last one empty
  // At top 0 a press on row 0 has nothing to scroll to.
  E.TakeMouse(0, 0, Left);
  EXPECT_EQ(E.TopScreenLine(), 0);
  // Twenty presses on row 24 are more than the eight needed, so it is the clamp at the end that
  // holds the top at 8.
  for (int I = 0; I < 20; ++I)
    E.TakeMouse(0, 24, Left);
  EXPECT_EQ(E.TopScreenLine(), 8) << "the last line shown on the last row";
}

// A left double click in the later hosts selects the word at the pointer by
// their word delimiters (punctuation and blanks, not '$' or '_') and puts the
// cursor at its end; off a word 3.0 takes the word that ends right before
// the pointer, 2.0 the nearest one. The 1.7x host's own double click is not
// modelled: the cursor goes to the pointer.
TEST(EditorTakeMouse, TheLaterHostsDoubleClickSelectsAWordByTheirDelimiters) {
  // Columns are UTF-16 units. "$g", the non-ASCII letter and "m_x" make the word at 4..9, ending
  // at 10. "two" is 11..13, followed by the '.' at 14, and "three" is 15..19. Blanks stand at 20
  // and 21, "four" at 22..25, and the line ends at 26.
  const std::u16string Line = u"one $g\u10D0m_x two.three  four";
  // The 2.0 cases worked through: at X=21 the last letter of "three" (19) is two away and "four"
  // (22) is one away, so "four" is taken. At X=10 the word before ends at 9 and "two" starts at
  // 11; that tie goes to the earlier word.
  struct Case {
    const char *Why;
    emu::HostProfile Host;
    int X;
    unsigned Buttons;
    EditorBlock Block;
    int CurPos;
  } Cases[] = {
      {"a word of any letters", emu::HostProfile::Later, 6, Left, Block(BTYPE_STREAM, 0, 4, 6, 1),
       10},
      {"2.0 alike", emu::HostProfile::Later20, 6, Left, Block(BTYPE_STREAM, 0, 4, 6, 1), 10},
      {"on its first character", emu::HostProfile::Later, 4, Left,
       Block(BTYPE_STREAM, 0, 4, 6, 1), 10},
      {"on the delimiter after a word: that word", emu::HostProfile::Later, 14, Left,
       Block(BTYPE_STREAM, 0, 11, 3, 1), 14},
      {"on a blank after a blank: nothing", emu::HostProfile::Later, 21, Left,
       Block(BTYPE_NONE, 0, 0, 0, 0), 21},
      {"past the line's end: nothing", emu::HostProfile::Later, 40, Left,
       Block(BTYPE_NONE, 0, 0, 0, 0), 40},
      {"right at the line's end: the last word", emu::HostProfile::Later, 26, Left,
       Block(BTYPE_STREAM, 0, 22, 4, 1), 26},
      {"2.0 right at the line's end: nothing", emu::HostProfile::Later20, 26, Left,
       Block(BTYPE_NONE, 0, 0, 0, 0), 26},
      {"2.0 on a blank nearer the next word: that word", emu::HostProfile::Later20, 21, Left,
       Block(BTYPE_STREAM, 0, 22, 4, 1), 26},
      {"2.0 on a blank as near to both: the word before", emu::HostProfile::Later20, 10, Left,
       Block(BTYPE_STREAM, 0, 4, 6, 1), 10},
      {"2.0 on the delimiter after a word", emu::HostProfile::Later20, 14, Left,
       Block(BTYPE_STREAM, 0, 11, 3, 1), 14},
      {"the right button: no word", emu::HostProfile::Later, 6, Right,
       Block(BTYPE_NONE, 0, 0, 0, 0), 6},
      {"the 1.7x host: the cursor alone", emu::HostProfile::Classic, 6, Left,
       Block(BTYPE_NONE, 0, 0, 0, 0), 6},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E;
    E.SetProfile(C.Host);
    E.SetUnicodeText(Line + u"\nnext");
    E.TakeMouse(C.X, 1, C.Buttons, true);
    EXPECT_EQ(BlockText(E.Block()), BlockText(C.Block));
    EXPECT_EQ(E.CurLine(), 0);
    EXPECT_EQ(E.CurPos(), C.CurPos);
  }
}

// Alt+Shift+arrows: the block runs from the corner the cursor left.
TEST(EditorMarkColumn, GrowsAndShrinksFromTheOtherCorner) {
  // MarkColumn moves the cursor by LineStep and ColumnStep, and the block keeps the starting
  // corner (0,1) as its anchor. With the cursor at column 1 the width is 0. One step further left,
  // the cursor at column 0 is left of the anchor, so the block starts at 0 and is 1 wide.
  struct Step {
    int LineStep, ColumnStep;
    EditorBlock Block;
    int CurLine, CurPos;
  } Steps[] = {
      {0, 1, Block(BTYPE_COLUMN, 0, 1, 1, 1), 0, 2},
      {0, 1, Block(BTYPE_COLUMN, 0, 1, 2, 1), 0, 3},
      {1, 0, Block(BTYPE_COLUMN, 0, 1, 2, 2), 1, 3},
      {0, -1, Block(BTYPE_COLUMN, 0, 1, 1, 2), 1, 2},
      {0, -1, Block(BTYPE_COLUMN, 0, 1, 0, 2), 1, 1},
      {0, -1, Block(BTYPE_COLUMN, 0, 0, 1, 2), 1, 0},
      {0, -1, Block(BTYPE_COLUMN, 0, 0, 1, 2), 1, 0},  // no column left of 0
      {-1, 0, Block(BTYPE_COLUMN, 0, 0, 1, 1), 0, 0},
      {-1, 0, Block(BTYPE_COLUMN, 0, 0, 1, 1), 0, 0},  // no line above 0
  };
  EditorModel E;
  E.SetText("alpha\nsecond\nthird\n");
  E.SetCursor(0, 1);
  // The sizeof ratio gives the number of steps.
  for (size_t I = 0; I < sizeof Steps / sizeof *Steps; ++I) {
    SCOPED_TRACE("step " + std::to_string(I));
    E.MarkColumn(Steps[I].LineStep, Steps[I].ColumnStep);
    EXPECT_EQ(BlockText(E.Block()), BlockText(Steps[I].Block));
    EXPECT_EQ(E.CurLine(), Steps[I].CurLine);
    EXPECT_EQ(E.CurPos(), Steps[I].CurPos);
  }
  // Started away from the block's corners: a new block from the cursor.
  E.SetCursor(2, 4);
  E.MarkColumn(0, 1);
  EXPECT_EQ(BlockText(E.Block()), BlockText(Block(BTYPE_COLUMN, 2, 4, 1, 1)));
}

TEST(EditorCopyBlockText, AsTheHostCopiesIt) {
  // As the column cases show, Block takes type, start line, start position, width and height.
  // (0,2,4,3) over "abcdefgh", "ab" and "abcdefgh" takes columns 2..5 of three rows, and the short
  // middle row becomes four blanks.
  struct Case {
    const char *Why;
    std::string Text;
    EditorBlock Block;
    std::string Copied;
  } Cases[] = {
      {"column rows padded to the width, each with CR LF", "abcdefgh\nab\nabcdefgh",
       Block(BTYPE_COLUMN, 0, 2, 4, 3), "cdef\r\n    \r\ncdef\r\n"},
      {"a column over a tab counts screen columns", "\txyz\n", Block(BTYPE_COLUMN, 0, 8, 2, 1),
       "xy\r\n"},
      {"a column running past the file's end", "ab\ncd", Block(BTYPE_COLUMN, 1, 0, 1, 5),
       "c\r\n"},
      {"stream lines keep their own breaks", "one\r\ntwo\nthree",
       Block(BTYPE_STREAM, 0, 1, 1, 3), "ne\r\ntwo\nth"},
      {"a stream through a last line without a break: none made up", "one\ntwo",
       Block(BTYPE_STREAM, 1, 0, 0, 2), "two"},
      {"no block: nothing", "abc", EditorBlock(), ""},
  };
  // Each case gets a fresh model. The expected text is ASCII, so Units widens it for comparison
  // with the UTF-16 copy.
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E;
    E.SetText(C.Text);
    E.SetBlock(C.Block);
    EXPECT_EQ(E.CopyBlockText(), Units(C.Copied));
  }
}

// Widths and positions count UTF-16 units. The check mark, the blank and the ideograph take one
// unit each and the character outside the BMP takes two, so width 5 ends right after the surrogate
// pair, and position 8 falls between "en" and "d".
TEST(EditorCopyBlockText, KeepsWhatNoCodePageHolds) {
  EditorModel E;
  E.SetUnicodeText(u"\u2713 \u6f22\U0001D11E end\n");
  E.SetBlock(Block(BTYPE_STREAM, 0, 0, 5, 1));
  EXPECT_EQ(E.CopyBlockText(), u"\u2713 \u6f22\U0001D11E");
  E.SetBlock(EditorBlock());
  E.SetCursor(0, 8);
  // The block is cleared first, so the paste only inserts at the cursor and removes nothing.
  E.PasteText(u"\u0434\u2713", false);
  EXPECT_EQ(E.GetUnicodeText(), u"\u2713 \u6f22\U0001D11E en\u0434\u2713d\n");
}

TEST(EditorPasteText, ColumnsAndStreams) {
  struct Case {
    const char *Why;
    std::string Text;
    EditorBlock Block;
    FARDWORD Options;
    std::string Pasted;
    bool Column;
    std::string After;
    int CurLine, CurPos;
  } Cases[] = {
      {"rows at the cursor's column, short lines padded, lines added", "0123456\nab",
       EditorBlock(), 0, "xy\r\nzw\r\nuv\r\n", true, "01xy23456\nabzw\n  uv", 0, 2},
      {"rows without a last break, lone LF and CR", "0123\n0123\n0123\n", EditorBlock(), 0,
       "x\ny\rz", true, "01x23\n01y23\n01z23\n", 0, 2},
      {"a block that does not persist goes first", "abcdef\n",
       Block(BTYPE_STREAM, 0, 1, 2, 1), 0, "XY", false, "aXYdef\n", 0, 3},
      {"a persistent block stays", "abcdef\n", Block(BTYPE_STREAM, 0, 4, 1, 1),
       EOPT_PERSISTENTBLOCKS, "XY", false, "aXYbcdef\n", 0, 3},
      {"stream text: every kind of break is one", "abc\n", EditorBlock(), 0, "X\r\nY\nZ", false,
       "abX\nY\nZc\n", 2, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E;
    E.SetText(C.Text);
    E.SetOptions(C.Options);
    // The cursor is put at column 2 when there is no block and at column 1 otherwise, so the block
    // cases paste right before "b".
    E.SetCursor(0, C.Block.Type == BTYPE_NONE ? 2 : 1);
    E.SetBlock(C.Block);
    // In the first case "xy" goes into row 0 at column 2, and "zw" is appended to "ab", which is
    // exactly two long. The third row has no line, so one is added and padded with two blanks.
    E.PasteText(Units(C.Pasted), C.Column);
    EXPECT_EQ(E.GetText(), C.After);
    EXPECT_EQ(E.CurLine(), C.CurLine);
    EXPECT_EQ(E.CurPos(), C.CurPos);
    // Every case, including the one whose block persists, must leave the model marked modified.
    EXPECT_TRUE(E.Modified());
  }
}
