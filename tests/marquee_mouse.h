// Marquee's mouse handling driven through the emulator: event builders, the
// editor's state as one comparable record, and the real clipboard.
#ifndef TESTS_MARQUEE_MOUSE_H
#define TESTS_MARQUEE_MOUSE_H

#include "editor_block.h"
#include "fixture.h"

#include <string>
#include <vector>

namespace mouse {

constexpr DWORD L = FROM_LEFT_1ST_BUTTON_PRESSED, R = RIGHTMOST_BUTTON_PRESSED,
                M = FROM_LEFT_2ND_BUTTON_PRESSED;
constexpr DWORD Shift = SHIFT_PRESSED, Ctrl = LEFT_CTRL_PRESSED, Alt = LEFT_ALT_PRESSED;

// One event and the result ProcessEditorInput must give for it.
struct Ev {
  INPUT_RECORD Rec;
  int Result;
};
inline Ev Press(int X, int Y, DWORD B, DWORD K = 0, int Res = -1) {
  return {emu::Emulator::MouseEvent(X, Y, B, K, 0), Res};
}
inline Ev Move(int X, int Y, DWORD B, DWORD K = 0, int Res = -1) {
  return {emu::Emulator::MouseEvent(X, Y, B, K, MOUSE_MOVED), Res};
}
inline Ev Release(int X, int Y, DWORD K = 0, int Res = -1) {
  return {emu::Emulator::MouseEvent(X, Y, 0, K, 0), Res};
}
inline Ev Double(int X, int Y, DWORD B, DWORD K = 0, int Res = -1) {
  return {emu::Emulator::MouseEvent(X, Y, B, K, DOUBLE_CLICK), Res};
}

using blocks::Block;
using blocks::BlockText;

// The clipboard as other programs see it.
inline std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> R;
  if (!OpenClipboard(nullptr)) return {0xFFFFFFFF};
  for (UINT F = 0; (F = EnumClipboardFormats(F)) != 0;) R.push_back(F);
  CloseClipboard();
  return R;
}
// The whole block of a format, GlobalSize bytes ("(none)" when absent).
inline std::string ClipboardBytes(UINT Format) {
  std::string R = "(none)";
  if (!OpenClipboard(nullptr)) return "(not opened)";
  if (HANDLE H = GetClipboardData(Format)) {
    const char *P = (const char *)GlobalLock(H);
    if (P) R.assign(P, GlobalSize(H));
    GlobalUnlock(H);
  }
  CloseClipboard();
  return R;
}
// The text of a format up to its terminator.
inline std::string ClipboardText(UINT Format) {
  std::string B = ClipboardBytes(Format);
  size_t End = B.find('\0');
  return End == std::string::npos ? B : B.substr(0, End);
}
inline UINT VerticalBlockFormat() { return RegisterClipboardFormatA("FAR_VerticalBlock"); }
// The column markers of the later hosts and of other editors.
inline UINT VerticalBlockUnicodeFormat() {
  return RegisterClipboardFormatA("FAR_VerticalBlock_Unicode");
}
inline UINT ColumnSelectFormat() { return RegisterClipboardFormatA("MSDEVColumnSelect"); }
inline UINT BorlandBlockTypeFormat() { return RegisterClipboardFormatA("Borland IDE Block Type"); }
// Empties the clipboard and places each (format, bytes) in order, exactly
// sized (no terminator is added).
inline void FillClipboard(const std::vector<std::pair<UINT, std::string>> &Items) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (auto &I : Items) {
    HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, I.second.size() ? I.second.size() : 1);
    char *P = (char *)GlobalLock(H);
    memcpy(P, I.second.data(), I.second.size());
    GlobalUnlock(H);
    SetClipboardData(I.first, H);
  }
  CloseClipboard();
}
inline std::string Z(const std::string &S) { return S + std::string(1, '\0'); }
inline std::string Wide(const std::wstring &S) {
  return std::string((const char *)S.c_str(), (S.size() + 1) * 2);
}

}  // namespace mouse

// The host played comes from the test's parameter where there is one.
class MarqueeMouseBase : public HostTest {
protected:
  virtual emu::HostProfile Profile() const { return emu::HostProfile::Classic; }
  void SetUp() override {
    HostTest::SetUp();
    H.Profile = Profile();
  }
  // A fresh host of the same kind.
  void ResetHost() {
    H.Reset();
    H.Profile = Profile();
  }
  emu::Plugin *LoadWithMethod(DWORD Method) {
    SetDWord(PluginKey("Marquee"), "Method", Method);
    return LoadMarquee();
  }
  void SetFileType(int N, const std::string &Mask, const std::string &Charset) {
    std::string Key = PluginKey("Marquee") + "\\Type" + std::to_string(N);
    SetString(Key, "Mask", Mask);
    SetString(Key, "Description", "");
    SetString(Key, "Charset", Charset);
  }
  // Sends the events in order, checking each result.
  void Send(emu::Plugin *P, const std::vector<mouse::Ev> &Events) {
    for (size_t I = 0; I < Events.size(); I++)
      EXPECT_EQ(H.SendInput(*P, Events[I].Rec), Events[I].Result) << "event " << I;
  }
  void ExpectBlock(const emu::EditorBlock &B) {
    EXPECT_EQ(mouse::BlockText(H.Editor.Block()), mouse::BlockText(B));
  }
  // What a stream copy leaves on the clipboard, given with CR LF breaks:
  // Marquee's own text in the 1.7x hosts; in a later host the host's own
  // copy, which keeps each line's break (LF in these documents).
  std::string StreamCopied(const std::string &CrLfText) const {
    if (!emu::IsLaterHost(Profile())) return CrLfText;
    std::string R;
    for (size_t I = 0; I < CrLfText.size(); I++)
      if (CrLfText.compare(I, 2, "\r\n") != 0) R += CrLfText[I];
    return R;
  }
  // The formats a copy puts first: Marquee's three texts in the 1.7x hosts;
  // in a later host its own UTF-16 text (the system makes the others of it).
  std::vector<UINT> CopiedTextFormats() const {
    if (emu::IsLaterHost(Profile())) return {CF_UNICODETEXT};
    return {CF_OEMTEXT, CF_TEXT, CF_UNICODETEXT};
  }
  // Whether the editor holds its text in the ANSI table, as 1.75 opens files.
  bool EditorTableIsAnsi() {
    H.Editor.SetProfile(Profile());
    return !emu::IsLaterHost(Profile()) && H.Editor.AnsiMode();
  }
  // OEM text as the editor holds it.
  std::string InEditorTable(std::string Oem) {
    if (EditorTableIsAnsi() && !Oem.empty()) OemToCharBuffA(&Oem[0], &Oem[0], (DWORD)Oem.size());
    return Oem;
  }
  void ExpectCursor(int Line, int Pos) {
    EXPECT_EQ(H.Editor.CurLine(), Line);
    EXPECT_EQ(H.Editor.CurPos(), Pos);
  }
};

// Marquee's mouse and block cases run in the 1.7x host and in the later
// hosts' 1.x layer alike.
class MarqueeMouse : public MarqueeMouseBase,
                     public ::testing::WithParamInterface<emu::HostProfile> {
protected:
  emu::HostProfile Profile() const override { return GetParam(); }
};


#endif
