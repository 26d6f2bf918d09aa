// Almanac's on-screen indicator, drawing into the real console screen
// buffer. Needs a terminal: ctest runs each test on a pseudo-terminal of its
// own (on-terminal.sh); run without one, every test fails at once.
#include "almanac_fixture.h"
#include "starting_threads.h"

#include <tlhelp32.h>

#include <algorithm>
#include <functional>

using namespace emu;

// Live threads of this process other than the calling one that run code in
// [Image, Image + Size), or have not started yet (Wine knows a thread's start
// address only once it runs).
static int ThreadsRunningIn(const BYTE *Image, size_t Size) {
  return CountOtherThreads([Image, Size](HANDLE T) {
    const BYTE *Start = nullptr;
    const int ThreadQuerySetWin32StartAddress = 9;
    return QueryThreadInformation()(T, ThreadQuerySetWin32StartAddress, &Start, sizeof Start,
                                    nullptr) == 0 &&
           (!Start || (Start >= Image && Start < Image + Size));
  });
}

class AlmanacIndicator : public AlmanacTest {
protected:
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  SHORT Width = 0;

  void SetUp() override {
    AlmanacTest::SetUp();
    CONSOLE_SCREEN_BUFFER_INFO Info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(Out, &Info))
        << "no console: the indicator's tests need a terminal (ctest gives each one; "
           "by hand run it under script -qec)";
    Width = Info.dwSize.X;
    SetConsoleTitleA("before");
  }
  // The next test must not meet an indicator of this one: a choice while one
  // runs counts as a stop. (Its thread keeps the plug-in loaded.)
  void TearDown() override {
    AlmanacTest::TearDown();
    if (Image) EXPECT_TRUE(WaitForIndicatorEnd(30000)) << "an indicator thread did not end";
  }
  void Settings(const char *Format, DWORD Pause, DWORD Color, DWORD X, DWORD Y, DWORD Title = 0,
                DWORD Switch = 0) {
    std::string K = Key("Indicator");
    SetDWord(K, "Custom", 1);
    SetString(K, "Format", Format);
    SetDWord(K, "Pause", Pause);
    SetDWord(K, "Color", Color);
    SetDWord(K, "Xcoord", X);
    SetDWord(K, "Ycoord", Y);
    SetDWord(K, "Title", Title);
    SetDWord(K, "SwitchMode", Switch);
  }
  // Characters and colours in one call, as the host paints.
  void Paint(COORD At, const std::string &Text, WORD Attr) {
    std::vector<CHAR_INFO> Cells(Text.size());
    for (size_t I = 0; I < Text.size(); I++) {
      Cells[I].Char.AsciiChar = Text[I];
      Cells[I].Attributes = Attr;
    }
    COORD Size = {(SHORT)Text.size(), 1}, Origin = {0, 0};
    SMALL_RECT Rect = {At.X, At.Y, (SHORT)(At.X + Text.size() - 1), At.Y};
    WriteConsoleOutputA(Out, Cells.data(), Size, Origin, &Rect);
  }
  std::string Cells(COORD At, size_t Len, std::vector<WORD> *Attrs = nullptr) {
    std::string T(Len, '\0');
    std::vector<WORD> A(Len);
    DWORD N;
    ReadConsoleOutputCharacterA(Out, &T[0], (DWORD)Len, At, &N);
    ReadConsoleOutputAttribute(Out, A.data(), (DWORD)Len, At, &N);
    if (Attrs) *Attrs = A;
    return T;
  }
  // Waits until the cells hold Text in Attr; the milliseconds it took, or -1.
  int WaitFor(COORD At, const std::string &Text, WORD Attr, int Limit = 30000) {
    DWORD Start = GetTickCount();
    while ((int)(GetTickCount() - Start) < Limit) {
      std::vector<WORD> A;
      if (Cells(At, Text.size(), &A) == Text &&
          std::all_of(A.begin(), A.end(), [&](WORD W) { return W == Attr; }))
        return (int)(GetTickCount() - Start);
      Sleep(1);
    }
    return -1;
  }
  bool WaitForTitle(const char *Text, int Limit = 30000) {
    DWORD Start = GetTickCount();
    char Title[80] = "";
    while ((int)(GetTickCount() - Start) < Limit) {
      GetConsoleTitleA(Title, sizeof Title);
      if (!strcmp(Title, Text)) return true;
      Sleep(1);
    }
    return false;
  }
  // Waits until no thread of the plug-in runs any more: the indicator has
  // put back the cells and the title and let go of its running flag.
  // Calls Meanwhile at each look.
  bool WaitForIndicatorEnd(int Limit = 30000, const std::function<void()> &Meanwhile = {}) {
    DWORD Start = GetTickCount();
    while ((int)(GetTickCount() - Start) < Limit) {
      if (Meanwhile) Meanwhile();
      if (ThreadsRunningIn(Image, ImageSize) == 0) return true;
      Sleep(1);
    }
    return false;
  }
  int IndicatorThreads() { return ThreadsRunningIn(Image, ImageSize); }
  void Choose() {
    // Where the plug-in's code lies, for telling its threads from others.
    Image = (const BYTE *)P->Module;
    const IMAGE_NT_HEADERS *Nt =
        (const IMAGE_NT_HEADERS *)(Image + ((const IMAGE_DOS_HEADER *)Image)->e_lfanew);
    ImageSize = Nt->OptionalHeader.SizeOfImage;
    Menu(2);
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  }
  const BYTE *Image = nullptr;
  size_t ImageSize = 0;
};

TEST_F(AlmanacIndicator, DrawnRepairedAndRestored) {
  ASSERT_TRUE(LoadAlmanac());
  const DWORD Pause = 2000;
  Settings("IND", Pause, 0x1E, 2, 1, 1);
  COORD At = {(SHORT)(Width - 3 - 2), 1};
  Paint(At, "old", 0x07);
  DWORD Chosen = GetTickCount();
  Choose();
  ASSERT_GE(WaitFor(At, "IND", 0x1E), 0) << "right end 2 columns from the edge, row 1";
  // The title is set before the cells are drawn.
  char Title[80] = "";
  GetConsoleTitleA(Title, sizeof Title);
  EXPECT_STREQ(Title, "IND");
  // The host paints over it: drawn again at once (well within its time),
  // the new content kept.
  Paint(At, "new", 0x2F);
  EXPECT_GE(WaitFor(At, "IND", 0x1E, 1000), 0) << "not drawn again";
  if (WaitFor(At, "new", 0x2F, Pause + 10000) < 0) {
    std::vector<WORD> A;
    std::string C = Cells(At, 3, &A);
    FAIL() << "left: " << C << " " << std::hex << A[0] << " " << A[1] << " " << A[2];
  }
  EXPECT_GE(GetTickCount() - Chosen, Pause) << "shown for its time";
  // The title is put back after the cells.
  EXPECT_TRUE(WaitForTitle("before")) << (GetConsoleTitleA(Title, sizeof Title), Title);
}

TEST_F(AlmanacIndicator, SwitchModeOneRemovesItZeroLeavesIt) {
  ASSERT_TRUE(LoadAlmanac());
  COORD At = {(SHORT)(Width - 2), 0};
  for (DWORD Switch : {1u, 0u}) {
    SCOPED_TRACE(Switch);
    // Long enough that "at once" and "at its time" never meet, however
    // slowly the machine runs.
    const DWORD Pause = Switch ? 20000 : 4000;
    Settings("SW", Pause, 0x4F, 0, 0, 0, Switch);
    Paint(At, "..", 0x07);
    DWORD Chosen = GetTickCount();
    Choose();
    ASSERT_GE(WaitFor(At, "SW", 0x4F), 0);
    DWORD Second = GetTickCount();
    Choose();
    if (!Switch) {
      // The second choice's thread has come and gone: the text stays.
      DWORD Waited = GetTickCount();
      while (IndicatorThreads() > 1 && GetTickCount() - Waited < Pause) Sleep(1);
      EXPECT_EQ(Cells(At, 2), "SW") << "removed by the second choice";
    }
    ASSERT_GE(WaitFor(At, "..", 0x07, Pause + 10000), 0);
    if (Switch) EXPECT_LT(GetTickCount() - Second, 5000u) << "removed at once";
    else EXPECT_GE(GetTickCount() - Chosen, Pause) << "left alone";
    ASSERT_TRUE(WaitForIndicatorEnd());
  }
}

TEST_F(AlmanacIndicator, DisplayTimeFromMessage9AndColourUnderTheText) {
  ASSERT_TRUE(LoadAlmanac());
  Settings("T9", 0, 0, 0, 2);
  COORD At = {(SHORT)(Width - 2), 2};
  Paint(At, "xy", 0x5A);
  ASSERT_GT(atoi(P->Msg(9).c_str()), 0) << "the language file's time";
  // A time of its own, long enough to be seen however slowly the first
  // drawing comes, and unlike the 1000 ms taken when the message has none.
  const int Ms = 2500;
  P->Messages[9] = std::to_string(Ms);
  DWORD Chosen = GetTickCount();
  Choose();
  ASSERT_GE(WaitFor(At, "T9", 0x5A), 0) << "the colour found under the text";
  DWORD Shown = GetTickCount();
  ASSERT_GE(WaitFor(At, "xy", 0x5A, Ms + 10000), 0);
  EXPECT_GE(GetTickCount() - Chosen, (DWORD)Ms);
  EXPECT_LT(GetTickCount() - Shown, (DWORD)Ms + 1500);
}

TEST_F(AlmanacIndicator, EmptyTextShowsNothingAndEndsCleanly) {
  ASSERT_TRUE(LoadAlmanac());
  Settings("", 300, 0x1E, 0, 0);
  COORD At = {(SHORT)(Width - 4), 0};
  Paint(At, "keep", 0x07);
  // Watched for as long as the indicator runs.
  std::string Seen = "keep";
  auto Watch = [&] {
    std::string Now = Cells(At, 4);
    if (Now != "keep") Seen = Now;
  };
  Choose();
  EXPECT_TRUE(WaitForIndicatorEnd(10000, Watch));
  EXPECT_EQ(Seen, "keep");
  // A place outside the buffer: nothing is shown, the time still runs out.
  Settings("far", 200, 0x1E, 0xFFFF, 0);
  Choose();
  EXPECT_TRUE(WaitForIndicatorEnd(10000, Watch)) << "did not end by itself";
  EXPECT_EQ(Seen, "keep");
  // Ended: the next choice starts a new indicator. (Shown long enough to be
  // seen however slowly its first drawing comes.)
  Settings("next", 2000, 0x1E, 0, 0);
  Choose();
  EXPECT_GE(WaitFor(At, "next", 0x1E), 0);
  EXPECT_GE(WaitFor(At, "keep", 0x07, 12000), 0);
}

TEST_F(AlmanacIndicator, CtrlOffEndsItWhenTheHeldKeysChange) {
  ASSERT_TRUE(LoadAlmanac());
  keybd_event(VK_CONTROL, 0, 0, 0);
  bool Held = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  if (!Held) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(Held) << "this system does not let a test hold a key down";
  Settings("CT", 20000, 0x3F, 0, 3);
  SetDWord(Key("Indicator"), "CtrlOff", 1);
  COORD At = {(SHORT)(Width - 2), 3};
  Paint(At, "--", 0x07);
  Choose();
  ASSERT_GE(WaitFor(At, "CT", 0x3F), 0);
  DWORD Released = GetTickCount();
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_GE(WaitFor(At, "--", 0x07, 30000), 0);
  EXPECT_LT(GetTickCount() - Released, 5000u) << "ended by the release, not the time";
}

// Live threads of this process (Wine lists an ended thread for a while).
static int ThreadCount() {
  HANDLE Snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (Snap == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 E;
  E.dwSize = sizeof E;
  int N = 0;
  for (BOOL More = Thread32First(Snap, &E); More; More = Thread32Next(Snap, &E))
    if (E.th32OwnerProcessID == GetCurrentProcessId()) {
      HANDLE T = OpenThread(THREAD_QUERY_INFORMATION, FALSE, E.th32ThreadID);
      DWORD Code = STILL_ACTIVE;
      if (T) {
        GetExitCodeThread(T, &Code);
        CloseHandle(T);
      }
      if (Code == STILL_ACTIVE) N++;
    }
  CloseHandle(Snap);
  return N;
}

TEST_F(AlmanacIndicator, StartedAndStoppedRepeatedly) {
  ASSERT_TRUE(LoadAlmanac());
  // Long enough that only the second choice ends it.
  Settings("ST", 20000, 0x5E, 1, 4, 1, 1);
  COORD At = {(SHORT)(Width - 2 - 1), 4};
  Paint(At, "ab", 0x07);
  // The count at rest, after some rounds. GoogleTest starts a thread of its
  // own at a thread's first SCOPED_TRACE (it watches for the thread's end):
  // started here, the rounds' traces add none.
  { SCOPED_TRACE("first trace"); }
  for (int I = 0; I < 10; I++) {
    Choose();
    ASSERT_GE(WaitFor(At, "ST", 0x5E), 0);
    ThreadCount();
    Choose();
    ASSERT_GE(WaitFor(At, "ab", 0x07), 0);
    ASSERT_TRUE(WaitForIndicatorEnd());
  }
  int Base = ThreadCount();
  ASSERT_GT(Base, 0);
  int MostThreads = Base, Slowest = 0;
  DWORD Started = GetTickCount();
  // 250, not 1,000: a round takes some 70 ms under Wine, and the whole
  // terminal run must stay within its time.
  const int Rounds = 250;
  for (int I = 0; I < Rounds; I++) {
    SCOPED_TRACE("round " + std::to_string(I));
    Choose();
    int Shown = WaitFor(At, "ST", 0x5E);
    ASSERT_GE(Shown, 0) << "not shown: the last indicator still counts as running";
    MostThreads = std::max(MostThreads, ThreadCount());
    Choose();
    int Gone = WaitFor(At, "ab", 0x07);
    ASSERT_GE(Gone, 0) << "the cells were not put back";
    // The worker still restores the title and lets go of the running flag
    // after the cells: a choice in that moment counts as a stop.
    ASSERT_TRUE(WaitForIndicatorEnd()) << "the worker did not end";
    Slowest = std::max(Slowest, std::max(Shown, Gone));
  }
  DWORD Took = GetTickCount() - Started;
  printf("%d starts and stops in %lu ms; threads %d at rest, %d at most; slowest step %d ms\n",
         Rounds, (unsigned long)Took, Base, MostThreads, Slowest);
  int Rest = ThreadCount();
  RecordProperty("Milliseconds", (int)Took);
  RecordProperty("MostThreads", MostThreads);
  RecordProperty("BaseThreads", Base);
  RecordProperty("RestThreads", Rest);
  // One worker at most runs at a time, and none is left.
  EXPECT_LE(MostThreads, Base + 1) << "two workers at once";
  EXPECT_LE(Rest, Base) << "workers are left alive";
  char Title[80] = "";
  GetConsoleTitleA(Title, sizeof Title);
  EXPECT_STREQ(Title, "before");
  // Left at rest: the next choice shows it again, by itself it ends. (Shown
  // long enough to be seen however slowly its first drawing comes.)
  Settings("ST", 2000, 0x5E, 1, 4, 1, 1);
  Choose();
  EXPECT_GE(WaitFor(At, "ST", 0x5E), 0);
  EXPECT_GE(WaitFor(At, "ab", 0x07, 12000), 0);
}

// The settings refuse an X or Y that would put the time, as its format
// gives it now, off the screen buffer; the edges themselves are taken. The
// box says why; the dialog shows again.
TEST_F(AlmanacIndicator, SettingsKeepTheTimeOnTheScreen) {
  CONSOLE_SCREEN_BUFFER_INFO Info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(Out, &Info));
  const int Height = Info.dwSize.Y;
  auto Ind = [](int Id) { return MainItem("Indicator", Id); };
  struct Case {
    int Id;
    const char *Name;
    int Value, Most, Message;  // Message 0: taken
  } Cases[] = {
      {8, "Xcoord", Width - 3, Width - 3, 0},
      {8, "Xcoord", Width - 2, Width - 3, 83},
      {9, "Ycoord", Height - 1, Height - 1, 0},
      {9, "Ycoord", Height, Height - 1, 84},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Name << " " << C.Value);
    H.Reset();
    DeleteRegistryTree(RootKey);
    Settings("IND", 100, 0, 0, 0);  // three characters
    ASSERT_TRUE(LoadAlmanac());
    Menu(2);
    Dialog(Ind(20), {{Ind(C.Id), std::to_string(C.Value)}});
    if (C.Message) H.AnswerMessage(0), Dialog(-1);
    EXPECT_EQ(P->Configure(0), 1);
    ExpectNoEmulatorFailures();
    EXPECT_EQ(ReadDWord(Key("Indicator"), C.Name), C.Message ? 0u : (DWORD)C.Value);
    auto Boxes = CallsOf(UiCall::Message);
    ASSERT_EQ(Boxes.size(), C.Message ? 1u : 0u);
    if (C.Message)
      EXPECT_EQ(Boxes[0]->MessageData.Lines,
                std::vector<std::string>({P->Msg(29), P->Msg(C.Message) + " " + std::to_string(C.Most) + ".",
                                          P->Msg(85), P->Msg(27)}));
  }
}
