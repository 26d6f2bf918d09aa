// The three plug-ins as a modern host loads them: the whole startup record
// (372 bytes on 32-bit, 480 on x86-64, laid out by the host's rule) in memory
// that ends where the record ends and is spoiled once SetStartupInfo returns,
// so that each plug-in works only through its own copy of the part it keeps
// (336 bytes, 408 on x86-64; Marquee also keeps the AdvControl pointer of the
// tail). Then the main path of each plug-in.
#include "almanac_fixture.h"
#include "marquee_mouse.h"
#include "network_fixture.h"

#include <string>
#include <vector>

using namespace emu;
using namespace mouse;

class HostRecordBase : public NetworkTest {
protected:
  Plugin *Load(const char *Dll, std::vector<std::string> Required) {
    Plugin *P = H.Load(DistPath(Dll), RootKey, Required);
    EXPECT_NE(P, nullptr) << Dll;
    return P;
  }
};
// Every test of this file runs as the 1.7x host and as the later hosts' layer
// for 1.x plug-ins, which is how a 64-bit host of today runs them.
using HostRecord = InEachHost<HostRecordBase>;

namespace {

const bool Is64 = sizeof(void *) == 8;

template <typename T> T At(const Plugin *P, size_t Offset) {
  T V;
  memcpy(&V, P->StartupInfo + Offset, sizeof V);
  return V;
}

}  // namespace

TEST_P(HostRecord, TheRecordHasTheHostsSizeAndOffsets) {
  Plugin *P = Load("Marquee/Marquee.dll", {"ProcessEditorInput"});
  ASSERT_TRUE(P);
  // The published figures, read from the bytes rather than through the
  // declarations they check.
  EXPECT_EQ(At<int>(P, 0), Is64 ? 480 : 372) << "StructSize";
  EXPECT_EQ(std::string((const char *)P->StartupInfo + 4), P->Path) << "ModuleName";
  EXPECT_EQ(At<intptr_t>(P, 264), P->ModuleNumber);
  EXPECT_EQ(At<const char *>(P, Is64 ? 272 : 268), P->RootKey.c_str()) << "RootKey";
  const PluginStartupInfo *S = (const PluginStartupInfo *)P->StartupInfo;
  EXPECT_EQ(At<void *>(P, Is64 ? 280 : 272), (void *)S->Menu);
  EXPECT_EQ(At<void *>(P, Is64 ? 376 : 320), (void *)S->CmpName);
  EXPECT_EQ(At<void *>(P, Is64 ? 400 : 332), (void *)S->EditorControl);
  EXPECT_NE(S->EditorControl, nullptr);
  // FSF, the first service after the kept part, and ViewerControl, the last.
  EXPECT_NE(At<void *>(P, Is64 ? 408 : 336), nullptr);
  EXPECT_NE(At<void *>(P, Is64 ? 424 : 344), nullptr) << "AdvControl";
  EXPECT_NE(At<void *>(P, Is64 ? 472 : 368), nullptr);
  EXPECT_EQ(P->Info.StructSize, Is64 ? 72 : 40) << "PluginInfo as the plug-in filled it";
}

TEST_P(HostRecord, MarqueeCopiesAndPastesWithTheMouse) {
  SetDWord(PluginKey("Marquee"), "Method", 2);
  Plugin *P = Load("Marquee/Marquee.dll", {"ProcessEditorInput"});
  ASSERT_TRUE(P);
  H.Editor.SetText("alpha beta\ngamma delta\n\n");
  FillClipboard({{CF_OEMTEXT, Z("older")}});
  // A left drag selects, its release copies; a right click pastes.
  for (const Ev &E : {Press(0, 1, L), Move(5, 1, L), Release(5, 1)})
    EXPECT_EQ(H.SendInput(*P, E.Rec), E.Result);
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "alpha");
  for (const Ev &E : {Press(0, 3, R), Release(0, 3)}) EXPECT_EQ(H.SendInput(*P, E.Rec), E.Result);
  EXPECT_EQ(H.Editor.GetText(), "alpha beta\ngamma delta\nalpha\n");

  // A column block: copied with its markers, pasted back as a column.
  H.Editor.SetText("alpha beta\ngamma delta\nxy\nxy\n");
  H.Editor.SetBlock(Block(BTYPE_COLUMN, 0, 6, 4, 2));
  EXPECT_EQ(H.SendInput(*P, Release(0, 1).Rec), -1);
  EXPECT_EQ(ClipboardText(CF_OEMTEXT), "beta\r\ndelt\r\n");
  // Whoever copied, every host's paste finds its rows: the 1.x rows and the
  // UTF-16 rows.
  EXPECT_EQ(ClipboardText(VerticalBlockFormat()), "beta\r\ndelt\r\n");
  EXPECT_EQ(ClipboardBytes(VerticalBlockUnicodeFormat()), Wide(L"beta\r\ndelt\r\n"));
  for (const Ev &E : {Press(1, 3, R), Release(1, 3)}) EXPECT_EQ(H.SendInput(*P, E.Rec), E.Result);
  EXPECT_EQ(H.Editor.GetText(), "alpha beta\ngamma delta\nxbetay\nxdelty\n");
}

TEST_P(HostRecord, CourierSendsAMessage) {
  Plugin *P = Load("Courier/Courier.dll", {"OpenPlugin", "Configure"});
  ASSERT_TRUE(P);
  DialogAnswer Send;
  Send.Texts = {{1, "alice;bob"}, {4, "Gr\x81\xE1" "e"}, {5, "line two"}};
  Send.Close = 11;
  H.AnswerDialog(Send);
  EXPECT_EQ(P->OpenPlugin(OPEN_PLUGINSMENU, 0), INVALID_HANDLE_VALUE);
  ASSERT_EQ(Net.MessageCount(), 2);
  for (int I = 0; I < 2; I++) {
    const WCHAR *To, *Text;
    DWORD Bytes;
    Net.Message(I, &To, &Text, &Bytes);
    EXPECT_TRUE(std::wstring(To) == (I ? L"bob" : L"alice"));
    EXPECT_TRUE(std::wstring(Text) == L"Gr\u00FC\u00DFe\r\nline two");
  }
  EXPECT_EQ(H.OpenScreens(), 0) << "the busy notice's screen restored";
  ASSERT_EQ(H.Histories.size(), 1u);
  EXPECT_EQ(H.Histories[0].Name, "COURIER_Recipient");
}

TEST_P(HostRecord, AlmanacQuickInsertAndItsSettingsDialog) {
  Plugin *P = Load("Almanac/Almanac.dll", {"OpenPlugin", "Configure", "PutAlmanac"});
  ASSERT_TRUE(P);
  // The settings dialog comes from Dialog.gen, which got the record from Almanac.
  MenuAnswer Insert;
  Insert.Highlight = 0;
  H.AnswerMenu(Insert);
  DialogAnswer Custom;
  Custom.Texts = {{MainItem("Auto", 4), "[%Y]"}};
  Custom.Selected = {{MainItem("Auto", 3), 1}};
  Custom.Close = MainItem("Auto", 10);
  H.AnswerDialog(Custom);
  EXPECT_EQ(P->Configure(0), 1);
  ASSERT_EQ(H.Calls.size(), 2u);
  EXPECT_EQ(H.Calls[1].Title(), P->Msg(24));

  H.Editor.SetText("ab\n");
  H.Editor.SetCursor(0, 1);
  H.AnswerMenu(Insert);
  EXPECT_EQ(P->OpenPlugin(OPEN_EDITOR, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(H.Editor.GetText(), "a" + Formatted("[%Y]") + "b\n");
}

INSTANTIATE_FOR_EACH_HOST(HostRecord);
