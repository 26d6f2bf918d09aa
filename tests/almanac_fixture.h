// Almanac in the emulator: loading, its keys, and where the items of its
// dialog files stand in what the host is shown.
#ifndef TESTS_ALMANAC_FIXTURE_H
#define TESTS_ALMANAC_FIXTURE_H

#include "dialoggen/dlgfile.h"
#include "fixture.h"

#include <map>
#include <memory>
#include <thread>

// The dialog as the dialog file describes it, read from dist.
inline const DialogLayout &LayoutOf(const std::string &File, const std::string &Name) {
  // Keyed by file and dialog name, so each dialog file is read and parsed at most once per run.
  // References handed out stay valid because each layout is owned through unique_ptr and entries
  // are never erased.
  static std::map<std::string, std::unique_ptr<DialogLayout>> Cache;
  auto &Slot = Cache[File + "|" + Name];
  // A layout that fails to parse is still kept in the cache, so its failure is reported once and
  // later calls get the same layout without a new report.
  if (!Slot) {
    Slot.reset(new DialogLayout());
    std::string Text;
    // A file that cannot be opened leaves Text empty, and that empty text is what gets parsed.
    if (FILE *F = fopen(DistPath("Almanac/" + File).c_str(), "rb")) {
      char Buf[4096];
      size_t N;
      while ((N = fread(Buf, 1, sizeof Buf, F)) > 0) Text.append(Buf, N);
      fclose(F);
    }
    char Error[128];
    if (!ParseDialogFile(Text.c_str(), Name.c_str(), Slot.get(), Error, sizeof Error))
      ADD_FAILURE() << File << " \"" << Name << "\": " << Error;
  }
  return *Slot;
}

// Index of an identifier among the items the host is shown (hidden ones left out).
inline int ItemOf(const std::string &File, const std::string &Name, int Id,
                  std::vector<int> Hidden = {}) {
  const DialogLayout &S = LayoutOf(File, Name);
  // Shown counts only the items that are not in Hidden. Example: items with Ids 5, 7 and 8 and
  // Hidden {7} give 1 for Id 8.
  int Shown = 0;
  for (int I = 0; I < S.Count; I++) {
    bool IsHidden = false;
    for (int H : Hidden) IsHidden |= S.Items[I].Id == H;
    if (IsHidden) continue;
    if (S.Items[I].Id == Id) return Shown;
    Shown++;
  }
  // Callers get -1 together with a recorded failure, not an exception.
  ADD_FAILURE() << File << " \"" << Name << "\" has no item " << Id;
  return -1;
}

inline int MainItem(const char *Name, int Id, std::vector<int> Hidden = {}) {
  return ItemOf("Almanac.dlg", Name, Id, Hidden);
}
inline int CalItem(const char *Name, int Id) { return ItemOf("Calendar.dlg", Name, Id); }

// A dialog's answer: edit texts and states set, then closed through an item
// (-1: Esc).
inline emu::DialogAnswer Closing(int Close, std::vector<std::pair<int, std::string>> Texts = {},
                                 std::vector<std::pair<int, int>> Selected = {}) {
  emu::DialogAnswer A;
  A.Close = Close;
  A.Texts = Texts;
  A.Selected = Selected;
  return A;
}

class AlmanacTest : public HostTest {
protected:
  emu::Plugin *P = nullptr;

  emu::Plugin *LoadAlmanac(const std::string &Path = DistPath("Almanac/Almanac.dll")) {
    // Sets P, which the other helpers and the tests use, so this must come before them.
    P = H.Load(Path, RootKey, {"OpenPlugin", "Configure", "PutAlmanac"});
    EXPECT_NE(P, nullptr);
    return P;
  }
  std::string Key(const char *Sub) const { return RootKey + "\\Almanac\\" + Sub; }

  DWORD ReadDWord(const std::string &K, const char *Name, DWORD *Type = nullptr) {
    HKEY Hk;
    // V's starting value is what comes back when the key cannot be opened.
    DWORD V = 0xDEADBEEF, T = 0, S = sizeof V;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, K.c_str(), 0, KEY_QUERY_VALUE, &Hk) == ERROR_SUCCESS) {
      RegQueryValueExA(Hk, Name, nullptr, &T, (BYTE *)&V, &S);
      RegCloseKey(Hk);
    }
    if (Type) *Type = T;
    return V;
  }
  std::string ReadString(const std::string &K, const char *Name, DWORD *Type = nullptr) {
    HKEY Hk;
    char V[1024] = "<missing>";
    // S is one short of the buffer, and the initializer zero-fills the rest of V. A value that
    // fills every byte S allows therefore still ends in a zero.
    DWORD T = 0, S = sizeof V - 1;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, K.c_str(), 0, KEY_QUERY_VALUE, &Hk) == ERROR_SUCCESS) {
      RegQueryValueExA(Hk, Name, nullptr, &T, (BYTE *)V, &S);
      RegCloseKey(Hk);
    }
    if (Type) *Type = T;
    return V;
  }

  // Queues the answer for the next menu the host shows, so it must be called before the call that
  // opens that menu.
  void Menu(int Item, emu::MenuAnswer::Key Press = emu::MenuAnswer::Enter, int BreakKey = 0) {
    emu::MenuAnswer A;
    A.Highlight = Item;
    A.Press = Press;
    A.BreakKeyCode = BreakKey;
    H.AnswerMenu(A);
  }
  void Dialog(int Close, std::vector<std::pair<int, std::string>> Texts = {},
              std::vector<std::pair<int, int>> Selected = {}) {
    H.AnswerDialog(Closing(Close, Texts, Selected));
  }
  std::vector<const emu::UiCall *> CallsOf(emu::UiCall::Kind Kind) {
    // The pointers point into H.Calls and are only good until H.Calls changes.
    std::vector<const emu::UiCall *> Out;
    for (auto &C : H.Calls)
      if (C.Type == Kind) Out.push_back(&C);
    return Out;
  }
};

// The clipboard held open by a window of another thread, as another program
// holds it, until the object goes.
class HeldClipboard {
public:
  HeldClipboard() {
    // The clipboard is opened by a window on another thread, so the test thread's own
    // OpenClipboard fails as it would against another program.
    Holder = std::thread([this] {
      HWND Window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                    nullptr);
      Opened = OpenClipboard(Window);
      SetEvent(Held);
      WaitForSingleObject(Release, 10000);
      CloseClipboard();
      DestroyWindow(Window);
    });
    // The constructor returns only once the holder has tried to open the clipboard, or after 10 s,
    // so Opened is set by then.
    WaitForSingleObject(Held, 10000);
  }
  ~HeldClipboard() {
    // Signals the holder and joins it: the clipboard is closed before the destructor returns.
    SetEvent(Release);
    Holder.join();
    CloseHandle(Held);
    CloseHandle(Release);
  }
  BOOL Opened = FALSE;

private:
  // Declared before Holder, so both events exist before the constructor's body starts the thread.
  HANDLE Held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE Release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread Holder;
};

inline std::string Formatted(const char *Format, const struct tm *T = nullptr) {
  char Buf[256];
  struct tm Now;
  // With no time given, the current local time is used, which can change between this call and the
  // plug-in's own.
  if (!T) {
    time_t S = time(nullptr);
    Now = *localtime(&S);
    T = &Now;
  }
  // strftime gives 0 when the text does not fit in 256 bytes or comes out empty; Buf is then set
  // to an empty string.
  if (!strftime(Buf, sizeof Buf, Format, T)) Buf[0] = 0;
  return Buf;
}

#endif
