// Almanac's clipboard deliveries: PutAlmanac called as other code in the
// host's process calls it, the viewer's quick insert, the error box, and
// formats that give no text.
#include "almanac_fixture.h"

#include <functional>

using namespace emu;

static std::string ClipboardText(UINT Format = CF_TEXT) {
  std::string Out = "<none>";
  if (!OpenClipboard(nullptr)) return "<not opened>";
  if (HANDLE H = GetClipboardData(Format)) {
    if (const char *T = (const char *)GlobalLock(H)) {
      Out = T;
      GlobalUnlock(H);
    }
  }
  CloseClipboard();
  return Out;
}

static void SetClipboardText(const std::string &Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  memcpy(GlobalLock(Block), Text.c_str(), Text.size() + 1);
  GlobalUnlock(Block);
  EXPECT_TRUE(SetClipboardData(CF_TEXT, Block));
  CloseClipboard();
}

typedef void(__cdecl *PutAlmanacFn)(const char *, struct tm *);

class AlmanacClipboard : public AlmanacTest {
protected:
  PutAlmanacFn Put() { return (PutAlmanacFn)(void *)P->Export("PutAlmanac"); }
};

TEST_F(AlmanacClipboard, PutAlmanacWithAndWithoutATime) {
  ASSERT_TRUE(LoadAlmanac());
  struct tm Ninth = {};
  Ninth.tm_year = 126, Ninth.tm_mon = 11, Ninth.tm_mday = 9, Ninth.tm_hour = 7, Ninth.tm_min = 5;
  Ninth.tm_sec = 3, Ninth.tm_wday = 3, Ninth.tm_yday = 342;
  struct Case {
    const char *Format;
    bool Given;
    std::string Expected;
  } Cases[] = {
      {"%d.%m.", true, "09.12."},
      {"100%%", true, "100%"},
      {"plain text", true, "plain text"},
      {"%Y-%m-%d %H:%M:%S %j %w %y %I %p %a %A %b %B", true,
       "2026-12-09 07:05:03 343 3 26 07 AM Wed Wednesday Dec December"},
      {"%U %W", true, "49 49"},
      {"%Y-%m-%d", false, Formatted("%Y-%m-%d")},
      {"%c|%x|%X", true, Formatted("%c|%x|%X", &Ninth)},
      {"%A", false, Formatted("%A")},
      // Longer than 79 characters: cut there, never past the buffer.
      {"%A %A %A %A %A %A %A %A %A %A", true, std::string("Wednesday Wednesday Wednesday Wednesday "
                                                          "Wednesday Wednesday Wednesday Wednesday")},
      {"%Q", true, "%Q"},  // not a conversion: plain text
      {"%F%n%T", true, "2026-12-09\r\n07:05:03"},  // a line break as every program reads it
      {"%G-W%V-%u %e %C %D %R %r", true, "2026-W50-3  9 20 12/09/26 07:05 07:05:03 AM"},
      {"\x84\x94", true, "\xE4\xF6"},  // OEM letters reach the clipboard as ANSI
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Format);
    Put()(C.Format, C.Given ? &Ninth : nullptr);
    std::string Got = ClipboardText();
    if (C.Format[0] == '%' && C.Format[1] == 'Y' && !C.Given && Got != C.Expected)
      Got = ClipboardText();  // midnight passed
    EXPECT_EQ(Got, C.Expected);
    EXPECT_LE(Got.size(), 79u + (C.Format[2] == 'n'));
  }
  EXPECT_TRUE(H.Calls.empty());

  // %z: the system's offset from UTC, standard or daylight as the time says.
  TIME_ZONE_INFORMATION Z;
  ASSERT_NE(GetTimeZoneInformation(&Z), TIME_ZONE_ID_INVALID);
  for (int Daylight : {0, 1}) {
    long Minutes = -(Z.Bias + (Daylight && Z.DaylightDate.wMonth ? Z.DaylightBias : Z.StandardBias));
    char Expected[8];
    snprintf(Expected, sizeof Expected, "%c%02ld%02ld", Minutes < 0 ? '-' : '+', labs(Minutes) / 60,
             labs(Minutes) % 60);
    struct tm In2040 = Ninth;
    In2040.tm_year = 140, In2040.tm_isdst = Daylight;
    Put()("%Y %z", &In2040);
    EXPECT_EQ(ClipboardText(), std::string("2040 ") + Expected);
  }
}

TEST_F(AlmanacClipboard, ViewerQuickInsertAndFormatsMenuUseTheClipboard) {
  ASSERT_TRUE(LoadAlmanac());
  SetDWord(Key("Auto"), "Custom", 1);
  SetString(Key("Auto"), "Format", "v%Y");
  Menu(0);
  P->OpenPlugin(OPEN_VIEWER, 0);
  EXPECT_EQ(ClipboardText(), Formatted("v%Y"));
  EXPECT_EQ(H.CommandLine, "");

  // A slot whose place is the clipboard goes there from the editor too.
  SetString(Key("Format3"), "Name", "Three");
  SetString(Key("Format3"), "Format", "c%m");
  SetDWord(Key("Format3"), "Mode", 1);
  H.Editor.SetText("");
  Menu(1);
  Menu(3);
  P->OpenPlugin(OPEN_EDITOR, 0);
  EXPECT_EQ(ClipboardText(), Formatted("c%m"));
  EXPECT_EQ(H.Editor.GetText(), "");
}

TEST_F(AlmanacClipboard, ErrorBoxWhenAnotherThreadHoldsTheClipboard) {
  ASSERT_TRUE(LoadAlmanac());
  {
    HeldClipboard Held;
    ASSERT_TRUE(Held.Opened) << GetLastError();
    H.AnswerMessage(0);
    Put()("%Y", nullptr);
  }
  ASSERT_EQ(H.Calls.size(), 1u);
  const MessageCall &M = H.Calls[0].MessageData;
  EXPECT_EQ(M.Flags, (DWORD)(FMSG_WARNING | FMSG_ERRORTYPE));
  ASSERT_EQ(M.Lines.size(), 5u);
  EXPECT_EQ(M.Lines[0].compare(0, P->Msg(73).size() + 2, P->Msg(73) + " ("), 0) << M.Lines[0];
  EXPECT_EQ(M.Lines[0].back(), ')');
  EXPECT_NE(M.Lines[0], P->Msg(73) + " (0)");
  EXPECT_EQ(M.Lines[1], P->Msg(74));
  EXPECT_EQ(M.Lines[2], "\x01");
  EXPECT_EQ(M.Lines[3], P->Msg(27));
  EXPECT_EQ(M.Lines[4], P->Msg(21));
  EXPECT_EQ(M.ButtonsNumber, 2);
  EXPECT_FALSE(M.ErrorText.empty());
  // The clipboard was closed: it can be used again at once.
  Put()("again", nullptr);
  EXPECT_EQ(ClipboardText(), "again");
}

// A format that gives an empty text delivers nothing, whatever the route:
// the clipboard keeps what the user had there, the editor and the command
// line stay as they were, and a box says why and where that format is set.
TEST_F(AlmanacClipboard, EmptyTextDeliversNothingAndSaysSo) {
  ASSERT_TRUE(LoadAlmanac());
  ASSERT_NE(P->Msg(70), "") << "the language file's reason";
  const int Day = CalItem("Calendar", 15);  // in the shown month, whatever its first weekday
  struct Case {
    const char *Route;
    int From;
    std::function<void()> Choose;  // the settings and the user's answers
    int Where;                     // the box's line that says where the format is set
  } Cases[] = {
      {"PutAlmanac", -1, [] {}, 0},
      {"quick insert, own format", OPEN_VIEWER,
       [&] { SetDWord(Key("Auto"), "Custom", 1), SetString(Key("Auto"), "Format", ""), Menu(0); }, 75},
      {"quick insert, own format", OPEN_EDITOR, [&] { Menu(0); }, 75},
      {"quick insert, own format", OPEN_PLUGINSMENU, [&] { Menu(0); }, 75},
      {"formats menu, clipboard", OPEN_EDITOR,
       [&] {
         SetString(Key("Format4"), "Name", "Empty");
         SetString(Key("Format4"), "Format", "");
         SetDWord(Key("Format4"), "Mode", 1);
         Menu(1), Menu(4);
       }, 76},
      {"formats menu, insert", OPEN_PLUGINSMENU,
       [&] { SetDWord(Key("Format4"), "Mode", 0x10001), Menu(1), Menu(4); }, 76},
      {"formats menu, an own standard format", OPEN_EDITOR,
       [&] {
         SetDWord(Key("Menu"), "Custom", 1), SetString(Key("Menu"), "Format", "");
         Menu(1), Menu(0), Dialog(MainItem("Main", 7, {8}));
       }, 78},
      {"calendar, saved empty for the clipboard", OPEN_EDITOR,
       [&] {
         SetString(Key("Format11"), "Format", ""), SetDWord(Key("Format11"), "Mode", 0);
         Menu(3), Dialog(Day);
       }, 77},
      {"calendar, insert", OPEN_EDITOR,
       [&] { SetDWord(Key("Format11"), "Mode", 0x10000), Menu(3), Dialog(Day); }, 77},
      {"calendar, insert", OPEN_PLUGINSMENU, [&] { Menu(3), Dialog(Day); }, 77},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Route << " from " << C.From);
    SetClipboardText("the user's text");
    H.Editor.SetText("line");
    H.CommandLine = "dir";
    H.Calls.clear();
    C.Choose();
    H.AnswerMessage(0);
    if (C.From < 0) Put()("", nullptr);
    else P->OpenPlugin(C.From, 0);
    EXPECT_EQ(ClipboardText(), "the user's text");
    EXPECT_EQ(H.Editor.GetText(), "line");
    EXPECT_EQ(H.CommandLine, "dir");
    auto Boxes = CallsOf(UiCall::Message);
    ASSERT_EQ(Boxes.size(), 1u) << "one box says why";
    std::vector<std::string> Lines = {P->Msg(0), P->Msg(70), P->Msg(27)};
    if (C.Where) Lines.insert(Lines.begin() + 2, P->Msg(C.Where));
    EXPECT_EQ(Boxes[0]->MessageData.Lines, Lines);
    EXPECT_EQ(Boxes[0]->MessageData.ButtonsNumber, 1);
    ExpectNoEmulatorFailures();
  }
}
