// Dialogs of Almanac's dialog files for the native face, as Dialog.gen's
// reader parses them: plain numbers, no host's records.
#ifndef ALMANAC_FACE3_LAYOUT_H
#define ALMANAC_FACE3_LAYOUT_H

enum { LAYOUT_TEXT_SIZE = 512, LAYOUT_MAX_ITEMS = 128 };

struct LayoutItem {
  int Type;  // the same numbers in both interfaces
  int Id, X1, Y1, X2, Y2;
  unsigned long Flags;  // the flags of the dialog files, as both interfaces number them
  int Color;            // the item's own console attribute, -1 for the host's colours
  int Value, MsgNumber, Selected, Focus, Default, Hidden, Cancel, ChoiceCloses;
  char Text[LAYOUT_TEXT_SIZE];
};

struct Layout {
  int Width, Height;
  char Help[64];
  int Count;
  LayoutItem Items[LAYOUT_MAX_ITEMS];
};

// Dialog Name of the file's text into Out: 0 when it has none or it is
// malformed.
int ReadLayout(const char *FileText, const char *Name, Layout *Out);

#endif
