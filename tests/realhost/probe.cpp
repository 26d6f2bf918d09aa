// A minimal native plug-in for the real-host tier (never shipped): it shows
// that the tier installs a native DLL in the 3.x hosts, that the host knows
// it by our identity, and that settings reach it through the host's own
// store. Chosen from the plug-ins menu, it reads "Greeting" from its
// settings (taking it over once from the registry key a 1.x build would
// have used, when its store has none yet), counts "Opened" up by one and
// shows both. Chosen in the editor, it takes the editor's change events
// (EE_CHANGE) and shows them: the first time those of edits of its own, one
// row a command, each event as type:line; later those the editor sent since,
// a row for each key. Its configuration shows what the host answers about a
// dialog's items.
#include "host/far3.h"
#include "version.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

using namespace far3;

namespace {

// {A1DFAFDD-242D-43AB-B23F-58917585B9B1}
const GUID ProbeGuid = {0xa1dfafdd, 0x242d, 0x43ab, {0xb2, 0x3f, 0x58, 0x91, 0x75, 0x85, 0xb9, 0xb1}};
// {C9C14A9A-2BDA-4FC3-94B7-AB8BF6BA9E17}: its item in the plug-ins and configuration menus
const GUID ItemGuid = {0xc9c14a9a, 0x2bda, 0x4fc3, {0x94, 0xb7, 0xab, 0x8b, 0xf6, 0xba, 0x9e, 0x17}};
// {A7DA0580-638D-4C2D-8B8C-E670F646248A}: its message
const GUID MessageGuid = {0xa7da0580, 0x638d, 0x4c2d, {0x8b, 0x8c, 0xe6, 0x70, 0xf6, 0x46, 0x24, 0x8a}};

#define WIDEN_(x) L##x
#define WIDEN(x) WIDEN_(x)

PluginStartupInfo Info;
FarStandardFunctions Fsf;
const wchar_t *const Title = L"Tier probe";
const wchar_t *const Items[] = {Title};

// The 1.x key of the host, where a 1.x build keeps its settings.
const wchar_t *const OldKey = L"Software\\Far Manager\\Plugins\\Probe";

class Settings {
public:
  // Asks the host for the plug-in's roaming settings store under ProbeGuid; if that fails, Handle
  // stays INVALID_HANDLE_VALUE, Get and Number then report nothing and both Set overloads do
  // nothing.
  Settings() {
    FarSettingsCreate Create = {sizeof Create, ProbeGuid, INVALID_HANDLE_VALUE};
    if (Info.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &Create))
      Handle = Create.Handle;
  }
  // Frees the store only when it was created.
  ~Settings() {
    if (Handle != INVALID_HANDLE_VALUE) Info.SettingsControl(Handle, SCTL_FREE, 0, nullptr);
  }
  // Copies the stored string into Out, cut to Size characters including the terminator; a missing
  // handle, a failed lookup or a null string all return false and leave Out as it was.
  bool Get(const wchar_t *Name, wchar_t *Out, size_t Size) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_STRING, {}};
    if (Handle == INVALID_HANDLE_VALUE || !Info.SettingsControl(Handle, SCTL_GET, 0, &Item) ||
        !Item.Value.String)
      return false;
    swprintf(Out, Size, L"%ls", Item.Value.String);
    return true;
  }
  // A value that is missing or unreadable counts as 0, so the first count ends up as 1.
  unsigned long long Number(const wchar_t *Name) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_QWORD, {}};
    if (Handle == INVALID_HANDLE_VALUE || !Info.SettingsControl(Handle, SCTL_GET, 0, &Item)) return 0;
    return Item.Value.Number;
  }
  void Set(const wchar_t *Name, const wchar_t *Text) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_STRING, {}};
    Item.Value.String = Text;
    if (Handle != INVALID_HANDLE_VALUE) Info.SettingsControl(Handle, SCTL_SET, 0, &Item);
  }
  void Set(const wchar_t *Name, unsigned long long Value) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_QWORD, {}};
    Item.Value.Number = Value;
    if (Handle != INVALID_HANDLE_VALUE) Info.SettingsControl(Handle, SCTL_SET, 0, &Item);
  }

private:
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

void ShowSettings() {
  wchar_t Greeting[256] = L"(none)", Line1[300], Line2[64];
  unsigned long long Opened;
  {
    // The store lives only in this block, so its handle is freed before the message is shown.
    Settings S;
    // The registry is read only while the store has no Greeting; once copied over, the store's
    // value wins from then on.
    if (!S.Get(L"Greeting", Greeting, 256)) {
      HKEY Key;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, OldKey, 0, KEY_READ, &Key) == ERROR_SUCCESS) {
        // Old is zeroed and the read is one character short of the buffer, so the value always
        // ends in a terminator.
        DWORD Type = 0, Bytes = sizeof Greeting - sizeof(wchar_t);
        wchar_t Old[256] = {};
        // Only a REG_SZ value is taken over; any other type leaves Greeting at "(none)" and stores
        // nothing.
        if (RegQueryValueExW(Key, L"Greeting", nullptr, &Type, (BYTE *)Old, &Bytes) == ERROR_SUCCESS &&
            Type == REG_SZ) {
          swprintf(Greeting, 256, L"%ls", Old);
          S.Set(L"Greeting", Greeting);
        }
        RegCloseKey(Key);
      }
    }
    // Each run from the plug-ins menu adds one, for example a stored 4 becomes 5 and 5 is written
    // back.
    Opened = S.Number(L"Opened") + 1;
    S.Set(L"Opened", Opened);
  }
  swprintf(Line1, 300, L"greeting: %ls", Greeting);
  swprintf(Line2, 64, L"opened: %llu", Opened);
  const wchar_t *Lines[] = {Title, Line1, Line2};
  // Three lines, the first used as the title, with one OK button.
  Info.Message(&ProbeGuid, &MessageGuid, FMSG_MB_OK, nullptr, Lines, 3, 0);
}

// EE_CHANGE events as "type:line", a row for each command that sent them.
wchar_t Changes[10][160];
// The row that editor change events are written to; -1 means no row is open, and
// ProcessEditorEventW then drops events.
int ChangeRow = -1;
// Set by the first editor open; from then on NoteKey records keys and later editor opens show rows
// rather than editing.
bool Subscribed = false;

void Note(const wchar_t *What) {
  // Opens the next row. At most ten rows (0 to 9) are kept; once they are full, further notes are
  // dropped and later events go on the last row.
  if (ChangeRow < 9) swprintf(Changes[++ChangeRow], 160, L"%ls", What);
}

// Every editor command goes to the current editor (-1).
intptr_t Ctl(int Command, void *Param) { return Info.EditorControl(-1, Command, 0, Param); }

void ShowChanges(const wchar_t *Title) {
  // Twelve slots: the title, up to ten rows and "end".
  const wchar_t *Lines[12] = {Title};
  size_t N = 1;
  for (int I = 0; I <= ChangeRow; I++) Lines[N++] = Changes[I];
  Lines[N++] = L"end";
  Info.Message(&ProbeGuid, &MessageGuid, FMSG_MB_OK | FMSG_LEFTALIGN, nullptr, Lines, N, 0);
  // Closes the rows, so events arriving after the message are dropped until the next note.
  ChangeRow = -1;
}

// A key pressed in the editor opens a row of its own (its virtual key).
void NoteKey(const INPUT_RECORD &R) {
  // Only key-down events count, and only after the subscription in EditAndShow.
  if (!Subscribed || R.EventType != KEY_EVENT || !R.Event.KeyEvent.bKeyDown) return;
  WORD Vk = R.Event.KeyEvent.wVirtualKeyCode;
  // A modifier pressed alone, or F11, opens no row.
  if (Vk == VK_SHIFT || Vk == VK_CONTROL || Vk == VK_MENU || Vk == VK_F11) return;
  wchar_t Name[16];
  // The virtual key and the low five bits of the modifier state, both in hex, for example
  // "key41.0"; 16 characters are enough for two WORD-sized hex values.
  swprintf(Name, 16, L"key%X.%X", Vk, (unsigned)(R.Event.KeyEvent.dwControlKeyState & 0x1F));
  Note(Name);
}

// Edits of its own on a file of three lines or more, the cursor at 0,0.
void EditAndShow() {
  EditorSubscribeChangeEvent S = {sizeof S, ProbeGuid};
  Ctl(ECTL_SUBSCRIBECHANGEEVENT, &S);
  // From here on NoteKey records keys, and the next editor open shows "since".
  Subscribed = true;
  ChangeRow = -1;
  // Each Note opens a row before its command, so the change events that command sends land on that
  // row.
  Note(L"set");
  EditorSetString Set = {sizeof Set, 1, 2, L"xy", nullptr};
  Ctl(ECTL_SETSTRING, &Set);
  Note(L"split");
  EditorSetPosition Pos = {sizeof Pos, 0, 1, -1, -1, -1, -1};
  Ctl(ECTL_SETPOSITION, &Pos);
  Ctl(ECTL_INSERTSTRING, nullptr);
  Note(L"delchar");
  Ctl(ECTL_DELETECHAR, nullptr);
  Note(L"delstring");
  Ctl(ECTL_DELETESTRING, nullptr);
  Note(L"text");
  Ctl(ECTL_INSERTTEXT, (void *)L"p\nq");
  Note(L"block");
  EditorSelect Sel = {sizeof Sel, BTYPE_STREAM, 0, 0, 1, 2};
  Ctl(ECTL_SELECT, &Sel);
  Ctl(ECTL_DELETEBLOCK, nullptr);
  Note(L"undo");
  EditorUndoRedo U = {sizeof U, EUR_UNDO};
  Ctl(ECTL_UNDOREDO, &U);
  Note(L"redo");
  U.Command = EUR_REDO;
  Ctl(ECTL_UNDOREDO, &U);
  Note(L"tail split");
  EditorGetString First = {sizeof First, 0};
  Ctl(ECTL_GETSTRING, &First);
  EditorSetPosition End = {sizeof End, 0, First.StringLength, -1, -1, -1, -1};
  Ctl(ECTL_SETPOSITION, &End);
  Ctl(ECTL_INSERTSTRING, nullptr);
  ShowChanges(L"own edits");
}

// Its configuration runs a dialog that asks the host about its items from
// DN_INITDIALOG (lists, an item's record, an edit's cursor and selection),
// closes it and shows the answers.
wchar_t Answers[20][120];
// The next free answer slot; AskDialog resets it before each dialog.
int AnswerRow = 0;

// Every format gets four long long values; one that uses fewer ignores the rest, and rows past
// twenty are dropped.
void Answer(const wchar_t *Format, long long A, long long B = 0, long long C = 0, long long D = 0) {
  if (AnswerRow < 20) swprintf(Answers[AnswerRow++], 120, Format, A, B, C, D);
}

intptr_t WINAPI AskingProc(HANDLE Dlg, intptr_t Msg, intptr_t Param1, void *Param2) {
  // All the probing happens while the dialog initialises; every other message gets the host's
  // default handling.
  if (Msg != DN_INITDIALOG) return Info.DefDlgProc(Dlg, Msg, Param1, Param2);
  auto Send = [&](intptr_t M, intptr_t Item, void *P) { return (long long)Info.SendDlgMessage(Dlg, M, Item, P); };
  FarListItem Added[1] = {{0, L"d", 0, 0}};
  FarList More = {sizeof More, 1, Added};
  // Item 0 starts with a, b (selected), c; "d" is appended, "i" goes in at index 1, and index 99
  // lies past the end.
  long long Add = Send(DM_LISTADD, 0, &More);
  FarListInsert In = {sizeof In, 1, {0, L"i", 0, 0}};
  long long Ins = Send(DM_LISTINSERT, 0, &In);
  FarListInsert Far = {sizeof Far, 99, {0, L"z", 0, 0}};
  long long InsFar = Send(DM_LISTINSERT, 0, &Far);
  Answer(L"add %lld ins %lld insfar %lld", Add, Ins, InsFar);
  FarListUpdate Up = {sizeof Up, 0, {0, L"u", 0, 0}};
  FarListUpdate UpFar = {sizeof UpFar, 99, {0, L"y", 0, 0}};
  // Updates index 0, then an index past the end.
  long long U1 = Send(DM_LISTUPDATE, 0, &Up), U2 = Send(DM_LISTUPDATE, 0, &UpFar);
  FarListInfo LI = {sizeof LI};
  long long Inf = Send(DM_LISTINFO, 0, &LI);
  Answer(L"upd %lld updfar %lld info %lld n %lld", U1, U2, Inf, (long long)LI.ItemsNumber);
  Answer(L"sel %lld top %lld maxh %lld maxlen %lld", LI.SelectPos, LI.TopPos, LI.MaxHeight, LI.MaxLength);
  // Deletes two items starting at index 1.
  FarListDelete Del = {sizeof Del, 1, 2};
  long long D1 = Send(DM_LISTDELETE, 0, &Del);
  FarListGetItem G = {sizeof G, 1};
  long long G1 = Send(DM_LISTGETITEM, 0, &G);
  wchar_t Row[8] = L"-";
  // Row stays "-" unless item 1 was read and has text.
  if (G1 && G.Item.Text) swprintf(Row, 8, L"%ls", G.Item.Text);
  FarListGetItem GFar = {sizeof GFar, 99};
  long long G2 = Send(DM_LISTGETITEM, 0, &GFar);
  Answer(L"del %lld get %lld getfar %lld flags %llx", D1, G1, G2, (long long)G.Item.Flags);
  swprintf(Answers[AnswerRow++], 120, L"row1 %ls", Row);
  // Asks for a selection past the end with TopPos -1, then reads back what the host chose.
  FarListPos Pos = {sizeof Pos, 99, -1};
  long long SP = Send(DM_LISTSETCURPOS, 0, &Pos);
  FarListPos Now = {sizeof Now};
  long long GP = Send(DM_LISTGETCURPOS, 0, &Now);
  // A null FarListDelete empties the list, and the info that follows shows the empty list.
  long long DAll = Send(DM_LISTDELETE, 0, nullptr);
  FarListInfo Empty = {sizeof Empty};
  Send(DM_LISTINFO, 0, &Empty);
  Answer(L"setpos %lld getpos %lld/%lld delall %lld", SP, GP, Now.SelectPos, DAll);
  Answer(L"empty n %lld sel %lld", (long long)Empty.ItemsNumber, Empty.SelectPos);
  // With a null buffer, DM_GETDLGITEM answers the size it needs for item 1 (the edit) and item 2
  // (the combo box).
  long long Need = Send(DM_GETDLGITEM, 1, nullptr), NeedList = Send(DM_GETDLGITEM, 2, nullptr);
  static char Buffer[1024];
  FarGetDialogItem GI = {sizeof GI, (size_t)Need, (FarDialogItem *)Buffer};
  long long Got = Send(DM_GETDLGITEM, 1, &GI);
  // The second query gets one byte less than it needs, in the buffer's second half. Its first 16
  // bytes are filled with 0x55 beforehand, so "untouched" shows whether the host wrote into a
  // buffer that is too small.
  FarGetDialogItem Small = {sizeof Small, (size_t)Need - 1, (FarDialogItem *)(Buffer + 512)};
  memset(Buffer + 512, 0x55, 16);
  long long GotSmall = Send(DM_GETDLGITEM, 1, &Small);
  const FarDialogItem *It = (const FarDialogItem *)Buffer;
  Answer(L"dlgitem %lld list %lld got %lld small %lld", Need, NeedList, Got, GotSmall);
  // The offset of the item's text within Buffer shows where the host placed the string relative to
  // the record.
  Answer(L"data at %lld untouched %lld type %lld", (long long)((const char *)It->Data - Buffer),
         Buffer[512] == 0x55, It->Type);
  COORD C = {0, 0};
  long long C1 = Send(DM_GETCURSORPOS, 1, &C);
  long long CX = C.X;
  COORD To = {2, 0};
  long long C2 = Send(DM_SETCURSORPOS, 1, &To);
  Send(DM_GETCURSORPOS, 1, &C);
  long long CX2 = C.X;
  // Column 40 lies past the end of "hello"; the read that follows shows where the host left the
  // cursor.
  COORD Beyond = {40, 0};
  Send(DM_SETCURSORPOS, 1, &Beyond);
  Send(DM_GETCURSORPOS, 1, &C);
  Answer(L"cur %lld x %lld set %lld x %lld", C1, CX, C2, CX2);
  // B starts at 7,7, so an unchanged B.X shows that the button's cursor query wrote nothing.
  COORD B = {7, 7};
  long long C3 = Send(DM_GETCURSORPOS, 3, &B);
  Answer(L"beyond x %lld button %lld %lld", C.X, C3, B.X);
  EditorSelect Sel = {sizeof Sel, BTYPE_STREAM, 0, 1, 2, 1};
  long long S1 = Send(DM_SETSELECTION, 1, &Sel);
  EditorSelect Back = {sizeof Back};
  long long S2 = Send(DM_GETSELECTION, 1, &Back);
  Answer(L"setsel %lld getsel %lld type %lld pos %lld", S1, S2, Back.BlockType, Back.BlockStartPos);
  Answer(L"width %lld height %lld line %lld", Back.BlockWidth, Back.BlockHeight, Back.BlockStartLine, 0);
  // Clears the selection and reads back what an empty one looks like.
  EditorSelect None = {sizeof None, BTYPE_NONE};
  Send(DM_SETSELECTION, 1, &None);
  EditorSelect After = {sizeof After};
  Send(DM_GETSELECTION, 1, &After);
  Answer(L"none type %lld pos %lld width %lld height %lld", After.BlockType, After.BlockStartPos,
         After.BlockWidth, After.BlockHeight);
  // Needed sizes for the empty edit, the history edit, the empty combo box and the three-row list.
  Answer(L"sizes empty %lld hist %lld combo0 %lld list5 %lld", Send(DM_GETDLGITEM, 4, nullptr),
         Send(DM_GETDLGITEM, 5, nullptr), Send(DM_GETDLGITEM, 6, nullptr), Send(DM_GETDLGITEM, 7, nullptr));
  FarListInfo L5 = {sizeof L5};
  Send(DM_LISTINFO, 7, &L5);
  // A negative position on item 7.
  FarListPos Neg = {sizeof Neg, -5, -1};
  long long NP = Send(DM_LISTSETCURPOS, 7, &Neg);
  Answer(L"list5 maxh %lld maxlen %lld top %lld neg %lld", L5.MaxHeight, L5.MaxLength, L5.TopPos, NP);
  FarListInfo C0 = {sizeof C0};
  Send(DM_LISTINFO, 6, &C0);
  FarListPos C0P = {sizeof C0P};
  Answer(L"combo0 sel %lld getpos %lld maxh %lld maxlen %lld", C0.SelectPos, Send(DM_LISTGETCURPOS, 6, &C0P),
         C0.MaxHeight, C0.MaxLength);
  // Closing from inside DN_INITDIALOG makes DialogRun return at once.
  Send(DM_CLOSE, -1, nullptr);
  return 0;
}

void AskDialog() {
  // The dialog's own identity, passed to DialogInit together with ProbeGuid.
  static const GUID DialogGuid = {0x3c0f9a41, 0x7d2e, 0x4b6a, {0x9e, 0x11, 0x52, 0x0a, 0x6c, 0x3d, 0x8f, 0x27}};
  FarListItem Rows[3] = {{0, L"a", 0, 0}, {LIF_SELECTED, L"b", 0, 0}, {0, L"c", 0, 0}};
  FarList List = {sizeof List, 3, Rows};
  FarListItem Combo[2] = {{0, L"c1", 0, 0}, {0, L"c2", 0, 0}};
  FarList ComboList = {sizeof ComboList, 2, Combo};
  FarListItem Fives[3] = {{0, L"five5", 0, 0}, {0, L"six666", 0, 0}, {0, L"x", 0, 0}};
  FarList FiveList = {sizeof FiveList, 3, Fives};
  FarList NoRows = {sizeof NoRows, 0, nullptr};
  // Items 0 to 7 in the order AskingProc addresses them: list, edit "hello", combo box, button,
  // empty edit, history edit, empty combo box, list of three.
  FarDialogItem Items[8] = {};
  Items[0] = {DI_LISTBOX, 3, 1, 20, 6};
  Items[0].Param.ListItems = &List;
  Items[1] = {DI_EDIT, 22, 1, 40, 1};
  Items[1].Data = L"hello";
  Items[2] = {DI_COMBOBOX, 22, 3, 40, 3};
  Items[2].Param.ListItems = &ComboList;
  Items[2].Data = L"c1";
  Items[3] = {DI_BUTTON, 22, 5, 30, 5};
  Items[3].Data = L"OK";
  Items[4] = {DI_EDIT, 22, 6, 40, 6};
  Items[5] = {DI_EDIT, 22, 7, 40, 7};
  Items[5].Data = L"hello";
  Items[5].History = L"h";
  Items[5].Flags = DIF_HISTORY;
  Items[6] = {DI_COMBOBOX, 3, 8, 20, 8};
  Items[6].Param.ListItems = &NoRows;
  Items[7] = {DI_LISTBOX, 3, 9, 30, 10};
  Items[7].Param.ListItems = &FiveList;
  // AskingProc fills Answers while the dialog runs, so the count starts again for each dialog.
  AnswerRow = 0;
  HANDLE D = Info.DialogInit(&ProbeGuid, &DialogGuid, -1, -1, 46, 12, nullptr, Items, 8, 0, 0, AskingProc, nullptr);
  // When the dialog can't be created, nothing is shown.
  if (D == INVALID_HANDLE_VALUE) return;
  Info.DialogRun(D);
  Info.DialogFree(D);
  // Twenty-two slots: the title, up to twenty answers and "end".
  const wchar_t *Lines[22] = {L"answers"};
  size_t N = 1;
  for (int I = 0; I < AnswerRow; I++) Lines[N++] = Answers[I];
  Lines[N++] = L"end";
  Info.Message(&ProbeGuid, &MessageGuid, FMSG_MB_OK | FMSG_LEFTALIGN, nullptr, Lines, N, 0);
}

}  // namespace

extern "C" {

__declspec(dllexport) void WINAPI GetGlobalInfoW(GlobalInfo *G) {
  G->StructSize = sizeof *G;
  G->MinFarVersion = MinimumHostVersion();
  G->Version = VersionInfo{PLUGINS_VERSION_MAJOR, PLUGINS_VERSION_MINOR, 0, PLUGINS_VERSION_PATCH,
                           VS_RELEASE};
  G->Guid = ProbeGuid;
  G->Title = Title;
  G->Description = L"The real-host tier's native probe";
  // Goes through WIDEN_ so that PLUGINS_MAKERS is expanded before L is pasted onto the resulting
  // string.
  G->Author = WIDEN(PLUGINS_MAKERS);
}

__declspec(dllexport) void WINAPI SetStartupInfoW(const PluginStartupInfo *I) {
  Info = *I;
  // Keeps its own copy of the standard functions and points Info.FSF at that copy instead of the
  // host's table.
  Fsf = *I->FSF;
  Info.FSF = &Fsf;
}

__declspec(dllexport) void WINAPI GetPluginInfoW(PluginInfo *P) {
  P->StructSize = sizeof *P;
  // PF_EDITOR lists the plug-in in the editor's plug-ins menu, which makes OpenW see OPEN_EDITOR.
  P->Flags = PF_EDITOR;
  P->PluginMenu = PluginMenuItem{&ItemGuid, Items, 1};
  // The configuration menu uses the same item identity and title as the plug-ins menu.
  P->PluginConfig = PluginMenuItem{&ItemGuid, Items, 1};
}

__declspec(dllexport) HANDLE WINAPI OpenW(const OpenInfo *O) {
  // The first editor open makes its own edits and shows them; every later one shows the keys noted
  // since the last message.
  if (O->OpenFrom == OPEN_EDITOR) {
    if (Subscribed) ShowChanges(L"since");
    else EditAndShow();
    return nullptr;
  }
  ShowSettings();
  return nullptr;
}

__declspec(dllexport) intptr_t WINAPI ProcessEditorEventW(const ProcessEditorEventInfo *E) {
  // Only change events count, and only while a row is open.
  if (E->Event != EE_CHANGE || ChangeRow < 0) return 0;
  const EditorChange *C = (const EditorChange *)E->Param;
  // Appends to the current row, after whatever the row's note and earlier events put there.
  wchar_t *Row = Changes[ChangeRow];
  size_t Used = wcslen(Row);
  // With the lines the editor has as it tells: before the change or after.
  EditorInfo Ed = {sizeof Ed};
  // TotalLines is read as the event arrives, so it shows whether the editor reports the change
  // before or after applying it.
  Info.EditorControl(-1, ECTL_GETINFO, 0, &Ed);
  // Appending stops once 140 of the row's 160 characters are used, which leaves room for one more
  // " type:line/total".
  if (Used < 140)
    swprintf(Row + Used, 160 - Used, L" %d:%d/%d", C->Type, (int)C->StringNumber, (int)Ed.TotalLines);
  return 0;
}

__declspec(dllexport) intptr_t WINAPI ProcessEditorInputW(const ProcessEditorInputInfo *I) {
  // Always returns 0, so the key still reaches the editor.
  NoteKey(I->Rec);
  return 0;
}

__declspec(dllexport) intptr_t WINAPI ConfigureW(const ConfigureInfo *) {
  // Runs the probing dialog and its message; nothing is stored.
  AskDialog();
  return 0;
}

}  // extern "C"
