// The one-time takeover of each native build, side by side: the store's mark
// that it was done, and the names earlier native builds gave that mark.
#include "native_fixture.h"

#include <string>

namespace {

class NativeTakeover : public NativeHostTest {
protected:
  std::string User;
  void TearDown() override {
    if (!User.empty())
      RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Far Manager\\Users\\" + User).c_str());
    SetEnvironmentVariableA("FARUSER", nullptr);
    NativeHostTest::TearDown();
  }
  // The host starting the loaded plug-in again, as on its next session.
  static void Restart(emu::NativePlugin *P) {
    far3::PluginStartupInfo Again = P->StartupInfo;
    Again.FSF = &P->StandardFunctions;
    P->SetStartupInfoW(&Again);
  }
};

// The first start takes a number of the 1.x build's key over and marks the
// store "TakenOver"; a store that holds that mark, or the one an earlier
// native build wrote, is the user's own from then on: a later start takes
// nothing over it.
TEST_F(NativeTakeover, OnceUnderEveryMarkANativeBuildWrote) {
  struct Row {
    const char *Dll, *Plugin, *Subkey, *Value;
    DWORD Old, Native;
    const wchar_t *EarlierMark;  // as an earlier native build named it
  } Rows[] = {
      {"Marquee/Marquee.dll", "Marquee", "", "Method", 4, 2, L"Taken over"},
      {"Courier/Courier.dll", "Courier", "", "Route", 0, 1, L"TakenOver"},
      {"Almanac/Almanac.dll", "Almanac", "Config", "NoUseMenu", 1, 0, L"NativeSince"},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Plugin);
    User = std::string("Takeover") + R.Plugin + std::to_string(GetCurrentProcessId());
    SetEnvironmentVariableA("FARUSER", User.c_str());
    std::string Key = "Software\\Far Manager\\Users\\" + User + "\\Plugins\\" + R.Plugin;
    if (*R.Subkey) Key += std::string("\\") + R.Subkey;
    SetDWord(Key, R.Value, R.Old);
    const std::wstring Value(R.Value, R.Value + strlen(R.Value)),
        Subkey(R.Subkey, R.Subkey + strlen(R.Subkey));
    emu::NativePlugin *P = LoadNative(R.Dll);
    ASSERT_TRUE(P);
    const emu::SettingsValue *Taken = Setting(P, Value, Subkey);
    ASSERT_TRUE(Taken) << "not taken over on the first start";
    EXPECT_EQ(Taken->Number, R.Old);
    EXPECT_TRUE(Setting(P, L"TakenOver")) << "no mark";
    if (wcscmp(R.EarlierMark, L"TakenOver")) EXPECT_FALSE(Setting(P, R.EarlierMark));

    // A later start over the user's own value: under any mark it stays;
    // without one (the mark alone keeps the takeover to once) it is taken
    // over again.
    for (const wchar_t *Mark : {(const wchar_t *)nullptr, L"TakenOver", R.EarlierMark}) {
      SCOPED_TRACE(testing::Message()
                   << "marked " << (Mark ? std::string(Mark, Mark + wcslen(Mark)) : "(none)"));
      // A start replaces the store (the host puts a handle's changes in
      // place as the plug-in lets it go): it is fetched again after one.
      emu::SettingsKey &Store = H.NativeSettings(P->Guid);
      Store.Erase(L"TakenOver");
      if (Mark) SeedNumber(P->Guid, Mark, 1);
      emu::SettingsValue Own;
      Own.Number = R.Native;
      (*R.Subkey ? Store.Subkey(Subkey, true) : &Store)->Set(Value, Own);
      Restart(P);
      const emu::SettingsValue *After = Setting(P, Value, Subkey);
      ASSERT_TRUE(After);
      EXPECT_EQ(After->Number, Mark ? R.Native : R.Old);
      if (Mark) H.NativeSettings(P->Guid).Erase(Mark);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Far Manager\\Users\\" + User).c_str());
  }
  EXPECT_TRUE(H.TakeFailures().empty());
}

}  // namespace
