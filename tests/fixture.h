// What every test of the real DLLs shares: a fresh emulator, a registry key
// of its own, and the emulator's own findings reported as failures.
#ifndef TESTS_FIXTURE_H
#define TESTS_FIXTURE_H

#include "emulator/emulator.h"

#include <gtest/gtest.h>

#include <string>

inline std::string DistPath(const std::string &Relative) {
  return std::string(DIST_DIR) + "/" + Relative;
}

// Bytes in use in every heap of the process.
inline size_t HeapBytesInUse() {
  HANDLE Heaps[64];
  DWORD Count = GetProcessHeaps(64, Heaps);
  size_t Total = 0;
  for (DWORD I = 0; I < Count && I < 64; I++) {
    PROCESS_HEAP_ENTRY E;
    E.lpData = nullptr;
    if (!HeapLock(Heaps[I])) continue;
    while (HeapWalk(Heaps[I], &E))
      if (E.wFlags & PROCESS_HEAP_ENTRY_BUSY) Total += E.cbData;
    HeapUnlock(Heaps[I]);
  }
  return Total;
}

inline void DeleteRegistryTree(const std::string &Key) {
  RegDeleteTreeA(HKEY_CURRENT_USER, Key.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, Key.c_str());
}

class HostTest : public ::testing::Test {
protected:
  emu::Emulator &H = emu::Host();
  std::string RootKey;

  void SetUp() override {
    H.Reset();
    const ::testing::TestInfo *T = ::testing::UnitTest::GetInstance()->current_test_info();
    // Short, since a plug-in's key paths must fit 79 characters; unique per test.
    std::string Name = std::string(T->test_suite_name()) + "." + T->name();
    unsigned Hash = 2166136261u;
    for (char C : Name) Hash = (Hash ^ (unsigned char)C) * 16777619u;
    char Buf[32];
    snprintf(Buf, sizeof Buf, "Software\\HostTests\\%08x", Hash);
    RootKey = Buf;
    DeleteRegistryTree(RootKey);
  }

  void TearDown() override {
    for (auto &F : H.TakeFailures()) ADD_FAILURE() << "emulator: " << F;
    H.Reset();
    DeleteRegistryTree(RootKey);
    for (void *Pages : ShortRecords) VirtualFree(Pages, 0, MEM_RELEASE);
    ShortRecords.clear();
  }

  // Hands P the record of a host that says it ends after EditorControl, in
  // memory that ends there: a plug-in that reads past it faults.
  void HandShortStartupInfo(emu::Plugin *P) {
    auto *Pages = (unsigned char *)VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_TRUE(Pages);
    ShortRecords.push_back(Pages);
    unsigned char *Rec = Pages + 4096 - sizeof(PluginStartupInfo);
    memcpy(Rec, P->StartupInfo, sizeof(PluginStartupInfo));
    ((PluginStartupInfo *)Rec)->StructSize = sizeof(PluginStartupInfo);
    DWORD Old;
    VirtualProtect(Pages + 4096, 4096, PAGE_NOACCESS, &Old);
    P->SetStartupInfo((const PluginStartupInfo *)Rec);
  }
  std::vector<void *> ShortRecords;

  // Reports what the emulator noticed so far and forgets it.
  void ExpectNoEmulatorFailures() {
    for (auto &F : H.TakeFailures()) ADD_FAILURE() << "emulator: " << F;
  }

  std::string PluginKey(const char *Name) const { return RootKey + "\\" + Name; }

  emu::Plugin *LoadMarquee() {
    emu::Plugin *P = H.Load(DistPath("Marquee/Marquee.dll"), RootKey,
                            {"OpenPlugin", "Configure", "ProcessEditorInput"});
    EXPECT_NE(P, nullptr);
    return P;
  }

  void SetDWord(const std::string &Key, const char *Name, DWORD Value) {
    HKEY K;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &K,
                              nullptr), ERROR_SUCCESS);
    RegSetValueExA(K, Name, 0, REG_DWORD, (const BYTE *)&Value, sizeof Value);
    RegCloseKey(K);
  }

  // Stores raw bytes under any type: for values edited by hand or by other tools.
  void SetRaw(const std::string &Key, const char *Name, DWORD Type, const std::string &Bytes) {
    HKEY K;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &K,
                              nullptr), ERROR_SUCCESS);
    RegSetValueExA(K, Name, 0, Type, (const BYTE *)Bytes.data(), (DWORD)Bytes.size());
    RegCloseKey(K);
  }

  void SetString(const std::string &Key, const char *Name, const std::string &Value) {
    SetRaw(Key, Name, REG_SZ, std::string(Value.c_str(), Value.size() + 1));
  }

  bool ValueExists(const std::string &Key, const char *Name) {
    HKEY K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS)
      return false;
    bool Found = RegQueryValueExA(K, Name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(K);
    return Found;
  }

  bool KeyExists(const std::string &Key) {
    HKEY K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS)
      return false;
    RegCloseKey(K);
    return true;
  }

  const emu::UiCall &LastCall() {
    static emu::UiCall None;
    if (H.Calls.empty()) {
      ADD_FAILURE() << "no box, menu or dialog was shown";
      return None;
    }
    return H.Calls.back();
  }
  // The last box, menu or dialog of that kind.
  const emu::UiCall &LastCall(emu::UiCall::Kind Kind) {
    static emu::UiCall None;
    for (auto C = H.Calls.rbegin(); C != H.Calls.rend(); ++C)
      if (C->Type == Kind) return *C;
    ADD_FAILURE() << "no call of that kind";
    return None;
  }
};

// Tests that run in each host: the 1.7x host and the 1.x layers of 3.0 and 2.0.
namespace emu {
inline const char *ProfileName(HostProfile P) {
  switch (P) {
    case HostProfile::Classic: return "Classic";
    case HostProfile::Later: return "Later";
    case HostProfile::Later20: return "Later20";
    case HostProfile::Early: break;
  }
  return "Early";
}
inline void PrintTo(HostProfile P, std::ostream *Out) { *Out << ProfileName(P); }
}  // namespace emu
inline std::string HostProfileName(const ::testing::TestParamInfo<emu::HostProfile> &Info) {
  return emu::ProfileName(Info.param);
}
#define INSTANTIATE_FOR_EACH_HOST(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(Hosts, Suite,                                                   \
                           ::testing::Values(emu::HostProfile::Classic, emu::HostProfile::Later, \
                                             emu::HostProfile::Later20),                   \
                           HostProfileName)
template <class Base>
class InEachHost : public Base, public ::testing::WithParamInterface<emu::HostProfile> {
protected:
  void SetUp() override {
    Base::SetUp();
    this->H.Profile = this->GetParam();
  }
};

// Keeps a system value as it was before the test and puts it back afterwards.
class SavedValue {
public:
  SavedValue(const char *Key, const char *Name) : Key(Key), Name(Name) {
    HKEY K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key, 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS) return;
    DWORD Size = sizeof Data;
    Present = RegQueryValueExA(K, Name, nullptr, &Type, Data, &Size) == ERROR_SUCCESS;
    this->Size = Size;
    RegCloseKey(K);
  }
  ~SavedValue() {
    HKEY K;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr) !=
        ERROR_SUCCESS)
      return;
    if (Present) RegSetValueExA(K, Name, 0, Type, Data, Size);
    else RegDeleteValueA(K, Name);
    RegCloseKey(K);
  }

private:
  const char *Key, *Name;
  bool Present = false;
  DWORD Type = 0, Size = 0;
  BYTE Data[1024];
};

#endif
