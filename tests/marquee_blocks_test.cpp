// Copy, cut and paste through the real Windows clipboard (under Wine), as
// the release of a mouse button runs them.
#include "marquee_mouse.h"
#include "thread_time.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace emu;
using namespace mouse;

namespace {

std::string Lines(int First, int Count) {
  std::string R;
  for (int I = First; I < First + Count; I++) R += "line" + std::to_string(I) + "\n";
  return R;
}

std::string OemToAnsi(std::string S) {
  OemToCharBuffA(S.data(), S.data(), (DWORD)S.size());
  return S;
}

// Every line break as CR LF, as a copy joins lines.
std::string CrLf(const std::string &S) {
  std::string R;
  for (size_t I = 0; I < S.size(); I++) {
    if (S[I] == '\r' || S[I] == '\n') {
      R += "\r\n";
      if (S[I] == '\r' && I + 1 < S.size() && S[I + 1] == '\n') I++;
    } else {
      R += S[I];
    }
  }
  return R;
}

std::string ToWide(UINT CodePage, const std::string &S) {
  std::wstring W(S.size(), L'\0');
  W.resize(MultiByteToWideChar(CodePage, 0, S.data(), (int)S.size(), &W[0], (int)W.size()));
  return Wide(W);
}
std::string OemToWide(const std::string &S) { return ToWide(CP_OEMCP, S); }
std::string AnsiToWide(const std::string &S) { return ToWide(CP_ACP, S); }

}  // namespace

class MarqueeBlocks : public MarqueeMouse {
protected:
  Plugin *P = nullptr;
  void SetUp() override {
    MarqueeMouse::SetUp();
    P = LoadWithMethod(2);
    ASSERT_TRUE(P);
  }
  // Method 2: a release with a block copies it, a right click pastes.
  void Copy() { Send(P, {Release(0, 1)}); }
  void Cut() { Send(P, {Release(0, 1, Shift)}); }
  void PasteAt(int X, int Y) { Send(P, {Press(X, Y, R), Release(X, Y)}); }
};

TEST_P(MarqueeBlocks, StreamCopyIsOnTheClipboardInThreeFormats) {
  H.Editor.SetText(Lines(0, 10));
  H.Editor.SetBlock(Block(BTYPE_STREAM, 5, 2, 1, 3));
  Copy();
  const std::string Text = StreamCopied("ne5\r\nline6\r\nlin");
  std::vector<UINT> Formats = ClipboardFormats(), First = CopiedTextFormats();
  ASSERT_GE(Formats.size(), First.size());
  EXPECT_EQ(std::vector<UINT>(Formats.begin(), Formats.begin() + First.size()), First);
  EXPECT_EQ(ClipboardBytes(CF_OEMTEXT), Z(Text));
  EXPECT_EQ(ClipboardBytes(CF_TEXT), Z(Text));
  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), Wide(std::wstring(Text.begin(), Text.end())));
  // The block and the cursor stay.
  ExpectBlock(Block(BTYPE_STREAM, 5, 2, 1, 3));
  EXPECT_EQ(H.Editor.GetText(), Lines(0, 10));
}

// Every byte of the editor's table: in its own page on the clipboard, in the
// others as the system converts it, and back byte for byte.
// Blocks that start and end inside the line: only their part of it is
// converted on the way to the clipboard.
TEST_P(MarqueeBlocks, CharactersAbove127RoundTrip) {
  std::string High;
  for (int C = 128; C < 256; C++) High += (char)C;
  const std::string Line = "\xE9x" + High + "y\xFF";
  struct Case {
    const char *Why;
    EditorBlock Marked;
    std::string Copied;
  } Cases[] = {
      {"a stream", Block(BTYPE_STREAM, 0, 2, 128, 1), High},
      {"a column", Block(BTYPE_COLUMN, 0, 2, 128, 1), High + "\r\n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Editor.SetText(Line + "\n\n");
    H.Editor.SetBlock(C.Marked);
    Copy();
    if (EditorTableIsAnsi()) {
      std::string Oem = C.Copied;
      CharToOemBuffA(&Oem[0], &Oem[0], (DWORD)Oem.size());
      EXPECT_TRUE(ClipboardBytes(CF_TEXT) == Z(C.Copied));
      EXPECT_TRUE(ClipboardBytes(CF_OEMTEXT) == Z(Oem));
      EXPECT_TRUE(ClipboardBytes(CF_UNICODETEXT) == AnsiToWide(C.Copied));
    } else {
      EXPECT_TRUE(ClipboardBytes(CF_OEMTEXT) == Z(C.Copied));
      EXPECT_TRUE(ClipboardBytes(CF_TEXT) == Z(OemToAnsi(C.Copied)));
      EXPECT_TRUE(ClipboardBytes(CF_UNICODETEXT) == OemToWide(C.Copied));
    }
  }
  H.Editor.SetText(Line + "\n\n");
  H.Editor.SetBlock(Block(BTYPE_STREAM, 0, 2, 128, 1));
  Copy();
  PasteAt(0, 2);
  EXPECT_TRUE(H.Editor.Line(1).Text == High) << "pasted back byte for byte";
}

TEST_P(MarqueeBlocks, ColumnCopyReplacesTheTextAndAddsTheVerticalBlock) {
  H.Editor.SetText("abcdefgh\nabcd\nabcdefgh\n");
  H.Editor.SetBlock(Block(BTYPE_COLUMN, 0, 2, 4, 3));
  FillClipboard({{CF_OEMTEXT, Z("stale text of an older copy")}});
  Copy();
  const std::string Rows = "cdef\r\ncd  \r\ncdef\r\n";
  const std::string WideRows = Wide(L"cdef\r\ncd  \r\ncdef\r\n"), NoRows(4, '\0');
  // In order: Marquee's own formats in the 1.7x hosts; in a later host the
  // host's own (3.0's marks, 2.0's UTF-16 rows) and then what the other
  // hosts read, added by Marquee.
  struct Expected {
    HostProfile Host;
    std::vector<UINT> First;
  } Table[] = {
      {HostProfile::Classic, {CF_OEMTEXT, CF_TEXT, CF_UNICODETEXT, VerticalBlockFormat(),
                              VerticalBlockUnicodeFormat(), ColumnSelectFormat(),
                              BorlandBlockTypeFormat()}},
      {HostProfile::Early, {CF_OEMTEXT, CF_TEXT, CF_UNICODETEXT, VerticalBlockFormat(),
                            VerticalBlockUnicodeFormat(), ColumnSelectFormat(),
                            BorlandBlockTypeFormat()}},
      {HostProfile::Later, {CF_UNICODETEXT, VerticalBlockUnicodeFormat(), ColumnSelectFormat(),
                            BorlandBlockTypeFormat(), VerticalBlockFormat()}},
      {HostProfile::Later20, {CF_UNICODETEXT, VerticalBlockUnicodeFormat(), VerticalBlockFormat()}},
  };
  for (const Expected &F : Table) {
    if (F.Host != GetParam()) continue;
    // Of the formats listed, in the clipboard's order (the system adds its own).
    std::vector<UINT> Listed;
    for (UINT Format : ClipboardFormats())
      if (std::find(F.First.begin(), F.First.end(), Format) != F.First.end())
        Listed.push_back(Format);
    EXPECT_EQ(Listed, F.First);
  }
  // Every format as another program reads it: the 1.x rows and the UTF-16
  // rows in every host, the two other marks where 3.0's or Marquee's own
  // copy put them.
  EXPECT_EQ(ClipboardBytes(CF_OEMTEXT), Z(Rows));
  EXPECT_EQ(ClipboardBytes(CF_TEXT), Z(Rows));
  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), WideRows);
  EXPECT_EQ(ClipboardBytes(VerticalBlockFormat()), Z(Rows)) << "rows, each with CR LF, then NUL";
  EXPECT_EQ(ClipboardBytes(VerticalBlockUnicodeFormat()), WideRows);
  bool Marks = GetParam() != HostProfile::Later20;
  EXPECT_EQ(ClipboardBytes(ColumnSelectFormat()), Marks ? NoRows : "(none)");
  EXPECT_EQ(ClipboardBytes(BorlandBlockTypeFormat()), Marks ? "\x02" : "(none)");
  // Marquee's own paste still takes the column.
  PasteAt(0, 1);
  EXPECT_EQ(H.Editor.GetText(), "cdefabcdefgh\ncd  abcd\ncdefabcdefgh\n");
}

// A column copied here pastes as a column through each marker alone, as a
// program that knows only that one keeps it; and so do the formats other
// programs put.
TEST_P(MarqueeBlocks, ColumnBlocksTravelThroughEveryMarker) {
  const std::string Before = "abcdefgh\nabcd\nabcdefgh\n";
  H.Editor.SetText("0123456789\nxy\n");
  H.Editor.SetBlock(Block(BTYPE_COLUMN, 0, 3, 3, 2));
  // Marquee's own copy, with every format (a later host's has no
  // FAR_VerticalBlock): the rows "345" and "   ".
  H.Profile = HostProfile::Classic;
  Copy();
  H.Profile = GetParam();
  std::vector<std::pair<UINT, std::string>> Ours;
  for (UINT F : ClipboardFormats()) Ours.push_back({F, ClipboardBytes(F)});
  auto Kept = [&](std::vector<UINT> Formats) {
    std::vector<std::pair<UINT, std::string>> R;
    for (UINT F : Formats)
      for (auto &O : Ours)
        if (O.first == F) R.push_back(O);
    EXPECT_EQ(R.size(), Formats.size()) << "every format was on the clipboard";
    return R;
  };
  const UINT Vertical = VerticalBlockFormat(), VerticalUnicode = VerticalBlockUnicodeFormat(),
             Msdev = ColumnSelectFormat(), Borland = BorlandBlockTypeFormat();
  const std::string Pasted = "345abcdefgh\n   abcd\nabcdefgh\n";
  const std::string NoRows(4, '\0');
  struct Case {
    const char *Why;
    std::vector<std::pair<UINT, std::string>> Clip;
    std::string After;
  } Cases[] = {
      {"ours, all formats", Ours, Pasted},
      {"FAR_VerticalBlock alone", Kept({Vertical}), Pasted},
      {"Unicode text and FAR_VerticalBlock_Unicode", Kept({CF_UNICODETEXT, VerticalUnicode}),
       Pasted},
      {"Unicode text and MSDEVColumnSelect", Kept({CF_UNICODETEXT, Msdev}), Pasted},
      {"ANSI text and the Borland block type", Kept({CF_TEXT, Borland}), Pasted},
      {"OEM text and MSDEVColumnSelect", Kept({CF_OEMTEXT, Msdev}), Pasted},
      // Rows of another editor: the last one without its line break.
      {"another editor: Unicode text marked by MSDEVColumnSelect",
       {{CF_UNICODETEXT, Wide(L"12\r\n34\r\n56")}, {Msdev, ""}},
       "12abcdefgh\n34abcd\n56abcdefgh\n"},
      {"another editor: ANSI text marked by the Borland block type",
       {{CF_TEXT, Z("12\r\n34")}, {Borland, "\x02"}}, "12abcdefgh\n34abcd\nabcdefgh\n"},
      {"the later hosts' own copy: the rows in the text, converted to OEM, and three marks",
       {{CF_UNICODETEXT, Wide(L"\u00e9\u00bd\r\nxy\r\n")}, {VerticalUnicode, NoRows},
        {Msdev, NoRows}, {Borland, "\x02"}},
       "\x82\xAB" "abcdefgh\nxyabcd\nabcdefgh\n"},
      {"FAR_VerticalBlock_Unicode is a mark whatever it holds",
       {{CF_UNICODETEXT, Wide(L"12\r\n34\r\n")}, {VerticalUnicode, "\xFF\xFEo"}},
       "12abcdefgh\n34abcd\nabcdefgh\n"},
      {"FAR_VerticalBlock's own rows come before the marked text",
       {{CF_UNICODETEXT, Wide(L"uu\r\n")}, {VerticalUnicode, NoRows}, {Vertical, Z("oo\r\n")}},
       "ooabcdefgh\nabcd\nabcdefgh\n"},
      {"a Borland block type other than a column is a stream",
       {{CF_TEXT, Z("12\r\n34")}, {Borland, "\x01"}}, "12\n34abcdefgh\nabcd\nabcdefgh\n"},
      {"a marker without text pastes nothing", {{Msdev, ""}}, Before},
      {"plain text is a stream", {{CF_UNICODETEXT, Wide(L"12\r\n34")}},
       "12\n34abcdefgh\nabcd\nabcdefgh\n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Editor.SetText(Before);
    FillClipboard(C.Clip);
    PasteAt(0, 1);
    EXPECT_EQ(H.Editor.GetText(), InEditorTable(C.After));
  }
}

// A column between Marquee and the host's own commands, both ways: the host
// marks with Alt+Shift+arrows, copies with Ctrl+Ins and pastes with Shift+Ins,
// each in its own clipboard formats (the 1.7x host's or the later hosts').
TEST_P(MarqueeBlocks, ColumnsTravelBetweenMarqueeAndTheHostsOwnCommands) {
  const std::string Text = "alpha beta gamma\nsecond line here\nthird\nfourth line is long\n";
  const std::string After =
      "alpha beta gamma\nsecond line here\nthird alp\nfourthsec line is long\n";
  auto Key = [&](WORD Code, DWORD Keys) { Send(P, {Ev{Emulator::KeyEvent(Code, Keys), 0}}); };
  const DWORD AltShift = Alt | Shift;

  SCOPED_TRACE("the host's copy, Marquee's paste");
  H.Editor.SetText(Text);
  H.Editor.SetCursor(0, 0);
  for (WORD Code : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN}) Key(Code, AltShift);
  ExpectBlock(Block(BTYPE_COLUMN, 0, 0, 3, 2));
  Key(VK_INSERT, Ctrl);
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "alp\r\nsec\r\n");
  // Each host's own formats: 3.0's marks, 2.0's UTF-16 rows, the 1.7x rows.
  struct Expected {
    HostProfile Host;
    std::string Vertical, VerticalUnicode, ColumnSelect, Borland;
  } Table[] = {
      {HostProfile::Later, "(none)", std::string(4, '\0'), std::string(4, '\0'), "\x02"},
      {HostProfile::Later20, "(none)", Wide(L"alp\r\nsec\r\n"), "(none)", "(none)"},
      {HostProfile::Classic, Z("alp\r\nsec\r\n"), "(none)", "(none)", "(none)"},
      {HostProfile::Early, Z("alp\r\nsec\r\n"), "(none)", "(none)", "(none)"},
  };
  for (const Expected &E : Table) {
    if (E.Host != GetParam()) continue;
    EXPECT_EQ(ClipboardBytes(VerticalBlockFormat()), E.Vertical);
    EXPECT_EQ(ClipboardBytes(VerticalBlockUnicodeFormat()), E.VerticalUnicode);
    EXPECT_EQ(ClipboardBytes(ColumnSelectFormat()), E.ColumnSelect);
    EXPECT_EQ(ClipboardBytes(BorlandBlockTypeFormat()), E.Borland);
  }
  PasteAt(6, 3);
  EXPECT_EQ(H.Editor.GetText(), After);

  SCOPED_TRACE("Marquee's copy, the host's paste");
  H.Editor.SetText(Text);
  Send(P, {Press(0, 1, R), Move(3, 2, R), Release(3, 2)});
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "alp\r\nsec\r\n");
  Send(P, {Press(6, 3, L), Release(6, 3)});
  Key(VK_INSERT, Shift);
  EXPECT_EQ(H.Editor.GetText(), After);
}

// Some editors promise "MSDEVColumnSelect" without data (rendered on request
// by a window of theirs): the mark alone is what counts.
TEST_P(MarqueeBlocks, ColumnMarkPromisedWithoutData) {
  HWND Window = CreateWindowExA(0, "STATIC", "editor", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(Window);
  ASSERT_TRUE(OpenClipboard(Window));
  EmptyClipboard();
  HGLOBAL Text = GlobalAlloc(GMEM_MOVEABLE, 16);
  memcpy(GlobalLock(Text), L"12\r\n34\r\n", 14);
  GlobalUnlock(Text);
  SetClipboardData(CF_UNICODETEXT, Text);
  SetClipboardData(ColumnSelectFormat(), nullptr);
  CloseClipboard();
  H.Editor.SetText("abcd\nabcd\n");
  PasteAt(1, 1);
  EXPECT_EQ(H.Editor.GetText(), "a12bcd\na34bcd\n");
  DestroyWindow(Window);
}

TEST_P(MarqueeBlocks, Cut) {
  struct Case {
    const char *Why;
    std::string Text;
    EditorBlock Block;
    std::string After;
    int CurLine, CurPos;
    std::string Clip;
    bool OwnBreaks = false;  // a later host's copy keeps these breaks as they are
  } Cases[] = {
      {"stream over three lines", Lines(0, 10), Block(BTYPE_STREAM, 5, 2, 1, 3),
       Lines(0, 5) + "lie7\n" + Lines(8, 2), 5, 2, "ne5\r\nline6\r\nlin"},
      {"stream ending after a line break", Lines(0, 10), Block(BTYPE_STREAM, 5, 2, -2, 3),
       Lines(0, 5) + "liline7\n" + Lines(8, 2), 5, 2, "ne5\r\nline6\r\n"},
      {"stream within a line", "abcdef\n", Block(BTYPE_STREAM, 0, 1, 3, 1), "aef\n", 0, 1, "bcd"},
      {"stream to the end of the last line", "one\ntwo", Block(BTYPE_STREAM, 0, 1, 2, 2), "o",
       0, 1, "ne\r\ntwo"},
      {"column: short lines stay, no line goes", "abcdefgh\nab\nabcdefgh\nabcd\n",
       Block(BTYPE_COLUMN, 0, 2, 4, 4), "abgh\nab\nabgh\nab\n", 0, 2,
       "cdef\r\n    \r\ncdef\r\ncd  \r\n"},
      // The host reports positions raw and gives a rewritten line the file's
      // break unless it gets the line's own.
      {"within the file's last line: no break is added", "one\ntwo",
       Block(BTYPE_STREAM, 1, 1, 1, 1), "one\nto", 1, 1, "w"},
      {"a block past the file's last line: no stray break", "one\ntwo",
       Block(BTYPE_STREAM, 0, 1, 0, 5), "o", 0, 1, "ne\r\ntwo"},
      {"through the end of a file that ends in a break", "one\ntwo\n",
       Block(BTYPE_STREAM, 1, 0, 0, 9), "one\n", 1, 0, "two\r\n"},
      {"an end past the line's end", "abc\nxyz", Block(BTYPE_STREAM, 0, 1, 10, 1), "a\nxyz", 0,
       1, "bc"},
      {"a start past the line's end", "abc\nxyz\n", Block(BTYPE_STREAM, 0, 5, 1, 2), "abc\n", 0,
       5, "\r\nxyz"},
      {"the joined line keeps the last line's own break", "a1\r\nb2\nc3",
       Block(BTYPE_STREAM, 0, 1, 1, 2), "a\nc3", 0, 1, "1\r\nb2", true},
      {"column: each line keeps its own break", "ab\r\ncd\nef", Block(BTYPE_COLUMN, 0, 0, 1, 2),
       "b\r\nd\nef", 0, 0, "a\r\nc\r\n"},
      {"column on the file's last line", "ab\ncd", Block(BTYPE_COLUMN, 0, 0, 1, 2), "b\nd", 0, 0,
       "a\r\nc\r\n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Editor.SetText(C.Text);
    H.Editor.SetBlock(C.Block);
    Cut();
    EXPECT_EQ(H.Editor.GetText(), C.After);
    ExpectCursor(C.CurLine, C.CurPos);
    ExpectBlock(Block(0, 0, 0, 0, 0));
    EXPECT_EQ(ClipboardText(CF_OEMTEXT),
              C.Block.Type == BTYPE_STREAM && !C.OwnBreaks ? StreamCopied(C.Clip) : C.Clip);
  }
}

TEST_P(MarqueeBlocks, StreamPasteKeepsEveryLine) {
  struct Case {
    std::string Clip, After;
    int CurLine, CurPos;
  } Cases[] = {
      {"a\r\nb", "Xa\nbY\n", 1, 1},
      {"a\r\n\r\nb", "Xa\n\nbY\n", 2, 1},
      {"a\n\nb", "Xa\n\nbY\n", 2, 1},
      {"a\r\rb", "Xa\n\nbY\n", 2, 1},
      {"a\r\n", "Xa\nY\n", 1, 0},
      {"\r\n\r\n", "X\n\nY\n", 2, 0},
      {"plain", "XplainY\n", 0, 6},
      // Every kind of break gives the same lines in every host.
      {"a\nb\n\nc", "Xa\nb\n\ncY\n", 3, 1},
      {"\n\na\n", "X\n\na\nY\n", 3, 0},
      {"a\r\n\nb\r", "Xa\n\nb\nY\n", 3, 0},
      {"\r\ra\r", "X\n\na\nY\n", 3, 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.After);
    H.Editor.SetText("XY\n");
    H.Editor.SetOptions(EOPT_PERSISTENTBLOCKS);
    FillClipboard({{CF_OEMTEXT, Z(C.Clip)}});
    PasteAt(1, 1);
    EXPECT_EQ(H.Editor.GetText(), C.After);
    ExpectCursor(C.CurLine, C.CurPos);
    // Exactly the pasted text is selected: copying it gives the lines back.
    Copy();
    EXPECT_EQ(ClipboardText(CF_OEMTEXT), StreamCopied(CrLf(C.Clip)));
  }
}

// A paste inserts, also in overtype mode, and leaves the mode as it was.
TEST_P(MarqueeBlocks, PasteInOvertypeModeDestroysNothing) {
  struct Case {
    const char *Why;
    std::vector<std::pair<UINT, std::string>> Clip;
    std::string After;
  } Cases[] = {
      {"stream", {{CF_OEMTEXT, Z("12\r\n3")}}, "a12\n3bcd\nefgh\n"},
      {"column", {{CF_OEMTEXT, Z("text")}, {VerticalBlockFormat(), Z("12\r\n34\r\n")}},
       "a12bcd\ne34fgh\n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Editor.SetText("abcd\nefgh\n");
    H.Editor.SetOvertype(true);
    FillClipboard(C.Clip);
    PasteAt(1, 1);
    EXPECT_EQ(H.Editor.GetText(), C.After);
    EXPECT_EQ(H.Editor.Overtype(), 1) << "the user's mode is back";
  }
  // Insert mode stays insert mode.
  H.Editor.SetText("abcd\n");
  H.Editor.SetOvertype(false);
  FillClipboard({{CF_OEMTEXT, Z("12")}});
  PasteAt(1, 1);
  EXPECT_EQ(H.Editor.GetText(), "a12bcd\n");
  EXPECT_EQ(H.Editor.Overtype(), 0);
}

TEST_P(MarqueeBlocks, CopiedLinesPasteBackUnchanged) {
  H.Editor.SetText("one\n\n\nfour\n");
  H.Editor.SetBlock(Block(BTYPE_STREAM, 0, 0, 0, 5));
  Copy();
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), StreamCopied("one\r\n\r\n\r\nfour\r\n"));
  PasteAt(0, 5);
  EXPECT_EQ(H.Editor.GetText(), "one\n\n\nfour\none\n\n\nfour\n");
}

TEST_P(MarqueeBlocks, ColumnPaste) {
  const std::string Ten = "0123456789";
  struct Case {
    const char *Why;
    std::string Text, Payload;
    int X, Y;
    std::string After;
    EditorBlock Block;
  } Cases[] = {
      {"two rows into two lines", Lines(0, 8), "abc\r\ndef\r\n", 3, 5,
       Lines(0, 4) + "linabce4\nlindefe5\n" + Lines(6, 2), Block(BTYPE_COLUMN, 4, 3, 3, 2)},
      {"the last row without its CR LF", Lines(0, 8), "abc\r\ndef", 3, 5,
       Lines(0, 4) + "linabce4\nlindefe5\n" + Lines(6, 2), Block(BTYPE_COLUMN, 4, 3, 3, 2)},
      {"a CR as the last character ends the paste", Lines(0, 2), "abc\r", 0, 1,
       "abcline0\nline1\n", Block(BTYPE_COLUMN, 0, 0, 3, 1)},
      {"rows past the last line get lines of their own", Ten + "\n" + Ten,
       "abc\r\ndef\r\nghi\r\n", 4, 2, Ten + "\n0123abc456789\n    def\n    ghi",
       Block(BTYPE_COLUMN, 1, 4, 3, 3)},
      {"short lines are padded to the column", Ten + "\nab\n" + Ten + "\n",
       "abc\r\ndef\r\nghi\r\n", 5, 1, "01234abc56789\nab   def\n01234ghi56789\n",
       Block(BTYPE_COLUMN, 0, 5, 3, 3)},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Editor.SetText(C.Text);
    H.Editor.SetOptions(EOPT_PERSISTENTBLOCKS);
    FillClipboard({{CF_OEMTEXT, Z("text")}, {VerticalBlockFormat(), Z(C.Payload)}});
    PasteAt(C.X, C.Y);
    EXPECT_EQ(H.Editor.GetText(), C.After);
    ExpectCursor(C.Y - 1, C.X);
    ExpectBlock(C.Block);
  }
}

TEST_P(MarqueeBlocks, PasteTakesTextFromOtherPrograms) {
  const UINT Other = RegisterClipboardFormatA("Some Other Format");
  struct Case {
    const char *Why;
    std::vector<std::pair<UINT, std::string>> Clip;
    std::string After;      // "" for no change and no redraw
    std::string AnsiAfter;  // in an editor of the ANSI table, where it differs
  } Cases[] = {
      {"Unicode text only, converted to OEM", {{CF_UNICODETEXT, Wide(L"caf\u00e9 \u00bd\r\nx")}},
       "caf\x82 \xAB\nx\n", "caf\xE9 \xBD\nx\n"},
      {"ANSI text only", {{CF_TEXT, Z("caf\xE9")}}, "caf\x82\n", "caf\xE9\n"},
      // Characters without a form in the table's page: the closest one, else
      // '?', one for each UTF-16 unit (a pair of surrogates makes two), never
      // a NUL.
      {"Unicode text beyond the OEM code page",
       {{CF_UNICODETEXT, Wide(L"\u201Cq\u201D \u2014\u2013 \u6F22\u5B57 \u2026\u20AC \U0001F600 end")}},
       "\"q\" -- ?? .? ?? end\n", "\x93q\x94 \x97\x96 ?? \x85\x80 ?? end\n"},
      {"ANSI text beyond the OEM code page", {{CF_TEXT, Z("\x93q\x94 \x97 \x80 end")}},
       "\"q\" - ? end\n", "\x93q\x94 \x97 \x80 end\n"},
      {"another format first, then text", {{Other, Z("other")}, {CF_TEXT, Z("plain")}},
       "plain\n", ""},
      // (Wine terminates text formats itself; a registered format shows the bound.)
      {"vertical block without a terminator", {{VerticalBlockFormat(), "ab\r\ncd"}}, "ab\ncd", ""},
      {"an empty vertical block does not fall back to the text",
       {{CF_OEMTEXT, Z("text")}, {VerticalBlockFormat(), Z("")}}, "", ""},
      {"no text at all", {{Other, Z("other")}}, "", ""},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Editor.SetText("\n");
    FillClipboard(C.Clip);
    Send(P, {Press(0, 1, R)});
    int Redraws = H.Editor.RedrawCount();
    Send(P, {Release(0, 1)});
    std::string After = EditorTableIsAnsi() && !C.AnsiAfter.empty() ? C.AnsiAfter : C.After;
    EXPECT_EQ(H.Editor.GetText(), After.empty() ? "\n" : After);
    if (After.empty()) EXPECT_EQ(H.Editor.RedrawCount(), Redraws) << "no redraw";
  }
}

TEST_P(MarqueeBlocks, ClipboardHeldByAnotherThreadIsLeftAlone) {
  FillClipboard({{CF_OEMTEXT, Z("held")}});
  HANDLE Opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE Done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool Held = false;
  // Another program's window holds the clipboard open.
  std::thread Holder([&] {
    HWND Window = CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    Held = Window && OpenClipboard(Window);
    SetEvent(Opened);
    if (Held) {
      WaitForSingleObject(Done, 30000);
      CloseClipboard();
    }
    if (Window) DestroyWindow(Window);
  });
  WaitForSingleObject(Opened, 5000);
  if (!Held) {
    Holder.join();
    FAIL() << "the other thread could not open the clipboard";
  }
  H.Editor.SetText("alpha beta\n\n");
  H.Editor.SetBlock(Block(BTYPE_STREAM, 0, 0, 5, 1));
  auto Start = std::chrono::steady_clock::now();
  Copy();
  PasteAt(0, 2);
  double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  SetEvent(Done);
  Holder.join();
  CloseHandle(Opened);
  CloseHandle(Done);
  EXPECT_LT(Seconds, 2.0);
  EXPECT_EQ(H.Editor.GetText(), "alpha beta\n\n") << "nothing pasted";
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "held") << "nothing copied";
}

// Work linear in the block's size: a 100,000-line block copied and pasted.
TEST_P(MarqueeBlocks, HundredThousandLines) {
  const int Count = 100000;
  std::string Text;
  for (int I = 0; I < Count; I++) Text += "line " + std::to_string(I) + " of the block\n";
  H.Editor.SetRecording(false);
  H.Editor.SetText(Text);
  H.Editor.SetBlock(Block(BTYPE_STREAM, 0, 0, 0, Count + 1));
  double Start = ThreadSeconds();
  Copy();
  double CopySeconds = ThreadSeconds() - Start;
  std::string Clip = ClipboardText(CF_OEMTEXT);
  EXPECT_EQ(Clip.size(), Text.size() + (IsLaterHost(GetParam()) ? 0 : Count))
      << "each break as CR LF, or as the later host's own copy keeps it";
  H.Editor.SetText("");
  Start = ThreadSeconds();
  PasteAt(0, 1);
  double PasteSeconds = ThreadSeconds() - Start;
  std::string Got = H.Editor.GetText();
  Got.erase(std::remove(Got.begin(), Got.end(), '\r'), Got.end());  // new lines get CR LF
  size_t Diff = std::mismatch(Got.begin(), Got.end(), Text.begin(), Text.end()).first -
                Got.begin();
  EXPECT_TRUE(Got == Text) << "pasted lines differ from byte " << Diff << " of " << Got.size()
                           << ": " << Got.substr(Diff > 20 ? Diff - 20 : 0, 60);
  // Cut all but the first and the last character.
  int LastLength = (int)H.Editor.Line(Count - 1).Text.size();
  H.Editor.SetBlock(Block(BTYPE_STREAM, 0, 1, LastLength - 2, Count));
  Start = ThreadSeconds();
  Cut();
  double CutSeconds = ThreadSeconds() - Start;
  EXPECT_EQ(H.Editor.LineCount(), 2);
  EXPECT_EQ(H.Editor.Line(0).Text, "lk");
  printf("100,000 lines, processor time: copy %.3f s, paste %.3f s, cut %.3f s\n", CopySeconds, PasteSeconds,
         CutSeconds);
  RecordProperty("CopyMilliseconds", (int)(CopySeconds * 1000));
  RecordProperty("PasteMilliseconds", (int)(PasteSeconds * 1000));
  RecordProperty("CutMilliseconds", (int)(CutSeconds * 1000));
  EXPECT_LT(CopySeconds, 5.0);
  EXPECT_LT(PasteSeconds, 5.0);
  EXPECT_LT(CutSeconds, 5.0);
}

TEST_P(MarqueeBlocks, NothingLeaksOverTenThousandEvents) {
  // The cycle's third click must come within the double-click time however
  // slowly a loaded machine runs it.
  SavedValue Speed("Control Panel\\Mouse", "DoubleClickSpeed");
  SetString("Control Panel\\Mouse", "DoubleClickSpeed", "600000");
  P->SetStartupInfo((const PluginStartupInfo *)P->StartupInfo);
  H.Editor.SetRecording(false);
  H.Editor.SetText("alpha beta\ngamma delta\n");
  // Cut a word, paste it back, select a word and a line: the text ends as it began.
  const std::vector<Ev> Cycle = {
      Press(1, 1, L), Move(6, 1, L), Release(6, 1, Shift), Press(1, 1, R), Release(1, 1),
      Press(2, 2, L), Release(2, 2), Double(2, 2, L), Release(2, 2), Press(2, 2, L),
      Release(2, 2), Move(3, 3, 0, 0, 0),
      Ev{Emulator::MouseEvent(1, 1, 0x00780000, 0, MOUSE_WHEELED), 0}};
  auto Run = [&](int Events) {
    for (int I = 0; I < Events; I++) {
      const Ev &E = Cycle[I % Cycle.size()];
      ASSERT_EQ(H.SendInput(*P, E.Rec), E.Result) << "event " << I;
    }
  };
  Run((int)Cycle.size() * 50);
  size_t Before = HeapBytesInUse();
  DWORD HandlesBefore = 0, HandlesAfter = 0;
  bool CountsHandles = GetProcessHandleCount(GetCurrentProcess(), &HandlesBefore) && HandlesBefore;
  Run((int)Cycle.size() * 770);  // 10,010 events
  size_t After = HeapBytesInUse();
  GetProcessHandleCount(GetCurrentProcess(), &HandlesAfter);
  EXPECT_EQ(H.Editor.GetText(), "alpha beta\ngamma delta\n");
  printf("heap in use before %zu, after %zu; handles %lu, %lu\n", Before, After,
         (unsigned long)HandlesBefore, (unsigned long)HandlesAfter);
  EXPECT_LT(After, Before + 4096) << "heap grew by " << (long long)(After - Before);
  if (CountsHandles)
    EXPECT_LE(HandlesAfter, HandlesBefore + 2) << "registry keys or clipboard blocks kept";
}

INSTANTIATE_FOR_EACH_HOST(MarqueeBlocks);
// Hosts before 1.70 beta 5 lack ECTL_DELETEBLOCK: a cut rewrites the lines.
INSTANTIATE_TEST_SUITE_P(OlderHost, MarqueeBlocks, ::testing::Values(HostProfile::Early),
                         HostProfileName);
