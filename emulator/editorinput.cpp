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

const char16_t EditorModel::WordDelimiters[] = u"~!%^&*()+|{}:\"<>?`-=\\[];',./";

namespace {

}  // namespace

// The word at the cursor. Off a word 3.0 takes the one that ends right
// before the cursor (also at the line's end), nothing after a delimiter;
// 2.0 takes the nearest word on either side of the delimiters the cursor
// stands on (the left one when both are as near), nothing at the line's end.
void EditorModel::SelectHostWord() {
  auto IsWordDelimiter = [this](char16_t C) {
    return C == u' ' || C == u'\t' || WordDivSet.find(C) != std::u16string::npos;
  };
  const std::u16string &Text = At(CurLineNo).Text;
  int N = static_cast<int>(Text.size()), Pos = CurPosNo;
  if (Pos > N || (Pos == N && Host == HostProfile::Later20))
    return;
  if (Pos < N && IsWordDelimiter(Text[Pos]) && Host == HostProfile::Later20) {
    int Before = Pos, After = Pos;
    while (Before >= 0 && IsWordDelimiter(Text[Before]))
      --Before;
    while (After < N && IsWordDelimiter(Text[After]))
      ++After;
    if (Before < 0 && After == N)
      return;
    Pos = Before >= 0 && (After == N || Pos - Before <= After - Pos) ? Before : After;
  } else if (Pos == N || IsWordDelimiter(Text[Pos])) {
    if (Pos == 0 || IsWordDelimiter(Text[Pos - 1]))
      return;
    --Pos;
  }
  int Start = Pos, End = Pos + 1;
  while (Start > 0 && !IsWordDelimiter(Text[Start - 1]))
    --Start;
  while (End < N && !IsWordDelimiter(Text[End]))
    ++End;
  Blk = EditorBlock{BTYPE_STREAM, CurLineNo, Start, End - Start, 1};
  CurPosNo = End;
  ScrollToCursor();
}

void EditorModel::TakeMouse(int X, int Y, unsigned Buttons, bool DoubleClick) {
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
    if (DoubleClick && (Buttons & LeftButton) && IsLaterHost(Host))
      SelectHostWord();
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
  if (Text.empty())
    return;
  MarkChanged();
  int Line = CurLineNo, Pos = CurPosNo;
  if (!Column) {
    // The cursor's line splits around the text; each of its lines goes in
    // whole, every break of it (CR LF, a lone CR, a lone LF) the editor's.
    OpenUndoStep(Line, 1);
    std::u16string Building = At(Line).Text;
    if (Building.size() < static_cast<size_t>(Pos))
      Building.resize(static_cast<size_t>(Pos), u' ');
    std::u16string Tail = Building.substr(static_cast<size_t>(Pos));
    Building.erase(static_cast<size_t>(Pos));
    std::string TailEol = At(Line).Eol, Break = NewLineBreak();
    int N = Line;
    size_t Start = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
      if (Text[I] != u'\r' && Text[I] != u'\n')
        continue;
      Building.append(Text, Start, I - Start);
      At(N) = HostLine{std::move(Building), Break};
      Building.clear();
      InsertLine(++N, HostLine());
      I += Text.compare(I, 2, u"\r\n") == 0 ? 1 : 0;
      Start = I + 1;
    }
    Building.append(Text, Start, std::u16string::npos);
    CurLineNo = N;
    CurPosNo = static_cast<int>(Building.size());
    At(N) = HostLine{Building + Tail, TailEol};
    CloseUndoStep(N - Line + 1);
    if (Options & EOPT_PERSISTENTBLOCKS)
      Blk = EditorBlock{BTYPE_STREAM, Line, Pos, CurPosNo - Pos, N - Line + 1};
    ScrollToCursor();
    return;
  }
  // Rows, each up to its break; a break at the very end makes no row.
  int Rows = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    size_t End = Text.find_first_of(u"\r\n", I);
    Rows++;
    if (End == std::u16string::npos)
      break;
    I = End + (Text.compare(End, 2, u"\r\n") == 0 ? 1 : 0);
  }
  OpenUndoStep(Line, Rows);
  CloseUndoStep(Rows);
  int Col = RealToTab(Line, Pos), Width = 0;
  size_t Start = 0;
  for (int N = Line; N < Line + Rows; ++N) {
    size_t End = Text.find_first_of(u"\r\n", Start);
    if (End == std::u16string::npos)
      End = Text.size();
    if (N >= LineCount()) {
      HostLine &Before = At(LineCount() - 1);
      if (Before.Eol.empty())
        Before.Eol = FileLineBreak();
      InsertLine(LineCount(), HostLine());
    }
    size_t Into = static_cast<size_t>(TabToReal(N, Col));
    std::u16string &T = At(N).Text;
    if (T.size() < Into)
      T.resize(Into, u' ');
    T.insert(Into, Text, Start, End - Start);
    Width = std::max(Width, static_cast<int>(End - Start));
    Start = End + (Text.compare(End, 2, u"\r\n") == 0 ? 2 : 1);
  }
  CurPosNo = Pos;
  if (Options & EOPT_PERSISTENTBLOCKS)
    Blk = EditorBlock{BTYPE_COLUMN, Line, Col, Width, Rows};
}

}  // namespace emu
