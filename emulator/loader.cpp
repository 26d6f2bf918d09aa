// Loading a plug-in as the host does: its exports, language and help files,
// the startup record and the plug-in information.
#include "services3.h"

#include <algorithm>
#include <string.h>

namespace emu {

namespace {

// Turns a Unix-style path into a Windows one: an absolute "/tmp/a/p.dll" becomes "Z:\tmp\a\p.dll",
// while a relative "a/p.dll" only has its slashes turned into backslashes.
std::string ToWindowsPath(const std::string &Path) {
  std::string P = Path;
  if (!P.empty() && P[0] == '/') P = "Z:" + P;
  std::replace(P.begin(), P.end(), '/', '\\');
  return P;
}

// Keeps everything up to and including the last backslash, so "C:\p\x.dll" gives "C:\p\"; a path
// without a backslash gives an empty folder, and FilesIn then searches with the pattern alone.
std::string Folder(const std::string &Path) {
  size_t Slash = Path.find_last_of('\\');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// Names in the DLL's export directory, to tell a missing export from a
// decorated one.
std::vector<std::string> ExportNames(HMODULE Module) {
  std::vector<std::string> Names;
  // Walks the headers of the image as it is loaded: e_lfanew locates the NT headers, and every
  // address in the export directory is relative to the module base.
  auto Base = (const unsigned char *)Module;
  auto Dos = (const IMAGE_DOS_HEADER *)Base;
  auto Nt = (const IMAGE_NT_HEADERS *)(Base + Dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // A module without an export directory yields no names, so Load then reports each absent export
  // as missing and never as decorated.
  if (!Dir.VirtualAddress) return Names;
  auto Exports = (const IMAGE_EXPORT_DIRECTORY *)(Base + Dir.VirtualAddress);
  auto NameRvas = (const DWORD *)(Base + Exports->AddressOfNames);
  for (DWORD I = 0; I < Exports->NumberOfNames; I++)
    Names.push_back((const char *)(Base + NameRvas[I]));
  return Names;
}

// Returns full paths, Dir joined with each found name, sorted so that Load sees the files in a
// fixed order and the last file of a language wins; a pattern with no match gives an empty list.
std::vector<std::string> FilesIn(const std::string &Dir, const char *Pattern) {
  std::vector<std::string> Files;
  WIN32_FIND_DATAA Data;
  HANDLE Find = FindFirstFileA((Dir + Pattern).c_str(), &Data);
  if (Find == INVALID_HANDLE_VALUE) return Files;
  do Files.push_back(Dir + Data.cFileName);
  while (FindNextFileA(Find, &Data));
  FindClose(Find);
  std::sort(Files.begin(), Files.end());
  return Files;
}

// Every startup-record entry set to this function records a failure of the run when a plug-in
// calls it.
void WINAPI UnusedService() { Host().AddFailure("a service the plug-ins never use was called"); }

}  // namespace

// Collects the topic names of a help file and sets *Language from its ".Language=" line; a file
// that cannot be opened yields no topics and leaves *Language as it was.
std::vector<std::string> ReadHelpTopics(const std::string &Path, std::string *Language) {
  std::vector<std::string> Topics;
  FILE *F = fopen(Path.c_str(), "rb");
  if (!F) return Topics;
  char Line[4096];
  // Topic lines start with '@' followed by anything but '-' or '+': "@Contents" adds "Contents",
  // while "@-x", "@+x" or a lone "@" add nothing.
  while (fgets(Line, sizeof Line, F)) {
    std::string L(Line);
    // Strips a UTF-8 byte-order mark only while no topic and no language have been found, which
    // covers the first line when *Language starts empty, as Load passes it.
    if (Topics.empty() && Language->empty() && L.compare(0, 3, "\xEF\xBB\xBF") == 0) L.erase(0, 3);
    while (!L.empty() && (L.back() == '\n' || L.back() == '\r')) L.pop_back();
    // The name runs to the first comma: ".Language=English,English" gives "English"; without a
    // comma find returns npos, npos - 10 is huge, and substr keeps the rest of the line.
    if (L.compare(0, 10, ".Language=") == 0) *Language = L.substr(10, L.find(',') - 10);
    else if (L.size() > 1 && L[0] == '@' && L[1] != '-' && L[1] != '+') Topics.push_back(L.substr(1));
  }
  fclose(F);
  return Topics;
}

FARPROC Plugin::Export(const char *Name) const { return GetProcAddress(Module, Name); }

// An index outside the loaded messages, such as -1 or Messages.size(), yields an empty string.
std::string Plugin::Msg(int N) const {
  return N >= 0 && (size_t)N < Messages.size() ? Messages[N] : std::string();
}

// A null List gives an empty result whatever Count says, and a Count of zero or less gives none.
static std::vector<std::string> StringList(const char *const *List, int Count) {
  std::vector<std::string> Out;
  for (int I = 0; List && I < Count; I++) Out.push_back(Text(List[I]));
  return Out;
}

std::vector<std::string> Plugin::MenuStrings() const {
  return StringList(Info.PluginMenuStrings, Info.PluginMenuStringsNumber);
}
std::vector<std::string> Plugin::ConfigStrings() const {
  return StringList(Info.PluginConfigStrings, Info.PluginConfigStringsNumber);
}

// The record goes to the plug-in in a page of its own that ends where the
// record ends, with an inaccessible page after it: a plug-in that reads past
// StructSize faults. The host's record is gone once SetStartupInfo returns (a
// local of the host's): its bytes are spoiled then, so that only the
// plug-in's own copy of the part it keeps can serve it afterwards.
static void HandStartupInfo(Plugin *P) {
  SYSTEM_INFO System;
  GetSystemInfo(&System);
  DWORD Page = System.dwPageSize;
  // Two pages: the first, read-write, holds the record at its very end; the second is made
  // inaccessible below, so reading past the record hits it.
  auto *Pages = (unsigned char *)VirtualAlloc(nullptr, 2 * Page, MEM_COMMIT | MEM_RESERVE,
                                              PAGE_READWRITE);
  // Without the pages the plug-in gets the stored record itself, neither guarded nor spoiled, and
  // SpoiledStartupInfo is not set here.
  if (!Pages) {
    P->SetStartupInfo((const PluginStartupInfo *)P->StartupInfo);
    return;
  }
  DWORD Old;
  VirtualProtect(Pages + Page, Page, PAGE_NOACCESS, &Old);
  // The record's last byte is the last byte of the first page: with 4096-byte pages and a 200-byte
  // record it starts at offset 3896.
  unsigned char *Record = Pages + Page - sizeof P->StartupInfo;
  memcpy(Record, P->StartupInfo, sizeof P->StartupInfo);
  P->SetStartupInfo((const PluginStartupInfo *)Record);
  memset(Record, StartupInfoPoison, sizeof P->StartupInfo);
  // UnloadAll releases these pages after freeing the module.
  P->SpoiledStartupInfo = Pages;
}

void Emulator::SetLanguage(const std::string &Name) { Language = Name; }

Plugin *Emulator::Load(const std::string &Path, const std::string &RootKey,
                       const std::vector<std::string> &Required) {
  std::string WinPath = ToWindowsPath(Path);
  HMODULE Module = LoadLibraryA(WinPath.c_str());
  if (!Module) {
    AddFailure("cannot load " + WinPath + " (error " + std::to_string(GetLastError()) + ")");
    return nullptr;
  }
  auto P = std::make_unique<Plugin>();
  P->Module = Module;
  char Full[MAX_PATH];
  GetModuleFileNameA(Module, Full, sizeof Full);
  P->Path = Full;
  P->RootKey = RootKey;
  // The two entry points every plug-in needs come first, then whatever the caller requires.
  std::vector<std::string> Names = {"SetStartupInfo", "GetPluginInfo"};
  Names.insert(Names.end(), Required.begin(), Required.end());
  std::vector<std::string> Exported = ExportNames(Module);
  bool Complete = true;
  // Every name is checked, so one load reports all missing or decorated exports at once rather
  // than stopping at the first.
  for (auto &N : Names) {
    if (GetProcAddress(Module, N.c_str())) continue;
    Complete = false;
    bool Decorated = false;
    // A name counts as decorated when some export begins with "_Name@" or "Name@", as
    // "_SetStartupInfo@4" does for SetStartupInfo.
    for (auto &X : Exported)
      if (X.compare(0, N.size() + 2, "_" + N + "@") == 0 || X.compare(0, N.size() + 1, N + "@") == 0)
        Decorated = true;
    AddFailure(P->Path + ": export " + N + (Decorated ? " is decorated" : " is missing"));
  }
  // On any gap the module is freed and nothing is added to Plugins; P is destroyed when it leaves
  // scope.
  if (!Complete) {
    FreeLibrary(Module);
    return nullptr;
  }
  P->SetStartupInfo = (decltype(P->SetStartupInfo))P->Export("SetStartupInfo");
  P->GetPluginInfo = (decltype(P->GetPluginInfo))P->Export("GetPluginInfo");
  // These three are optional; each stays null when the plug-in does not export it.
  P->OpenPlugin = (decltype(P->OpenPlugin))P->Export("OpenPlugin");
  P->Configure = (decltype(P->Configure))P->Export("Configure");
  P->ProcessEditorInput = (decltype(P->ProcessEditorInput))P->Export("ProcessEditorInput");

  // The language file of the host's language, English when there is none.
  std::string Dir = Folder(P->Path);
  std::vector<std::string> English;
  bool Found = false;
  // A file of the host's language wins over English whatever their order; among files of the same
  // language the later in sorted order is kept.
  for (auto &F : FilesIn(Dir, "*.lng")) {
    std::string Lang;
    std::vector<std::string> Msgs;
    if (!ReadLanguageFile(F, &Lang, &Msgs)) {
      AddFailure("unreadable language file " + F);
      continue;
    }
    if (Lang == Language) {
      P->Messages = Msgs;
      Found = true;
    } else if (Lang == "English") {
      English = Msgs;
    }
  }
  // With neither the host's language nor English present, Messages stays empty and every Msg call
  // yields an empty string.
  if (!Found) P->Messages = English;
  std::vector<std::string> EnglishTopics;
  Found = false;
  for (auto &F : FilesIn(Dir, "*.hlf")) {
    std::string Lang;
    std::vector<std::string> Topics = ReadHelpTopics(F, &Lang);
    if (Lang == Language) P->HelpTopics = Topics, Found = true;
    else if (Lang == "English") EnglishTopics = Topics;
  }
  if (!Found) P->HelpTopics = EnglishTopics;

  // Each plug-in gets a number stepping by 0x10 with the count already loaded: the first gets
  // 0x4D500, the third 0x4D520.
  P->ModuleNumber = 0x4D500 + (intptr_t)Plugins.size() * 0x10;
  unsigned char *S = P->StartupInfo;
  // The whole stored record is zeroed first, so any part that neither Kept nor Tail covers is
  // handed over as zeros.
  memset(S, 0, sizeof P->StartupInfo);
  PluginStartupInfo Kept;
  memset(&Kept, 0, sizeof Kept);
  // StructSize gives the size of the whole stored record, tail included, not just sizeof Kept.
  Kept.StructSize = sizeof P->StartupInfo;
  // Copying at most one byte less than the field leaves its last byte zero from the memset, so a
  // long path is cut but stays terminated.
  strncpy(Kept.ModuleName, P->Path.c_str(), sizeof Kept.ModuleName - 1);
  Kept.ModuleNumber = P->ModuleNumber;
  // RootKey points into the Plugin's own string, which stays put while the unique_ptr in Plugins
  // owns it.
  Kept.RootKey = P->RootKey.c_str();
  Kept.Menu = MenuService;
  Kept.Dialog = DialogService;
  Kept.Message = MessageService;
  Kept.GetMsg = GetMsgService;
  Kept.Control = ControlService;
  Kept.SaveScreen = SaveScreenService;
  Kept.RestoreScreen = RestoreScreenService;
  Kept.GetDirList = Kept.GetPluginDirList = Kept.FreeDirList = UnusedService;
  Kept.Viewer = Kept.Editor = Kept.CharTable = Kept.Text = UnusedService;
  Kept.CmpName = CmpNameService;
  Kept.EditorControl = EditorControlService;
  // Kept fills the start of the stored record, and Tail follows directly at offset sizeof Kept.
  memcpy(S, &Kept, sizeof Kept);
  PluginStartupInfoTail Tail;
  Tail.FSF = Tail.ShowHelp = UnusedService;
  Tail.InputBox = UnusedService;
  Tail.DialogEx = DialogExService;
  Tail.SendDlgMessage = SendDlgMessageService;
  Tail.DefaultDlgProc = DefDlgProcService;
  Tail.AdvControl = AdvControlService;
  Tail.ViewerControl = UnusedService;
  Tail.Reserved = 0;
  memcpy(S + sizeof Kept, &Tail, sizeof Tail);

  // Loaded stays valid after the move, since moving the unique_ptr does not move its target; the
  // plug-in is listed in Plugins before SetStartupInfo runs.
  Plugin *Loaded = P.get();
  Plugins.push_back(std::move(P));
  HandStartupInfo(Loaded);
  // The record is the host's: PluginInfo and a reserved tail, 44 bytes on
  // 32-bit and 80 on x86-64. 1.75 and 2.0 hand it zeroed, 3.0 with its size
  // in StructSize; the older 1.7x hosts are played with a pattern, so that a
  // test sees which fields were written.
  const size_t Reserved = sizeof(void *) == 4 ? 4 : 8;
  // Eight spare bytes follow PluginInfo; only the first Reserved of them are checked below.
  unsigned char Record[sizeof(PluginInfo) + 8];
  memset(Record, Profile == HostProfile::Early ? 0xA5 : 0, sizeof Record);
  if (Profile == HostProfile::Later) ((PluginInfo *)Record)->StructSize = (int)(sizeof(PluginInfo) + Reserved);
  // InfoPattern keeps the bytes handed to the plug-in, so a test can compare them with what
  // GetPluginInfo left in Info.
  memcpy(&Loaded->InfoPattern, Record, sizeof(PluginInfo));
  Loaded->GetPluginInfo((PluginInfo *)Record);
  memcpy(&Loaded->Info, Record, sizeof(PluginInfo));
  // Any reserved tail byte that no longer holds the fill value means the plug-in wrote beyond
  // PluginInfo; one failure is reported however many bytes differ.
  for (size_t I = sizeof(PluginInfo); I < sizeof(PluginInfo) + Reserved; I++)
    if (Record[I] != (Profile == HostProfile::Early ? 0xA5 : 0)) {
      AddFailure(Loaded->Path + ": GetPluginInfo wrote past its record");
      break;
    }
  return Loaded;
}

void Emulator::UnloadAll() {
  // Native plug-ins are exited and freed first, then each plain plug-in's module and its guarded
  // pages.
  UnloadNative(*this);
  for (auto &P : Plugins) {
    FreeLibrary(P->Module);
    if (P->SpoiledStartupInfo) VirtualFree(P->SpoiledStartupInfo, 0, MEM_RELEASE);
  }
  Plugins.clear();
}

}  // namespace emu
