// The later hosts' layer between a Unicode document and a 1.x plug-in: every
// text that crosses it is converted, the commands that delete work on the
// Unicode text itself.
#include "emulator/codepage.h"
#include "emulator/editor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using emu::EditorModel;
using emu::HostProfile;

namespace {

EditorModel LaterEditor(unsigned CodePage, const std::u16string &Text) {
  EditorModel E;
  E.SetProfile(HostProfile::Later);
  E.SetCodePage(CodePage);
  E.SetUnicodeText(Text);
  return E;
}

std::string LineBytes(EditorModel &E, int N, int *Length = nullptr) {
  EditorGetString G = {};
  G.StringNumber = N;
  EXPECT_NE(E.Control(ECTL_GETSTRING, &G), 0);
  if (Length) *Length = G.StringLength;
  return std::string(G.StringText, (size_t)G.StringLength);
}

std::string Converted(EditorModel &E, int Command, std::string Text) {
  EditorConvertText C = {&Text[0], (int)Text.size()};
  EXPECT_NE(E.Control(Command, &C), 0);
  return Text;
}

int Control(EditorModel &E, int Command, const void *Param = nullptr) {
  return E.Control(Command, const_cast<void *>(Param));
}

}  // namespace

// The line goes out in the editor's code page (the file's when single-byte,
// else ANSI), by WideCharToMultiByte without flags; its length in UTF-16
// units; the table number tells OEM (0) from ANSI (1).
TEST(EditorCodePages, LinesGoOutInTheEditorCodePage) {
  ASSERT_EQ(emu::AnsiCodePage(), 1252u) << "the cases assume a Western system";
  ASSERT_EQ(emu::OemCodePage(), 437u);
  const std::u16string Line = u"caf\u00e9 \u2713\u0414\U0001F600";
  struct Case {
    const char *Why;
    unsigned CodePage;
    std::string Bytes, Oem;
    int TableNum;
  } Cases[] = {
      {"UTF-8: the ANSI page", emu::Utf8CodePage, "caf\xE9 ????", "caf\x82 ????", 1},
      {"ANSI", 1252, "caf\xE9 ????", "caf\x82 ????", 1},
      // Best fit where the page has a look-alike: a check mark becomes a root sign.
      {"OEM", 437, "caf\x82 \xFB???", "caf\x82 \xFB???", 0},
      {"another single-byte page: its own", 1251, "cafe ?\xC4??", "cafe ????", 2},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E = LaterEditor(C.CodePage, Line + u"\r\n");
    int Length = 0;
    std::string Bytes = LineBytes(E, 0, &Length);
    EXPECT_EQ(Length, 9) << "UTF-16 units, a surrogate pair counting two";
    EXPECT_EQ(Bytes, C.Bytes);
    EXPECT_EQ(Converted(E, ECTL_EDITORTOOEM, Bytes), C.Oem);
    EditorInfo I;
    memset(&I, 0, sizeof I);
    ASSERT_NE(Control(E, ECTL_GETINFO, &I), 0);
    EXPECT_EQ(I.AnsiMode, 0);
    EXPECT_EQ(I.TableNum, C.TableNum);
    EXPECT_EQ(E.GetUnicodeText(), Line + u"\r\n") << "reading changes nothing";
  }
}

// What comes back: ECTL_SETSTRING from the editor's code page, ECTL_INSERTTEXT
// and ECTL_OEMTOEDITOR from OEM; the file keeps its own code page.
TEST(EditorCodePages, TextsComeBackFromTheirCodePages) {
  struct Case {
    const char *Why;
    unsigned CodePage;
    std::string SetBytes;
    std::u16string AfterSet;
    std::string FileBytes, FromOem;
  } Cases[] = {
      {"UTF-8", emu::Utf8CodePage, "\xE9t\xE9?", u"\u00e9t\u00e9?", "\xC3\xA9t\xC3\xA9?", "\xE9"},
      {"ANSI", 1252, "\xE9t\xE9?", u"\u00e9t\u00e9?", "\xE9t\xE9?", "\xE9"},
      {"OEM", 437, "\x82t\x82?", u"\u00e9t\u00e9?", "\x82t\x82?", "\x82"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E = LaterEditor(C.CodePage, u"\u2713\r\nx");
    EditorSetString S = {0, const_cast<char *>(C.SetBytes.data()), nullptr, (int)C.SetBytes.size()};
    ASSERT_NE(Control(E, ECTL_SETSTRING, &S), 0);
    EXPECT_EQ(E.GetUnicodeText(), C.AfterSet + u"\r\nx");
    EXPECT_EQ(E.GetText(), C.FileBytes + "\r\nx");
    EXPECT_EQ(Converted(E, ECTL_OEMTOEDITOR, "\x82"), C.FromOem);
    EditorSetPosition P = {1, 1, -1, -1, -1, -1};
    Control(E, ECTL_SETPOSITION, &P);
    ASSERT_NE(Control(E, ECTL_INSERTTEXT, "\x82\x9B"), 0);
    EXPECT_EQ(E.GetUnicodeText(), C.AfterSet + u"\r\nx\u00e9\u00a2") << "inserted as OEM";
  }
}

// The commands that delete work on the document: what they leave is kept
// whatever the code page lacks.
TEST(EditorCodePages, DeletionsKeepTheHostsText) {
  const std::u16string Text = u"\u2713 one \u0414\r\n\U0001F600 two \u6F22\r\n\u2713 three";
  struct Case {
    const char *Why;
    int Command;
    emu::EditorBlock Block;
    int Line, Pos;  // cursor before
    std::u16string After;
    int CurLine, CurPos;
  } Cases[] = {
      {"block within a line", ECTL_DELETEBLOCK, {BTYPE_STREAM, 0, 2, 4, 1}, 2, 0,
       u"\u2713 \u0414\r\n\U0001F600 two \u6F22\r\n\u2713 three", 0, 2},
      {"block over lines", ECTL_DELETEBLOCK, {BTYPE_STREAM, 0, 2, 0, 3}, 0, 0,
       u"\u2713 three", 0, 2},
      {"block through the last line's end", ECTL_DELETEBLOCK, {BTYPE_STREAM, 1, 3, 0, 4}, 0, 0,
       u"\u2713 one \u0414\r\n\U0001F600 ", 1, 3},
      {"column block", ECTL_DELETEBLOCK, {BTYPE_COLUMN, 0, 2, 3, 3}, 2, 1,
       u"\u2713  \u0414\r\n\U0001F600o \u6F22\r\n\u2713 ee", 0, 2},
      {"a character", ECTL_DELETECHAR, {}, 1, 3, u"\u2713 one \u0414\r\n\U0001F600 wo \u6F22\r\n\u2713 three", 1, 3},
      {"a line's break", ECTL_DELETECHAR, {}, 0, 7, u"\u2713 one \u0414\U0001F600 two \u6F22\r\n\u2713 three", 0, 7},
      {"a line", ECTL_DELETESTRING, {}, 1, 0, u"\u2713 one \u0414\r\n\u2713 three", 1, 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    EditorModel E = LaterEditor(emu::Utf8CodePage, Text);
    E.SetCursor(C.Line, C.Pos);
    E.SetBlock(C.Block);
    EXPECT_NE(Control(E, C.Command), 0);
    EXPECT_EQ(E.GetUnicodeText(), C.After);
    EXPECT_EQ(E.CurLine(), C.CurLine);
    EXPECT_EQ(E.CurPos(), C.CurPos);
    EXPECT_EQ(E.Block().Type, C.Command == ECTL_DELETEBLOCK ? BTYPE_NONE : C.Block.Type);
  }
}

// ECTL_DELETEBLOCK answers 0 without a block, and in hosts before 1.70 beta 5.
TEST(EditorCodePages, DeleteBlockNeedsABlockAndAHostThatHasIt) {
  for (HostProfile Host : {HostProfile::Classic, HostProfile::Later, HostProfile::Early}) {
    EditorModel E;
    E.SetProfile(Host);
    E.SetText("abc\n");
    EXPECT_EQ(Control(E, ECTL_DELETEBLOCK), 0);
    E.SetBlock({BTYPE_STREAM, 0, 1, 1, 1});
    EXPECT_EQ(Control(E, ECTL_DELETEBLOCK), Host == HostProfile::Early ? 0 : 1);
    EXPECT_EQ(E.GetText(), Host == HostProfile::Early ? "abc\n" : "ac\n");
  }
}

// The 1.7x host holds the file's bytes: every byte comes back as it went in.
TEST(EditorCodePages, TheClassicHostKeepsItsBytes) {
  std::string All;
  for (int C = 1; C < 256; C++)
    if (C != '\r' && C != '\n') All += (char)C;
  for (unsigned CodePage : {437u, 1252u}) {
    EditorModel E;
    E.SetCodePage(CodePage);
    E.SetText(All);
    EXPECT_TRUE(LineBytes(E, 0) == All) << CodePage;
    EXPECT_TRUE(E.GetText() == All) << CodePage;
  }
}
