// The three plug-ins called from the host's macros (Plugin.Call), as each
// host hands such a call over: each does what its menu does, where the macro
// ran. Almanac with an argument delivers without a menu.
#include "almanac_fixture.h"

using namespace emu;

namespace {

std::string Clipboard() {
  std::string Text = "(empty)";
  if (!OpenClipboard(nullptr)) return "(not opened)";
  if (HANDLE Data = GetClipboardData(CF_TEXT)) {
    if (const char *T = (const char *)GlobalLock(Data)) Text = T;
    GlobalUnlock(Data);
  }
  CloseClipboard();
  return Text;
}

void SetClipboard(const char *Text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  size_t Size = strlen(Text) + 1;
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Size);
  memcpy(GlobalLock(Block), Text, Size);
  GlobalUnlock(Block);
  SetClipboardData(CF_TEXT, Block);
  CloseClipboard();
}

const char *AreaName(MacroArea A) {
  switch (A) {
    case MacroArea::Panels: return "panels";
    case MacroArea::Viewer: return "viewer";
    case MacroArea::Editor: return "editor";
    case MacroArea::Dialog: return "dialog";
    case MacroArea::Other: break;
  }
  return "other";
}

}  // namespace

// The hosts whose macros reach a 1.x plug-in (2.0's find none of them).
#define INSTANTIATE_FOR_MACRO_HOSTS(Suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Hosts, Suite,                                                    \
                           ::testing::Values(emu::HostProfile::Classic, emu::HostProfile::Later), \
                           HostProfileName)

class AlmanacMacro : public InEachHost<AlmanacTest> {
protected:
  void SetUp() override {
    InEachHost<AlmanacTest>::SetUp();
    SetClipboard("(before)");
  }
  // Where a delivery landed: "editor:", "cmdline:", "clipboard:" and the text.
  std::string Landed() {
    std::string Text = H.Editor.GetText();
    if (Text != "ab\n") return "editor:" + Text.substr(1, Text.size() - 3);
    if (!H.CommandLine.empty()) return "cmdline:" + H.CommandLine;
    std::string Clip = Clipboard();
    if (Clip != "(before)") return "clipboard:" + Clip;
    return "nowhere";
  }
  void Fresh() {
    H.Calls.clear();
    H.Editor.SetText("ab\n");
    H.Editor.SetCursor(0, 1);
    H.CommandLine.clear();
    SetClipboard("(before)");
  }
};
INSTANTIATE_FOR_MACRO_HOSTS(AlmanacMacro);

// With an argument: no menu, the slot or the format delivered where the
// macro ran (the viewer and a dialog take nothing typed: the clipboard).
TEST_P(AlmanacMacro, ArgumentDeliversWithoutMenu) {
  SetString(Key("Format3"), "Name", "Year");
  SetString(Key("Format3"), "Format", "<%Y>");
  SetDWord(Key("Format3"), "Mode", 0x10000);  // by origin
  SetString(Key("Format4"), "Format", "(%Y)");
  SetDWord(Key("Format4"), "Mode", 0);  // to the clipboard
  SetString(Key("Format11"), "Format", "{%Y}");
  SetDWord(Key("Format11"), "Mode", 0x10000);
  SetDWord(Key("Menu"), "Custom", 1);
  SetString(Key("Menu"), "Format", "=%Y=");
  ASSERT_TRUE(LoadAlmanac());
  const std::string Y = Formatted("%Y");
  struct Case {
    MacroArea Area;
    const char *Argument;
    std::string Expected;
  } Cases[] = {
      {MacroArea::Editor, "[%Y]", "editor:[" + Y + "]"},
      {MacroArea::Panels, "[%Y]", "cmdline:[" + Y + "]"},
      {MacroArea::Viewer, "[%Y]", "clipboard:[" + Y + "]"},
      {MacroArea::Dialog, "[%Y]", "clipboard:[" + Y + "]"},
      {MacroArea::Editor, "3", "editor:<" + Y + ">"},
      {MacroArea::Panels, "3", "cmdline:<" + Y + ">"},
      {MacroArea::Editor, "03", "editor:<" + Y + ">"},
      {MacroArea::Editor, "4", "clipboard:(" + Y + ")"},
      {MacroArea::Editor, "0", "editor:=" + Y + "="},
      {MacroArea::Editor, "11", "editor:{" + Y + "}"},
      // No slot 10, and no slot 12: such numbers are texts like any other.
      {MacroArea::Editor, "10", "editor:10"},
      {MacroArea::Editor, "12", "editor:12"},
      {MacroArea::Editor, " 3", "editor: 3"},
      {MacroArea::Editor, "-1", "editor:-1"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(std::string(AreaName(C.Area)) + " \"" + C.Argument + "\"");
    Fresh();
    EXPECT_EQ(H.CallFromMacro(*P, C.Area, TextArgument(C.Argument)), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Landed(), C.Expected);
    EXPECT_TRUE(H.Calls.empty()) << "no menu, no box";
  }
}

// Without an argument (or an empty one): the menu, and its quick insert
// where the macro ran.
TEST_P(AlmanacMacro, NoArgumentShowsTheMenu) {
  ASSERT_TRUE(LoadAlmanac());
  const std::string Standard = Formatted(P->Msg(7).c_str());
  struct Case {
    MacroArea Area;
    MacroArgument Argument;
    std::string Expected;
  } Cases[] = {
      {MacroArea::Editor, NoArgument(), "editor:" + Standard},
      {MacroArea::Panels, NoArgument(), "cmdline:" + Standard},
      {MacroArea::Viewer, NoArgument(), "clipboard:" + Standard},
      {MacroArea::Editor, TextArgument(""), "editor:" + Standard},
      {MacroArea::Panels, TextArgument(""), "cmdline:" + Standard},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(std::string(AreaName(C.Area)) + (C.Argument.Type ? " empty" : " none"));
    Fresh();
    Menu(0);
    EXPECT_EQ(H.CallFromMacro(*P, C.Area, C.Argument), INVALID_HANDLE_VALUE);
    ASSERT_EQ(H.Calls.size(), 1u);
    EXPECT_EQ(H.Calls[0].Title(), P->Msg(5));
    EXPECT_EQ(Landed(), C.Expected);
  }
}

// The 1.7x host hands a macro's argument over as it came, a number as
// itself; whatever Item holds, Almanac reads no more than it may.
TEST_F(AlmanacTest, MacroItemOfAnyKindIsSafe) {
  H.Profile = HostProfile::Classic;
  SetString(Key("Format5"), "Format", "<%Y>");
  SetDWord(Key("Format5"), "Mode", 0x10000);
  ASSERT_TRUE(LoadAlmanac());
  const std::string Y = Formatted("%Y");
  std::string Long(2000, 'x');
  struct Case {
    const char *Label;
    MacroArgument Argument;
    std::string Expected;  // what is delivered
  } Cases[] = {
      {"number naming a slot", NumberArgument(5), "<" + Y + ">"},
      {"other number", NumberArgument(77), "77"},
      {"number beyond the first 64 KB, no address",
       NumberArgument((long long)0x7FFE0000 + 0x18000), std::to_string(0x7FFE0000 + 0x18000)},
      {"negative number", NumberArgument(-2), "-2"},
      {"text longer than a format holds", TextArgument(Long), Long},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Label);
    H.Calls.clear();
    H.Editor.SetText("a\n");
    H.Editor.SetCursor(0, 0);
    EXPECT_EQ(H.CallFromMacro(*P, MacroArea::Editor, C.Argument), INVALID_HANDLE_VALUE);
    // (a formatted text holds 79 characters)
    EXPECT_EQ(H.Editor.GetText(), C.Expected.substr(0, 79) + "a\n");
    EXPECT_TRUE(H.Calls.empty());
  }
}

// Marquee and Courier open what their menus open, from every area, whatever
// the argument.
class MenusFromMacros : public InEachHost<HostTest> {};
INSTANTIATE_FOR_MACRO_HOSTS(MenusFromMacros);

TEST_P(MenusFromMacros, MarqueeAndCourierOpenTheirDialogs) {
  for (const char *Dll : {"Marquee/Marquee.dll", "Courier/Courier.dll"}) {
    SCOPED_TRACE(Dll);
    Plugin *P = H.Load(DistPath(Dll), RootKey, {"OpenPlugin"});
    ASSERT_TRUE(P);
    for (MacroArea Area : {MacroArea::Editor, MacroArea::Panels, MacroArea::Viewer})
      for (const char *Argument : {"", "3", "anything"}) {
        SCOPED_TRACE(std::string(AreaName(Area)) + " \"" + Argument + "\"");
        H.Calls.clear();
        H.AnswerDialog(DialogAnswer());  // Esc
        EXPECT_EQ(H.CallFromMacro(*P, Area, TextArgument(Argument)), INVALID_HANDLE_VALUE);
        ASSERT_EQ(H.Calls.size(), 1u);
        EXPECT_EQ(H.Calls[0].Type, UiCall::Dialog);
      }
    H.UnloadAll();
  }
}
