// host::ShowMenu laid out once for every face: the break keys counted and
// passed on, a line per item, the cursor's item marked. A face brings Menu,
// its own items and keys and the host call:
//   struct Menu {
//     typedef ... Item;  // zeroed before use
//     typedef ... Key;
//     static void SetKey(Key *K, WORD VirtualKey, bool Ctrl);
//     static void SetLine(Item *I, const wchar_t *Text);
//     static void Select(Item *I);
//     static int Run(int TitleMsg, int BottomMsg, const char *HelpTopic, Key *Keys,
//                    int *BreakCode, Item *Items, int Count);
//   };
#ifndef MARQUEE_FRAME_MENU_H
#define MARQUEE_FRAME_MENU_H

#include <stdlib.h>

#include "host.h"

template <class Menu>
int ShowMenuOf(int TitleMsg, int BottomMsg, const char *HelpTopic, const int *BreakKeys,
               int *BreakCode, const wchar_t *const *Lines, int Count, int Selected) {
  if (Count <= 0) return -1;
  typename Menu::Item *Items = (typename Menu::Item *)calloc((size_t)Count, sizeof *Items);
  int KeyCount = 0;
  while (BreakKeys && BreakKeys[KeyCount]) KeyCount++;
  typename Menu::Key *Keys = (typename Menu::Key *)calloc((size_t)KeyCount + 1, sizeof *Keys);
  if (!Items || !Keys) {
    free(Items);
    free(Keys);
    return -1;
  }
  for (int I = 0; I < KeyCount; I++)
    Menu::SetKey(&Keys[I], (WORD)(BreakKeys[I] & 0xFFFF), (BreakKeys[I] & host::KEY_CTRL) != 0);
  for (int I = 0; I < Count; I++) Menu::SetLine(&Items[I], Lines[I]);
  if (Selected >= 0 && Selected < Count) Menu::Select(&Items[Selected]);
  int Result = Menu::Run(TitleMsg, BottomMsg, HelpTopic, Keys, BreakCode, Items, Count);
  free(Keys);
  free(Items);
  return Result;
}

#endif
