// The emulator's own services, answered like the host answers them. They are
// reached through the startup information handed to a loaded plug-in.
#include "fixture.h"

#include <algorithm>

using namespace emu;

// Each test starts from a freshly loaded Marquee plug-in and a copy of the startup record it was
// handed, so the services can be called through S directly, the way the plug-in itself calls them.
class EmulatorServices : public HostTest {
protected:
  Plugin *P = nullptr;
  PluginStartupInfo S;
  void SetUp() override {
    HostTest::SetUp();
    P = LoadMarquee();
    ASSERT_TRUE(P);
    // Only sizeof(PluginStartupInfo) bytes are copied; the entries stored after the record in
    // P->StartupInfo, such as DialogEx, are read separately where a test needs them.
    memcpy(&S, P->StartupInfo, sizeof S);
  }
  // Builds the items and calls S.Menu, returning the index it answers. Selected and Separator are
  // item indexes, and -1 sets neither flag. Every text must fit in FarMenuItem::Text because it is
  // copied with strcpy.
  int Menu(const std::vector<const char *> &Texts, const int *BreakKeys, int *BreakCode,
           int Selected = -1, int Separator = -1) {
    std::vector<FarMenuItem> Items(Texts.size());
    // Clears every flag, so an item is selected or a separator only when the arguments ask for it.
    memset(Items.data(), 0, Items.size() * sizeof Items[0]);
    for (size_t I = 0; I < Texts.size(); I++) strcpy(Items[I].Text, Texts[I]);
    if (Selected >= 0) Items[Selected].Selected = 1;
    if (Separator >= 0) Items[Separator].Separator = 1;
    return S.Menu(S.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE, "Title", "Bottom", "Contents",
                  BreakKeys, BreakCode, Items.data(), (int)Items.size());
  }
};

TEST_F(EmulatorServices, StartupInfoAsAModernHostPassesIt) {
  const PluginStartupInfo *I = (const PluginStartupInfo *)P->StartupInfo;
  // StructSize must cover the whole buffer the plug-in received, including the entries past
  // PluginStartupInfo.
  EXPECT_EQ(I->StructSize, (int)sizeof P->StartupInfo);
  EXPECT_EQ(I->StructSize, sizeof(void *) == 4 ? 372 : 480);
  EXPECT_EQ(I->StructSize, FULL_STARTUP_INFO_SIZE);
  EXPECT_EQ(std::string(I->ModuleName), P->Path);
  EXPECT_STREQ(I->RootKey, RootKey.c_str());
  EXPECT_NE(I->ModuleNumber, 0);
  EXPECT_EQ(P->Path.substr(P->Path.size() - 11), "Marquee.dll");
  // The record went over in memory that ends with it, and was spoiled after
  // the call: the plug-in works through its own copy from then on.
  ASSERT_NE(P->SpoiledStartupInfo, nullptr);
  // The record was placed to end exactly at a page boundary, with an inaccessible page after it,
  // so any read past its end faults. With a 4096-byte page and the 372-byte record, Handed starts
  // at offset 3724.
  SYSTEM_INFO System;
  GetSystemInfo(&System);
  const unsigned char *Page = (const unsigned char *)P->SpoiledStartupInfo;
  const unsigned char *Handed = Page + System.dwPageSize - sizeof P->StartupInfo;
  // Every byte of the handed record must hold the poison value, which proves it was overwritten
  // once SetStartupInfo returned.
  EXPECT_EQ(std::count(Handed, Handed + sizeof P->StartupInfo, StartupInfoPoison),
            (std::ptrdiff_t)sizeof P->StartupInfo);
  MEMORY_BASIC_INFORMATION After;
  ASSERT_TRUE(VirtualQuery(Page + System.dwPageSize, &After, sizeof After));
  EXPECT_EQ(After.Protect, (DWORD)PAGE_NOACCESS);
}

TEST_F(EmulatorServices, LoaderNamesMissingAndDecoratedExports) {
  // The third argument names the exports the loader must find. A missing one makes Load return
  // null and report exactly one failure that names the export.
  EXPECT_EQ(H.Load(DistPath("Marquee/Marquee.dll"), RootKey, {"PutAlmanac"}), nullptr);
  auto F = H.TakeFailures();
  ASSERT_EQ(F.size(), 1u);
  EXPECT_NE(F[0].find("PutAlmanac is missing"), std::string::npos) << F[0];
  // Decorated names are the 32-bit tree's: 64-bit exports carry none.
  if (sizeof(void *) == 4) {
    // DECORATED_DLL gives two failures, and the first must be about SetStartupInfo.
    EXPECT_EQ(H.Load(DECORATED_DLL, RootKey, {}), nullptr);
    F = H.TakeFailures();
    ASSERT_EQ(F.size(), 2u);
    EXPECT_NE(F[0].find("SetStartupInfo is decorated"), std::string::npos) << F[0];
  }
}

TEST_F(EmulatorServices, GetMsgUnknownNumberIsAFailure) {
  // A known message number gives the same text that the plug-in's language file holds for it.
  EXPECT_STREQ(S.GetMsg(S.ModuleNumber, 3), P->Msg(3).c_str());
  // An unknown number gives an empty string instead of null, and it also records one failure.
  EXPECT_STREQ(S.GetMsg(S.ModuleNumber, 5000), "");
  EXPECT_EQ(H.TakeFailures().size(), 1u);
  // A ModuleNumber other than the plug-in's own is reported, even for a message number that
  // exists.
  S.GetMsg(S.ModuleNumber + 1, 0);
  EXPECT_EQ(H.TakeFailures().size(), 1u) << "a wrong ModuleNumber is caught";
}

TEST_F(EmulatorServices, MenuAnswers) {
  const int Keys[] = {VK_INSERT, 0x10026, 0};
  struct Case {
    // An answer holds the index to highlight (-1 keeps the current one), how the menu closes, and
    // the key used for a break-key close.
    MenuAnswer Answer;
    int Selected, Result, BreakCode;
    const char *Why;
  } Cases[] = {
      {{-1, MenuAnswer::Enter, 0}, -1, 0, -1, "Enter on the first item"},
      {{-1, MenuAnswer::Enter, 0}, 2, 2, -1, "Enter keeps the item that came selected"},
      {{1, MenuAnswer::Enter, 0}, 2, 1, -1, "highlight moved"},
      {{1, MenuAnswer::Esc, 0}, -1, -1, -1, "Esc"},
      {{2, MenuAnswer::BreakKey, 0x10026}, -1, 2, 1, "Ctrl+Up: index of the break key"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    H.AnswerMenu(C.Answer);
    // Starts at 99 so the test proves Menu writes -1 to BreakCode when no break key closed it.
    int Code = 99;
    EXPECT_EQ(Menu({"a", "b", "c"}, Keys, &Code, C.Selected), C.Result);
    EXPECT_EQ(Code, C.BreakCode);
  }
  // This records the last case's call, so the title, bottom, break keys and items are checked as
  // that call passed them.
  const MenuCall &M = LastCall().MenuData;
  EXPECT_EQ(M.Title, "Title");
  EXPECT_EQ(M.Bottom, "Bottom");
  EXPECT_EQ(M.BreakKeys, (std::vector<int>{VK_INSERT, 0x10026}));
  ASSERT_EQ(M.Items.size(), 3u);
  EXPECT_STREQ(M.Items[2].Text, "c");

  H.AnswerMenu({1, MenuAnswer::Enter, 0});
  Menu({"a", "", "c"}, nullptr, nullptr, -1, 1);
  EXPECT_EQ(H.TakeFailures().size(), 1u) << "a separator can't be highlighted";
  // The queue is empty now, so the menu answers as if Esc were pressed and records one failure.
  EXPECT_EQ(Menu({"a"}, nullptr, nullptr), -1) << "no answer queued: Esc";
  EXPECT_EQ(H.TakeFailures().size(), 1u);
}

TEST_F(EmulatorServices, DialogWritesBackAfterEveryClose) {
  FarDialogItem Items[6];
  memset(Items, 0, sizeof Items);
  Items[0].Type = DI_DOUBLEBOX, strcpy(Items[0].Data, "Box");
  Items[1].Type = DI_EDIT, strcpy(Items[1].Data, "old");
  Items[2].Type = DI_RADIOBUTTON, Items[2].Flags = DIF_GROUP, Items[2].Selected = 1;
  Items[3].Type = DI_RADIOBUTTON;
  Items[4].Type = DI_EDIT, Items[4].Flags = DIF_HIDDEN;
  Items[5].Type = DI_BUTTON;
  DialogAnswer A;
  // Texts and Selected pair item indexes with the values the user leaves behind. A Close of -1
  // means the dialog ends with Esc.
  A.Texts = {{1, std::string(600, 'x')}};
  A.Selected = {{3, 1}};
  A.Close = -1;
  H.AnswerDialog(A);
  // Esc too: the host writes the items back, whatever the result.
  EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 10, "Contents", Items, 6), -1);
  // The 600 typed characters are cut to 511, plus the terminator.
  EXPECT_EQ(strlen(Items[1].Data), 511u) << "edit fields keep 511 characters";
  // Items 2 and 3 form one group that starts at the DIF_GROUP item, so selecting 3 clears 2.
  EXPECT_EQ(Items[2].Selected, 0) << "choosing a radio button clears its group";
  EXPECT_EQ(Items[3].Selected, 1);

  // Resets the edit text so the second run shows that the text is written back again and not left
  // over from the first run.
  strcpy(Items[1].Data, "old");
  A.Close = 5;
  H.AnswerDialog(A);
  EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 10, "Contents", Items, 6), 5);
  EXPECT_EQ(strlen(Items[1].Data), 511u);
  EXPECT_EQ(Items[5].Selected, 1) << "the pressed button is Selected";

  DialogAnswer Hidden;
  // Item 4 is DIF_HIDDEN, so typing into it is refused: the call records a failure and the item's
  // text stays empty.
  Hidden.Texts = {{4, "x"}};
  Hidden.Close = 5;
  H.AnswerDialog(Hidden);
  S.Dialog(S.ModuleNumber, -1, -1, 40, 10, "Contents", Items, 6);
  EXPECT_EQ(H.TakeFailures().size(), 1u) << "hidden items can't be touched";
  EXPECT_EQ(Items[4].Data[0], 0);
}

// The user's acts, and what the host makes of them.
TEST_F(EmulatorServices, DialogActionsFollowTheHostsRules) {
  // Names the item indexes. Count is the number of items, and the dialog's result is one of these
  // indexes or -1.
  enum { Box, Edit, PathEdit, Fixed, Check, Check3, Radio1, Radio2, Text, Ok, Cancel, Count };
  // Rebuilds every item from zero for each use, with the focus on Edit. Default decides whether Ok
  // is the default button.
  auto Make = [](std::vector<FarDialogItem> &Items, bool Default) {
    Items.assign(Count, FarDialogItem());
    for (auto &I : Items) memset(&I, 0, sizeof I);
    Items[Box].Type = DI_DOUBLEBOX;
    Items[Edit].Type = DI_EDIT, Items[Edit].Focus = 1;
    Items[PathEdit].Type = DI_EDIT, Items[PathEdit].Flags = 0x01000000;  // DIF_EDITPATH
    Items[Fixed].Type = DI_FIXEDIT, Items[Fixed].X1 = 5, Items[Fixed].X2 = 8;
    Items[Check].Type = DI_CHECKBOX;
    Items[Check3].Type = DI_CHECKBOX, Items[Check3].Flags = 0x00800000;  // DIF_3STATE
    Items[Radio1].Type = DI_RADIOBUTTON, Items[Radio1].Selected = 1;
    Items[Radio2].Type = DI_RADIOBUTTON;
    Items[Text].Type = DI_TEXT;
    Items[Ok].Type = DI_BUTTON, Items[Ok].DefaultButton = Default;
    Items[Cancel].Type = DI_BUTTON;
  };
  struct Case {
    const char *Why;
    bool Default;
    std::vector<DialogAction> Acts;
    // Result is the dialog's return value, and Focus is the only item expected to have Focus set
    // after the close.
    int Result, Focus;
  } Cases[] = {
      {"Enter in an edit closes through the default button", true, {PressEnter()}, Ok, Edit},
      {"without a default button, Enter returns the focused item", false,
       {FocusItem(Check), PressEnter()}, Check, Check},
      {"Enter on a button presses that button", true, {FocusItem(Cancel), PressEnter()}, Cancel,
       Cancel},
      {"Space on a button presses it", true, {FocusItem(Cancel), PressSpace()}, Cancel, Cancel},
      {"a click on a button", true, {ClickItem(Cancel)}, Cancel, Cancel},
      {"Esc", true, {TypeText(Edit, "typed"), PressEsc()}, -1, Edit},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    std::vector<FarDialogItem> Items;
    Make(Items, C.Default);
    DialogAnswer A;
    A.Actions = C.Acts;
    H.AnswerDialog(A);
    EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 12, nullptr, Items.data(), Count), C.Result);
    // Checks that exactly one item, the expected one, holds the focus when the dialog closes.
    for (int I = 0; I < Count; I++) EXPECT_EQ(Items[I].Focus, I == C.Focus) << "item " << I;
    // A button that closes the dialog is marked Selected in the written-back items.
    if (C.Result == Ok || C.Result == Cancel) EXPECT_EQ(Items[C.Result].Selected, 1);
  }
  ExpectNoEmulatorFailures();

  // States and texts as the user leaves them, written back after Esc too.
  std::vector<FarDialogItem> Items;
  Make(Items, true);
  DialogAnswer A;
  // Acts run in order. Check3 is focused, then Space steps it 0 to 1 to 2. Clicking Radio2 clears
  // Radio1 and moves the focus, so Radio2 holds it at the close.
  A.Actions = {TypeText(Edit, "typed"),      TypeText(PathEdit, std::string(300, 'p')),
               TypeText(Fixed, "123456"),   ClickItem(Check),
               FocusItem(Check3),           PressSpace(),
               PressSpace(),                ClickItem(Radio2),
               PressEsc()};
  H.AnswerDialog(A);
  EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 12, nullptr, Items.data(), Count), -1);
  EXPECT_STREQ(Items[Edit].Data, "typed");
  // 300 characters typed into a DIF_EDITPATH edit are cut to 259, a shorter limit than the 511 of
  // a plain edit.
  EXPECT_EQ(strlen(Items[PathEdit].Data), 259u) << "a path edit keeps 259 characters";
  EXPECT_STREQ(Items[Fixed].Data, "1234") << "a fixed edit keeps its width";
  EXPECT_EQ(Items[Check].Selected, 1);
  EXPECT_EQ(Items[Check3].Selected, 2) << "a three-state box steps through 0, 1, 2";
  EXPECT_EQ(Items[Radio1].Selected, 0);
  EXPECT_EQ(Items[Radio2].Selected, 1);
  EXPECT_EQ(Items[Radio2].Focus, 1);
  ExpectNoEmulatorFailures();

  // Acts the host would not allow are the test's mistakes.
  Make(Items, true);
  // Focusing a DI_TEXT and any act after the close are each reported as a failure, two in all.
  A.Actions = {FocusItem(Text), PressEsc(), PressEnter()};
  H.AnswerDialog(A);
  S.Dialog(S.ModuleNumber, -1, -1, 40, 12, nullptr, Items.data(), Count);
  EXPECT_EQ(H.TakeFailures().size(), 2u) << "a text takes no focus; nothing after the close";
  // Without a closing act the dialog returns -1, as if Esc were pressed, and records one failure.
  A.Actions = {TypeText(Edit, "x")};
  H.AnswerDialog(A);
  EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 12, nullptr, Items.data(), Count), -1);
  EXPECT_EQ(H.TakeFailures().size(), 1u) << "a dialog that is never closed";
}

// Enter in a line of a multi-line editor (a run of DIF_EDITOR edits) never
// closes the dialog, as the real hosts showed: with the last line empty the
// lines below the cursor's move down and the cursor goes to the new line.
TEST_F(EmulatorServices, EnterInAMultiLineEditorOpensALine) {
  enum { Name, Line1, Line2, Line3, Ok, Count };
  struct {
    const char *Why;
    // Each line is typed even when its text is empty, so all three lines start from known text.
    std::vector<const char *> Typed;  // lines 1 to 3 before Enter
    int At;                           // the line Enter is pressed in
    std::vector<const char *> After;
    int Focus;
  } Cases[] = {
      {"at the end of the text", {"a", "", ""}, Line1, {"a", "", ""}, Line2},
      {"the lines below move down", {"a", "b", ""}, Line1, {"a", "", "b"}, Line2},
      {"a full editor takes no line", {"a", "b", "c"}, Line1, {"a", "b", "c"}, Line1},
      {"in the last line", {"a", "b", ""}, Line3, {"a", "b", ""}, Line3},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    FarDialogItem Items[Count];
    memset(Items, 0, sizeof Items);
    Items[Name].Type = DI_EDIT;
    for (int L = Line1; L <= Line3; L++) Items[L].Type = DI_EDIT, Items[L].Flags = DIF_EDITOR;
    Items[Ok].Type = DI_BUTTON, Items[Ok].DefaultButton = 1;
    DialogAnswer A;
    // The Enter under test comes after the typing; the Esc that follows closes the dialog, so a
    // result of -1 proves Enter left it open.
    for (int L = 0; L < 3; L++) A.Actions.push_back(TypeText(Line1 + L, C.Typed[L]));
    A.Actions.push_back(FocusItem(C.At));
    A.Actions.push_back(PressEnter());
    A.Actions.push_back(PressEsc());
    H.AnswerDialog(A);
    EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 10, nullptr, Items, Count), -1) << "still open";
    for (int L = 0; L < 3; L++) EXPECT_STREQ(Items[Line1 + L].Data, C.After[L]) << "line " << L + 1;
    for (int I = 0; I < Count; I++) EXPECT_EQ(Items[I].Focus, I == C.Focus) << "item " << I;
  }
  // Elsewhere Enter still closes through the default button.
  FarDialogItem Items[Count];
  memset(Items, 0, sizeof Items);
  // Name has no DIF_EDITOR flag, so Enter there closes the dialog through the default button, Ok,
  // index 4.
  Items[Name].Type = DI_EDIT, Items[Name].Focus = 1;
  Items[Ok].Type = DI_BUTTON, Items[Ok].DefaultButton = 1;
  DialogAnswer A;
  A.Actions = {PressEnter()};
  H.AnswerDialog(A);
  EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 10, nullptr, Items, Count), Ok);
  ExpectNoEmulatorFailures();
}

// Keys as the real hosts take them in a dialog without a procedure: Up and
// Down between the lines of a multi-line editor keep the cursor's column,
// even past the end of the other line's text, and what is typed there comes
// after blanks; a letter typed on a button is a hot key.
TEST_F(EmulatorServices, KeysInADialogFollowTheHostsRules) {
  enum { Line1, Line2, Line3, Other, Ok, Count };
  struct {
    const char *Why;
    std::vector<DialogAction> Acts;  // from Line1 holding "abc", the cursor at its end
    std::vector<const char *> Lines;
    int Result;
  } Cases[] = {
      {"Down keeps the column", {PressKey(FAR_KEY_DOWN), TypeKeys("x")}, {"abc", "   x", ""}, -1},
      {"Up keeps it too",
       {PressKey(FAR_KEY_DOWN), PressKey(FAR_KEY_DOWN), PressKey(FAR_KEY_UP), TypeKeys("y")},
       {"abc", "   y", ""}, -1},
      {"typed within the text", {FocusItem(Line1), TypeKeys("d")}, {"abcd", "", ""}, -1},
      {"past the last line, the next item",
       {PressKey(FAR_KEY_DOWN), PressKey(FAR_KEY_DOWN), PressKey(FAR_KEY_DOWN), TypeKeys("z")},
       {"abc", "", ""}, -1},
      {"a letter on a button presses it", {FocusItem(Ok), TypeKeys("o")}, {"abc", "", ""}, Ok},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    FarDialogItem Items[Count];
    memset(Items, 0, sizeof Items);
    for (int L = Line1; L <= Line3; L++) Items[L].Type = DI_EDIT, Items[L].Flags = DIF_EDITOR;
    Items[Other].Type = DI_CHECKBOX;
    Items[Ok].Type = DI_BUTTON;
    // The ampersand marks O as the button's hot key, which the letter case relies on.
    strcpy(Items[Ok].Data, "&Ok");
    DialogAnswer A;
    A.Actions = {TypeText(Line1, "abc")};
    A.Actions.insert(A.Actions.end(), C.Acts.begin(), C.Acts.end());
    // Esc is added only for cases that expect -1. In the hot-key case the button press closes the
    // dialog itself.
    if (C.Result < 0) A.Actions.push_back(PressEsc());
    H.AnswerDialog(A);
    EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 10, nullptr, Items, Count), C.Result);
    for (int L = 0; L < 3; L++) EXPECT_STREQ(Items[Line1 + L].Data, C.Lines[L]) << "line " << L + 1;
  }
  ExpectNoEmulatorFailures();
}

// DialogEx: the procedure hears of the dialog's start, of clicks and of the
// close, and can close the dialog or keep it open.
enum { ProcCheck, ProcRadio, ProcOk, ProcCount };
// Holds what RecordingProc needs: the startup entries after PluginStartupInfo, the log of messages
// heard, and how many closes it may still refuse.
struct ProcRecord {
  PluginStartupInfoTail Tail;
  std::vector<std::string> Log;
  int KeepOpen = 0;  // DN_CLOSE refusals still to give
};
// A plain function pointer carries no context, so the procedure reaches the test's record through
// this pointer. The test points it at a local, which is only valid while that test runs.
static ProcRecord *Heard;

// Logs the start, clicks and closes, and handles three cases itself. A double click on the radio
// closes the dialog with that item as the result. A click on the checkbox is taken. A close is
// refused while KeepOpen is above zero. Every other message goes to DefaultDlgProc.
static intptr_t FARAPI RecordingProc(void *Dlg, int Msg, int P1, intptr_t P2) {
  // For DN_INITDIALOG, P2 is the Param given to DialogEx, as "init 77" shows.
  if (Msg == DN_INITDIALOG) Heard->Log.push_back("init " + std::to_string(P2));
  if (Msg == DN_MOUSECLICK) {
    auto *M = (const MOUSE_EVENT_RECORD *)P2;
    Heard->Log.push_back("click " + std::to_string(P1) + (M->dwEventFlags & DOUBLE_CLICK ? " double" : ""));
    if (P1 == ProcRadio && (M->dwEventFlags & DOUBLE_CLICK))
      return Heard->Tail.SendDlgMessage(Dlg, DM_CLOSE, P1, 0);
    if (P1 == ProcCheck) return 1;  // taken: the box does not change
  }
  if (Msg == DN_CLOSE) {
    Heard->Log.push_back("close " + std::to_string(P1));
    // When KeepOpen is 1, the post-decrement yields 1, so the close is refused and the count drops
    // to 0. The next close then reaches the default procedure.
    if (Heard->KeepOpen && Heard->KeepOpen--) return 0;
  }
  return Heard->Tail.DefaultDlgProc(Dlg, Msg, P1, P2);
}

TEST_F(EmulatorServices, DialogProcedureSeesClicksAndTheClose) {
  ProcRecord Record;
  Heard = &Record;
  // The tail is stored right after PluginStartupInfo in the buffer handed to the plug-in.
  memcpy(&Record.Tail, P->StartupInfo + sizeof(PluginStartupInfo), sizeof Record.Tail);
  FarDialogItem Items[ProcCount];
  memset(Items, 0, sizeof Items);
  Items[ProcCheck].Type = DI_CHECKBOX;
  Items[ProcRadio].Type = DI_RADIOBUTTON;
  Items[ProcOk].Type = DI_BUTTON;
  auto Show = [&](intptr_t Param) {
    return Record.Tail.DialogEx(S.ModuleNumber, -1, -1, 30, 8, nullptr, Items, ProcCount, 0, 0,
                                RecordingProc, Param);
  };
  DialogAnswer A;
  A.Actions = {ClickItem(ProcCheck), DoubleClickItem(ProcRadio)};
  H.AnswerDialog(A);
  EXPECT_EQ(Show(77), ProcRadio);
  // A double click is heard as a plain click first and then as a double click. The close carries
  // the result set by DM_CLOSE, which is item 1.
  EXPECT_EQ(Record.Log, std::vector<std::string>({"init 77", "click 0", "click 1", "click 1 double", "close 1"}));
  // The checkbox stays clear because the procedure returned 1 for its click.
  EXPECT_EQ(Items[ProcCheck].Selected, 0);
  EXPECT_EQ(Items[ProcRadio].Selected, 1);
  EXPECT_TRUE(LastCall().DialogData.WithProc);

  // A close the procedure refuses leaves the dialog open for what follows.
  Record.Log.clear();
  Record.KeepOpen = 1;
  // Esc is refused once and logged as "close -1". The click on Ok then closes the dialog with 2.
  A.Actions = {PressEsc(), ClickItem(ProcOk)};
  H.AnswerDialog(A);
  EXPECT_EQ(Show(0), ProcOk);
  EXPECT_EQ(Record.Log, std::vector<std::string>({"init 0", "close -1", "click 2", "close 2"}));
  ExpectNoEmulatorFailures();
}

TEST_F(EmulatorServices, DialogHistoriesOnlyForAConfirmedDialog) {
  FarDialogItem Items[2];
  memset(Items, 0, sizeof Items);
  Items[0].Type = DI_EDIT, Items[0].Flags = DIF_HISTORY, Items[0].History = "Names";
  Items[1].Type = DI_BUTTON, Items[1].DefaultButton = 1;
  DialogAnswer A;
  A.Actions = {TypeText(0, "cancelled"), PressEsc()};
  H.AnswerDialog(A);
  // The dialog ends with Esc, so the typed text must not reach the history.
  S.Dialog(S.ModuleNumber, -1, -1, 40, 10, nullptr, Items, 2);
  EXPECT_TRUE(H.Histories.empty());
  A.Actions = {TypeText(0, "kept"), PressEnter()};
  H.AnswerDialog(A);
  // Enter closes through the default button, index 1, and only this confirmed close adds a history
  // entry.
  EXPECT_EQ(S.Dialog(S.ModuleNumber, -1, -1, 40, 10, nullptr, Items, 2), 1);
  ASSERT_EQ(H.Histories.size(), 1u);
  EXPECT_EQ(H.Histories[0].Name, "Names");
  EXPECT_EQ(H.Histories[0].Text, "kept");
  EXPECT_STREQ(Items[0].History, "Names") << "a history edit's name stays";
}

TEST_F(EmulatorServices, MessageBoxes) {
  const char *Lines[] = {"Title", "Body", "OK", "Cancel"};
  H.AnswerMessage(1);
  // Four lines are the title, the body and two buttons. The queued answer 1 selects the second
  // button.
  EXPECT_EQ(S.Message(S.ModuleNumber, FMSG_WARNING, nullptr, Lines, 4, 2), 1);
  // With no buttons the box is shown and 0 comes back at once, without using an answer.
  EXPECT_EQ(S.Message(S.ModuleNumber, 0, nullptr, Lines, 2, 0), 0) << "no buttons: 0 at once";
  EXPECT_TRUE(LastCall().MessageData.Shown);
  // A title alone is not shown and returns -1, even when the one line is counted as a button.
  EXPECT_EQ(S.Message(S.ModuleNumber, 0, nullptr, Lines, 1, 0), -1) << "one line: nothing shown";
  EXPECT_FALSE(LastCall().MessageData.Shown);
  EXPECT_EQ(S.Message(S.ModuleNumber, 0, nullptr, Lines, 1, 1), -1) << "nor with a button";
  SetLastError(ERROR_FILE_NOT_FOUND);
  H.AnswerMessage(-1);
  // FMSG_ERRORTYPE adds the system's text for the last error. It is stored with its line breaks
  // turned into blanks.
  EXPECT_EQ(S.Message(S.ModuleNumber, FMSG_ERRORTYPE, nullptr, Lines, 3, 1), -1);
  std::string Error = LastCall().MessageData.ErrorText;
  EXPECT_FALSE(Error.empty());
  EXPECT_EQ(Error.find_first_of("\r\n"), std::string::npos) << "breaks become blanks";
  // Render draws the box, so the title framed by blanks and the bracketed button must both appear
  // in it.
  std::string Shown = H.Render(LastCall());
  EXPECT_NE(Shown.find(" Title "), std::string::npos) << Shown;
  EXPECT_NE(Shown.find("[ OK ]"), std::string::npos) << Shown;
  // With FMSG_ERRORTYPE one line is enough; no error, no error text.
  SetLastError(0);
  // With FMSG_ERRORTYPE the error text counts as a line, so the lone title is shown; a last error
  // of 0 adds no text.
  EXPECT_EQ(S.Message(S.ModuleNumber, FMSG_ERRORTYPE, nullptr, Lines, 1, 0), 0);
  EXPECT_TRUE(LastCall().MessageData.Shown);
  EXPECT_EQ(LastCall().MessageData.ErrorText, "");
}

TEST_F(EmulatorServices, ScreensMustBeRestoredOnce) {
  // Each save gets its own handle and is counted as open until it is restored.
  void *A = S.SaveScreen(0, 0, -1, -1);
  void *B = S.SaveScreen(0, 0, -1, -1);
  EXPECT_NE(A, B);
  EXPECT_EQ(H.OpenScreens(), 2);
  S.RestoreScreen(A);
  S.RestoreScreen(B);
  EXPECT_EQ(H.OpenScreens(), 0);
  // A handle already restored is not restored again; the call records one failure.
  S.RestoreScreen(A);
  EXPECT_EQ(H.TakeFailures().size(), 1u);
}

TEST_F(EmulatorServices, CommandLineInsertsAtItsCursor) {
  H.CommandLine = "ab";
  H.CommandLineCursor = 1;
  // "XY" goes in at cursor 1, which gives "aXYb", and the cursor moves past it to 1 + 2 = 3.
  S.Control(INVALID_HANDLE_VALUE, FCTL_INSERTCMDLINE, (void *)"XY");
  EXPECT_EQ(H.CommandLine, "aXYb");
  EXPECT_EQ(H.CommandLineCursor, 3u);
}

TEST_F(EmulatorServices, CmpNameMasks) {
  struct Case {
    const char *Mask, *Name;
    // When SkipPath is nonzero, only the part after the last separator is compared. A backslash, a
    // slash and a drive colon all count, so "C:\\a\\b" is compared as "b" and fails "a*".
    int SkipPath;
    bool Match;
  } Cases[] = {
      {"*.*", "README", 0, true},        {"*.*", "a.b.c", 0, true},
      {"*.c", "MAIN.C", 0, true},        {"*.c", "main.cpp", 0, false},
      {"?.h", "a.h", 0, true},           {"?.h", "ab.h", 0, false},
      {"[a-c,_]*", "_x", 0, true},       {"[a-c,_]*", "dx", 0, false},
      {"*.txt", "C:\\dir\\a.txt", 1, true}, {"a*", "C:\\dir\\b\\a1", 1, true},
      {"a*", "C:\\a\\b", 1, false},      {"*", "", 0, true},
      {"abc", "abc", 0, true},           {"abc", "abcd", 0, false},
      // Sets: a comma is a member; one character compares case-sensitively.
      {"[,]x", ",x", 0, true},           {"[a,b]", ",", 0, true},
      {"[a]*", "abc", 0, true},          {"[a]*", "Abc", 0, false},
      {"[a-c]*", "Bx", 0, true},         {"[ab]", "B", 0, true},
      {"a[b", "a[b", 0, true},           {"a[b", "ab", 0, false},
      // Extensions: "*." takes names without one; "name." and "name.*" take "name".
      {"*.", "readme", 0, true},         {"*.", "read.me", 0, false},
      {"name.", "name", 0, true},        {"name.*", "NAME", 0, true},
      {"*.txt", "C:dir.txt", 1, true},   {"*.*", "d:/x/y.z", 1, true},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::string(C.Mask) + " ~ " + C.Name);
    // The result is compared as a truth value, so any nonzero return counts as a match.
    EXPECT_EQ(S.CmpName(C.Mask, C.Name, C.SkipPath) != 0, C.Match);
  }
}

// The OEM code page's letters fold too, Cyrillic where the page has it.
TEST_F(EmulatorServices, CmpNameFoldsOemLetters) {
  // Converts to the OEM code page and returns an empty string if any character had no OEM form, so
  // each check below runs only where the page has the letters.
  auto Oem = [](const wchar_t *W) {
    char B[16] = "";
    BOOL Lost = FALSE;
    WideCharToMultiByte(CP_OEMCP, 0, W, -1, B, sizeof B, nullptr, &Lost);
    return Lost ? std::string() : std::string(B);
  };
  std::string Lower = Oem(L"\u0434\u043e\u043a.txt"), Upper = Oem(L"\u0414\u041e\u041a.TXT");
  std::string E1 = Oem(L"\u00e9"), E2 = Oem(L"\u00c9");
  bool Tested = false;
  if (!Lower.empty() && !Upper.empty()) {
    EXPECT_TRUE(S.CmpName(Lower.c_str(), Upper.c_str(), 0)) << "Cyrillic";
    // A set of one character compares case-sensitively, so the lower-case letter in brackets must
    // miss the upper-case name.
    EXPECT_FALSE(S.CmpName(("[" + Lower.substr(0, 1) + "]*").c_str(), Upper.c_str(), 0))
        << "a one-character set stays case-sensitive";
    Tested = true;
  }
  if (!E1.empty() && !E2.empty()) {
    EXPECT_TRUE(S.CmpName(("caf" + E1).c_str(), ("CAF" + E2).c_str(), 0)) << "accented";
    Tested = true;
  }
  // The test is skipped, not passed, when the code page can check neither kind of letter.
  if (!Tested) GTEST_SKIP() << "the OEM code page " << GetOEMCP() << " has neither letter";
}

// The editor answers as the host that the test chose; a reset brings back
// the 1.7x host.
TEST_F(EmulatorServices, EditorAnswersAsTheChosenHost) {
  H.Editor.SetText("one\ntwo");
  H.Editor.SetFileName("C:\\dir\\f.txt");
  H.Editor.SetAnsiMode(true);
  EditorInfo Info;
  S.EditorControl(ECTL_GETINFO, &Info);
  EXPECT_EQ(Info.AnsiMode, 1);
  const char *Name = Info.FileName;
  S.EditorControl(ECTL_GETINFO, &Info);
  // Two calls give the same FileName pointer under the Classic profile.
  EXPECT_EQ(Info.FileName, Name) << "the 1.7x host's name stays put";

  H.Profile = HostProfile::Later;
  S.EditorControl(ECTL_GETINFO, &Info);
  // Under the Later profile AnsiMode reads 0 even though the editor was set to ANSI mode.
  EXPECT_EQ(Info.AnsiMode, 0);
  EXPECT_STREQ(Info.FileName, "C:\\dir\\f.txt");
  EditorGetString G = {};
  G.StringNumber = 1;
  S.EditorControl(ECTL_GETSTRING, &G);
  // The Later profile hands back a pointer to its own copy, not into the editor's line storage.
  EXPECT_NE(G.StringText, H.Editor.Line(1).Text.data()) << "a copy";
  S.EditorControl(ECTL_INSERTTEXT, (void *)"a\nb");
  // The text started as two lines, and "a\nb" adds a third because a bare LF breaks the line.
  EXPECT_EQ(H.Editor.LineCount(), 3) << "LF breaks in the later hosts";

  H.Reset();
  EXPECT_EQ(H.Profile, HostProfile::Classic);
}

// Inserted text is OEM; an ANSI-mode editor keeps it in its own table, and
// hands it back to OEM on request.
TEST_F(EmulatorServices, AnsiModeEditorConvertsInsertedText) {
  std::string Oem = "caf\x82 \x9C";
  std::string Ansi = Oem;
  // Converts the copy in place. The assertion makes sure the code page changes these bytes, or the
  // test would prove nothing.
  OemToCharBuffA(&Ansi[0], &Ansi[0], (DWORD)Ansi.size());
  ASSERT_NE(Ansi, Oem);
  H.Editor.SetText("");
  H.Editor.SetAnsiMode(true);
  S.EditorControl(ECTL_INSERTTEXT, (void *)Oem.c_str());
  // The inserted OEM text is stored in the editor's ANSI table.
  EXPECT_EQ(H.Editor.Line(0).Text, Ansi);
  std::string Back = H.Editor.Line(0).Text;
  EditorConvertText C = {&Back[0], (int)Back.size()};
  // ECTL_EDITORTOOEM converts the buffer in place, so Back must equal the original OEM bytes.
  S.EditorControl(ECTL_EDITORTOOEM, &C);
  EXPECT_EQ(Back, Oem);
}

TEST_F(EmulatorServices, FaultsOnRequest) {
  // With no count given, only the next call to that service fails; later calls work normally
  // again.
  H.FailCall(Service::CmpName, Fault::ErrorResult);
  EXPECT_EQ(S.CmpName("*", "a", 0), 0);
  EXPECT_EQ(S.CmpName("*", "a", 0), 1) << "only the next call fails";
  // The count picks which call fails, here the second call to GetMsg after this one.
  H.FailCall(Service::GetMsg, Fault::NullText, 2);
  EXPECT_NE(S.GetMsg(S.ModuleNumber, 0), nullptr);
  EXPECT_EQ(S.GetMsg(S.ModuleNumber, 0), nullptr) << "the second call fails";
  H.FailCall(Service::EditorControl, Fault::NullText);
  EditorInfo Info;
  S.EditorControl(ECTL_GETINFO, &Info);
  // With the NullText fault, GetInfo fills FileName with null instead of a name.
  EXPECT_EQ(Info.FileName, nullptr);
}

TEST(EmulatorLanguage, FileFormat) {
  char Path[MAX_PATH];
  GetTempPathA(MAX_PATH, Path);
  std::string File = std::string(Path) + "emulator_lang_test.lng";
  FILE *F = fopen(File.c_str(), "wb");
  // Comment lines and blank lines are skipped. Lines may end with CRLF or with a bare LF. Only the
  // first name after ".Language=" is kept. The outer quotes are stripped and inner quotes stay,
  // and "" gives an empty message.
  fputs("// comment\r\n\r\n.Language=Russian,Russian\r\n\"first\"\r\n// skipped\r\n\"with \"quotes\"\"\n\"\"\n", F);
  fclose(F);
  std::string Lang;
  std::vector<std::string> Msgs;
  ASSERT_TRUE(ReadLanguageFile(File, &Lang, &Msgs));
  EXPECT_EQ(Lang, "Russian");
  EXPECT_EQ(Msgs, (std::vector<std::string>{"first", "with \"quotes\"", ""}));
  // The file is written to the temp directory and removed once it has been read.
  DeleteFileA(File.c_str());
}
