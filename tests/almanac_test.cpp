// Almanac loaded in the emulator with its Dialog.gen: entry points, main
// menu, quick insert, the formats menu and the settings it stores.
#include "almanac_fixture.h"

using namespace emu;

class AlmanacMenus : public AlmanacTest {};

TEST_F(AlmanacMenus, PluginInfoAndNoUseMenu) {
  struct Case {
    bool Stored;
    DWORD NoUseMenu;
    int ConfigStrings;
  } Cases[] = {{false, 0, 1}, {true, 0, 1}, {true, 1, 0}, {true, 7, 0}};
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "NoUseMenu " << C.NoUseMenu << " stored " << C.Stored);
    H.Reset();
    if (C.Stored) SetDWord(Key("Config"), "NoUseMenu", C.NoUseMenu);
    ASSERT_TRUE(LoadAlmanac());
    EXPECT_EQ(P->Info.StructSize, (int)sizeof(PluginInfo));
    EXPECT_EQ(P->Info.Flags, (FARDWORD)(PF_EDITOR | PF_VIEWER));
    ASSERT_EQ(P->MenuStrings().size(), 1u);
    EXPECT_EQ(P->MenuStrings()[0], P->Msg(0));
    EXPECT_EQ((int)P->ConfigStrings().size(), C.ConfigStrings);
    EXPECT_TRUE(KeyExists(Key("Config"))) << "opened with creation";
    DeleteRegistryTree(RootKey);
  }
}

TEST_F(AlmanacMenus, MainMenuFromOpenPlugin) {
  ASSERT_TRUE(LoadAlmanac());
  Menu(-1, MenuAnswer::Esc);
  EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
  ASSERT_EQ(H.Calls.size(), 1u);
  const MenuCall &M = H.Calls[0].MenuData;
  EXPECT_EQ(M.Title, P->Msg(5));
  EXPECT_EQ(M.Bottom, P->Msg(12));
  EXPECT_EQ(M.HelpTopic, "Contents");
  EXPECT_EQ(M.Flags, (DWORD)FMENU_WRAPMODE);
  EXPECT_EQ(M.X, -1);
  EXPECT_EQ(M.Y, -1);
  EXPECT_EQ(M.BreakKeys, std::vector<int>{VK_F4});
  ASSERT_EQ(M.Items.size(), 4u);
  for (int I = 0; I < 4; I++) EXPECT_EQ(std::string(M.Items[I].Text), P->Msg(1 + I));
  EXPECT_TRUE(H.CommandLine.empty());

  // F4 on the calendar item: its format dialog, then the menu again on that item.
  H.Calls.clear();
  Menu(3, MenuAnswer::BreakKey, VK_F4);
  Dialog(-1);
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  ASSERT_EQ(H.Calls.size(), 3u);
  EXPECT_EQ(H.Calls[1].Title(), P->Msg(22)) << "\"Main2\"";
  EXPECT_EQ(H.Calls[2].MenuData.Items[3].Selected, 1);
  EXPECT_EQ(H.Calls[2].MenuData.Items[0].Selected, 0);
}

TEST_F(AlmanacMenus, ConfigureOpensSettingsOnEnterAndF4) {
  ASSERT_TRUE(LoadAlmanac());
  Menu(-1, MenuAnswer::Esc);
  EXPECT_EQ(P->Configure(0), 0);

  // Enter on quick insert: "Auto" is shown and stored, then the menu ends.
  Menu(0);
  Dialog(MainItem("Auto", 10), {{MainItem("Auto", 4), "%Y"}}, {{MainItem("Auto", 3), 1}});
  EXPECT_EQ(P->Configure(0), 1);
  EXPECT_EQ(ReadDWord(Key("Auto"), "Custom"), 1u);
  EXPECT_EQ(ReadString(Key("Auto"), "Format"), "%Y");

  // F4 on the formats item opens "Menu" and shows the menu again.
  Menu(1, MenuAnswer::BreakKey, VK_F4);
  Dialog(MainItem("Menu", 10), {{MainItem("Menu", 4), "x"}});
  Menu(-1, MenuAnswer::Esc);
  EXPECT_EQ(P->Configure(0), 0);
  EXPECT_EQ(ReadDWord(Key("Menu"), "Custom"), 1u) << "a format typed is the own format";
  EXPECT_EQ(ReadString(Key("Menu"), "Format"), "x");

  // The stored format is shown again, so that OK keeps it; cancel stores nothing.
  H.Calls.clear();
  Menu(0);
  Dialog(MainItem("Auto", 11), {{MainItem("Auto", 4), "changed"}});
  P->Configure(0);
  EXPECT_STREQ(H.Calls[1].DialogData.Items[MainItem("Auto", 4)].Data, "%Y");
  EXPECT_EQ(H.Calls[1].DialogData.Items[MainItem("Auto", 3)].Selected, 1);
  EXPECT_EQ(ReadString(Key("Auto"), "Format"), "%Y");
}

// The main paths, in both hosts.
class AlmanacMenusHosts : public InEachHost<AlmanacMenus> {};
INSTANTIATE_FOR_EACH_HOST(AlmanacMenusHosts);

TEST_P(AlmanacMenusHosts, QuickInsertByOriginWithCustomOnAndOff) {
  ASSERT_TRUE(LoadAlmanac());
  H.Editor.SetText("ab\n");
  H.Editor.SetCursor(0, 1);
  Menu(0);
  P->OpenPlugin(OPEN_EDITOR, 0);
  std::string Expected = "a" + Formatted(P->Msg(7).c_str()) + "b\n";
  EXPECT_EQ(H.Editor.GetText(), Expected);

  SetDWord(Key("Auto"), "Custom", 1);
  SetString(Key("Auto"), "Format", "[%Y]");
  Menu(0);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_EQ(H.CommandLine, Formatted("[%Y]"));

  // A line break goes into the editor as one and into the command line as a
  // blank.
  SetString(Key("Auto"), "Format", "%Y%n%%%t.");
  Menu(0);
  P->OpenPlugin(OPEN_EDITOR, 0);
  EXPECT_EQ(H.Editor.GetText(), "a" + Formatted(P->Msg(7).c_str()) + Formatted("%Y") + "\n%\t.b\n");
  EXPECT_EQ(H.Editor.LineCount(), 3);
  H.CommandLine.clear();
  Menu(0);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_EQ(H.CommandLine, Formatted("%Y") + " %\t.");
}

TEST_F(AlmanacMenus, WithoutDialogGenNothingIsShown) {
  // A copy of the plug-in alone in a folder of its own.
  char Temp[MAX_PATH];
  GetTempPathA(sizeof Temp, Temp);
  std::string Dir = std::string(Temp) + "almanac-alone-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(Dir.c_str(), nullptr);
  std::string Dll = Dir + "\\Almanac.dll", Lng = Dir + "\\AlmanacEng.lng";
  ASSERT_TRUE(CopyFileA(DistPath("Almanac/Almanac.dll").c_str(), Dll.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(DistPath("Almanac/AlmanacEng.lng").c_str(), Lng.c_str(), FALSE));
  ASSERT_TRUE(LoadAlmanac(Dll));
  EXPECT_EQ(P->OpenPlugin(OPEN_EDITOR, 0), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(H.Calls.empty());
  // Configure still shows the menu; the settings dialogs do nothing.
  Menu(0);
  EXPECT_EQ(P->Configure(0), 1);
  EXPECT_EQ(H.Calls.size(), 1u);
  H.Reset();
  DeleteFileA(Dll.c_str());
  DeleteFileA(Lng.c_str());
  RemoveDirectoryA(Dir.c_str());
}

TEST_F(AlmanacMenus, LongRootKeysNeverOverrun) {
  // Paths that do not fit their 88-byte buffer are not used at all.
  for (size_t Len : {60u, 75u, 76u, 200u, 255u, 256u, 400u}) {
    SCOPED_TRACE(Len);
    H.Reset();
    std::string Root = RootKey + "\\" + std::string(Len - RootKey.size() - 1, 'r');
    P = H.Load(DistPath("Almanac/Almanac.dll"), Root, {"OpenPlugin", "Configure", "PutAlmanac"});
    ASSERT_TRUE(P);
    std::string Auto = Root + "\\Almanac\\Auto";
    bool Fits = Auto.size() <= 87;
    Menu(0);
    Dialog(MainItem("Auto", 10), {{MainItem("Auto", 4), "%Y"}}, {{MainItem("Auto", 3), 1}});
    EXPECT_EQ(P->Configure(0), 1);
    EXPECT_EQ(ValueExists(Auto, "Format"), Fits);
    H.Editor.SetText("");
    Menu(0);
    P->OpenPlugin(OPEN_EDITOR, 0);
    EXPECT_EQ(H.Editor.GetText(), Formatted(Fits ? "%Y" : P->Msg(7).c_str()));
  }
}

class AlmanacFormats : public AlmanacTest {
protected:
  void SetSlot(int Slot, const std::string &Name, const std::string &Format, DWORD Mode = 0) {
    std::string K = Key(("Format" + std::to_string(Slot)).c_str());
    SetString(K, "Name", Name);
    SetString(K, "Format", Format);
    SetDWord(K, "Mode", Mode);
  }
  std::string Line(int Slot, int Width, const char *Name, const std::string &Sample) {
    char Buf[256];
    snprintf(Buf, sizeof Buf, "&%-2d \xB3 %-*s \xB3 %s", Slot, Width, Name ? Name : P->Msg(71).c_str(),
             Sample.c_str());
    return Buf;
  }
};

TEST_F(AlmanacFormats, MenuShowsTenLinesWithSamples) {
  // Slot 0 has the format of the formats menu's settings.
  SetDWord(Key("Menu"), "Custom", 1);
  SetString(Key("Menu"), "Format", "[%Y]");
  SetSlot(1, "Year", "%Y");
  SetSlot(3, "A rather long name", "no conversions");
  SetSlot(4, std::string(80, 'n'), "%Y");
  SetSlot(5, "Long format", std::string(69, 'f'));
  SetSlot(6, std::string(69, 'n'), "%Y");
  SetSlot(7, "Fits", std::string(68, 'f'));
  SetSlot(8, std::string(511, 'n'), "%Y");  // the longest a dialog takes
  ASSERT_TRUE(LoadAlmanac());
  Menu(1);
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  ASSERT_EQ(H.Calls.size(), 2u);
  const MenuCall &M = H.Calls[1].MenuData;
  EXPECT_EQ(M.Title, P->Msg(72));
  EXPECT_EQ(M.Bottom, P->Msg(11));
  EXPECT_EQ(M.BreakKeys, (std::vector<int>{VK_INSERT, VK_F4, VK_DELETE}));
  ASSERT_EQ(M.Items.size(), 10u);
  // Long names are listed cut to a column of 30; the samples take the rest
  // of a line the host shows whole on 80 columns.
  int W = 30;
  std::string Cut = std::string(27, 'n') + "...", Sample(33, 'f');
  EXPECT_EQ(M.Items[0].Text, Line(0, W, P->Msg(6).c_str(), Formatted("[%Y]")));
  EXPECT_EQ(M.Items[1].Text, Line(1, W, "Year", Formatted("%Y")));
  EXPECT_EQ(M.Items[2].Text, Line(2, W, nullptr, ""));
  EXPECT_EQ(M.Items[3].Text, Line(3, W, "A rather long name", "no conversions"));
  EXPECT_EQ(M.Items[4].Text, Line(4, W, Cut.c_str(), Formatted("%Y")));
  EXPECT_EQ(M.Items[5].Text, Line(5, W, "Long format", Sample));
  EXPECT_EQ(M.Items[6].Text, Line(6, W, Cut.c_str(), Formatted("%Y")));
  EXPECT_EQ(M.Items[7].Text, Line(7, W, "Fits", Sample));
  EXPECT_EQ(M.Items[8].Text, Line(8, W, Cut.c_str(), Formatted("%Y")));
  EXPECT_EQ(M.Items[0].Selected, 1);

  // The whole record is still there: F4 loads the long name, Enter delivers the long format.
  SetDWord(Key("Format5"), "Mode", 0x10001);
  H.Calls.clear();
  Menu(1);
  Menu(6, MenuAnswer::BreakKey, VK_F4);
  Dialog(-1);
  Menu(5);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  auto D = CallsOf(UiCall::Dialog);
  ASSERT_EQ(D.size(), 1u);
  EXPECT_EQ(D[0]->DialogData.Items[MainItem("Main", 4)].Data, std::string(69, 'n'));
  EXPECT_EQ(H.CommandLine, std::string(69, 'f'));
}

TEST_F(AlmanacFormats, NamesShorterThanTenGetAColumnTenWide) {
  SetSlot(9, "Short", "%%");
  ASSERT_TRUE(LoadAlmanac());
  Menu(1);
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  const MenuCall &M = H.Calls[1].MenuData;
  EXPECT_EQ(M.Items[9].Text, Line(9, 10, "Short", "%"));
  EXPECT_EQ(M.Items[7].Text, Line(7, 10, nullptr, ""));
}

TEST_F(AlmanacFormats, InsF4AndDelEditTheRegistry) {
  ASSERT_TRUE(LoadAlmanac());
  int Name = MainItem("Main", 4), Format = MainItem("Main", 6), Save = MainItem("Main", 8);
  Menu(1);
  // Ins on slot 4 before any dialog: a new record, shown inserting by
  // origin; deliver at once. Save shows the dialog again.
  Menu(4, MenuAnswer::BreakKey, VK_INSERT);
  Dialog(Save, {{Name, "Day"}, {Format, "%d"}}, {{MainItem("Main", 3), 1}});
  Dialog(-1);
  // F4 on slot 4 shows what was stored; clipboard chosen now.
  Menu(4, MenuAnswer::BreakKey, VK_F4);
  Dialog(Save, {}, {{MainItem("Main", 2), 1}});
  Dialog(-1);
  // Ins, F4 and Del on slot 0 do nothing.
  Menu(0, MenuAnswer::BreakKey, VK_INSERT);
  Menu(0, MenuAnswer::BreakKey, VK_DELETE);
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);

  std::string K = Key("Format4");
  DWORD Type;
  EXPECT_EQ(ReadString(K, "Name", &Type), "Day");
  EXPECT_EQ(Type, (DWORD)REG_SZ);
  EXPECT_EQ(ReadString(K, "Format", &Type), "%d");
  EXPECT_EQ(Type, (DWORD)REG_SZ);
  EXPECT_EQ(ReadDWord(K, "Mode", &Type), 1u) << "deliver at once, clipboard";
  EXPECT_EQ(Type, (DWORD)REG_DWORD);
  auto Dialogs = CallsOf(UiCall::Dialog);
  ASSERT_EQ(Dialogs.size(), 4u);
  EXPECT_EQ(Dialogs[0]->DialogData.Items[MainItem("Main", 1)].Selected, 1) << "a new slot inserts";
  EXPECT_EQ(Dialogs[0]->DialogData.Items[MainItem("Main", 2)].Selected, 0);
  EXPECT_STREQ(Dialogs[2]->DialogData.Items[Name].Data, "Day");
  EXPECT_EQ(Dialogs[2]->DialogData.Items[MainItem("Main", 1)].Selected, 1);
  EXPECT_EQ(Dialogs[2]->DialogData.Items[MainItem("Main", 3)].Selected, 1);
  auto Menus = CallsOf(UiCall::Menu);
  ASSERT_EQ(Menus.size(), 6u);
  EXPECT_EQ(Menus[2]->MenuData.Items[4].Text, Line(4, 10, "Day", Formatted("%d")));
  EXPECT_EQ(Menus[2]->MenuData.Items[4].Selected, 1) << "stands on the slot";
  EXPECT_FALSE(KeyExists(Key("Format0")));

  // Del asks first: Cancel keeps the slot, Delete removes it. On a slot with
  // nothing stored (one never saved, one whose dialog was only looked at)
  // it asks nothing and does nothing.
  H.Calls.clear();
  Menu(1);
  Menu(4, MenuAnswer::BreakKey, VK_DELETE);
  H.AnswerMessage(1);
  Menu(4, MenuAnswer::BreakKey, VK_DELETE);
  H.AnswerMessage(-1);
  Menu(4, MenuAnswer::BreakKey, VK_DELETE);
  H.AnswerMessage(0);
  Menu(5, MenuAnswer::BreakKey, VK_DELETE);
  Menu(6);
  Dialog(-1);
  Menu(6, MenuAnswer::BreakKey, VK_DELETE);
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_FALSE(KeyExists(K));
  auto Asked = CallsOf(UiCall::Message);
  ASSERT_EQ(Asked.size(), 3u);
  for (auto *Box : Asked) {
    EXPECT_EQ(Box->MessageData.Lines,
              std::vector<std::string>({P->Msg(79), "Day", P->Msg(80), P->Msg(21)}));
    EXPECT_EQ(Box->MessageData.ButtonsNumber, 2);
    EXPECT_EQ(Box->MessageData.Flags, (FARDWORD)FMSG_WARNING);
  }
  // The menu after Cancel and Esc still lists the slot.
  auto Menus2 = CallsOf(UiCall::Menu);
  ASSERT_EQ(Menus2.size(), 8u);
  EXPECT_EQ(Menus2[3]->MenuData.Items[4].Text, Line(4, 10, "Day", Formatted("%d")));
  EXPECT_EQ(Menus2[4]->MenuData.Items[4].Text, Line(4, 10, nullptr, ""));
}

// The format dialog's buttons do the same however it was opened: Deliver
// delivers (and stores the slot where Ins or F4 opened it to edit it), Save
// stores it and shows the dialog again, Cancel and Esc go back to the menu
// on the slot.
TEST_F(AlmanacFormats, FormatDialogButtonsDoWhatTheySay) {
  enum Close { Deliver, SaveThenEsc, Esc, Cancel };
  struct Case {
    const char *Why;
    int Key;  // 0: Enter
    Close How;
    const char *Delivered, *Stored;
  } Cases[] = {
      {"Enter, Deliver: delivered, not stored", 0, Deliver, "%5", "%%2"},
      {"F4, Deliver: stored and delivered", VK_F4, Deliver, "%5", "%%5"},
      {"Ins, Deliver: stored and delivered", VK_INSERT, Deliver, "%5", "%%5"},
      {"Enter, Save: stored, the dialog again", 0, SaveThenEsc, "", "%%5"},
      {"F4, Save: stored, the dialog again", VK_F4, SaveThenEsc, "", "%%5"},
      {"Enter, Esc: back to the menu", 0, Esc, "", "%%2"},
      {"F4, Esc: back to the menu", VK_F4, Esc, "", "%%2"},
      {"Enter, Cancel: back to the menu", 0, Cancel, "", "%%2"},
      {"Ins, Cancel: back to the menu", VK_INSERT, Cancel, "", "%%2"},
  };
  int Format = MainItem("Main", 6);
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.Reset();
    DeleteRegistryTree(RootKey);
    SetSlot(2, "Two", "%%2", 0x10000);
    ASSERT_TRUE(LoadAlmanac());
    Menu(1);
    if (C.Key) Menu(2, MenuAnswer::BreakKey, C.Key);
    else Menu(2);
    switch (C.How) {
      case Deliver: Dialog(MainItem("Main", 7), {{Format, "%%5"}}); break;
      case SaveThenEsc: Dialog(MainItem("Main", 8), {{Format, "%%5"}}), Dialog(-1); break;
      case Esc: Dialog(-1, {{Format, "%%5"}}); break;
      case Cancel: Dialog(MainItem("Main", 9), {{Format, "%%5"}}); break;
    }
    if (C.How != Deliver) Menu(-1, MenuAnswer::Esc);
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    ExpectNoEmulatorFailures();
    EXPECT_EQ(H.CommandLine, C.Delivered);
    EXPECT_EQ(ReadString(Key("Format2"), "Format"), C.Stored);
    auto Menus = CallsOf(UiCall::Menu);
    ASSERT_EQ(Menus.size(), C.How == Deliver ? 2u : 3u);
    if (C.How != Deliver) EXPECT_EQ(Menus[2]->MenuData.Items[2].Selected, 1) << "back on the slot";
    EXPECT_EQ(CallsOf(UiCall::Dialog).size(), C.How == SaveThenEsc ? 2u : 1u);
  }
}

TEST_F(AlmanacFormats, ModeBitsAreReadAsBytes) {
  struct Case {
    DWORD Mode;
    int Insert, AtOnce;
  } Cases[] = {{0, 0, 0}, {0x10000, 1, 0}, {0x1, 0, 1}, {0x00FF00FF, 1, 1}, {0xFF000000, 0, 0},
               {0x100, 0, 0}};
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << C.Mode);
    H.Reset();
    ASSERT_TRUE(LoadAlmanac());
    SetSlot(2, "N", "F", C.Mode);
    H.Calls.clear();
    Menu(1);
    Menu(2, MenuAnswer::BreakKey, VK_F4);
    Dialog(-1);
    Menu(-1, MenuAnswer::Esc);
    P->OpenPlugin(OPEN_PLUGINSMENU, 0);
    ExpectNoEmulatorFailures();
    auto D = CallsOf(UiCall::Dialog);
    ASSERT_EQ(D.size(), 1u);
    auto &Items = D[0]->DialogData.Items;
    EXPECT_EQ(Items[MainItem("Main", 1)].Selected, C.Insert);
    EXPECT_EQ(Items[MainItem("Main", 2)].Selected, !C.Insert);
    EXPECT_EQ(Items[MainItem("Main", 3)].Selected, C.AtOnce);
  }
}

class AlmanacFormatsHosts : public InEachHost<AlmanacFormats> {};
INSTANTIATE_FOR_EACH_HOST(AlmanacFormatsHosts);

TEST_P(AlmanacFormatsHosts, EnterDeliversOrSavesByTheDialog) {
  SetSlot(1, "Year", "<%Y>", 0x10001);  // at once, by origin
  SetSlot(2, "Two", "%%2", 0x10000);    // by origin, with the dialog
  ASSERT_TRUE(LoadAlmanac());
  H.Editor.SetText("");
  Menu(1);
  Menu(1);
  P->OpenPlugin(OPEN_EDITOR, 0);
  EXPECT_EQ(H.Editor.GetText(), Formatted("<%Y>"));
  EXPECT_EQ(CallsOf(UiCall::Dialog).size(), 0u) << "no dialog";

  // Save keeps the dialog open; deliver then inserts the edited format.
  H.Calls.clear();
  Menu(1);
  Menu(2);
  Dialog(MainItem("Main", 8), {{MainItem("Main", 6), "%%3"}});
  Dialog(MainItem("Main", 7), {{MainItem("Main", 6), "%%4"}});
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_EQ(H.CommandLine, "%4");
  EXPECT_EQ(ReadString(Key("Format2"), "Format"), "%%3");

  // Slot 0: no save item, never stored; an empty slot's key is created empty.
  H.Calls.clear();
  Menu(1);
  Menu(0);
  Dialog(MainItem("Main", 9, {8}), {{MainItem("Main", 4, {8}), "zero"}});
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  auto D = CallsOf(UiCall::Dialog);
  ASSERT_EQ(D.size(), 1u);
  EXPECT_EQ(D[0]->DialogData.Items.size(), LayoutOf("Almanac.dlg", "Main").Count - 1u);
  EXPECT_FALSE(ValueExists(Key("Format0"), "Name"));
  // A new slot's Deliver from the editor inserts there.
  H.Calls.clear();
  H.Editor.SetText("");
  H.Editor.SetCursor(0, 0);
  Menu(1);
  Menu(6);
  Dialog(MainItem("Main", 7), {{MainItem("Main", 6), "<%Y>"}});
  P->OpenPlugin(OPEN_EDITOR, 0);
  EXPECT_EQ(H.Editor.GetText(), Formatted("<%Y>"));
  D = CallsOf(UiCall::Dialog);
  ASSERT_EQ(D.size(), 1u);
  auto &Items = D[0]->DialogData.Items;
  EXPECT_STREQ(Items[MainItem("Main", 4)].Data, "");
  EXPECT_STREQ(Items[MainItem("Main", 6)].Data, "");
  EXPECT_EQ(Items[MainItem("Main", 1)].Selected, 1) << "a new slot inserts by origin";
  EXPECT_EQ(Items[MainItem("Main", 3)].Selected, 0);
  EXPECT_TRUE(KeyExists(Key("Format6")));
  EXPECT_FALSE(ValueExists(Key("Format6"), "Name"));
}

// The runtime writes names (here a zone's) in the ANSI code page; the host
// shows and takes OEM. The sample and the inserted text show the same
// letters, also in a later host's UTF-8 file.
TEST_P(AlmanacFormatsHosts, RuntimeTextsReachTheEditorAsTheSampleShowsThem) {
  _putenv("TZ=\xC4\xD6\xDC-1");  // letters of the ANSI page, an hour east of UTC
  _tzset();
  const std::string Ansi = Formatted("%Z");
  ASSERT_TRUE(Ansi.find('\xC4') != std::string::npos) << "the runtime takes the zone's name from TZ";
  std::u16string Letters(Ansi.size(), u'\0');
  MultiByteToWideChar(CP_ACP, 0, Ansi.data(), (int)Ansi.size(), (wchar_t *)&Letters[0], (int)Letters.size());
  std::string Oem = Ansi;
  CharToOemBuffA(&Oem[0], &Oem[0], (DWORD)Oem.size());
  SetSlot(1, "Zone", "%Z", 0x10001);  // at once, by origin
  ASSERT_TRUE(LoadAlmanac());
  // The file in the editor's table: 1.75 opens files in the ANSI one.
  H.Editor.SetProfile(H.Profile);
  H.Editor.SetCodePage(IsLaterHost(H.Profile) ? 65001 : H.Editor.AnsiMode() ? GetACP() : GetOEMCP());
  H.Editor.SetText("");
  Menu(1);
  Menu(1);
  P->OpenPlugin(OPEN_EDITOR, 0);
  EXPECT_EQ(H.Editor.GetUnicodeText(), Letters);
  auto Menus = CallsOf(UiCall::Menu);
  ASSERT_EQ(Menus.size(), 2u);
  EXPECT_EQ(std::string(Menus[1]->MenuData.Items[1].Text), Line(1, 10, "Zone", Oem));
}

// A format typed into a settings dialog is taken as the own format even
// when the choice was left at the standard one; a choice the user changed
// stands.
TEST_F(AlmanacMenus, ATypedFormatIsTheOwnFormat) {
  struct {
    const char *Why;
    int StoredOwn;        // "Custom" before, -1 none stored
    const char *Typed;    // null: the field left as shown
    int Choose;           // 2 standard, 3 own, 0 the choice left
    DWORD Own;            // "Custom" after
  } Cases[] = {
      {"typed, the standard choice left", -1, "%Y", 0, 1},
      {"nothing typed", -1, nullptr, 0, 0},
      {"own chosen", 0, nullptr, 3, 1},
      {"own kept", 1, nullptr, 0, 1},
      {"standard chosen, the stored own format kept as text", 1, nullptr, 2, 0},
      {"typed, then standard chosen", 1, "%d", 2, 0},
  };
  struct {
    int MenuItem;
    const char *Dialog, *Key;
    int Ok;
  } Dialogs[] = {{0, "Auto", "Auto", 10}, {1, "Menu", "Menu", 10}, {2, "Indicator", "Indicator", 20}};
  for (auto &D : Dialogs)
    for (auto &C : Cases) {
      SCOPED_TRACE(std::string(D.Dialog) + ": " + C.Why);
      H.Reset();
      DeleteRegistryTree(RootKey);
      ASSERT_TRUE(LoadAlmanac());
      if (C.StoredOwn >= 0) {
        SetDWord(Key(D.Key), "Custom", (DWORD)C.StoredOwn);
        SetString(Key(D.Key), "Format", "stored");
      }
      Menu(D.MenuItem);
      std::vector<std::pair<int, std::string>> Texts;
      if (C.Typed) Texts.push_back({MainItem(D.Dialog, 4), C.Typed});
      std::vector<std::pair<int, int>> Chosen;
      if (C.Choose) Chosen.push_back({MainItem(D.Dialog, C.Choose), 1});
      Dialog(MainItem(D.Dialog, D.Ok), Texts, Chosen);
      EXPECT_EQ(P->Configure(0), 1);
      EXPECT_EQ(ReadDWord(Key(D.Key), "Custom"), C.Own);
      EXPECT_EQ(ReadString(Key(D.Key), "Format"), C.Typed ? C.Typed : C.StoredOwn >= 0 ? "stored" : "");
      ExpectNoEmulatorFailures();
    }
}

// Slot 0, "Standard", holds the formats menu's own format when one is set,
// else the quick insert's standard format: it shows a sample, and Enter
// opens it ready to insert by origin.
TEST_F(AlmanacFormats, StandardSlotHasTheFormatsMenusFormat) {
  for (bool Own : {false, true}) {
    SCOPED_TRACE(Own ? "own format" : "standard format");
    H.Reset();
    DeleteRegistryTree(RootKey);
    if (Own) SetDWord(Key("Menu"), "Custom", 1), SetString(Key("Menu"), "Format", "<%Y>");
    ASSERT_TRUE(LoadAlmanac());
    std::string Format = Own ? "<%Y>" : P->Msg(7);
    H.Editor.SetText("");
    Menu(1);
    Menu(0);
    std::string Before = Formatted(Format.c_str());
    Dialog(MainItem("Main", 7, {8}));
    P->OpenPlugin(OPEN_EDITOR, 0);
    std::string After = Formatted(Format.c_str());
    const MenuCall &M = CallsOf(UiCall::Menu)[1]->MenuData;
    std::string Sample = M.Items[0].Text;
    EXPECT_TRUE(Sample == Line(0, 10, P->Msg(6).c_str(), Before) || Sample == Line(0, 10, P->Msg(6).c_str(), After)) << Sample;
    auto &Items = CallsOf(UiCall::Dialog)[0]->DialogData.Items;
    EXPECT_EQ(std::string(Items[MainItem("Main", 4, {8})].Data), P->Msg(6));
    EXPECT_EQ(std::string(Items[MainItem("Main", 6, {8})].Data), Format);
    EXPECT_EQ(Items[MainItem("Main", 1, {8})].Selected, 1) << "insert by origin";
    EXPECT_TRUE(H.Editor.GetText() == Before || H.Editor.GetText() == After) << H.Editor.GetText();
    EXPECT_FALSE(KeyExists(Key("Format0")) && ValueExists(Key("Format0"), "Format"));
    ExpectNoEmulatorFailures();
  }
}

TEST_F(AlmanacFormats, CalendarFormatDialogStoresSlot11) {
  ASSERT_TRUE(LoadAlmanac());
  Menu(3, MenuAnswer::BreakKey, VK_F4);
  Dialog(MainItem("Main2", 8), {{MainItem("Main2", 4), "Cal"}, {MainItem("Main2", 6), "%j"}},
         {{MainItem("Main2", 1), 1}, {MainItem("Main2", 11), 1}});
  Menu(-1, MenuAnswer::Esc);
  P->OpenPlugin(OPEN_PLUGINSMENU, 0);
  EXPECT_EQ(ReadString(Key("Format11"), "Name"), "Cal");
  EXPECT_EQ(ReadString(Key("Format11"), "Format"), "%j");
  EXPECT_EQ(ReadDWord(Key("Format11"), "Mode"), 0x10100u);
  EXPECT_FALSE(KeyExists(Key("Format10")));
}

TEST_F(AlmanacMenus, IndicatorSettingsWithTheColourDialog) {
  std::string K = Key("Indicator");
  SetDWord(K, "Custom", 1);
  SetString(K, "Format", "abc");
  SetDWord(K, "Title", 1);
  SetDWord(K, "Color", 0x1E);
  SetDWord(K, "SwitchMode", 1);
  SetDWord(K, "Pause", 500);
  SetDWord(K, "Xcoord", 3);
  SetDWord(K, "Ycoord", 4);
  ASSERT_TRUE(LoadAlmanac());
  auto Ind = [](int Id) { return MainItem("Indicator", Id); };
  auto Col = [](int Id) { return ItemOf("color.dlg", "Color Select", Id); };
  Menu(2);
  Dialog(Ind(20), {}, {{Ind(12), 1}});                     // asks for the colour dialog
  Dialog(Col(243), {}, {{Col(16 + 4), 1}, {Col(31 + 2), 1}});  // foreground 4, background 0x20
  Dialog(Col(242));
  Dialog(Ind(20), {{Ind(7), "750"}, {Ind(8), " 3 "}}, {{Ind(14), 1}});
  EXPECT_EQ(P->Configure(0), 1);

  auto D = CallsOf(UiCall::Dialog);
  ASSERT_EQ(D.size(), 4u);
  auto &First = D[0]->DialogData.Items;
  EXPECT_EQ(First[Ind(3)].Selected, 1);
  EXPECT_STREQ(First[Ind(4)].Data, "abc");
  EXPECT_EQ(First[Ind(6)].Selected, 1);
  EXPECT_EQ(First[Ind(10)].Selected, 1);
  EXPECT_EQ(First[Ind(14)].Selected, 0);
  EXPECT_STREQ(First[Ind(7)].Data, "500");
  auto &Colour = D[1]->DialogData.Items;
  EXPECT_EQ(Colour[Col(16 + 0xE)].Selected, 1) << "foreground E";
  EXPECT_EQ(Colour[Col(31 + 1)].Selected, 1) << "background 0x10";
  EXPECT_EQ(Colour[Col(243)].Flags & (DIF_SETCOLOR | DIF_COLORMASK), DIF_SETCOLOR | 0x1E);
  EXPECT_EQ(D[2]->DialogData.Items[Col(243)].Flags & DIF_COLORMASK, 0x24u) << "sample in the new colours";
  EXPECT_EQ(D[3]->DialogData.Items[Ind(12)].Selected, 0);
  EXPECT_EQ(D[3]->DialogData.Items[Ind(5)].Selected, 1);

  struct {
    const char *Name;
    DWORD Value;
  } Stored[] = {{"Custom", 1}, {"Title", 1}, {"Color", 0x24}, {"Pause", 750}, {"Xcoord", 3},
                {"Ycoord", 4}, {"SwitchMode", 1}, {"CtrlOff", 1}};
  for (auto &S : Stored) {
    DWORD Type;
    EXPECT_EQ(ReadDWord(K, S.Name, &Type), S.Value) << S.Name;
    EXPECT_EQ(Type, (DWORD)REG_DWORD) << S.Name;
  }
  EXPECT_EQ(ReadString(K, "Format"), "abc");

  // Cancel in the colour dialog keeps the colour; cancel of the settings stores nothing.
  H.Calls.clear();
  Menu(2);
  Dialog(Ind(20), {}, {{Ind(12), 1}});
  Dialog(-1, {}, {{Col(16 + 1), 1}});
  Dialog(Ind(20), {}, {{Ind(12), 1}});
  Dialog(Col(242), {}, {{Col(16 + 7), 1}});
  Dialog(-1, {{Ind(4), "gone"}});
  P->Configure(0);
  EXPECT_EQ(ReadDWord(K, "Color"), 0x24u);
  EXPECT_EQ(ReadString(K, "Format"), "abc");
  D = CallsOf(UiCall::Dialog);
  ASSERT_EQ(D.size(), 5u);
  EXPECT_EQ(D[3]->DialogData.Items[Col(243)].Flags & DIF_COLORMASK, 0x24u) << "from the colour kept";
  // A colour of 0 opens the dialog on foreground 0, background 0x30.
  SetDWord(K, "Color", 0);
  H.Calls.clear();
  Menu(2);
  Dialog(Ind(20), {}, {{Ind(12), 1}});
  Dialog(-1);
  Dialog(-1);
  P->Configure(0);
  D = CallsOf(UiCall::Dialog);
  ASSERT_EQ(D.size(), 3u);
  EXPECT_EQ(D[1]->DialogData.Items[Col(1)].Selected, 1);
  EXPECT_EQ(D[1]->DialogData.Items[Col(31 + 3)].Selected, 1);
}

// The time on the screen's numbers: one it cannot be shown with is refused
// with a box that says what the field takes, and the dialog shows again with
// what was typed, on that field. (No console here: X and Y are bounded only
// by what is stored of them, 16 bits.)
TEST_F(AlmanacMenus, IndicatorSettingsRefuseNumbersItCannotShow) {
  auto Ind = [](int Id) { return MainItem("Indicator", Id); };
  struct Case {
    int Id;
    const char *Typed;
    const char *Name;
    DWORD Stored;  // what OK stores when the text is taken
    int Message;   // the box's message, 0 when taken
  } Cases[] = {
      {7, "abc", "Pause", 0, 82},    {7, "-5", "Pause", 0, 82},   {7, "", "Pause", 0, 82},
      {7, "12x", "Pause", 0, 82},    {7, "99999999999", "Pause", 0, 82},
      {7, " 250 ", "Pause", 250, 0}, {7, "0", "Pause", 0, 0},
      {8, "-1", "Xcoord", 0, 83},    {8, "32768", "Xcoord", 0, 83}, {8, "32767", "Xcoord", 32767, 0},
      {9, "x", "Ycoord", 0, 84},     {9, "40000", "Ycoord", 0, 84}, {9, "12", "Ycoord", 12, 0},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Name << " \"" << C.Typed << "\"");
    H.Reset();
    DeleteRegistryTree(RootKey);
    SetDWord(Key("Indicator"), C.Name, 7);
    ASSERT_TRUE(LoadAlmanac());
    Menu(2);
    Dialog(Ind(20), {{Ind(C.Id), C.Typed}});
    if (C.Message) {
      H.AnswerMessage(0);
      Dialog(Ind(20), {{Ind(C.Id), "5"}});  // mended
    }
    EXPECT_EQ(P->Configure(0), 1);
    ExpectNoEmulatorFailures();
    EXPECT_EQ(ReadDWord(Key("Indicator"), C.Name), C.Message ? 5u : C.Stored);
    auto Boxes = CallsOf(UiCall::Message);
    auto D = CallsOf(UiCall::Dialog);
    if (!C.Message) {
      EXPECT_TRUE(Boxes.empty());
      EXPECT_EQ(D.size(), 1u);
      continue;
    }
    ASSERT_EQ(Boxes.size(), 1u);
    std::string Line = P->Msg(C.Message) + (C.Id == 7 ? "" : " 32767.");
    EXPECT_EQ(Boxes[0]->MessageData.Lines, std::vector<std::string>({P->Msg(29), Line, P->Msg(27)}));
    EXPECT_EQ(Boxes[0]->MessageData.Flags, (FARDWORD)FMSG_WARNING);
    EXPECT_EQ(Boxes[0]->MessageData.HelpTopic, "Indicator");
    ASSERT_EQ(D.size(), 2u);
    EXPECT_STREQ(D[1]->DialogData.Items[Ind(C.Id)].Data, C.Typed) << "what was typed is kept";
    EXPECT_EQ(D[1]->DialogData.Items[Ind(C.Id)].Focus, 1) << "on the field at fault";
  }
}
