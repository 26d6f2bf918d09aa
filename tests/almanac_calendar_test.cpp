// Almanac's calendar through Dialog.gen, as the host is shown it.
#include "almanac_fixture.h"
#include "almanac/text.h"

#include <functional>

using namespace emu;

class AlmanacCalendar : public AlmanacTest {
protected:
  int Cell(int Id) { return CalItem("Calendar", Id); }
  // The calendar opens from the main menu: load, then queue the dialogs' answers.
  void LoadAndChoose() {
    ASSERT_TRUE(LoadAlmanac());
    Menu(3);
  }
  void Open(int OpenFrom = OPEN_PLUGINSMENU) { P->OpenPlugin(OpenFrom, 0); }
  void GoTo(int Year, int Month) {
    Dialog(Cell(51));
    Dialog(CalItem("Set Year", 60), {{CalItem("Set Year", 51), std::to_string(Year)}});
    Dialog(Cell(54));
    Dialog(CalItem("Set Month", 60), {}, {{CalItem("Set Month", Month), 1}});
  }
  std::vector<const DialogCall *> Calendars() {
    std::vector<const DialogCall *> Out;
    for (auto &C : H.Calls)
      if (C.Type == UiCall::Dialog && C.DialogData.Items.size() == (size_t)LayoutOf("Calendar.dlg", "Calendar").Count)
        Out.push_back(&C.DialogData);
    return Out;
  }
  // Year, month title, and each cell as "12" or "(12)" when grey.
  std::string Grid(const DialogCall &D) {
    std::string Out = std::string(D.Items[Cell(51)].Data) + "|" + D.Items[Cell(54)].Data + "|";
    for (int I = 1; I <= 42; I++) {
      const FarDialogItem &It = D.Items[Cell(I)];
      bool Grey = It.Type == DI_TEXT;
      if (Grey) EXPECT_EQ(It.Flags & (DIF_SETCOLOR | DIF_COLORMASK), DIF_SETCOLOR | 0x78) << I;
      else {
        EXPECT_EQ(It.Type, DI_RADIOBUTTON) << I;
        EXPECT_EQ(It.Flags & DIF_SETCOLOR, 0u) << I << ": the colour goes with the marking";
      }
      Out += Grey ? "(" + std::string(It.Data) + ")" : std::string(It.Data);
      Out += I % 7 ? " " : "/";
    }
    return Out;
  }
  int Highlighted(const DialogCall &D) { return Highlighted(D.Items); }
  int Highlighted(const std::vector<FarDialogItem> &Items) {
    for (int I = 1; I <= 42; I++)
      if (Items[Cell(I)].Selected) return I;
    return 0;
  }
};

TEST_F(AlmanacCalendar, MonthsLeapYearsAndGreyCells) {
  LoadAndChoose();
  GoTo(2024, 2);  // begins on a Thursday, 29 days
  Dialog(Cell(55));  // March 2024
  Dialog(Cell(51));
  Dialog(CalItem("Set Year", 60), {{CalItem("Set Year", 51), "2021"}});  // March 2021: Monday 1st
  Dialog(Cell(53));  // February 2021: Monday 1st, 28 days
  Dialog(-1);
  Open();
  auto C = Calendars();
  ASSERT_EQ(C.size(), 6u);
  EXPECT_EQ(Grid(*C[2]),
            " 2024 |February|(29) (30) (31)  1  2  3  4/ 5  6  7  8  9 10 11/12 13 14 15 16 17 18/"
            "19 20 21 22 23 24 25/26 27 28 29 ( 1) ( 2) ( 3)/( 4) ( 5) ( 6) ( 7) ( 8) ( 9) (10)/");
  EXPECT_EQ(Grid(*C[3]),
            " 2024 |March|(26) (27) (28) (29)  1  2  3/ 4  5  6  7  8  9 10/11 12 13 14 15 16 17/"
            "18 19 20 21 22 23 24/25 26 27 28 29 30 31/( 1) ( 2) ( 3) ( 4) ( 5) ( 6) ( 7)/");
  EXPECT_EQ(Grid(*C[5]),
            " 2021 |February| 1  2  3  4  5  6  7/ 8  9 10 11 12 13 14/15 16 17 18 19 20 21/"
            "22 23 24 25 26 27 28/( 1) ( 2) ( 3) ( 4) ( 5) ( 6) ( 7)/( 8) ( 9) (10) (11) (12) (13) (14)/");
  // The month button stands centred between "[ < ]" and "[ > ]": as many
  // columns on either side, or one more on the right.
  for (auto *D : C) {
    const FarDialogItem &Prev = D->Items[Cell(53)], &Month = D->Items[Cell(54)], &Next = D->Items[Cell(55)];
    int Left = Month.X1 - (Prev.X1 + (int)strlen(Prev.Data) + 4);
    int Right = Next.X1 - (Month.X1 + (int)strlen(Month.Data) + 4);
    EXPECT_TRUE(Right == Left || Right == Left + 1) << Month.Data << ": " << Left << " " << Right;
  }
}

TEST_F(AlmanacCalendar, NavigationWrapsAtTheEndsOfTheRange) {
  LoadAndChoose();
  GoTo(1601, 1);
  Dialog(Cell(53));  // previous month from January 1601
  Dialog(Cell(55));  // next month from December 9999
  Dialog(Cell(50));  // previous year from 1601
  Dialog(Cell(52));  // next year from 9999
  // A typed year out of range is held to it; text without a number keeps the year.
  Dialog(Cell(51));
  Dialog(CalItem("Set Year", 60), {{CalItem("Set Year", 51), "  10000"}});
  Dialog(Cell(51));
  Dialog(CalItem("Set Year", 60), {{CalItem("Set Year", 51), "1500"}});
  Dialog(Cell(51));
  Dialog(CalItem("Set Year", 60), {{CalItem("Set Year", 51), "abc"}});
  Dialog(Cell(51));
  Dialog(CalItem("Set Year", 50));  // previous year from 1601 in the question
  Dialog(CalItem("Set Year", 60));
  Dialog(-1);
  Open();
  auto C = Calendars();
  ASSERT_EQ(C.size(), 11u);
  const char *Expected[][2] = {
      {" 1601 ", "January"}, {" 9999 ", "December"}, {" 1601 ", "January"},
      {" 9999 ", "January"}, {" 1601 ", "January"}, {" 9999 ", "January"},
      {" 1601 ", "January"}, {" 1601 ", "January"}, {" 9999 ", "January"}};
  for (int I = 0; I < 9; I++) {
    SCOPED_TRACE(I);
    EXPECT_STREQ(C[I + 2]->Items[Cell(51)].Data, Expected[I][0]);
    EXPECT_STREQ(C[I + 2]->Items[Cell(54)].Data, Expected[I][1]);
  }
  for (auto &Row : {std::make_pair(2, " 1601 |January| 1  2  3  4  5  6  7/"),
                    std::make_pair(3, " 9999 |December|(29) (30)  1  2  3  4  5/")})
    EXPECT_EQ(Grid(*C[Row.first]).substr(0, strlen(Row.second)), Row.second);
}

// Past 2037, where a 32-bit clock ends, and at both ends of the range: the
// grid, the ISO week of each row (Monday first), and a day chosen in 2040.
TEST_F(AlmanacCalendar, YearsPast2037AndWeekNumbers) {
  ASSERT_TRUE(LoadAlmanac());
  SetString(Key("Format11"), "Format", "%Y-%m-%d %a %j %G-W%V-%u %F");
  SetDWord(Key("Format11"), "Mode", 0x10000);
  Menu(3);
  GoTo(2037, 12);
  Dialog(Cell(55));  // January 2038
  Dialog(Cell(52));  // January 2039
  GoTo(9999, 12);
  Dialog(Cell(55));  // January 1601
  GoTo(2040, 2);     // begins on a Wednesday
  Dialog(Cell(2 + 29));
  Open();
  auto C = Calendars();
  ASSERT_EQ(C.size(), 10u);
  auto Weeks = [&](const DialogCall &D) {
    std::string Out;
    for (int Row = 0; Row < 6; Row++) Out += std::string(D.Items[Cell(71 + Row)].Data) + "/";
    return Out;
  };
  struct {
    int Shown;
    const char *Grid, *Weeks;
  } Expected[] = {
      {2, " 2037 |December|(30)  1  2  3  4  5  6/", "49/50/51/52/53/ 1/"},
      {3, " 2038 |January|(28) (29) (30) (31)  1  2  3/", "53/ 1/ 2/ 3/ 4/ 5/"},
      {4, " 2039 |January|(27) (28) (29) (30) (31)  1  2/", "52/ 1/ 2/ 3/ 4/ 5/"},
      {6, " 9999 |December|(29) (30)  1  2  3  4  5/", "48/49/50/51/52/ 1/"},
      {7, " 1601 |January| 1  2  3  4  5  6  7/", " 1/ 2/ 3/ 4/ 5/ 6/"},
      {9, " 2040 |February|(30) (31)  1  2  3  4  5/", " 5/ 6/ 7/ 8/ 9/10/"},
  };
  for (auto &E : Expected) {
    SCOPED_TRACE(E.Grid);
    EXPECT_EQ(Grid(*C[E.Shown]).substr(0, strlen(E.Grid)), E.Grid);
    EXPECT_EQ(Weeks(*C[E.Shown]), E.Weeks);
  }
  EXPECT_EQ(H.CommandLine, "2040-02-29 Wed 060 2040-W09-3 2040-02-29");
}

TEST_F(AlmanacCalendar, SetMonthAndTodayAndTheHighlightedDay) {
  LoadAndChoose();
  SYSTEMTIME Now;
  GetLocalTime(&Now);
  GoTo(2023, 1);
  // The month question: previous wraps to December, this month, then accept.
  Dialog(Cell(54));
  Dialog(CalItem("Set Month", 50), {}, {{CalItem("Set Month", 1), 1}});
  Dialog(CalItem("Set Month", 60));
  Dialog(Cell(54));
  Dialog(CalItem("Set Month", 53));
  Dialog(-1);  // cancel keeps the month
  Dialog(Cell(56));
  Dialog(-1);
  Open();
  auto C = Calendars();
  ASSERT_EQ(C.size(), 6u);
  EXPECT_STREQ(C[3]->Items[Cell(54)].Data, "December");
  EXPECT_STREQ(C[4]->Items[Cell(54)].Data, "December");
  auto Dialogs = CallsOf(UiCall::Dialog);
  // The "Set Month" shown after "this month" stands on the current month.
  int Found = 0;
  for (auto *D : Dialogs)
    if (D->Title() == P->Msg(66) && D->DialogData.Result == -1)
      Found = D->DialogData.Items[CalItem("Set Month", Now.wMonth)].Selected;
  EXPECT_EQ(Found, 1);
  // Today brings back the current month with today highlighted.
  int F = IsoWeekday(Now.wYear, Now.wMonth, 1) - 1;
  EXPECT_EQ(Highlighted(*C[5]), Now.wDay + F);
  EXPECT_EQ(std::string(C[5]->Items[Cell(51)].Data), " " + std::to_string(Now.wYear) + " ");
  EXPECT_EQ(Highlighted(*C[0]), Now.wDay + F);
  for (auto *D : C) {
    int Focused = 0;
    for (auto &It : D->Items) Focused += It.Focus;
    EXPECT_EQ(Focused, 1);
  }
}

TEST_F(AlmanacCalendar, ChosenDayIsDeliveredBySlot11) {
  ASSERT_TRUE(LoadAlmanac());
  std::string K = Key("Format11");
  struct Case {
    DWORD Mode;
    int From;
    const char *Editor, *CommandLine;
  } Cases[] = {
      {0x10000, OPEN_EDITOR, "2024-02-15 Thu 046", ""},
      {0x10000, OPEN_VIEWER, "", "2024-02-15 Thu 046"},
      {0x10000, OPEN_PLUGINSMENU, "", "2024-02-15 Thu 046"},
      {0x10100, OPEN_EDITOR, "", ""},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << C.Mode << " from " << C.From);
    H.Editor.SetText("");
    H.CommandLine.clear();
    Menu(3);
    SetString(K, "Format", "%Y-%m-%d %a %j");
    SetDWord(K, "Mode", C.Mode);
    GoTo(2024, 2);
    Dialog(Cell(15 + 3));
    Open(C.From);
    EXPECT_EQ(H.Editor.GetText(), C.Editor);
    EXPECT_EQ(H.CommandLine, C.CommandLine);
    ExpectNoEmulatorFailures();
  }
}

TEST_F(AlmanacCalendar, DeliveredDateKeepsTheTimeOfOpening) {
  LoadAndChoose();
  SetString(Key("Format11"), "Format", "%H:%M:%S");
  SetDWord(Key("Format11"), "Mode", 0x10000);
  // The calendar opens between these two moments; the choice comes over
  // two seconds later.
  time_t Before = time(nullptr), Shown = 0;
  emu::DialogAnswer Slow;
  Slow.Close = Cell(54);
  Slow.During = [&Shown](FarDialogItem *, int) {
    Shown = time(nullptr);
    Sleep(2100);
  };
  H.AnswerDialog(Slow);
  Dialog(CalItem("Set Month", 60));
  Dialog(Cell(10));
  Open(OPEN_PLUGINSMENU);
  int Hh, Mm, Ss;
  ASSERT_EQ(sscanf(H.CommandLine.c_str(), "%d:%d:%d", &Hh, &Mm, &Ss), 3) << H.CommandLine;
  ASSERT_NE(Shown, 0);
  struct tm B = *localtime(&Before), S = *localtime(&Shown);
  int Delivered = Hh * 3600 + Mm * 60 + Ss, Opened = B.tm_hour * 3600 + B.tm_min * 60 + B.tm_sec;
  int Showing = S.tm_hour * 3600 + S.tm_min * 60 + S.tm_sec;
  EXPECT_LE((Delivered - Opened + 86400) % 86400, (Showing - Opened + 86400) % 86400)
      << "not the time of opening";
}

// A calendar whose format was never saved delivers the chosen day through
// its standard format, a date alone, inserted by origin; what was saved
// stands, an empty format too. The format dialog shows the same defaults.
TEST_F(AlmanacCalendar, NeverSavedFormatDeliversTheStandardFormat) {
  ASSERT_TRUE(LoadAlmanac());
  const std::string Day = "15.02.2024";  // the day alone, not the time of now
  ASSERT_EQ(P->Msg(86), "%d.%m.%Y");
  struct {
    const char *Why;
    std::function<void()> Store;
    int From;
    bool Editor, CommandLine, Box;
  } Cases[] = {
      {"never saved, from the editor", [] {}, OPEN_EDITOR, true, false, false},
      {"never saved, from the panels", [] {}, OPEN_PLUGINSMENU, false, true, false},
      {"never saved, from the viewer", [] {}, OPEN_VIEWER, false, true, false},
      {"saved empty", [&] { SetString(Key("Format11"), "Format", ""), SetDWord(Key("Format11"), "Mode", 0x10000); },
       OPEN_EDITOR, false, false, true},
      {"saved to deliver nothing", [&] { SetString(Key("Format11"), "Format", "%Y"), SetDWord(Key("Format11"), "Mode", 0x10100); },
       OPEN_EDITOR, false, false, false},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    DeleteRegistryTree(Key("Format11"));
    C.Store();
    H.Editor.SetText("");
    H.CommandLine.clear();
    H.Calls.clear();
    Menu(3);
    GoTo(2024, 2);
    Dialog(Cell(15 + 3));
    if (C.Box) H.AnswerMessage(0);
    Open(C.From);
    EXPECT_EQ(H.Editor.GetText(), C.Editor ? Day : "");
    EXPECT_EQ(H.CommandLine, C.CommandLine ? Day : "");
    EXPECT_EQ(CallsOf(UiCall::Message).size(), C.Box ? 1u : 0u);
    ExpectNoEmulatorFailures();
  }
  // F4 on the calendar's item shows what a day delivers; OK saves it.
  DeleteRegistryTree(Key("Format11"));
  SetString(Key("Format11"), "Name", "Kept");
  H.Calls.clear();
  Menu(3, MenuAnswer::BreakKey, VK_F4);
  Dialog(MainItem("Main2", 8));
  Menu(-1, MenuAnswer::Esc);
  Open();
  auto &Items = CallsOf(UiCall::Dialog)[0]->DialogData.Items;
  EXPECT_EQ(std::string(Items[MainItem("Main2", 6)].Data), P->Msg(86));
  int Edits = 0;
  for (auto &I : Items) Edits += I.Type == DI_EDIT;
  EXPECT_EQ(Edits, 1) << "the format alone: nothing uses a name of the calendar's slot";
  EXPECT_EQ(ReadString(Key("Format11"), "Name"), "Kept") << "a name stored before stays";
  EXPECT_EQ(Items[MainItem("Main2", 1)].Selected, 1) << "insert by origin";
  EXPECT_EQ(Items[MainItem("Main2", 11)].Selected, 0);
  EXPECT_EQ(ReadString(Key("Format11"), "Format"), P->Msg(86));
  EXPECT_EQ(ReadDWord(Key("Format11"), "Mode"), 0x10000u);
}

// Where the host has dialogs with a procedure (DialogEx), a double click on
// a day chooses it (a click only marks it) and the year and month questions
// open above the calendar, which stays on screen. A host whose record ends
// before those services gets the plain dialogs: the questions come after the
// calendar has gone, and Enter chooses a day.
TEST_F(AlmanacCalendar, DoubleClickChoosesADayAndQuestionsShowAboveTheCalendar) {
  for (bool WithProc : {true, false}) {
    SCOPED_TRACE(WithProc ? "DialogEx" : "a short startup record");
    H.Reset();
    ASSERT_TRUE(LoadAlmanac());
    if (!WithProc) HandShortStartupInfo(P);
    SetString(Key("Format11"), "Format", "%Y-%m-%d");
    SetDWord(Key("Format11"), "Mode", 0x10000);
    // A click marks a day and delivers nothing.
    Menu(3);
    DialogAnswer Mark;
    Mark.Actions = {ClickItem(Cell(15)), PressEsc()};
    H.AnswerDialog(Mark);
    Open();
    EXPECT_EQ(H.CommandLine, "");
    // A double click chooses the day (plain dialogs: it only marks it, Enter chooses).
    H.Calls.clear();
    Menu(3);
    GoTo(2024, 2);
    DialogAnswer Choose;
    Choose.Actions = {ClickItem(Cell(10 + 3)), DoubleClickItem(Cell(15 + 3))};
    if (!WithProc) Choose.Actions.push_back(PressEnter());
    H.AnswerDialog(Choose);
    Open();
    EXPECT_EQ(H.CommandLine, "2024-02-15");
    for (auto &C : H.Calls) {
      if (C.Type != UiCall::Dialog) continue;
      const DialogCall &D = C.DialogData;
      EXPECT_EQ(D.WithProc, WithProc);
      if (C.Title() == P->Msg(68)) {
        int Hints = 0;
        for (auto &I : D.Items) Hints += (I.Flags & DIF_SEPARATOR) && P->Msg(81) == I.Data;
        EXPECT_EQ(Hints, 1) << "the calendar says how a day is chosen";
      }
      bool Question = C.Title() == P->Msg(64) || C.Title() == P->Msg(66);
      EXPECT_EQ(D.Beneath, Question && WithProc ? 1 : 0) << C.Title() << ": the calendar beneath";
    }
    ExpectNoEmulatorFailures();
    H.CommandLine.clear();
  }
}

// By keyboard the mark follows the cursor, and Enter takes the day under
// it. With a dialog procedure the arrows go by day and by week, and past the
// first or last day the calendar turns to the month before or after, on the
// day the move reached; a host without one moves by its own rules.
TEST_F(AlmanacCalendar, ArrowsMoveTheMarkAndTurnTheMonth) {
  for (bool WithProc : {true, false}) {
    SCOPED_TRACE(WithProc ? "DialogEx" : "a short startup record");
    H.Reset();
    ASSERT_TRUE(LoadAlmanac());
    if (!WithProc) HandShortStartupInfo(P);
    SetString(Key("Format11"), "Format", "%Y-%m-%d");
    SetDWord(Key("Format11"), "Mode", 0x10000);
    Menu(3);
    GoTo(2024, 2);  // February 2024 begins on a Thursday (cell 4), 29 days
    DialogAnswer Keys;
    Keys.Actions = {ClickItem(Cell(3 + 15)), PressKey(KEY_RIGHT)};
    if (WithProc) {
      Keys.Actions.push_back(PressKey(KEY_DOWN));  // the 23rd
      Keys.Actions.push_back(PressKey(KEY_DOWN));  // the 30th: 1 March
      H.AnswerDialog(Keys);
      DialogAnswer March;  // begins on a Friday (cell 5)
      March.Actions = {PressKey(KEY_LEFT)};  // the day before the 1st: 29 February
      H.AnswerDialog(March);
      DialogAnswer Back;
      Back.Actions = {PressKey(KEY_UP), PressKey(KEY_UP), PressEnter()};  // the 22nd, the 15th
      H.AnswerDialog(Back);
    } else {
      Keys.Actions.push_back(PressEnter());
      H.AnswerDialog(Keys);
    }
    Open();
    EXPECT_EQ(H.CommandLine, WithProc ? "2024-02-15" : "2024-02-16");
    auto C = Calendars();
    if (WithProc) {
      ASSERT_EQ(C.size(), 5u);
      EXPECT_STREQ(C[2]->Items[Cell(54)].Data, "February");
      EXPECT_EQ(Highlighted(C[2]->Final), 3 + 23) << "the mark went with the cursor";
      EXPECT_STREQ(C[3]->Items[Cell(54)].Data, "March");
      EXPECT_EQ(Highlighted(C[3]->Items), 4 + 1);
      EXPECT_TRUE(C[3]->Items[Cell(4 + 1)].Focus);
      EXPECT_EQ(Highlighted(C[4]->Items), 3 + 29);
      EXPECT_TRUE(C[4]->Items[Cell(3 + 29)].Focus);
    } else {
      ASSERT_EQ(C.size(), 3u);
      EXPECT_EQ(Highlighted(C[2]->Final), 3 + 16);
    }
    ExpectNoEmulatorFailures();
    H.CommandLine.clear();
  }
}

// Names of days and months follow the language the host chose, in every
// host: a month after a day's number as a date writes it. The Russian texts
// reach the host in its OEM code page (866), as every text of the plug-in.
TEST_F(AlmanacCalendar, NamesOfDaysAndMonthsFollowTheLanguage) {
  auto From866 = [](const std::string &Oem) {
    wchar_t Wide[256];
    char Utf8[512];
    int N = MultiByteToWideChar(866, 0, Oem.data(), (int)Oem.size(), Wide, 256);
    N = WideCharToMultiByte(CP_UTF8, 0, Wide, N, Utf8, sizeof Utf8, nullptr, nullptr);
    return std::string(Utf8, N > 0 ? N : 0);
  };
  struct {
    const char *Language;
    HostProfile Host;
    const char *Expected;
  } Cases[] = {
      {"English", HostProfile::Classic, "Sunday 13 December|December 2026|Sun 13 Dec|Dec"},
      {"Russian", HostProfile::Classic, "воскресенье 13 декабря|декабрь 2026|Вс 13 дек|дек"},
      {"Russian", HostProfile::Later, "воскресенье 13 декабря|декабрь 2026|Вс 13 дек|дек"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Language);
    H.Reset();
    H.Profile = C.Host;
    H.SetLanguage(C.Language);
    ASSERT_TRUE(LoadAlmanac());
    SetString(Key("Format11"), "Format", "%A %d %B|%B %Y|%a %e %b|%b");
    SetDWord(Key("Format11"), "Mode", 0x10000);
    Menu(3);
    GoTo(2026, 12);  // begins on a Tuesday (cell 2)
    Dialog(Cell(1 + 13));
    Open();
    EXPECT_EQ(From866(H.CommandLine), C.Expected);
    ExpectNoEmulatorFailures();
    H.CommandLine.clear();
  }
}

// Dialog.gen reads and parses a dialog file again only when its size or
// write time changed: a file that nobody may open still shows as before.
TEST_F(AlmanacCalendar, DialogFileReadAgainOnlyWhenItChanged) {
  char Temp[MAX_PATH];
  GetTempPathA(sizeof Temp, Temp);
  std::string Dir = std::string(Temp) + "almanac-kept-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(Dir.c_str(), nullptr);
  for (const char *F : {"Almanac.dll", "Dialog.gen", "AlmanacEng.lng", "Almanac.dlg", "Calendar.dlg"})
    ASSERT_TRUE(CopyFileA(DistPath(std::string("Almanac/") + F).c_str(), (Dir + "\\" + F).c_str(), FALSE));
  std::string File = Dir + "\\Calendar.dlg";
  std::string Original;
  if (FILE *F = fopen(File.c_str(), "rb")) {
    char Buf[4096];
    size_t N;
    while ((N = fread(Buf, 1, sizeof Buf, F)) > 0) Original.append(Buf, N);
    fclose(F);
  }
  auto Rewrite = [&](const char *Button, int Seconds) {
    std::string Text = Original;
    size_t At = Text.find("text \"<<\"");
    ASSERT_NE(At, std::string::npos);
    Text.replace(At + 6, 2, Button);
    FILE *F = fopen(File.c_str(), "wb");
    ASSERT_TRUE(F);
    fwrite(Text.data(), 1, Text.size(), F);
    fclose(F);
    // A write time of its own, whatever the file system's resolution.
    HANDLE H = CreateFileA(File.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME T;
    GetSystemTimeAsFileTime(&T);
    ULARGE_INTEGER U = {{T.dwLowDateTime, T.dwHighDateTime}};
    U.QuadPart += (ULONGLONG)Seconds * 10000000;
    T.dwLowDateTime = U.LowPart, T.dwHighDateTime = U.HighPart;
    SetFileTime(H, nullptr, nullptr, &T);
    CloseHandle(H);
  };
  ASSERT_TRUE(LoadAlmanac(Dir + "\\Almanac.dll"));
  auto Shown = [&] {
    H.Calls.clear();
    Menu(3);
    Dialog(-1);
    Open();
    auto C = Calendars();
    return C.size() == 1 ? std::string(C[0]->Items[Cell(50)].Data) : "<" + std::to_string(C.size()) + " calendars>";
  };
  EXPECT_EQ(Shown(), "<<");
  {
    HANDLE Locked = CreateFileA(File.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Shown(), "<<") << "unchanged: not read again";
    CloseHandle(Locked);
  }
  Rewrite("[[", 10);  // the same size, a new write time
  EXPECT_EQ(Shown(), "[[");
  Rewrite("<<<", 10);  // a new size, the same write time
  EXPECT_EQ(Shown(), "<<<");
  H.Reset();
  for (const char *F : {"Almanac.dll", "Dialog.gen", "AlmanacEng.lng", "Almanac.dlg", "Calendar.dlg"})
    DeleteFileA((Dir + "\\" + F).c_str());
  RemoveDirectoryA(Dir.c_str());
}
