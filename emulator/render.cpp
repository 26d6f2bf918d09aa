/*
 * Turns a recorded menu, dialog or message call into a plain-text picture of what the host would
 * draw. Each renderer sizes a Canvas of UTF-8 cells, draws a frame, titles and items into it, and
 * converts OEM text through OemToUtf8 on the way in. Canvas::Str then joins the rows, trimming
 * trailing spaces. Emulator::Render picks the renderer by call type; a dialog is drawn from its
 * final items when there are any, at the positions Place gives.
 */
#include "emulator.h"

#include <algorithm>
#include <string.h>

namespace emu {

// Converts in two steps through UTF-16. The wide buffer gets one character per input byte, which
// the conversion does not exceed, and a failed conversion (N of 0) yields an empty string.
std::string OemToUtf8(const std::string &Text) {
  if (Text.empty()) return Text;
  std::wstring Wide(Text.size(), L'\0');
  int N = MultiByteToWideChar(CP_OEMCP, 0, Text.data(), (int)Text.size(), &Wide[0],
                              (int)Wide.size());
  Wide.resize(N > 0 ? N : 0);
  // With a null buffer this call only reports the UTF-8 size; the second call fills Out.
  int M = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), (int)Wide.size(), nullptr, 0, nullptr,
                              nullptr);
  std::string Out(M > 0 ? M : 0, '\0');
  if (M > 0)
    WideCharToMultiByte(CP_UTF8, 0, Wide.data(), (int)Wide.size(), &Out[0], M, nullptr, nullptr);
  return Out;
}

namespace {

// A grid of cells, each holding one UTF-8 character.
class Canvas {
public:
  // Width and height are at least 1, and every cell starts as a space.
  Canvas(int W, int H) : Width(std::max(W, 1)), Cells(std::max(H, 1), std::vector<std::string>(Width, " ")) {}
  // One cell per UTF-8 character, its length judged by the lead byte: 0xF0 and up is four bytes,
  // 0xE0 three, 0xC0 two, anything else one. Rows off the canvas are ignored. Columns outside it
  // are skipped but still advance X, so text put at X = -2 shows from its third character.
  void Put(int X, int Y, const std::string &Utf8) {
    if (Y < 0 || Y >= (int)Cells.size()) return;
    for (size_t I = 0; I < Utf8.size();) {
      size_t Len = 1;
      unsigned char C = Utf8[I];
      if (C >= 0xF0) Len = 4;
      else if (C >= 0xE0) Len = 3;
      else if (C >= 0xC0) Len = 2;
      if (X >= 0 && X < Width) Cells[Y][X] = Utf8.substr(I, Len);
      X++;
      I += Len;
    }
  }
  void Text(int X, int Y, const std::string &Oem) { Put(X, Y, OemToUtf8(Oem)); }
  void Box(int X1, int Y1, int X2, int Y2, bool Double) {
    const char *H = Double ? "═" : "─", *V = Double ? "║" : "│";
    // Edges are drawn first, and the corners then overwrite the edge ends.
    for (int X = X1 + 1; X < X2; X++) Put(X, Y1, H), Put(X, Y2, H);
    for (int Y = Y1 + 1; Y < Y2; Y++) Put(X1, Y, V), Put(X2, Y, V);
    Put(X1, Y1, Double ? "╔" : "┌"), Put(X2, Y1, Double ? "╗" : "┐");
    Put(X1, Y2, Double ? "╚" : "└"), Put(X2, Y2, Double ? "╝" : "┘");
  }
  void Title(int X1, int X2, int Y, const std::string &Oem) {
    if (Oem.empty()) return;
    std::string T = " " + Oem + " ";
    // The padded title is centred. For a box over columns 0..19 and " Hi " (4 wide), it starts at
    // 0 + (20 - 4) / 2 = 8. A title too long for the box starts at X1 + 1 and is clipped at the
    // right.
    Text(X1 + std::max(1, (X2 - X1 + 1 - (int)T.size()) / 2), Y, T);
  }
  std::string Str() const {
    std::string Out;
    for (auto &Row : Cells) {
      std::string L;
      for (auto &C : Row) L += C;
      while (!L.empty() && L.back() == ' ') L.pop_back();
      Out += L + "\n";
    }
    return Out;
  }
  int Width;
  std::vector<std::vector<std::string>> Cells;
};

// "&Name" shows as "Name": the ampersand marks the hot key.
std::string Plain(const std::string &S) {
  std::string Out;
  for (char C : S)
    if (C != '&') Out += C;
  return Out;
}

std::string RenderMenu(const MenuCall &M) {
  // The width is the title plus 4, each item's text plus 6 (frame, marker, check and gap), and the
  // bottom line plus 4. Texts are measured with strnlen, so an unterminated field counts as its
  // full size. For title "Open" and item "Save file", W = max(8, 15) = 15.
  size_t W = M.Title.size() + 4;
  for (auto &I : M.Items) W = std::max(W, strnlen(I.Text, sizeof I.Text) + 6);
  W = std::max(W, M.Bottom.size() + 4);
  // One row per item, plus the top and bottom frame rows.
  int H = (int)M.Items.size() + 2;
  Canvas C((int)W, H);
  C.Box(0, 0, (int)W - 1, H - 1, true);
  C.Title(0, (int)W - 1, 0, M.Title);
  C.Title(0, (int)W - 1, H - 1, M.Bottom);
  for (size_t I = 0; I < M.Items.size(); I++) {
    const FarMenuItem &Item = M.Items[I];
    int Y = (int)I + 1;
    if (Item.Separator) {
      for (int X = 1; X < (int)W - 1; X++) C.Put(X, Y, "─");
      continue;
    }
    std::string T(Item.Text, strnlen(Item.Text, sizeof Item.Text));
    // The arrow marks the item the answer chose (M.Result), not the highlight, so no item is
    // marked when the result is -1.
    bool Mark = (int)I == M.Result;
    C.Put(1, Y, Mark ? "▶" : " ");
    C.Put(2, Y, Item.Checked ? "√" : " ");
    C.Text(3, Y, (M.Flags & FMENU_SHOWAMPERSAND) ? T : Plain(T));
  }
  return C.Str();
}

// Positions come from the host's placement on a screen the size of the dialog.
std::string RenderDialog(const std::vector<FarDialogItem> &Items, const ScreenLayout &L) {
  // The canvas is the layout rectangle, and each placed item is shifted so that (L.X1, L.Y1) lands
  // at (0, 0).
  int W = L.X2 - L.X1 + 1, H = L.Y2 - L.Y1 + 1;
  Canvas C(W, H);
  for (PlacedItem P : L.Items) {
    P.X1 -= L.X1, P.X2 -= L.X1, P.Y1 -= L.Y1, P.Y2 -= L.Y1;
    const FarDialogItem &I = Items[P.Index];
    std::string Data(I.Data, strnlen(I.Data, sizeof I.Data));
    std::string T = (I.Flags & DIF_SHOWAMPERSAND) ? Data : Plain(Data);
    switch (I.Type) {
      case DI_DOUBLEBOX:
      case DI_SINGLEBOX:
        C.Box(P.X1, P.Y1, P.X2, P.Y2, I.Type == DI_DOUBLEBOX);
        C.Title(P.X1, P.X2, P.Y1, T);
        break;
      case DI_TEXT:
        if (P.Kind == PlacedItem::Separator) {
          for (int X = P.X1; X <= P.X2; X++) C.Put(X, P.Y1, "─");
          if (!T.empty()) C.Title(P.X1, P.X2, P.Y1, T);
        } else {
          C.Text(P.X1, P.Y1, T);
        }
        break;
      case DI_EDIT:
      case DI_FIXEDIT:
      case DI_PSWEDIT:
      case DI_COMBOBOX: {
        // The field's width comes from the item's own coordinates. Its text is cut or padded with
        // dots to that width, and a password field shows one star per character.
        int Width = std::max(1, I.X2 - I.X1 + 1);
        std::string Shown = I.Type == DI_PSWEDIT ? std::string(Data.size(), '*') : Data;
        Shown.resize(Width, '.');
        C.Text(P.X1, P.Y1, Shown);
        // When the placement is wider than the item's own span, an arrow goes in the last placed
        // column.
        if (P.X2 - P.X1 > I.X2 - I.X1) C.Put(P.X2, P.Y1, "↓");
        break;
      }
      case DI_CHECKBOX:
        C.Text(P.X1, P.Y1, std::string("[") + (I.Selected ? "x" : " ") + "] " + T);
        break;
      case DI_RADIOBUTTON:
        // With DIF_MOVESELECT the host draws the mark without brackets, the text after it.
        C.Text(P.X1, P.Y1, (I.Flags & DIF_MOVESELECT)
                               ? std::string(" ") + (I.Selected ? "*" : " ") + " " + T
                               : std::string("(") + (I.Selected ? "*" : " ") + ") " + T);
        break;
      case DI_BUTTON:
        // DIF_NOBRACKETS shows bare text; otherwise the default button is drawn in braces and the
        // others in square brackets.
        C.Text(P.X1, P.Y1, (I.Flags & DIF_NOBRACKETS) ? T
                           : (I.DefaultButton ? "{ " + T + " }" : "[ " + T + " ]"));
        break;
      default:
        C.Text(P.X1, P.Y1, T);
    }
  }
  return C.Str();
}

std::string RenderMessage(const MessageCall &M) {
  std::vector<std::string> Body;
  size_t Buttons = std::min<size_t>(std::max(M.ButtonsNumber, 0), M.Lines.size() ? M.Lines.size() - 1 : 0);
  for (size_t I = 1; I + Buttons < M.Lines.size(); I++) Body.push_back(M.Lines[I]);
  if (!M.ErrorText.empty()) Body.push_back(M.ErrorText);
  std::string ButtonRow;
  for (size_t I = M.Lines.size() - Buttons; I < M.Lines.size(); I++)
    ButtonRow += (ButtonRow.empty() ? "" : " ") + ("[ " + Plain(M.Lines[I]) + " ]");
  // The width is the widest of title plus 4, any body line and the button row, then plus 6 for
  // frame and margins. A title of 5, a body line of 20 and a button row of 15 give 26.
  size_t W = (M.Lines.empty() ? 0 : M.Lines[0].size()) + 4;
  for (auto &B : Body) W = std::max(W, B.size());
  W = std::max(W, ButtonRow.size()) + 6;
  // The rows are the frame, the body, a separator and the button row when there are buttons, then
  // two blank rows before the bottom frame.
  int H = (int)Body.size() + (Buttons ? 2 : 0) + 2 + 2;
  Canvas C((int)W, H);
  // The frame spans columns 1..W-2, leaving a blank column on each side.
  C.Box(1, 0, (int)W - 2, H - 1, true);
  if (!M.Lines.empty()) C.Title(1, (int)W - 2, 0, M.Lines[0]);
  int Y = 1;
  // Body lines are centred unless FMSG_LEFTALIGN puts them at column 3.
  for (auto &B : Body) C.Text((M.Flags & FMSG_LEFTALIGN) ? 3 : ((int)W - (int)B.size()) / 2, Y++, B);
  if (Buttons) {
    for (int X = 2; X < (int)W - 2; X++) C.Put(X, Y, "─");
    Y++;
    C.Text(((int)W - (int)ButtonRow.size()) / 2, Y, ButtonRow);
  }
  return C.Str();
}

}  // namespace

std::string Emulator::Render(const UiCall &Call) const {
  switch (Call.Type) {
    case UiCall::Menu:
      return RenderMenu(Call.MenuData);
    case UiCall::Dialog: {
      const DialogCall &D = Call.DialogData;
      // An X1 of -1 means X2 holds the width rather than the right edge, and likewise for Y. X1 =
      // -1 with X2 = 40 gives 40, as does X1 = 5 with X2 = 44.
      int W = D.X1 == -1 ? D.X2 : D.X2 - D.X1 + 1, H = D.Y1 == -1 ? D.Y2 : D.Y2 - D.Y1 + 1;
      return RenderDialog(D.Final.empty() ? D.Items : D.Final, Place(Call, W, H));
    }
    case UiCall::Message:
      return RenderMessage(Call.MessageData);
  }
  // Any other call type renders as an empty string.
  return std::string();
}

}  // namespace emu
