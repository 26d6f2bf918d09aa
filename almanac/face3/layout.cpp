// The bridge to Dialog.gen's reader, which speaks the 1.x interface's names.
#include "layout.h"

#include "dialoggen/dlgfile.h"

#include <stdlib.h>
#include <string.h>

// Parses into a DialogLayout on the heap and copies it field by field into Out, which is written
// only when the dialog is found; a failed allocation reads as not found, and L is freed on every
// other path.
int ReadLayout(const char *FileText, const char *Name, Layout *Out) {
  DialogLayout *L = (DialogLayout *)malloc(sizeof *L);
  if (!L) return 0;
  int Found = ParseDialogFile(FileText, Name, L, NULL, 0);
  if (Found) {
    Out->Width = L->Width, Out->Height = L->Height;
    // Help and each Text are copied whole and then ended at their last character, so an
    // unterminated source still gives a string.
    memcpy(Out->Help, L->Help, sizeof Out->Help);
    Out->Help[sizeof Out->Help - 1] = 0;
    // Items past LAYOUT_MAX_ITEMS are dropped.
    Out->Count = L->Count < LAYOUT_MAX_ITEMS ? L->Count : LAYOUT_MAX_ITEMS;
    for (int I = 0; I < Out->Count; I++) {
      const DialogItemLayout &From = L->Items[I];
      LayoutItem &To = Out->Items[I];
      To.Type = From.Type, To.Id = From.Id;
      To.X1 = From.X1, To.Y1 = From.Y1, To.X2 = From.X2, To.Y2 = From.Y2;
      // The 1.x interface keeps an item's colour in the low bits of its flags.
      To.Flags = (unsigned long)From.Flags & ~(unsigned long)(DIF_COLORMASK | DIF_SETCOLOR);
      To.Color = (From.Flags & DIF_SETCOLOR) ? (int)(From.Flags & DIF_COLORMASK) : -1;
      To.Value = From.Value, To.MsgNumber = From.MsgNumber;
      To.Selected = From.Selected, To.Focus = From.Focus, To.Default = From.Default;
      To.Hidden = From.Hidden, To.Cancel = From.Cancel, To.ChoiceCloses = From.ChoiceCloses;
      memcpy(To.Text, From.Text, sizeof To.Text);
      To.Text[sizeof To.Text - 1] = 0;
    }
  }
  free(L);
  return Found;
}
