// Dialogs, menus and messages of the host interface over a 1.x host: texts
// in OEM, through the tagged-value builders.
#include "host.h"

#include "face1/dialogs.h"
#include "face1/face1.h"
#include "face1/pages.h"
#include "frame/menu.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The OEM texts of one call: per value its text, and for a variable the text
// shown and the slot the builder may replace.
struct Converted {
  char **Texts, **Shown, **Slots;
  int Count;
};

void Release(TaggedValue *Tagged, Converted *C) {
  for (int I = 0; I < C->Count; I++) {
    if (C->Texts) free(C->Texts[I]);
    if (C->Shown) free(C->Shown[I]);
    if (C->Slots) free(C->Slots[I]);
  }
  free(C->Texts);
  free(C->Shown);
  free(C->Slots);
  free(Tagged);
}

// A history's name, kept for as long as Marquee is loaded: the host may
// hold on to it.
const char *LastingText(const wchar_t *Text) {
  static char *Kept[16];
  char *Bytes = BytesOf(PAGE_OEM, Text);
  if (!Bytes) return "";
  for (size_t I = 0; I < sizeof Kept / sizeof *Kept; I++) {
    if (Kept[I] && !strcmp(Kept[I], Bytes)) {
      free(Bytes);
      return Kept[I];
    }
    if (!Kept[I]) return Kept[I] = Bytes;
  }
  free(Bytes);
  return "";
}

// Values as the builders take them: texts and variables in OEM. Null when
// memory runs out. Histories, where given (a dialog's items: eight values
// each, the sixth), are kept.
TaggedValue *ToTagged(const host::DialogValue *Values, int Count, Converted *C,
                      bool Histories = false) {
  C->Count = Count > 0 ? Count : 0;
  size_t N = (size_t)C->Count + 1;
  TaggedValue *Tagged = (TaggedValue *)calloc(N, sizeof *Tagged);
  C->Texts = (char **)calloc(N, sizeof(char *));
  C->Shown = (char **)calloc(N, sizeof(char *));
  C->Slots = (char **)calloc(N, sizeof(char *));
  if (!Tagged || !C->Texts || !C->Shown || !C->Slots) {
    Release(Tagged, C);
    return NULL;
  }
  for (int I = 0; I < C->Count; I++) {
    const host::DialogValue &V = Values[I];
    switch (V.Type) {
      case host::DialogValue::Integer:
        Tagged[I] = host::Int<char>(V.Int);
        break;
      case host::DialogValue::Boolean:
        Tagged[I] = host::Bool<char>(V.Bool);
        break;
      case host::DialogValue::Text:
        if (Histories && I % 8 == 5 && V.Str) {
          Tagged[I] = host::Text<char>(LastingText(V.Str));
          break;
        }
        C->Texts[I] = V.Str ? BytesOf(PAGE_OEM, V.Str) : NULL;
        Tagged[I] = host::Text<char>(C->Texts[I]);
        break;
      case host::DialogValue::FlagAddress:
        Tagged[I] = host::Flag<char>(V.Flag);
        break;
      case host::DialogValue::StringAddress:
        Tagged[I] = host::String<char>(NULL);
        if (V.Var) {
          if (*V.Var) {
            C->Shown[I] = BytesOf(PAGE_OEM, *V.Var);
            C->Slots[I] = BytesOf(PAGE_OEM, *V.Var);
          }
          Tagged[I] = host::String<char>(&C->Slots[I]);
        }
        break;
    }
  }
  return Tagged;
}

// A menu's items and keys as the host's Menu takes them: lines in OEM.
struct Menu1 {
  typedef FarMenuItem Item;
  typedef int Key;
  static void SetKey(Key *K, WORD VirtualKey, bool Ctrl) {
    *K = VirtualKey | (Ctrl ? PKF_CONTROL << 16 : 0);
  }
  static void SetLine(Item *I, const wchar_t *Text) {
    size_t Length = wcslen(Text);
    if (Length > sizeof I->Text - 1) Length = sizeof I->Text - 1;
    UnitsToBytes(PAGE_OEM, Text, Length, I->Text);
  }
  static void Select(Item *I) { I->Selected = -1; }
  static int Run(int TitleMsg, int BottomMsg, const char *HelpTopic, Key *Keys, int *BreakCode,
                 Item *Items, int Count) {
    return StartupInfo.Menu(StartupInfo.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE,
                            GetMsgText(TitleMsg), GetMsgText(BottomMsg), HelpTopic, Keys,
                            BreakCode, Items, Count);
  }
};

}  // namespace

namespace host {

int RunDialog(int, const char *HelpTopic, const DialogValue *Values, int ValueCount,
              int DefaultIndex) {
  Converted C;
  TaggedValue *Tagged = ToTagged(Values, ValueCount, &C, true);
  if (!Tagged) return -1;
  int Result = ::RunDialog(HelpTopic, Tagged, ValueCount, DefaultIndex);
  if (Result != -1) {
    for (int I = 0; I < ValueCount; I++) {
      if (Values[I].Type != DialogValue::StringAddress || !Values[I].Var) continue;
      // A field left as shown keeps its variable, also the characters OEM
      // lacks.
      const char *Left = C.Slots[I] ? C.Slots[I] : "";
      if (!strcmp(Left, C.Shown[I] ? C.Shown[I] : "")) continue;
      wchar_t *Units = UnitsOf(PAGE_OEM, Left);
      if (!Units) continue;
      free(*Values[I].Var);
      *Values[I].Var = Units;
    }
  }
  Release(Tagged, &C);
  return Result;
}

int ShowMessage(int, int Flags, const char *HelpTopic, const DialogValue *Lines, int LineCount,
                int ButtonCount) {
  Converted C;
  TaggedValue *Tagged = ToTagged(Lines, LineCount, &C);
  if (!Tagged) return -1;
  int Result = ShowMessageBox(Flags & MESSAGE_WARNING ? FMSG_WARNING : 0, HelpTopic, Tagged,
                              LineCount, ButtonCount);
  Release(Tagged, &C);
  return Result;
}

int ShowMenu(int TitleMsg, int BottomMsg, const char *HelpTopic, const int *BreakKeys,
             int *BreakCode, const wchar_t *const *Lines, int Count, int Selected) {
  return ShowMenuOf<Menu1>(TitleMsg, BottomMsg, HelpTopic, BreakKeys, BreakCode, Lines, Count,
                           Selected);
}

}  // namespace host
