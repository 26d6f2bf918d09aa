// What every test of a native (3.x) plug-in shares, beside tests/fixture.h:
// the emulator playing the 3.0 host in an editor window, the plug-in loaded
// from dist/far3/<arch>/, and short ways to reach the editor, the macros and
// the settings in UTF-16.
#ifndef TESTS_NATIVE_FIXTURE_H
#define TESTS_NATIVE_FIXTURE_H

#include "fixture.h"

#include <string>
#include <vector>

inline std::string NativeDistPath(const std::string &Relative) {
  return std::string(NATIVE_DIST_DIR) + "/" + Relative;
}

class NativeHostTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    H.Profile = emu::HostProfile::Later;
    H.Window = WTYPE_EDITOR;
  }
  // Each plug-in's ExitFARW as the host calls it at its end, its failures
  // still reported by this test.
  void TearDown() override {
    for (auto &P : H.NativePlugins) H.ExitNative(*P);
    HostTest::TearDown();
  }

  // Loads a DLL (a path below dist/far3/<arch>/, e.g. "Marquee/Marquee.dll",
  // or a whole path) as the 3.0 host does; a rejection fails the test.
  emu::NativePlugin *LoadNative(const std::string &Path) {
    std::string Full = Path.find(':') != std::string::npos || Path[0] == '/' ? Path : NativeDistPath(Path);
    emu::NativePlugin *P = H.LoadNative(Full);
    EXPECT_NE(P, nullptr) << Full << ": " << H.NativeRejection;
    return P;
  }

  // The editor's text in UTF-16, each line with its break.
  void SetText(const std::wstring &Text) {
    H.Editor.SetUnicodeText(std::u16string(Text.begin(), Text.end()));
  }
  std::wstring Text() const {
    std::u16string T = H.Editor.GetUnicodeText();
    return std::wstring(T.begin(), T.end());
  }
  // Keys and mouse as the console gives them: the plug-ins first, then the
  // editor (Ctrl+Z undoes, Ctrl+Ins copies, Shift+Ins pastes).
  int Key(WORD VirtualKey, DWORD ControlKeys = 0) {
    return H.DispatchEditorInput(emu::Emulator::KeyEvent(VirtualKey, ControlKeys));
  }
  int Mouse(int X, int Y, DWORD Buttons, DWORD Flags = 0) {
    return H.DispatchEditorInput(emu::Emulator::MouseEvent(X, Y, Buttons, 0, Flags));
  }

  // Plugin.Call from a macro in the editor (or Area): the result's values.
  emu::MacroResult Call(emu::NativePlugin *P, const std::vector<emu::MacroValue> &Args,
                        emu::MacroArea Area = emu::MacroArea::Editor) {
    return H.CallFromMacro(*P, Area, Args);
  }

  // A value in the plug-in's settings (null when absent), and seeding one.
  const emu::SettingsValue *Setting(emu::NativePlugin *P, const std::wstring &Name,
                                    const std::wstring &Subkey = L"") {
    emu::SettingsKey *K = &H.NativeSettings(P->Guid);
    if (!Subkey.empty()) K = K->Subkey(Subkey, false);
    return K ? K->Find(Name) : nullptr;
  }
  void SeedNumber(const GUID &Plugin, const std::wstring &Name, unsigned long long V) {
    emu::SettingsValue S;
    S.Type = far3::FST_QWORD;
    S.Number = V;
    H.NativeSettings(Plugin).Set(Name, S);
  }
  void SeedString(const GUID &Plugin, const std::wstring &Name, const std::wstring &V) {
    emu::SettingsValue S;
    S.Type = far3::FST_STRING;
    S.String = V;
    H.NativeSettings(Plugin).Set(Name, S);
  }

  // The Ids the plug-in gave its menus, messages or dialogs, in order (a
  // call without one is reported).
  std::vector<GUID> IdsOf(emu::UiCall::Kind Kind) {
    std::vector<GUID> Ids;
    for (auto &C : H.Calls) {
      if (C.Type != Kind || !C.NativeFrom) continue;
      EXPECT_TRUE(C.HasId) << "a call without an Id: " << C.Title();
      Ids.push_back(C.Id);
    }
    return Ids;
  }
};

inline bool operator<(const GUID &A, const GUID &B) { return memcmp(&A, &B, sizeof A) < 0; }

#endif
