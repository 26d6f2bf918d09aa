// Almanac's native face in the emulator playing the 3.0 host.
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
  Store.Set(L"NativeSince", Marker);  // nothing to take over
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
  EXPECT_TRUE(P && Setting(P, L"NativeSince"));
}

}  // namespace
