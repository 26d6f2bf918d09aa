// Marquee's message-box and dialog builders, compiled into the test and
// talking to the emulator through Marquee's own startup information.
#include "fixture.h"
#include "face1/dialogs.h"
#include "frame/frame.h"

#include <stdlib.h>
#include <string.h>

using namespace emu;
// The builders' values: texts in OEM.
using host::Bool;
using host::Flag;
using host::Int;
using host::String;
using host::Text;

// What the frame offers the builders.
PluginStartupInfo StartupInfo;
// Only the low seven bits of MsgNumber pick the message, so 0x85 and 5 both fetch message 5. The
// module number comes from the global StartupInfo copy, which is only filled once SetUp has run.
const char *GetMsgText(int MsgNumber) {
  return StartupInfo.GetMsg(StartupInfo.ModuleNumber, MsgNumber & 0x7F);
}

// Loads Marquee and copies its startup information into the global StartupInfo, so builders
// compiled into the test fetch message texts from the emulator's table for the loaded plug-in.
class MarqueeDialogs : public HostTest {
protected:
  Plugin *P = nullptr;
  void SetUp() override {
    HostTest::SetUp();
    P = LoadMarquee();
    ASSERT_TRUE(P);
    // This copy has to come before any builder call, because GetMsgText reads GetMsg and
    // ModuleNumber from this global.
    memcpy(&StartupInfo, P->StartupInfo, sizeof StartupInfo);
  }
  // Eight values for one item.
  static void Item(std::vector<TaggedValue> &V, int Type, int X1, int Y1, int X2, TaggedValue Focus,
                   TaggedValue Selected, int Flags, TaggedValue Data) {
    // An item is eight consecutive values in this order: Type, X1, Y1, X2, Focus, Selected, Flags,
    // Data. The builders consume the vector in groups of eight, so the order here must match.
    const TaggedValue Values[] = {Int<char>(Type), Int<char>(X1), Int<char>(Y1),    Int<char>(X2),
                                  Focus,           Selected,      Int<char>(Flags), Data};
    V.insert(V.end(), Values, Values + 8);
  }
  static void Frame(std::vector<TaggedValue> &V) {
    // Frame's Y1 of 7 is not kept: the builder forces the frame's top row to 1 and derives its
    // bottom row from the last item.
    Item(V, DI_DOUBLEBOX, 3, 7, 30, Bool<char>(false), Bool<char>(false), 0, Int<char>(MTitle));
  }
  static void Button(std::vector<TaggedValue> &V, int Y, int Msg) {
    Item(V, DI_BUTTON, 0, Y, 0, Bool<char>(false), Bool<char>(false), DIF_CENTERGROUP,
         Int<char>(Msg));
  }
  int Run(const std::vector<TaggedValue> &V, int DefaultIndex, const char *Help = "Edit") {
    // The count passed is the number of values, not items. DefaultIndex -1 leaves the default to
    // the button rule.
    return RunDialog(Help, V.data(), (int)V.size(), DefaultIndex);
  }
  const DialogCall &LastDialog() { return LastCall().DialogData; }
};

TEST_F(MarqueeDialogs, ItemsBecomeHostRecords) {
  unsigned char Chosen = 200;
  char *Var = strdup("initial");
  char *NullVar = nullptr;
  static const char History[] = "Some-History";
  std::vector<TaggedValue> V;
  Frame(V);
  Item(V, DI_RADIOBUTTON, 5, 2, 0, Bool<char>(true), Flag<char>(&Chosen), DIF_GROUP,
       Int<char>(MScheme1));
  Item(V, DI_EDIT, 5, 3, 28, Bool<char>(false), Text<char>(History), DIF_HISTORY,
       String<char>(&Var));
  Item(V, DI_EDIT, 5, 4, 28, Bool<char>(false), Bool<char>(true), 0, String<char>(nullptr));
  Item(V, DI_EDIT, 5, 5, 28, Bool<char>(false), Bool<char>(false), 0, String<char>(&NullVar));
  Item(V, DI_TEXT, 2, 6, 30, Bool<char>(false), Bool<char>(false), DIF_SEPARATOR,
       Text<char>("literal"));
  Item(V, DI_TEXT, 5, 7, 0, Bool<char>(false), Bool<char>(false), 0, Bool<char>(true));
  Button(V, 8, MOk);
  H.AnswerDialog({});
  EXPECT_EQ(Run(V, -1), -1);
  const DialogCall &D = LastDialog();
  // -1 for X1 and Y1 is what the builder passes for the dialog's position. The size comes from the
  // items: X2 = 30 + 4 = 34 from the frame, and Y2 = 8 + 3 = 11 from the button's row.
  EXPECT_EQ(D.X1, -1);
  EXPECT_EQ(D.Y1, -1);
  EXPECT_EQ(D.X2, 34) << "frame X2 + 4";
  EXPECT_EQ(D.Y2, 11) << "last item's Y1 + 3";
  EXPECT_EQ(D.HelpTopic, "Edit");
  ASSERT_EQ(D.Items.size(), 8u);
  const FarDialogItem *I = D.Items.data();
  EXPECT_EQ(I[0].Type, DI_DOUBLEBOX);
  EXPECT_EQ(I[0].X1, 3);
  // The frame is forced to Y1 1. Its Y2 of 9 is the last item's row 8 plus one.
  EXPECT_EQ(I[0].Y1, 1) << "the frame's top row is forced";
  EXPECT_EQ(I[0].X2, 30);
  EXPECT_EQ(I[0].Y2, 9) << "the frame ends below the last item";
  EXPECT_EQ(I[0].Data, P->Msg(MTitle));
  // A true Focus arrives as -1, while a true Selected (item 3) arrives as 1.
  EXPECT_EQ(I[1].Focus, -1);
  EXPECT_EQ(I[1].Selected, 200) << "the flag's value";
  EXPECT_EQ(I[1].Flags, (FARDWORD)DIF_GROUP);
  EXPECT_EQ(I[1].Data, P->Msg(MScheme1));
  EXPECT_EQ(I[2].Focus, 0);
  EXPECT_EQ(I[2].History, History) << "a text as Selected is the history name's address";
  EXPECT_STREQ(I[2].Data, "initial");
  EXPECT_EQ(I[3].Selected, 1);
  EXPECT_STREQ(I[3].Data, "") << "null string address";
  EXPECT_STREQ(I[4].Data, "") << "string variable holding null";
  EXPECT_STREQ(I[5].Data, "") << "literal texts are not shown as Data";
  EXPECT_STREQ(I[6].Data, "") << "a boolean Data";
  // Every item after the frame gets Y2 0. Only item 7, the single button, is the default, because
  // DefaultIndex is -1.
  for (int K = 1; K < 8; K++) {
    SCOPED_TRACE(K);
    EXPECT_EQ(I[K].Y2, 0);
    EXPECT_EQ(I[K].DefaultButton, K == 7 ? -1 : 0);
  }
  // An empty answer closes the dialog with -1, so nothing is written back and both variables keep
  // their old values.
  EXPECT_STREQ(Var, "initial");
  EXPECT_EQ(NullVar, nullptr);
  free(Var);
}

TEST_F(MarqueeDialogs, DefaultButtonRule) {
  struct Case {
    int DefaultIndex;
    int Buttons;
    int Expected;  // the one default item, or -1 for none
    const char *Why;
  } Cases[] = {
      {-1, 2, 2, "the first of two buttons"},
      {-1, 0, -1, "no button, no default"},
      {1, 2, 1, "an index wins over the buttons, whatever its type"},
      {3, 2, 3, "the second button by index"},
      {99, 2, -1, "an index past the items marks nothing"},
  };
  // Item 0 is the frame, item 1 is a text, and the buttons start at item 2. So index 1 marks the
  // text item, and 99 is past the end.
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Why);
    std::vector<TaggedValue> V;
    Frame(V);
    Item(V, DI_TEXT, 5, 2, 0, Bool<char>(false), Bool<char>(false), 0, Int<char>(MSchemeLabel));
    for (int B = 0; B < C.Buttons; B++) Button(V, 4, B == 0 ? MOk : MCancel);
    H.AnswerDialog({});
    Run(V, C.DefaultIndex);
    const DialogCall &D = LastDialog();
    // At most one item carries DefaultButton -1, and every other item carries 0.
    for (size_t K = 0; K < D.Items.size(); K++)
      EXPECT_EQ(D.Items[K].DefaultButton, (int)K == C.Expected ? -1 : 0) << "item " << K;
  }
}

TEST_F(MarqueeDialogs, WriteBackOnlyWhenNotCancelled) {
  struct Case {
    int Close;
    bool Written;
  } Cases[] = {{-1, false}, {3, true} /* the cancel button */, {2, true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Close);
    unsigned char Touched = 0, Untouched = 0x2A;
    char *Edited = strdup("before");
    char *Other = strdup("other");
    std::vector<TaggedValue> V;
    Frame(V);
    Item(V, DI_RADIOBUTTON, 5, 2, 0, Bool<char>(false), Flag<char>(&Touched), 0,
         String<char>(&Edited));
    Item(V, DI_EDIT, 5, 3, 20, Bool<char>(false), Flag<char>(&Untouched), 0, String<char>(&Other));
    Button(V, 5, MOk);
    Button(V, 5, MCancel);
    DialogAnswer A;
    A.Texts = {{2, "after"}};
    A.Close = C.Close;
    // A value past one byte: only its low byte goes back into the flag.
    A.During = [](FarDialogItem *Items, int) {
      // 0x101 keeps its low byte 1 for Touched, and 0x1FF keeps 0xFF for Untouched. The text typed
      // into item 1 becomes the new Edited string.
      Items[1].Selected = 0x101;
      Items[2].Selected = 0x1FF;
      strcpy(Items[1].Data, "typed");
    };
    H.AnswerDialog(A);
    // Run returns the index the host reported as closing the dialog.
    EXPECT_EQ(Run(V, -1), C.Close);
    EXPECT_EQ(Touched, C.Written ? 1 : 0);
    EXPECT_EQ(Untouched, C.Written ? 0xFF : 0x2A);
    EXPECT_STREQ(Edited, C.Written ? "typed" : "before");
    EXPECT_STREQ(Other, C.Written ? "after" : "other");
    free(Edited);
    free(Other);
  }
}

TEST_F(MarqueeDialogs, IncompleteItemIsIgnored) {
  std::vector<TaggedValue> V;
  Frame(V);
  for (int K = 1; K < 10; K++)
    Item(V, DI_TEXT, 5, K + 1, 0, Bool<char>(false), Bool<char>(false), 0, Int<char>(MSchemeLabel));
  // Nine text items plus the frame make 80 values. Growing the vector to 87 appends seven default
  // values, which do not form a whole item, so they are dropped.
  V.resize(87);  // ten whole items and seven values of an eleventh
  ASSERT_EQ(V.size(), 87u);
  H.AnswerDialog({});
  Run(V, -1);
  EXPECT_EQ(LastDialog().Items.size(), 10u);
  // Y2 comes from the last whole item: its row 10 plus 3.
  EXPECT_EQ(LastDialog().Y2, 10 + 3);

  H.Calls.clear();
  V.resize(7);
  // With fewer than eight values there is no item, so the dialog is never requested from the host.
  EXPECT_EQ(Run(V, -1), -1) << "no whole item: nothing to show";
  EXPECT_TRUE(H.Calls.empty());
}

TEST_F(MarqueeDialogs, LongTextsAreCutToTheField) {
  std::string Long(5000, 'm');
  // Every seventh character varies, so a shifted or misaligned prefix would not compare equal.
  for (size_t K = 0; K < Long.size(); K += 7) Long[K] = (char)('a' + K % 26);
  struct Case {
    const char *Typed;  // null: the user leaves the field alone
    std::string After;
  } Cases[] = {
      {nullptr, Long},  // left as shown, the text keeps its whole length
      {"short", "short"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Typed ? C.Typed : "untouched");
    char *Var = strdup(Long.c_str());
    std::vector<TaggedValue> V;
    Frame(V);
    Item(V, DI_EDIT, 5, 2, 28, Bool<char>(true), Bool<char>(false), 0, String<char>(&Var));
    Button(V, 4, MOk);
    DialogAnswer A;
    if (C.Typed) A.Texts = {{1, C.Typed}};
    A.Close = 2;
    H.AnswerDialog(A);
    EXPECT_EQ(Run(V, -1), 2);
    const FarDialogItem &Field = LastDialog().Items[1];
    // The field shows only the first 511 characters, however long the variable is.
    ASSERT_EQ(strnlen(Field.Data, sizeof Field.Data), 511u);
    EXPECT_TRUE(std::string(Field.Data) == Long.substr(0, 511));
    EXPECT_EQ(strlen(Var), C.After.size());
    // Left untouched, the field's text equals the shown prefix, so the variable keeps all 5000
    // characters. A typed text replaces it.
    EXPECT_TRUE(Var == C.After);
    free(Var);
  }

  // Edited to a text that shares the first 511 characters: that is what the user left.
  char *Var = strdup(Long.c_str());
  std::vector<TaggedValue> V;
  Frame(V);
  Item(V, DI_EDIT, 5, 2, 28, Bool<char>(true), Bool<char>(false), 0, String<char>(&Var));
  Button(V, 4, MOk);
  DialogAnswer A;
  // The answer is 510 characters and differs from the 511 shown, so it is written back and the
  // variable shrinks to 510.
  A.Texts = {{1, Long.substr(0, 510)}};
  A.Close = 2;
  H.AnswerDialog(A);
  Run(V, -1);
  EXPECT_EQ(strlen(Var), 510u);
  free(Var);
}

TEST_F(MarqueeDialogs, NullMessageTextShowsEmpty) {
  std::vector<TaggedValue> V;
  Frame(V);
  Button(V, 3, MOk);
  // GetMsg returns null here, and the frame's title is shown as an empty text.
  H.FailCall(Service::GetMsg, Fault::NullText);
  H.AnswerDialog({});
  Run(V, -1);
  EXPECT_STREQ(LastDialog().Items[0].Data, "");
}

TEST_F(MarqueeDialogs, MessageBoxLines) {
  unsigned char Chosen = 1;
  char *Var = strdup("var");
  // In a message box, message numbers and texts become lines. Bool, Flag and String values each
  // become " ", a null text becomes "", and the last two values are the two buttons.
  const TaggedValue Lines[] = {
      Int<char>(MFileTypesTitle), Text<char>("plain text"), Bool<char>(true),   Flag<char>(&Chosen),
      String<char>(&Var),         Text<char>(nullptr),      Int<char>(MDelete), Int<char>(MCancel)};
  struct Case {
    int Answer, Result;
  } Cases[] = {{1, 1}, {0, 0}, {-1, -1}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Answer);
    H.Calls.clear();
    H.AnswerMessage(C.Answer);
    // The return value is the host's answer, passed through unchanged for 1, 0 and -1.
    EXPECT_EQ(ShowMessageBox(FMSG_WARNING | FMSG_LEFTALIGN, "Exception", Lines, 8, 2), C.Result);
    const MessageCall &M = LastCall().MessageData;
    EXPECT_EQ(M.Flags, (FARDWORD)(FMSG_WARNING | FMSG_LEFTALIGN));
    EXPECT_EQ(M.HelpTopic, "Exception");
    EXPECT_EQ(M.ButtonsNumber, 2);
    std::vector<std::string> Expected = {P->Msg(MFileTypesTitle), "plain text", " ", " ", " ", "",
                                         P->Msg(MDelete), P->Msg(MCancel)};
    EXPECT_EQ(M.Lines, Expected);
  }
  free(Var);
}
