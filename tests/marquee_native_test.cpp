// Marquee's native build in the emulator's 3.0 host: words of any script by
// the editor's own delimiters, its own edits one undo step, the 1.x build's
// settings taken over once.
#include "marquee_mouse.h"
#include "native_fixture.h"

#include <string.h>

using namespace emu;

namespace {

const wchar_t Georgian[] = L"\x10D2\x10D0\x10DB\x10D0\x10E0\x10EF\x10DD\x10D1\x10D0";

class MarqueeNative : public NativeHostTest {
protected:
  NativePlugin *P = nullptr;
  void Load() {
    P = LoadNative("Marquee/Marquee.dll");
    ASSERT_TRUE(P);
  }
  int Send(int X, int Y, DWORD Buttons, DWORD Keys, DWORD Flags) {
    return H.DispatchEditorInput(Emulator::MouseEvent(X, Y, Buttons, Keys, Flags));
  }
  // A double click as the console gives it: press, release, the double click.
  void DoubleClick(int X, int Y, DWORD Keys = 0) {
    Send(X, Y, FROM_LEFT_1ST_BUTTON_PRESSED, Keys, 0);
    Send(X, Y, 0, Keys, 0);
    Send(X, Y, FROM_LEFT_1ST_BUTTON_PRESSED, Keys, DOUBLE_CLICK);
    Send(X, Y, 0, Keys, 0);
  }
};

TEST_F(MarqueeNative, DoubleClickTakesAWordOfAnyScript) {
  const struct {
    std::wstring Line;
    int X, Start, Width;
  } Cases[] = {
      {L"one " + std::wstring(Georgian) + L" two", 6, 4, 9},
      {L"say abc\x0433\x0434\x0435xyz now", 8, 4, 9},
      // '$' is one of the editor's delimiters and none of Marquee's word characters.
      {L"cost $" + std::wstring(Georgian, 3) + L" here", 7, 6, 3},
  };
  Load();
  for (auto &C : Cases) {
    SCOPED_TRACE(std::string(C.Line.begin(), C.Line.end()));
    SetText(C.Line + L"\r\nnext");
    H.Editor.SetCursor(1, 0);
    H.Editor.SetView(0, 0);
    DoubleClick(C.X, 1);
    EditorBlock B = H.Editor.Block();
    EXPECT_EQ(B.Type, BTYPE_STREAM);
    EXPECT_EQ(B.StartLine, 0);
    EXPECT_EQ(B.StartPos, C.Start);
    EXPECT_EQ(B.Width, C.Width);
    EXPECT_TRUE(H.TakeFailures().empty());
  }
}

// A long line: the word around the cursor, however far the word or the
// blanks before it reach.
TEST_F(MarqueeNative, DoubleClickOnALongLineFindsTheSameWord) {
  std::wstring Words;
  while (Words.size() < 12000) Words += L"alpha " + std::wstring(Georgian) + L" ";
  const struct {
    std::wstring Line;
    int Pos, Start, Width;
  } Cases[] = {
      {Words, 6004, 6000, 5},
      {L"x " + std::wstring(10000, Georgian[0]) + L" y", 6000, 2, 10000},
      {std::wstring(Georgian) + std::wstring(6000, L' ') + L"tail", 5000, 0, 9},
      {L"+++++++++", 4, 0, 9},  // no word character: the whole line
  };
  Load();
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Pos);
    // The word of the case before must not make this double click's first
    // press a third click: a click of its own uses that up (a third click,
    // or a plain one once the time is over).
    Send(0, 1, FROM_LEFT_1ST_BUTTON_PRESSED, 0, 0);
    Send(0, 1, 0, 0, 0);
    SetText(C.Line + L"\r\nnext");
    H.Editor.SetView(0, 0);  // nor does the view of the line before carry over
    H.Editor.SetCursor(0, C.Pos);
    DoubleClick(C.Pos - H.Editor.LeftPos(), 1);
    EditorBlock B = H.Editor.Block();
    EXPECT_EQ(B.Type, BTYPE_STREAM);
    EXPECT_EQ(B.StartLine, 0);
    EXPECT_EQ(B.StartPos, C.Start);
    EXPECT_EQ(B.Width, C.Width);
    EXPECT_TRUE(H.TakeFailures().empty());
  }
}

// The rows of a 1.x build beside marks on another text: the host's paste
// would take the text, so Marquee pastes the rows itself, a line at a time,
// and one Ctrl+Z takes the whole paste back.
TEST_F(MarqueeNative, OwnColumnPasteIsOneUndoStep) {
  Load();
  SetText(L"line one\r\nline two\r\nline three");
  H.Editor.SetCursor(0, 2);
  H.Editor.SetView(0, 0);
  std::wstring Before = Text();
  mouse::FillClipboard({{mouse::VerticalBlockFormat(), mouse::Z("ab\r\ncd\r\n")},
                        {CF_UNICODETEXT, mouse::Wide(L"\x10D2\x10D0\r\n\x10DB\x10D0\r\n")},
                        {mouse::ColumnSelectFormat(), std::string(4, '\0')}});
  Send(2, 1, FROM_LEFT_1ST_BUTTON_PRESSED, LEFT_ALT_PRESSED, DOUBLE_CLICK);
  EXPECT_NE(Text(), Before) << "nothing pasted";
  EXPECT_NE(Text().find(L"li\x10D2\x10D0ne one"), std::wstring::npos) << "the rows keep every character";
  Key('Z', LEFT_CTRL_PRESSED);
  EXPECT_EQ(Text(), Before);
  EXPECT_TRUE(H.TakeFailures().empty());
}

// The 1.x build's key of a named user (here one the user named in FARUSER),
// taken over on the first start: numbers as they were, masks and
// descriptions from OEM, word characters from ANSI; the key stays.
TEST_F(MarqueeNative, TakesOverThe1xSettingsOnce) {
  const std::string User = "HostTests-MarqueeNative";
  const std::string Key = "Software\\Far Manager\\Users\\" + User + "\\Plugins\\Marquee";
  SetEnvironmentVariableA("FARUSER", User.c_str());
  HKEY K, T;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &K, NULL),
            ERROR_SUCCESS);
  DWORD Method = 4;
  RegSetValueExA(K, "Method", 0, REG_DWORD, (const BYTE *)&Method, sizeof Method);
  ASSERT_EQ(RegCreateKeyExA(K, "Type0", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &T, NULL), ERROR_SUCCESS);
  RegSetValueExA(T, "Mask", 0, REG_SZ, (const BYTE *)"*.txt", 6);
  RegSetValueExA(T, "Description", 0, REG_SZ, (const BYTE *)"Text", 5);
  RegSetValueExA(T, "Charset", 0, REG_SZ, (const BYTE *)"a-z", 4);
  RegCloseKey(T);
  RegCloseKey(K);
  Load();
  const SettingsValue *M = Setting(P, L"Method");
  ASSERT_TRUE(M);
  EXPECT_EQ(M->Number, 4u);
  const SettingsValue *Mask = Setting(P, L"Mask", L"Type0");
  ASSERT_TRUE(Mask);
  EXPECT_EQ(Mask->String, L"*.txt");
  const SettingsValue *Charset = Setting(P, L"Charset", L"Type0");
  ASSERT_TRUE(Charset);
  EXPECT_EQ(Charset->String, L"a-z");
  HKEY Left;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_READ, &Left), ERROR_SUCCESS)
      << "the 1.x key is left as it was";
  RegCloseKey(Left);
  RegDeleteKeyA(HKEY_CURRENT_USER, (Key + "\\Type0").c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, Key.c_str());
  SetEnvironmentVariableA("FARUSER", NULL);
}

// The 3.0 host run with -u NAME tells its plug-ins no FARUSER: the native
// build finds the name on the host's command line. This program runs itself
// again as that host would be run (this test alone, -u and the name on its
// command line, no FARUSER); there the takeover reads that user's 1.x key.
std::string UserOnCommandLine() {
  for (int I = 1; I + 1 < __argc; I++)
    if (!strcmp(__argv[I], "-u")) return __argv[I + 1];
  return "";
}

TEST_F(MarqueeNative, NamedUserComesFromTheHostsCommandLine) {
  const std::string User = "HostTests-MarqueeCommandLine";
  const std::string Key = "Software\\Far Manager\\Users\\" + User + "\\Plugins\\Marquee";
  if (UserOnCommandLine() == User) {
    char Variable[8];
    ASSERT_EQ(GetEnvironmentVariableA("FARUSER", Variable, sizeof Variable), 0u);
    Load();
    const SettingsValue *M = Setting(P, L"Method");
    ASSERT_TRUE(M) << "the takeover missed " << Key;
    EXPECT_EQ(M->Number, 7u);
    HKEY Seen;  // the run that checked leaves its mark
    if (!HasFailure() && RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_SET_VALUE, &Seen) == ERROR_SUCCESS) {
      RegSetValueExA(Seen, "Checked", 0, REG_DWORD, (const BYTE *)&M->Number, sizeof(DWORD));
      RegCloseKey(Seen);
    }
    return;
  }
  HKEY K;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &K, NULL),
            ERROR_SUCCESS);
  DWORD Method = 7;
  RegSetValueExA(K, "Method", 0, REG_DWORD, (const BYTE *)&Method, sizeof Method);
  RegCloseKey(K);
  char Self[MAX_PATH];
  GetModuleFileNameA(NULL, Self, sizeof Self);
  std::string Line = std::string("\"") + Self +
                     "\" --gtest_filter=MarqueeNative.NamedUserComesFromTheHostsCommandLine -u " + User;
  SetEnvironmentVariableA("FARUSER", NULL);
  STARTUPINFOA Start = {sizeof Start};
  PROCESS_INFORMATION Child;
  ASSERT_TRUE(CreateProcessA(NULL, &Line[0], NULL, NULL, FALSE, 0, NULL, NULL, &Start, &Child));
  WaitForSingleObject(Child.hProcess, INFINITE);
  DWORD Code = 1;
  GetExitCodeProcess(Child.hProcess, &Code);
  CloseHandle(Child.hThread);
  CloseHandle(Child.hProcess);
  EXPECT_EQ(Code, 0u) << "the run with -u " << User << " failed (its output is above)";
  EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, Key.c_str(), "Checked", RRF_RT_REG_DWORD, NULL, NULL, NULL),
            ERROR_SUCCESS)
      << "the run with -u never checked";
  RegDeleteKeyA(HKEY_CURRENT_USER, Key.c_str());
}

}  // namespace
