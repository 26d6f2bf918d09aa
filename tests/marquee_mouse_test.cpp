// Marquee's editor mouse handling through the emulator: the three schemes,
// the drag, word and line states, word characters by file type, and the
// double click of the overview traced end to end.
#include "marquee_mouse.h"

using namespace emu;
using namespace mouse;

namespace {

const char SchemeText[] = "alpha beta\ngamma delta\nepsilon\n";

// Screen row Y shows line Y - 1 and column X position X (the view starts at
// the top left). Every row starts from a fresh plug-in, the text above, the
// cursor given and "clip" on the clipboard.
struct SchemeRow {
  const char *Gesture;
  const char *Methods;  // the Method values the row holds for
  int Line, Pos;        // cursor before the gesture
  std::vector<Ev> Events;
  std::string Text;  // empty: unchanged
  EditorBlock Block;
  int CurLine, CurPos;
  std::string Clip;  // CF_OEMTEXT afterwards
};

}  // namespace

TEST_P(MarqueeMouse, SchemesTable) {
  const EditorBlock None = Block(0, 0, 0, 0, 0);
  const EditorBlock Drag = Block(BTYPE_STREAM, 0, 2, 1, 2), Word = Block(BTYPE_STREAM, 1, 0, 5, 1);
  const EditorBlock ColumnWord = Block(BTYPE_COLUMN, 1, 0, 5, 1);
  const EditorBlock ColumnDrag = Block(BTYPE_COLUMN, 0, 2, 3, 3);
  const EditorBlock WholeLine = Block(BTYPE_STREAM, 1, 0, 0, 2);
  const EditorBlock ColumnLine = Block(BTYPE_COLUMN, 1, 0, 11, 1);
  const std::string Dragged = StreamCopied("pha beta\r\ngam"), Columns = "pha\r\nmma\r\nsil\r\n";
  const std::string Pasted1 = "alpha beta\ngclipamma delta\nepsilon\n";
  const std::string Pasted0 = "alpha clipbeta\ngamma delta\nepsilon\n";
  const std::vector<Ev> LeftDrag = {Press(2, 1, L), Move(3, 2, L), Release(3, 2)};
  const std::vector<Ev> RightDrag = {Press(2, 1, R), Move(5, 3, R), Release(5, 3)};
  const std::vector<Ev> MiddleDrag = {Press(2, 1, M), Move(5, 3, M), Release(5, 3)};
  const std::vector<Ev> LeftDouble = {Press(1, 2, L), Release(1, 2), Double(1, 2, L),
                                      Release(1, 2)};
  std::vector<Ev> ThirdLeft = LeftDouble, ThirdRight = LeftDouble;
  ThirdLeft.insert(ThirdLeft.end(), {Press(1, 2, L), Release(1, 2)});
  ThirdRight.insert(ThirdRight.end(), {Press(1, 2, R), Release(1, 2)});

  const SchemeRow Rows[] = {
      {"left press and drag", "13", 0, 0, LeftDrag, "", Drag, 1, 3, "clip"},
      {"left press and drag", "24", 0, 0, LeftDrag, "", Drag, 1, 3, Dragged},
      {"right press and drag", "13", 0, 0, RightDrag, "", ColumnDrag, 2, 5, "clip"},
      {"right press and drag", "24", 0, 0, RightDrag, "", ColumnDrag, 2, 5, Columns},
      {"middle press and drag", "2", 0, 0, MiddleDrag, "", ColumnDrag, 2, 5, Columns},
      {"shift + press and drag, released with shift", "1234", 0, 1,
       {Press(6, 2, L, Shift), Move(8, 2, L, Shift), Release(8, 2, Shift)}, "",
       Block(BTYPE_STREAM, 0, 1, 7, 2), 1, 8, "clip"},
      {"shift + right press and drag", "2", 2, 3,
       {Press(1, 1, R, Shift), Release(1, 1, Shift)}, "", Block(BTYPE_COLUMN, 0, 1, 2, 3), 0, 1,
       "clip"},
      {"left double click", "13", 0, 0, LeftDouble, "", Word, 1, 5, "clip"},
      {"left double click", "24", 0, 0, LeftDouble, "", Word, 1, 5, "gamma"},
      {"right double click", "1", 1, 1, {Double(1, 2, R), Release(1, 2)}, "", ColumnWord, 1, 5,
       "clip"},
      {"right double click", "2", 1, 1, {Double(1, 2, R, 0, 0), Release(1, 2)}, "", None, 1, 1,
       "clip"},
      {"right double click", "4", 1, 1, {Double(1, 2, R), Release(1, 2)}, "", ColumnWord, 1, 5,
       "gamma\r\n"},
      {"alt + double click", "1", 1, 1, {Double(1, 2, L, Alt), Release(1, 2, Alt)}, Pasted1,
       None, 1, 5, "clip"},
      {"alt + double click", "24", 1, 1, {Double(1, 2, L, Alt), Release(1, 2, Alt)}, "", Word, 1,
       5, "gamma"},
      {"alt + double click", "3", 1, 1, {Double(1, 2, L, Alt), Release(1, 2, Alt)}, "", Word, 1,
       5, "clip"},
      {"third left click", "13", 0, 0, ThirdLeft, "", WholeLine, 2, 0, "clip"},
      {"third left click", "24", 0, 0, ThirdLeft, "", WholeLine, 2, 0,
       StreamCopied("gamma delta\r\n")},
      {"third right click", "1", 0, 0, ThirdRight, "", ColumnLine, 1, 11, "clip"},
      {"third right click", "2", 0, 0, ThirdRight, "", Word, 1, 5, "gamma"},
      {"third right click", "4", 0, 0, ThirdRight, "", ColumnLine, 1, 11, "gamma delta\r\n"},
      {"release with a block and ctrl", "1234", 0, 0,
       {Press(2, 1, L), Move(3, 2, L), Release(3, 2, Ctrl)}, "", Drag, 1, 3, Dragged},
      {"release with shift after a press without", "1234", 0, 0,
       {Press(2, 1, L), Move(3, 2, L), Release(3, 2, Shift)}, "alma delta\nepsilon\n", None, 0,
       2, Dragged},
      {"right click without a block", "134", 0, 0, {Press(6, 1, R), Release(6, 1)}, "", None, 0,
       6, "clip"},
      {"right click without a block", "2", 0, 0, {Press(6, 1, R), Release(6, 1)}, Pasted0, None,
       0, 10, "clip"},
      {"alt + right click", "1", 0, 0, {Press(6, 1, R, Alt), Release(6, 1, Alt)}, "", None, 0, 6,
       "clip"},
      {"alt + right click", "234", 0, 0, {Press(6, 1, R, Alt), Release(6, 1, Alt)}, Pasted0,
       None, 0, 10, "clip"},
  };
  for (const SchemeRow &Row : Rows) {
    for (const char *M = Row.Methods; *M; M++) {
      SCOPED_TRACE(std::string(Row.Gesture) + ", Method " + *M);
      ResetHost();
      Plugin *P = LoadWithMethod(*M - '0');
      ASSERT_TRUE(P);
      H.Editor.SetText(SchemeText);
      H.Editor.SetCursor(Row.Line, Row.Pos);
      FillClipboard({{CF_OEMTEXT, Z("clip")}});
      Send(P, Row.Events);
      EXPECT_EQ(H.Editor.GetText(), Row.Text.empty() ? SchemeText : Row.Text);
      ExpectBlock(Row.Block);
      ExpectCursor(Row.CurLine, Row.CurPos);
      EXPECT_EQ(ClipboardText(CF_OEMTEXT), Row.Clip);
      ExpectNoEmulatorFailures();
    }
  }
}

// Event sequences that walk the drag through its states.
TEST_P(MarqueeMouse, DragStates) {
  struct Case {
    const char *Why;
    const char *Text;
    std::vector<Ev> Events;
    EditorBlock Block;
    int CurLine, CurPos;
    FARDWORD Options = EOPT_CURSORBEYONDEOL;  // the hosts' default
  } Cases[] = {
      {"upward stream drag runs from the pointer to the anchor", SchemeText,
       {Press(5, 3, L), Move(2, 1, L)}, Block(BTYPE_STREAM, 0, 2, 3, 3), 0, 2},
      {"column drag up and left", SchemeText, {Press(5, 3, R), Move(2, 1, R)},
       Block(BTYPE_COLUMN, 0, 2, 3, 3), 0, 2},
      {"back at the anchor: no block", SchemeText,
       {Press(3, 1, L), Move(3, 2, L), Move(3, 1, L)}, Block(0, 0, 0, 0, 0), 0, 3},
      {"stream drag back to the anchor column on another line keeps a block", SchemeText,
       {Press(3, 1, L), Move(3, 2, L)}, Block(BTYPE_STREAM, 0, 3, 0, 2), 1, 3},
      {"column drag in the anchor's column: no block", SchemeText,
       {Press(3, 1, R), Move(5, 3, R), Move(3, 3, R)}, Block(0, 0, 0, 0, 0), 2, 3},
      {"a press past a short line's end anchors at the pointer", "ab\nlonger line\n",
       {Press(10, 1, L), Move(5, 2, L)}, Block(BTYPE_STREAM, 0, 10, -5, 2), 1, 5},
      {"without cursor beyond end of line: at the line's end", "ab\nlonger line\n",
       {Press(10, 1, L), Move(5, 2, L)}, Block(BTYPE_STREAM, 0, 2, 3, 2), 1, 5, 0},
      {"wheel and two-button presses neither start nor end a drag", SchemeText,
       {Press(1, 1, L), Ev{Emulator::MouseEvent(1, 1, 0x00780000, 0, MOUSE_WHEELED), 0},
        Press(2, 1, L | R), Move(4, 1, L | R)},
       Block(BTYPE_STREAM, 0, 1, 3, 1), 0, 4},
      // What Marquee leaves, the host's editor takes: it drops the block and
      // puts the cursor at the pointer.
      {"a move without buttons ends the drag", SchemeText,
       {Press(1, 1, L), Move(4, 1, L), Move(5, 1, 0, 0, 0), Move(6, 1, L, 0, 0)},
       Block(0, 0, 0, 0, 0), 0, 6},
      {"a press outside the text is the host's", SchemeText,
       {Press(3, 0, L, 0, 0), Press(3, 24, L, 0, 0), Move(6, 2, L, 0, 0)},
       Block(0, 0, 0, 0, 0), 1, 6},
      {"key events are the host's", SchemeText, {Ev{INPUT_RECORD{KEY_EVENT, {}}, 0}},
       Block(0, 0, 0, 0, 0), 1, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    ResetHost();
    Plugin *P = LoadWithMethod(1);
    ASSERT_TRUE(P);
    H.Editor.SetText(C.Text);
    H.Editor.SetOptions(C.Options);
    H.Editor.SetCursor(1, 1);
    Send(P, C.Events);
    ExpectBlock(C.Block);
    ExpectCursor(C.CurLine, C.CurPos);
  }
}

TEST_P(MarqueeMouse, PressOutsideTheTextStillCopiesOnRelease) {
  Plugin *P = LoadWithMethod(2);
  ASSERT_TRUE(P);
  H.Editor.SetText(SchemeText);
  // The host's editor takes the press: a block that does not persist would go.
  H.Editor.SetOptions(EOPT_PERSISTENTBLOCKS);
  H.Editor.SetBlock(Block(BTYPE_STREAM, 0, 0, 5, 1));
  FillClipboard({{CF_OEMTEXT, Z("clip")}});
  Send(P, {Press(3, 0, L, 0, 0), Release(3, 0)});
  ExpectBlock(Block(BTYPE_STREAM, 0, 0, 5, 1));
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "alpha");
}

TEST_P(MarqueeMouse, DraggingAtTheEdgesScrollsOneStepPerEvent) {
  Plugin *P = LoadWithMethod(1);
  ASSERT_TRUE(P);
  std::string Text;
  for (int I = 0; I < 100; I++) Text += "line " + std::to_string(I) + std::string(100, '.') + "\n";
  H.Editor.SetText(Text);
  Send(P, {Press(2, 5, L)});
  // Below the text: the cursor goes to the line under the last visible one.
  // The drag keeps every event: the host's editor would scroll once more and
  // drop the block.
  Send(P, {Move(2, 24, L)});
  EXPECT_EQ(H.Editor.TopScreenLine(), 1);
  ExpectCursor(23, 2);
  Send(P, {Move(2, 30, L)});
  EXPECT_EQ(H.Editor.TopScreenLine(), 2);
  ExpectCursor(24, 2);
  ExpectBlock(Block(BTYPE_STREAM, 4, 2, 0, 21));
  // Above: one line up, until line 0 is at the top; then only the column moves.
  Send(P, {Move(3, 0, L)});
  EXPECT_EQ(H.Editor.TopScreenLine(), 1);
  ExpectCursor(1, 3);
  Send(P, {Move(3, 0, L), Move(4, 0, L)});
  EXPECT_EQ(H.Editor.TopScreenLine(), 0);
  ExpectCursor(0, 4);
  ExpectBlock(Block(BTYPE_STREAM, 0, 4, -2, 5));
  // The right edge column scrolls right, the left one back.
  Send(P, {Move(79, 3, L), Move(79, 3, L)});
  EXPECT_EQ(H.Editor.LeftPos(), 2);
  ExpectCursor(2, 80);
  Send(P, {Move(0, 3, L)});
  EXPECT_EQ(H.Editor.LeftPos(), 1);
  ExpectCursor(2, 2);
  Send(P, {Move(0, 3, L), Move(0, 3, L)});
  EXPECT_EQ(H.Editor.LeftPos(), 0);
  ExpectCursor(2, 0);
}

// A drag that reaches the top row or the row below the text keeps its
// block, whether blocks persist or not, and its release copies it (scheme 2).
TEST_P(MarqueeMouse, DragsOntoTheEdgesKeepAndCopyTheBlock) {
  std::string Text;
  std::vector<std::string> Lines;
  for (int I = 0; I < 60; I++) {
    Lines.push_back("line " + std::to_string(10 + I) + " alpha");
    Text += Lines.back() + "\n";
  }
  // Lines First to Last, from position 5 of the first to position 5 of the last.
  auto Span = [&](int First, int Last) {
    std::string R = Lines[First].substr(5);
    for (int I = First + 1; I < Last; I++) R += "\r\n" + Lines[I];
    return StreamCopied(R + "\r\n" + Lines[Last].substr(0, 5));
  };
  struct Case {
    const char *Why;
    int Top;
    std::vector<Ev> Events;
    int First, Last;
  } Cases[] = {
      {"down: three events below the text, three lines", 0,
       {Press(5, 1, L), Move(5, 24, L), Move(5, 24, L), Move(5, 24, L), Release(5, 24)}, 0, 25},
      {"up: three events on the top row, three lines", 3,
       {Press(5, 5, L), Move(5, 0, L), Move(5, 0, L), Move(5, 0, L), Release(5, 0)}, 0, 7},
  };
  for (const Case &C : Cases) {
    for (FARDWORD Options : {FARDWORD(EOPT_CURSORBEYONDEOL),
                             FARDWORD(EOPT_CURSORBEYONDEOL | EOPT_PERSISTENTBLOCKS)}) {
      SCOPED_TRACE(std::string(C.Why) + (Options & EOPT_PERSISTENTBLOCKS ? ", persistent" : ""));
      ResetHost();
      Plugin *P = LoadWithMethod(2);
      ASSERT_TRUE(P);
      H.Editor.SetText(Text);
      H.Editor.SetOptions(Options);
      H.Editor.SetCursor(C.Top, 0);
      H.Editor.SetView(C.Top, 0);
      FillClipboard({{CF_OEMTEXT, Z("clip")}});
      Send(P, C.Events);
      EXPECT_EQ(ClipboardText(CF_OEMTEXT), Span(C.First, C.Last));
      ExpectBlock(Block(BTYPE_STREAM, C.First, 5, 0, C.Last - C.First + 1));
    }
  }
}

static int SystemDoubleClickSpeed() {
  char Text[64] = "500";
  DWORD Size = sizeof Text - 1;
  RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Mouse", "DoubleClickSpeed", RRF_RT_REG_SZ,
               nullptr, Text, &Size);
  return atoi(Text);
}

TEST_P(MarqueeMouse, ThirdClickSelectsTheLineOnlyWithinTheDoubleClickTime) {
  // The clicks that must come within the double-click time do so however
  // slowly a loaded machine runs them; the time is made short only where it
  // must pass.
  SavedValue Saved("Control Panel\\Mouse", "DoubleClickSpeed");
  SetString("Control Panel\\Mouse", "DoubleClickSpeed", "600000");
  Plugin *P = LoadWithMethod(1);
  ASSERT_TRUE(P);
  H.Editor.SetText(SchemeText);
  const std::vector<Ev> Word = {Press(1, 2, L), Release(1, 2), Double(1, 2, L), Release(1, 2)};
  // A fourth click is an ordinary press again.
  Send(P, Word);
  Send(P, {Press(1, 2, L), Release(1, 2)});
  ExpectBlock(Block(BTYPE_STREAM, 1, 0, 0, 2));
  Send(P, {Press(7, 3, L)});
  ExpectBlock(Block(0, 0, 0, 0, 0));
  ExpectCursor(2, 7);
  // A double click within the time counts as the third click too.
  Send(P, {Release(7, 3)});
  Send(P, Word);
  Send(P, {Double(4, 1, L)});
  ExpectBlock(Block(BTYPE_STREAM, 1, 0, 0, 2));
  // After the time has passed the press is ordinary.
  SetString("Control Panel\\Mouse", "DoubleClickSpeed", "200");
  P->SetStartupInfo((const PluginStartupInfo *)P->StartupInfo);
  int Speed = SystemDoubleClickSpeed();
  ASSERT_EQ(Speed, 200);
  Send(P, {Release(4, 1)});
  Send(P, Word);
  Sleep(Speed + 100);
  Send(P, {Press(3, 1, L)});
  ExpectBlock(Block(0, 0, 0, 0, 0));
  ExpectCursor(0, 3);
}

TEST_P(MarqueeMouse, DoubleClickSelectsTheWordAroundTheCursor) {
  struct Case {
    const char *Why;
    const char *Line;
    int X;
    DWORD Buttons;
    int Result;
    EditorBlock Block;
    int CurPos;
    FARDWORD Options = 0;
  } Cases[] = {
      {"on a letter", "foo_bar baz", 4, L, -1, Block(BTYPE_STREAM, 0, 0, 7, 1), 7},
      {"on the blank between words: the word to the left", "foo_bar baz", 7, L, -1,
       Block(BTYPE_STREAM, 0, 0, 7, 1), 7},
      {"on blanks in front of the first word", "   first word", 1, L, -1,
       Block(BTYPE_STREAM, 0, 3, 5, 1), 8},
      {"no word character: the whole line", "+-*/ ()", 2, L, -1,
       Block(BTYPE_STREAM, 0, 0, 7, 1), 7},
      {"empty line: an empty block", "", 0, L, -1, Block(BTYPE_STREAM, 0, 0, 0, 1), 0},
      {"right of the line's end: the host's", "short", 20, L, 0, Block(0, 0, 0, 0, 0), 5},
      {"right of the line's end, the cursor beyond it: the word before", "short", 20, L, -1,
       Block(BTYPE_STREAM, 0, 0, 5, 1), 5, EOPT_CURSORBEYONDEOL},
      {"right button after a tab: a column block at the word's screen column", "\tword more", 10,
       R, -1, Block(BTYPE_COLUMN, 0, 8, 4, 1), 5},
      {"an OEM letter whose ANSI form is above 0xBF is a word character", "caf\x82 x", 1, L, -1,
       Block(BTYPE_STREAM, 0, 0, 4, 1), 4},
      {"an OEM sign whose ANSI form is not is no word character", "ab\x9C" "cd", 0, L, -1,
       Block(BTYPE_STREAM, 0, 0, 2, 1), 2},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    ResetHost();
    Plugin *P = LoadWithMethod(1);
    ASSERT_TRUE(P);
    H.Editor.SetText(InEditorTable(std::string(C.Line) + "\nnext\n"));
    H.Editor.SetOptions(C.Options);
    Send(P, {Press(C.X, 1, C.Buttons), Release(C.X, 1), Double(C.X, 1, C.Buttons, 0, C.Result)});
    // A double click Marquee leaves is the host's: 3.0's own selects the
    // word before the cursor at the line's end.
    if (C.Result == 0 && Profile() == HostProfile::Later)
      ExpectBlock(Block(BTYPE_STREAM, 0, 0, C.CurPos, 1));
    else
      ExpectBlock(C.Block);
    ExpectCursor(0, C.CurPos);
  }
}

// On a long line the word is looked for around the cursor first; a word, or
// a stretch of blanks, longer than that look still counts whole.
TEST_P(MarqueeMouse, DoubleClickOnALongLineFindsTheSameWord) {
  const std::string Blanks(6000, ' '), Long(10000, 'w');
  std::string Words;
  while (Words.size() < 12000) Words += "alpha beta ";
  struct Case {
    const char *Why;
    std::string Line;
    int Pos, Start, Width;
  } Cases[] = {
      {"a short word far into the line", Words, 6000, 5995, 5},
      {"a word longer than the first look", "x " + Long + " y", 6000, 2, 10000},
      {"blanks far right of the only word before them", "word" + Blanks + "tail", 5000, 0, 4},
      {"no word character: the whole line", std::string(9000, '+'), 4500, 0, 9000},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    ResetHost();
    Plugin *P = LoadWithMethod(1);
    ASSERT_TRUE(P);
    H.Editor.SetText(C.Line + "\nnext\n");
    H.Editor.SetCursor(0, C.Pos);
    int X = C.Pos - H.Editor.LeftPos();
    Send(P, {Press(X, 1, L), Release(X, 1), Double(X, 1, L)});
    ExpectBlock(Block(BTYPE_STREAM, 0, C.Start, C.Width, 1));
    ExpectCursor(0, C.Start + C.Width);
  }
}

TEST_P(MarqueeMouse, WordCharactersFollowTheFileType) {
  const std::string LongName = std::string(300, 'a') + ".txt";
  struct Case {
    const char *Why;
    std::vector<std::pair<std::string, std::string>> Types;  // mask, charset
    std::string FileName;
    const char *Line;
    int X;
    int Start, Width;
  } Cases[] = {
      {"no types: the built-in set", {}, "x.txt", "a-b_c", 2, 2, 3},
      {"the first type matches the second piece",
       {{"*.pas,*.dpr", "a-z"}, {"*.*", "0-9"}}, "unit1.dpr", "ab12cd", 0, 0, 2},
      {"a later type catches the rest", {{"*.pas,*.dpr", "a-z"}, {"*.*", "0-9"}}, "readme.txt",
       "ab12cd", 2, 2, 2},
      {"a piece keeps its leading blank", {{"*.c, *.h", "a-z"}}, "x.h", "ab12cd", 0, 0, 6},
      {"so a name with that blank matches", {{"*.c, *.h", "a-z"}}, " x.h", "ab12cd", 0, 0, 2},
      {"a trailing comma is no piece", {{"*.txt,", "0-9"}}, "a.txt", "ab12cd", 2, 2, 2},
      {"an empty mask ends the list", {{"", "a-z"}, {"*", "0-9"}}, "a.txt", "ab12cd", 0, 0, 6},
      {"a matched type without notation has no word characters", {{"*", ""}}, "a.txt",
       "ab12cd", 3, 0, 6},
      {"notation characters are ANSI", {{"*", "\xE9"}}, "a.txt", "ab\x82", 2, 2, 1},
      {"a piece longer than 259 characters is compared whole",
       {{"*" + std::string(290, 'a') + ".txt", "0-9"}}, LongName, "ab12cd", 2, 2, 2},
      {"a long piece that does not match, then one that does",
       {{std::string(300, 'x') + ",*.txt", "0-9"}}, "a.txt", "ab12cd", 2, 2, 2},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    ResetHost();
    DeleteRegistryTree(RootKey);
    for (size_t I = 0; I < C.Types.size(); I++)
      SetFileType((int)I, C.Types[I].first, C.Types[I].second);
    Plugin *P = LoadWithMethod(1);
    ASSERT_TRUE(P);
    H.Editor.SetFileName("C:\\work\\" + C.FileName);
    H.Editor.SetText(InEditorTable(std::string(C.Line) + "\n"));
    Send(P, {Press(C.X, 1, L), Release(C.X, 1), Double(C.X, 1, L)});
    ExpectBlock(Block(BTYPE_STREAM, 0, C.Start, C.Width, 1));
  }
}

// The overview's trace: with Method 2, a double click on a word, its
// release, then a third click and its release.
TEST_P(MarqueeMouse, DoubleClickTraceEndToEnd) {
  SetFileType(0, "*.txt", "a-z\\-");
  Plugin *P = LoadWithMethod(2);
  ASSERT_TRUE(P);
  H.Editor.SetFileName("C:\\docs\\notes.txt");
  H.Editor.SetText("say well-known words\nsecond line\n");
  H.Editor.SetBlock(Block(BTYPE_STREAM, 1, 0, 6, 1));
  FillClipboard({{CF_OEMTEXT, Z("before")}});
  auto Commands = [&] {
    std::vector<int> R;
    for (const EditorCall &C : H.Editor.Calls()) R.push_back(C.Command);
    H.Editor.ClearCalls();
    return R;
  };
  H.Editor.ClearCalls();

  // The first press puts the cursor under the pointer and removes the block.
  Send(P, {Press(6, 1, L)});
  ExpectCursor(0, 6);
  ExpectBlock(Block(0, 0, 0, 0, 0));
  // (The redraw after the move lets the host clamp a cursor past the line's end.)
  EXPECT_EQ(Commands(), (std::vector<int>{ECTL_GETINFO, ECTL_SETPOSITION, ECTL_REDRAW,
                                          ECTL_GETINFO, ECTL_SELECT, ECTL_REDRAW}));
  // Its release is consumed and copies nothing.
  Send(P, {Release(6, 1)});
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "before");
  Commands();
  // The double click selects the word by the file type's characters.
  Send(P, {Double(6, 1, L)});
  ExpectBlock(Block(BTYPE_STREAM, 0, 4, 10, 1));
  ExpectCursor(0, 14);
  // (A line of the ANSI table needs no conversion: word characters are ANSI.)
  std::vector<int> Word = {ECTL_GETINFO, ECTL_GETSTRING, ECTL_EDITORTOOEM,
                           ECTL_SELECT,  ECTL_SETPOSITION, ECTL_REDRAW};
  if (EditorTableIsAnsi()) Word.erase(Word.begin() + 2);
  EXPECT_EQ(Commands(), Word);
  // The release copies it in the text formats, in order.
  Send(P, {Release(6, 1)});
  std::vector<UINT> Formats = ClipboardFormats(), First = CopiedTextFormats();
  ASSERT_GE(Formats.size(), First.size());
  EXPECT_EQ(std::vector<UINT>(Formats.begin(), Formats.begin() + First.size()), First);
  EXPECT_EQ(ClipboardBytes(CF_OEMTEXT), Z("well-known"));
  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), Wide(L"well-known"));
  ExpectBlock(Block(BTYPE_STREAM, 0, 4, 10, 1));
  // A third press selects the whole line, and its release copies it.
  Send(P, {Press(6, 1, L)});
  ExpectBlock(Block(BTYPE_STREAM, 0, 0, 0, 2));
  ExpectCursor(1, 0);
  Send(P, {Release(6, 1)});
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), StreamCopied("say well-known words\r\n"));
  EXPECT_EQ(H.Editor.GetText(), "say well-known words\nsecond line\n");
}

TEST_P(MarqueeMouse, SchemeChosenInTheDialogTakesEffectOnTheNextEvent) {
  Plugin *P = LoadWithMethod(1);
  ASSERT_TRUE(P);
  H.Editor.SetText(SchemeText);
  const std::vector<Ev> LeftDrag = {Press(2, 1, L), Move(3, 2, L), Release(3, 2)};
  FillClipboard({{CF_OEMTEXT, Z("clip")}});
  Send(P, LeftDrag);
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "clip") << "scheme 1 copies only with Ctrl";

  DialogAnswer Scheme2;
  Scheme2.Selected = {{3, 1}};
  Scheme2.Close = 8;
  H.AnswerDialog(Scheme2);
  EXPECT_EQ(P->Configure(0), -1);
  Send(P, LeftDrag);
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), StreamCopied("pha beta\r\ngam"))
      << "scheme 2 copies on release";
}

INSTANTIATE_FOR_EACH_HOST(MarqueeMouse);
