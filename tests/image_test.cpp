// The shipped DLLs as files: what they import, their size, their
// thread-local storage and their version resource. The 1.x host runs on
// Windows XP and Server 2003 too, where a DLL that imports one function the
// system lacks is not loaded at all, and where a DLL loaded with LoadLibrary
// gets no static thread-local storage from the loader.
#include "peimage.h"
#include "version.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What a user installs (32-bit), each with its size budget.
const struct {
  const char *Path;  // below dist/
  unsigned Budget;   // bytes
  const char *Guid;  // the identity a plug-in carries; none for the library
} Shipped[] = {
    {"Marquee/Marquee.dll", 48 * 1024, MARQUEE_GUID},
    {"Courier/Courier.dll", 64 * 1024, COURIER_GUID},
    {"Almanac/Almanac.dll", 88 * 1024, ALMANAC_GUID},
    {"Almanac/Dialog.gen", 64 * 1024, nullptr},
};

// What the later hosts parse as a plug-in's identity: 8-4-4-4-12 hex digits.
bool IsGuidText(const std::string &Text) {
  if (Text.size() != 36) return false;
  for (size_t I = 0; I < Text.size(); I++) {
    bool Dash = I == 8 || I == 13 || I == 18 || I == 23;
    if (Dash ? Text[I] != '-' : !isxdigit((unsigned char)Text[I])) return false;
  }
  return true;
}

std::string Lower(std::string Text) {
  for (char &C : Text) C = (char)tolower((unsigned char)C);
  return Text;
}

std::string FileName(const std::string &Path) { return Path.substr(Path.rfind('/') + 1); }

// The 32-bit dist/, and the 64-bit tree's own copy when this is that tree.
std::vector<std::string> DistDirs() {
  std::vector<std::string> Dirs = {DIST32_DIR};
  if (std::string(DIST_DIR) != DIST32_DIR) Dirs.push_back(DIST_DIR);
  return Dirs;
}

bool ReadImage(const std::string &Path, PeImage *Image) {
  std::string Error;
  if (ReadPeImage(Path, Image, &Error)) return true;
  ADD_FAILURE() << Path << ": " << Error
                << (Error == "cannot be opened" ? " (the 32-bit tree lays out dist/; ./run test builds it first)" : "");
  return false;
}

// The names a system DLL exports on Windows XP / Server 2003, by the DLL's
// name in lower case without ".dll"; none when there is no list for it.
const std::set<std::string> *ExportsOnXP(const std::string &Dll) {
  static std::map<std::string, std::set<std::string>> Lists;
  std::string Key = Lower(Dll);
  if (Key.size() > 4 && Key.compare(Key.size() - 4, 4, ".dll") == 0) Key.resize(Key.size() - 4);
  auto Found = Lists.find(Key);
  if (Found != Lists.end()) return &Found->second;
  std::ifstream In(std::string(NT5_EXPORTS_DIR) + "/" + Key + ".txt");
  if (!In) return nullptr;
  std::set<std::string> &Names = Lists[Key];
  for (std::string Line; std::getline(In, Line);) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty()) Names.insert(Line);
  }
  return &Names;
}

}  // namespace

TEST(ReleaseImage, EveryShippedDllIsChecked) {
  std::set<std::string> Known;
  for (auto &S : Shipped) Known.insert(Lower(S.Path));
  WIN32_FIND_DATAA Folder, File;
  HANDLE Folders = FindFirstFileA((std::string(DIST32_DIR) + "/*").c_str(), &Folder);
  ASSERT_NE(Folders, INVALID_HANDLE_VALUE) << DIST32_DIR;
  int Found = 0;
  do {
    std::string F = Folder.cFileName;
    if (!(Folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || F == "." || F == "..") continue;
    HANDLE Files = FindFirstFileA((std::string(DIST32_DIR) + "/" + F + "/*").c_str(), &File);
    if (Files == INVALID_HANDLE_VALUE) continue;
    do {
      std::string N = Lower(File.cFileName);
      if (N.size() < 4 || (N.compare(N.size() - 4, 4, ".dll") && N.compare(N.size() - 4, 4, ".gen")))
        continue;
      Found++;
      EXPECT_TRUE(Known.count(Lower(F + "/" + File.cFileName)))
          << F << "/" << File.cFileName << " is shipped but has no size budget in this test";
    } while (FindNextFileA(Files, &File));
    FindClose(Files);
  } while (FindNextFileA(Folders, &Folder));
  FindClose(Folders);
  EXPECT_EQ(Found, (int)(sizeof Shipped / sizeof *Shipped)) << "a DLL of the table is missing";
}

TEST(ReleaseImage, ImportsOnlyWhatWindowsXPExports) {
  for (auto &S : Shipped) {
    std::string Path = std::string(DIST32_DIR) + "/" + S.Path;
    PeImage Image;
    if (!ReadImage(Path, &Image)) continue;
    EXPECT_FALSE(Image.Is64) << S.Path;
    EXPECT_FALSE(Image.Imports.empty()) << S.Path;
    for (const PeImport &I : Image.Imports) {
      const std::set<std::string> *Exports = ExportsOnXP(I.Dll);
      if (!Exports)
        ADD_FAILURE() << S.Path << " imports " << I.Function << " from " << I.Dll
                      << ", a DLL that is not known to come with Windows XP";
      else if (!Exports->count(I.Function))
        ADD_FAILURE() << S.Path << " imports " << I.Function << " from " << I.Dll
                      << ", which Windows XP / Server 2003 does not export";
    }
  }
}

TEST(ReleaseImage, StaysWithinItsSizeBudget) {
  for (auto &S : Shipped) {
    PeImage Image;
    if (!ReadImage(std::string(DIST32_DIR) + "/" + S.Path, &Image)) continue;
    EXPECT_LE(Image.FileSize, S.Budget) << S.Path << " has outgrown its budget";
  }
}

// The startup code of the compiler's runtime brings a TLS directory of its
// own, whose template is one marker byte, padded to a pointer; the runtime's
// DLL entry calls its callbacks itself where the loader does not. A
// thread-local variable of ours placed in the image would make the template
// larger: on XP, in a DLL loaded with LoadLibrary, it would live in another
// module's slot.
TEST(ReleaseImage, NeedsNoThreadLocalStorageFromTheLoader) {
  for (const std::string &Dir : DistDirs())
    for (auto &S : Shipped) {
      std::string Path = Dir + "/" + S.Path;
      PeImage Image;
      if (!ReadImage(Path, &Image)) continue;
      if (!Image.TlsDirectoryRva) continue;
      size_t Marker = Image.Is64 ? 8 : 4;
      EXPECT_LE(Image.TlsTemplateBytes, Marker) << Path << ": thread-local data in the image";
      EXPECT_EQ(Image.TlsZeroFill, 0u) << Path << ": thread-local data in the image";
      EXPECT_EQ(Image.TlsTemplate, std::vector<uint8_t>(Image.TlsTemplate.size(), 0))
          << Path << ": thread-local data in the image";
    }
}

TEST(ReleaseImage, EveryDllReportsItsVersion) {
  const DWORD Ms = PLUGINS_VERSION_MAJOR << 16 | PLUGINS_VERSION_MINOR,
              Ls = PLUGINS_VERSION_PATCH << 16;
  for (const std::string &Dir : DistDirs())
    for (auto &S : Shipped) {
      std::string Path = Dir + "/" + S.Path;
      SCOPED_TRACE(Path);
      DWORD Ignored = 0, Size = GetFileVersionInfoSizeA(Path.c_str(), &Ignored);
      ASSERT_GT(Size, 0u) << "no version resource";
      std::vector<char> Data(Size);
      ASSERT_TRUE(GetFileVersionInfoA(Path.c_str(), 0, Size, Data.data()));
      VS_FIXEDFILEINFO *Fixed = nullptr;
      UINT Length = 0;
      ASSERT_TRUE(VerQueryValueA(Data.data(), "\\", (void **)&Fixed, &Length));
      ASSERT_GE(Length, sizeof *Fixed);
      EXPECT_EQ(Fixed->dwSignature, 0xFEEF04BDu);
      EXPECT_EQ(Fixed->dwFileVersionMS, Ms);
      EXPECT_EQ(Fixed->dwFileVersionLS, Ls);
      EXPECT_EQ(Fixed->dwProductVersionMS, Ms);
      EXPECT_EQ(Fixed->dwProductVersionLS, Ls);
      EXPECT_EQ(Fixed->dwFileType, (DWORD)VFT_DLL);

      WORD *Translation = nullptr;
      ASSERT_TRUE(VerQueryValueA(Data.data(), "\\VarFileInfo\\Translation", (void **)&Translation,
                                 &Length));
      ASSERT_GE(Length, 4u);
      char Block[64];
      snprintf(Block, sizeof Block, "\\StringFileInfo\\%04x%04x\\", Translation[0], Translation[1]);
      auto Value = [&](const char *Name) {
        char *Text = nullptr;
        UINT Chars = 0;
        if (!VerQueryValueA(Data.data(), (std::string(Block) + Name).c_str(), (void **)&Text,
                            &Chars) || !Text)
          return std::string("(missing)");
        return std::string(Text);
      };
      EXPECT_EQ(Value("FileVersion"), PLUGINS_VERSION_TEXT);
      EXPECT_EQ(Value("ProductVersion"), PLUGINS_VERSION_TEXT);
      EXPECT_EQ(Value("OriginalFilename"), FileName(S.Path));
      std::string Product = Value("ProductName"), Description = Value("FileDescription");
      EXPECT_EQ(Product, std::string(S.Path).substr(0, std::string(S.Path).find('/')));
      EXPECT_TRUE(Description != "(missing)" && !Description.empty());
      // The later hosts show InternalName as the title, CompanyName as the
      // author, and take PluginGUID as the identity macros call it by.
      EXPECT_EQ(Value("CompanyName"), PLUGINS_MAKERS);
      if (S.Guid) {
        EXPECT_EQ(Value("InternalName"), Product);
        EXPECT_EQ(Value("PluginGUID"), S.Guid);
        EXPECT_TRUE(IsGuidText(S.Guid)) << S.Guid;
      } else {
        EXPECT_EQ(Value("PluginGUID"), "(missing)");
      }
    }
}

TEST(ReleaseImage, EveryPluginHasAnIdentityOfItsOwn) {
  std::set<std::string> Seen;
  for (auto &S : Shipped)
    if (S.Guid) EXPECT_TRUE(Seen.insert(Lower(S.Guid)).second) << S.Path;
}

// The native build for the 3.x hosts: dist/far3/x86 and dist/far3/x64, a
// folder per plug-in as in dist/. Each file with code gets a budget for each
// width; the rows of the plug-ins are placeholders until each plug-in's
// native face lands, which then sets its size as built plus some room (as
// for the 1.x build above).
namespace {

const struct {
  const char *Path;  // below dist/far3/<arch>/
  unsigned X86, X64;  // bytes
} NativeShipped[] = {
    {"Marquee/Marquee.dll", 48 * 1024, 88 * 1024},
    {"Courier/Courier.dll", 64 * 1024, 64 * 1024},
    {"Almanac/Almanac.dll", 104 * 1024, 96 * 1024},
};

struct NativeFile {
  std::string Dir, Path;  // Path below Dir: Folder/File
  bool Is64;
};

bool EndsWith(const std::string &Text, const char *End) {
  size_t N = strlen(End);
  return Text.size() >= N && Text.compare(Text.size() - N, N, End) == 0;
}

// The files of both native layouts whose names end in one of Ends (lower case).
std::vector<NativeFile> NativeFiles(std::initializer_list<const char *> Ends) {
  std::vector<NativeFile> Out;
  for (bool Is64 : {false, true}) {
    std::string Dir = std::string(DIST32_DIR) + (Is64 ? "/far3/x64" : "/far3/x86");
    WIN32_FIND_DATAA Folder, File;
    HANDLE Folders = FindFirstFileA((Dir + "/*").c_str(), &Folder);
    if (Folders == INVALID_HANDLE_VALUE) continue;
    do {
      std::string F = Folder.cFileName;
      if (!(Folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || F == "." || F == "..") continue;
      HANDLE Files = FindFirstFileA((Dir + "/" + F + "/*").c_str(), &File);
      if (Files == INVALID_HANDLE_VALUE) continue;
      do {
        for (const char *End : Ends)
          if (EndsWith(Lower(File.cFileName), End)) Out.push_back({Dir, F + "/" + File.cFileName, Is64});
      } while (FindNextFileA(Files, &File));
      FindClose(Files);
    } while (FindNextFileA(Folders, &Folder));
    FindClose(Folders);
  }
  return Out;
}

// A plug-in's DLL: the one named as its folder.
bool IsPluginDll(const std::string &Path) {
  size_t Slash = Path.find('/');
  return Lower(Path.substr(Slash + 1)) == Lower(Path.substr(0, Slash)) + ".dll";
}

}  // namespace

TEST(NativeImage, EachFileHasABudgetAndTheWidthOfItsLayout) {
  std::vector<NativeFile> Files = NativeFiles({".dll", ".gen"});
  if (Files.empty()) GTEST_SKIP() << "no native build in " DIST32_DIR "/far3 yet";
  for (const NativeFile &N : Files) {
    SCOPED_TRACE(N.Dir + "/" + N.Path);
    auto Row = std::find_if(std::begin(NativeShipped), std::end(NativeShipped),
                            [&](const decltype(NativeShipped[0]) &R) { return Lower(R.Path) == Lower(N.Path); });
    PeImage Image;
    if (!ReadImage(N.Dir + "/" + N.Path, &Image)) continue;
    EXPECT_EQ(Image.Is64, N.Is64);
    if (Row == std::end(NativeShipped))
      ADD_FAILURE() << "shipped but has no size budget in this test";
    else
      EXPECT_LE(Image.FileSize, N.Is64 ? Row->X64 : Row->X86) << "has outgrown its budget";
  }
}

// The host finds a native plug-in by the plain name GetGlobalInfoW in its
// export table; a decorated name (_Name@4) is not found, and the DLL then
// passes for no plug-in at all. Imports as for the 1.x build: system DLLs
// only, and in the 32-bit build only what Windows XP has (the lists are of
// the 32-bit system; a 64-bit DLL's runtime needs the unwinding functions
// only the 64-bit system exports).
TEST(NativeImage, PluginsExportPlainNamesAndImportOnlySystemFunctions) {
  std::vector<NativeFile> Files = NativeFiles({".dll", ".gen"});
  if (Files.empty()) GTEST_SKIP() << "no native build in " DIST32_DIR "/far3 yet";
  const std::set<std::string> System = {"advapi32.dll", "kernel32.dll", "mpr.dll",
                                        "msvcrt.dll",   "netapi32.dll", "user32.dll"};
  for (const NativeFile &N : Files) {
    SCOPED_TRACE(N.Dir + "/" + N.Path);
    PeImage Image;
    if (!ReadImage(N.Dir + "/" + N.Path, &Image)) continue;
    EXPECT_FALSE(Image.Imports.empty());
    for (const PeImport &I : Image.Imports) {
      const std::set<std::string> *Exports = ExportsOnXP(I.Dll);
      if (!System.count(Lower(I.Dll)))
        ADD_FAILURE() << "imports " << I.Function << " from " << I.Dll << ", no system DLL";
      else if (!N.Is64 && (!Exports || !Exports->count(I.Function)))
        ADD_FAILURE() << "imports " << I.Function << " from " << I.Dll
                      << ", which Windows XP / Server 2003 does not export";
    }
    if (!IsPluginDll(N.Path)) continue;
    std::set<std::string> Names(Image.Exports.begin(), Image.Exports.end());
    for (const char *Needed : {"GetGlobalInfoW", "SetStartupInfoW", "GetPluginInfoW"})
      EXPECT_TRUE(Names.count(Needed)) << "does not export " << Needed;
    for (const std::string &E : Image.Exports)
      EXPECT_TRUE(E.find('@') == std::string::npos && E[0] != '_') << "a decorated export: " << E;
  }
}

// The native host reads a language or help file as UTF-8 only when it
// begins with the byte-order mark; without one it takes the OEM page.
TEST(NativeImage, LanguageAndHelpFilesAreUtf8WithAByteOrderMark) {
  std::vector<NativeFile> Files = NativeFiles({".lng", ".hlf"});
  if (NativeFiles({".dll"}).empty()) GTEST_SKIP() << "no native build in " DIST32_DIR "/far3 yet";
  for (const NativeFile &N : NativeFiles({".dll"})) {
    if (!IsPluginDll(N.Path)) continue;
    std::string Folder = N.Path.substr(0, N.Path.find('/'));
    for (const char *Kind : {"Eng.lng", "Rus.lng", "Eng.hlf", "Rus.hlf"}) {
      std::string Name = Folder + "/" + Folder + Kind;
      EXPECT_TRUE(std::any_of(Files.begin(), Files.end(), [&](const NativeFile &F) {
        return F.Dir == N.Dir && Lower(F.Path) == Lower(Name);
      })) << N.Dir << "/" << Name << " is missing";
    }
  }
  for (const NativeFile &N : Files) {
    std::ifstream In(N.Dir + "/" + N.Path, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << N.Dir << "/" << N.Path << " has no byte-order mark";
    EXPECT_TRUE(Bytes.size() <= 3 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Bytes.data() + 3,
                                                         (int)Bytes.size() - 3, nullptr, 0) > 0)
        << N.Dir << "/" << N.Path << " is no UTF-8";
  }
}
