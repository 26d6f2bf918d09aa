#include "editor.h"

#include "codepage.h"

#include <algorithm>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace emu {

namespace {

// What a freed hand-out is overwritten with.
const unsigned char FreedPattern = 0xDD;

// Splits at CR LF, lone LF and lone CR; Sink(text, break) is called for every
// piece, the last one with an empty break.
template <class C, class F> void SplitLines(const std::basic_string<C> &Text, F Sink) {
  const C *P = Text.data();
  size_t N = Text.size(), Start = 0;
  for (size_t I = 0; I < N; ++I) {
    if (P[I] != '\r' && P[I] != '\n')
      continue;
    size_t BreakLen = (P[I] == '\r' && I + 1 < N && P[I + 1] == '\n') ? 2 : 1;
    Sink(P + Start, I - Start, std::string(BreakLen == 2 ? "\r\n" : P[I] == '\r' ? "\r" : "\n"));
    I += BreakLen - 1;
    Start = I + 1;
  }
  Sink(P + Start, N - Start, std::string());
}

}  // namespace

EditorModel::EditorModel() : FileCodePage(OemCodePage()), WordDivSet(WordDelimiters) {
  Store.resize(1);
  GapStart = GapEnd = 1;
}

// Gap buffer ---------------------------------------------------------------

EditorModel::HostLine &EditorModel::At(int N) {
  size_t I = static_cast<size_t>(N);
  return I < GapStart ? Store[I] : Store[I + (GapEnd - GapStart)];
}

const EditorModel::HostLine &EditorModel::At(int N) const {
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

void EditorModel::InsertLine(int N, HostLine L) {
  MoveGap(static_cast<size_t>(N));
  if (GapStart == GapEnd) {
    // Growing by the current size keeps a long run of insertions linear.
    size_t Grow = std::max<size_t>(Store.size(), 16);
    Store.insert(Store.begin() + static_cast<std::ptrdiff_t>(GapStart), Grow, HostLine());
    GapEnd += Grow;
  }
  Store[GapStart++] = std::move(L);
}

void EditorModel::EraseLine(int N) {
  MoveGap(static_cast<size_t>(N));
  Store[GapEnd++] = HostLine();
}

// Set-up and read-back -------------------------------------------------------

void EditorModel::SetText(const std::string &Text) {
  std::vector<HostLine> Lines;
  SplitLines(Text, [&](const char *T, size_t N, std::string E) {
    Lines.push_back(HostLine{DecodeText(FileCodePage, T, N), std::move(E)});
  });
  SetHostLines(std::move(Lines));
}

void EditorModel::SetUnicodeText(const std::u16string &Text) {
  std::vector<HostLine> Lines;
  SplitLines(Text, [&](const char16_t *T, size_t N, std::string E) {
    Lines.push_back(HostLine{std::u16string(T, N), std::move(E)});
  });
  SetHostLines(std::move(Lines));
}

void EditorModel::SetLines(const std::vector<EditorLine> &Lines) {
  std::vector<HostLine> Held;
  Held.reserve(Lines.size());
  for (const EditorLine &L : Lines)
    Held.push_back(HostLine{DecodeText(FileCodePage, L.Text.data(), L.Text.size()), L.Eol});
  SetHostLines(std::move(Held));
}

void EditorModel::SetHostLines(std::vector<HostLine> Lines) {
  Store = std::move(Lines);
  if (Store.empty())
    Store.resize(1);
  GapStart = GapEnd = Store.size();
  Changed = false;
  UndoLog.clear();
  RedoLog.clear();
  Notes.clear();
  NotedFirst.clear();
  ClassicTexts.clear();
  ClassicRoom = 0;
  ClampCursor();
  ScrollToCursor();
}

void EditorModel::SetCodePage(unsigned CodePage) { FileCodePage = CodePage; }
unsigned EditorModel::CodePage() const { return FileCodePage; }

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

void EditorModel::SetAnsiMode(bool A) { AnsiSetting = A ? 1 : 0; }
// 1.75 opens files in the ANSI table unless told otherwise.
bool EditorModel::AnsiMode() const {
  return AnsiSetting >= 0 ? AnsiSetting == 1 : Host == HostProfile::Classic;
}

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
    const HostLine &L = At(I);
    R += EncodeText(FileCodePage, L.Text.data(), L.Text.size());
    R += L.Eol;
  }
  return R;
}

std::u16string EditorModel::GetUnicodeText() const {
  std::u16string R;
  for (int I = 0, N = LineCount(); I < N; ++I) {
    const HostLine &L = At(I);
    R += L.Text;
    R.append(L.Eol.begin(), L.Eol.end());
  }
  return R;
}

std::vector<EditorLine> EditorModel::GetLines() const {
  std::vector<EditorLine> R;
  R.reserve(static_cast<size_t>(LineCount()));
  for (int I = 0, N = LineCount(); I < N; ++I)
    R.push_back(Line(I));
  return R;
}

int EditorModel::LineCount() const { return static_cast<int>(Store.size() - (GapEnd - GapStart)); }

EditorLine EditorModel::Line(int N) const {
  if (N < 0 || N >= LineCount())
    return EditorLine();
  const HostLine &L = At(N);
  return EditorLine{EncodeText(FileCodePage, L.Text.data(), L.Text.size()), L.Eol};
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
  static const std::u16string None;
  const std::u16string &T = N >= 0 && N < LineCount() ? At(N).Text : None;
  Pos = std::max(0, Pos);
  int Len = static_cast<int>(T.size());
  int Col = 0;
  for (int I = 0; I < std::min(Pos, Len); ++I)
    Col += T[static_cast<size_t>(I)] == '\t' ? TabSize - Col % TabSize : 1;
  long long Tab = static_cast<long long>(Col) + std::max(0, Pos - Len);
  return static_cast<int>(std::min<long long>(Tab, INT_MAX));
}

int EditorModel::TabToReal(int N, int Col, bool StopAtEnd) const {
  static const std::u16string None;
  const std::u16string &T = N >= 0 && N < LineCount() ? At(N).Text : None;
  Col = std::max(0, Col);
  int Len = static_cast<int>(T.size());
  int At = 0;
  for (int I = 0; I < Len; ++I) {
    int Next = At + (T[static_cast<size_t>(I)] == '\t' ? TabSize - At % TabSize : 1);
    if (Col < Next)
      return I;
    At = Next;
  }
  if (StopAtEnd && T.find(u'\t') != std::u16string::npos)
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

const char *EditorModel::HandOutClassic(const std::string &Text) {
  size_t Need = Text.size() + 1;
  if (Need > ClassicRoom) {
    size_t Size = std::max<size_t>(Need, 64 * 1024);
    ClassicTexts.emplace_back(new char[Size]);
    ClassicNext = ClassicTexts.back().get();
    ClassicRoom = Size;
  }
  char *Copy = ClassicNext;
  std::memcpy(Copy, Text.c_str(), Need);
  ClassicNext += Need;
  ClassicRoom -= Need;
  return Copy;
}

void EditorModel::MarkChanged() {
  Changed = true;
  ClassicTexts.clear();
  ClassicRoom = 0;
}

// Undo ---------------------------------------------------------------------

void EditorModel::OpenUndoStep(int First, int OldCount) {
  UndoStep Step{First, 0, {}, CurLineNo, CurPosNo};
  OldCount = std::max(0, std::min(OldCount, LineCount() - First));
  Step.Old.reserve(static_cast<size_t>(OldCount));
  for (int N = First; N < First + OldCount; ++N)
    Step.Old.push_back(At(N));
  Step.NewCount = OldCount;
  PushUndoStep(std::move(Step));
}

// A change (or a group's mark) ends what a redo could put back.
void EditorModel::PushUndoStep(UndoStep Step) {
  RedoLog.clear();
  if (Step.Mark == UndoStep::Change)
    Note(Step.First, static_cast<int>(Step.Old.size()), Step.NewCount);
  if (UndoLog.size() == UndoLimit)
    UndoLog.pop_front();
  UndoLog.push_back(std::move(Step));
}

void EditorModel::CloseUndoStep(int NewCount) {
  UndoLog.back().NewCount = NewCount;
  if (Noting && !Notes.empty())
    Notes.back().NewCount = NewCount;
}

// Noted before the change is made.
void EditorModel::Note(int First, int OldCount, int NewCount) {
  if (!Noting)
    return;
  Notes.push_back(LineChange{First, OldCount, NewCount, -1, false});
  NotedFirst.push_back(OldCount > 0 && First < LineCount() ? At(First).Text : std::u16string());
}

void EditorModel::NoteChanges(bool On) {
  Noting = On;
  Notes.clear();
  NotedFirst.clear();
}

std::vector<EditorModel::LineChange> EditorModel::TakeChanges() {
  std::vector<LineChange> Taken;
  Taken.swap(Notes);
  for (size_t I = 0; I < Taken.size(); ++I) {
    LineChange &C = Taken[I];
    C.FirstKept = C.NewCount > C.OldCount && C.OldCount > 0 && C.First < LineCount() &&
                  At(C.First).Text == NotedFirst[I];
  }
  NotedFirst.clear();
  return Taken;
}

// Lines First .. First + Count - 1 give way to Lines; what they held comes
// back. A text is never left without a line.
std::vector<EditorModel::HostLine> EditorModel::ReplaceLines(int First, int Count, std::vector<HostLine> Lines) {
  std::vector<HostLine> Gone;
  for (int I = 0; I < Count && First < LineCount(); ++I) {
    Gone.push_back(std::move(At(First)));
    EraseLine(First);
  }
  for (size_t I = 0; I < Lines.size(); ++I)
    InsertLine(First + static_cast<int>(I), std::move(Lines[I]));
  if (LineCount() == 0)
    InsertLine(0, HostLine());
  return Gone;
}

// After an undo or a redo: no block, the cursor where the step began.
void EditorModel::Stepped(const UndoStep &Step) {
  CurLineNo = Step.CursorLine;
  CurPosNo = Step.CursorPos;
}

void EditorModel::SettleAfterSteps() {
  Blk = EditorBlock();
  MarkChanged();
  ClampCursor();
  ScrollToCursor();
}

// Takes a step back, keeping what it takes away for a redo.
void EditorModel::UndoOne(UndoStep &Step) {
  Note(Step.First, Step.NewCount, static_cast<int>(Step.Old.size()));
  Step.New = ReplaceLines(Step.First, Step.NewCount, Step.Old);
  Stepped(Step);
}

bool EditorModel::Undo() {
  // Marks of groups left open are dropped on the way; a closed group goes
  // back whole, down to its own beginning.
  while (!UndoLog.empty() && UndoLog.back().Mark == UndoStep::GroupBegin)
    UndoLog.pop_back();
  if (UndoLog.empty())
    return false;
  std::vector<UndoStep> Taken;
  int Depth = 0;
  do {
    UndoStep Step = std::move(UndoLog.back());
    UndoLog.pop_back();
    if (Step.Mark == UndoStep::GroupEnd)
      Depth++;
    else if (Step.Mark == UndoStep::GroupBegin)
      Depth--;
    else
      UndoOne(Step);
    Taken.push_back(std::move(Step));
  } while (Depth > 0 && !UndoLog.empty());
  RedoLog.push_back(std::move(Taken));
  SettleAfterSteps();
  return true;
}

bool EditorModel::Redo() {
  if (RedoLog.empty())
    return false;
  std::vector<UndoStep> Taken = std::move(RedoLog.back());
  RedoLog.pop_back();
  // In the order the steps were first made; each goes back on the undo list.
  for (auto It = Taken.rbegin(); It != Taken.rend(); ++It) {
    UndoStep &Step = *It;
    if (Step.Mark == UndoStep::Change) {
      Step.NewCount = static_cast<int>(Step.New.size());
      Note(Step.First, static_cast<int>(Step.Old.size()), Step.NewCount);
      ReplaceLines(Step.First, static_cast<int>(Step.Old.size()), std::move(Step.New));
      Step.New.clear();
      Stepped(Step);
    }
    if (UndoLog.size() == UndoLimit)
      UndoLog.pop_front();
    UndoLog.push_back(std::move(Step));
  }
  SettleAfterSteps();
  return true;
}

void EditorModel::BeginUndoGroup() {
  PushUndoStep(UndoStep{0, 0, {}, CurLineNo, CurPosNo, UndoStep::GroupBegin});
}

void EditorModel::EndUndoGroup() {
  // The matching beginning, and the changes since it.
  int Depth = 0, Changes = 0;
  size_t I = UndoLog.size();
  while (I > 0) {
    const UndoStep &S = UndoLog[--I];
    if (S.Mark == UndoStep::GroupEnd) {
      Depth++;
    } else if (S.Mark == UndoStep::GroupBegin) {
      if (Depth == 0)
        break;
      Depth--;
    } else {
      Changes++;
    }
    if (I == 0)
      return;  // its beginning fell out of the history (or never was)
  }
  if (UndoLog.empty() || UndoLog[I].Mark != UndoStep::GroupBegin)
    return;
  if (Changes <= 1) {
    // No change or one: the group is that change alone, its inner marks too.
    std::deque<UndoStep> Kept;
    for (size_t J = I; J < UndoLog.size(); ++J)
      if (UndoLog[J].Mark == UndoStep::Change)
        Kept.push_back(std::move(UndoLog[J]));
    UndoLog.erase(UndoLog.begin() + static_cast<std::ptrdiff_t>(I), UndoLog.end());
    for (UndoStep &S : Kept)
      UndoLog.push_back(std::move(S));
    return;
  }
  PushUndoStep(UndoStep{0, 0, {}, CurLineNo, CurPosNo, UndoStep::GroupEnd});
}

void EditorModel::SetLocked(bool On) { LockedOn = On; }
bool EditorModel::Locked() const { return LockedOn; }

void EditorModel::SetWordDiv(const std::u16string &Delimiters) {
  WordDivSet = Delimiters.empty() ? std::u16string(WordDelimiters) : Delimiters;
}
const std::u16string &EditorModel::WordDiv() const { return WordDivSet; }

int EditorModel::UndoSteps() const { return static_cast<int>(UndoLog.size()); }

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
      bool JoinsNext = First == Last && EN == -1 && First + 1 < LineCount();
      OpenUndoStep(First, Last - First + 1 + (JoinsNext ? 1 : 0));
      CloseUndoStep(1);
      if (Noting && First != Last)
        Notes.back().DeletedAt = First;
      HostLine &F = At(First);
      size_t HeadLen = std::min(static_cast<size_t>(S0), F.Text.size());
      if (First == Last) {
        size_t End = EN == -1 ? F.Text.size() : std::min(static_cast<size_t>(EN), F.Text.size());
        if (JoinsNext) {
          // Through the break: the next line joins.
          F.Text = F.Text.substr(0, HeadLen) + At(First + 1).Text;
          F.Eol = At(First + 1).Eol;
          EraseLine(First + 1);
        } else {
          F.Text.erase(HeadLen, End > HeadLen ? End - HeadLen : 0);
        }
      } else {
        const HostLine &L = At(Last);
        size_t TailStart = EN == -1 ? L.Text.size() : std::min(static_cast<size_t>(std::max(EN, 0)), L.Text.size());
        std::u16string Joined = F.Text.substr(0, HeadLen) + L.Text.substr(TailStart);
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
    OpenUndoStep(First, Last - First + 1);
    CloseUndoStep(Last - First + 1);
    for (int N = First; N <= Last; ++N) {
      int S, E;
      SelectionOf(N, &S, &E);
      std::u16string &T = At(N).Text;
      size_t From = std::min(static_cast<size_t>(std::max(S, 0)), T.size());
      size_t To = std::min(static_cast<size_t>(std::max(E, 0)), T.size());
      if (To > From)
        T.erase(From, To - From);
    }
    CurLineNo = First;
    CurPosNo = TabToReal(First, Blk.StartPos);
  }
  Blk = EditorBlock();
  MarkChanged();
}

int EditorModel::Select(const EditorSelect *S) {
  if (!S)
    return 0;
  if (IsLaterHost(Host)) {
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
  if (IsLaterHost(Host) && B.Type == BTYPE_COLUMN && B.Width < 0) {
    B.StartPos += B.Width;
    B.Width = -B.Width;
  }
  Blk = B;
  return 1;
}

// Text ----------------------------------------------------------------------

// Typed key by key at the cursor: CR is Enter (the later hosts take LF as
// Enter too), every other character goes into the line.
int EditorModel::InsertText(const std::u16string &Typed, bool KeepBlock) {
  if (Typed.empty())
    return 1;
  if (!KeepBlock && !(Options & EOPT_PERSISTENTBLOCKS) && Blk.Type != BTYPE_NONE && CurLineNo >= Blk.StartLine &&
      CurLineNo <= Blk.StartLine + Blk.Height - 1)
    DeleteBlock();
  MarkChanged();
  // The host takes back what was typed a line at a time: each step runs up
  // to and with its Enter.
  OpenUndoStep(CurLineNo, 1);
  HostLine &Cur = At(CurLineNo);
  if (Cur.Text.size() < static_cast<size_t>(CurPosNo))
    Cur.Text.resize(static_cast<size_t>(CurPosNo), u' ');
  // The line is kept as what lies before the cursor and what lies after it;
  // each Enter ends the first part as a line of its own, so that a text of
  // many lines costs linear time.
  std::u16string Before = Cur.Text.substr(0, static_cast<size_t>(CurPosNo));
  std::u16string After = Cur.Text.substr(static_cast<size_t>(CurPosNo));
  size_t AfterStart = 0;  // overtyped characters of After
  std::string AfterEol = Cur.Eol;
  std::string Break = NewLineBreak();
  bool LfBreaks = Host == HostProfile::Later;  // 2.0 takes an LF as a character, as 1.7x does
  int LineNo = CurLineNo;
  size_t Run = 0;
  auto Flush = [&](size_t End) {
    size_t N = End - Run;
    Before.append(Typed, Run, N);
    if (OvertypeOn)
      AfterStart = std::min(After.size(), AfterStart + N);
  };
  for (size_t I = 0; I < Typed.size(); ++I) {
    char16_t C = Typed[I];
    if (C != u'\r' && !(LfBreaks && C == u'\n'))
      continue;
    Flush(I);
    Run = I + 1;
    At(LineNo).Text = std::move(Before);
    At(LineNo).Eol = Break;
    Before.clear();
    InsertLine(++LineNo, HostLine());
    CloseUndoStep(2);
    // The next step starts on a line that holds what followed the cursor.
    PushUndoStep({LineNo, 1, {HostLine{After.substr(AfterStart), AfterEol}}, LineNo, 0});
  }
  Flush(Typed.size());
  HostLine &L = At(LineNo);
  CurPosNo = static_cast<int>(Before.size());
  L.Text = std::move(Before);
  L.Text.append(After, AfterStart, std::u16string::npos);
  L.Eol = AfterEol;
  CurLineNo = LineNo;
  ScrollToCursor();
  return 1;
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
