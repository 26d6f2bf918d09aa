// Marquee's paste beside each host's own Shift+Ins on the same clipboard.
// Where the host reads the clipboard as Marquee must, Marquee has the host
// paste: text, cursor, block and undo come out as the host's own paste's.
// Where the host would read it otherwise, or does nothing, Marquee pastes
// itself.
#include "marquee_mouse.h"

#include "emulator/codepage.h"

using namespace emu;
using namespace mouse;

namespace {

using Clip = std::vector<std::pair<UINT, std::string>>;

std::string WideZ(const std::u16string &S) {
  return std::string((const char *)S.c_str(), (S.size() + 1) * sizeof(char16_t));
}

std::string Utf8(const std::u16string &S) {
  int N = WideCharToMultiByte(CP_UTF8, 0, (const wchar_t *)S.data(), (int)S.size(), nullptr, 0,
                              nullptr, nullptr);
  std::string R(N > 0 ? N : 0, '\0');
  if (N > 0)
    WideCharToMultiByte(CP_UTF8, 0, (const wchar_t *)S.data(), (int)S.size(), &R[0], N, nullptr,
                        nullptr);
  return R;
}

const std::u16string Base = u"alpha beta\r\ngamma\tdelta\r\nshort\r\nlast";
const UINT Vertical = RegisterClipboardFormatA("FAR_VerticalBlock"),
           VerticalUnicode = RegisterClipboardFormatA("FAR_VerticalBlock_Unicode"),
           Msdev = RegisterClipboardFormatA("MSDEVColumnSelect"),
           Borland = RegisterClipboardFormatA("Borland IDE Block Type");
const std::string NoRows(4, '\0');

// A column of rows as each program puts it.
Clip MarqueesColumn(const std::string &Rows) {
  std::u16string W(Rows.begin(), Rows.end());
  return {{CF_OEMTEXT, Z(Rows)}, {CF_TEXT, Z(Rows)}, {CF_UNICODETEXT, WideZ(W)},
          {Vertical, Z(Rows)},   {VerticalUnicode, WideZ(W)}, {Msdev, NoRows},
          {Borland, "\x02"}};
}
Clip Column17x(const std::string &Rows) {
  std::u16string W(Rows.begin(), Rows.end());
  return {{CF_OEMTEXT, Z(Rows)}, {CF_TEXT, Z(Rows)}, {CF_UNICODETEXT, WideZ(W)}, {Vertical, Z(Rows)}};
}
Clip Column20(const std::u16string &Rows) {
  return {{CF_UNICODETEXT, WideZ(Rows)}, {VerticalUnicode, WideZ(Rows)}};
}
Clip Column30(const std::u16string &Rows) {
  return {{CF_UNICODETEXT, WideZ(Rows)}, {VerticalUnicode, NoRows}, {Msdev, NoRows},
          {Borland, "\x02"}};
}
Clip UnicodeText(const std::u16string &Text) { return {{CF_UNICODETEXT, WideZ(Text)}}; }

// The editor before the paste and the cell clicked.
struct Scene {
  unsigned CodePage = 0;  // 0: the host's own default
  FARDWORD Options = EOPT_CURSORBEYONDEOL;
  bool Overtype = false;
  EditorBlock Marked;
  int X = 2, Y = 1;
};

// The editor as the user sees it.
struct Seen {
  std::string Text;
  int Line, Pos;
  std::string Block;
};

}  // namespace

class MarqueePaste : public MarqueeMouse {
protected:
  Plugin *P = nullptr;
  void SetUp() override {
    MarqueeMouse::SetUp();
    P = LoadWithMethod(2);  // a right click without a block pastes
    ASSERT_TRUE(P);
  }
  void Prepare(const Scene &S, const Clip &C) {
    H.Editor = EditorModel();
    H.Editor.SetProfile(GetParam());
    if (S.CodePage) H.Editor.SetCodePage(S.CodePage);
    H.Editor.SetUnicodeText(Base);
    H.Editor.SetOptions(S.Options);
    H.Editor.SetOvertype(S.Overtype);
    H.Editor.SetBlock(S.Marked);
    FillClipboard(C);
  }
  Seen Look() {
    return {Utf8(H.Editor.GetUnicodeText()), H.Editor.CurLine(), H.Editor.CurPos(),
            BlockText(H.Editor.Block())};
  }
  void Key(WORD Code, DWORD Keys) { H.DispatchEditorInput(Emulator::KeyEvent(Code, Keys)); }
  // The host's own: a click (a block that does not persist goes, the cursor
  // moves), then Shift+Ins.
  Seen HostPastes(const Scene &S, const Clip &C) {
    Prepare(S, C);
    H.Editor.TakeMouse(S.X, S.Y, 1);
    Key(VK_INSERT, SHIFT_PRESSED);
    return Look();
  }
  Seen MarqueePastes(const Scene &S, const Clip &C) {
    Prepare(S, C);
    H.Editor.ClearCalls();
    Send(P, {Press(S.X, S.Y, R), Release(S.X, S.Y)});
    return Look();
  }
  bool Called(int Command) const {
    for (const EditorCall &C : H.Editor.Calls())
      if (C.Command == Command) return true;
    return false;
  }
  // The place of Marquee's ECTL_PROCESSINPUT among its EditorControl calls.
  int HostPasteCall(const Scene &S, const Clip &C) {
    MarqueePastes(S, C);
    int Nth = 1;
    for (const EditorCall &E : H.Editor.Calls()) {
      if (E.Command == ECTL_PROCESSINPUT) return Nth;
      Nth++;
    }
    return 0;
  }
  void ExpectSame(const Seen &Mine, const Seen &Hosts) {
    EXPECT_EQ(Mine.Text, Hosts.Text);
    EXPECT_EQ(Mine.Line, Hosts.Line);
    EXPECT_EQ(Mine.Pos, Hosts.Pos);
    EXPECT_EQ(Mine.Block, Hosts.Block);
  }
};

TEST_P(MarqueePaste, WhereTheHostReadsAsMarqueeTheHostPastes) {
  const std::u16string Rows = u"12\r\n34\r\n", Long = u"12\r\n34\r\n56\r\n78\r\n90\r\n";
  Scene Persistent, Marked, PastEnd, LastLine, Tab, Overtype, Utf8File, WesternFile;
  Persistent.Options |= EOPT_PERSISTENTBLOCKS;
  Persistent.Marked = Marked.Marked = Block(BTYPE_STREAM, 1, 0, 3, 1);
  PastEnd.X = 20, PastEnd.Y = 3;
  LastLine.X = 1, LastLine.Y = 4;
  Tab.X = 6, Tab.Y = 2;
  Overtype.Overtype = true;
  Utf8File.CodePage = Utf8CodePage;
  WesternFile.CodePage = 1252;
  struct Case {
    const char *Why;
    Scene At;
    Clip Clipboard;
  } Cases[] = {
      {"CR LF", {}, UnicodeText(u"ab\r\ncd")},
      {"an empty line", {}, UnicodeText(u"ab\r\n\r\ncd")},
      {"a lone LF", {}, UnicodeText(u"ab\ncd")},
      {"a lone CR", {}, UnicodeText(u"ab\rcd")},
      {"a final break", {}, UnicodeText(u"ab\r\n")},
      {"trailing blanks", {}, UnicodeText(u"ab  \r\ncd  ")},
      {"ANSI text of another program", {}, {{CF_TEXT, Z("caf\xE9 \x93q\x94")}}},
      {"in overtype mode", Overtype, UnicodeText(u"ab\r\ncd")},
      {"a block marked, blocks persistent", Persistent, UnicodeText(u"ab\r\ncd")},
      {"a block marked", Marked, UnicodeText(u"ab\r\ncd")},
      {"past a line's end", PastEnd, UnicodeText(u"ab\r\ncd")},
      {"on the last line", LastLine, UnicodeText(u"ab\r\ncd\r\n")},
      {"Unicode text alone into a UTF-8 file", Utf8File,
       UnicodeText(u"na\u00efve \u2014 \u2713 \u65e5\u672c \U0001F600")},
      {"the euro into a Western file", WesternFile, UnicodeText(u"a\u20acb")},
      {"Marquee's own column", {}, MarqueesColumn("12\r\n34\r\n")},
      {"the 1.7x hosts' column", {}, Column17x("12\r\n34\r\n")},
      {"2.0's column", {}, Column20(Rows)},
      {"a column with all formats, rows past the file's end", LastLine, MarqueesColumn("1\r\n2\r\n3\r\n")},
      {"a column onto short lines, over a tab", Tab, Column20(Long)},
      {"a column, blocks persistent", Persistent, Column20(Rows)},
      {"a Unicode column into a UTF-8 file", Utf8File,
       Column20(u"\u2713a\r\n\u65e5b\r\n\U0001F600\r\n")},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    Seen Hosts = HostPastes(C.At, C.Clipboard);
    Key('Z', LEFT_CTRL_PRESSED);
    std::string HostsUndone = Utf8(H.Editor.GetUnicodeText());
    Seen Mine = MarqueePastes(C.At, C.Clipboard);
    EXPECT_TRUE(Called(ECTL_PROCESSINPUT) && !Called(ECTL_INSERTTEXT)) << "the host's paste";
    ExpectSame(Mine, Hosts);
    EXPECT_NE(Mine.Text, Utf8(Base)) << "something was pasted";
    Key('Z', LEFT_CTRL_PRESSED);
    EXPECT_EQ(Utf8(H.Editor.GetUnicodeText()), HostsUndone);
    EXPECT_EQ(HostsUndone, Utf8(Base)) << "one Ctrl+Z takes the paste back";
    ExpectNoEmulatorFailures();
  }
}

// Where this host would read the clipboard otherwise, Marquee pastes it as
// it must; and where the host's command does nothing, Marquee does it.
TEST_P(MarqueePaste, WhereTheHostReadsOtherwiseMarqueePastes) {
  const std::string Pasted = "12alpha beta\r\n34gamma\tdelta\r\nshort\r\nlast";
  Scene Start;
  Start.X = 0;
  HostProfile Host = GetParam();
  bool Later = Host == HostProfile::Later;
  struct Case {
    const char *Why;
    Clip Clipboard;
    std::string After;
    bool ByHost;
  } Cases[] = {
      // 2.0 reads the mark's 32-bit zero as an empty column, the 1.7x hosts
      // read it as UTF-16 rows: only 3.0 takes the rows from the text.
      {"3.0's own column", Column30(u"12\r\n34\r\n"), Pasted, Later},
      // Neither 2.0 nor the 1.7x hosts know these marks.
      {"another editor's column", {{CF_UNICODETEXT, WideZ(u"12\r\n34\r\n")}, {Msdev, ""}}, Pasted,
       Later},
      {"another editor's column, the Borland mark",
       {{CF_TEXT, Z("12\r\n34\r\n")}, {Borland, "\x02"}}, Pasted, Later},
      // 2.0 reads the mark; the rows are the 1.x ones.
      {"the 1.x rows beside 3.0's mark", {{CF_UNICODETEXT, WideZ(u"12\r\n34\r\n")},
        {VerticalUnicode, NoRows}, {Msdev, NoRows}, {Vertical, Z("12\r\n34\r\n")}},
       Pasted, Host != HostProfile::Later20},
      // 3.0 and 2.0 read the text, which is not the 1.x rows.
      {"the 1.x rows beside another text", {{CF_UNICODETEXT, WideZ(u"uu\r\n")},
        {VerticalUnicode, NoRows}, {Vertical, Z("12\r\n34\r\n")}},
       Pasted, !IsLaterHost(Host)},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    MarqueePastes(Start, C.Clipboard);
    EXPECT_EQ(Utf8(H.Editor.GetUnicodeText()), C.After);
    EXPECT_EQ(Called(ECTL_INSERTTEXT), !C.ByHost) << "pasted by Marquee";
    EXPECT_EQ(Called(ECTL_PROCESSINPUT), C.ByHost) << "pasted by the host";
    ExpectNoEmulatorFailures();
  }
  // The host's command refused, or answered without pasting.
  const Clip Text = UnicodeText(u"ab\r\ncd");
  for (Fault F : {Fault::ErrorResult, Fault::Ignored}) {
    SCOPED_TRACE(F == Fault::ErrorResult ? "refused" : "nothing pasted");
    int Nth = HostPasteCall(Start, Text);
    ASSERT_GT(Nth, 0);
    H.FailCall(Service::EditorControl, F, Nth);
    MarqueePastes(Start, Text);
    EXPECT_EQ(Utf8(H.Editor.GetUnicodeText()), "ab\r\ncdalpha beta\r\ngamma\tdelta\r\nshort\r\nlast");
    EXPECT_TRUE(Called(ECTL_INSERTTEXT)) << "pasted by Marquee";
    ExpectNoEmulatorFailures();
  }
}

INSTANTIATE_FOR_EACH_HOST(MarqueePaste);
