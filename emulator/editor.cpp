#include "editor.h"

#include <algorithm>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace emu {

namespace {

const EditorLine EmptyLine;

// EditorInfo.CurState bits.
const FARDWORD StateModified = 1, StateSaved = 2;
// What a freed hand-out is overwritten with.
const unsigned char FreedPattern = 0xDD;

// Sizes of the records that EditorControl commands take, for the call log.
size_t RecordSize(int Command) {
  switch (Command) {
  case ECTL_GETSTRING: return sizeof(EditorGetString);
  case ECTL_SETSTRING: return sizeof(EditorSetString);
  case ECTL_GETINFO: return sizeof(EditorInfo);
  case ECTL_SETPOSITION: return sizeof(EditorSetPosition);
  case ECTL_SELECT: return sizeof(EditorSelect);
  case ECTL_EDITORTOOEM:
  case ECTL_OEMTOEDITOR: return sizeof(EditorConvertText);
  default: return 0;
  }
}

// Splits at CR LF, lone LF and lone CR; Sink(text, break) is called for every
// piece, the last one with an empty break.
template <class F> void SplitLines(const char *P, size_t N, F Sink) {
  size_t Start = 0;
  for (size_t I = 0; I < N; ++I) {
    if (P[I] != '\r' && P[I] != '\n')
      continue;
    size_t BreakLen = (P[I] == '\r' && I + 1 < N && P[I + 1] == '\n') ? 2 : 1;
    Sink(std::string(P + Start, I - Start), std::string(P + I, BreakLen));
    I += BreakLen - 1;
    Start = I + 1;
  }
  Sink(std::string(P + Start, N - Start), std::string());
}

}  // namespace

EditorModel::EditorModel() { Store.resize(1); GapStart = GapEnd = 1; }

// Gap buffer ---------------------------------------------------------------

EditorLine &EditorModel::At(int N) {
  size_t I = static_cast<size_t>(N);
  return I < GapStart ? Store[I] : Store[I + (GapEnd - GapStart)];
}

const EditorLine &EditorModel::At(int N) const {
  size_t I = static_cast<size_t>(N);
  return I < GapStart ? Store[I] : Store[I + (GapEnd - GapStart)];
}

void EditorModel::MoveGap(size_t N) {
  if (GapStart == GapEnd) {  // an empty gap moves for free (and must not self-move)
    GapStart = GapEnd = N;
    return;
  }
  while (GapStart > N)
    Store[--GapEnd] = std::move(Store[--GapStart]);
  while (GapStart < N)
    Store[GapStart++] = std::move(Store[GapEnd++]);
}

void EditorModel::InsertLine(int N, EditorLine L) {
  MoveGap(static_cast<size_t>(N));
  if (GapStart == GapEnd) {
    // Growing by the current size keeps a long run of insertions linear.
    size_t Grow = std::max<size_t>(Store.size(), 16);
    Store.insert(Store.begin() + static_cast<std::ptrdiff_t>(GapStart), Grow, EditorLine());
    GapEnd += Grow;
  }
  Store[GapStart++] = std::move(L);
}

void EditorModel::EraseLine(int N) {
  MoveGap(static_cast<size_t>(N));
  Store[GapEnd++] = EditorLine();
}

// Set-up and read-back -------------------------------------------------------

void EditorModel::SetText(const std::string &Text) {
  std::vector<EditorLine> Lines;
  SplitLines(Text.data(), Text.size(), [&](std::string T, std::string E) {
    Lines.push_back(EditorLine{std::move(T), std::move(E)});
  });
  SetLines(Lines);
}

void EditorModel::SetLines(const std::vector<EditorLine> &Lines) {
  Store = Lines;
  if (Store.empty())
    Store.resize(1);
  GapStart = GapEnd = Store.size();
  Changed = false;
  ClampCursor();
  ScrollToCursor();
}

void EditorModel::SetFileName(const std::string &FullPath) { FileName = FullPath; }

void EditorModel::SetWindow(int X, int Y) {
  SizeX = std::max(1, X);
  SizeY = std::max(1, Y);
  ScrollToCursor();
}

void EditorModel::SetTabSize(int T) {
  TabSize = std::max(1, T);
  ScrollToCursor();
}

void EditorModel::SetOptions(FARDWORD O) {
  Options = O;
  ClampCursor();
  ScrollToCursor();
}

void EditorModel::SetAnsiMode(bool A) { Ansi = A; }
bool EditorModel::AnsiMode() const { return Ansi; }

void EditorModel::SetCursor(int L, int P) {
  CurLineNo = L;
  CurPosNo = P;
  ClampCursor();
  ScrollToCursor();
}

void EditorModel::SetView(int T, int L) {
  Top = std::max(0, T);
  Left = std::max(0, L);
  ScrollToCursor();
}

void EditorModel::SetBlock(const EditorBlock &B) { Blk = B; }
void EditorModel::SetOvertype(bool On) { OvertypeOn = On ? 1 : 0; }
void EditorModel::SetProfile(HostProfile P) { Host = P; }
HostProfile EditorModel::Profile() const { return Host; }

std::string EditorModel::GetText() const {
  std::string R;
  for (int I = 0, N = LineCount(); I < N; ++I) {
    const EditorLine &L = At(I);
    R += L.Text;
    R += L.Eol;
  }
  return R;
}

std::vector<EditorLine> EditorModel::GetLines() const {
  std::vector<EditorLine> R;
  R.reserve(static_cast<size_t>(LineCount()));
  for (int I = 0, N = LineCount(); I < N; ++I)
    R.push_back(At(I));
  return R;
}

int EditorModel::LineCount() const { return static_cast<int>(Store.size() - (GapEnd - GapStart)); }

const EditorLine &EditorModel::Line(int N) const {
  return N >= 0 && N < LineCount() ? At(N) : EmptyLine;
}

int EditorModel::CurLine() const { return CurLineNo; }
int EditorModel::CurPos() const { return CurPosNo; }
int EditorModel::TopScreenLine() const { return Top; }
int EditorModel::LeftPos() const { return Left; }
EditorBlock EditorModel::Block() const { return Blk; }
int EditorModel::Overtype() const { return OvertypeOn; }
bool EditorModel::Modified() const { return Changed; }
int EditorModel::RedrawCount() const { return Redraws; }
const std::vector<EditorCall> &EditorModel::Calls() const { return Log; }
void EditorModel::ClearCalls() { Log.clear(); }
void EditorModel::SetRecording(bool On) { Recording = On; }

// Positions ------------------------------------------------------------------

int EditorModel::RealToTab(int N, int Pos) const {
  const std::string &T = Line(N).Text;
  Pos = std::max(0, Pos);
  int Len = static_cast<int>(T.size());
  int Col = 0;
  for (int I = 0; I < std::min(Pos, Len); ++I)
    Col += T[static_cast<size_t>(I)] == '\t' ? TabSize - Col % TabSize : 1;
  long long Tab = static_cast<long long>(Col) + std::max(0, Pos - Len);
  return static_cast<int>(std::min<long long>(Tab, INT_MAX));
}

int EditorModel::TabToReal(int N, int Col, bool StopAtEnd) const {
  const std::string &T = Line(N).Text;
  Col = std::max(0, Col);
  int Len = static_cast<int>(T.size());
  int At = 0;
  for (int I = 0; I < Len; ++I) {
    int Next = At + (T[static_cast<size_t>(I)] == '\t' ? TabSize - At % TabSize : 1);
    if (Col < Next)
      return I;
    At = Next;
  }
  if (StopAtEnd && T.find('\t') != std::string::npos)
    return Len;
  return Len + (Col - At);
}

void EditorModel::ClampCursor() {
  CurLineNo = std::min(std::max(0, CurLineNo), LineCount() - 1);
  CurPosNo = std::max(0, CurPosNo);
  if (!(Options & EOPT_CURSORBEYONDEOL))
    CurPosNo = std::min(CurPosNo, static_cast<int>(At(CurLineNo).Text.size()));
}

void EditorModel::ScrollToCursor() {
  Top = std::max(0, Top);
  Left = std::max(0, Left);
  if (CurLineNo < Top)
    Top = CurLineNo;
  else if (CurLineNo > Top + SizeY - 1)
    Top = CurLineNo - SizeY + 1;
  int Col = RealToTab(CurLineNo, CurPosNo);
  if (Col < Left)
    Left = Col;
  else if (Col > Left + SizeX - 1)
    Left = Col - SizeX + 1;
}

void EditorModel::Scrub::operator()(char *P) const {
  if (!P)
    return;
  std::memset(P, FreedPattern, Size);
  delete[] P;
}

const char *EditorModel::HandOut(std::unique_ptr<char[], Scrub> &Slot, const std::string &Text) {
  std::unique_ptr<char[], Scrub> Copy(new char[Text.size() + 1], Scrub{Text.size() + 1});
  std::memcpy(Copy.get(), Text.c_str(), Text.size() + 1);
  Slot = std::move(Copy);  // the old one is overwritten and freed here
  return Slot.get();
}

// Blocks ---------------------------------------------------------------------

// SelStart/SelEnd of line N as the host stores them.
void EditorModel::SelectionOf(int N, int *SelStart, int *SelEnd) const {
  *SelStart = -1;
  *SelEnd = 0;
  int First = Blk.StartLine, Last = Blk.StartLine + Blk.Height - 1;
  if (Blk.Type == BTYPE_NONE || N < First || N > Last || N >= LineCount())
    return;
  int Start, End;
  if (Blk.Type == BTYPE_STREAM) {
    Start = N == First ? Blk.StartPos : 0;
    // A block that runs past the file's last line stops there, through it.
    End = N == Last ? Blk.StartPos + Blk.Width : -1;
    if (End != -1 && End < Start)
      return;  // the line's end comes out below its start: nothing of it
  } else {
    bool Stop = !(Options & EOPT_CURSORBEYONDEOL);
    Start = TabToReal(N, Blk.StartPos, Stop);
    End = TabToReal(N, Blk.StartPos + Blk.Width, Stop);
  }
  *SelStart = Start;
  *SelEnd = End;
}

// Deletes the block's text, as typing over a block that does not persist.
void EditorModel::DeleteBlock() {
  int First = Blk.StartLine;
  int Last = std::min(Blk.StartLine + Blk.Height - 1, LineCount() - 1);
  if (Blk.Type == BTYPE_STREAM) {
    int S0, E0, SN, EN;
    SelectionOf(First, &S0, &E0);
    SelectionOf(Last, &SN, &EN);
    if (S0 >= 0) {
      EditorLine &F = At(First);
      size_t HeadLen = std::min(static_cast<size_t>(S0), F.Text.size());
      if (First == Last) {
        size_t End = EN == -1 ? F.Text.size() : std::min(static_cast<size_t>(EN), F.Text.size());
        if (EN == -1 && First + 1 < LineCount()) {
          // Through the break: the next line joins.
          F.Text = F.Text.substr(0, HeadLen) + At(First + 1).Text;
          F.Eol = At(First + 1).Eol;
          EraseLine(First + 1);
        } else {
          F.Text.erase(HeadLen, End > HeadLen ? End - HeadLen : 0);
        }
      } else {
        const EditorLine &L = At(Last);
        size_t TailStart = EN == -1 ? L.Text.size() : std::min(static_cast<size_t>(std::max(EN, 0)), L.Text.size());
        std::string Joined = F.Text.substr(0, HeadLen) + L.Text.substr(TailStart);
        std::string Eol = L.Eol;
        for (int I = Last; I > First; --I)
          EraseLine(I);
        At(First).Text = std::move(Joined);
        At(First).Eol = std::move(Eol);
      }
      CurLineNo = First;
      CurPosNo = S0;
    }
  } else if (Blk.Type == BTYPE_COLUMN) {
    for (int N = First; N <= Last; ++N) {
      int S, E;
      SelectionOf(N, &S, &E);
      std::string &T = At(N).Text;
      size_t From = std::min(static_cast<size_t>(std::max(S, 0)), T.size());
      size_t To = std::min(static_cast<size_t>(std::max(E, 0)), T.size());
      if (To > From)
        T.erase(From, To - From);
    }
    CurLineNo = First;
    CurPosNo = TabToReal(First, Blk.StartPos);
  }
  Blk = EditorBlock();
  Changed = true;
}

int EditorModel::Select(const EditorSelect *S) {
  if (!S)
    return 0;
  if (Host == HostProfile::Later) {
    // The layer checks the record before the old block goes.
    if (S->BlockType != BTYPE_NONE && S->BlockHeight < 1)
      return 0;
    if (S->BlockStartPos == -1) {
      Blk = EditorBlock();
      return 1;
    }
  }
  Blk = EditorBlock();
  if (S->BlockType == BTYPE_NONE)
    return 1;
  if ((S->BlockType != BTYPE_STREAM && S->BlockType != BTYPE_COLUMN) || S->BlockHeight < 1 ||
      S->BlockStartLine < 0 || S->BlockStartLine >= LineCount())
    return 0;
  EditorBlock B;
  B.Type = S->BlockType;
  B.StartLine = S->BlockStartLine;
  B.StartPos = S->BlockStartPos;
  B.Width = S->BlockWidth;
  B.Height = S->BlockHeight;
  if (Host == HostProfile::Later && B.Type == BTYPE_COLUMN && B.Width < 0) {
    B.StartPos += B.Width;
    B.Width = -B.Width;
  }
  Blk = B;
  return 1;
}

// Text ----------------------------------------------------------------------

// Typed key by key at the cursor: CR is Enter (the later hosts take LF as
// Enter too), every other character goes into the line.
int EditorModel::InsertText(const char *Text) {
  std::string Typed(Text);
  if (Typed.empty())
    return 1;
#ifdef _WIN32
  if (Ansi)
    OemToCharBuffA(&Typed[0], &Typed[0], static_cast<DWORD>(Typed.size()));
#endif
  if (!(Options & EOPT_PERSISTENTBLOCKS) && Blk.Type != BTYPE_NONE && CurLineNo >= Blk.StartLine &&
      CurLineNo <= Blk.StartLine + Blk.Height - 1)
    DeleteBlock();
  Changed = true;
  EditorLine &Cur = At(CurLineNo);
  if (Cur.Text.size() < static_cast<size_t>(CurPosNo))
    Cur.Text.resize(static_cast<size_t>(CurPosNo), ' ');
  // The line is kept as what lies before the cursor and what lies after it;
  // each Enter ends the first part as a line of its own, so that a text of
  // many lines costs linear time.
  std::string Before = Cur.Text.substr(0, static_cast<size_t>(CurPosNo));
  std::string After = Cur.Text.substr(static_cast<size_t>(CurPosNo));
  size_t AfterStart = 0;  // overtyped characters of After
  std::string AfterEol = Cur.Eol;
  std::string Break = NewLineBreak();
  bool LfBreaks = Host == HostProfile::Later;
  int LineNo = CurLineNo;
  size_t Run = 0;
  auto Flush = [&](size_t End) {
    size_t N = End - Run;
    Before.append(Typed, Run, N);
    if (OvertypeOn)
      AfterStart = std::min(After.size(), AfterStart + N);
  };
  for (size_t I = 0; I < Typed.size(); ++I) {
    char C = Typed[I];
    if (C != '\r' && !(LfBreaks && C == '\n'))
      continue;
    Flush(I);
    Run = I + 1;
    At(LineNo).Text = std::move(Before);
    At(LineNo).Eol = Break;
    Before.clear();
    InsertLine(++LineNo, EditorLine());
  }
  Flush(Typed.size());
  EditorLine &L = At(LineNo);
  CurPosNo = static_cast<int>(Before.size());
  L.Text = std::move(Before);
  L.Text.append(After, AfterStart, std::string::npos);
  L.Eol = AfterEol;
  CurLineNo = LineNo;
  ScrollToCursor();
  return 1;
}

// EditorControl ----------------------------------------------------------------

int EditorModel::Control(int Command, void *Param) {
  if (Recording) {
    EditorCall C;
    C.Command = Command;
    size_t Size = RecordSize(Command);
    if (Param && Size) {
      const unsigned char *P = static_cast<const unsigned char *>(Param);
      C.Record.assign(P, P + Size);
    }
    if (Command == ECTL_INSERTTEXT && Param)
      C.Text = static_cast<const char *>(Param);
    if (Command == ECTL_SETSTRING && Param) {
      const EditorSetString *S = static_cast<const EditorSetString *>(Param);
      if (S->StringText && S->StringLength > 0)
        C.Text.assign(S->StringText, static_cast<size_t>(S->StringLength));
    }
    Log.push_back(std::move(C));
  }

  switch (Command) {
  case ECTL_GETSTRING: {
    EditorGetString *G = static_cast<EditorGetString *>(Param);
    if (!G)
      return 0;
    int N = G->StringNumber < 0 ? CurLineNo : G->StringNumber;
    if (N >= LineCount())
      return 0;
    const EditorLine &L = At(N);
    G->StringText = Host == HostProfile::Later ? HandOut(LaterText, L.Text) : L.Text.data();
    G->StringLength = static_cast<int>(L.Text.size());
    G->StringEOL = L.Eol.c_str();
    int SelStart, SelEnd;
    SelectionOf(N, &SelStart, &SelEnd);
    G->SelStart = SelStart;
    G->SelEnd = SelEnd;
    return 1;
  }

  case ECTL_SETSTRING: {
    const EditorSetString *S = static_cast<const EditorSetString *>(Param);
    if (!S || S->StringLength < 0 || (!S->StringText && S->StringLength > 0))
      return 0;
    int N = S->StringNumber < 0 ? CurLineNo : S->StringNumber;
    if (N >= LineCount())
      return 0;
    std::string Eol = S->StringEOL ? std::string(S->StringEOL) : FileLineBreak();
    EditorLine &L = At(N);
    L.Text.assign(S->StringText ? S->StringText : "", static_cast<size_t>(S->StringLength));
    L.Eol = std::move(Eol);
    Changed = true;
    return 1;
  }

  case ECTL_INSERTSTRING: {
    // Enter: the text after the cursor moves to a new line below.
    EditorLine &L = At(CurLineNo);
    size_t P = std::min(static_cast<size_t>(CurPosNo), L.Text.size());
    EditorLine Tail{L.Text.substr(P), L.Eol};
    L.Text.erase(P);
    L.Eol = NewLineBreak();
    InsertLine(CurLineNo + 1, std::move(Tail));
    CurLineNo++;
    CurPosNo = 0;
    Changed = true;
    ScrollToCursor();
    return 1;
  }

  case ECTL_DELETESTRING: {
    // The cursor keeps its screen column; the file's last line is emptied.
    int Col = RealToTab(CurLineNo, CurPosNo);
    if (CurLineNo == LineCount() - 1)
      At(CurLineNo).Text.clear();
    else
      EraseLine(CurLineNo);
    CurPosNo = TabToReal(CurLineNo, Col);
    Changed = true;
    return 1;
  }

  case ECTL_DELETECHAR: {
    EditorLine &L = At(CurLineNo);
    if (static_cast<size_t>(CurPosNo) < L.Text.size()) {
      L.Text.erase(static_cast<size_t>(CurPosNo), 1);
    } else if (CurLineNo + 1 < LineCount()) {
      L.Text.resize(static_cast<size_t>(CurPosNo), ' ');
      EditorLine &Next = At(CurLineNo + 1);
      L.Text += Next.Text;
      L.Eol = std::move(Next.Eol);
      EraseLine(CurLineNo + 1);
    } else {
      return 1;
    }
    Changed = true;
    return 1;
  }

  case ECTL_INSERTTEXT: {
    const char *Text = static_cast<const char *>(Param);
    if (!Text)
      return 0;
    return InsertText(Text);
  }

  case ECTL_GETINFO: {
    EditorInfo *I = static_cast<EditorInfo *>(Param);
    if (!I)
      return 0;
    std::memset(I, 0, sizeof *I);
    I->EditorID = 1;
    I->FileName = Host == HostProfile::Later ? HandOut(LaterName, FileName) : FileName.c_str();
    I->WindowSizeX = SizeX;
    I->WindowSizeY = SizeY;
    I->TotalLines = LineCount();
    I->CurLine = CurLineNo;
    I->CurPos = CurPosNo;
    I->CurTabPos = RealToTab(CurLineNo, CurPosNo);
    I->TopScreenLine = Top;
    I->LeftPos = Left;
    I->Overtype = OvertypeOn;
    I->BlockType = Blk.Type;
    I->BlockStartLine = Blk.Type == BTYPE_NONE ? 0 : Blk.StartLine;
    I->AnsiMode = Ansi && Host == HostProfile::Classic ? 1 : 0;
    I->TableNum = -1;
    I->Options = Options;
    I->TabSize = TabSize;
    I->BookMarkCount = 10;  // the host keeps ten bookmarks per editor
    I->CurState = Changed ? StateModified : StateSaved;
    return 1;
  }

  case ECTL_SETPOSITION: {
    // Negative fields stay as they are. The position is not clamped to the
    // line here: the host does that when it next draws the line.
    const EditorSetPosition *P = static_cast<const EditorSetPosition *>(Param);
    if (!P)
      return 0;
    if (P->CurLine >= 0) {
      CurLineNo = std::min(P->CurLine, LineCount() - 1);
      if (CurLineNo < Top || CurLineNo > Top + SizeY - 1)
        Top = CurLineNo;
    }
    if (P->CurPos >= 0)
      CurPosNo = P->CurPos;
    if (P->CurTabPos >= 0)
      CurPosNo = TabToReal(CurLineNo, P->CurTabPos);
    if (P->TopScreenLine >= 0 && P->TopScreenLine <= CurLineNo)
      Top = P->TopScreenLine;
    if (P->LeftPos >= 0)
      Left = P->LeftPos;
    if (P->Overtype == 0 || P->Overtype == 1)
      OvertypeOn = P->Overtype;
    return 1;
  }

  case ECTL_SELECT:
    return Select(static_cast<const EditorSelect *>(Param));

  case ECTL_REDRAW:
    Redraws++;
    ClampCursor();
    ScrollToCursor();
    return 1;

  case ECTL_EDITORTOOEM:
  case ECTL_OEMTOEDITOR: {
    EditorConvertText *C = static_cast<EditorConvertText *>(Param);
    if (!C || C->TextLength < 0 || (!C->Text && C->TextLength > 0))
      return 0;
#ifdef _WIN32
    if (Ansi && C->TextLength > 0) {
      if (Command == ECTL_EDITORTOOEM)
        CharToOemBuffA(C->Text, C->Text, static_cast<DWORD>(C->TextLength));
      else
        OemToCharBuffA(C->Text, C->Text, static_cast<DWORD>(C->TextLength));
    }
#endif
    return 1;
  }

  default:
    return 0;
  }
}

// The break that Enter puts in: the cursor line's own, else the file's.
std::string EditorModel::NewLineBreak() const {
  const std::string &Own = At(CurLineNo).Eol;
  if (!Own.empty())
    return Own;
  return FileLineBreak();
}

// The file's usual break: that of its first line, else CR LF.
std::string EditorModel::FileLineBreak() const {
  if (!At(0).Eol.empty())
    return At(0).Eol;
  return "\r\n";
}

}  // namespace emu
