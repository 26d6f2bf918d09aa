// Loading a native plug-in as the 3.0 host does, and calling its exports.
#include "services3.h"

#include <tlhelp32.h>

#include <algorithm>
#include <string.h>

namespace emu {

namespace {

// Same conversion as for plain plug-ins: a leading '/' gets "Z:" in front and every slash becomes
// a backslash.
std::string WindowsPath(const std::string &Path) {
  std::string P = Path;
  if (!P.empty() && P[0] == '/') P = "Z:" + P;
  std::replace(P.begin(), P.end(), '/', '\\');
  return P;
}

// Full paths of the matches, sorted so that LoadNative meets files in a fixed order and a later
// file of a language replaces an earlier one; no match gives an empty list.
std::vector<std::string> Files(const std::string &Dir, const char *Pattern) {
  std::vector<std::string> Out;
  WIN32_FIND_DATAA Data;
  HANDLE Find = FindFirstFileA((Dir + Pattern).c_str(), &Data);
  if (Find == INVALID_HANDLE_VALUE) return Out;
  do Out.push_back(Dir + Data.cFileName);
  while (FindNextFileA(Find, &Data));
  FindClose(Find);
  std::sort(Out.begin(), Out.end());
  return Out;
}

// Reads the whole file into *Bytes; only a failed open returns false, so an empty file reads as an
// empty string.
bool ReadBytes(const std::string &Path, std::string *Bytes) {
  FILE *F = fopen(Path.c_str(), "rb");
  if (!F) return false;
  char Buf[4096];
  size_t N;
  Bytes->clear();
  while ((N = fread(Buf, 1, sizeof Buf, F)) > 0) Bytes->append(Buf, N);
  fclose(F);
  return true;
}

// The host reads a language file as UTF-8 or UTF-16 when it starts with the
// mark of one, else in the OEM page; here it becomes UTF-8 for the parser.
std::string LanguageText(const std::string &Bytes) {
  // A UTF-8 mark is dropped and the rest passed on unchanged; text without any mark goes through
  // the OEM page even if it is UTF-8.
  if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Bytes.substr(3);
  std::wstring Wide;
  // After a UTF-16LE mark the bytes are copied straight into wide characters; an odd last byte is
  // dropped, so 7 bytes give (7 - 2) / 2 = 2 characters.
  if (Bytes.size() >= 2 && (unsigned char)Bytes[0] == 0xFF && (unsigned char)Bytes[1] == 0xFE) {
    Wide.assign((Bytes.size() - 2) / 2, L'\0');
    if (!Wide.empty()) memcpy(&Wide[0], Bytes.data() + 2, Wide.size() * 2);
  } else {
    Wide = Widen(Bytes, CP_OEMCP);
  }
  return Narrow(Wide, CP_UTF8);
}

bool IsZero(const GUID &G) {
  static const GUID Zero{};
  return memcmp(&G, &Zero, sizeof G) == 0;
}

// Major, then Minor, then Build, then Revision; the stage does not count.
bool NewerThanHost(const far3::VersionInfo &V) {
  // With a host of 3.0, a plug-in asking for 3.1 is newer at the second field and rejected; an
  // equal version is not newer, so it loads.
  far3::VersionInfo H = Emulator::NativeHostVersion();
  DWORD A[4] = {V.Major, V.Minor, V.Build, V.Revision}, B[4] = {H.Major, H.Minor, H.Build, H.Revision};
  for (int I = 0; I < 4; I++)
    if (A[I] != B[I]) return A[I] > B[I];
  return false;
}

void Copy(const far3::PluginMenuItem &M, std::vector<std::wstring> *Strings, std::vector<GUID> *Guids) {
  // One string and one GUID are appended per item, so both lists stay the same length; at most
  // 1000 items are read, a missing string becomes empty and a missing GUID array gives zero GUIDs.
  for (size_t I = 0; I < M.Count && I < 1000; I++) {
    Strings->push_back(M.Strings && M.Strings[I] ? M.Strings[I] : L"");
    Guids->push_back(M.Guids ? M.Guids[I] : GUID{});
  }
}

void WINAPI UnusedServiceW() { Host().AddFailure("a native service the plug-ins never use was called"); }

}  // namespace

// The first call measures, the second converts; a conversion that fails gives an empty string.
std::wstring Widen(const std::string &Text, unsigned CodePage) {
  if (Text.empty()) return std::wstring();
  int N = MultiByteToWideChar(CodePage, 0, Text.data(), (int)Text.size(), nullptr, 0);
  std::wstring W(N > 0 ? N : 0, L'\0');
  if (N > 0) MultiByteToWideChar(CodePage, 0, Text.data(), (int)Text.size(), &W[0], N);
  return W;
}

// Measures, then converts, as Widen does; a failed conversion gives an empty string.
std::string Narrow(const std::wstring &Text, unsigned CodePage) {
  if (Text.empty()) return std::string();
  int N = WideCharToMultiByte(CodePage, 0, Text.data(), (int)Text.size(), nullptr, 0, nullptr, nullptr);
  std::string S(N > 0 ? N : 0, '\0');
  if (N > 0) WideCharToMultiByte(CodePage, 0, Text.data(), (int)Text.size(), &S[0], N, nullptr, nullptr);
  return S;
}

// Uppercase hex in the 8-4-4-4-12 layout without braces; the 36 characters and the terminator fit
// in B.
std::string GuidText(const GUID &G) {
  char B[40];
  snprintf(B, sizeof B, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", (unsigned long)G.Data1,
           G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4],
           G.Data4[5], G.Data4[6], G.Data4[7]);
  return B;
}

// An index outside the loaded messages, such as -1 or Messages.size(), yields an empty string.
std::wstring NativePlugin::Msg(int N) const {
  return N >= 0 && (size_t)N < Messages.size() ? Messages[N] : std::wstring();
}

far3::VersionInfo Emulator::NativeHostVersion() {
  return far3::VersionInfo{3, 0, 0, 6110, far3::VS_RELEASE};
}

// Picks a loaded plug-in by GUID for a service call; a null or unknown GUID records a failure
// naming ServiceName and returns null.
NativePlugin *Emulator::FindNative(const GUID *Id, const char *ServiceName) {
  if (Id)
    for (auto &P : NativePlugins)
      if (memcmp(&P->Guid, Id, sizeof(GUID)) == 0) return P.get();
  AddFailure(std::string(ServiceName) + ": " + (Id ? "an unknown plug-in GUID " + GuidText(*Id) : "no plug-in GUID"));
  return nullptr;
}

NativePlugin *Emulator::LoadNative(const std::string &Path) {
  // Cleared at the start so that after a failed call it holds only this call's reason.
  NativeRejection.clear();
  // HostThread is taken from the thread that loads a plug-in while none is loaded.
  if (NativePlugins.empty()) HostThread = GetCurrentThreadId();
  std::string WinPath = WindowsPath(Path);
  HMODULE Module = LoadLibraryA(WinPath.c_str());
  if (!Module) {
    AddFailure("cannot load " + WinPath + " (error " + std::to_string(GetLastError()) + ")");
    NativeRejection = "cannot load";
    return nullptr;
  }
  auto P = std::make_unique<NativePlugin>();
  P->Module = Module;
  char Full[MAX_PATH];
  GetModuleFileNameA(Module, Full, sizeof Full);
  P->Path = Full;
  P->ModuleName = Widen(P->Path, CP_ACP);
  // Every rejection after LoadLibrary frees the module and returns null; P is destroyed on the way
  // out, so nothing reaches NativePlugins.
  auto Reject = [&](const std::string &Why) -> NativePlugin * {
    NativeRejection = Why;
    FreeLibrary(Module);
    return nullptr;
  };
// Each export is looked up by its exact name; any the module lacks stays null, and only
// GetGlobalInfoW is required.
#define FAR3_EXPORT(Name) P->Name = (decltype(P->Name))GetProcAddress(Module, #Name)
  FAR3_EXPORT(GetGlobalInfoW);
  FAR3_EXPORT(SetStartupInfoW);
  FAR3_EXPORT(GetPluginInfoW);
  FAR3_EXPORT(OpenW);
  FAR3_EXPORT(ConfigureW);
  FAR3_EXPORT(ProcessEditorInputW);
  FAR3_EXPORT(ProcessEditorEventW);
  FAR3_EXPORT(ProcessSynchroEventW);
  FAR3_EXPORT(ExitFARW);
#undef FAR3_EXPORT
  if (!P->GetGlobalInfoW) return Reject("no GetGlobalInfoW: not a native plug-in");

  // The host's record, zeroed, its size in StructSize.
  far3::GlobalInfo G;
  memset(&G, 0, sizeof G);
  G.StructSize = sizeof G;
  P->GetGlobalInfoW(&G);
  // The checks run in order and the first that fails gives the only reason recorded.
  if (!G.StructSize) return Reject("GlobalInfo.StructSize is 0");
  if (!G.Title || !*G.Title) return Reject("no Title");
  if (!G.Description || !*G.Description) return Reject("no Description");
  if (!G.Author || !*G.Author) return Reject("no Author");
  if (IsZero(G.Guid)) return Reject("a GUID of zeros");
  // FindNative picks plug-ins by GUID, so a second plug-in with the GUID of one already loaded is
  // turned away.
  for (auto &O : NativePlugins)
    if (memcmp(&O->Guid, &G.Guid, sizeof(GUID)) == 0)
      return Reject("the GUID of a plug-in already loaded");
  if (NewerThanHost(G.MinFarVersion)) return Reject("requires a newer version of the host");
  P->Guid = G.Guid;
  {
    // ExitNative adds a GUID to ExitedPlugins; dropping it here, under the same Lock, means a
    // plug-in loaded again is no longer listed as exited.
    std::lock_guard<std::mutex> Held(Lock);
    ExitedPlugins.erase(std::remove_if(ExitedPlugins.begin(), ExitedPlugins.end(),
                                       [&](const GUID &X) { return memcmp(&X, &G.Guid, sizeof X) == 0; }),
                        ExitedPlugins.end());
  }
  P->Title = G.Title;
  P->Description = G.Description;
  P->Author = G.Author;
  P->Version = G.Version;
  P->MinFarVersion = G.MinFarVersion;

  // The language file of the host's language, English when there is none.
  std::string Dir = P->Path.substr(0, P->Path.find_last_of('\\') + 1);
  std::vector<std::string> English;
  bool Found = false;
  for (auto &F : Files(Dir, "*.lng")) {
    std::string Bytes, Lang;
    std::vector<std::string> Msgs;
    if (!ReadBytes(F, &Bytes) || !ParseLanguageText(LanguageText(Bytes), &Lang, &Msgs)) {
      AddFailure("unreadable language file " + F);
      continue;
    }
    // Messages are filled as files are read: a host-language file clears and replaces them and
    // sets Found, English is taken only until Found. With host language "Russian" and an English
    // file sorted first, the English messages load and are then replaced.
    if (Lang == Language) P->Messages.clear(), Found = true;
    else if (Lang == "English" && !Found) P->Messages.clear();
    else continue;
    // Each message is converted from UTF-8 to wide text as it is stored.
    for (auto &M : Msgs) P->Messages.push_back(Widen(M, CP_UTF8));
  }
  std::vector<std::string> EnglishTopics;
  Found = false;
  // Help topics follow the plain loader: the last file of the host's language wins, else the last
  // English one.
  for (auto &F : Files(Dir, "*.hlf")) {
    std::string Lang;
    std::vector<std::string> Topics = ReadHelpTopics(F, &Lang);
    if (Lang == Language) P->HelpTopics = Topics, Found = true;
    else if (Lang == "English") EnglishTopics = Topics;
  }
  if (!Found) P->HelpTopics = EnglishTopics;

  // The startup record and the standard functions, in host memory that ends
  // with them (a page that cannot be read follows) and is spoiled once the
  // call returns.
  far3::PluginStartupInfo &S = P->StartupInfo;
  // Zeroed first, so any service set neither here nor by FillNativeServices is null.
  memset(&S, 0, sizeof S);
  S.StructSize = sizeof S;
  // ModuleName points into the plug-in's own string, which lives as long as the NativePlugin.
  S.ModuleName = P->ModuleName.c_str();
  FillNativeServices(&S, &P->StandardFunctions);
  // Set after FillNativeServices, so these entries reach UnusedServiceW whatever
  // FillNativeServices put there.
  void *Unused = (void *)UnusedServiceW;
  S.GetDirList = S.GetPluginDirList = S.FreeDirList = S.FreePluginDirList = Unused;
  S.Viewer = S.Editor = S.ColorDialog = S.ViewerControl = S.PluginsControl = Unused;
  S.FileFilterControl = S.RegExpControl = S.FreeScreen = Unused;
  S.Private = nullptr;
  S.Instance = Module;
  NativePlugin *Loaded = P.get();
  // Loaded stays valid after the move, since the unique_ptr's target does not move; the plug-in is
  // listed before SetStartupInfoW runs.
  NativePlugins.push_back(std::move(P));
  if (Loaded->SetStartupInfoW) {
    SYSTEM_INFO System;
    GetSystemInfo(&System);
    DWORD Page = System.dwPageSize;
    auto *Pages = (unsigned char *)VirtualAlloc(nullptr, 2 * Page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // The record and a copy of the standard functions sit back to back at the end of the first
    // page, FSF right after the record, so reading past the functions' end hits the inaccessible
    // page.
    size_t Both = sizeof S + sizeof Loaded->StandardFunctions;
    if (Pages) {
      DWORD Old;
      VirtualProtect(Pages + Page, Page, PAGE_NOACCESS, &Old);
      unsigned char *Rec = Pages + Page - Both;
      auto *Fsf = (far3::FarStandardFunctions *)(Rec + sizeof S);
      memcpy(Fsf, &Loaded->StandardFunctions, sizeof *Fsf);
      // Only the copy handed to the plug-in points FSF at the guarded functions; S itself keeps
      // whatever FSF it had.
      far3::PluginStartupInfo Handed = S;
      Handed.FSF = Fsf;
      memcpy(Rec, &Handed, sizeof Handed);
      Loaded->SetStartupInfoW((const far3::PluginStartupInfo *)Rec);
      // Both the record and the functions are overwritten once the call returns, so the plug-in
      // must keep its own copies of what it uses.
      memset(Rec, StartupInfoPoison, Both);
      Loaded->SpoiledStartupInfo = Pages;
    } else {
      // Without the pages the plug-in gets the stored record with FSF on the stored functions,
      // neither guarded nor spoiled.
      S.FSF = &Loaded->StandardFunctions;
      Loaded->SetStartupInfoW(&S);
    }
  }
  if (Loaded->GetPluginInfoW) {
    far3::PluginInfo Info;
    // A zeroed record with its size, as for GlobalInfo; only Flags, the three menus and the
    // command prefix are kept from it.
    memset(&Info, 0, sizeof Info);
    Info.StructSize = sizeof Info;
    Loaded->GetPluginInfoW(&Info);
    Loaded->Flags = Info.Flags;
    Copy(Info.PluginMenu, &Loaded->MenuStrings, &Loaded->MenuGuids);
    Copy(Info.PluginConfig, &Loaded->ConfigStrings, &Loaded->ConfigGuids);
    Copy(Info.DiskMenu, &Loaded->DiskStrings, &Loaded->DiskGuids);
    // A null CommandPrefix leaves the stored prefix as it was.
    if (Info.CommandPrefix) Loaded->CommandPrefix = Info.CommandPrefix;
  }
  return Loaded;
}

// Live threads of this process that were started in [Image, Image + Size).
static int ThreadsStartedIn(const BYTE *Image, size_t Size) {
  // NtQueryInformationThread is resolved from ntdll once; when it or the thread snapshot is
  // unavailable the count is 0, so no lingering threads get reported.
  typedef LONG(WINAPI * QueryFunction)(HANDLE, int, PVOID, ULONG, PULONG);
  static QueryFunction Query =
      (QueryFunction)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread");
  HANDLE Snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (!Query || Snap == INVALID_HANDLE_VALUE) {
    if (Snap != INVALID_HANDLE_VALUE) CloseHandle(Snap);
    return 0;
  }
  THREADENTRY32 T;
  T.dwSize = sizeof T;
  int N = 0;
  // The snapshot lists threads of every process; only this process's threads are examined.
  for (BOOL More = Thread32First(Snap, &T); More; More = Thread32Next(Snap, &T)) {
    if (T.th32OwnerProcessID != GetCurrentProcessId()) continue;
    HANDLE H = OpenThread(THREAD_QUERY_INFORMATION, FALSE, T.th32ThreadID);
    if (!H) continue;
    DWORD Code = 0;
    const BYTE *Start = nullptr;
    const int ThreadQuerySetWin32StartAddress = 9;
    // A thread counts while it is still active and its start address lies inside the image: Image
    // 0x10000000 with Size 0x5000 covers starts from 0x10000000 to 0x10004FFF.
    if (GetExitCodeThread(H, &Code) && Code == STILL_ACTIVE &&
        Query(H, ThreadQuerySetWin32StartAddress, &Start, sizeof Start, nullptr) == 0 && Start >= Image &&
        Start < Image + Size)
      N++;
    CloseHandle(H);
  }
  CloseHandle(Snap);
  return N;
}

void Emulator::ExitNative(NativePlugin &P) {
  // Exited is set before ExitFARW runs, so a second call, including one made from inside ExitFARW,
  // returns at once and ExitFARW runs at most once.
  if (P.Exited) return;
  P.Exited = true;
  if (P.ExitFARW) {
    far3::ExitInfo X{sizeof(far3::ExitInfo), P.Module};
    P.ExitFARW(&X);
  }
  {
    // Lock also guards ExitedPlugins in LoadNative, where a reloaded GUID is removed again.
    std::lock_guard<std::mutex> G(Lock);
    ExitedPlugins.push_back(P.Guid);
  }
  const BYTE *Image = (const BYTE *)P.Module;
  // SizeOfImage from the loaded image's NT headers bounds the range searched for thread start
  // addresses.
  auto *Nt = (const IMAGE_NT_HEADERS *)(Image + ((const IMAGE_DOS_HEADER *)Image)->e_lfanew);
  if (int Left = ThreadsStartedIn(Image, Nt->OptionalHeader.SizeOfImage))
    AddFailure(P.Path + ": " + std::to_string(Left) +
               " thread(s) of the plug-in still run after ExitFARW, and the host unloads it now");
}

void UnloadNative(Emulator &E) {
  // Every plug-in is exited before any is freed, so each ExitFARW runs while all native modules
  // are still loaded.
  for (auto &P : E.NativePlugins) E.ExitNative(*P);
  for (auto &P : E.NativePlugins) {
    FreeLibrary(P->Module);
    if (P->SpoiledStartupInfo) VirtualFree(P->SpoiledStartupInfo, 0, MEM_RELEASE);
  }
  E.NativePlugins.clear();
  // Synchro is cleared under Lock once the plug-ins are gone.
  std::lock_guard<std::mutex> G(E.Lock);
  E.Synchro.clear();
}

HANDLE Emulator::OpenNative(NativePlugin &P, int OpenFrom, const GUID *Item, intptr_t Data) {
  if (!P.OpenW) {
    AddFailure(P.Path + " has no OpenW");
    return nullptr;
  }
  // Without an item, Guid points at a zero GUID rather than being null.
  static const GUID Zero{};
  far3::OpenInfo Info;
  memset(&Info, 0, sizeof Info);
  Info.StructSize = sizeof Info;
  Info.OpenFrom = OpenFrom;
  Info.Guid = Item ? Item : &Zero;
  Info.Data = Data;
  Info.Instance = P.Module;
  return P.OpenW(&Info);
}

HANDLE Emulator::MenuFromMacro(NativePlugin &P, const GUID *Item) {
  int OpenFrom;
  far3::Flags64 Needs;
  // The current window decides how the plug-in is opened and the flag it must carry: an editor
  // needs PF_EDITOR, a viewer PF_VIEWER, a dialog PF_DIALOG.
  switch (Window) {
    case WTYPE_EDITOR: OpenFrom = far3::OPEN_EDITOR, Needs = far3::PF_EDITOR; break;
    case WTYPE_VIEWER: OpenFrom = far3::OPEN_VIEWER, Needs = far3::PF_VIEWER; break;
    case WTYPE_DIALOG: OpenFrom = far3::OPEN_DIALOG, Needs = far3::PF_DIALOG; break;
    default: OpenFrom = far3::OPEN_PLUGINSMENU, Needs = 0;
  }
  // Any other window opens from the plug-ins menu and is refused only when PF_DISABLEPANELS is
  // set; in the editor a plug-in without PF_EDITOR is refused.
  if (Needs ? !(P.Flags & Needs) : (P.Flags & far3::PF_DISABLEPANELS) != 0) {
    AddFailure("Plugin.Menu: " + P.Path + " offers no menu in this area");
    return nullptr;
  }
  // Without an item the plug-in must have exactly one menu item, which is then used; a given item
  // must be among MenuGuids.
  if (!Item) {
    if (P.MenuGuids.size() != 1) {
      AddFailure("Plugin.Menu without an item, but the plug-in has " +
                 std::to_string(P.MenuGuids.size()) + " items");
      return nullptr;
    }
    Item = &P.MenuGuids[0];
  } else if (std::none_of(P.MenuGuids.begin(), P.MenuGuids.end(),
                          [&](const GUID &G) { return memcmp(&G, Item, sizeof G) == 0; })) {
    AddFailure("Plugin.Menu: the plug-in has no item " + GuidText(*Item));
    return nullptr;
  }
  // Dlg lives on the stack for the call and is passed only when opening from a dialog; its second
  // member is null.
  far3::OpenDlgPluginData Dlg{sizeof(far3::OpenDlgPluginData), nullptr};
  return OpenNative(P, OpenFrom, Item, OpenFrom == far3::OPEN_DIALOG ? (intptr_t)&Dlg : 0);
}

intptr_t Emulator::ConfigureNative(NativePlugin &P, const GUID *Item) {
  if (!P.ConfigureW) {
    AddFailure(P.Path + " has no ConfigureW");
    return 0;
  }
  static const GUID Zero{};
  // The given item, else the first configuration item, else a zero GUID.
  far3::ConfigureInfo Info{sizeof(far3::ConfigureInfo),
                           Item ? Item : P.ConfigGuids.empty() ? &Zero : &P.ConfigGuids[0], P.Module};
  return P.ConfigureW(&Info);
}

namespace {

// The host's copy of the macro's values, alive for the call.
struct HostValues {
  // Strings and binaries point into From (c_str and data), so the MacroValues must outlive this
  // HostValues.
  std::vector<far3::FarMacroValue> Values;
  // Each nested array gets its own HostValues behind a unique_ptr, so its Values buffer keeps its
  // address when Arrays grows and the parent's pointer to it stays valid.
  std::vector<std::unique_ptr<HostValues>> Arrays;
  void Fill(const std::vector<MacroValue> &From) {
    // Sized once and never resized afterwards, so V and the array pointers stay valid; a type not
    // listed below leaves V zeroed apart from Type.
    Values.resize(From.size());
    for (size_t I = 0; I < From.size(); I++) {
      const MacroValue &M = From[I];
      far3::FarMacroValue &V = Values[I];
      memset(&V, 0, sizeof V);
      V.Type = M.Type;
      switch (M.Type) {
        case far3::FMVT_INTEGER: case far3::FMVT_BOOLEAN: V.Value.Integer = M.Integer; break;
        case far3::FMVT_DOUBLE: V.Value.Double = M.Double; break;
        case far3::FMVT_STRING: case far3::FMVT_ERROR: V.Value.String = M.String.c_str(); break;
        case far3::FMVT_BINARY:
          V.Value.Binary.Data = (void *)M.Binary.data();
          V.Value.Binary.Size = M.Binary.size();
          break;
        case far3::FMVT_POINTER: case far3::FMVT_PANEL: V.Value.Pointer = M.Pointer; break;
        case far3::FMVT_ARRAY: {
          Arrays.push_back(std::make_unique<HostValues>());
          Arrays.back()->Fill(M.Array);
          V.Value.Array.Values = Arrays.back()->Values.data();
          V.Value.Array.Count = Arrays.back()->Values.size();
          break;
        }
      }
    }
  }
};

// Copies the plug-in's values into owned MacroValues: at most 4096 per level, arrays read 16
// levels deep with deeper ones left empty; null strings and binaries read as empty and a null
// Values array as no values.
std::vector<MacroValue> ReadValues(const far3::FarMacroValue *Values, size_t Count, int Depth) {
  std::vector<MacroValue> Out;
  for (size_t I = 0; Values && I < Count && I < 4096; I++) {
    const far3::FarMacroValue &V = Values[I];
    MacroValue M;
    M.Type = V.Type;
    switch (V.Type) {
      case far3::FMVT_INTEGER: case far3::FMVT_BOOLEAN: M.Integer = V.Value.Integer; break;
      case far3::FMVT_DOUBLE: M.Double = V.Value.Double; break;
      case far3::FMVT_STRING: case far3::FMVT_ERROR:
        if (V.Value.String) M.String = V.Value.String;
        break;
      case far3::FMVT_BINARY:
        if (V.Value.Binary.Data) M.Binary.assign((const char *)V.Value.Binary.Data, V.Value.Binary.Size);
        break;
      case far3::FMVT_POINTER: case far3::FMVT_PANEL: M.Pointer = V.Value.Pointer; break;
      case far3::FMVT_ARRAY:
        if (Depth < 16) M.Array = ReadValues(V.Value.Array.Values, V.Value.Array.Count, Depth + 1);
        break;
    }
    Out.push_back(std::move(M));
  }
  return Out;
}

}  // namespace

MacroResult Emulator::CallFromMacro(NativePlugin &P, MacroArea Area, const std::vector<MacroValue> &Args) {
  switch (Area) {
    // The area sets the window that MenuFromMacro and the services see; Other leaves the current
    // window as it is.
    case MacroArea::Panels: Window = WTYPE_PANELS; break;
    case MacroArea::Viewer: Window = WTYPE_VIEWER; break;
    case MacroArea::Editor: Window = WTYPE_EDITOR; break;
    case MacroArea::Dialog: Window = WTYPE_DIALOG; break;
    case MacroArea::Other: break;
  }
  HostValues Values;
  Values.Fill(Args);
  // Info points into Values, which lives until this call returns.
  far3::OpenMacroInfo Info{sizeof(far3::OpenMacroInfo), Values.Values.size(),
                           Values.Values.empty() ? nullptr : Values.Values.data()};
  HANDLE H = OpenNative(P, far3::OPEN_FROMMACRO, nullptr, (intptr_t)&Info);
  MacroResult R;
  // Value is true for any non-null handle; 1 and INVALID_HANDLE_VALUE count as success with no
  // values, null as failure.
  R.Value = H != nullptr;
  if (H == nullptr || H == (HANDLE)1 || H == INVALID_HANDLE_VALUE) return R;
  // A handle below 0x10000 is reported and not read as a FarMacroCall.
  if ((uintptr_t)H < 0x10000) {
    AddFailure("Plugin.Call: OpenW returned a small number that is no record");
    return R;
  }
  auto *Call = (far3::FarMacroCall *)H;
  // A too-small StructSize is only reported; the record is still read.
  if (Call->StructSize < sizeof(far3::FarMacroCall)) AddFailure("Plugin.Call: FarMacroCall.StructSize is too small");
  // ReadValues copies strings and buffers before Callback runs, so R holds none of the record's
  // strings or buffers.
  R.Values = ReadValues(Call->Values, Call->Count, 0);
  if (!R.Values.empty() && R.Values[0].Type == far3::FMVT_PANEL)
    AddFailure("Plugin.Call: a result of type FMVT_PANEL opens a panel");
  if (Call->Callback) Call->Callback(Call->CallbackData, Call->Values, Call->Count);
  return R;
}

void Emulator::EditorEvent(intptr_t Event, void *Param) {
  for (auto &P : NativePlugins) {
    if (!P->ProcessEditorEventW) continue;
    // Every native plug-in with ProcessEditorEventW gets the event, in the order loaded, whether
    // or not it subscribed to changes.
    far3::ProcessEditorEventInfo Info{sizeof(far3::ProcessEditorEventInfo), Event, Param, 1, P->Module};
    P->ProcessEditorEventW(&Info);
  }
}

void Emulator::SubscribeChanges(const GUID &Plugin, bool On) {
  // Removing first keeps at most one entry per GUID; On adds it back at the end, Off leaves it
  // out.
  auto Same = [&](const GUID &G) { return memcmp(&G, &Plugin, sizeof G) == 0; };
  ChangeSubscribers.erase(std::remove_if(ChangeSubscribers.begin(), ChangeSubscribers.end(), Same),
                          ChangeSubscribers.end());
  if (On) ChangeSubscribers.push_back(Plugin);
  // The editor is told whether any subscriber is left.
  Editor.NoteChanges(!ChangeSubscribers.empty());
}

// As the 3.0 host tells them: lines added (each at its number), then every
// line that is there changed (the first not when it kept its text: a line
// split at its end); or lines deleted, then those left changed.
// While a plug-in hears of a change the editor takes no command.
void Emulator::TellChanges() {
  // A call made while plug-ins are already being told returns at once, as does one with no
  // subscribers.
  if (ChangeSubscribers.empty() || TellingChanges) return;
  TellingChanges = true;
  auto Tell = [&](int Type, int Line) {
    for (auto &P : NativePlugins) {
      // Only plug-ins that subscribed and export ProcessEditorEventW hear a change.
      if (!P->ProcessEditorEventW ||
          std::none_of(ChangeSubscribers.begin(), ChangeSubscribers.end(),
                       [&](const GUID &G) { return memcmp(&G, &P->Guid, sizeof G) == 0; }))
        continue;
      far3::EditorChange Change{sizeof(far3::EditorChange), Type, Line};
      far3::ProcessEditorEventInfo Info{sizeof(far3::ProcessEditorEventInfo), far3::EE_CHANGE, &Change, 1,
                                        P->Module};
      P->ProcessEditorEventW(&Info);
    }
  };
  for (const EditorModel::LineChange &C : Editor.TakeChanges()) {
    for (int N = C.OldCount; N < C.NewCount; N++) Tell(far3::ECTYPE_ADDED, C.First + N);
    for (int N = C.NewCount; N < C.OldCount; N++)
      Tell(far3::ECTYPE_DELETED, C.DeletedAt >= 0 ? C.DeletedAt : C.First + C.NewCount);
    for (int N = C.FirstKept ? 1 : 0; N < C.NewCount; N++) Tell(far3::ECTYPE_CHANGED, C.First + N);
  }
  TellingChanges = false;
}

int Emulator::SendInput(NativePlugin &P, const INPUT_RECORD &Rec) {
  if (!P.ProcessEditorInputW) {
    AddFailure(P.Path + " has no ProcessEditorInputW");
    return 0;
  }
  // A nonzero result means the plug-in took the key; only a zero result passes it on to the
  // editor.
  int Result = (int)OfferToNative(P, Rec);
  if (!Result) PassToEditor(*this, Rec);
  return Result;
}

}  // namespace emu
