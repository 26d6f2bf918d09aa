// The emulator's native face, driven through a plug-in of the tests' own:
// how the 3.0 host accepts a native DLL, and the services over the shared
// editor, clipboard, settings, menus and messages.
#include "native_fixture.h"
#include "probe3/probe3.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

namespace {

class NativeFace : public NativeHostTest {
protected:
  // The test's own reference to the probe copy. It is taken before the host loads the DLL, so the
  // probe's exported state can be read and changed first.
  HMODULE Held = nullptr;
  // Points into the loaded DLL's exported "Probe" object. It is valid only while Held keeps the
  // module loaded, and UseCopy repoints it.
  ProbeState *Probe = nullptr;
  // Null until Load runs. Ctl, Undo, Set and Line all dereference it, so Load has to come first.
  far3::PluginStartupInfo *Info = nullptr;
  std::string Folder;

  void SetUp() override {
    NativeHostTest::SetUp();
    UseCopy("");
  }
  // The base teardown runs before FreeLibrary, so the test's own reference keeps the DLL loaded
  // while that teardown runs.
  void TearDown() override {
    NativeHostTest::TearDown();
    if (Held) FreeLibrary(Held);
  }

  // The probe from a folder of its own (the test's name) with a language
  // file of these bytes beside it (none when empty); its state before the
  // host loads it.
  void UseCopy(const std::string &LanguageFile) {
    // The earlier copy is released first, so the DLL in the folder can be overwritten and the new
    // load gets the new bytes.
    if (Held) FreeLibrary(Held);
    Folder = std::string(PROBE3_DLL);
    // The folder is named after the running test, so copies made by different tests do not share a
    // language file.
    Folder = Folder.substr(0, Folder.find_last_of('/')) + "/" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The Win32 calls get the path with "Z:" in front, while the ofstream below takes it bare. A
    // folder left from an earlier call makes CreateDirectoryA fail, and that result is not
    // checked.
    CreateDirectoryA(("Z:" + Folder).c_str(), nullptr);
    // FALSE lets CopyFileA overwrite a copy that is already there.
    CopyFileA(("Z:" + std::string(PROBE3_DLL)).c_str(), ("Z:" + Folder + "/probe3.dll").c_str(), FALSE);
    // The old language file is deleted first, so an empty LanguageFile leaves no file behind from
    // an earlier call.
    DeleteFileA(("Z:" + Folder + "/probe3.lng").c_str());
    // Binary mode writes the bytes untranslated, so marks and CR LF reach the file as given.
    if (!LanguageFile.empty()) std::ofstream(Folder + "/probe3.lng", std::ios::binary) << LanguageFile;
    Held = LoadLibraryA(("Z:" + Folder + "/probe3.dll").c_str());
    ASSERT_TRUE(Held);
    // The probe's state is an exported object looked up by name; if the export is missing, the
    // test fails here.
    Probe = (ProbeState *)GetProcAddress(Held, "Probe");
    ASSERT_TRUE(Probe);
  }
  // Info is read only after the load, from what the probe kept during startup.
  emu::NativePlugin *Load() {
    emu::NativePlugin *P = LoadNative(Folder + "/probe3.dll");
    Info = Probe->Startup;
    return P;
  }
  const GUID *Id() { return &Probe->Identity.Guid; }
  // The editor id is -1, and Param1 comes last with a default of 0, unlike EditorControl's own
  // argument order.
  intptr_t Ctl(int Command, void *Param2, intptr_t Param1 = 0) {
    return Info->EditorControl(-1, Command, Param1, Param2);
  }
  intptr_t Undo(int Command) {
    far3::EditorUndoRedo U{sizeof U, Command};
    return Ctl(far3::ECTL_UNDOREDO, &U);
  }
  void Set(int N, const wchar_t *T) {
    // The length comes from wcslen, so T must end in NUL; no EOL is passed.
    far3::EditorSetString S{sizeof S, N, (intptr_t)wcslen(T), T};
    Ctl(far3::ECTL_SETSTRING, &S);
  }
  std::wstring Line(int N) {
    far3::EditorGetString G{sizeof G, N};
    if (!Ctl(far3::ECTL_GETSTRING, &G)) return L"<none>";
    return std::wstring(G.StringText, G.StringLength);
  }
};

// Each case spoils one field of a known-good identity. The load must return null and StartupSize
// must stay 0, which shows SetStartupInfoW was not called.
TEST_F(NativeFace, TheHostTakesOnlyAPlugInThatNamesItselfFully) {
  struct Case {
    const char *What;
    void (*Spoil)(far3::GlobalInfo &);
  } Cases[] = {
      {"StructSize 0", [](far3::GlobalInfo &G) { G.StructSize = 0; }},
      {"no Title", [](far3::GlobalInfo &G) { G.Title = nullptr; }},
      {"empty Description", [](far3::GlobalInfo &G) { G.Description = L""; }},
      {"empty Author", [](far3::GlobalInfo &G) { G.Author = L""; }},
      {"zero GUID", [](far3::GlobalInfo &G) { G.Guid = GUID{}; }},
      // Build before Revision; the stage does not count.
      {"newer build", [](far3::GlobalInfo &G) { G.MinFarVersion = {3, 0, 0, 6111, 0}; }},
      {"newer minor", [](far3::GlobalInfo &G) { G.MinFarVersion = {3, 1, 0, 0, 0}; }},
  };
  // A copy of the good identity is kept, so restoring it at the top of each case leaves exactly
  // one spoiled field.
  far3::GlobalInfo Good = Probe->Identity;
  for (auto &C : Cases) {
    SCOPED_TRACE(C.What);
    Probe->Identity = Good;
    C.Spoil(Probe->Identity);
    EXPECT_EQ(H.LoadNative(Folder + "/probe3.dll"), nullptr);
    EXPECT_EQ(Probe->StartupSize, 0u) << "SetStartupInfoW of a plug-in the host refused";
  }
  Probe->Identity = Good;
  // The fields run major, minor, revision, build, stage. Revision 999 of build 6110 is refused,
  // yet the same build loads with revision 0 and an alpha stage, so the stage does not count.
  Probe->Identity.MinFarVersion = {3, 0, 999, 6110, far3::VS_ALPHA};  // a later revision of this build
  EXPECT_EQ(H.LoadNative(Folder + "/probe3.dll"), nullptr);
  Probe->Identity.MinFarVersion = {3, 0, 0, 6110, far3::VS_ALPHA};
  emu::NativePlugin *P = Load();
  ASSERT_TRUE(P);
  // While P is loaded, loading a second DLL with the same GUID returns null.
  EXPECT_EQ(H.LoadNative(Folder + "/probe3.dll"), nullptr) << "a second plug-in of the same GUID";
  EXPECT_EQ(P->Title, L"Probe");
  ASSERT_EQ(P->MenuStrings.size(), 1u);
  EXPECT_EQ(P->MenuStrings[0], L"Probe");
}

// The probe saw the host's own struct sizes. The first byte of the record it was handed reads
// StartupInfoPoison after the call, so a plug-in has to copy the record rather than keep the
// pointer.
TEST_F(NativeFace, StartupRecordsAreTheHostsAndGoneAfterTheCall) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(Probe->StartupSize, sizeof(far3::PluginStartupInfo));
  EXPECT_EQ(Probe->FsfSize, sizeof(far3::FarStandardFunctions));
  EXPECT_EQ(*(const unsigned char *)Probe->StartupRecord, emu::StartupInfoPoison);
  // Each of the three services a plug-in needs is a non-null pointer.
  EXPECT_TRUE(Info->FSF->CopyToClipboard && Info->FSF->ProcessName && Info->SettingsControl);
}

TEST_F(NativeFace, LanguageFilesAreReadByTheirMark) {
  const std::string Body = ".Language=English,English\r\n\"Ok\"\r\n";
  // Starts with the FF FE mark and appends two bytes of each wide unit in memory order. With a
  // 16-bit little-endian wchar_t the result is UTF-16LE, and the character outside the BMP goes in
  // as its surrogate pair.
  std::string Utf16 = "\xFF\xFE";
  std::wstring Wide = L".Language=English,English\r\n\"\u0416\U0001F600\"\r\n";
  for (wchar_t C : Wide) Utf16 += std::string((const char *)&C, 2);
  // An empty Second marks the UTF-16 case, whose message 0 holds the wide text. The other cases
  // have "Ok" at 0 and Second at 1.
  struct Case {
    const char *What;
    std::string File;
    std::wstring Second;
  } Cases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + Body + "\"\xE1\x83\x92\xF0\x9F\x98\x80\"\r\n", L"\u10D2\U0001F600"},
      {"UTF-16 with a mark", Utf16, L""},
      {"OEM", Body + "\"\x86\"\r\n", emu::Widen("\x86", CP_OEMCP)},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.What);
    H.Reset();
    H.Profile = emu::HostProfile::Later;
    // Each case copies the probe with its own language file and loads it anew.
    UseCopy(C.File);
    ASSERT_TRUE(Load());
    if (C.Second.empty()) {
      EXPECT_EQ(std::wstring(Info->GetMsg(Id(), 0)), L"\u0416\U0001F600");
    } else {
      EXPECT_EQ(std::wstring(Info->GetMsg(Id(), 0)), L"Ok");
      EXPECT_EQ(std::wstring(Info->GetMsg(Id(), 1)), C.Second);
    }
    // Index 7 lies beyond the messages of every file, so GetMsg yields an empty string, and
    // exactly one failure is recorded per case.
    EXPECT_EQ(std::wstring(Info->GetMsg(Id(), 7)), L"");
    EXPECT_EQ(H.TakeFailures().size(), 1u) << "a message the file lacks is reported";
  }
}

TEST_F(NativeFace, EditorHandsOutTheLineItselfWithEveryCharacter) {
  ASSERT_TRUE(Load());
  SetText(L"ab\U0001F600\u4E2D\r\nx\ny");
  far3::EditorGetString G{sizeof G, 0};
  ASSERT_TRUE(Ctl(far3::ECTL_GETSTRING, &G));
  // StringLength counts UTF-16 units (five here: two letters, the surrogate pair and the
  // ideograph), and the CR LF comes separately as StringEOL.
  EXPECT_EQ(std::wstring(G.StringText, G.StringLength), L"ab\U0001F600\u4E2D");
  EXPECT_EQ(std::wstring(G.StringEOL), L"\r\n");
  const wchar_t *Before = G.StringText;
  far3::EditorGetString Again{sizeof Again, 0};
  Ctl(far3::ECTL_GETSTRING, &Again);
  // Two calls give the same address, so the text points at the editor's own line.
  EXPECT_EQ(Again.StringText, Before) << "a pointer into the line, no copy";

  // A line set from a pointer into itself, then typed text: LF is Enter and
  // CR another.
  far3::EditorSetString S{sizeof S, 1, 2, G.StringText + 2};
  ASSERT_TRUE(Ctl(far3::ECTL_SETSTRING, &S));
  EXPECT_EQ(Line(1), L"\U0001F600");
  far3::EditorSetPosition Pos{sizeof Pos, 2, 1, -1, -1, -1, -1};
  Ctl(far3::ECTL_SETPOSITION, &Pos);
  // In "1\r\n2" both LF and CR break a line, so "y1", an empty line and "2" follow. That gives
  // five lines with the cursor on the last, index 4.
  ASSERT_TRUE(Ctl(far3::ECTL_INSERTTEXT, (void *)L"1\r\n2"));
  EXPECT_EQ(Text(), L"ab\U0001F600\u4E2D\r\n\U0001F600\ny1\r\n\r\n2");

  far3::EditorInfo I{sizeof I};
  ASSERT_TRUE(Ctl(far3::ECTL_GETINFO, &I));
  EXPECT_EQ(I.EditorID, 1);
  EXPECT_EQ(I.TotalLines, 5);
  EXPECT_EQ(I.CurLine, 4);
}

// After SetLocked(true) all three edits answer 0, the text stays "abc", and ECSTATE_LOCKED shows
// in CurState.
TEST_F(NativeFace, LockedEditorRefusesEveryEdit) {
  ASSERT_TRUE(Load());
  SetText(L"abc");
  H.Editor.SetLocked(true);
  far3::EditorSetString S{sizeof S, 0, 1, L"x"};
  EXPECT_EQ(Ctl(far3::ECTL_SETSTRING, &S), 0);
  EXPECT_EQ(Ctl(far3::ECTL_INSERTTEXT, (void *)L"x"), 0);
  EXPECT_EQ(Ctl(far3::ECTL_DELETECHAR, nullptr), 0);
  EXPECT_EQ(Text(), L"abc");
  far3::EditorInfo I{sizeof I};
  Ctl(far3::ECTL_GETINFO, &I);
  EXPECT_TRUE(I.CurState & far3::ECSTATE_LOCKED);
}

TEST_F(NativeFace, UndoGroupIsOneStepAndCollapsesWhenSmall) {
  ASSERT_TRUE(Load());
  SetText(L"a\nb\nc");
  Set(0, L"1");
  Undo(far3::EUR_BEGIN);  // nested, and with an empty group inside
  Set(1, L"2");
  Undo(far3::EUR_BEGIN);
  Undo(far3::EUR_END);
  Undo(far3::EUR_BEGIN);
  Set(2, L"3");
  Undo(far3::EUR_END);
  Undo(far3::EUR_END);
  EXPECT_EQ(Text(), L"1\n2\n3");
  Key('Z', LEFT_CTRL_PRESSED);
  EXPECT_EQ(Text(), L"1\nb\nc") << "the group goes back as one step";
  // A group of one change is that change.
  Undo(far3::EUR_BEGIN);
  Set(2, L"z");
  Undo(far3::EUR_END);
  EXPECT_TRUE(Undo(far3::EUR_UNDO));
  EXPECT_EQ(Text(), L"1\nb\nc");
  // Left open, the group gives single steps.
  Undo(far3::EUR_BEGIN);
  Set(1, L"x");
  Set(2, L"y");
  // Without EUR_END the open group does not bind its changes, so Ctrl+Z takes back only "y" and
  // "x" stays.
  Key('Z', LEFT_CTRL_PRESSED);
  EXPECT_EQ(Text(), L"1\nx\nc");
}

TEST_F(NativeFace, RedoPutsBackWhatUndoTookUntilTheNextChange) {
  ASSERT_TRUE(Load());
  SetText(L"a\nb\nc");
  Set(0, L"1");
  Undo(far3::EUR_BEGIN);
  Set(1, L"2");
  Set(2, L"3");
  Undo(far3::EUR_END);
  Undo(far3::EUR_UNDO);
  Undo(far3::EUR_UNDO);
  EXPECT_EQ(Text(), L"a\nb\nc");
  EXPECT_TRUE(Undo(far3::EUR_REDO));
  EXPECT_EQ(Text(), L"1\nb\nc");
  Key('Z', LEFT_CTRL_PRESSED | SHIFT_PRESSED);
  EXPECT_EQ(Text(), L"1\n2\n3") << "the group comes back whole";
  Undo(far3::EUR_REDO);
  EXPECT_EQ(Text(), L"1\n2\n3") << "nothing more to put back";
  Key('Z', LEFT_CTRL_PRESSED);
  EXPECT_EQ(Text(), L"1\nb\nc") << "what came back goes back again";
  // A change after an undo ends what a redo could bring back.
  Set(2, L"x");
  // The new change ended the redo history, so this redo leaves "x" in place.
  Undo(far3::EUR_REDO);
  EXPECT_EQ(Text(), L"1\nb\nx");
  Undo(far3::EUR_UNDO);
  // The undo restores "c". With the editor locked, the following redo answers 0 and changes
  // nothing.
  H.Editor.SetLocked(true);
  EXPECT_EQ(Undo(far3::EUR_REDO), 0);
  EXPECT_EQ(Text(), L"1\nb\nc");
}

// The change events the 3.0 host sends a plug-in that asked for them (seen
// in the real host, the native-change-events scenario): lines added first,
// then those changed; or lines deleted, then those left changed.
TEST_F(NativeFace, ChangeEventsTellEachLineAsThe3HostDoes) {
  ASSERT_TRUE(Load());
  using Events = std::vector<std::pair<int, int>>;
  const int Changed = far3::ECTYPE_CHANGED, Added = far3::ECTYPE_ADDED, Deleted = far3::ECTYPE_DELETED;
  struct Case {
    const char *What;
    int Line, Pos;  // the cursor
    std::function<void()> Act;
    // The expected (type, line) pairs, in the order the probe records them.
    Events Told;
  } Cases[] = {
      {"a line set", 0, 0, [this] {
         far3::EditorSetString S{sizeof S, 1, 2, L"xy"};
         Ctl(far3::ECTL_SETSTRING, &S);
       }, {{Changed, 1}}},
      {"a line split", 0, 1, [this] { Ctl(far3::ECTL_INSERTSTRING, nullptr); },
       {{Added, 1}, {Changed, 0}, {Changed, 1}}},
      {"a line split at its end", 0, 3, [this] { Ctl(far3::ECTL_INSERTSTRING, nullptr); }, {{Added, 1}, {Changed, 1}}},
      {"a character deleted", 1, 0, [this] { Ctl(far3::ECTL_DELETECHAR, nullptr); }, {{Changed, 1}}},
      {"the next line joined", 0, 3, [this] { Ctl(far3::ECTL_DELETECHAR, nullptr); }, {{Deleted, 1}, {Changed, 0}}},
      {"a line deleted", 1, 0, [this] { Ctl(far3::ECTL_DELETESTRING, nullptr); }, {{Deleted, 1}}},
      {"a block over two lines deleted", 0, 0, [this] {
         far3::EditorSelect S{sizeof S, far3::BTYPE_STREAM, 0, 1, 1, 2};
         Ctl(far3::ECTL_SELECT, &S);
         Ctl(far3::ECTL_DELETEBLOCK, nullptr);
       }, {{Deleted, 0}, {Changed, 0}}},
      {"a deleted line put back by a redo", 1, 0, [this] {
         Ctl(far3::ECTL_DELETESTRING, nullptr);
         Key('Z', LEFT_CTRL_PRESSED);
         // The counter is cleared inside Act, after the delete and the undo, so only the redo's
         // events are compared.
         Probe->ChangesSeen = 0;
         far3::EditorUndoRedo U{sizeof U, far3::EUR_REDO};
         Ctl(far3::ECTL_UNDOREDO, &U);
       }, {{Deleted, 1}}},
  };
  far3::EditorSubscribeChangeEvent Sub{sizeof Sub, *Id()};
  for (auto &C : Cases) {
    SCOPED_TRACE(C.What);
    // The text, the cursor and the subscription are set up again for each case, so no case depends
    // on the one before.
    SetText(L"abc\r\ndef\r\nghi\r\n");
    H.Editor.SetCursor(C.Line, C.Pos);
    ASSERT_TRUE(Ctl(far3::ECTL_SUBSCRIBECHANGEEVENT, &Sub));
    Probe->ChangesSeen = 0;
    // Set to -1 before acting. The check afterwards wants 0, which means the editor answered
    // nothing to a command sent while it reported a change.
    Probe->InfoInsideChange = -1;
    C.Act();
    Events Told;
    for (int I = 0; I < Probe->ChangesSeen; I++) Told.push_back({Probe->Changes[I][0], Probe->Changes[I][1]});
    EXPECT_EQ(Told, C.Told);
    EXPECT_EQ(Probe->InfoInsideChange, 0) << "the editor takes no command while it tells a change";
    Ctl(far3::ECTL_UNSUBSCRIBECHANGEEVENT, &Sub);
    Probe->ChangesSeen = 0;
    // Once unsubscribed, a further deletion must raise no event.
    Ctl(far3::ECTL_DELETECHAR, nullptr);
    EXPECT_EQ(Probe->ChangesSeen, 0) << "none once unsubscribed";
  }
}

TEST_F(NativeFace, WordDelimitersAreTheEditorsAndItsDoubleClickUsesThem) {
  ASSERT_TRUE(Load());
  SetText(L"\u10D2\u10D0-\u10DB\u10D0 ok");
  wchar_t Buf[64];
  far3::EditorSetParameter P{sizeof P, far3::ESPT_GETWORDDIV};
  P.Param.wszParam = nullptr;
  // With a null buffer the call returns the size needed, NUL included.
  intptr_t Need = Ctl(far3::ECTL_SETPARAM, &P);
  EXPECT_EQ(Need, (intptr_t)wcslen(L"~!%^&*()+|{}:\"<>?`-=\\[];',./") + 1);
  P.Param.wszParam = Buf;
  // A size of 4 has room for three delimiters plus the NUL.
  P.Size = 4;
  Ctl(far3::ECTL_SETPARAM, &P);
  EXPECT_EQ(std::wstring(Buf), L"~!%");
  // A double click, as a plug-in hands it on: the host's word.
  Mouse(2, 1, FROM_LEFT_1ST_BUTTON_PRESSED);
  // A double click at column 1, row 1, handed on through ECTL_PROCESSINPUT as a plug-in would hand
  // it. '-' is a delimiter, so the word at the pointer is the two letters before it: start 0,
  // width 2.
  INPUT_RECORD R = emu::Emulator::MouseEvent(1, 1, FROM_LEFT_1ST_BUTTON_PRESSED, 0, DOUBLE_CLICK);
  // With ClaimInput at 0 the probe lets the record pass, so the editor acts on it itself.
  Probe->ClaimInput = 0;
  int Before = Probe->InputSeen;
  Ctl(far3::ECTL_PROCESSINPUT, &R);
  EXPECT_EQ(Probe->InputSeen - Before, 2) << "a mouse record reaches the plug-ins twice";
  EXPECT_EQ(H.Editor.Block().StartPos, 0);
  EXPECT_EQ(H.Editor.Block().Width, 2);
  far3::EditorSetParameter Set{sizeof Set, far3::ESPT_SETWORDDIV};
  // With only a blank as delimiter, the word runs through '-' and is five units long.
  Set.Param.wszParam = (wchar_t *)L" ";
  Ctl(far3::ECTL_SETPARAM, &Set);
  Ctl(far3::ECTL_PROCESSINPUT, &R);
  EXPECT_EQ(H.Editor.Block().Width, 5);
}

TEST_F(NativeFace, ClipboardKeepsColumnsApartFromStreams) {
  ASSERT_TRUE(Load());
  auto *Fsf = Info->FSF;
  ASSERT_TRUE(Fsf->CopyToClipboard(far3::FCT_COLUMN, L"\u4E2D\U0001F600\r\nab\r\n"));
  // A column on the clipboard gives a stream paste nothing, so the answer is 0.
  EXPECT_EQ(Fsf->PasteFromClipboard(far3::FCT_STREAM, nullptr, 0), 0u);
  size_t Need = Fsf->PasteFromClipboard(far3::FCT_COLUMN, nullptr, 0);
  // The need counts UTF-16 units plus the NUL: 1 + 2 + 2 + 2 + 2 + 1 = 10.
  ASSERT_EQ(Need, 10u);
  std::wstring Got(Need, L'?');
  Fsf->PasteFromClipboard(far3::FCT_ANY, &Got[0], Need);
  EXPECT_EQ(Got, std::wstring(L"\u4E2D\U0001F600\r\nab\r\n") + L'\0');
  // FCT_ANY is refused as a copy type.
  EXPECT_FALSE(Fsf->CopyToClipboard(far3::FCT_ANY, L"x"));
  // The editor's own Shift+Ins, through ECTL_PROCESSINPUT, pastes a column.
  SetText(L"12\n34\n");
  INPUT_RECORD Paste = emu::Emulator::KeyEvent(VK_INSERT, SHIFT_PRESSED);
  Ctl(far3::ECTL_PROCESSINPUT, &Paste);
  // The column goes in row by row at the start of each line, the first row into "12" and the
  // second into "34".
  EXPECT_EQ(Text(), L"\u4E2D\U0001F60012\nab34\n");
  ASSERT_TRUE(Fsf->CopyToClipboard(far3::FCT_STREAM, L"s"));
  EXPECT_EQ(Fsf->PasteFromClipboard(far3::FCT_COLUMN, nullptr, 0), 0u);
  // A one-character stream needs 2 units, the NUL included, and a column paste sees none of it.
  EXPECT_EQ(Fsf->PasteFromClipboard(far3::FCT_STREAM, nullptr, 0), 2u);
}

TEST_F(NativeFace, MaskListsFollowTheHostsSyntax) {
  ASSERT_TRUE(Load());
  struct Case {
    const wchar_t *Masks, *Name;
    bool Match;
  } Cases[] = {
      {L"*.c,*.h", L"C:\\src\\a.H", true},
      {L"*.c;*.h", L"a.cpp", false},
      {L"*.*|*.bak", L"x.bak", false},
      {L"*.*|*.bak", L"x.txt", true},
      {L"|*.bak", L"x", true},
      {L"\"a,b.*\"", L"a,b.txt", true},
      {L"\u10D2*", L"\u10D2\u10D0.txt", true},
      {L"[a-c]*", L"Beta", true},
  };
  for (auto &C : Cases) {
    wchar_t Name[64];
    // Copied into a writable buffer because ProcessName takes a non-const name.
    wcscpy(Name, C.Name);
    EXPECT_EQ(Info->FSF->ProcessName(C.Masks, Name, 0, far3::PN_CMPNAMELIST | far3::PN_SKIPPATH) != 0,
              C.Match)
        << emu::Narrow(C.Masks, CP_UTF8) << " against " << emu::Narrow(C.Name, CP_UTF8);
  }
}

TEST_F(NativeFace, SettingsAreTypedKeptByKeyAndCommittedAtFree) {
  emu::NativePlugin *P = Load();
  ASSERT_TRUE(P);
  // Seeded as the text "42", which the next read asks for as a number.
  SeedString(P->Guid, L"Seeded", L"42");
  // Each handle is created under PSL_ROAMING for the plug-in's own GUID.
  auto Create = [&]() {
    far3::FarSettingsCreate C{sizeof C, P->Guid, nullptr};
    EXPECT_TRUE(Info->SettingsControl(INVALID_HANDLE_VALUE, far3::SCTL_CREATE, far3::PSL_ROAMING, &C));
    return C.Handle;
  };
  HANDLE S = Create();
  far3::FarSettingsItem Get{sizeof Get, 0, L"Seeded", far3::FST_QWORD};
  ASSERT_TRUE(Info->SettingsControl(S, far3::SCTL_GET, 0, &Get));
  EXPECT_EQ(Get.Value.Number, 42u) << "a text read as a number";
  far3::FarSettingsValue Sub{sizeof Sub, 0, L"Sub"};
  intptr_t Key = Info->SettingsControl(S, far3::SCTL_CREATESUBKEY, 0, &Sub);
  ASSERT_GT(Key, 0);
  far3::FarSettingsItem Set{sizeof Set, (size_t)Key, L"Name", far3::FST_STRING};
  Set.Value.String = L"\U0001F600";
  ASSERT_TRUE(Info->SettingsControl(S, far3::SCTL_SET, 0, &Set));
  EXPECT_EQ(Setting(P, L"Name", L"Sub"), nullptr) << "nothing is stored before SCTL_FREE";
  far3::FarSettingsEnum En{sizeof En, 0};
  ASSERT_TRUE(Info->SettingsControl(S, far3::SCTL_ENUM, 0, &En));
  // The root holds two entries, the new subkey first and then Seeded.
  ASSERT_EQ(En.Count, 2u);
  EXPECT_EQ(En.Items[0].Type, far3::FST_SUBKEY);
  EXPECT_EQ(std::wstring(En.Items[1].Name), L"Seeded");
  Info->SettingsControl(S, far3::SCTL_FREE, 0, nullptr);
  ASSERT_TRUE(Setting(P, L"Name", L"Sub"));
  EXPECT_EQ(Setting(P, L"Name", L"Sub")->String, L"\U0001F600");

  // With SettingsReadOnly set, SCTL_DELETE answers false and Seeded is still stored after the
  // free.
  H.SettingsReadOnly = true;
  S = Create();
  far3::FarSettingsValue Del{sizeof Del, 0, L"Seeded"};
  EXPECT_FALSE(Info->SettingsControl(S, far3::SCTL_DELETE, 0, &Del));
  Info->SettingsControl(S, far3::SCTL_FREE, 0, nullptr);
  EXPECT_TRUE(Setting(P, L"Seeded"));
}

TEST_F(NativeFace, MacroCallHandsValuesOfAnyTypeAndTakesBackTheResults) {
  emu::NativePlugin *P = Load();
  ASSERT_TRUE(P);
  EXPECT_FALSE(Call(P, {}).Value) << "a null result is false";
  // Five values of five types go in, and all of them come back in order. The call arrives as
  // OPEN_FROMMACRO with a null GUID.
  emu::MacroResult R = Call(P, {emu::MacroString(L"\u10D2"), emu::MacroInteger(-5),
                                emu::MacroDouble(2.5), emu::MacroBoolean(true), emu::MacroNil()});
  EXPECT_EQ(Probe->LastOpenFrom, far3::OPEN_FROMMACRO);
  EXPECT_EQ(memcmp(&Probe->LastOpenGuid, &GUID_NULL, sizeof(GUID)), 0);
  ASSERT_TRUE(R.Value);
  ASSERT_EQ(R.Values.size(), 5u);
  EXPECT_EQ(R.Values[0].String, L"\u10D2");
  EXPECT_EQ(R.Values[1].Integer, -5);
  EXPECT_EQ(R.Values[2].Double, 2.5);
  EXPECT_EQ(R.Values[3].Type, far3::FMVT_BOOLEAN);
  EXPECT_EQ(R.Values[4].Type, far3::FMVT_NIL);
  EXPECT_EQ(Probe->CallbacksSeen, 1);
  // Plugin.Menu: the item in the editor's area.
  H.MenuFromMacro(*P);
  EXPECT_EQ(Probe->LastOpenFrom, far3::OPEN_EDITOR);
  EXPECT_EQ(memcmp(&Probe->LastOpenGuid, &P->MenuGuids[0], sizeof(GUID)), 0);
}

TEST_F(NativeFace, SynchroEventsComeOnTheMainThreadWhenTheHostWaits) {
  ASSERT_TRUE(Load());
  GUID Mine = *Id();
  auto *Adv = Info->AdvControl;
  DWORD WorkerId = 0;
  // The host is not thread safe: of its services a worker may ask only for
  // ACTL_SYNCHRO; anything else from there is reported.
  std::thread Worker([&] {
    // The worker writes WorkerId, and the main thread reads it only after join, which orders the
    // write before the reads.
    WorkerId = GetCurrentThreadId();
    // ACTL_SYNCHRO is the one request allowed from the worker. Its parameter is expected back
    // unchanged on the main thread.
    Adv(&Mine, far3::ACTL_SYNCHRO, 0, (void *)0x1234);
    far3::WindowType T = {sizeof T};
    Adv(&Mine, far3::ACTL_GETWINDOWTYPE, 0, &T);
    Info->EditorControl(-1, far3::ECTL_REDRAW, 0, nullptr);
  });
  Worker.join();
  // The two forbidden calls are reported by name, in the order made, and as two failures.
  EXPECT_EQ(H.ForeignCalls(), (std::vector<std::string>{"AdvControl", "EditorControl"}));
  EXPECT_EQ(H.TakeFailures().size(), 2u);
  EXPECT_EQ(H.SynchroCallers(), std::vector<DWORD>{WorkerId});
  EXPECT_EQ(Probe->SynchroSeen, 0) << "nothing until the host waits for input";
  // One pending event is delivered, on the main thread.
  EXPECT_EQ(H.PumpSynchro(), 1);
  EXPECT_EQ(Probe->SynchroThread, GetCurrentThreadId());
  EXPECT_EQ(Probe->SynchroParam, (void *)0x1234);
  // A modal box waits for input too.
  Adv(&Mine, far3::ACTL_SYNCHRO, 0, nullptr);
  const wchar_t *Lines[] = {L"T", L"x"};
  Info->Message(&Mine, nullptr, 0, nullptr, Lines, 2, 0);
  EXPECT_EQ(Probe->SynchroSeen, 2);
}

TEST_F(NativeFace, MessagesAndMenusKeepTheirTextsAndIds) {
  ASSERT_TRUE(Load());
  static const GUID Box = {1, 2, 3, {4}}, List = {5, 6, 7, {8}};
  // The answer is chosen beforehand, and Message returns it.
  H.AnswerMessage(1);
  // With FMSG_ALLINONE the items argument is one string cast to the array type, split into lines
  // at '\n', with an item count of 0. The title line comes first, and FMSG_MB_YESNO adds "Yes" and
  // "No" as its two buttons.
  EXPECT_EQ(Info->Message(Id(), &Box, far3::FMSG_ALLINONE | far3::FMSG_MB_YESNO, nullptr,
                          (const wchar_t *const *)L"Title\n\U0001F600 line", 0, 0), 1);
  const emu::UiCall &M = LastCall();
  EXPECT_EQ(M.WideTexts, (std::vector<std::wstring>{L"Title", L"\U0001F600 line", L"Yes", L"No"}));
  EXPECT_EQ(M.MessageData.ButtonsNumber, 2);

  far3::FarMenuItem Items[2] = {};
  Items[0].Text = L"\u4E2D";
  Items[1].Text = L"two";
  Items[1].Flags = far3::MIF_SELECTED;
  // The break-key list ends with a {0,0} entry. The prepared answer presses Shift+F4, so Code is
  // its index 0, and the call returns 1, the item marked MIF_SELECTED.
  far3::FarKey Keys[] = {{VK_F4, SHIFT_PRESSED}, {0, 0}};
  emu::MenuAnswer A;
  A.Press = emu::MenuAnswer::BreakKey;
  A.BreakKeyCode = emu::NativeBreakKey(VK_F4, SHIFT_PRESSED);
  H.AnswerMenu(A);
  intptr_t Code = 0;
  EXPECT_EQ(Info->Menu(Id(), &List, -1, -1, 0, 0, L"M", nullptr, nullptr, Keys, &Code, Items, 2), 1);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(LastCall().WideTexts[0], L"\u4E2D");
  // Each message box and menu is recorded with the GUID it was shown under.
  std::vector<GUID> Boxes = IdsOf(emu::UiCall::Message), Menus = IdsOf(emu::UiCall::Menu);
  ASSERT_EQ(Boxes.size(), 1u);
  ASSERT_EQ(Menus.size(), 1u);
  EXPECT_EQ(memcmp(&Boxes[0], &Box, sizeof Box), 0);
  EXPECT_EQ(memcmp(&Menus[0], &List, sizeof List), 0);
}

TEST_F(NativeFace, CommandLineAndScreenAreTheSharedOnes) {
  ASSERT_TRUE(Load());
  H.CommandLine = "cd ";
  H.CommandLineCursor = 3;
  // The text goes in at cursor 3, after "cd ".
  Info->PanelControl(FAR3_PANEL_ACTIVE, far3::FCTL_INSERTCMDLINE, 0, (void *)L"\u10D2\u10D0");
  EXPECT_EQ(H.CommandLineText(), L"cd \u10D2\u10D0");
  wchar_t Buf[16];
  // The answer 6 is the five units of the command line plus the NUL.
  EXPECT_EQ(Info->PanelControl(FAR3_PANEL_ACTIVE, far3::FCTL_GETCMDLINE, 16, Buf), 6);
  EXPECT_EQ(std::wstring(Buf), L"cd \u10D2\u10D0");
  far3::FarColor Color{};
  // Starting at column 78, only two characters fit on the row, so it ends with the ideograph and
  // "x".
  Info->Text(78, 0, &Color, L"\u4E2Dxyz");
  // A call with no text flushes the screen, and that is counted once.
  Info->Text(0, 0, nullptr, nullptr);
  EXPECT_EQ(H.ScreenRows[0].substr(78), L"\u4E2Dx");
  EXPECT_EQ(H.ScreenFlushes, 1);
}

// A dialog procedure that logs what it is told and keeps the dialog open
// on its first close.
struct DialogLog {
  // Each message the procedure received, in arrival order.
  std::vector<intptr_t> Notices;
  std::vector<std::wstring> Edits;
  far3::PluginStartupInfo *Info = nullptr;
  // True until the first DN_CLOSE has been refused.
  bool RefuseFirstClose = true;
  // The key the procedure handles itself instead of passing it on.
  WORD KeyTaken = VK_F2;
};
// A global because LoggingProc is a plain callback with no context; the test sets it before
// DialogInit.
DialogLog *Log;
// Every message is logged first. The first DN_CLOSE answers 0, which keeps the dialog open. The
// KeyTaken key sets item 1's text to "F2" and returns 1, so the default handling does not run. All
// else goes to DefDlgProc.
intptr_t WINAPI LoggingProc(HANDLE Dlg, intptr_t Msg, intptr_t Param1, void *Param2) {
  Log->Notices.push_back(Msg);
  if (Msg == far3::DN_EDITCHANGE) Log->Edits.push_back(((const far3::FarDialogItem *)Param2)->Data);
  if (Msg == far3::DN_CLOSE && Log->RefuseFirstClose) {
    Log->RefuseFirstClose = false;
    return 0;
  }
  if (Msg == far3::DN_CONTROLINPUT) {
    auto *R = (const INPUT_RECORD *)Param2;
    if (R->EventType == KEY_EVENT && R->Event.KeyEvent.wVirtualKeyCode == Log->KeyTaken) {
      Log->Info->SendDlgMessage(Dlg, far3::DM_SETTEXTPTR, 1, (void *)L"F2");
      return 1;
    }
  }
  return Log->Info->DefDlgProc(Dlg, Msg, Param1, Param2);
}

TEST_F(NativeFace, DialogsRunOverTheSameModelWithTheNativeNotices) {
  ASSERT_TRUE(Load());
  DialogLog L;
  L.Info = Info;
  Log = &L;
  static const GUID Kind = {9, 9, 9, {9}};
  far3::FarListItem Rows[2] = {{0, L"one"}, {far3::LIF_SELECTED, L"two"}};
  far3::FarList List{sizeof List, 2, Rows};
  far3::FarDialogItem Items[5] = {};
  Items[0] = {far3::DI_DOUBLEBOX, 3, 1, 40, 8};
  Items[0].Data = L"\u10D2 box";
  Items[1] = {far3::DI_EDIT, 5, 2, 30, 2};
  Items[1].Data = L"\U0001F600";
  Items[1].Flags = far3::DIF_FOCUS;
  Items[2] = {far3::DI_CHECKBOX, 5, 3, 30, 3};
  Items[2].Data = L"&Check";
  Items[3] = {far3::DI_COMBOBOX, 5, 4, 30, 4};
  Items[3].Param.ListItems = &List;
  Items[4] = {far3::DI_BUTTON, 5, 6, 12, 6};
  Items[4].Data = L"OK";
  Items[4].Flags = far3::DIF_DEFAULTBUTTON;
  emu::DialogAnswer A;
  // In order: type into the focused edit, press F2 (handled by the procedure), set item 3 to 0,
  // click the check box, press Enter (refused) and press Enter again (closes).
  A.Actions = {emu::TypeKeys("\xE1\x83\x90"), emu::PressKey(FAR_KEY_EXTENDED + VK_F2),
               emu::SetState(3, 0), emu::ClickItem(2), emu::PressEnter(), emu::PressEnter()};
  H.AnswerDialog(A);
  HANDLE D = Info->DialogInit(Id(), &Kind, -1, -1, 44, 10, nullptr, Items, 5, 0, 0, LoggingProc, (void *)7);
  ASSERT_NE(D, INVALID_HANDLE_VALUE);
  // DialogRun returns 4, the index of the OK button.
  EXPECT_EQ(Info->DialogRun(D), 4);
  // The procedure's "F2" has replaced what was typed in item 1.
  EXPECT_EQ(std::wstring((const wchar_t *)Info->SendDlgMessage(D, far3::DM_GETCONSTTEXTPTR, 1, nullptr)), L"F2");
  EXPECT_EQ(Info->SendDlgMessage(D, far3::DM_GETCHECK, 2, nullptr), far3::BSTATE_CHECKED);
  far3::FarListPos Pos{sizeof Pos};
  Info->SendDlgMessage(D, far3::DM_LISTGETCURPOS, 3, &Pos);
  EXPECT_EQ(Pos.SelectPos, 0);
  // The (void *)7 passed to DialogInit comes back from DM_GETDLGDATA.
  EXPECT_EQ(Info->SendDlgMessage(D, far3::DM_GETDLGDATA, 0, nullptr), 7);
  Info->DialogFree(D);
  EXPECT_EQ(L.Notices.front(), far3::DN_INITDIALOG);
  // Typing raised one DN_EDITCHANGE, whose data is the initial text followed by the typed
  // character.
  EXPECT_EQ(L.Edits, (std::vector<std::wstring>{L"\U0001F600\u10D0"})) << "one change for the whole character";
  auto Has = [&](intptr_t M) { return std::count(L.Notices.begin(), L.Notices.end(), M); };
  EXPECT_EQ(Has(far3::DN_BTNCLICK), 3) << "the check box, then OK twice";
  EXPECT_EQ(Has(far3::DN_CLOSE), 2);
  EXPECT_EQ(IdsOf(emu::UiCall::Dialog).size(), 1u);
  EXPECT_EQ(LastCall(emu::UiCall::Dialog).WideTexts[0], L"\u10D2 box");
}

TEST_F(NativeFace, InputBoxGivesWhatWasTypedCutToItsBuffer) {
  ASSERT_TRUE(Load());
  static const GUID Ask = {3, 3, 3, {3}};
  emu::DialogAnswer A;
  A.Actions = {emu::TypeKeys("\xE4\xB8\xAD\xF0\x9F\x98\x80z"), emu::PressEnter()};
  H.AnswerDialog(A);
  wchar_t Out[4];
  ASSERT_TRUE(Info->InputBox(Id(), &Ask, L"Title", L"Prompt", nullptr, L"a", Out, 4, nullptr, 0));
  // Out has room for three units plus the NUL. The result is "a", the ideograph and the first half
  // of the surrogate pair; the rest is dropped.
  EXPECT_EQ(std::wstring(Out), L"a\u4E2D\xD83D");
  H.AnswerDialog({{}, {}, -1});
  // With this answer InputBox returns false.
  EXPECT_FALSE(Info->InputBox(Id(), &Ask, L"Title", L"Prompt", nullptr, L"a", Out, 4, nullptr, 0));
  EXPECT_EQ(IdsOf(emu::UiCall::Dialog).size(), 2u);
}

TEST_F(NativeFace, DialogWithoutAnIdIsAFailureAsTheHostWouldCrash) {
  ASSERT_TRUE(Load());
  far3::FarDialogItem Box = {far3::DI_DOUBLEBOX, 3, 1, 40, 8};
  // A null dialog GUID gives INVALID_HANDLE_VALUE and one recorded failure.
  EXPECT_EQ(Info->DialogInit(Id(), nullptr, -1, -1, 44, 10, nullptr, &Box, 1, 0, 0, nullptr, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(H.TakeFailures().size(), 1u);
}

}  // namespace

// The native dialogs' item messages, each family asked from DN_INITDIALOG
// of one dialog, answered as the 3.0 host answered them (the
// native-dialog-answers scenario).
std::function<void(HANDLE)> *OnInit;
// A global because AskingProc has no context of its own; Run sets it with OnInit.
far3::PluginStartupInfo *AskingInfo;
// *OnInit is tested for a target, so an empty Init does nothing. Every message then falls through
// to DefDlgProc.
intptr_t WINAPI AskingProc(HANDLE Dlg, intptr_t Msg, intptr_t Param1, void *Param2) {
  if (Msg == far3::DN_INITDIALOG && *OnInit) (*OnInit)(Dlg);
  return AskingInfo->DefDlgProc(Dlg, Msg, Param1, Param2);
}

class NativeDialogItems : public NativeFace {
protected:
  // Each name is its item's index in the dialog's Items array.
  enum { LIST, EDIT, COMBO, BUTTON, EMPTY, HISTORY, NO_ROWS, FIVES };
  // Run from DN_INITDIALOG, so its messages reach the dialog before any action.
  std::function<void(HANDLE)> Init;
  // Null until Run creates the dialog; TearDown frees it only if it was created.
  HANDLE Dialog = nullptr;

  // The dialog, run with Init asked first and then the user's Actions (a
  // close of its own when there are none).
  void Run(std::vector<emu::DialogAction> Actions = {}) {
    ASSERT_TRUE(Load());
    OnInit = &Init;
    AskingInfo = Info;
    static const GUID Kind = {0x3c0f9a41, 0x7d2e, 0x4b6a, {0x9e, 0x11, 0x52, 0x0a, 0x6c, 0x3d, 0x8f, 0x27}};
    // Three rows, the middle one selected, which the list steps start from.
    static far3::FarListItem Rows[3] = {{0, L"a"}, {far3::LIF_SELECTED, L"b"}, {0, L"c"}};
    static far3::FarListItem Combo[2] = {{0, L"c1"}, {0, L"c2"}};
    static far3::FarListItem Fives[3] = {{0, L"five5"}, {0, L"six666"}, {0, L"x"}};
    static far3::FarList List{sizeof List, 3, Rows}, ComboList{sizeof ComboList, 2, Combo},
        NoRows{sizeof NoRows, 0, nullptr}, FiveList{sizeof FiveList, 3, Fives};
    far3::FarDialogItem Items[8] = {};
    Items[LIST] = {far3::DI_LISTBOX, 3, 1, 20, 6};
    Items[LIST].Param.ListItems = &List;
    Items[EDIT] = {far3::DI_EDIT, 22, 1, 40, 1};
    Items[EDIT].Data = L"hello";
    Items[COMBO] = {far3::DI_COMBOBOX, 22, 3, 40, 3};
    Items[COMBO].Param.ListItems = &ComboList;
    Items[COMBO].Data = L"c1";
    Items[BUTTON] = {far3::DI_BUTTON, 22, 5, 30, 5};
    Items[BUTTON].Data = L"OK";
    Items[EMPTY] = {far3::DI_EDIT, 22, 6, 40, 6};
    Items[HISTORY] = {far3::DI_EDIT, 22, 7, 40, 7};
    Items[HISTORY].Data = L"hello";
    Items[HISTORY].History = L"h";
    Items[HISTORY].Flags = DIF_HISTORY;
    Items[NO_ROWS] = {far3::DI_COMBOBOX, 3, 8, 20, 8};
    Items[NO_ROWS].Param.ListItems = &NoRows;
    Items[FIVES] = {far3::DI_LISTBOX, 3, 9, 30, 10};
    Items[FIVES].Param.ListItems = &FiveList;
    emu::DialogAnswer A;
    // Without actions Esc closes the dialog, so DialogRun returns.
    A.Actions = Actions.empty() ? std::vector<emu::DialogAction>{emu::PressEsc()} : Actions;
    H.AnswerDialog(A);
    Dialog = Info->DialogInit(Id(), &Kind, -1, -1, 46, 12, nullptr, Items, 8, 0, 0, AskingProc, nullptr);
    ASSERT_NE(Dialog, INVALID_HANDLE_VALUE);
    Info->DialogRun(Dialog);
  }
  void TearDown() override {
    // The dialog is freed first, then no emulator failure may remain for the whole test.
    if (Dialog && Dialog != INVALID_HANDLE_VALUE) Info->DialogFree(Dialog);
    ExpectNoEmulatorFailures();
    NativeFace::TearDown();
  }
  intptr_t Send(HANDLE D, intptr_t Msg, intptr_t Item, void *P) { return Info->SendDlgMessage(D, Msg, Item, P); }
};

TEST_F(NativeDialogItems, ListMessagesWorkOnTheDialogsOwnRows) {
  far3::FarListInfo Shown{sizeof Shown};
  // A row inserted or updated (the two records are alike) at an index.
  auto Row = [&](HANDLE D, intptr_t Msg, intptr_t At, const wchar_t *Text) {
    far3::FarListInsert R{sizeof R, At, {0, Text}};
    return Send(D, Msg, LIST, &R);
  };
  far3::FarListGetItem Got{sizeof Got};
  // In turn, on one list unless named: the answer, then what the list shows.
  struct Step {
    const char *What;
    std::function<intptr_t(HANDLE)> Ask;
    intptr_t Answer;
  } Steps[] = {
      {"add a row: the rows then", [&](HANDLE D) {
         far3::FarListItem Row[1] = {{0, L"d"}};
         far3::FarList More{sizeof More, 1, Row};
         return Send(D, far3::DM_LISTADD, LIST, &More);
       }, 4},
      {"insert before the position: the rows then", [&](HANDLE D) { return Row(D, far3::DM_LISTINSERT, 1, L"i"); }, 5},
      {"insert past the end", [&](HANDLE D) { return Row(D, far3::DM_LISTINSERT, 99, L"z"); }, 6},
      {"update a row", [&](HANDLE D) { return Row(D, far3::DM_LISTUPDATE, 0, L"u"); }, 1},
      {"update past the end", [&](HANDLE D) { return Row(D, far3::DM_LISTUPDATE, 99, L"y"); }, 0},
      {"the position moved with its row", [&](HANDLE D) {
         Send(D, far3::DM_LISTINFO, LIST, &Shown);
         return Shown.SelectPos;
       }, 2},
      {"delete two rows, the position's among them", [&](HANDLE D) {
         far3::FarListDelete Del{sizeof Del, 1, 2};
         return Send(D, far3::DM_LISTDELETE, LIST, &Del);
       }, 1},
      {"the row that came there holds the position", [&](HANDLE D) {
         Got.ItemIndex = 1;
         EXPECT_TRUE(Send(D, far3::DM_LISTGETITEM, LIST, &Got));
         EXPECT_EQ(std::wstring(Got.Item.Text), L"c");
         return (intptr_t)(Got.Item.Flags & far3::LIF_SELECTED);
       }, far3::LIF_SELECTED},
      {"a row past the end", [&](HANDLE D) {
         Got.ItemIndex = 99;
         return Send(D, far3::DM_LISTGETITEM, LIST, &Got);
       }, 0},
      {"a position past the end goes to the last row", [&](HANDLE D) {
         far3::FarListPos Pos{sizeof Pos, 99, -1};
         return Send(D, far3::DM_LISTSETCURPOS, LIST, &Pos);
       }, 3},
      {"a position before the start goes to the first", [&](HANDLE D) {
         far3::FarListPos Pos{sizeof Pos, -5, -1};
         return Send(D, far3::DM_LISTSETCURPOS, FIVES, &Pos);
       }, 0},
      {"delete every row", [&](HANDLE D) { return Send(D, far3::DM_LISTDELETE, LIST, nullptr); }, 1},
      {"an empty list has no position", [&](HANDLE D) {
         Send(D, far3::DM_LISTINFO, LIST, &Shown);
         EXPECT_EQ(Shown.ItemsNumber, 0u);
         far3::FarListPos Pos{sizeof Pos};
         EXPECT_EQ(Send(D, far3::DM_LISTGETCURPOS, NO_ROWS, &Pos), -1);
         return Shown.SelectPos;
       }, -1},
      {"a list box's room inside its frame", [&](HANDLE D) {
         Send(D, far3::DM_LISTINFO, FIVES, &Shown);
         EXPECT_EQ(Shown.MaxLength, 23);
         return Shown.MaxHeight;
       }, 2},
      {"a combo box drops down eight rows", [&](HANDLE D) {
         Send(D, far3::DM_LISTINFO, NO_ROWS, &Shown);
         EXPECT_EQ(Shown.MaxLength, 0);
         return Shown.MaxHeight;
       }, 8},
  };
  // The steps run in order inside one DN_INITDIALOG, and later steps rely on the rows earlier ones
  // left.
  Init = [&](HANDLE D) {
    for (auto &S : Steps) EXPECT_EQ(S.Ask(D), S.Answer) << S.What;
  };
  Run();
}

TEST_F(NativeDialogItems, ItemRecordComesWithWhatItPointsAt) {
  // As the host counts them: the record, its text, its history's name and
  // mask, each with its NUL; a list's record, rows and their texts.
  const size_t Record = sizeof(far3::FarDialogItem);
  // On 64-bit the record is 112 bytes. EDIT adds "hello" with its NUL (12) and empty history and
  // mask (2 each) for 128. EMPTY is 112 + 2 + 2 + 2 = 118, and HISTORY's "h" adds 4 for 130. On
  // 32-bit the record is 64, giving 80, 70 and 82.
  struct Case {
    int Item;
    size_t X64, X86;
  } Cases[] = {
      {EDIT, 128, 80}, {EMPTY, 118, 70}, {HISTORY, 130, 82},
      {COMBO, 230, 150}, {NO_ROWS, 150, 86}, {FIVES, 276, 188},
  };
  // Filled with 0x55, so a first byte still holding it shows nothing was written.
  std::vector<char> Buffer(1024, '\x55');
  Init = [&](HANDLE D) {
    for (auto &C : Cases)
      EXPECT_EQ((size_t)Send(D, far3::DM_GETDLGITEM, C.Item, nullptr), sizeof(void *) == 8 ? C.X64 : C.X86)
          << "item " << C.Item;
    size_t Need = (size_t)Send(D, far3::DM_GETDLGITEM, HISTORY, nullptr);
    // One byte short of the need: the call still answers the need and writes nothing.
    far3::FarGetDialogItem Small{sizeof Small, Need - 1, (far3::FarDialogItem *)Buffer.data()};
    EXPECT_EQ((size_t)Send(D, far3::DM_GETDLGITEM, HISTORY, &Small), Need);
    EXPECT_EQ(Buffer[0], '\x55') << "a buffer too small stays untouched";
    far3::FarGetDialogItem Get{sizeof Get, Need, (far3::FarDialogItem *)Buffer.data()};
    EXPECT_EQ((size_t)Send(D, far3::DM_GETDLGITEM, HISTORY, &Get), Need);
    const far3::FarDialogItem &I = *Get.Item;
    EXPECT_EQ(I.Type, far3::DI_EDIT);
    EXPECT_EQ((const char *)I.Data, Buffer.data() + Record) << "its text right after the record";
    EXPECT_EQ(std::wstring(I.Data), L"hello");
    EXPECT_EQ(std::wstring(I.History), L"h");
    EXPECT_TRUE(I.Flags & DIF_HISTORY);
    Need = (size_t)Send(D, far3::DM_GETDLGITEM, LIST, nullptr);
    // The list item's need must fit the 1024-byte buffer before it is fetched.
    ASSERT_LE(Need, Buffer.size());
    Get.Size = Need;
    Send(D, far3::DM_GETDLGITEM, LIST, &Get);
    const far3::FarList *L = Get.Item->Param.ListItems;
    ASSERT_TRUE(L);
    ASSERT_EQ(L->ItemsNumber, 3u);
    EXPECT_EQ(std::wstring(L->Items[2].Text), L"c");
    EXPECT_EQ(L->Items[1].Flags, far3::LIF_SELECTED);
    // The row texts were copied into the buffer too, not left pointing at the dialog's own rows.
    EXPECT_GE((const char *)L->Items[2].Text, Buffer.data());
    EXPECT_LT((const char *)L->Items[2].Text, Buffer.data() + Need);
  };
  Run();
}

TEST_F(NativeDialogItems, EditCursorAndSelectionCountUtf16Units) {
  struct Step {
    const char *What;
    std::function<intptr_t(HANDLE)> Ask;
    intptr_t Answer;
  };
  // Starts at {7,7}, so a call that writes nothing leaves a visible value. The first step gives -1
  // if DM_GETCURSORPOS fails.
  COORD C{7, 7};
  far3::EditorSelect Sel{sizeof Sel};
  std::vector<Step> Steps = {
      {"the cursor at the text's end", [&](HANDLE D) { return Send(D, far3::DM_GETCURSORPOS, EDIT, &C) ? C.X : -1; }, 5},
      {"set", [&](HANDLE D) {
         C = {2, 0};
         Send(D, far3::DM_SETCURSORPOS, EDIT, &C);
         C = {};
         Send(D, far3::DM_GETCURSORPOS, EDIT, &C);
         return (intptr_t)C.X;
       }, 2},
      {"past the text it stays", [&](HANDLE D) {
         // A cursor past the five-unit text is kept at 40, not clamped.
         C = {40, 0};
         Send(D, far3::DM_SETCURSORPOS, EDIT, &C);
         Send(D, far3::DM_GETCURSORPOS, EDIT, &C);
         return (intptr_t)C.X;
       }, 40},
      {"a button has none", [&](HANDLE D) {
         C = {7, 7};
         // A button answers 0 and leaves C as it was.
         EXPECT_EQ(Send(D, far3::DM_GETCURSORPOS, BUTTON, &C), 0);
         return (intptr_t)C.X;
       }, 7},
      {"a selection set", [&](HANDLE D) {
         far3::EditorSelect Set{sizeof Set, far3::BTYPE_STREAM, 0, 1, 2, 1};
         EXPECT_TRUE(Send(D, far3::DM_SETSELECTION, EDIT, &Set));
         EXPECT_TRUE(Send(D, far3::DM_GETSELECTION, EDIT, &Sel));
         EXPECT_EQ(Sel.BlockType, far3::BTYPE_STREAM);
         EXPECT_EQ(Sel.BlockStartPos, 1);
         EXPECT_EQ(Sel.BlockHeight, 1);
         return Sel.BlockWidth;
       }, 2},
      {"none", [&](HANDLE D) {
         // No selection reads back as start -1, width 0, height 1.
         far3::EditorSelect None{sizeof None, far3::BTYPE_NONE};
         Send(D, far3::DM_SETSELECTION, EDIT, &None);
         Send(D, far3::DM_GETSELECTION, EDIT, &Sel);
         EXPECT_EQ(Sel.BlockType, far3::BTYPE_NONE);
         EXPECT_EQ(Sel.BlockWidth, 0);
         EXPECT_EQ(Sel.BlockHeight, 1);
         return Sel.BlockStartPos;
       }, -1},
      {"after a character outside the BMP", [&](HANDLE D) {
         // "a", a two-unit character, then "b": position 3 lies right after the surrogate pair.
         Send(D, far3::DM_SETTEXTPTR, HISTORY, (void *)L"a\U0001F600b");
         C = {3, 0};
         Send(D, far3::DM_SETCURSORPOS, HISTORY, &C);
         Send(D, far3::DM_GETCURSORPOS, HISTORY, &C);
         return (intptr_t)C.X;
       }, 3},
  };
  Init = [&](HANDLE D) {
    for (auto &S : Steps) EXPECT_EQ(S.Ask(D), S.Answer) << S.What;
  };
  // What is typed then goes in at that cursor.
  Run({emu::FocusItem(HISTORY), emu::TypeKeys("x"), emu::PressEsc()});
  // The "x" went in at position 3, after the pair.
  EXPECT_EQ(std::wstring((const wchar_t *)Send(Dialog, far3::DM_GETCONSTTEXTPTR, HISTORY, nullptr)),
            L"a\U0001F600xb");
  // The cursor has moved to 4, just past the typed "x".
  C = {};
  Send(Dialog, far3::DM_GETCURSORPOS, HISTORY, &C);
  EXPECT_EQ(C.X, 4) << "after the dialog ran, where it stood";
}
