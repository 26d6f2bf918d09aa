// Every menu, dialog and box the three plug-ins show, in English and in
// Russian, as the host places it on a console of 80 x 25: each item inside
// its frame and clear of the frame's lines and of the other items, no empty
// first or last row inside a dialog's frame, every line within what the
// window can show, each hot key once, and F1 naming the screen's own topic
// of the help file in that language.
#include "almanac_fixture.h"
#include "netstub/netstub.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace emu;

namespace {

const int ScreenWidth = 80, ScreenHeight = 25;

// The language files' code page: the Russian ones are in 866, whatever the
// test's own OEM code page is.
const UINT TextCodePage = 866;

std::string ToUtf8(const std::string &Oem) {
  std::wstring W(Oem.size(), L'\0');
  W.resize(MultiByteToWideChar(TextCodePage, 0, Oem.data(), (int)Oem.size(), &W[0], (int)W.size()));
  std::string Out(W.size() * 3, '\0');
  Out.resize(WideCharToMultiByte(CP_UTF8, 0, W.data(), (int)W.size(), &Out[0], (int)Out.size(),
                                 nullptr, nullptr));
  return Out;
}

// Hot keys compare as the host compares them: letters of either case alike,
// Cyrillic ones too.
wchar_t FoldKey(char Key) {
  wchar_t W = 0;
  MultiByteToWideChar(TextCodePage, 0, &Key, 1, &W, 1);
  return (wchar_t)(uintptr_t)CharUpperW((LPWSTR)(uintptr_t)W);
}

std::string Shown(const PlacedItem &P) { return "\"" + ToUtf8(P.Text) + "\""; }

bool Inside(const PlacedItem &P, const PlacedItem &Box, int Margin) {
  return P.X1 >= Box.X1 + Margin && P.X2 <= Box.X2 - Margin && P.Y1 > Box.Y1 && P.Y2 < Box.Y2;
}

bool Meets(const PlacedItem &A, const PlacedItem &B) {
  return A.X1 <= B.X2 && B.X1 <= A.X2 && A.Y1 <= B.Y2 && B.Y1 <= A.Y2;
}

// Picks the frame as the box with the largest width times height, taking differences of its
// corners. On a tie the earlier box is kept, because the comparison is strict. Every other item is
// then measured against that frame.
void CheckDialog(const ScreenLayout &L, std::vector<std::string> &Faults) {
  const PlacedItem *Frame = nullptr;
  for (const PlacedItem &P : L.Items)
    if (P.Kind == PlacedItem::Box &&
        (!Frame ||
         (P.X2 - P.X1) * (P.Y2 - P.Y1) > (Frame->X2 - Frame->X1) * (Frame->Y2 - Frame->Y1)))
      Frame = &P;
  if (!Frame) {
    Faults.push_back("the dialog has no frame");
    return;
  }
  bool FirstRowUsed = false, LastRowUsed = false;
  for (const PlacedItem &P : L.Items) {
    if (&P == Frame) continue;
    // Any item but the frame, boxes and separators included, counts as using a row if its span
    // covers that row. The row is the one just under the frame's top line, or the one just above
    // its bottom line.
    FirstRowUsed |= P.Y1 <= Frame->Y1 + 1 && P.Y2 >= Frame->Y1 + 1;
    LastRowUsed |= P.Y1 <= Frame->Y2 - 1 && P.Y2 >= Frame->Y2 - 1;
    if (P.Kind == PlacedItem::Separator) {
      // A separator must lie strictly between the frame's top and bottom rows and run exactly from
      // the frame's left column to its right one.
      if (P.Y1 <= Frame->Y1 || P.Y1 >= Frame->Y2 || P.X1 != Frame->X1 || P.X2 != Frame->X2)
        Faults.push_back("the separator in row " + std::to_string(P.Y1) +
                         " does not join the frame's sides");
      continue;
    }
    // A blank column between an item and the frame's sides; boxes inside
    // the frame only have to stay inside.
    int Margin = P.Kind == PlacedItem::Box ? 1 : 2;
    if (!Inside(P, *Frame, Margin))
      Faults.push_back("item " + std::to_string(P.Index) + " " + Shown(P) +
                       (Meets(P, *Frame) ? " touches or crosses the frame"
                                         : " lies outside the frame"));
    // A non-box item that meets an inner box must sit inside it with the same two-column margin.
    // Items that do not meet any inner box are not affected. The frame is skipped here because it
    // was checked above.
    for (const PlacedItem &Box : L.Items)
      if (&Box != Frame && &Box != &P && Box.Kind == PlacedItem::Box && P.Kind != PlacedItem::Box &&
          Meets(P, Box) && !Inside(P, Box, 2))
        Faults.push_back("item " + std::to_string(P.Index) + " " + Shown(P) +
                         " touches or crosses the box " + Shown(Box));
  }
  if (!FirstRowUsed) Faults.push_back("the first row inside the frame is empty");
  if (!LastRowUsed) Faults.push_back("the last row inside the frame is empty");
  // The frame is tested here too. The title plus one blank on each side must fit between the box's
  // side lines. For example, a box from column 10 to 30 leaves 19 columns, so a title of up to 17
  // characters passes.
  for (const PlacedItem &P : L.Items)
    if (P.Kind == PlacedItem::Box && (int)P.Text.size() + 2 > P.X2 - P.X1 - 1)
      Faults.push_back("the title " + Shown(P) + " is wider than its box");
  // Items of one row keep a blank column between them.
  for (size_t A = 0; A < L.Items.size(); A++)
    for (size_t B = A + 1; B < L.Items.size(); B++) {
      // Boxes, items whose right edge lies left of their left edge, and pairs that share an Index
      // are not compared.
      const PlacedItem &I = L.Items[A], &J = L.Items[B];
      // (A separator and its own text share a row.)
      if (I.Kind == PlacedItem::Box || J.Kind == PlacedItem::Box || I.X2 < I.X1 || J.X2 < J.X1 ||
          I.Index == J.Index)
        continue;
      PlacedItem Wider = I;
      Wider.X1--, Wider.X2++;
      if (Meets(Wider, J))
        Faults.push_back("items " + std::to_string(I.Index) + " " + Shown(I) + " and " +
                         std::to_string(J.Index) + " " + Shown(J) +
                         (Meets(I, J) ? " overlap" : " touch"));
    }
}

// Checks menus and message boxes. The widest line must fit in Room, and every placed line must end
// above the window's bottom row.
void CheckLines(const UiCall &C, const ScreenLayout &L, std::vector<std::string> &Faults) {
  if (L.Longest > L.Room)
    Faults.push_back("a line of " + std::to_string(L.Longest) + " characters is wider than the " +
                     std::to_string(L.Room) + " the window can show");
  for (const PlacedItem &P : L.Items)
    if (P.Y2 >= L.Y2)
      Faults.push_back("line " + std::to_string(P.Index) + " " + Shown(P) +
                       " is below the window's last row");
  if (C.Type != UiCall::Menu) return;
  // Columns divided by vertical lines keep them in one place.
  std::vector<size_t> Columns;
  // L.Items is indexed by menu item, so this assumes Place yields one placed line per menu item,
  // in menu order. Separators and lines without bars are skipped and leave Columns as it was.
  for (size_t K = 0; K < C.MenuData.Items.size(); K++) {
    std::vector<size_t> Bars;
    // Each search restarts one past the previous hit, so bars in adjacent columns are all
    // recorded.
    for (size_t At = 0; (At = L.Items[K].Text.find('\xB3', At)) != std::string::npos; At++)
      Bars.push_back(At);
    if (C.MenuData.Items[K].Separator || Bars.empty()) continue;
    if (!Columns.empty() && Bars != Columns)
      Faults.push_back("line " + std::to_string(K) + " " + Shown(L.Items[K]) +
                       " has its column lines out of line");
    // Each line is compared with the last earlier line that had bars. A single line with bars at
    // other offsets is therefore reported, and so is the next line with bars after it.
    Columns = Bars;
  }
  for (size_t K = 0; K < C.MenuData.Items.size(); K++)
    if (C.MenuData.Items[K].Checked && L.Items[K].Text.empty())
      Faults.push_back("the empty line " + std::to_string(K) + " carries a check mark");
}

// What is wrong with a call as the host shows it on the screen.
std::vector<std::string> ScreenFaults(const UiCall &C) {
  // Places the call on the 80 x 25 screen, checks the window's corners against it, then runs the
  // dialog checks or the line checks. Last comes a duplicate hot-key scan over every placed item.
  std::vector<std::string> Faults;
  ScreenLayout L = Place(C, ScreenWidth, ScreenHeight);
  if (L.X1 < 0 || L.Y1 < 0 || L.X2 >= ScreenWidth || L.Y2 >= ScreenHeight)
    Faults.push_back("the window (" + std::to_string(L.X1) + "," + std::to_string(L.Y1) +
                     ")-(" + std::to_string(L.X2) + "," + std::to_string(L.Y2) +
                     ") does not fit the screen");
  if (C.Type == UiCall::Dialog) CheckDialog(L, Faults);
  else CheckLines(C, L, Faults);
  std::map<wchar_t, const PlacedItem *> Keys;
  for (const PlacedItem &P : L.Items) {
    if (!P.HotKey) continue;
    // The first lookup of a key inserts a null entry, so the first item with that key is stored.
    // Each later one is reported against that first item; three items sharing a key give two
    // faults.
    const PlacedItem *&Other = Keys[FoldKey(P.HotKey)];
    if (Other)
      Faults.push_back("the hot key " + ToUtf8(std::string(1, P.HotKey)) + " marks both " +
                       Shown(*Other) + " and " + Shown(P));
    else Other = &P;
  }
  return Faults;
}

// Each screen: how to reach it, which of the calls made on the way it is,
// and the help topic its F1 opens (none for a busy notice).
class Screens;
// Each Reach queues its scripted answers first and only then loads and opens the plug-in. Call is
// an index into H.Calls, counted from zero. An empty Topic means no help topic is expected.
struct Screen {
  const char *Name;
  std::function<void(Screens &)> Reach;
  int Call;
  const char *Topic;
};

// One test case pairs a screen with a language. PrintTo gives googletest a readable description of
// each parameter.
struct ScreenCase {
  const Screen *S;
  const char *Language;
};
void PrintTo(const ScreenCase &C, std::ostream *Out) { *Out << C.S->Name << " in " << C.Language; }

// A parameterised fixture. It sets the language and the editor text before any Reach runs, and it
// adds loaders that store settings before loading.
class Screens : public AlmanacTest, public ::testing::WithParamInterface<ScreenCase> {
public:
  NetStub Net;

  void SetUp() override {
    AlmanacTest::SetUp();
    H.SetLanguage(GetParam().Language);
    H.Editor.SetText("text\r\n");
  }

  // Two file types are stored under Type0 and Type1 before loading, so the plug-in starts with
  // both.
  Plugin *LoadMarquee() {
    SetString(PluginKey("Marquee\\Type0"), "Mask", "*.c,*.cpp,*.h");
    SetString(PluginKey("Marquee\\Type0"), "Description", "C and C++");
    SetString(PluginKey("Marquee\\Type0"), "Charset", "a-zA-Z0-9_");
    SetString(PluginKey("Marquee\\Type1"), "Mask", "*.txt");
    SetString(PluginKey("Marquee\\Type1"), "Description", "Text");
    SetString(PluginKey("Marquee\\Type1"), "Charset", "a-zA-Z");
    return P = HostTest::LoadMarquee();
  }
  // Network is a text description of the network in the form of Office, passed to Net.Load; the
  // default is empty. A domain list and one stored message are written before loading.
  Plugin *LoadCourier(const char *Network = "") {
    EXPECT_TRUE(Net.Bind()) << "the stand-in netapi32.dll is not beside the test program";
    if (Net.Load) EXPECT_EQ(Net.Load(Network), 0);
    SetString(PluginKey("Courier"), "Domains", "WORKGROUP;*DC:ALPHA");
    SetString(PluginKey("Courier"), "COURIER_message0", "Lunch at noon?\r\nThe usual place.");
    return P = H.Load(DistPath("Courier/Courier.dll"), RootKey, {"OpenPlugin", "Configure"});
  }
  // Three format entries are stored before loading; Format11 has a format but no name.
  Plugin *LoadAlmanac() {
    SetString(Key("Format1"), "Name", "ISO date");
    SetString(Key("Format1"), "Format", "%Y-%m-%d");
    SetString(Key("Format2"), "Name", "Time");
    SetString(Key("Format2"), "Format", "%H:%M");
    SetString(Key("Format11"), "Format", "%d.%m.%Y");
    return AlmanacTest::LoadAlmanac();
  }

  // Press answers the next menu with a break key, and Esc answers it with Esc.
  void Press(int Code) { Menu(-1, MenuAnswer::BreakKey, Code); }
  void Esc() { Menu(-1, MenuAnswer::Esc); }
  using AlmanacTest::Dialog;
  using AlmanacTest::Key;
  using AlmanacTest::Menu;
  using HostTest::H;
  using HostTest::SetDWord;
  using HostTest::SetString;
};

// The network description used by the Courier screens. It has one network, one domain, two
// servers, two users on ALPHA, and a refuse line for bob.
const char *Office = R"(
network | Microsoft Windows Network
domain  | WORKGROUP | Microsoft Windows Network
server  | \\ALPHA | WORKGROUP
server  | \\BETA | WORKGROUP
user    | \\ALPHA | alice
user    | \\ALPHA | bob
refuse  | bob | 2273
)";

// Answers are queued in the order the screens ask for them. In MarqueeFileType, for example,
// Dialog(6) answers the configuration dialog (call 0) and Press(VK_F4) answers the file-type menu
// (call 1). Call 2 is then the file-type dialog, which Dialog(-1) closes.
const Screen Table[] = {
  // Marquee: the configuration dialog, the file types and their dialog, the
  // delete question, the error box.
  {"MarqueeConfiguration", [](Screens &T) {
     T.Dialog(-1);
     T.LoadMarquee()->Configure(0);
   }, 0, "Configure"},
  {"MarqueeFileTypes", [](Screens &T) {
     T.Dialog(6), T.Esc(), T.Dialog(-1);
     T.LoadMarquee()->Configure(0);
   }, 1, "Charset"},
  {"MarqueeFileType", [](Screens &T) {
     T.Dialog(6), T.Press(VK_F4), T.Dialog(-1), T.Esc(), T.Dialog(-1);
     T.LoadMarquee()->Configure(0);
   }, 2, "Edit"},
  {"MarqueeNewFileType", [](Screens &T) {
     T.Dialog(6), T.Press(VK_INSERT), T.Dialog(-1), T.Esc(), T.Dialog(-1);
     T.LoadMarquee()->Configure(0);
   }, 2, "Edit"},
  {"MarqueeEmptyMask", [](Screens &T) {
     T.Dialog(6), T.Press(VK_INSERT), T.Dialog(9), T.H.AnswerMessage(0), T.Dialog(-1), T.Esc(),
         T.Dialog(-1);
     T.LoadMarquee()->Configure(0);
   }, 3, "Edit"},
  {"MarqueeDeleteQuestion", [](Screens &T) {
     T.Dialog(6), T.Press(VK_DELETE), T.H.AnswerMessage(-1), T.Esc(), T.Dialog(-1);
     T.LoadMarquee()->Configure(0);
   }, 2, "Charset"},
  {"MarqueeErrorBox", [](Screens &T) {
     // The dialog service is made to raise, and the resulting message box is answered with 0.
     T.H.FailCall(Service::Dialog, Fault::RaiseException);
     T.H.AnswerMessage(0);
     T.LoadMarquee()->Configure(0);
   }, 0, "Exception"},

  // Courier: the message dialog, a recalled message, the settings, the
  // network's names, the busy notices and the error boxes.
  {"CourierMessage", [](Screens &T) {
     T.Dialog(-1);
     T.LoadCourier()->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 0, "Message"},
  {"CourierRecalledMessage", [](Screens &T) {
     T.Dialog(12), T.Dialog(-1);
     T.LoadCourier()->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 1, "Message"},
  {"CourierSettings", [](Screens &T) {
     T.Dialog(-1);
     T.LoadCourier()->Configure(0);
   }, 0, "Configure"},
  {"CourierBrowse", [](Screens &T) {
     T.Dialog(2), T.Esc(), T.Dialog(-1);
     T.LoadCourier(Office)->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 2, "Sources"},
  {"CourierReadingTheNetwork", [](Screens &T) {
     // The answers are the same as for CourierBrowse, but the checked call is 1, the notice shown
     // while the network is read, which has no topic.
     T.Dialog(2), T.Esc(), T.Dialog(-1);
     T.LoadCourier(Office)->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 1, ""},
  {"CourierSending", [](Screens &T) {
     // The dialog is closed through item 11 with items 1 and 4 filled in. Call 1 is the notice
     // shown while sending.
     T.Dialog(11, {{1, "alice"}, {4, "Hello"}});
     T.LoadCourier(Office)->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 1, ""},
  {"CourierSendError", [](Screens &T) {
     // Of the three names, bob has a refuse line in Office and carol is not listed there.
     T.Dialog(11, {{1, "alice;bob;carol"}, {4, "Hello"}});
     T.H.AnswerMessage(0);
     T.Dialog(-1);  // the dialog stays open with what was typed
     T.LoadCourier(Office)->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 2, "Trouble"},
  {"CourierNothingToSend", [](Screens &T) {
     T.Dialog(11), T.H.AnswerMessage(0), T.Dialog(-1);
     T.LoadCourier()->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 1, "Message"},
  {"CourierDialogFailed", [](Screens &T) {
     T.H.FailCall(Service::Dialog, Fault::RaiseException);
     T.H.AnswerMessage(0);
     T.LoadCourier()->OpenPlugin(OPEN_PLUGINSMENU, 0);
   }, 0, "Trouble"},

  // Almanac: its menus, the format dialogs, the settings dialogs with the
  // colours, the calendar with its year and month, the boxes of a clipboard
  // held elsewhere and of an empty text.
  {"AlmanacMainMenu", [](Screens &T) {
     T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 0, "Contents"},
  {"AlmanacFormatsMenu", [](Screens &T) {
     T.Menu(1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "Formats"},
  {"AlmanacFormatsMenuLongNames", [](Screens &T) {
     // An 80-character name and a 70-character format are stored, so the menu must still fit the
     // screen.
     T.SetString(T.Key("Format3"), "Name", std::string(80, 'N'));
     T.SetString(T.Key("Format3"), "Format", std::string(70, 'f'));
     T.Menu(1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "Formats"},
  {"AlmanacFormatDialog", [](Screens &T) {
     T.Menu(1), T.Menu(1), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "FormatDialog"},
  {"AlmanacDeleteQuestion", [](Screens &T) {
     T.Menu(1), T.Menu(1, MenuAnswer::BreakKey, VK_DELETE), T.H.AnswerMessage(1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "Formats"},
  {"AlmanacStandardFormatDialog", [](Screens &T) {
     T.Menu(1), T.Menu(0), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "FormatDialog"},
  {"AlmanacCalendarFormat", [](Screens &T) {
     T.Menu(3, MenuAnswer::BreakKey, VK_F4), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "FormatDialog"},
  {"AlmanacQuickInsertSettings", [](Screens &T) {
     T.Menu(0, MenuAnswer::BreakKey, VK_F4), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "Settings"},
  {"AlmanacFormatsMenuSettings", [](Screens &T) {
     T.Menu(1, MenuAnswer::BreakKey, VK_F4), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "Settings"},
  {"AlmanacIndicatorSettings", [](Screens &T) {
     T.Menu(2, MenuAnswer::BreakKey, VK_F4), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "Indicator"},
  {"AlmanacIndicatorPauseRefused", [](Screens &T) {
     T.Menu(2, MenuAnswer::BreakKey, VK_F4);
     T.Dialog(MainItem("Indicator", 20), {{MainItem("Indicator", 7), "abc"}});
     T.H.AnswerMessage(0), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "Indicator"},
  {"AlmanacIndicatorXRefused", [](Screens &T) {
     T.Menu(2, MenuAnswer::BreakKey, VK_F4);
     T.Dialog(MainItem("Indicator", 20), {{MainItem("Indicator", 8), "-1"}});
     T.H.AnswerMessage(0), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "Indicator"},
  {"AlmanacColours", [](Screens &T) {
     T.Menu(2, MenuAnswer::BreakKey, VK_F4);
     T.Dialog(MainItem("Indicator", 20), {}, {{MainItem("Indicator", 12), 1}});
     T.Dialog(-1), T.Dialog(-1), T.Esc();
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "Colours"},
  {"AlmanacCalendar", [](Screens &T) {
     T.Menu(3), T.Dialog(-1);
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, "Calendar"},
  {"AlmanacSetYear", [](Screens &T) {
     T.Menu(3), T.Dialog(CalItem("Calendar", 51)), T.Dialog(-1), T.Dialog(-1);
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "Calendar"},
  {"AlmanacSetMonth", [](Screens &T) {
     T.Menu(3), T.Dialog(CalItem("Calendar", 54)), T.Dialog(-1), T.Dialog(-1);
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 2, "Calendar"},
  {"AlmanacClipboardHeld", [](Screens &T) {
     // Held lives until the lambda returns, so the clipboard stays held while the plug-in runs
     // from the viewer.
     HeldClipboard Held;
     T.Menu(0), T.H.AnswerMessage(0);
     T.LoadAlmanac()->OpenPlugin(OPEN_VIEWER, 0);
   }, 1, ""},
  {"AlmanacNothingDelivered", [](Screens &T) {
     T.SetDWord(T.Key("Auto"), "Custom", 1);
     T.Menu(0), T.H.AnswerMessage(0);
     T.LoadAlmanac()->OpenPlugin(OPEN_EDITOR, 0);
   }, 1, ""},
};

// Every table row appears twice, first in English and then in Russian.
std::vector<ScreenCase> AllCases() {
  std::vector<ScreenCase> Out;
  for (const Screen &S : Table)
    for (const char *Language : {"English", "Russian"}) Out.push_back({&S, Language});
  return Out;
}

// Reaches the screen, requires that the checked call exists, and reports each screen fault as its
// own failure with the rendered screen as trace. It then compares the help topic of that call's
// kind.
TEST_P(Screens, FitsTheScreenWithOwnHotKeysAndHelp) {
  const Screen &S = *GetParam().S;
  S.Reach(*this);
  ExpectNoEmulatorFailures();
  ASSERT_GT(H.Calls.size(), (size_t)S.Call) << "the screen was not shown";
  const UiCall &C = H.Calls[S.Call];
  SCOPED_TRACE("the screen:\n" + H.Render(C));
  for (const std::string &F : ScreenFaults(C)) ADD_FAILURE() << F;
  std::string Topic = C.Type == UiCall::Menu     ? C.MenuData.HelpTopic
                      : C.Type == UiCall::Dialog ? C.DialogData.HelpTopic
                                                 : C.MessageData.HelpTopic;
  EXPECT_EQ(Topic, S.Topic) << "the topic F1 opens";
  // An empty expected topic skips the help-file check. Otherwise the topic must be among those of
  // the help file loaded for the plug-in that made the call.
  if (*S.Topic)
    EXPECT_TRUE(std::count(C.From->HelpTopics.begin(), C.From->HelpTopics.end(), Topic))
        << "the " << GetParam().Language << " help file has the topic " << Topic;
}

// Each test is named from the screen and the language, for example MarqueeErrorBox_Russian.
INSTANTIATE_TEST_SUITE_P(All, Screens, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ScreenCase> &Info) {
                           return std::string(Info.param.S->Name) + "_" + Info.param.Language;
                         });

// The words of a help topic as the host shows them: highlight marks gone.
std::string HelpTopicText(const std::string &Path, const std::string &Topic) {
  std::ifstream In(Path, std::ios::binary);
  std::string Line, Text;
  bool Inside = false;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty() && Line[0] == '@') {
      Inside = Line.substr(1) == Topic;
      continue;
    }
    if (!Inside) continue;
    for (size_t I = 0; I < Line.size(); I++) {
      if (Line[I] == '#' && I + 1 < Line.size() && Line[I + 1] == '#') Text += Line[++I];
      else if (Line[I] != '#') Text += Line[I];
    }
    Text += '\n';
  }
  return Text;
}

// The choices of Marquee's configuration dialog are named as the dialog shows
// them, word for word, in the topic its F1 opens and in the one that explains
// the schemes, in each language.
class DialogWords : public HostTest, public ::testing::WithParamInterface<const char *> {};

// Closes Marquee's configuration dialog at once, without the file types Screens stores. Every
// radio-button label must then appear in the dialog's own topic and in Schemes. The first letter
// of the language picks the Eng or Rus help file.
TEST_P(DialogWords, MarqueeHelpNamesTheSchemesAsTheDialogShowsThem) {
  H.SetLanguage(GetParam());
  DialogAnswer Esc;
  Esc.Close = -1;
  H.AnswerDialog(Esc);
  ASSERT_TRUE(LoadMarquee());
  H.Plugins[0]->Configure(0);
  ExpectNoEmulatorFailures();
  ASSERT_FALSE(H.Calls.empty());
  const DialogCall &D = H.Calls[0].DialogData;
  std::string File =
      DistPath(std::string("Marquee/Marquee") + (GetParam()[0] == 'E' ? "Eng" : "Rus") + ".hlf");
  for (const std::string &Topic : {D.HelpTopic, std::string("Schemes")}) {
    SCOPED_TRACE(Topic);
    std::string Help = HelpTopicText(File, Topic);
    ASSERT_FALSE(Help.empty()) << "the help has no topic " << Topic;
    int Choices = 0;
    for (const FarDialogItem &I : D.Items) {
      if (I.Type != DI_RADIOBUTTON) continue;
      std::string Label = I.Data;
      // The & that marks a hot key is not shown, so it is removed before the search.
      Label.erase(std::remove(Label.begin(), Label.end(), '&'), Label.end());
      EXPECT_NE(Help.find(Label), std::string::npos)
          << "the help does not name \"" << ToUtf8(Label) << "\"";
      Choices++;
    }
    // At least one choice must be found, so a dialog without radio buttons cannot pass.
    EXPECT_GT(Choices, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogWords, ::testing::Values("English", "Russian"));

}  // namespace
