// Dialogs, menus and messages of the host interface over a native 3.x host,
// each with its own GUID.
#include "host.h"

#include "face3/face3.h"
#include "frame/menu.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

using namespace far3;

namespace {

// A null from the host or the message table becomes the empty text.
const wchar_t *TextOrEmpty(const wchar_t *Text) { return Text ? Text : L""; }

// Any value that is not an integer reads as 0, so a Bool or Text in a numeric slot gives type 0,
// coordinate 0 or no flags.
int IntegerOf(const host::DialogValue &V) { return V.Type == host::DialogValue::Integer ? V.Int : 0; }

// Booleans count as given and integers count when nonzero. Texts and addresses are always false.
bool TruthOf(const host::DialogValue &V) {
  if (V.Type == host::DialogValue::Boolean) return V.Bool;
  return V.Type == host::DialogValue::Integer && V.Int != 0;
}

// An integer is a message number looked up through GetMsg3, and a text is shown as is. A variable
// shows the text it currently holds, or empty when it is null.
const wchar_t *DataTextOf(const host::DialogValue &V) {
  if (V.Type == host::DialogValue::Integer) return TextOrEmpty(GetMsg3(V.Int));
  if (V.Type == host::DialogValue::Text) return TextOrEmpty(V.Str);
  if (V.Type == host::DialogValue::StringAddress && V.Var) return TextOrEmpty(*V.Var);
  return L"";
}

// Any kind other than DIALOG_FILE_TYPE gets the configuration dialog's GUID.
const GUID *DialogIdOf(int Kind) {
  return Kind == host::DIALOG_FILE_TYPE ? &FileTypeDialogId : &ConfigDialogId;
}

// Text must not be null. The copy belongs to the caller and is null when memory runs out.
wchar_t *CopyText(const wchar_t *Text) {
  size_t Size = (wcslen(Text) + 1) * sizeof(wchar_t);
  wchar_t *Copy = (wchar_t *)malloc(Size);
  if (Copy) memcpy(Copy, Text, Size);
  return Copy;
}

// A help topic (ASCII) as the host takes it.
enum { HELP_TOPIC_SIZE = 64 };
// Takes at most HELP_TOPIC_SIZE - 1 bytes, widening each one unchanged, so the terminator always
// fits. A null topic gives the empty text.
void HelpTopicOf(const char *Topic, wchar_t *Help) {
  size_t Length = Topic ? strnlen(Topic, HELP_TOPIC_SIZE - 1) : 0;
  for (size_t I = 0; I < Length; I++) Help[I] = (wchar_t)(unsigned char)Topic[I];
  Help[Length] = 0;
}

// A menu's items and keys as the host's Menu takes them, with the menu's own
// GUID.
struct Menu3 {
  typedef FarMenuItem Item;
  typedef FarKey Key;
  static void SetKey(Key *K, WORD VirtualKey, bool Ctrl) {
    K->VirtualKeyCode = VirtualKey;
    K->ControlKeyState = Ctrl ? LEFT_CTRL_PRESSED : 0;
  }
  static void SetLine(Item *I, const wchar_t *Text) { I->Text = Text; }
  static void Select(Item *I) { I->Flags |= MIF_SELECTED; }
  // Code starts at -1, and whatever the host leaves there is passed on through BreakCode. The
  // result is the host's chosen item.
  static int Run(int TitleMsg, int BottomMsg, const char *HelpTopic, Key *Keys, int *BreakCode,
                 Item *Items, int Count) {
    wchar_t Help[HELP_TOPIC_SIZE];
    HelpTopicOf(HelpTopic, Help);
    intptr_t Code = -1;
    int Result = (int)Info3.Menu(&MarqueeId, &FileTypesMenuId, -1, -1, 0, FMENU_WRAPMODE,
                                 GetMsg3(TitleMsg), GetMsg3(BottomMsg), Help, Keys, &Code, Items,
                                 (size_t)Count);
    if (BreakCode) *BreakCode = (int)Code;
    return Result;
  }
};

}  // namespace

namespace host {

// Values come in groups of eight per item, and leftover values past a multiple of eight are
// ignored. Fewer than eight values return -1 without showing anything.
int RunDialog(int DialogKind, const char *HelpTopic, const DialogValue *Values, int ValueCount,
              int DefaultIndex) {
  int Count = ValueCount > 0 ? ValueCount / 8 : 0;
  if (Count == 0) return -1;
  FarDialogItem *Items = (FarDialogItem *)calloc((size_t)Count, sizeof *Items);
  wchar_t Help[HELP_TOPIC_SIZE];
  HelpTopicOf(HelpTopic, Help);
  if (!Items) return -1;
  bool NoDefaultYet = true;
  const DialogValue *V = Values;
  for (int I = 0; I < Count; I++, V += 8) {
    FarDialogItem *Item = &Items[I];
    Item->Type = IntegerOf(V[0]);
    Item->X1 = IntegerOf(V[1]);
    Item->Y1 = Item->Y2 = IntegerOf(V[2]);
    Item->X2 = IntegerOf(V[3]);
    // Going through unsigned keeps a negative int from sign-extending into the upper 32 bits of
    // Flags64.
    Item->Flags = (Flags64)(unsigned)IntegerOf(V[6]);
    if (TruthOf(V[4])) Item->Flags |= DIF_FOCUS;
    // Slot 5 holds either the selected state or, as a text, the history's name.
    switch (V[5].Type) {
      case DialogValue::Boolean:
        Item->Param.Selected = V[5].Bool ? 1 : 0;
        break;
      case DialogValue::Integer:
        Item->Param.Selected = V[5].Int;
        break;
      case DialogValue::FlagAddress:
        Item->Param.Selected = V[5].Flag ? *V[5].Flag : 0;
        break;
      case DialogValue::Text:
        Item->History = V[5].Str;
        break;
      default:
        break;
    }
    // With DefaultIndex -1, only the first button becomes the default.
    if (DefaultIndex == -1 && NoDefaultYet && Item->Type == DI_BUTTON) {
      Item->Flags |= DIF_DEFAULTBUTTON;
      NoDefaultYet = false;
    }
    Item->Data = DataTextOf(V[7]);
  }
  // Any other index outside 0..Count-1 leaves no default button.
  if (DefaultIndex >= 0 && DefaultIndex < Count) Items[DefaultIndex].Flags |= DIF_DEFAULTBUTTON;
  // The frame is stretched from row 1 to one row below the last item. For example, in the
  // configuration dialog the last row is 9, so the frame spans rows 1 to 10, and the dialog is 9 +
  // 3 = 12 rows high and 37 + 4 = 41 wide.
  int LastY = (int)Items[Count - 1].Y1;
  Items[0].Y1 = 1;
  Items[0].Y2 = LastY + 1;
  int Result = -1;
  HANDLE Dialog = Info3.DialogInit(&MarqueeId, DialogIdOf(DialogKind), -1, -1, Items[0].X2 + 4,
                                   LastY + 3, Help, Items, (size_t)Count, 0, 0, NULL, NULL);
  if (Dialog != INVALID_HANDLE_VALUE) {
    Result = (int)Info3.DialogRun(Dialog);
    // Flags and variables are written back only when the dialog was not cancelled with -1.
    if (Result != -1) {
      V = Values;
      for (int I = 0; I < Count; I++, V += 8) {
        if (V[5].Type == DialogValue::FlagAddress && V[5].Flag)
          *V[5].Flag = (unsigned char)(Info3.SendDlgMessage(Dialog, DM_GETCHECK, I, NULL) & 0xFF);
        if (V[7].Type != DialogValue::StringAddress || !V[7].Var) continue;
        const wchar_t *Left =
            TextOrEmpty((const wchar_t *)Info3.SendDlgMessage(Dialog, DM_GETCONSTTEXTPTR, I, NULL));
        // Keeping the caller's own allocation when the text is unchanged preserves characters the
        // field could not show.
        if (!wcscmp(Left, TextOrEmpty(*V[7].Var))) continue;  // left as shown
        wchar_t *New = CopyText(Left);
        // When the copy fails, the variable keeps its old text.
        if (!New) continue;
        free(*V[7].Var);
        *V[7].Var = New;
      }
    }
    Info3.DialogFree(Dialog);
  }
  free(Items);
  return Result;
}

int ShowMessage(int MessageKind, int Flags, const char *HelpTopic, const DialogValue *Lines,
                int LineCount, int ButtonCount) {
  if (LineCount < 0) LineCount = 0;
  // One spare slot, so even LineCount 0 asks malloc for a nonzero size.
  const wchar_t **Items = (const wchar_t **)malloc(((size_t)LineCount + 1) * sizeof *Items);
  if (!Items) return -1;
  for (int I = 0; I < LineCount; I++) {
    const DialogValue &V = Lines[I];
    if (V.Type == DialogValue::Integer) Items[I] = TextOrEmpty(GetMsg3(V.Int));
    else if (V.Type == DialogValue::Text) Items[I] = TextOrEmpty(V.Str);
    else Items[I] = L" ";
  }
  wchar_t Help[HELP_TOPIC_SIZE];
  HelpTopicOf(HelpTopic, Help);
  // Any kind other than MESSAGE_DELETE_TYPE gets the empty-mask GUID. Only the MESSAGE_WARNING bit
  // of Flags is passed on.
  const GUID *Id = MessageKind == MESSAGE_DELETE_TYPE ? &DeleteTypeMessageId : &EmptyMaskMessageId;
  int Result = (int)Info3.Message(&MarqueeId, Id, Flags & MESSAGE_WARNING ? FMSG_WARNING : 0,
                                  Help, Items, (size_t)LineCount, ButtonCount);
  free(Items);
  return Result;
}

int ShowMenu(int TitleMsg, int BottomMsg, const char *HelpTopic, const int *BreakKeys,
             int *BreakCode, const wchar_t *const *Lines, int Count, int Selected) {
  // Keys, items and the selection are laid out by ShowMenuOf and shown through Menu3::Run.
  return ShowMenuOf<Menu3>(TitleMsg, BottomMsg, HelpTopic, BreakKeys, BreakCode, Lines, Count,
                           Selected);
}

}  // namespace host
