// Courier's native build in the emulator playing the 3.0 host, sending
// through the stand-in LAN Manager: typed text reaches the messenger as
// typed, and the 1.x build's settings are taken over once.
#include "courier_keys.h"
#include "native_fixture.h"
#include "netstub/netstub.h"

#include <string>
#include <vector>

namespace {

enum { RECIPIENTS = 1, FIRST_LINE = 4, SEND = 11, HISTORY = 12 };

class CourierNative : public NativeHostTest {
protected:
  NetStub Net;
  std::string User;

  void SetUp() override {
    NativeHostTest::SetUp();
    ASSERT_TRUE(Net.Bind()) << "the stand-in netapi32.dll is not beside the test program";
    ASSERT_EQ(Net.Load(""), 0);
    // The 1.x key of a named user of this test's own, named in FARUSER (the
    // 3.0 host's -u reaches a plug-in only on its command line).
    User = std::string("CourierTest") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SetEnvironmentVariableA("FARUSER", User.c_str());
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Far Manager\\Users\\" + User).c_str());
    SetEnvironmentVariableA("FARUSER", nullptr);
    NativeHostTest::TearDown();
  }
  std::string ReadOld(const char *Name) {
    char Data[64] = "";
    DWORD Size = sizeof Data - 1;
    HKEY K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, OldKey().c_str(), 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS)
      return "(missing)";
    RegQueryValueExA(K, Name, nullptr, nullptr, (BYTE *)Data, &Size);
    RegCloseKey(K);
    return Data;
  }
  std::string OldKey() const { return "Software\\Far Manager\\Users\\" + User + "\\Plugins\\Courier"; }

  void Open(emu::NativePlugin *P) {
    far3::OpenInfo Info{sizeof Info, far3::OPEN_PLUGINSMENU, &P->MenuGuids[0], 0, nullptr};
    EXPECT_EQ(P->OpenW(&Info), nullptr) << "anything else would be taken for a panel";
  }
  static emu::DialogAnswer Press(int Item) {
    emu::DialogAnswer A;
    A.Close = Item;
    return A;
  }
  std::vector<const emu::UiCall *> Dialogs() {
    std::vector<const emu::UiCall *> Out;
    for (auto &C : H.Calls)
      if (C.Type == emu::UiCall::Dialog) Out.push_back(&C);
    return Out;
  }
};

std::wstring FromUtf8(const std::string &Text) {
  std::wstring W(Text.size() + 1, L'\0');
  W.resize(MultiByteToWideChar(CP_UTF8, 0, Text.c_str(), (int)Text.size(), &W[0], (int)W.size()));
  return W;
}

TEST_F(CourierNative, TypedTextReachesTheMessengerAsTypedAndRecallKeepsIt) {
  emu::NativePlugin *P = LoadNative("Courier/Courier.dll");
  ASSERT_TRUE(P);
  const std::string First = "ok \xE1\x83\x92\xE1\x83\x90\xE1\x83\x9B\xE1\x83\x90\xE1\x83\xA0\xE1\x83\xAF"
                            "\xE1\x83\x9D\xE1\x83\x91\xE1\x83\x90 \xCE\xB1\xCE\xB2\xCE\xB3",
                    Second = "\xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC",
                    To = "\xCE\xB2\xCE\xB7\xCF\x84\xCE\xB1";  // a recipient in Greek
  emu::DialogAnswer A;
  A.Texts = {{RECIPIENTS, To}, {FIRST_LINE, First}, {FIRST_LINE + 1, Second}};
  A.Close = SEND;
  H.AnswerDialog(A);
  Open(P);
  ASSERT_EQ(Net.MessageCount(), 1);
  const WCHAR *Recipient, *Text;
  DWORD Bytes;
  ASSERT_TRUE(Net.Message(0, &Recipient, &Text, &Bytes));
  std::wstring Sent = FromUtf8(First) + L"\r\n" + FromUtf8(Second);
  EXPECT_EQ(std::wstring(Recipient), FromUtf8(To));
  EXPECT_EQ(std::wstring(Text), Sent);
  EXPECT_EQ(Bytes, Sent.size() * sizeof(WCHAR));
  const emu::SettingsValue *Kept = Setting(P, L"COURIER_message0");
  ASSERT_TRUE(Kept);
  EXPECT_EQ(Kept->String, Sent) << "the history keeps every character";

  // The next opening: the recipients kept, Recall brings the message back whole.
  H.AnswerDialog(Press(HISTORY));
  H.AnswerDialog(Press(-1));
  Open(P);
  auto Shown = Dialogs();
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[1]->WideTexts[RECIPIENTS], FromUtf8(To));
  EXPECT_EQ(Shown[2]->WideTexts[FIRST_LINE], FromUtf8(First));
  EXPECT_EQ(Shown[2]->WideTexts[FIRST_LINE + 1], FromUtf8(Second));
  ExpectNoEmulatorFailures();
}

// The keys in the message lines, as in the 1.x build (courier_keys.h): the
// dialog's procedure reads and sets the edit cursor through the host.
TEST_F(CourierNative, KeysInTheLinesKeepTheMessageAsShown) {
  for (auto &C : CourierKeyCases()) {
    SCOPED_TRACE(C.Why);
    ASSERT_EQ(Net.Load(""), 0);
    emu::NativePlugin *P = LoadNative("Courier/Courier.dll");
    ASSERT_TRUE(P);
    H.AnswerDialog(CourierKeyAnswer(C, RECIPIENTS, FIRST_LINE, SEND));
    Open(P);
    ASSERT_EQ(Net.MessageCount(), 1);
    const WCHAR *Recipient, *Text;
    DWORD Bytes;
    ASSERT_TRUE(Net.Message(0, &Recipient, &Text, &Bytes));
    EXPECT_EQ(std::wstring(Text), C.Sent);
    ExpectNoEmulatorFailures();
    H.Reset();
    H.Profile = emu::HostProfile::Later;
    H.Window = WTYPE_EDITOR;
  }
}

TEST_F(CourierNative, TakesOverThe1xSettingsOnceAndLeavesThemThere) {
  // What the 1.x build stored in the 3.0 host: OEM texts, the route as a DWORD.
  const std::string Oem = "Gr\x81\xE1" "e";
  WCHAR Wide[16];
  Wide[MultiByteToWideChar(CP_OEMCP, 0, Oem.c_str(), -1, Wide, 16) - 1] = 0;
  SetString(OldKey(), "COURIER_message3", Oem);
  SetString(OldKey(), "Domains", "*DC:ALPHA");
  SetDWord(OldKey(), "Route", 0);
  emu::NativePlugin *P = LoadNative("Courier/Courier.dll");
  ASSERT_TRUE(P);
  const emu::SettingsValue *History = Setting(P, L"COURIER_message3"), *Sources = Setting(P, L"Domains"),
                           *Route = Setting(P, L"Route");
  ASSERT_TRUE(History && Sources && Route);
  EXPECT_EQ(History->String, std::wstring(Wide));
  EXPECT_EQ(Sources->String, L"*DC:ALPHA");
  EXPECT_EQ(Route->Number, 0u);
  EXPECT_EQ(ReadOld("COURIER_message3"), Oem) << "the 1.x key stays as it was";

  // Once only: a later start keeps what the native build has.
  SetString(OldKey(), "Domains", "ELSEWHERE");
  far3::PluginStartupInfo Again = P->StartupInfo;
  Again.FSF = &P->StandardFunctions;
  P->SetStartupInfoW(&Again);
  ASSERT_TRUE(Setting(P, L"Domains"));
  EXPECT_EQ(Setting(P, L"Domains")->String, L"*DC:ALPHA");
}

}  // namespace
