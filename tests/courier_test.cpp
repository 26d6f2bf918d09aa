// Courier loaded in the emulator, sending through the stand-in LAN Manager:
// entry points and settings, the message dialog, sending, the history,
// network browsing and the failure handler.
#include "courier_keys.h"
#include "network_fixture.h"

#include <string.h>

#include <string>
#include <vector>

using namespace emu;

namespace {

// Item indexes of the message dialog: the recipients field, Browse, seven edit lines from
// FIRST_LINE (items 4 to 10), Send and the history button. MessageDialogLayout expects 14 items,
// with item 13 the double box, so these numbers only hold while that layout holds.
enum { RECIPIENTS = 1, BROWSE = 2, FIRST_LINE = 4, SEND = 11, HISTORY = 12 };

// One message as Net recorded it. Bytes is the length Courier passed, compared with Text.size() *
// 2 to show that the terminator was not counted.
struct Sent {
  std::wstring To, Text;
  DWORD Bytes;
};

// Adds helpers over the base fixture, which supplies H, Net, RootKey and the registry setters.
// Each one either reads what H or Net recorded after a call, or builds the answers H replays to
// the dialogs, menus and boxes Courier shows.
class Courier : public NetworkTest {
protected:
  // An empty Root falls back to the fixture's RootKey. A failed load is recorded by EXPECT_NE but
  // still returns null, so callers follow with ASSERT_TRUE.
  Plugin *LoadCourier(const std::string &Root = std::string()) {
    Plugin *P = H.Load(DistPath("Courier/Courier.dll"), Root.empty() ? RootKey : Root,
                       {"OpenPlugin", "Configure"});
    EXPECT_NE(P, nullptr);
    return P;
  }

  // Net.Load returns 0 on success. The ASSERT inside a void helper ends only this helper, so the
  // calling test goes on after a failed load.
  void SetNetwork(const char *Script) { ASSERT_EQ(Net.Load(Script), 0) << "script line"; }
  // Courier's settings key under the fixture's root. Every registry read, write and delete in
  // these tests goes through it.
  std::string Key() const { return PluginKey("Courier"); }

  // Opens the key for reading only and turns both an absent key and an unreadable value into the
  // literal "(missing)", which the expectations compare against.
  std::string ReadValue(const char *Name) {
    HKEY K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key().c_str(), 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS)
      return "(missing)";
    // The buffer is zeroed and the query gets one byte less than its size, so the last byte stays
    // 0 and a stored value without a terminator still ends. A value over 8191 bytes fails the
    // query, and the status check then reports it as missing.
    std::vector<char> Data(8192, 0);
    DWORD Size = (DWORD)Data.size() - 1;
    LONG Status = RegQueryValueExA(K, Name, nullptr, nullptr, (BYTE *)Data.data(), &Size);
    RegCloseKey(K);
    return Status == ERROR_SUCCESS ? std::string(Data.data()) : "(missing)";
  }

  // Always ten entries, slots 0 to 9, with unset slots as "(missing)". Tests pad their expected
  // vectors to ten the same way.
  std::vector<std::string> History() {
    std::vector<std::string> Out;
    for (int N = 0; N < 10; N++) Out.push_back(ReadValue(("COURIER_message" + std::to_string(N)).c_str()));
    return Out;
  }

  // Writes Entries[0] to slot 0 and so on. Slot 0 holds the oldest message: after a send, the
  // history tests find the newest in the highest filled slot, and the oldest dropped from slot 0.
  void SetHistory(const std::vector<std::string> &Entries) {
    for (size_t N = 0; N < Entries.size(); N++)
      SetString(Key(), ("COURIER_message" + std::to_string(N)).c_str(), Entries[N]);
  }

  // Copies each recorded message, in the order Net holds them, into owned strings. The return
  // value of Net.Message is not checked here.
  std::vector<Sent> Delivered() {
    std::vector<Sent> Out;
    for (int I = 0; I < Net.MessageCount(); I++) {
      const WCHAR *To, *Text;
      DWORD Bytes;
      Net.Message(I, &To, &Text, &Bytes);
      Out.push_back({To, Text, Bytes});
    }
    return Out;
  }

  // The message dialog's answer: recipients, lines by number (1 to 7), close.
  static DialogAnswer Compose(const std::string &To, std::vector<std::pair<int, std::string>> Lines,
                              int Close = SEND) {
    // Recipients go into item RECIPIENTS, and message line L (counted from 1) into item FIRST_LINE
    // + L - 1. For example, {3, "x"} fills item 6. Lines left out keep whatever the dialog held.
    DialogAnswer A;
    A.Texts.push_back({RECIPIENTS, To});
    for (auto &L : Lines) A.Texts.push_back({FIRST_LINE + L.first - 1, L.second});
    A.Close = Close;
    return A;
  }
  // An answer that types nothing and only closes the dialog with Item. Item -1 is how these tests
  // press Esc.
  static DialogAnswer Press(int Item) {
    DialogAnswer A;
    A.Close = Item;
    return A;
  }

  // Pointers into H.Calls, in call order. They are read before the next H.Reset or H.Calls.clear.
  std::vector<const UiCall *> CallsOf(UiCall::Kind Kind) {
    std::vector<const UiCall *> Out;
    for (auto &C : H.Calls)
      if (C.Type == Kind) Out.push_back(&C);
    return Out;
  }

  // N counts from 1, so Line(D, 1) is item FIRST_LINE. It reads Items, the values the dialog was
  // opened with, not the values it closed with (Final).
  static std::string Line(const UiCall *Dialog, int N) {
    return Dialog->DialogData.Items[FIRST_LINE + N - 1].Data;
  }

  // One box the sessions route asked Net to show. The byte counts are checked against twice the
  // text length, and Wait against 0.
  struct Shown {
    std::wstring Server, Title, Text;
    DWORD Session, TitleBytes, TextBytes, Style, Timeout, Wait;
  };
  std::vector<Shown> Boxes() {
    std::vector<Shown> Out;
    for (int I = 0; I < Net.BoxCount(); I++) {
      const NetStubBox *B = Net.Box(I);
      Out.push_back({B->Server, B->Title, B->Text, B->Session, B->TitleBytes, B->TextBytes,
                     B->Style, B->Timeout, B->Wait});
    }
    return Out;
  }
  // Narrows each UTF-16 unit of the server name to a char, so only ASCII names compare as written.
  // The local computer appears as "." in the expectations.
  static std::vector<std::string> Where(const std::vector<Shown> &Boxes) {
    std::vector<std::string> Out;
    for (auto &B : Boxes)
      Out.push_back(std::string(B.Server.begin(), B.Server.end()) + " " + std::to_string(B.Session));
    return Out;
  }
  // Net's text log of every network call. Tests search it for exact call lines or stream it into
  // failure output.
  std::string Log() { return Net.CallLog(); }

  // A separator becomes "-", which matches the way the browse expectations write separators.
  static std::vector<std::string> MenuTexts(const UiCall *Menu) {
    std::vector<std::string> Out;
    for (auto &I : Menu->MenuData.Items) Out.push_back(I.Separator ? "-" : I.Text);
    return Out;
  }
};

// Code, a colon and the system's text for it, as one line of the error box
// shows a short one; where the system has no text, Courier's own (Own).
std::string Reason(DWORD Code, const std::string &Own) {
  WCHAR Wide[512];
  char Text[1024] = "";
  // The system text for Code is converted to the OEM code page, because Courier's box lines are
  // compared as OEM strings. Language 0 leaves the choice of language to the system. If there is
  // no text, Text stays empty.
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                     Wide, 512, nullptr))
    WideCharToMultiByte(CP_OEMCP, 0, Wide, -1, Text, sizeof Text, nullptr, nullptr);
  std::string Words;
  // Splits the text on blanks and line breaks and rejoins the words with one leading space each. A
  // text of "Two words\r\n" for code 7 gives "7: Two words", which matches the box once JoinReason
  // has joined the reason's lines.
  for (char *W = strtok(Text, " \t\r\n"); W; W = strtok(nullptr, " \t\r\n")) Words += std::string(" ") + W;
  // The system had no text for Code, so Courier's own message stands in the same place after the
  // colon.
  if (Words.empty()) Words = " " + Own;
  return std::to_string(Code) + ":" + Words;
}

// Courier's own text for a code the system has none for.
std::string OwnReason(Plugin *P, DWORD Code) {
  // Three codes have their own message ids, 27, 28 and 29. Every other code falls back to id 30.
  return P->Msg(Code == 2273 ? 27 : Code == 2136 ? 28 : Code == 2184 ? 29 : 30);
}

// The lines of a failed send's error box with the reason's lines (after the
// recipient, before the recipients not tried and the button) joined by blanks.
std::vector<std::string> JoinReason(const std::vector<std::string> &Lines, bool NotTried) {
  size_t End = Lines.size() - (NotTried ? 2 : 1);
  // With fewer than 5 lines there is nothing to join. With NotTried and exactly 5 lines, End is 3,
  // so the reason is a single line and the lines come back unchanged.
  if (Lines.size() < 5 || End < 4) return Lines;
  std::vector<std::string> Out(Lines.begin(), Lines.begin() + 4);
  for (size_t I = 4; I < End; I++) Out[3] += " " + Lines[I];
  Out.insert(Out.end(), Lines.begin() + End, Lines.end());
  return Out;
}

std::wstring Oem(const std::string &Text) {
  // The length of -1 makes the conversion write a terminator and count it. N - 1 drops that
  // terminator from the string, and a failed conversion (N of 0) gives an empty string.
  std::wstring W(Text.size() + 1, L'\0');
  int N = MultiByteToWideChar(CP_OEMCP, 0, Text.c_str(), -1, &W[0], (int)W.size());
  W.resize(N > 0 ? N - 1 : 0);
  return W;
}

// --- Entry points and settings -------------------------------------------------

TEST_F(Courier, PluginInfoAndMenuTexts) {
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  const PluginInfo &I = P->Info;
  EXPECT_EQ(I.StructSize, (int)sizeof(PluginInfo));
  EXPECT_EQ(I.Flags, (FARDWORD)(PF_EDITOR | PF_VIEWER));
  EXPECT_EQ(I.DiskMenuStrings, nullptr);
  EXPECT_EQ(I.DiskMenuStringsNumber, 0);
  EXPECT_EQ(I.CommandPrefix, nullptr);
  // Exactly one plug-ins menu item and one configuration item, each taken from Courier's own
  // message table.
  EXPECT_EQ(P->MenuStrings(), std::vector<std::string>{P->Msg(2)});
  EXPECT_EQ(P->ConfigStrings(), std::vector<std::string>{P->Msg(9)});
  // Only configuration item 0 opens a dialog. The other numbers return 0 and make no host call, as
  // the empty H.Calls shows.
  EXPECT_EQ(P->Configure(1), 0);
  EXPECT_EQ(P->Configure(-1), 0);
  EXPECT_TRUE(H.Calls.empty()) << "other configuration items show nothing";
  // The next Dialog call faults. Configure(0) still returns 0, so Courier catches the fault
  // itself.
  H.FailCall(Service::Dialog, Fault::AccessViolation);
  EXPECT_EQ(P->Configure(0), 0) << "a failure inside stays inside";
}

TEST_F(Courier, ConfigurationStoresDomainsOnlyOnOk) {
  struct {
    const char *Why;
    int Close;
    int Result;
    const char *Stored;
  } Cases[] = {
      {"OK stores the text", 1, 1, "WG;*DC:alpha"},
      {"Cancel stores nothing", 2, 0, "old"},
      {"Esc stores nothing", -1, 0, "old"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    // "old" is written after the load and still shows in the dialog, so Configure reads Domains
    // each time it is called, not once at load.
    SetString(Key(), "Domains", "old");
    DialogAnswer A;
    A.Texts.push_back({0, "WG;*DC:alpha"});
    A.Close = C.Close;
    H.AnswerDialog(A);
    EXPECT_EQ(P->Configure(0), C.Result);
    EXPECT_EQ(ReadValue("Domains"), C.Stored);
    const DialogCall &D = LastCall().DialogData;
    EXPECT_EQ(std::vector<int>({D.X1, D.Y1, D.X2, D.Y2}), std::vector<int>({-1, -1, 55, 7}));
    ASSERT_EQ(D.Items.size(), 6u);
    EXPECT_STREQ(D.Items[0].Data, "old") << "the stored value is shown";
    EXPECT_EQ(D.Items[0].Type, DI_EDIT);
    EXPECT_TRUE(D.Items[0].Focus);
    EXPECT_EQ(D.Items[1].Data, P->Msg(1));
    EXPECT_TRUE(D.Items[1].DefaultButton);
    EXPECT_EQ(D.Items[3].Data, P->Msg(9));
    ExpectNoEmulatorFailures();
    H.Reset();
  }
}

TEST_F(Courier, ConfigurationOffersTheRoute) {
  enum { ROUTE = 5 };
  struct {
    const char *Why;
    int Stored;   // -1: no "Route"
    int Shown;    // the check box when the dialog opens
    int Set;      // what the user makes of it, -1 leaves it
    int Close;
    int After;    // "Route" afterwards, -1 missing
  } Cases[] = {
      {"missing shows as checked; OK stores 1", -1, 1, -1, 1, 1},
      {"unchecked and OK stores 0", 1, 1, 0, 1, 0},
      {"0 shows unchecked; checked and OK stores 1", 0, 0, 1, 1, 1},
      {"Cancel stores nothing", 1, 1, 0, 2, 1},
      {"Esc stores nothing", -1, 1, 0, -1, -1},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    if (C.Stored >= 0) SetDWord(Key(), "Route", (DWORD)C.Stored);
    DialogAnswer A;
    // Sets the check box's state before closing. Cases with Set of -1 leave the box as shown, and
    // only those cases compare the shown state.
    if (C.Set >= 0) A.Selected.push_back({ROUTE, C.Set});
    A.Close = C.Close;
    H.AnswerDialog(A);
    P->Configure(0);
    const FarDialogItem &Box = LastCall().DialogData.Items[ROUTE];
    EXPECT_EQ(Box.Type, DI_CHECKBOX);
    if (C.Set < 0) EXPECT_EQ(Box.Selected, C.Shown);
    EXPECT_EQ(std::string(Box.Data), P->Msg(17));
    EXPECT_EQ(std::vector<int>({Box.X1, Box.Y1}), std::vector<int>({6, 3})) << "inside the frame";
    // The box's text starts 4 columns after X1, past the check mark, so its last column is X1 + 4
    // + length - 1, and that must not pass column 51.
    EXPECT_LE(Box.X1 + 4 + (int)P->Msg(17).size() - 1, 51) << "the text ends before the frame";
    HKEY K;
    // Value starts as 0xFFFFFFFF and is reset to it when the query fails, so (int)Value is -1 and
    // matches After of -1 for a missing Route.
    DWORD Value = 0xFFFFFFFF, Size = sizeof Value, Type = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key().c_str(), 0, KEY_QUERY_VALUE, &K) == ERROR_SUCCESS) {
      if (RegQueryValueExA(K, "Route", nullptr, &Type, (BYTE *)&Value, &Size) != ERROR_SUCCESS)
        Value = 0xFFFFFFFF;
      RegCloseKey(K);
    }
    EXPECT_EQ((int)Value, C.After);
    if (C.After >= 0) EXPECT_EQ(Type, (DWORD)REG_DWORD);
    ExpectNoEmulatorFailures();
    H.Reset();
    // Removes Route so the next case starts from its own Stored value.
    DeleteRegistryTree(Key());
  }
}

TEST_F(Courier, UnreadableDomainsShowAsEmpty) {
  struct {
    const char *Why;
    DWORD Type;
    std::string Bytes;
    const char *Shown;
  } Cases[] = {
      {"longer than 511", REG_SZ, std::string(600, 'w') + '\0', ""},
      {"512 bytes with no terminator", REG_BINARY, std::string(512, 'w'), ""},
      {"no terminator, room for one", REG_BINARY, "abc", "abc"},
      {"exactly 511 characters", REG_SZ, std::string(511, 'w') + '\0', nullptr},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    SetRaw(Key(), "Domains", C.Type, C.Bytes);
    H.AnswerDialog(DialogAnswer());
    EXPECT_EQ(P->Configure(0), 0);
    // A null Shown means the dialog shows the first 511 bytes of what was stored. In the
    // 511-character case that is all 511 'w's.
    std::string Expected = C.Shown ? C.Shown : C.Bytes.substr(0, 511);
    EXPECT_EQ(std::string(LastCall().DialogData.Items[0].Data), Expected);
    ExpectNoEmulatorFailures();
    H.Reset();
  }
}

TEST_F(Courier, OverlongRootKeyWorksWithoutSettings) {
  // 80 'k's past the root make a key path too long for Courier. Sending and Configure must still
  // work while writing nothing, neither the full path nor its 79-character prefix.
  std::string Long = RootKey + "\\" + std::string(80, 'k');
  Plugin *P = LoadCourier(Long);
  ASSERT_TRUE(P);
  H.AnswerDialog(Compose("alice", {{1, "hi"}}));
  EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
  ASSERT_EQ(Delivered().size(), 1u);
  DialogAnswer A;
  A.Texts.push_back({0, "WG"});
  A.Close = 1;
  H.AnswerDialog(A);
  EXPECT_EQ(P->Configure(0), 1);
  EXPECT_FALSE(KeyExists(Long)) << "nothing written under a cut or over-long path";
  EXPECT_FALSE(KeyExists(Long.substr(0, 79)));
}

// --- Sending ---------------------------------------------------------------------

// The main path, in both hosts.
class CourierHosts : public InEachHost<Courier> {};
INSTANTIATE_FOR_EACH_HOST(CourierHosts);

TEST_P(CourierHosts, SendsTheLinesToEachRecipientInOrder) {
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  std::string High;
  for (int C = 128; C < 256; C++) High += (char)C;
  // Line 2 empty stays; lines 5 to 7 empty are dropped.
  H.AnswerDialog(Compose("alice;bob", {{1, "Gr\x81\xE1" "e"}, {3, High}, {4, "end"}}));
  EXPECT_EQ(P->OpenPlugin(OPEN_EDITOR, 0), INVALID_HANDLE_VALUE);

  std::wstring Text = L"Gr\u00FC\u00DFe\r\n\r\n" + Oem(High) + L"\r\nend";
  ASSERT_EQ(Oem(High).size(), 128u);
  std::vector<Sent> S = Delivered();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_EQ(S[0].To, L"alice");
  EXPECT_EQ(S[1].To, L"bob");
  for (auto &M : S) {
    EXPECT_TRUE(M.Text == Text);
    EXPECT_EQ(M.Bytes, Text.size() * 2) << "without the terminator";
  }
  // The log line shows no server and no sender, and 0 after the arrow, which the streamed note
  // reads as sending from this computer without a sender name.
  EXPECT_NE(std::string(Net.CallLog()).find("NetMessageBufferSend - alice -> 0\n"), std::string::npos)
      << "sent from the local computer with no sender name";

  // The busy notice came and went; nothing else was shown.
  auto Messages = CallsOf(UiCall::Message);
  // A single buttonless busy notice was shown while one saved screen was open. Afterwards no
  // screen stays open and exactly one was saved in all.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0]->MessageData.ButtonsNumber, 0);
  EXPECT_EQ(Messages[0]->MessageData.Lines, std::vector<std::string>({"", P->Msg(14)}));
  EXPECT_EQ(Messages[0]->MessageData.OpenScreens, 1) << "the screen is saved first";
  EXPECT_EQ(H.OpenScreens(), 0);
  EXPECT_EQ(H.Screens.size(), 1u);

  // The history stores the typed OEM bytes, not the UTF-16 text sent, with the same line breaks.
  EXPECT_EQ(History()[0], "Gr\x81\xE1" "e\r\n\r\n" + High + "\r\nend");
  EXPECT_EQ(History()[1], "(missing)");
  // Only one host history name was used, the recipient field's.
  ASSERT_EQ(H.Histories.size(), 1u);
  EXPECT_EQ(H.Histories[0].Name, "COURIER_Recipient");

  // The recipients come back on the next opening, the lines don't.
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_EDITOR, 0);
  const UiCall &D = LastCall();
  EXPECT_STREQ(D.DialogData.Items[RECIPIENTS].Data, "alice;bob");
  EXPECT_EQ(Line(&D, 1), "");
}

// As a user does it in the host: Enter in the recipient field goes on to the
// message, Enter in a line opens the next one, the Send button sends; Esc
// after typing sends nothing and keeps the message for Recall, with its
// recipients.
TEST_P(CourierHosts, EnterGoesOnToTheMessageAndEscKeepsItForRecall) {
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  DialogAnswer A;
  // The first answer types "carol" and presses Enter in the recipients field. That closes the
  // dialog, Courier shows it again with the cursor on the first line, and the second answer,
  // queued here, handles that second showing.
  A.Actions = {TypeText(RECIPIENTS, "carol"), PressEnter()};
  H.AnswerDialog(A);
  A.Actions = {TypeText(FIRST_LINE, "hello"), PressEnter(), TypeText(FIRST_LINE + 1, "world"),
               ClickItem(SEND)};
  H.AnswerDialog(A);
  P->OpenPlugin(OPEN_EDITOR, 0);
  auto Dialogs = CallsOf(UiCall::Dialog);
  ASSERT_EQ(Dialogs.size(), 2u);
  EXPECT_STREQ(Dialogs[1]->DialogData.Items[RECIPIENTS].Data, "carol");
  EXPECT_FALSE(Dialogs[1]->DialogData.Items[RECIPIENTS].Focus);
  EXPECT_TRUE(Dialogs[1]->DialogData.Items[FIRST_LINE].Focus) << "the cursor waits in the message";
  EXPECT_EQ(CallsOf(UiCall::Message).size(), 1u) << "the busy notice only";
  std::vector<Sent> S = Delivered();
  ASSERT_EQ(S.size(), 1u);
  EXPECT_EQ(S[0].To, L"carol");
  EXPECT_TRUE(S[0].Text == L"hello\r\nworld");

  // Esc after typing: nothing is sent, and "bye" goes to slot 1 after "hello" in slot 0.
  A.Actions = {TypeText(RECIPIENTS, "dave"), TypeText(FIRST_LINE, "bye"), PressEsc()};
  H.AnswerDialog(A);
  P->OpenPlugin(OPEN_EDITOR, 0);
  EXPECT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(History()[1], "bye");
  // The fourth dialog opens empty and History brings "bye" into the fifth. Esc then closes it.
  H.AnswerDialog(Press(HISTORY));
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_EDITOR, 0);
  Dialogs = CallsOf(UiCall::Dialog);
  EXPECT_STREQ(Dialogs[3]->DialogData.Items[RECIPIENTS].Data, "dave");
  EXPECT_EQ(Line(Dialogs[3], 1), "") << "the next opening starts empty";
  EXPECT_EQ(Line(Dialogs[4], 1), "bye") << "Recall brings it back";
  ExpectNoEmulatorFailures();
}

// The keys in the message lines (courier_keys.h, the native build's too).
TEST_P(CourierHosts, KeysInTheLinesKeepTheMessageAsShown) {
  for (auto &C : CourierKeyCases()) {
    SCOPED_TRACE(C.Why);
    // Loads an empty script at the start of each round, so the round expects only its own message.
    SetNetwork("");
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    H.AnswerDialog(CourierKeyAnswer(C, RECIPIENTS, FIRST_LINE, SEND));
    P->OpenPlugin(OPEN_EDITOR, 0);
    std::vector<Sent> S = Delivered();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_TRUE(S[0].Text == C.Sent) << std::string(S[0].Text.begin(), S[0].Text.end());
    ExpectNoEmulatorFailures();
    H.Reset();
    // Deleting the key keeps one case's recipients and history out of the next case.
    DeleteRegistryTree(Key());
  }
}

TEST_F(Courier, MessageDialogLayout) {
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  const DialogCall &D = LastCall().DialogData;
  EXPECT_EQ(std::vector<int>({D.X1, D.Y1, D.X2, D.Y2}), std::vector<int>({-1, -1, 72, 15}));
  ASSERT_EQ(D.Items.size(), 14u);
  const FarDialogItem &R = D.Items[RECIPIENTS];
  EXPECT_EQ(R.Flags, (FARDWORD)DIF_HISTORY);
  EXPECT_STREQ(R.History, "COURIER_Recipient");
  EXPECT_TRUE(R.Focus);
  // Seven edit lines, one per row from 4 to 10, each flagged DIF_EDITOR.
  for (int L = 0; L < 7; L++) {
    EXPECT_EQ(D.Items[FIRST_LINE + L].Flags, (FARDWORD)DIF_EDITOR);
    EXPECT_EQ(D.Items[FIRST_LINE + L].Y1, 4 + L);
  }
  EXPECT_EQ(D.Items[SEND].Data, P->Msg(6));
  EXPECT_TRUE(D.Items[SEND].DefaultButton);
  EXPECT_EQ(D.Items[BROWSE].Data, P->Msg(7));
  EXPECT_EQ(D.Items[HISTORY].Data, P->Msg(15));
  EXPECT_EQ(D.Items[13].Type, DI_DOUBLEBOX);
  EXPECT_EQ(D.Items[13].Data, P->Msg(3));
}

TEST_F(Courier, FirstFailedSendStopsAndShowsOneError) {
  // Net refuses bob with the given code. Since "BOB" is refused, the script's name matches
  // regardless of case.
  SetNetwork("refuse | bob | 2273");
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  H.AnswerDialog(Compose("alice;BOB;carol", {{1, "hello"}}));
  // Queued answers: OK for the error box, then Esc for the dialog Courier shows again with what
  // was typed.
  H.AnswerMessage(0);
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);

  std::vector<Sent> S = Delivered();
  ASSERT_EQ(S.size(), 1u);
  EXPECT_EQ(S[0].To, L"alice");
  // The dialog stays with what was typed, to mend the name and send again.
  auto Dialogs = CallsOf(UiCall::Dialog);
  ASSERT_EQ(Dialogs.size(), 2u);
  EXPECT_STREQ(Dialogs[1]->DialogData.Items[RECIPIENTS].Data, "alice;BOB;carol");
  EXPECT_EQ(Line(Dialogs[1], 1), "hello");
  // carol never appears in the call log, so sending stops at the first refusal.
  EXPECT_EQ(std::string(Net.CallLog()).find("carol"), std::string::npos) << "carol not tried";
  auto Messages = CallsOf(UiCall::Message);
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0]->MessageData.ButtonsNumber, 0) << "the busy notice first";
  const MessageCall &E = Messages[1]->MessageData;
  // Nobody named bob is logged on here either, so the sessions route fails too.
  EXPECT_EQ(JoinReason(E.Lines, true),
            std::vector<std::string>({P->Msg(0), P->Msg(11), P->Msg(18) + " BOB", Reason(1312, OwnReason(P, 1312)),
                                      P->Msg(19) + " carol", P->Msg(1)}));
  EXPECT_EQ(E.Flags, (FARDWORD)FMSG_WARNING);
  EXPECT_EQ(E.ButtonsNumber, 1);
  // The notice's screen is closed before the error box opens.
  EXPECT_EQ(E.OpenScreens, 0) << "the busy notice is gone before the error box";
  EXPECT_EQ(History()[0], "hello") << "stored all the same";

  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_STREQ(LastCall().DialogData.Items[RECIPIENTS].Data, "alice;BOB;carol");
}

// --- The sessions route ---------------------------------------------------------------

// This computer: alice twice (one session disconnected), ALICE once more,
// bob; the computer PC2 with three sessions, one disconnected; EMPTY lists
// none.
const char *Sessions = R"(
session | . | 1 | alice | active
session | . | 2 | bob | active
session | . | 3 | ALICE | active
session | . | 4 | alice | disconnected
session | . | 5 | alice | idle
session | \\PC2 | 0 | | disconnected
session | \\PC2 | 1 | carol | active
session | \\PC2 | 2 | dave | active
wtsserver | EMPTY
)";

TEST_F(Courier, SessionsRouteReachesWhomTheMessengerCannot) {
  struct {
    const char *Why;
    const char *Refuse;   // the messenger's answers
    const char *To;
    std::vector<std::string> Messenger;  // delivered by the messenger
    std::vector<std::string> Boxes;      // "server session" of each box shown
    DWORD Failed;                        // the error box's code, 0 for none
  } Cases[] = {
      {"the messenger reaches: no session box", "", "alice;PC2", {"alice", "PC2"}, {}, 0},
      {"a user name: that user's active sessions here", "refuse | alice | 2273", "alice",
       {}, {". 1", ". 3"}, 0},
      {"a computer name: its active sessions, not the disconnected one",
       "refuse | pc2 | 1722", "pc2", {}, {"PC2 1", "PC2 2"}, 0},
      {"each recipient by its own route", "refuse | bob | 1060", "alice;bob;PC2",
       {"alice", "PC2"}, {". 2"}, 0},
      {"a refusal that is not about the messenger", "refuse | alice | 5", "alice;bob",
       {}, {}, 5},
      {"nobody of that name logged on", "refuse | erin | 2273", "erin;alice", {}, {}, 1312},
      {"a computer with no active session", "refuse | EMPTY | 2273", "EMPTY", {}, {}, 1312},
      {"the sessions refuse the box", "refuse | PC2 | 2273\nrefusebox | PC2 | 5", "PC2", {},
       {}, 5},
  };
  // The user and computer names go into the expected box title as Msg(20), the user, and the
  // computer in brackets.
  WCHAR User[300], Computer[64];
  DWORD Size = 300;
  ASSERT_TRUE(GetUserNameW(User, &Size));
  Size = 64;
  ASSERT_TRUE(GetComputerNameW(Computer, &Size));
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    // Each case appends its own refusals to the shared sessions script.
    SetNetwork((std::string(Sessions) + C.Refuse).c_str());
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    H.AnswerDialog(Compose(C.To, {{1, "Gr\x81\xE1" "e"}, {2, "two"}}));
    // Only failing cases show an error box, which is answered with OK, and then the reopened
    // dialog, which is closed with Esc.
    if (C.Failed) H.AnswerMessage(0), H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);

    std::vector<std::string> To;
    for (auto &M : Delivered()) To.push_back(std::string(M.To.begin(), M.To.end()));
    EXPECT_EQ(To, C.Messenger);
    std::vector<Shown> B = Boxes();
    EXPECT_EQ(Where(B), C.Boxes) << Log();
    std::wstring Title = Oem(P->Msg(20)) + L" " + User + L" (" + Computer + L")";
    for (auto &Box : B) {
      EXPECT_TRUE(Box.Text == L"Gr\u00FC\u00DFe\r\ntwo");
      EXPECT_EQ(Box.TextBytes, Box.Text.size() * 2) << "without the terminator";
      EXPECT_TRUE(Box.Title == Title);
      EXPECT_EQ(Box.TitleBytes, Title.size() * 2);
      EXPECT_EQ(Box.Style, (DWORD)MB_OK);
      EXPECT_EQ(Box.Wait, 0u) << "the sender does not wait for the recipient";
    }
    auto Messages = CallsOf(UiCall::Message);
    ASSERT_EQ(Messages.size(), C.Failed ? 2u : 1u);
    if (C.Failed) {
      const std::vector<std::string> &L = Messages[1]->MessageData.Lines;
      ASSERT_GE(L.size(), 5u);
      // The reason line begins with the decimal code before the colon.
      EXPECT_EQ(L[3].substr(0, L[3].find(':')), std::to_string(C.Failed)) << L[3];
    }
    // Every session list, name buffer and server handle Courier opened was released, whether or
    // not a box was shown.
    EXPECT_EQ(Net.Outstanding(), 0) << "every session list and name freed, every server closed";
    EXPECT_EQ(GetModuleHandleA("wtsapi32.dll"), nullptr) << "wtsapi32 released after the send";
    EXPECT_EQ(History()[0], "Gr\x81\xE1" "e\r\ntwo");
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

TEST_F(Courier, RouteZeroOrAMissingWtsapi32LeavesTheMessengerAlone) {
  struct {
    const char *Why;
    const char *Script;
    DWORD Type;
    // Only a 4-byte REG_DWORD of 0 turns the sessions route off. Other values, text, two bytes or
    // no value all count as 1. The "nowtsapi" script also turns it off.
    std::string Route;  // "Route"'s bytes; empty: not stored
    bool Sessions;      // the sessions route was taken
  } Cases[] = {
      {"Route 0", "", REG_DWORD, std::string("\0\0\0\0", 4), false},
      {"Route missing: sessions too", "", REG_DWORD, "", true},
      {"Route 1", "", REG_DWORD, std::string("\1\0\0\0", 4), true},
      {"Route 7 counts as 1", "", REG_DWORD, std::string("\7\0\0\0", 4), true},
      {"Route as text counts as 1", "", REG_SZ, std::string("0\0", 2), true},
      {"Route of two bytes counts as 1", "", REG_BINARY, std::string("\0\0", 2), true},
      {"no wtsapi32", "nowtsapi\n", REG_DWORD, "", false},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    // Net refuses only bob. With the sessions route, bob is reached in local session 2. Without
    // it, sending stops at bob with an error box.
    SetNetwork((std::string(Sessions) + C.Script + "refuse | bob | 2273\n").c_str());
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    if (!C.Route.empty()) SetRaw(Key(), "Route", C.Type, C.Route);
    H.AnswerDialog(Compose("alice;bob;carol", {{1, "hi"}}));
    // Without the sessions route, the error box is answered and the dialog shown again is closed.
    if (!C.Sessions) H.AnswerMessage(0), H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);

    std::vector<std::string> To;
    for (auto &M : Delivered()) To.push_back(std::string(M.To.begin(), M.To.end()));
    if (C.Sessions) {
      EXPECT_EQ(To, std::vector<std::string>({"alice", "carol"}));
      EXPECT_EQ(Where(Boxes()), std::vector<std::string>({". 2"}));
      EXPECT_NE(Log().find("wtsapi32 loaded"), std::string::npos);
    } else {
      EXPECT_EQ(To, std::vector<std::string>({"alice"}));
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(Log().find("wtsapi32 loaded"), std::string::npos) << Log();
      EXPECT_EQ(Log().find("WTS"), std::string::npos) << Log();
      const UiCall &Box = LastCall(UiCall::Message);
      ASSERT_GE(Box.MessageData.Lines.size(), 6u);
      EXPECT_EQ(JoinReason(Box.MessageData.Lines, true)[3], Reason(2273, P->Msg(27))) << "the messenger's answer";
      EXPECT_EQ(Box.MessageData.Lines[2], P->Msg(18) + " bob");
    }
    EXPECT_EQ(GetModuleHandleA("wtsapi32.dll"), nullptr);
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

TEST_F(Courier, LoadsWithoutWtsapi32) {
  SetNetwork("nowtsapi");
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P) << "Courier is not bound to wtsapi32.dll";
  // Walks the module's import descriptors and checks that none names wtsapi32.dll. Imported being
  // above 0 shows that the walk found the table.
  auto Base = (BYTE *)P->Module;
  auto Nt = (IMAGE_NT_HEADERS *)(Base + ((IMAGE_DOS_HEADER *)Base)->e_lfanew);
  auto &Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  int Imported = 0;
  for (auto D = (IMAGE_IMPORT_DESCRIPTOR *)(Base + Dir.VirtualAddress); D->Name; D++, Imported++)
    EXPECT_NE(lstrcmpiA((const char *)(Base + D->Name), "wtsapi32.dll"), 0);
  EXPECT_GT(Imported, 0);
  EXPECT_EQ(GetModuleHandleA("wtsapi32.dll"), nullptr);
}

TEST_F(Courier, ErrorBoxNamesTheRecipientTheReasonAndWhoWasNotTried) {
  std::string Long(100, 'n');
  struct {
    const char *Why;
    std::string Script;
    std::string To;
    std::string Recipient, NotTried;  // NotTried empty: no such line
    DWORD Code;
  } Cases[] = {
      {"in the middle", "refuse | bob | 5", "alice;bob;carol;;dave", "bob", "carol;;dave", 5},
      {"the last", "refuse | bob | 5", "alice;bob", "bob", "", 5},
      {"the first, an empty name", "", ";bob", "", "bob", 87},
      {"long names", "refuse | " + Long + " | 5", Long + ";" + Long + "x", Long, Long + "x", 5},
      // Texts that live in netmsg.dll, which not every system has (Wine has none).
      {"name not found", "refuse | bob | 2273", "bob", "bob", "", 2273},
      {"network error", "refuse | bob | 2136", "bob", "bob", "", 2136},
      {"messenger not started", "refuse | bob | 2184", "bob", "bob", "", 2184},
      {"a code without text", "refuse | bob | 2999", "bob", "bob", "", 2999},
  };
  // Set once before the loop and never deleted between rounds, so every case uses the messenger's
  // own answer.
  SetDWord(Key(), "Route", 0);  // the messenger's answer, not the sessions route's
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    SetNetwork(C.Script.c_str());
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    H.AnswerDialog(Compose(C.To, {{1, "hi"}}));
    H.AnswerMessage(0);
    H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    // The box's lines stay within 64 characters, longer ones end in "...".
    auto Fit = [](std::string Line) { return Line.size() > 64 ? Line.substr(0, 61) + "..." : Line; };
    // Recipient lines longer than 64 characters are cut to 61 plus "...". With Long at 100 'n's,
    // "Msg(18) Long" is cut that way.
    std::vector<std::string> Expected = {P->Msg(0), P->Msg(11), Fit(P->Msg(18) + " " + C.Recipient),
                                         Reason(C.Code, OwnReason(P, C.Code))};
    // The not-tried line appears only when recipients remain after the refused one, such as
    // "carol;;dave" with the empty name kept as typed.
    if (!C.NotTried.empty()) Expected.push_back(Fit(P->Msg(19) + " " + C.NotTried));
    Expected.push_back(P->Msg(1));
    const MessageCall &Box = LastCall(UiCall::Message).MessageData;
    EXPECT_EQ(JoinReason(Box.Lines, !C.NotTried.empty()), Expected);
    // Every raw line, even each part of the reason before joining, fits in 64 characters.
    for (auto &L : Box.Lines) EXPECT_LE(L.size(), 64u);
    EXPECT_EQ(Box.Flags, (FARDWORD)FMSG_WARNING);
    EXPECT_EQ(Box.ButtonsNumber, 1);
    ExpectNoEmulatorFailures();
    H.Reset();
  }
}

// Send with the recipient or the message missing says what is missing and
// shows the dialog again as it was, the cursor where the gap is. (The
// history gets a message only from the Esc that closes the dialog then.)
TEST_F(Courier, SendWithSomethingMissingSaysWhatAndKeepsTheDialog) {
  struct {
    const char *Why;
    DialogAnswer Answer;
    int Notice, Focus;
    std::string Kept;
  } Cases[] = {
      {"no text", Compose("alice", {}, SEND), 22, FIRST_LINE, "(missing)"},
      {"blank lines only", Compose("alice", {{1, ""}, {7, ""}}, SEND), 22, FIRST_LINE, "(missing)"},
      {"no recipient", Compose("", {{1, "hi"}, {3, "there"}}, SEND), 21, RECIPIENTS,
       "hi\r\n\r\nthere"},
      {"neither", Compose("", {}, SEND), 21, RECIPIENTS, "(missing)"},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    H.AnswerDialog(C.Answer);
    H.AnswerMessage(0);
    H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(History()[0], C.Kept);
    // Exactly three calls: the dialog, the notice and the dialog again. There is no busy notice,
    // because nothing was sent.
    ASSERT_EQ(H.Calls.size(), 3u);
    const MessageCall &Box = H.Calls[1].MessageData;
    EXPECT_EQ(Box.Lines, std::vector<std::string>({P->Msg(0), P->Msg(C.Notice), P->Msg(1)}));
    // Flags of 0 means the notice carries no warning flag, unlike the error box of a failed send.
    EXPECT_EQ(Box.Flags, 0u);
    const DialogCall &Again = H.Calls[2].DialogData;
    for (int I = 0; I < 14; I++) {
      SCOPED_TRACE(I);
      // The dialog shown again matches, item by item, the values the first one closed with, and
      // only the missing part holds the focus.
      EXPECT_STREQ(Again.Items[I].Data, H.Calls[0].DialogData.Final[I].Data) << "all kept";
      EXPECT_EQ(Again.Items[I].Focus, I == C.Focus);
    }
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

// A dialog closed without sending sends nothing and asks nothing; a typed
// message goes into the history with its recipients (the next opening starts
// empty), recipients alone are forgotten.
TEST_F(Courier, EscOrAnotherWayOutSendsNothingAndKeepsAMessageForRecall) {
  struct {
    int Close;
    std::vector<std::pair<int, std::string>> Lines;
    std::string Kept, Recipients;
  } Cases[] = {
      {-1, {{1, "hi"}, {3, "there"}}, "hi\r\n\r\nthere", "alice"},
      {13, {{1, "hi"}}, "hi", "alice"},
      {-1, {}, "(missing)", ""},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Kept);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    H.AnswerDialog(Compose("alice", C.Lines, C.Close));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(History()[0], C.Kept);
    EXPECT_EQ(History()[1], "(missing)");
    // Closing without sending shows no box at all, not even the busy notice.
    EXPECT_EQ(H.Calls.size(), 1u) << "no box";
    H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    EXPECT_STREQ(LastCall().DialogData.Items[RECIPIENTS].Data, C.Recipients.c_str());
    EXPECT_EQ(Line(&LastCall(), 1), "");
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

// --- History -----------------------------------------------------------------------

TEST_F(Courier, HistoryAddsNewestLastSkipsDuplicatesDropsOldest) {
  std::vector<std::string> Ten;
  for (int N = 0; N < 10; N++) Ten.push_back("m" + std::to_string(N));
  struct {
    const char *Why;
    std::vector<std::string> Before;
    std::string Sent;
    std::vector<std::string> After;
  } Cases[] = {
      {"first", {}, "a", {"a"}},
      {"after three", {"a", "b", "c"}, "d", {"a", "b", "c", "d"}},
      {"duplicate keeps its place", {"a", "b", "c"}, "a", {"a", "b", "c"}},
      {"case counts", {"a"}, "A", {"a", "A"}},
      {"eleventh drops the oldest", Ten, "new",
       {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "new"}},
      {"duplicate of a full history", Ten, "m5", Ten},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    // The history is written after the load and before the send, so Courier reads it at send time.
    SetHistory(C.Before);
    H.AnswerDialog(Compose("alice", {{1, C.Sent}}));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    std::vector<std::string> Expected = C.After;
    // Pads the expected history to ten slots, the same shape History() returns.
    Expected.resize(10, "(missing)");
    EXPECT_EQ(History(), Expected);
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

TEST_F(Courier, HistoryButtonCyclesNewestToOldestAndWraps) {
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  SetHistory({"zero", "one\r\n\r\nthree", "two"});
  DialogAnswer Typed = Compose("alice", {{1, "typed"}, {2, "more"}}, HISTORY);
  H.AnswerDialog(Typed);
  for (int I = 0; I < 4; I++) H.AnswerDialog(Press(HISTORY));
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  auto Dialogs = CallsOf(UiCall::Dialog);
  ASSERT_EQ(Dialogs.size(), 6u);
  // One press of History, then four more: "two", "one", "zero", then it wraps to "two" and "one".
  // Each recalled entry replaces all typed lines, and the recipients stay.
  const char *Expected[][2] = {{"two", ""}, {"one", ""}, {"zero", ""}, {"two", ""}, {"one", ""}};
  for (int I = 0; I < 5; I++) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Line(Dialogs[I + 1], 1), Expected[I][0]);
    EXPECT_EQ(Line(Dialogs[I + 1], 2), Expected[I][1]) << "typed lines are replaced";
    EXPECT_STREQ(Dialogs[I + 1]->DialogData.Items[RECIPIENTS].Data, "alice");
  }
  EXPECT_EQ(Line(Dialogs[2], 3), "three");
  EXPECT_TRUE(Delivered().empty());
}

// Recall passes over the entry the dialog already shows: after a failed send
// (stored all the same) the first press brings the message before it.
TEST_F(Courier, RecallPassesOverTheMessageShown) {
  struct {
    const char *Why;
    std::vector<std::string> Before;
    std::vector<std::string> Recalled;  // line 1 after each press
  } Cases[] = {
      {"earlier messages", {"zero", "one"}, {"one", "zero", "hello", "one"}},
      {"the only message", {}, {"hello", "hello"}},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    SetNetwork("refuse | bob | 2273");
    SetDWord(Key(), "Route", 0);
    // The failed send still stores "hello" as newest. The first press skips it because the dialog
    // already shows it. With "hello" alone, each press brings it back.
    SetHistory(C.Before);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    H.AnswerDialog(Compose("bob", {{1, "hello"}}));
    H.AnswerMessage(0);
    for (size_t I = 0; I < C.Recalled.size(); I++) H.AnswerDialog(Press(HISTORY));
    H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    auto Dialogs = CallsOf(UiCall::Dialog);
    // The first dialog, the one shown again after the failure, then one per press.
    ASSERT_EQ(Dialogs.size(), C.Recalled.size() + 2);
    EXPECT_EQ(Line(Dialogs[1], 1), "hello") << "the failed send's dialog";
    std::vector<std::string> Recalled;
    for (size_t I = 0; I < C.Recalled.size(); I++) Recalled.push_back(Line(Dialogs[I + 2], 1));
    EXPECT_EQ(Recalled, C.Recalled);
    EXPECT_EQ(CallsOf(UiCall::Message).size(), 2u) << "the busy notice and the error box only";
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

TEST_F(Courier, HistoryEntriesAreCutToTheDialog) {
  std::string Long(600, 'x');
  std::string Nine;
  // Builds "1\r\n2\r\n...\r\n9": nine lines for a seven-line dialog.
  for (int L = 1; L <= 9; L++) Nine += (L > 1 ? "\r\n" : "") + std::to_string(L);
  struct {
    const char *Why;
    std::vector<std::string> Entries;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"nine lines show seven", {Nine}, {"1", "2", "3", "4", "5", "6", "7"}},
      {"long line cut to 510", {Long + "\r\nb"}, {std::string(510, 'x'), "b", "", "", "", "", ""}},
      // An entry that does not fit the 3584-byte buffer reads as empty.
      {"over-long entry is passed over", {"old", std::string(4000, 'y')}, {"old", "", "", "", "", "", ""}},
      {"an empty history changes nothing and says so", {}, {"typed", "", "", "", "", "", ""}},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    SetHistory(C.Entries);
    H.AnswerDialog(Compose("", {{1, "typed"}}, HISTORY));
    // With an empty history, a notice says so and the typed line stays. Otherwise no box appears.
    if (C.Entries.empty()) H.AnswerMessage(0);
    H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    const UiCall &D = LastCall();
    for (int L = 0; L < 7; L++) EXPECT_EQ(Line(&D, L + 1), C.Lines[L]) << "line " << L + 1;
    auto Boxes = CallsOf(UiCall::Message);
    if (C.Entries.empty()) {
      ASSERT_EQ(Boxes.size(), 1u);
      EXPECT_EQ(Boxes[0]->MessageData.Lines, std::vector<std::string>({P->Msg(0), P->Msg(25), P->Msg(1)}));
    } else {
      EXPECT_TRUE(Boxes.empty());
    }
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

// --- Browsing ------------------------------------------------------------------------

const char *Office = R"(
network | Microsoft Windows Network
domain  | WORKGROUP | Microsoft Windows Network
generic | Nested | WORKGROUP
server  | \\BETA | Nested
server  | \\ALPHA | WORKGROUP
share   | \\ALPHA\Public | \\ALPHA
domain  | OFFICE | Microsoft Windows Network
server  | \\PDC | OFFICE
user    | \\ALPHA | alice
user    | \\ALPHA | ALPHA$ | trust
user    | \\ALPHA | bob
user    | \\ALPHA | guest | temp
dc      | OFFICE | \\PDC
user    | \\PDC | dave
user    | \\PDC | erin
user    | \\PDC | frank
denyusers | \\SECRET | 5
server  | \\SECRET | OFFICE
user    | \\Zürich | ursula
userbatch | 2
enumbatch | 1
)";

TEST_F(Courier, BrowseListsEverySourceKind) {
  struct {
    const char *Sources;
    std::vector<std::string> Menu;  // "-" a separator; empty: no menu
    const char *Queried;            // a call the stand-in must have seen
  } Cases[] = {
      {"", {"BETA", "ALPHA", "PDC", "SECRET"}, "WNetOpenEnumA scope 2 type 1 usage 0 (root)"},
      {"WORKGROUP", {"BETA", "ALPHA"}, "WNetOpenEnumA scope 2 type 1 usage 0 \"WORKGROUP\""},
      {"WORKGROUP;*DC:ALPHA", {"BETA", "ALPHA", "-", "alice", "bob"},
       "NetUserEnum \\\\ALPHA level 0 filter 2 resume 0"},
      {"*dC:alpha", {"alice", "bob"}, "NetUserEnum \\\\alpha level 0"},
      {"*d:office", {"dave", "erin", "frank"}, "NetUserEnum \\\\PDC level 0 filter 2 resume 2"},
      // The server's name goes from the OEM code page (0x81 is ü) to UTF-16.
      {"*DC:Z\x81rich", {"ursula"}, "NetUserEnum \\\\Zürich level 0"},
      {"*X:foo;OFFICE;", {"-", "PDC", "SECRET", "-"}, nullptr},
      {"*DC:SECRET;*D:NOWHERE;NOSUCH;*", {}, "NetGetDCName - NOWHERE -> 2453"},
  };
  // The sources string is a semicolon list. A plain name lists that domain's servers, an empty
  // string lists servers from the root, "*DC:server" lists that server's users (the prefix in any
  // case), and "*D:domain" lists the users of the domain's DC. A separator goes between sources,
  // and unknown prefixes add nothing.
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Sources);
    SetNetwork(Office);
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    SetString(Key(), "Domains", C.Sources);
    H.AnswerDialog(Compose("before", {}, BROWSE));
    // With names found, the menu is left with Esc. With none found, the box saying so is answered.
    if (!C.Menu.empty()) H.AnswerMenu({-1, MenuAnswer::Esc});
    else H.AnswerMessage(0);
    H.AnswerDialog(Press(-1));
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);

    auto Menus = CallsOf(UiCall::Menu);
    ASSERT_EQ(Menus.size(), C.Menu.empty() ? 0u : 1u);
    if (!C.Menu.empty()) {
      const MenuCall &M = Menus[0]->MenuData;
      EXPECT_EQ(MenuTexts(Menus[0]), C.Menu);
      EXPECT_EQ(M.Flags, (DWORD)FMENU_AUTOHIGHLIGHT);
      EXPECT_EQ(std::vector<int>({M.X, M.Y, M.MaxHeight}), std::vector<int>({-1, -1, 0}));
      EXPECT_EQ(M.Title, "");
      EXPECT_EQ(M.Bottom, P->Msg(16));
      EXPECT_EQ(M.BreakKeys, std::vector<int>({VK_SPACE}));
      // Exactly one item carries the cursor, and it is the first one that is not a separator.
      int Selected = 0;
      for (auto &I : M.Items) Selected += I.Selected;
      EXPECT_EQ(Selected, 1);
      for (auto &I : M.Items)
        if (!I.Separator) {
          EXPECT_TRUE(I.Selected) << "the first name takes the cursor";
          break;
        }
    }
    auto Messages = CallsOf(UiCall::Message);
    ASSERT_EQ(Messages.size(), C.Menu.empty() ? 2u : 1u);
    EXPECT_EQ(Messages[0]->MessageData.Lines, std::vector<std::string>({"", P->Msg(13)}));
    if (C.Menu.empty())
      EXPECT_EQ(Messages[1]->MessageData.Lines,
                std::vector<std::string>({P->Msg(0), P->Msg(23), P->Msg(24), P->Msg(1)}))
          << "nothing found, and where to look";
    EXPECT_EQ(H.OpenScreens(), 0);
    // Every network buffer and enumeration handle opened while browsing was released.
    EXPECT_EQ(Net.Outstanding(), 0) << "every buffer released, every enumeration closed";
    if (C.Queried) EXPECT_NE(std::string(Net.CallLog()).find(C.Queried), std::string::npos) << Net.CallLog();
    EXPECT_STREQ(LastCall().DialogData.Items[RECIPIENTS].Data, "before") << "Esc leaves the field";
    ExpectNoEmulatorFailures();
    H.Reset();
  }
}

TEST_F(Courier, EveryBrowsePressListsTheSameSources) {
  SetNetwork(Office);
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  SetString(Key(), "Domains", "*DC:ALPHA;*D:OFFICE");
  // Three presses, each rebuilt from the same sources. The script lists the same users each time.
  for (int I = 0; I < 3; I++) {
    H.AnswerDialog(Press(BROWSE));
    H.AnswerMenu({-1, MenuAnswer::Esc});
  }
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  auto Menus = CallsOf(UiCall::Menu);
  ASSERT_EQ(Menus.size(), 3u);
  for (auto *M : Menus)
    EXPECT_EQ(MenuTexts(M), std::vector<std::string>({"alice", "bob", "-", "dave", "erin", "frank"}));
}

TEST_F(Courier, SpaceMarksAndEnterJoinsTheMarkedNames) {
  SetNetwork(Office);
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  SetString(Key(), "Domains", "*DC:ALPHA;*D:OFFICE");
  // alice, bob, -, dave, erin, frank
  H.AnswerDialog(Compose("before", {{1, "hi"}}, BROWSE));
  // Items: alice 0, bob 1, separator 2, dave 3, erin 4, frank 5. Space marks the item and moves
  // the cursor to the next name: from dave (3) to erin (4), from bob (1) over the separator to
  // dave (3). On frank, the last item, it stays at 5.
  H.AnswerMenu({3, MenuAnswer::BreakKey, VK_SPACE});   // dave
  H.AnswerMenu({1, MenuAnswer::BreakKey, VK_SPACE});   // bob; the cursor skips the separator
  H.AnswerMenu({5, MenuAnswer::BreakKey, VK_SPACE});   // frank, the last: the cursor stays
  H.AnswerMenu({5, MenuAnswer::BreakKey, VK_SPACE});   // frank unmarked again
  // With names marked, Enter takes the marked names in list order, bob then dave, not alice under
  // the cursor, and replaces "before".
  H.AnswerMenu({0, MenuAnswer::Enter});                 // Enter on alice, who is not marked
  H.AnswerDialog(Press(SEND));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);

  auto Menus = CallsOf(UiCall::Menu);
  ASSERT_EQ(Menus.size(), 5u);
  auto Marks = [](const UiCall *M) {
    std::string S;
    for (auto &I : M->MenuData.Items) S += I.Separator ? '-' : I.Checked ? 'x' : '.';
    return S;
  };
  auto Cursor = [](const UiCall *M) {
    int At = -1, N = 0;
    for (size_t I = 0; I < M->MenuData.Items.size(); I++)
      if (M->MenuData.Items[I].Selected) At = (int)I, N++;
    return N == 1 ? At : -1;
  };
  EXPECT_EQ(Marks(Menus[1]), "..-x..");
  EXPECT_EQ(Cursor(Menus[1]), 4);
  EXPECT_EQ(Marks(Menus[2]), ".x-x..");
  EXPECT_EQ(Cursor(Menus[2]), 3);
  EXPECT_EQ(Marks(Menus[3]), ".x-x.x");
  EXPECT_EQ(Cursor(Menus[3]), 5);
  EXPECT_EQ(Marks(Menus[4]), ".x-x..");
  auto Dialogs = CallsOf(UiCall::Dialog);
  ASSERT_EQ(Dialogs.size(), 2u);
  EXPECT_STREQ(Dialogs[1]->DialogData.Items[RECIPIENTS].Data, "bob;dave") << "list order";
  EXPECT_EQ(Line(Dialogs[1], 1), "hi") << "the typed text survives browsing";
  std::vector<Sent> S = Delivered();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_EQ(S[0].To, L"bob");
  EXPECT_EQ(S[1].To, L"dave");
}

TEST_F(Courier, EnterWithNothingMarkedTakesTheNameUnderTheCursor) {
  SetNetwork(Office);
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  SetString(Key(), "Domains", "*D:OFFICE");
  H.AnswerDialog(Compose("before", {}, BROWSE));
  // Nothing is marked, so Enter takes item 2 of dave, erin and frank.
  H.AnswerMenu({2, MenuAnswer::Enter});
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_STREQ(LastCall().DialogData.Items[RECIPIENTS].Data, "frank");
}

TEST_F(Courier, NetworkNamesAreConvertedAndOverlongOnesLeftOut) {
  // Of the two long names, only the 127-character one makes the menu. The 128-character one is
  // left out.
  std::string Script = "user | \\\\ALPHA | " + std::string(128, 'n') + "\n" +
                       "user | \\\\ALPHA | " + std::string(127, 'm') + "\n" +
                       "user | \\\\ALPHA | J\u00FCrgen\n";
  SetNetwork(Script.c_str());
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  SetString(Key(), "Domains", "*DC:ALPHA");
  H.AnswerDialog(Press(BROWSE));
  H.AnswerMenu({-1, MenuAnswer::Esc});
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  auto Menus = CallsOf(UiCall::Menu);
  ASSERT_EQ(Menus.size(), 1u);
  // ü is 0xFC in the ANSI code page and 0x81 in the OEM one.
  EXPECT_EQ(MenuTexts(Menus[0]), std::vector<std::string>({std::string(127, 'm'), "J\x81rgen"}));
}

// --- Failures -----------------------------------------------------------------------

// Makes the Nth next of Courier's large allocations (the dialog's items and
// its message buffers; the run-time library's own small ones go through)
// fail, by way of Courier's import table.
class FailingMalloc {
public:
  // Countdown and Real are static because Fail is passed as a plain function pointer that carries
  // no object, so only one FailingMalloc can be in place at a time. An Nth of 0 or less installs
  // nothing.
  FailingMalloc(HMODULE Module, int Nth) {
    Countdown = Nth;
    Real = (void *(*)(size_t))GetProcAddress(GetModuleHandleA("msvcrt.dll"), "malloc");
    Slot = Nth > 0 ? FindImport(Module, "malloc") : nullptr;
    if (Slot) Swap((void *)Fail);
  }
  ~FailingMalloc() { Remove(); }
  // Before the module goes away.
  void Remove() {
    if (Slot) Swap((void *)Real);
    Slot = nullptr;
  }
  bool Installed() const { return Slot != nullptr; }

private:
  // Only calls of 3000 bytes or more count. With Nth 2, the first large call drops Countdown to 1
  // and passes, the second reaches 0 and gets null, and later ones go below zero and pass.
  static void *Fail(size_t Size) { return Size >= 3000 && --Countdown == 0 ? nullptr : Real(Size); }
  // The import slot is made writable only for the one write, then its old protection is restored.
  void Swap(void *Target) {
    DWORD Old;
    VirtualProtect(Slot, sizeof *Slot, PAGE_READWRITE, &Old);
    *Slot = Target;
    VirtualProtect(Slot, sizeof *Slot, Old, &Old);
  }
  // Searches every imported module's name table and skips imports by ordinal. It returns the
  // address slot of the first match, or null when no module imports Name.
  static void **FindImport(HMODULE Module, const char *Name) {
    auto Base = (BYTE *)Module;
    auto Nt = (IMAGE_NT_HEADERS *)(Base + ((IMAGE_DOS_HEADER *)Base)->e_lfanew);
    auto &Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto D = (IMAGE_IMPORT_DESCRIPTOR *)(Base + Dir.VirtualAddress); D->Name; D++) {
      auto Names = (IMAGE_THUNK_DATA *)(Base + D->OriginalFirstThunk);
      auto Slots = (void **)(Base + D->FirstThunk);
      for (int I = 0; Names[I].u1.AddressOfData; I++) {
        if (IMAGE_SNAP_BY_ORDINAL(Names[I].u1.Ordinal)) continue;
        auto ByName = (IMAGE_IMPORT_BY_NAME *)(Base + Names[I].u1.AddressOfData);
        if (strcmp((const char *)ByName->Name, Name) == 0) return &Slots[I];
      }
    }
    return nullptr;
  }
  static int Countdown;
  static void *(*Real)(size_t);
  void **Slot;
};
int FailingMalloc::Countdown;
void *(*FailingMalloc::Real)(size_t);

TEST_F(Courier, FailuresInsideTheDialogShowMessage12AndCourierGoesOn) {
  enum How { DialogRaises, DialogAccessViolation, BusyNoticeRaises, SendCrashes, MenuRaises,
             OutOfMemoryAtOpening, OutOfMemoryAtSending };
  struct {
    const char *Why;
    How Fault;
    int Dialogs;  // how many message dialogs are shown before the failure
  } Cases[] = {
      {"the host's Dialog raises", DialogRaises, 0},
      {"the host's Dialog faults", DialogAccessViolation, 0},
      {"the busy notice's box raises", BusyNoticeRaises, 1},
      {"a network function faults while the notice is up", SendCrashes, 1},
      {"the host's Menu raises", MenuRaises, 1},
      {"no memory for the dialog", OutOfMemoryAtOpening, 0},
      {"no memory for the message", OutOfMemoryAtSending, 1},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    SetNetwork((std::string(Office) + "crash | bob\n").c_str());
    Plugin *P = LoadCourier();
    ASSERT_TRUE(P);
    SetString(Key(), "Domains", "*DC:ALPHA");
    switch (C.Fault) {
      case DialogRaises: H.FailCall(Service::Dialog, Fault::RaiseException); break;
      case DialogAccessViolation: H.FailCall(Service::Dialog, Fault::AccessViolation); break;
      case BusyNoticeRaises: H.FailCall(Service::Message, Fault::RaiseException); break;
      case MenuRaises: H.FailCall(Service::Menu, Fault::RaiseException); break;
      default: break;
    }
    // 1 fails the first large allocation, the dialog's items. 2 fails the second, the message
    // buffer after the dialog closes.
    int FailAt = C.Fault == OutOfMemoryAtOpening ? 1 : C.Fault == OutOfMemoryAtSending ? 2 : 0;
    FailingMalloc NoMemory(P->Module, FailAt);
    if (FailAt) ASSERT_TRUE(NoMemory.Installed()) << "Courier imports no malloc";
    // Cases failing before any dialog is answered queue no dialog. MenuRaises closes with Browse,
    // so the failure comes inside the address menu.
    if (C.Dialogs) H.AnswerDialog(Compose("alice;bob;carol", {{1, "hi"}}, C.Fault == MenuRaises ? BROWSE : SEND));
    H.AnswerMessage(0);
    EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
    const UiCall &Box = LastCall();
    // What was typed is kept: in the history and in the dialog's next opening.
    std::vector<std::string> Lines = {P->Msg(0), P->Msg(12), P->Msg(1)};
    // When a dialog was shown, Msg(26) is added to the failure box before the button.
    if (C.Dialogs) Lines.insert(Lines.begin() + 2, P->Msg(26));
    EXPECT_EQ(Box.MessageData.Lines, Lines);
    EXPECT_EQ(Box.MessageData.OpenScreens, 0) << "the busy notice's screen is restored first";
    EXPECT_EQ(History()[0], C.Dialogs ? "hi" : "(missing)");

    // Courier keeps working.
    ASSERT_EQ(Net.Load(""), 0);
    H.AnswerDialog(Compose("dave", {{2, "again"}}));
    EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
    const DialogCall &Reopened = LastCall(UiCall::Dialog).DialogData;
    EXPECT_STREQ(Reopened.Items[RECIPIENTS].Data, C.Dialogs ? "alice;bob;carol" : "");
    EXPECT_EQ(std::string(Reopened.Items[FIRST_LINE].Data), C.Dialogs ? "hi" : "");
    ASSERT_EQ(Delivered().size(), 1u);
    EXPECT_TRUE(Delivered()[0].Text == (C.Dialogs ? L"hi\r\nagain" : L"\r\nagain"));
    EXPECT_EQ(H.OpenScreens(), 0);
    NoMemory.Remove();
    ExpectNoEmulatorFailures();
    H.Reset();
    DeleteRegistryTree(Key());
  }
}

// What a failure keeps comes back whole: full lines, the empty one between.
TEST_F(Courier, AFailureKeepsFullLinesForTheNextOpening) {
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  std::string Full(511, 'x');
  // The next Message call raises. In this test that is Browse's busy notice, the first box Courier
  // shows.
  H.FailCall(Service::Message, Fault::RaiseException);  // the busy notice of Browse
  H.AnswerDialog(Compose("alice", {{1, Full}, {3, "three"}}, BROWSE));
  H.AnswerMessage(0);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  const UiCall &D = LastCall(UiCall::Dialog);
  EXPECT_EQ(Line(&D, 1), Full);
  EXPECT_EQ(Line(&D, 2), "");
  EXPECT_EQ(Line(&D, 3), "three");
  EXPECT_EQ(History()[0], Full + "\r\n\r\nthree");
  // Kept once: the opening after shows empty lines again.
  H.AnswerDialog(Press(-1));
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_EQ(Line(&LastCall(UiCall::Dialog), 1), "");
  ExpectNoEmulatorFailures();
}

// A failure jumps past the release of the dialog's items and the address
// list; OpenPlugin's handler releases them, so failing again and again leaves
// the heap as it was (each round would otherwise keep some 20 KB).
TEST_F(Courier, FailuresReleaseWhatTheDialogHeld) {
  SetNetwork(Office);
  Plugin *P = LoadCourier();
  ASSERT_TRUE(P);
  SetString(Key(), "Domains", "*DC:ALPHA");
  auto FailInTheMenu = [&] {
    // Clearing the calls makes LastCall look at this round only.
    H.Calls.clear();
    H.FailCall(Service::Menu, Fault::RaiseException);
    H.AnswerDialog(Compose("alice", {{1, "hi"}}, BROWSE));
    H.AnswerMessage(0);
    EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
    // Only the address menu fails: the list was built when the box shows.
    EXPECT_EQ(LastCall().MessageData.Lines,
              std::vector<std::string>({P->Msg(0), P->Msg(12), P->Msg(26), P->Msg(1)}));
    EXPECT_EQ(H.OpenScreens(), 0);
  };
  // Three rounds before the measure, then forty measured rounds, whose growth must stay under 16
  // KB in all.
  for (int Round = 0; Round < 3; Round++) FailInTheMenu();  // the heaps' own caches settle
  size_t Before = HeapBytesInUse();
  for (int Round = 0; Round < 40; Round++) FailInTheMenu();
  size_t After = HeapBytesInUse();
  EXPECT_LT(After, Before + 16384) << "the heap grew by " << (long long)(After - Before);
  ExpectNoEmulatorFailures();
}

}  // namespace
