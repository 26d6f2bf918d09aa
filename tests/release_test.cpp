// What a user installs from dist/: every plug-in folder's language and help
// files in English and Russian, and the plug-ins run with the Russian ones.
#include "fixture.h"
#include "netstub/netstub.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace emu;

namespace {

// The OEM Cyrillic form (code page 866) of a UTF-8 text.
std::string Cp866(const char *Utf8) {
  std::wstring W(strlen(Utf8) + 1, L'\0');
  int N = MultiByteToWideChar(CP_UTF8, 0, Utf8, -1, &W[0], (int)W.size());
  std::string Out(W.size() * 2, '\0');
  int M = WideCharToMultiByte(866, 0, W.c_str(), N, &Out[0], (int)Out.size(), nullptr, nullptr);
  Out.resize(M > 0 ? M - 1 : 0);
  return Out;
}

std::string ReadFile(const std::string &Path) {
  std::string Out;
  FILE *F = fopen(Path.c_str(), "rb");
  if (!F) return Out;
  char Buf[4096];
  for (size_t N; (N = fread(Buf, 1, sizeof Buf, F)) > 0;) Out.append(Buf, N);
  fclose(F);
  return Out;
}

bool IsUtf8(const std::string &Bytes) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Bytes.data(), (int)Bytes.size(),
                             nullptr, 0) > 0;
}

std::vector<std::string> Lines(const std::string &Text) {
  std::vector<std::string> Out;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string L = Text.substr(Start, End - Start);
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Out.push_back(L);
    Start = End + 1;
  }
  return Out;
}

// Names in a folder: its subfolders, or its files.
std::vector<std::string> Entries(const std::string &Dir, bool Folders) {
  std::vector<std::string> Out;
  WIN32_FIND_DATAA Data;
  HANDLE Find = FindFirstFileA((Dir + "/*").c_str(), &Data);
  if (Find == INVALID_HANDLE_VALUE) return Out;
  do {
    std::string N = Data.cFileName;
    bool IsFolder = (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (IsFolder == Folders && N != "." && N != "..") Out.push_back(N);
  } while (FindNextFileA(Find, &Data));
  FindClose(Find);
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The plug-in folders of a dist layout: those that hold a DLL of the folder's
// name (dist/ also holds the 64-bit layout in x64/).
std::vector<std::string> PluginFolders(const std::string &Dir = DIST_DIR) {
  std::vector<std::string> Out;
  for (const std::string &N : Entries(Dir, true))
    if (GetFileAttributesA((Dir + "/" + N + "/" + N + ".dll").c_str()) != INVALID_FILE_ATTRIBUTES)
      Out.push_back(N);
  return Out;
}

// What a DLL's file says of itself: the machine it is built for and the DLLs
// it imports, read from the file (a 32-bit process can't load a 64-bit DLL).
struct PeFile {
  WORD Machine = 0;
  std::vector<std::string> Imports;
  std::string Error;
};

PeFile ReadPeFile(const std::string &Path) {
  PeFile Pe;
  std::string B = ReadFile(Path);
  auto Fits = [&](size_t Off, size_t Size) { return Off <= B.size() && Size <= B.size() - Off; };
  auto U16 = [&](size_t Off) { return Fits(Off, 2) ? *(const WORD *)&B[Off] : (WORD)0; };
  auto U32 = [&](size_t Off) { return Fits(Off, 4) ? *(const DWORD *)&B[Off] : (DWORD)0; };
  if (U16(0) != IMAGE_DOS_SIGNATURE) return Pe.Error = "no DOS header", Pe;
  size_t Nt = U32(0x3C);
  if (U32(Nt) != IMAGE_NT_SIGNATURE) return Pe.Error = "no PE header", Pe;
  size_t FileHeader = Nt + 4, Optional = FileHeader + sizeof(IMAGE_FILE_HEADER);
  Pe.Machine = U16(FileHeader);
  WORD Sections = U16(FileHeader + 2), OptionalSize = U16(FileHeader + 16);
  WORD Magic = U16(Optional);
  size_t Directories = Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC ? 112
                       : Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC ? 96 : 0;
  if (!Directories) return Pe.Error = "unknown optional header", Pe;
  DWORD ImportRva = U32(Optional + Directories + 8 * IMAGE_DIRECTORY_ENTRY_IMPORT);
  size_t Table = Optional + OptionalSize;
  auto FileOffset = [&](DWORD Rva) -> size_t {
    for (WORD I = 0; I < Sections; I++) {
      size_t S = Table + I * sizeof(IMAGE_SECTION_HEADER);
      DWORD Va = U32(S + 12), Raw = U32(S + 16), Pointer = U32(S + 20);
      if (Rva >= Va && Rva - Va < Raw) return Pointer + (Rva - Va);
    }
    return B.size();
  };
  if (!ImportRva) return Pe;
  for (size_t D = FileOffset(ImportRva); Fits(D, sizeof(IMAGE_IMPORT_DESCRIPTOR)); D += 20) {
    DWORD NameRva = U32(D + 12);
    if (!NameRva) break;
    size_t Name = FileOffset(NameRva);
    if (!Fits(Name, 1)) return Pe.Error = "import name outside the file", Pe;
    Pe.Imports.push_back(B.c_str() + Name);
  }
  return Pe;
}

// Width of a label or button text on screen: hot-key marks take no cell.
size_t Shown(const std::string &Text) {
  return Text.size() - std::count(Text.begin(), Text.end(), '&');
}

// The host shows help in a window of its own; on a console of 80 columns its
// text takes columns 5 to 73. It joins the lines of a paragraph and breaks
// them anew, but a line that stands alone (it begins with a blank, and the
// next does not go on from it: a row of a table) is broken where it is longer,
// and the table's columns fall apart.
const size_t HelpWidth = 69;

// The cells a help line takes: "#" marks (highlighting) and a link's
// "~...~@Topic@" show only the link's text; "##" and "~~" show one character.
size_t HelpLineWidth(const std::string &T) {
  size_t Width = 0;
  for (size_t I = 0; I < T.size(); I++) {
    if ((T[I] == '#' || T[I] == '~') && I + 1 < T.size() && T[I + 1] == T[I]) I++;
    else if (T[I] == '#' || T[I] == '~') continue;
    else if (T[I] == '@' && I > 0 && T[I - 1] == '~') {
      size_t End = T.find('@', I + 1);
      if (End == std::string::npos) break;
      I = End;
      continue;
    }
    Width++;
  }
  return Width;
}

struct HelpFile {
  std::string Language;
  std::vector<std::string> Topics;
};

// Reads a help file and reports what would spoil it in the host: a missing
// header, a topic without its heading, an unbalanced highlight mark, a link
// to a topic that isn't there.
HelpFile CheckHelpFile(const std::string &Path) {
  SCOPED_TRACE(Path);
  HelpFile H;
  std::vector<std::string> L = Lines(ReadFile(Path));
  if (L.size() < 3) {
    ADD_FAILURE() << "empty help file";
    return H;
  }
  EXPECT_EQ(L[0].compare(0, 10, ".Language="), 0) << L[0];
  H.Language = L[0].substr(10, L[0].find(',') - 10);
  EXPECT_EQ(L[1].compare(0, 16, ".PluginContents="), 0) << L[1];
  EXPECT_GT(L[1].size(), 16u) << "the title in the host's list of help files";
  std::vector<std::pair<size_t, std::string>> Links;
  for (size_t N = 2; N < L.size(); N++) {
    const std::string &T = L[N];
    if (T.size() > 1 && T[0] == '@') {
      H.Topics.push_back(T.substr(1));
      EXPECT_TRUE(N + 1 < L.size() && L[N + 1].compare(0, 3, "$ #") == 0 && L[N + 1].back() == '#')
          << "topic " << T << " has no heading";
      continue;
    }
    bool StandsAlone = T[0] == ' ' && (N + 1 == L.size() || L[N + 1].empty() ||
                                       strchr(" @$", L[N + 1][0]));
    if (StandsAlone)
      EXPECT_LE(HelpLineWidth(T), HelpWidth)
          << "line " << N + 1 << " is wider than the help window at 80 columns: " << T;
    size_t Marks = 0;
    for (size_t I = 0; I < T.size(); I++) {
      if (T[I] == '#' && I + 1 < T.size() && T[I + 1] == '#') I++;
      else if (T[I] == '#') Marks++;
      if (T[I] == '~' && I + 1 < T.size() && T[I + 1] == '~') {
        I++;
        continue;
      }
      if (T[I] == '~') {
        size_t Close = T.find("~@", I + 1);
        size_t End = Close == std::string::npos ? Close : T.find('@', Close + 2);
        if (End == std::string::npos) {
          ADD_FAILURE() << "line " << N + 1 << ": unfinished link";
          break;
        }
        Links.push_back({N + 1, T.substr(Close + 2, End - Close - 2)});
        I = End;
      }
    }
    EXPECT_EQ(Marks % 2, 0u) << "line " << N + 1 << ": unbalanced #";
  }
  for (auto &Link : Links)
    EXPECT_TRUE(std::count(H.Topics.begin(), H.Topics.end(), Link.second))
        << "line " << Link.first << ": link to a missing topic " << Link.second;
  std::set<std::string> Unique(H.Topics.begin(), H.Topics.end());
  EXPECT_EQ(Unique.size(), H.Topics.size()) << "a topic is defined twice";
  EXPECT_NE(Unique.count("Contents"), 0u);
  return H;
}

// A help line as the host shows it: "#" marks and a link's topic gone.
std::string HelpLineShown(const std::string &T) {
  std::string Shown;
  for (size_t I = 0; I < T.size(); I++) {
    if ((T[I] == '#' || T[I] == '~') && I + 1 < T.size() && T[I + 1] == T[I]) Shown += T[++I];
    else if (T[I] == '#' || T[I] == '~') continue;
    else if (T[I] == '@' && I > 0 && T[I - 1] == '~') {
      size_t End = T.find('@', I + 1);
      if (End == std::string::npos) break;
      I = End;
    } else Shown += T[I];
  }
  return Shown;
}

// A table is a run of lines indented by three blanks or more. Each row (a
// line indented by three) starts its second column after a gap of two blanks
// or more, and every row and every line that goes on in the second column
// starts it in the same place. Where a row has no such gap or another place,
// its line number. A run where no row has a second column is an example, not
// a table.
std::vector<size_t> TableRowsOutOfLine(const std::vector<std::string> &Lines) {
  std::vector<size_t> Faults;
  size_t N = 0;
  while (N < Lines.size()) {
    if (Lines[N].compare(0, 3, "   ") != 0) {
      N++;
      continue;
    }
    std::vector<std::pair<size_t, std::string>> Table;
    for (; N < Lines.size() && Lines[N].compare(0, 3, "   ") == 0; N++)
      Table.push_back({N + 1, HelpLineShown(Lines[N])});
    size_t Column = 0;
    std::vector<std::pair<size_t, size_t>> Starts;  // line, second column
    for (auto &Row : Table) {
      const std::string &T = Row.second;
      if (T.size() > 3 && T[3] != ' ') {
        size_t Gap = T.find("  ", 3);
        size_t Second = Gap == std::string::npos ? Gap : T.find_first_not_of(' ', Gap);
        Starts.push_back({Row.first, Second});
      } else {
        Starts.push_back({Row.first, T.find_first_not_of(' ')});
      }
    }
    // Lines set in by three with no second column anywhere (an example, a
    // macro to type) are no table.
    bool HasColumns = false;
    for (auto &S : Starts) HasColumns |= S.second != std::string::npos;
    if (!HasColumns) continue;
    for (auto &S : Starts)
      if (S.second != std::string::npos && !Column) Column = S.second;
    for (auto &S : Starts)
      if (S.second != Column) Faults.push_back(S.first);
  }
  return Faults;
}

}  // namespace

TEST(Release, MarqueeHelpTablesKeepTheirColumns) {
  for (const char *Language : {"Eng", "Rus"}) {
    std::string Path = DistPath(std::string("Marquee/Marquee") + Language + ".hlf");
    SCOPED_TRACE(Path);
    for (size_t Line : TableRowsOutOfLine(Lines(ReadFile(Path))))
      ADD_FAILURE() << "line " << Line << " is out of line with its table";
  }
}

TEST(Release, EveryPluginHasEnglishAndRussianLanguageFilesThatPairUp) {
  std::vector<std::string> Folders = PluginFolders();
  ASSERT_FALSE(Folders.empty());
  for (const std::string &F : Folders) {
    SCOPED_TRACE(F);
    std::string Eng = DistPath(F + "/" + F + "Eng.lng"), Rus = DistPath(F + "/" + F + "Rus.lng");
    std::string Lang;
    std::vector<std::string> English, Russian;
    ASSERT_TRUE(ReadLanguageFile(Eng, &Lang, &English)) << Eng;
    EXPECT_EQ(Lang, "English");
    ASSERT_TRUE(ReadLanguageFile(Rus, &Lang, &Russian)) << Rus;
    EXPECT_EQ(Lang, "Russian");
    ASSERT_EQ(Russian.size(), English.size()) << "the same messages in the same order";
    for (size_t N = 0; N < English.size(); N++) {
      SCOPED_TRACE(N);
      EXPECT_EQ(Russian[N].empty(), English[N].empty());
      EXPECT_EQ(std::count(Russian[N].begin(), Russian[N].end(), '&'),
                std::count(English[N].begin(), English[N].end(), '&'))
          << "a hot key lost or added in translation";
    }
    EXPECT_FALSE(IsUtf8(ReadFile(Rus))) << "Russian texts in code page 866, not UTF-8";
  }
}

TEST(Release, EveryPluginHasEnglishAndRussianHelpWithTheSameTopics) {
  for (const std::string &F : PluginFolders()) {
    SCOPED_TRACE(F);
    HelpFile Eng = CheckHelpFile(DistPath(F + "/" + F + "Eng.hlf"));
    HelpFile Rus = CheckHelpFile(DistPath(F + "/" + F + "Rus.hlf"));
    EXPECT_EQ(Eng.Language, "English");
    EXPECT_EQ(Rus.Language, "Russian");
    EXPECT_EQ(Rus.Topics, Eng.Topics);
    EXPECT_FALSE(IsUtf8(ReadFile(DistPath(F + "/" + F + "Rus.hlf"))));
  }
}

TEST(Release, BothLayoutsHoldTheSameFilesAndImportOnlySystemDlls) {
  const std::set<std::string> System = {"ADVAPI32.DLL", "KERNEL32.DLL", "MPR.DLL",
                                        "MSVCRT.DLL",   "NETAPI32.DLL", "USER32.DLL"};
  const struct {
    std::string Dir;
    WORD Machine;
  } Layouts[] = {{DIST_ROOT, IMAGE_FILE_MACHINE_I386}, {DIST_ROOT "/x64", IMAGE_FILE_MACHINE_AMD64}};
  std::string Missing;
  for (const auto &L : Layouts) {
    SCOPED_TRACE(L.Dir);
    if (PluginFolders(L.Dir).empty() && L.Dir != DIST_DIR) {
      Missing = L.Dir;
      continue;
    }
    EXPECT_EQ(PluginFolders(L.Dir), std::vector<std::string>({"Almanac", "Courier", "Marquee"}));
    for (const std::string &F : PluginFolders(L.Dir)) {
      if (!PluginFolders(DIST_ROOT).empty())
        EXPECT_EQ(Entries(L.Dir + "/" + F, false), Entries(DIST_ROOT "/" + F, false))
            << F << ": the same files in both layouts";
      std::vector<std::string> Binaries = {F + "/" + F + ".dll"};
      if (F == "Almanac") Binaries.push_back("Almanac/Dialog.gen");
      for (const std::string &Dll : Binaries) {
        SCOPED_TRACE(Dll);
        PeFile Pe = ReadPeFile(L.Dir + "/" + Dll);
        ASSERT_EQ(Pe.Error, "");
        EXPECT_EQ(Pe.Machine, L.Machine);
        EXPECT_FALSE(Pe.Imports.empty());
        for (std::string Name : Pe.Imports) {
          std::transform(Name.begin(), Name.end(), Name.begin(), ::toupper);
          EXPECT_TRUE(System.count(Name)) << "imports " << Name;
        }
      }
    }
  }
  if (!Missing.empty())
    GTEST_SKIP() << "the other build tree has not laid out " << Missing << " (./run test builds both)";
}

class Russian : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    H.SetLanguage("Russian");
  }
};

TEST_F(Russian, MarqueeConfigurationFileTypesAndErrorBox) {
  Plugin *P = LoadMarquee();
  ASSERT_TRUE(P);
  ASSERT_FALSE(P->HelpTopics.empty()) << "the Russian help file was found";
  EXPECT_EQ(P->Msg(3), Cp866("Выделение мышью"));
  EXPECT_EQ(P->MenuStrings(), std::vector<std::string>({Cp866("Выделение мышью")}));

  // Configuration dialog, then the file types and a type's dialog, each
  // with its help topic in the Russian help file (the emulator checks).
  DialogAnswer ToFileTypes;
  ToFileTypes.Close = 6;
  H.AnswerDialog(ToFileTypes);
  MenuAnswer Insert;
  Insert.Highlight = 0;
  Insert.Press = MenuAnswer::BreakKey;
  Insert.BreakKeyCode = VK_INSERT;
  H.AnswerMenu(Insert);
  DialogAnswer Cancel;
  Cancel.Close = -1;
  H.AnswerDialog(Cancel);
  MenuAnswer Esc;
  Esc.Press = MenuAnswer::Esc;
  H.AnswerMenu(Esc);
  H.AnswerDialog(Cancel);
  EXPECT_EQ(P->Configure(0), 0);
  ASSERT_EQ(H.Calls.size(), 5u);
  const DialogCall &D = H.Calls[0].DialogData;
  EXPECT_STREQ(D.Items[0].Data, Cp866("Выделение мышью").c_str());
  EXPECT_STREQ(D.Items[6].Data, Cp866("&Типы файлов...").c_str());
  for (int K = 1; K <= 4; K++)  // radio buttons take four cells before the text
    EXPECT_LT(5 + Shown(D.Items[K].Data) + (K >= 2 ? 4 : 0), 37u) << K;
  EXPECT_EQ(H.Calls[1].MenuData.Title, Cp866("Типы файлов"));
  EXPECT_STREQ(H.Calls[2].DialogData.Items[0].Data, Cp866("Тип файла").c_str());

  // The error box shows the Russian text as the language file holds it.
  H.FailCall(Service::Dialog, Fault::RaiseException);
  H.AnswerMessage(0);
  EXPECT_EQ(P->Configure(0), 0);
  ASSERT_EQ(LastCall().Type, UiCall::Message);
  EXPECT_EQ(LastCall().MessageData.Lines,
            std::vector<std::string>({Cp866("Ошибка выделения мышью"), Cp866("Настройка не удалась"),
                                      Cp866("Изменения, сохранённые до сбоя, остаются в силе."),
                                      "OK"}));
}

TEST_F(Russian, CourierSendsARussianMessageAndReportsTheFailureInRussian) {
  NetStub Net;
  ASSERT_TRUE(Net.Bind());
  ASSERT_EQ(Net.Load("refuse | bob | 2273"), 0);
  Plugin *P = H.Load(DistPath("Courier/Courier.dll"), RootKey, {"OpenPlugin", "Configure"});
  ASSERT_TRUE(P);
  ASSERT_FALSE(P->HelpTopics.empty());
  EXPECT_EQ(P->MenuStrings(), std::vector<std::string>({Cp866("Послать сетевое сообщение")}));

  DialogAnswer Send;
  Send.Texts = {{1, "alice;bob"}, {4, Cp866("Привет, Ёжик!")}};
  Send.Close = 11;
  H.AnswerDialog(Send);
  H.AnswerMessage(0);
  H.AnswerDialog(DialogAnswer());  // the dialog stays after the failure: Esc
  EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
  ASSERT_EQ(H.Calls.size(), 4u);
  const DialogCall &D = H.Calls[0].DialogData;
  EXPECT_STREQ(D.Items[13].Data, Cp866("Сетевое сообщение").c_str());
  // Labels end before their fields; buttons stay inside the frame (column 68).
  EXPECT_LT(6 + Shown(D.Items[0].Data), 19u);
  EXPECT_LT(6 + Shown(D.Items[3].Data), 19u);
  EXPECT_LE(56 + Shown(D.Items[2].Data) + 4, 68u);
  EXPECT_LE(56 + Shown(D.Items[12].Data) + 4, 68u);
  EXPECT_EQ(H.Calls[1].MessageData.Lines,
            std::vector<std::string>({"", Cp866("Отправка сообщения...")}));
  // The recipient, then the reason in the system's words, then the button.
  const std::vector<std::string> &Box = H.Calls[2].MessageData.Lines;
  ASSERT_GE(Box.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(Box.begin(), Box.begin() + 3),
            std::vector<std::string>({Cp866("Сетевое сообщение"),
                                      Cp866("Сообщение не удалось отправить."),
                                      Cp866("Не доставлено: bob")}));
  EXPECT_EQ(Box[3].substr(0, 5), "1312:") << "nobody named bob is logged on here";
  EXPECT_EQ(Box.back(), "OK");
  ASSERT_EQ(Net.MessageCount(), 1);
  const WCHAR *To, *Text;
  DWORD Bytes;
  Net.Message(0, &To, &Text, &Bytes);
  // Converted through the system's OEM code page (866 on a Russian system).
  std::string Oem = Cp866("Привет, Ёжик!");
  std::wstring Want(Oem.size(), L'\0');
  Want.resize(MultiByteToWideChar(CP_OEMCP, 0, Oem.data(), (int)Oem.size(), &Want[0],
                                  (int)Want.size()));
  EXPECT_TRUE(std::wstring(Text) == Want) << "the typed text reaches the network as UTF-16";

  // The configuration dialog's label ends before its field (column 15).
  DialogAnswer Esc;
  Esc.Close = -1;
  H.AnswerDialog(Esc);
  EXPECT_EQ(P->Configure(0), 0);
  const DialogCall &C = LastCall().DialogData;
  EXPECT_STREQ(C.Items[3].Data, Cp866("Сетевое сообщение").c_str());
  EXPECT_LT(6 + Shown(C.Items[4].Data), 15u);
}

TEST_F(Russian, AlmanacMainMenuAndQuickInsert) {
  Plugin *P = H.Load(DistPath("Almanac/Almanac.dll"), RootKey,
                     {"OpenPlugin", "Configure", "PutAlmanac"});
  ASSERT_TRUE(P);
  ASSERT_FALSE(P->HelpTopics.empty()) << "the Russian help file was found";
  EXPECT_EQ(P->MenuStrings(), std::vector<std::string>({Cp866("Дата и время")}));
  H.Editor.SetText("\n");
  MenuAnswer Insert;
  Insert.Highlight = 0;
  H.AnswerMenu(Insert);
  EXPECT_EQ(P->OpenPlugin(OPEN_EDITOR, 0), INVALID_HANDLE_VALUE);
  ASSERT_EQ(H.Calls.size(), 1u);
  const MenuCall &M = H.Calls[0].MenuData;
  EXPECT_EQ(M.Title, Cp866("Дата и время"));
  EXPECT_STREQ(M.Items[3].Text, Cp866("&4 Календарь...").c_str());
  // The standard format of the Russian file went into the editor: dd.mm.yyyy hh:mm.
  std::string Line = H.Editor.Line(0).Text;
  ASSERT_EQ(Line.size(), 16u) << Line;
  EXPECT_EQ(Line[2], '.');
  EXPECT_EQ(Line[5], '.');
  EXPECT_EQ(Line[13], ':');
}

TEST_F(Russian, AlmanacFormatsMenuIsRussianThroughout) {
  Plugin *P = H.Load(DistPath("Almanac/Almanac.dll"), RootKey,
                     {"OpenPlugin", "Configure", "PutAlmanac"});
  ASSERT_TRUE(P);
  MenuAnswer Formats, Esc;
  Formats.Highlight = 1;
  Esc.Press = MenuAnswer::Esc;
  H.AnswerMenu(Formats);
  H.AnswerMenu(Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  ASSERT_EQ(H.Calls.size(), 2u);
  const MenuCall &M = H.Calls[1].MenuData;
  EXPECT_EQ(M.Title, Cp866("Форматы"));
  // Slot 0's name is longer than the name column's least width: the column
  // takes it, and the empty slots show their name in Russian. Slot 0 shows
  // the sample of its format, the time now.
  const std::string Standard = "&0  \xB3 " + Cp866("Стандартный") + " \xB3 ";
  EXPECT_EQ(std::string(M.Items[0].Text).compare(0, Standard.size(), Standard), 0) << M.Items[0].Text;
  EXPECT_GT(strlen(M.Items[0].Text), Standard.size()) << "a sample";
  EXPECT_STREQ(M.Items[1].Text, ("&1  \xB3 " + Cp866("<Нет>") + "       \xB3 ").c_str());
}
