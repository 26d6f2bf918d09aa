// Almanac's native face in the emulator playing the 3.0 host.
#include "almanac_fixture.h"
#include "native_fixture.h"

#include "version.h"

#include <algorithm>
#include <string>

namespace {

class AlmanacNative : public NativeHostTest {
protected:
  emu::NativePlugin *Load() {
    emu::NativePlugin *P = LoadNative("Almanac/Almanac.dll");
    return P;
  }
  void Menu(int Item) {
    emu::MenuAnswer A;
    A.Highlight = Item;
    H.AnswerMenu(A);
  }
  void Dialog(int Close, std::vector<std::pair<int, std::string>> Texts = {},
              std::vector<std::pair<int, int>> Selected = {}) {
    H.AnswerDialog(Closing(Close, Texts, Selected));
  }
  // The attribute of the first cell of a dialog's item, as last drawn.
  static int Attribute(const emu::UiCall &C, int Item) {
    for (const emu::PlacedItem &P : emu::Place(C, 80, 25).Items)
      if (P.Index == Item) return emu::DialogCellAttribute(C, P.X1, P.Y1);
    ADD_FAILURE() << "no item " << Item << " on the screen";
    return -1;
  }
};

// A macro's call with an argument of any kind delivers at once where the
// macro ran (here the editor) and answers with the text delivered: a text
// is a format in any script, a number (whole, or written as text) a slot of
// the formats menu, kept in the host's store.
TEST_F(AlmanacNative, MacroCallDeliversAFormatOrASlotAndAnswersWithIt) {
  emu::NativePlugin *P = Load();
  ASSERT_TRUE(P);
  emu::SettingsKey &Store = H.NativeSettings(P->Guid);
  emu::SettingsValue Marker;
  Marker.Number = 1;
  Store.Set(L"TakenOver", Marker);  // nothing to take over
  emu::SettingsKey *Slot = Store.Subkey(L"Format3", true);
  emu::SettingsValue Format, Mode;
  Format.Type = far3::FST_STRING;
  Format.String = L"\u10D2\u10D0 %% \U0001F600";
  Mode.Number = 0x10000;  // inserted where the call came from
  Slot->Set(L"Format", Format);
  Slot->Set(L"Mode", Mode);
  struct {
    emu::MacroValue Argument;
    std::wstring Delivered;
  } Cases[] = {
      {emu::MacroString(L"\u0416\u03A9 %%"), L"\u0416\u03A9 %"},
      {emu::MacroInteger(3), L"\u10D2\u10D0 % \U0001F600"},
      {emu::MacroDouble(3.0), L"\u10D2\u10D0 % \U0001F600"},
      {emu::MacroString(L"3"), L"\u10D2\u10D0 % \U0001F600"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Argument.Type);
    SetText(L"");
    emu::MacroResult R = Call(P, {C.Argument});
    ASSERT_TRUE(R.Value);
    ASSERT_EQ(R.Values.size(), 1u);
    EXPECT_TRUE(R.Values[0].String == C.Delivered);
    // At the cursor, which stays where the last text ended.
    EXPECT_NE(Text().find(C.Delivered), std::wstring::npos) << "the text in the editor";
  }
}

// On its first start the native build takes over what the 1.x build kept in
// the host's key for 1.x plug-ins (texts in the OEM page), once: the key
// stays as it was, and the store keeps a mark that it was done.
TEST_F(AlmanacNative, SettingsOfThe1xBuildAreTakenOverOnce) {
  // A user of this test's own (named in FARUSER, as a user may set it; the
  // 3.0 host's -u reaches a plug-in only on its command line), so that no
  // other test that starts the native build meets this key.
  const std::string User = "AlmanacTakeover" + std::to_string(GetCurrentProcessId());
  const std::string UserKey = "Software\\Far Manager\\Users\\" + User;
  const std::string Key = UserKey + "\\Plugins\\Almanac";
  const char *Path = Key.c_str();
  SetEnvironmentVariableA("FARUSER", User.c_str());
  HKEY Auto;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(Path) + "\\Auto").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &Auto, nullptr),
            ERROR_SUCCESS);
  const char Format[] = "\x8E%Y";
  DWORD One = 1;
  RegSetValueExA(Auto, "Format", 0, REG_SZ, (const BYTE *)Format, sizeof Format);
  RegSetValueExA(Auto, "Custom", 0, REG_DWORD, (const BYTE *)&One, sizeof One);
  RegCloseKey(Auto);
  emu::NativePlugin *P = Load();
  wchar_t Expected[8] = L"";
  MultiByteToWideChar(CP_OEMCP, 0, Format, -1, Expected, 8);
  const emu::SettingsValue *Taken = P ? Setting(P, L"Format", L"Auto") : nullptr;
  const emu::SettingsValue *Custom = P ? Setting(P, L"Custom", L"Auto") : nullptr;
  EXPECT_TRUE(Taken && Taken->Type == far3::FST_STRING && Taken->String == Expected);
  EXPECT_TRUE(Custom && Custom->Type == far3::FST_QWORD && Custom->Number == 1);
  HKEY Kept;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(Path) + "\\Auto").c_str(), 0, KEY_READ, &Kept),
            ERROR_SUCCESS) << "the 1.x key is left as it was";
  RegCloseKey(Kept);
  RegDeleteTreeA(HKEY_CURRENT_USER, UserKey.c_str());
  SetEnvironmentVariableA("FARUSER", nullptr);
  EXPECT_TRUE(P && Setting(P, L"TakenOver"));
}

// Items of a colour of their own are drawn in it, as the 1.x build draws
// them: the calendar's days outside its month grey, the colour dialog's
// radio buttons in their colours and its sample in the colour chosen, again
// after the colours were changed; the rest in the host's colours.
TEST_F(AlmanacNative, ItemsOfAColourOfTheirOwnAreDrawnInIt) {
  emu::NativePlugin *P = Load();
  ASSERT_TRUE(P);
  SeedNumber(P->Guid, L"NativeSince", 1);
  emu::SettingsValue Stored;
  Stored.Number = 0x1E;
  H.NativeSettings(P->Guid).Subkey(L"Indicator", true)->Set(L"Color", Stored);
  auto Cal = [](const char *Name, int Id) { return CalItem(Name, Id); };
  auto Col = [](int Id) { return ItemOf("color.dlg", "Color Select", Id); };
  auto Ind = [](int Id) { return MainItem("Indicator", Id); };
  // February 2021: Monday the 1st, 28 days, so cells 29 on are March's.
  Menu(3);
  Dialog(Cal("Calendar", 51));
  Dialog(Cal("Set Year", 60), {{Cal("Set Year", 51), "2021"}});
  Dialog(Cal("Calendar", 54));
  Dialog(Cal("Set Month", 60), {}, {{Cal("Set Month", 2), 1}});
  Dialog(-1);
  H.OpenNative(*P, far3::OPEN_PLUGINSMENU, &P->MenuGuids[0], 0);
  Menu(2);
  Dialog(Ind(20), {}, {{Ind(12), 1}});
  Dialog(Col(243), {}, {{Col(16 + 4), 1}, {Col(31 + 2), 1}});
  Dialog(Col(242));
  Dialog(-1);
  H.ConfigureNative(*P);
  std::vector<const emu::UiCall *> D;
  for (auto &C : H.Calls)
    if (C.Type == emu::UiCall::Dialog) D.push_back(&C);
  ASSERT_EQ(D.size(), 9u);
  struct {
    const char *What;
    size_t Call;
    int Item, Attribute;
  } Cases[] = {
      {"a day of the month", 4, Cal("Calendar", 28), 0x70},
      {"a day of the next month", 4, Cal("Calendar", 29), 0x78},
      {"the month's button", 4, Cal("Calendar", 54), 0x70},
      {"the stored colour's sample", 6, Col(243), 0x1E},
      {"foreground 1", 6, Col(17), 0x01},
      {"background 0xC", 6, Col(43), 0xC0},
      {"the sample once changed", 7, Col(243), 0x24},
      {"the indicator's own text", 8, Ind(6), 0x70},
  };
  for (auto &C : Cases) EXPECT_EQ(Attribute(*D[C.Call], C.Item), C.Attribute) << C.What;
}

// The clock in the native build draws into the console's screen buffer, as
// the 1.x build does, but only in ProcessSynchroEventW, on the host's
// thread: its own thread asks for ACTL_SYNCHRO and nothing else (the
// emulator reports any other service called from there). Needs a terminal:
// ctest runs each test on a pseudo-terminal of its own.
class AlmanacClock : public AlmanacNative {
protected:
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  SHORT Width = 0;
  emu::NativePlugin *P = nullptr;

  void SetUp() override {
    AlmanacNative::SetUp();
    CONSOLE_SCREEN_BUFFER_INFO Info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(Out, &Info))
        << "no console: the clock's tests need a terminal (ctest gives each one; "
           "by hand run it under script -qec)";
    Width = Info.dwSize.X;
    SetConsoleTitleW(L"before");
    P = Load();
    ASSERT_TRUE(P);
  }
  void Settings(const std::wstring &Format, unsigned Pause, unsigned Color, unsigned X, unsigned Y,
                unsigned Title, unsigned Switch) {
    emu::SettingsKey *K = H.NativeSettings(P->Guid).Subkey(L"Indicator", true);
    auto Number = [&](const wchar_t *Name, unsigned long long V) {
      emu::SettingsValue S;
      S.Number = V;
      K->Set(Name, S);
    };
    emu::SettingsValue F;
    F.Type = far3::FST_STRING;
    F.String = Format;
    K->Set(L"Format", F);
    Number(L"Custom", 1);
    Number(L"Pause", Pause);
    Number(L"Color", Color);
    Number(L"Xcoord", X);
    Number(L"Ycoord", Y);
    Number(L"Title", Title);
    Number(L"SwitchMode", Switch);
  }
  // The third item of the plug-in's menu in the editor: on, or off.
  void Choose() {
    emu::MenuAnswer A;
    A.Highlight = 2;
    H.AnswerMenu(A);
    H.OpenNative(*P, far3::OPEN_EDITOR, &P->MenuGuids[0], 0);
  }
  // The host paints: only the cells that differ from what it believes the
  // console shows.
  void Paint(COORD At, const std::wstring &Text, WORD Attr) { H.PaintConsole(At.X, At.Y, Text, Attr); }
  bool Holds(COORD At, const std::wstring &Text, WORD Attr) {
    std::vector<CHAR_INFO> Cells(Text.size());
    COORD Size = {(SHORT)Text.size(), 1}, Origin = {0, 0};
    SMALL_RECT Rect = {At.X, At.Y, (SHORT)(At.X + Text.size() - 1), At.Y};
    if (!ReadConsoleOutputW(Out, Cells.data(), Size, Origin, &Rect)) return false;
    for (size_t I = 0; I < Text.size(); I++)
      if (Cells[I].Char.UnicodeChar != Text[I] || Cells[I].Attributes != Attr) return false;
    return true;
  }
  std::wstring Title() {
    wchar_t T[80] = L"";
    GetConsoleTitleW(T, 80);
    return T;
  }
  // The host waiting for input, delivering the clock's steps, until the
  // cells hold Text in Attr (a safety net of 30 s).
  bool PumpUntil(COORD At, const std::wstring &Text, WORD Attr) {
    for (DWORD Start = GetTickCount(); GetTickCount() - Start < 30000;) {
      H.PumpSynchro(20);
      if (Holds(At, Text, Attr)) return true;
    }
    return false;
  }
  // The host not waiting for input: until the clock's thread has asked for
  // a step.
  bool AskedForAStep() {
    for (DWORD Start = GetTickCount(); GetTickCount() - Start < 30000; Sleep(1))
      if (H.PendingSynchro()) return true;
    return false;
  }
  // Whether a thread other than the host's asked for the steps.
  bool StepsAskedFromItsThread() {
    std::vector<DWORD> T = H.SynchroCallers();
    return !T.empty() && std::find(T.begin(), T.end(), GetCurrentThreadId()) == T.end();
  }
};

// Drawn where its settings say (its right end X from the edge, on row Y, in
// its colour, the title set), only as the host delivers its steps; a paint
// of the host over it is drawn over again at a later step; at its end, by a
// second choice (switch mode) or when its time is up, the cells the host
// painted last and the title come back: also a cell the host painted with
// just what the clock showed there (a window closed over it), which the
// clock cannot tell from one left alone.
TEST_F(AlmanacClock, DrawnAtItsPlaceOnlyInTheHostsStepsThenRestored) {
  struct {
    const char *Name;
    unsigned Pause, Switch;
  } Cases[] = {{"turned off", 600000, 1}, {"time up", 1500, 0}};
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::wstring Text = L"\u10D2\u0416 %Y";  // a format in any script
    Settings(Text, C.Pause, 0x1E, 2, 1, 1, C.Switch);
    SYSTEMTIME Now;
    GetLocalTime(&Now);
    std::wstring Shown = L"\u10D2\u0416 " + std::to_wstring(Now.wYear);
    COORD At = {(SHORT)(Width - Shown.size() - 2), 1};
    Paint(At, std::wstring(Shown.size(), L'.'), 0x07);
    Choose();
    ASSERT_TRUE(AskedForAStep());
    EXPECT_TRUE(Holds(At, std::wstring(Shown.size(), L'.'), 0x07)) << "drawn outside the host's steps";
    ASSERT_TRUE(PumpUntil(At, Shown, 0x1E));
    EXPECT_EQ(Title(), Shown);
    EXPECT_TRUE(StepsAskedFromItsThread());
    // A window over it, then what was under the window, whose blank in the
    // clock's colour stands where the clock shows one.
    std::wstring Last(Shown.size(), L'#');
    WORD LastAttr = 0x2F;
    Paint(At, Last, LastAttr);
    if (C.Switch) {
      ASSERT_TRUE(PumpUntil(At, Shown, 0x1E)) << "not drawn again over the host's paint";
      Last.assign(Shown.size(), L'-');
      Last[2] = ' ';
      LastAttr = 0x1E;
      Paint(At, Last, LastAttr);
      ASSERT_TRUE(PumpUntil(At, Shown, 0x1E));
      Choose();
    }
    // The title comes back last.
    for (DWORD Start = GetTickCount(); Title() != L"before" && GetTickCount() - Start < 30000;)
      H.PumpSynchro(20);
    EXPECT_EQ(Title(), L"before");
    EXPECT_TRUE(Holds(At, Last, LastAttr)) << "what the host painted last did not come back";
    EXPECT_TRUE(H.ForeignCalls().empty());
    ExpectNoEmulatorFailures();
  }
}

// The host's end with the clock on: ExitFARW puts back what it covered and
// the title, and returns with no thread of the plug-in left to ask for
// another step (the emulator reports one); a step it had asked for before
// is never delivered.
TEST_F(AlmanacClock, ExitWithTheClockOnRestoresAndLeavesNothingBehind) {
  Settings(L"EXIT", 600000, 0x4F, 0, 3, 1, 1);
  COORD At = {(SHORT)(Width - 4), 3};
  Paint(At, L"keep", 0x07);
  Choose();
  ASSERT_TRUE(PumpUntil(At, L"EXIT", 0x4F));
  ASSERT_TRUE(AskedForAStep());
  H.ExitNative(*P);
  EXPECT_TRUE(Holds(At, L"keep", 0x07));
  EXPECT_EQ(Title(), L"before");
  EXPECT_EQ(H.PumpSynchro(), 0);
  EXPECT_TRUE(Holds(At, L"keep", 0x07));
  ExpectNoEmulatorFailures();
}

}  // namespace
