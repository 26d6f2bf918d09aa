// Every Marquee action that edits, in a later host's UTF-8 document whose
// touched lines hold characters the ANSI code page lacks: only what the user
// cut or pasted changes. The same action on the same text in ASCII, in the
// 1.7x host and in one without ECTL_DELETEBLOCK, gives the same result.
#include "marquee_mouse.h"

#include "emulator/codepage.h"

using namespace emu;
using namespace mouse;

namespace {

// Each character of the document outside the ANSI page, and the ASCII
// character that stands for it (a pair of surrogates: one for each unit).
const struct {
  char16_t Unit;
  char Twin;
} Stand[] = {
    {u'\u2713', '#'},  // check mark
    {u'\u6F22', '%'},  // CJK
    {u'\u0414', '&'},  // Cyrillic under a Western ANSI page
    {0xD83D, '{'},     // U+1F600, outside the BMP
    {0xDE00, '}'},
};

std::u16string FromTwin(const std::string &Twin) {
  std::u16string R;
  for (char C : Twin) {
    char16_t U = (unsigned char)C;
    for (auto &S : Stand)
      if (S.Twin == C) U = S.Unit;
    R += U;
  }
  return R;
}

// The Unicode text with each of those characters as its stand-in; anything
// else stays (a '?' stays a '?').
std::u16string ToTwin(const std::u16string &Text) {
  std::u16string R;
  for (char16_t U : Text) {
    for (auto &S : Stand)
      if (S.Unit == U) U = (unsigned char)S.Twin;
    R += U;
  }
  return R;
}

std::u16string Widen(const std::string &Ascii) { return std::u16string(Ascii.begin(), Ascii.end()); }

// Five lines; '#', '%', '&' and "{}" stand for the characters above.
const std::string Document =
    "# alpha beta #\r\n"
    "%& gamma {}delta &%\r\n"
    "{} eps & zeta #\r\n"
    "&#\r\n"
    "last % line {}";

}  // namespace

class MarqueeUnicode : public MarqueeMouseBase {
protected:
  // The third click must come within the double-click time however slowly a
  // loaded machine runs the events.
  SavedValue Speed{"Control Panel\\Mouse", "DoubleClickSpeed"};

  struct Outcome {
    std::u16string Text;
    int CurLine, CurPos;
  };

  // Scheme 1: Shift release cuts, Alt + double click pastes at the cursor.
  Outcome Run(HostProfile Host, const std::vector<std::pair<UINT, std::string>> &Clip,
              const std::function<void()> &Prepare, const std::vector<Ev> &Events) {
    ResetHost();
    H.Profile = Host;
    SetString("Control Panel\\Mouse", "DoubleClickSpeed", "600000");
    Plugin *P = LoadWithMethod(1);
    if (!P) return {};
    if (IsLaterHost(Host)) {
      H.Editor.SetCodePage(Utf8CodePage);
      H.Editor.SetUnicodeText(FromTwin(Document));
    } else {
      H.Editor.SetText(Document);
    }
    Prepare();
    if (!Clip.empty()) FillClipboard(Clip);
    Send(P, Events);
    ExpectNoEmulatorFailures();
    Outcome O{IsLaterHost(Host) ? ToTwin(H.Editor.GetUnicodeText()) : Widen(H.Editor.GetText()),
              H.Editor.CurLine(), H.Editor.CurPos()};
    return O;
  }
};

TEST_F(MarqueeUnicode, EditsKeepEveryCharacterTheUserDidNotTouch) {
  const std::vector<std::pair<UINT, std::string>> None, Stream = {{CF_OEMTEXT, Z("xy\r\nzw")}},
      Column = {{CF_OEMTEXT, Z("text")}, {VerticalBlockFormat(), Z("ab\r\ncd\r\nef\r\ngh\r\nij\r\n")}};
  auto Marked = [&](EditorBlock B) { return [this, B] { H.Editor.SetBlock(B); }; };
  auto At = [&](int Line, int Pos) { return [this, Line, Pos] { H.Editor.SetCursor(Line, Pos); }; };
  const std::vector<Ev> Cut = {Release(0, 1, Shift)}, Paste = {Double(0, 1, L, Alt), Release(0, 1)};
  auto ThirdClick = [](DWORD Button) {
    return std::vector<Ev>{Press(4, 2, Button), Release(4, 2), Double(4, 2, Button), Release(4, 2),
                           Press(4, 2, Button), Release(4, 2, Shift)};
  };
  struct Case {
    const char *Why;
    std::vector<std::pair<UINT, std::string>> Clip;
    std::function<void()> Prepare;
    std::vector<Ev> Events;
    std::string After;  // in stand-ins
  } Cases[] = {
      {"stream cut inside a line", None, Marked(Block(BTYPE_STREAM, 0, 8, 4, 1)), Cut,
       "# alpha  #\r\n%& gamma {}delta &%\r\n{} eps & zeta #\r\n&#\r\nlast % line {}"},
      {"stream cut over lines", None, Marked(Block(BTYPE_STREAM, 0, 8, 5 - 8, 3)), Cut,
       "# alpha s & zeta #\r\n&#\r\nlast % line {}"},
      {"stream cut through the file's last line", None, Marked(Block(BTYPE_STREAM, 2, 9, 0, 5)),
       Cut, "# alpha beta #\r\n%& gamma {}delta &%\r\n{} eps & "},
      {"column cut over long and short lines", None, Marked(Block(BTYPE_COLUMN, 0, 3, 5, 4)), Cut,
       "# abeta #\r\n%&  {}delta &%\r\n{}  zeta #\r\n&#\r\nlast % line {}"},
      {"stream paste", Stream, At(1, 9), Paste,
       "# alpha beta #\r\n%& gamma xy\r\nzw{}delta &%\r\n{} eps & zeta #\r\n&#\r\nlast % line {}"},
      {"column paste onto longer and shorter lines and past the file's end", Column, At(2, 4),
       Paste,
       "# alpha beta #\r\n%& gamma {}delta &%\r\n{} eabps & zeta #\r\n&#  cd\r\nlastef % line {}"
       "\r\n    gh\r\n    ij"},
      {"paste while a block is marked", Stream,
       [&] {
         H.Editor.SetCursor(1, 9);
         H.Editor.SetBlock(Block(BTYPE_STREAM, 1, 3, 6, 1));
       },
       Paste, "# alpha beta #\r\n%& xy\r\nzw{}delta &%\r\n{} eps & zeta #\r\n&#\r\nlast % line {}"},
      {"third click and cut: the line", None, [] {}, ThirdClick(L),
       "# alpha beta #\r\n{} eps & zeta #\r\n&#\r\nlast % line {}"},
      {"third click and cut: the line as a column", None, [] {}, ThirdClick(R),
       "# alpha beta #\r\n\r\n{} eps & zeta #\r\n&#\r\nlast % line {}"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    Outcome Later = Run(HostProfile::Later, C.Clip, C.Prepare, C.Events);
    EXPECT_EQ(Later.Text, Widen(C.After)) << "a character outside the ANSI page changed";
    for (HostProfile Host : {HostProfile::Later20, HostProfile::Classic, HostProfile::Early}) {
      SCOPED_TRACE(ProfileName(Host));
      Outcome Other = Run(Host, C.Clip, C.Prepare, C.Events);
      EXPECT_EQ(Other.Text, Later.Text);
      EXPECT_EQ(Other.CurLine, Later.CurLine);
      EXPECT_EQ(Other.CurPos, Later.CurPos);
    }
  }
}

// A later host's own copy puts its UTF-16 text on the clipboard: Marquee's
// copy and cut go through it there, so other programs get every character.
class MarqueeHostCopy : public MarqueeUnicode {
protected:
  Plugin *P = nullptr;

  // Scheme 2: a release with a block copies it, with Shift cuts it; a right
  // click without a block pastes.
  void Start(HostProfile Host, EditorBlock B) {
    ResetHost();
    H.Profile = Host;
    P = LoadWithMethod(2);
    ASSERT_TRUE(P);
    if (IsLaterHost(Host)) {
      H.Editor.SetCodePage(Utf8CodePage);
      H.Editor.SetUnicodeText(FromTwin(Document));
    } else {
      H.Editor.SetText(Document);
    }
    H.Editor.SetBlock(B);
    FillClipboard({{CF_OEMTEXT, Z("before")}});
    H.Editor.ClearCalls();
  }

  bool HostCopyWasAsked() const {
    for (const EditorCall &C : H.Editor.Calls())
      if (C.Command == ECTL_PROCESSINPUT) return true;
    return false;
  }

  static std::u16string ClipboardUnicode() {
    std::string Bytes = ClipboardBytes(CF_UNICODETEXT);
    std::u16string R(Bytes.size() / 2, u'\0');
    if (!R.empty()) memcpy(&R[0], Bytes.data(), R.size() * 2);
    return R.substr(0, R.find(u'\0'));
  }

  // The column formats beside the host's text, as other programs read them:
  // the UTF-16 rows (every character), the 1.x rows (in OEM, where a
  // character without an OEM form is its closest or '?'), 3.0's two other
  // marks. Empty after a stream copy.
  static std::string ColumnFormats() {
    std::string R;
    std::string Rows = ClipboardBytes(VerticalBlockUnicodeFormat());
    if (Rows != "(none)") {
      std::u16string Units(Rows.size() / 2, u'\0');
      if (!Units.empty()) memcpy(&Units[0], Rows.data(), Units.size() * 2);
      std::u16string Twin = ToTwin(Units.substr(0, Units.find(u'\0')));
      R += "unicode rows " + std::string(Twin.begin(), Twin.end()) + ";";
    }
    std::string Oem = ClipboardText(VerticalBlockFormat());
    if (Oem != "(none)") R += " rows of " + std::to_string(Oem.size()) + ";";
    if (ClipboardBytes(ColumnSelectFormat()) == std::string(4, '\0')) R += " msdev;";
    if (ClipboardBytes(BorlandBlockTypeFormat()) == "\x02") R += " borland;";
    return R;
  }
};

TEST_F(MarqueeHostCopy, LaterHostCopyAndCutKeepEveryCharacter) {
  struct Case {
    const char *Why;
    EditorBlock Block;
    DWORD Keys;
    std::string Clip;   // in stand-ins
    std::string After;  // empty: unchanged
  } Cases[] = {
      {"stream copy over lines", Block(BTYPE_STREAM, 0, 8, 11 - 8, 2), 0,
       "beta #\r\n%& gamma {}", ""},
      {"stream cut over lines", Block(BTYPE_STREAM, 0, 8, 11 - 8, 2), Shift,
       "beta #\r\n%& gamma {}", "# alpha delta &%\r\n{} eps & zeta #\r\n&#\r\nlast % line {}"},
      {"column copy", Block(BTYPE_COLUMN, 0, 0, 2, 3), 0, "# \r\n%&\r\n{}\r\n", ""},
      {"column cut", Block(BTYPE_COLUMN, 0, 0, 2, 3), Shift, "# \r\n%&\r\n{}\r\n",
       "alpha beta #\r\n gamma {}delta &%\r\n eps & zeta #\r\n&#\r\nlast % line {}"},
  };
  for (const Case &C : Cases) {
    for (HostProfile Host : {HostProfile::Later, HostProfile::Later20}) {
      SCOPED_TRACE(std::string(C.Why) + " in " + ProfileName(Host));
      Start(Host, C.Block);
      Send(P, {Release(0, 1, C.Keys)});
      EXPECT_TRUE(HostCopyWasAsked());
      EXPECT_EQ(ClipboardUnicode(), FromTwin(C.Clip));
      std::string Column = "unicode rows " + C.Clip + "; rows of " + std::to_string(C.Clip.size()) +
                           ";" + (Host == HostProfile::Later ? " msdev; borland;" : "");
      EXPECT_EQ(ColumnFormats(), C.Block.Type == BTYPE_COLUMN ? Column : "");
      EXPECT_EQ(ToTwin(H.Editor.GetUnicodeText()), Widen(C.After.empty() ? Document : C.After));
      ExpectNoEmulatorFailures();
    }
  }
}

// The host's column copy pastes back as a column, every character kept: the
// host's own paste takes it.
TEST_F(MarqueeHostCopy, ColumnCopiedByTheHostPastesBackAsAColumn) {
  for (HostProfile Host : {HostProfile::Later, HostProfile::Later20}) {
    SCOPED_TRACE(ProfileName(Host));
    Start(Host, Block(BTYPE_COLUMN, 0, 0, 5, 2));
    Send(P, {Release(0, 1)});
    H.Editor.SetBlock(Block(0, 0, 0, 0, 0));
    Send(P, {Press(0, 4, R), Release(0, 4)});
    EXPECT_EQ(ToTwin(H.Editor.GetUnicodeText()),
              Widen("# alpha beta #\r\n%& gamma {}delta &%\r\n{} eps & zeta #\r\n# alp&#\r\n"
                    "%& galast % line {}"));
    ExpectNoEmulatorFailures();
  }
}

// The 1.7x hosts hold bytes: Marquee writes its own formats, as ever. And
// where a later host's command fails, Marquee writes them too, in the
// editor's code page.
TEST_F(MarqueeHostCopy, OwnFormatsInThe17xHostsAndWhereTheHostsCopyFails) {
  const EditorBlock Column = Block(BTYPE_COLUMN, 0, 0, 2, 3);
  for (HostProfile Host : {HostProfile::Classic, HostProfile::Early}) {
    SCOPED_TRACE(ProfileName(Host));
    Start(Host, Column);
    Send(P, {Release(0, 1, Shift)});
    EXPECT_FALSE(HostCopyWasAsked());
    EXPECT_EQ(ClipboardFormats()[0], (UINT)CF_OEMTEXT);
    EXPECT_EQ(ClipboardText(VerticalBlockFormat()), "# \r\n%&\r\n{}\r\n");
    EXPECT_EQ(H.Editor.GetText(),
              "alpha beta #\r\n gamma {}delta &%\r\n eps & zeta #\r\n&#\r\nlast % line {}");
  }
  SCOPED_TRACE("the host's copy fails");
  Start(HostProfile::Later, Column);
  Send(P, {Release(0, 1)});
  int Nth = 1;
  for (const EditorCall &C : H.Editor.Calls()) {
    if (C.Command == ECTL_PROCESSINPUT) break;
    Nth++;
  }
  Start(HostProfile::Later, Column);
  H.FailCall(Service::EditorControl, Fault::ErrorResult, Nth);
  Send(P, {Release(0, 1, Shift)});
  EXPECT_EQ(ClipboardFormats()[0], (UINT)CF_OEMTEXT);
  EXPECT_EQ(ClipboardText(VerticalBlockFormat()), "? \r\n??\r\n??\r\n") << "the ANSI page's text";
  EXPECT_EQ(ToTwin(H.Editor.GetUnicodeText()),
            Widen("alpha beta #\r\n gamma {}delta &%\r\n eps & zeta #\r\n&#\r\nlast % line {}"))
      << "the cut still keeps every character";
  ExpectNoEmulatorFailures();
}

// A double click on a word of letters the ANSI page lacks (each '?' in the
// line the layer hands over) selects what the later host's own double click
// selects there; Marquee's word characters still decide for everything the
// page carries, and a real '?' is no letter. The 1.7x hosts hold no such
// letters: a '?' there is a '?', and Marquee asks the host nothing.
TEST_F(MarqueeUnicode, DoubleClickOnLettersThePageLacksTakesTheHostsWord) {
  const std::u16string Georgian = u"one \u10D2\u10D0\u10DB\u10D0 two";
  struct Case {
    std::u16string Line;
    int X;
    DWORD Button;
    int Start, Width, CursorAfter;  // the block: real positions, or screen columns for a column
    const char *Why;
  } Cases[] = {
      {Georgian, 6, L, 4, 4, 8, "Georgian"},
      {Georgian, 4, L, 4, 4, 8, "on its first letter"},
      {Georgian, 8, L, 4, 4, 8, "on the blank after it"},
      {Georgian, 6, R, 4, 4, 8, "as a column"},
      {Georgian, 1, L, 0, 3, 3, "on a word the page carries"},
      {u"say abc\u0433\u0434\u0435xyz now", 8, L, 4, 9, 13, "Latin and Cyrillic in one word"},
      {u"cost $\u10D2\u10D0\u10DB here", 7, L, 6, 3, 9, "a '$' the host takes and Marquee does not"},
      {u"why? \u10D2\u10D0 ok", 6, L, 5, 2, 7, "a real '?' beside it"},
      {u"why? \u10D2\u10D0 ok", 3, L, 0, 3, 3, "on a real '?'"},
      {u"a\tb \u10D2\u10D0", 10, R, 10, 2, 6, "as a column after a tab"},
  };
  for (HostProfile Host : {HostProfile::Later, HostProfile::Later20}) {
    for (const Case &C : Cases) {
      SCOPED_TRACE(std::string(ProfileName(Host)) + ": " + C.Why);
      ResetHost();
      H.Profile = Host;
      Plugin *P = LoadWithMethod(1);
      ASSERT_TRUE(P);
      H.Editor.SetCodePage(Utf8CodePage);
      H.Editor.SetUnicodeText(C.Line + u"\nnext");
      Send(P, {Press(C.X, 1, C.Button), Release(C.X, 1), Double(C.X, 1, C.Button), Release(C.X, 1)});
      ExpectNoEmulatorFailures();
      ExpectBlock(Block(C.Button == L ? BTYPE_STREAM : BTYPE_COLUMN, 0, C.Start, C.Width, 1));
      ExpectCursor(0, C.CursorAfter);
    }
  }
  for (HostProfile Host : {HostProfile::Classic, HostProfile::Early}) {
    SCOPED_TRACE(ProfileName(Host));
    ResetHost();
    H.Profile = Host;
    Plugin *P = LoadWithMethod(1);
    ASSERT_TRUE(P);
    H.Editor.SetText("one ???? two\r\nnext");
    Send(P, {Press(6, 1, L), Release(6, 1), Double(6, 1, L), Release(6, 1)});
    ExpectBlock(Block(BTYPE_STREAM, 0, 0, 3, 1));
    for (const EditorCall &Call : H.Editor.Calls())
      EXPECT_NE(Call.Command, ECTL_PROCESSINPUT) << "the host was asked";
  }
}
