// Almanac's native face in the emulator playing the 3.0 host.
#include "almanac_fixture.h"
#include "native_fixture.h"

#include "version.h"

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
  // A user of this test's own (the host's -u, passed on as FARUSER), so that
  // no other test that starts the native build meets this key.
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

}  // namespace
