// Where the host draws a recorded menu, message or dialog on a console of a
// given size: the rules of its menu, message and dialog windows.
#include "emulator.h"

#include <algorithm>
#include <string.h>

namespace emu {

namespace {

// A label as shown: "&" marks the next character as the hot key and takes no
// cell; "&&" shows one ampersand.
void ShowLabel(const std::string &Text, bool ShowAmpersand, std::string *Shown, char *HotKey) {
  *HotKey = 0;
  if (ShowAmpersand) {
    *Shown = Text;
    return;
  }
  Shown->clear();
  for (size_t I = 0; I < Text.size(); I++) {
    if (Text[I] == '&' && I + 1 < Text.size()) {
      I++;
      if (Text[I] != '&' && !*HotKey) *HotKey = Text[I];
    }
    Shown->push_back(Text[I]);
  }
}

int Len(const std::string &S) { return (int)S.size(); }

// The cells a dialog item takes in its row, without its position.
int ItemWidth(const FarDialogItem &I, const std::string &Shown) {
  switch (I.Type) {
    case DI_BUTTON:
      return (I.Flags & DIF_NOBRACKETS) ? Len(Shown) : Len(Shown) + 4;
    case DI_CHECKBOX:
      return Shown.empty() ? 3 : Len(Shown) + 4;
    case DI_RADIOBUTTON:  // " * text" with DIF_MOVESELECT, else "(*) text"
      return Shown.empty() ? 3 : Len(Shown) + ((I.Flags & DIF_MOVESELECT) ? 3 : 4);
    default:
      return Len(Shown);
  }
}

ScreenLayout PlaceDialog(const DialogCall &D, const std::vector<FarDialogItem> &Items, int Width,
                         int Height) {
  ScreenLayout L;
  int W = D.X1 == -1 ? D.X2 : D.X2 - D.X1 + 1, H = D.Y1 == -1 ? D.Y2 : D.Y2 - D.Y1 + 1;
  // Centred as the host centres: what is left over, halved, rounded down.
  int X0 = D.X1 == -1 ? (Width - W) / 2 : D.X1, Y0 = D.Y1 == -1 ? (Height - H) / 2 : D.Y1;
  L.X1 = X0, L.Y1 = Y0, L.X2 = X0 + W - 1, L.Y2 = Y0 + H - 1;
  std::vector<int> GroupX(Items.size(), -1);
  // A run of items with DIF_CENTERGROUP in one row is centred as a whole,
  // one blank between them.
  for (size_t K = 0; K < Items.size();) {
    const FarDialogItem &I = Items[K];
    if (!(I.Flags & DIF_CENTERGROUP)) {
      K++;
      continue;
    }
    size_t End = K;
    int Total = -1;
    for (; End < Items.size() && (Items[End].Flags & DIF_CENTERGROUP) && Items[End].Y1 == I.Y1;
         End++) {
      std::string Shown;
      char Key;
      ShowLabel(Items[End].Data, (Items[End].Flags & DIF_SHOWAMPERSAND) != 0, &Shown, &Key);
      Total += ItemWidth(Items[End], Shown) + 1;
    }
    int X = std::max(0, (W - Total) / 2);
    for (; K < End; K++) {
      GroupX[K] = X;
      std::string Shown;
      char Key;
      ShowLabel(Items[K].Data, (Items[K].Flags & DIF_SHOWAMPERSAND) != 0, &Shown, &Key);
      X += ItemWidth(Items[K], Shown) + 1;
    }
  }
  for (size_t K = 0; K < Items.size(); K++) {
    const FarDialogItem &I = Items[K];
    if (I.Flags & DIF_HIDDEN) continue;
    PlacedItem P;
    P.Index = (int)K;
    ShowLabel(std::string(I.Data, strnlen(I.Data, sizeof I.Data)),
              (I.Flags & DIF_SHOWAMPERSAND) != 0, &P.Text, &P.HotKey);
    int X1 = I.X1, X2 = I.X2, Y1 = I.Y1, Y2 = I.Y1;
    switch (I.Type) {
      case DI_DOUBLEBOX:
      case DI_SINGLEBOX:
        P.Kind = PlacedItem::Box;
        Y2 = I.Y2;
        break;
      case DI_TEXT:
        if (I.Flags & DIF_SEPARATOR) {
          // From the frame's left line to its right one, whatever X1 and X2
          // say; its text stands on it where X1 puts it (centred at -1),
          // over the frame's side at 0.
          P.Kind = PlacedItem::Separator;
          X1 = 3, X2 = W - 4;
          if (!P.Text.empty()) {
            PlacedItem Text = P;
            Text.Kind = PlacedItem::Label;
            int At = I.X1 == -1 ? (W - Len(P.Text)) / 2 : I.X1;
            Text.X1 = X0 + At, Text.X2 = X0 + At + Len(P.Text) - 1, Text.Y1 = Text.Y2 = Y0 + Y1;
            L.Items.push_back(Text);
          }
          break;
        }
        P.Kind = PlacedItem::Label;
        X1 = I.X1 == -1 ? (W - Len(P.Text)) / 2 : I.X1;
        X2 = X1 + Len(P.Text) - 1;
        break;
      case DI_VTEXT:
        P.Kind = PlacedItem::Label;
        X2 = X1;
        Y2 = Y1 + Len(P.Text) - 1;
        break;
      case DI_EDIT:
      case DI_FIXEDIT:
      case DI_PSWEDIT:
      case DI_COMBOBOX:
        P.Kind = PlacedItem::Field;
        // The history arrow and the combo box's arrow stand right after the field.
        if ((I.Type == DI_EDIT && (I.Flags & DIF_HISTORY)) || I.Type == DI_COMBOBOX) X2++;
        break;
      case DI_LISTBOX:
        P.Kind = PlacedItem::Field;
        Y2 = I.Y2;
        break;
      default:  // buttons, check boxes, radio buttons
        P.Kind = PlacedItem::Control;
        if (GroupX[K] >= 0) X1 = GroupX[K];
        X2 = X1 + ItemWidth(I, P.Text) - 1;
    }
    P.X1 = X0 + X1, P.X2 = X0 + X2, P.Y1 = Y0 + Y1, P.Y2 = Y0 + Y2;
    L.Items.push_back(P);
  }
  return L;
}

ScreenLayout PlaceMenu(const MenuCall &M, int Width, int Height) {
  ScreenLayout L;
  int ScrX = Width - 1, ScrY = Height - 1;
  int Longest = std::max(Len(M.Title), Len(M.Bottom)) + 2;
  for (size_t K = 0; K < M.Items.size(); K++) {
    const FarMenuItem &I = M.Items[K];
    PlacedItem P;
    P.Index = (int)K;
    P.Kind = I.Separator ? PlacedItem::Separator : PlacedItem::Label;
    ShowLabel(std::string(I.Text, strnlen(I.Text, sizeof I.Text)),
              (M.Flags & FMENU_SHOWAMPERSAND) != 0, &P.Text, &P.HotKey);
    if (!I.Separator) Longest = std::max(Longest, Len(P.Text));
    L.Items.push_back(P);
  }
  // The host's menu takes the longest line but no more than the screen
  // holds with its margins; it cuts what is longer.
  L.Longest = Longest;
  int Shown = L.Room = std::min(Longest, ScrX - 8);
  int N = (int)M.Items.size();
  L.X1 = M.X == -1 ? std::max(2, (ScrX - Shown - 4) / 2) : M.X;
  L.X2 = std::min(L.X1 + Shown + 4, ScrX - 2);
  int Rows = M.MaxHeight > 0 && M.MaxHeight < N ? M.MaxHeight : N;
  L.Y1 = M.Y == -1 ? std::max(0, (ScrY - Rows - 2) / 2) : M.Y;
  L.Y2 = std::min(L.Y1 + Rows + 1, ScrY);
  if (M.Y == -1 && L.Y1 < 3 && L.Y2 > ScrY - 3) L.Y1 = 2, L.Y2 = ScrY - 2;
  // Items from the top row inside the frame, after the column of check
  // marks and a blank; those past its last row scroll.
  for (int K = 0; K < N; K++) {
    PlacedItem &P = L.Items[K];
    P.Y1 = P.Y2 = L.Y1 + 1 + K;
    P.X1 = L.X1 + 3;
    P.X2 = P.X1 + Len(P.Text) - 1;
    if (P.Kind == PlacedItem::Separator) P.X1 = L.X1, P.X2 = L.X2;
  }
  return L;
}

ScreenLayout PlaceMessage(const MessageCall &M, int Width, int Height) {
  ScreenLayout L;
  int ScrX = Width - 1, ScrY = Height - 1;
  int Buttons = std::min(std::max(M.ButtonsNumber, 0), std::max(0, (int)M.Lines.size() - 1));
  int Body = (int)M.Lines.size() - 1 - Buttons;
  std::vector<PlacedItem> Lines;
  int Longest = M.Lines.empty() ? 0 : Len(M.Lines[0]);
  for (int K = 1; K <= Body; K++) {
    PlacedItem P;
    P.Index = K;
    P.Text = M.Lines[K];
    P.Kind = P.Text == "\x01" ? PlacedItem::Separator : PlacedItem::Label;
    if (P.Kind == PlacedItem::Label) Longest = std::max(Longest, Len(P.Text));
    Lines.push_back(P);
  }
  int Row = -1;
  for (int K = (int)M.Lines.size() - Buttons; K < (int)M.Lines.size(); K++) {
    PlacedItem P;
    P.Index = K;
    P.Kind = PlacedItem::Control;
    ShowLabel(M.Lines[K], false, &P.Text, &P.HotKey);
    P.X1 = Row + 1;  // within the row of buttons, placed below
    Row = P.X1 + Len(P.Text) + 4;
    Lines.push_back(P);
  }
  Longest = std::max(Longest, Row);
  // The host's box takes the longest line but no more than the screen holds
  // with its margins; a longer line is broken or cut.
  L.Longest = Longest;
  int Shown = L.Room = std::min(Longest, ScrX - 10);
  int Rows = Body + (Buttons ? 2 : 0) + (M.ErrorText.empty() ? 0 : 1);
  L.X1 = (ScrX - Shown) / 2 - 2;
  L.X2 = L.X1 + Shown + 3;
  L.Y1 = (ScrY - Rows - 1) / 2;
  L.Y2 = L.Y1 + Rows + 1;
  int Y = L.Y1 + 1 + (M.ErrorText.empty() ? 0 : 1);
  int ButtonsX = L.X1 + 2 + std::max(0, (Shown - std::max(Row, 0)) / 2);
  for (PlacedItem &P : Lines) {
    if (P.Kind == PlacedItem::Control) {
      P.Y1 = P.Y2 = L.Y2 - 1;
      P.X1 += ButtonsX;
      P.X2 = P.X1 + Len(P.Text) + 3;
    } else {
      P.Y1 = P.Y2 = Y++;
      P.X1 = (M.Flags & FMSG_LEFTALIGN) ? L.X1 + 2 : L.X1 + 2 + (Shown - Len(P.Text)) / 2;
      P.X2 = P.X1 + Len(P.Text) - 1;
      if (P.Kind == PlacedItem::Separator) P.X1 = L.X1, P.X2 = L.X2;
    }
    L.Items.push_back(P);
  }
  return L;
}

// Where the hot key stands among the cells of a label ShowLabel shows.
int HotKeyCell(const char *Text) {
  int Cell = 0;
  for (const char *C = Text; *C; C++, Cell++) {
    if (*C != '&' || !C[1]) continue;
    if (C[1] != '&') return Cell;
    C++;  // "&&" shows one ampersand
  }
  return -1;
}

// A colour as a console attribute: -1 for one of the later hosts' true colours.
int ConsoleAttribute(const far3::FarColor &C) {
  const far3::Flags64 Indexed = far3::FCF_FG_INDEX | far3::FCF_BG_INDEX;
  if ((C.Flags & Indexed) != Indexed) return -1;
  return (int)((C.ForegroundColor & 0xF) | (C.BackgroundColor & 0xF) << 4);
}

}  // namespace

int DialogCellAttribute(const UiCall &Call, int X, int Y, int Width, int Height) {
  if (Call.Type != UiCall::Dialog) return -1;
  const DialogCall &D = Call.DialogData;
  ScreenLayout L = Place(Call, Width, Height);
  if (X < L.X1 || X > L.X2 || Y < L.Y1 || Y > L.Y2) return -1;
  int Attribute = 0x70;  // the window's own colour, the host's palette
  // Items are drawn in their order: a later one over an earlier one.
  for (const PlacedItem &P : L.Items) {
    if (P.Index < 0 || P.Index >= (int)D.Colors.size() || D.Colors[P.Index].size() < 3) continue;
    const std::vector<far3::FarColor> &C = D.Colors[P.Index];
    if (X < P.X1 || X > P.X2 || Y < P.Y1 || Y > P.Y2) continue;
    int Part = 0;  // the text
    if (P.Kind == PlacedItem::Separator) {
      Part = 2;  // the line
    } else if (P.Kind == PlacedItem::Box) {
      // the frame, and the title centred in its top line
      int Title = (int)P.Text.size() + 2, At = P.X1 + (P.X2 - P.X1 + 1 - Title) / 2;
      bool InTitle = !P.Text.empty() && Y == P.Y1 && X >= At && X < At + Title;
      bool OnFrame = Y == P.Y1 || Y == P.Y2 || X == P.X1 || X == P.X2;
      if (!OnFrame) continue;
      Part = InTitle ? 0 : 2;
    } else if (P.HotKey) {
      // the hot key's cell: after what stands before the text of a control
      int Before = P.Kind != PlacedItem::Control ? 0
                   : D.Items[P.Index].Type == DI_BUTTON ? 2
                   : (P.X2 - P.X1 + 1) - (int)P.Text.size();
      if (X == P.X1 + Before + HotKeyCell(D.Items[P.Index].Data)) Part = 1;
    }
    Attribute = ConsoleAttribute(C[Part]);
  }
  return Attribute;
}

ScreenLayout Place(const UiCall &Call, int Width, int Height) {
  switch (Call.Type) {
    case UiCall::Menu:
      return PlaceMenu(Call.MenuData, Width, Height);
    case UiCall::Dialog:
      return PlaceDialog(Call.DialogData, Call.DialogData.Items, Width, Height);
    case UiCall::Message:
      return PlaceMessage(Call.MessageData, Width, Height);
  }
  return ScreenLayout();
}

}  // namespace emu
