// The host's editor acting on its own: mouse events no plug-in claimed, and
// its column marking, copy and paste. Platform-free, like the rest of the
// editor model.
#include "editor.h"

#include <algorithm>

namespace emu {

namespace {

const unsigned LeftButton = 1, RightButton = 2, MiddleButton = 4;

}  // namespace

// Ctrl+Up and Ctrl+Down: the view moves, the cursor stays on its line while
// that line is shown, else it keeps to the view's edge in its screen column.
void EditorModel::ScrollView(int Step) {
  int NewTop = Top + Step;
  if (NewTop < 0 || (Step > 0 && Top + SizeY >= LineCount()))
    return;
  Top = NewTop;
  int Line = std::min(std::max(CurLineNo, Top), std::min(Top + SizeY - 1, LineCount() - 1));
  if (Line != CurLineNo) {
    CurPosNo = TabToReal(Line, RealToTab(CurLineNo, CurPosNo));
    CurLineNo = Line;
    ClampCursor();
  }
}

void EditorModel::TakeMouse(int X, int Y, unsigned Buttons) {
  if (!(Buttons & (LeftButton | RightButton | MiddleButton)))
    return;
  if ((Buttons & (LeftButton | RightButton)) && !(Options & EOPT_PERSISTENTBLOCKS))
    Blk = EditorBlock();
  if (Y <= 0) {
    ScrollView(-1);
  } else if (Y > SizeY) {
    ScrollView(1);
  } else {
    CurLineNo = std::min(Top + Y - 1, LineCount() - 1);
    CurPosNo = TabToReal(CurLineNo, Left + std::max(0, X));
    ClampCursor();
    ScrollToCursor();
  }
}

void EditorModel::MarkColumn(int LineStep, int ColumnStep) {
  int Col = RealToTab(CurLineNo, CurPosNo);
  int AnchorLine = CurLineNo, AnchorCol = Col;
  if (Blk.Type == BTYPE_COLUMN && Blk.Width >= 0 && Blk.Height >= 1) {
    int FirstLine = Blk.StartLine, LastLine = Blk.StartLine + Blk.Height - 1;
    int FirstCol = Blk.StartPos, EndCol = Blk.StartPos + Blk.Width;
    if ((CurLineNo == FirstLine || CurLineNo == LastLine) && (Col == FirstCol || Col == EndCol)) {
      AnchorLine = CurLineNo == FirstLine ? LastLine : FirstLine;
      AnchorCol = Col == FirstCol ? EndCol : FirstCol;
    }
  }
  CurLineNo = std::min(std::max(CurLineNo + LineStep, 0), LineCount() - 1);
  Col = std::max(Col + ColumnStep, 0);
  CurPosNo = TabToReal(CurLineNo, Col);
  Blk.Type = BTYPE_COLUMN;
  Blk.StartLine = std::min(AnchorLine, CurLineNo);
  Blk.Height = std::abs(AnchorLine - CurLineNo) + 1;
  Blk.StartPos = std::min(AnchorCol, Col);
  Blk.Width = std::abs(AnchorCol - Col);
  ScrollToCursor();
}

std::u16string EditorModel::CopyBlockText() const {
  std::u16string Text;
  int Last = std::min(Blk.StartLine + Blk.Height - 1, LineCount() - 1);
  for (int N = Blk.StartLine; Blk.Type != BTYPE_NONE && N <= Last; ++N) {
    const HostLine &L = At(N);
    int Length = static_cast<int>(L.Text.size());
    int Start, End;
    SelectionOf(N, &Start, &End);
    if (Start < 0)
      continue;
    bool Through = End == -1;
    Start = std::min(Start, Length);
    End = Through ? Length : std::min(std::max(End, Start), Length);
    Text.append(L.Text, static_cast<size_t>(Start), static_cast<size_t>(End - Start));
    if (Blk.Type == BTYPE_COLUMN) {
      int Shown = RealToTab(N, End) - RealToTab(N, Start);
      Text.append(static_cast<size_t>(std::max(0, Blk.Width - Shown)), u' ');
      Text += u"\r\n";
    } else if (Through) {
      Text.append(L.Eol.begin(), L.Eol.end());  // CR and LF only
    }
  }
  return Text;
}

void EditorModel::PasteText(const std::u16string &Text, bool Column) {
  if (!(Options & EOPT_PERSISTENTBLOCKS) && Blk.Type != BTYPE_NONE)
    DeleteBlock();
  if (!Column) {
    // Typed: CR is the one break every host takes as Enter.
    std::u16string Typed;
    for (size_t I = 0; I < Text.size(); ++I) {
      bool Pair = Text[I] == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n';
      Typed += Text[I] == u'\n' ? u'\r' : Text[I];
      I += Pair ? 1 : 0;
    }
    InsertText(Typed);
    return;
  }
  int Col = RealToTab(CurLineNo, CurPosNo), Line = CurLineNo, Pos = CurPosNo;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of(u"\r\n", Start);
    if (End == std::u16string::npos)
      End = Text.size();
    if (Line >= LineCount()) {
      HostLine &Before = At(LineCount() - 1);
      if (Before.Eol.empty())
        Before.Eol = FileLineBreak();
      InsertLine(LineCount(), HostLine());
    }
    size_t Into = static_cast<size_t>(TabToReal(Line, Col));
    std::u16string &T = At(Line).Text;
    if (T.size() < Into)
      T.resize(Into, u' ');
    T.insert(Into, Text, Start, End - Start);
    Start = End + (Text.compare(End, 2, u"\r\n") == 0 ? 2 : 1);
    Line++;
  }
  MarkChanged();
  CurPosNo = Pos;
}

}  // namespace emu
