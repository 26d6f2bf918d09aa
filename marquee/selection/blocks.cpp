#include "blocks.h"

#include "clipboard/clipboard.h"
#include "frame/frame.h"
#include "host.h"
#include "selection/blocktext.h"
#include "selection/hostcommands.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

using host::EditorState;
using host::LineText;

// The block a copy found: its type, where it starts, and where it ends (a
// stream through its last line's break ends at the start of the next line).
// FirstLine -1 when there was none; LastLine -1 when only its start is known.
struct BlockBounds {
  int Type, TotalLines;
  int FirstLine, StartPos, LastLine, EndPos;
};

// A line's break, kept as text: the host's pointer need not outlive the next
// call. A line without a break (the file's last) keeps none.
struct LineBreak {
  wchar_t Text[4];
};

static LineBreak KeepLineBreak(const LineText *String) {
  LineBreak Break = {{0}};
  if (String->Eol)
    for (int I = 0; I < 3 && String->Eol[I]; I++) Break.Text[I] = String->Eol[I];
  return Break;
}

// Rewrites a line with the break it had: a null break would give it the
// file's usual one, also where it had none.
static void SetEditorString(int Line, wchar_t *Text, int Length, const LineBreak *Break) {
  host::SetLine(Line, Text, Length, Break->Text);
}

// Overtype is the user's setting: a paste inserts and leaves it as it was.
static void SetOvertype(int Overtype) { host::SetPosition(-1, -1, -1, -1, -1, Overtype); }

static void InsertEditorText(const wchar_t *Text) { host::InsertText(Text); }

static void SetEditorPosition(int Line, int Pos, int TabPos, int Top, int Left) {
  host::SetPosition(Line, Pos, TabPos, Top, Left);
}

static void SelectEditorBlock(int Type, int StartLine, int StartPos, int Width, int Height) {
  host::Select(Type, StartLine, StartPos, Width, Height);
}

// Each edit Marquee makes itself is one step of the editor's undo.
struct UndoGroup {
  UndoGroup() { host::BeginUndoGroup(); }
  ~UndoGroup() { host::EndUndoGroup(); }
};

// The block's bounds (FirstLine -1 when there is none) and its text into Text.
static void ReadBlock(const EditorState &Info, BlockBounds *Bounds, WideTextBuilder *Text) {
  bool Stream = Info.BlockType == host::BLOCK_STREAM;
  Bounds->Type = Info.BlockType;
  Bounds->TotalLines = Info.TotalLines;
  Bounds->FirstLine = Bounds->StartPos = Bounds->LastLine = Bounds->EndPos = -1;
  for (int Line = Info.BlockStartLine; Line < Info.TotalLines; Line++) {
    LineText String;
    host::ReadLine(Line, &String, host::LINE_BLOCK_PART);
    if (String.SelStart == -1) break;
    if (Bounds->FirstLine == -1) {
      Bounds->FirstLine = Line;
      Bounds->StartPos = String.SelStart;
    }
    if (!Stream) {
      Bounds->LastLine = Line;
      AppendColumnRow(Text, String.Text, String.Length, String.SelStart, String.SelEnd);
    } else {
      // Through the break of a line that has none (the file's last): to its
      // end, and no break is made up.
      int SelEnd = String.SelEnd;
      if (SelEnd == -1 && (!String.Eol || !*String.Eol)) SelEnd = String.Length;
      AppendStreamLine(Text, String.Text, String.Length, String.SelStart, SelEnd);
      // A selection through the break ends at the start of the next line.
      Bounds->LastLine = String.SelEnd == -1 ? Line + 1 : Line;
      Bounds->EndPos = String.SelEnd == -1 ? 0 : String.SelEnd;
    }
  }
}

static void ReadBlockBounds(const EditorState &Info, BlockBounds *Bounds) {
  WideTextBuilder Unused;
  StartText(&Unused);
  ReadBlock(Info, Bounds, &Unused);
  ReleaseText(&Unused);
}

// Where the host hands Marquee its lines through a narrower character set,
// its own copy (Ctrl+Ins) still puts its full UTF-16 text on the clipboard,
// with its column formats for a column block, beside which Marquee puts what
// the other hosts read. There the copy is the host's, on the block Marquee
// marked; without a block Ctrl+Ins would copy the cursor's line, so the
// block's first line is found first. True when the host has changed the
// clipboard; Bounds then hold the block's start alone.
static bool CopyBlockThroughHost(const EditorState &Info, BlockBounds *Bounds) {
  if (Info.BlockType == host::BLOCK_NONE || !host::LinesMayLoseLetters()) return false;
  LineText String;
  host::ReadLine(Info.BlockStartLine, &String);
  if (String.SelStart == -1) return false;
  Bounds->FirstLine = Info.BlockStartLine;
  Bounds->StartPos = String.SelStart;
  Bounds->LastLine = Bounds->EndPos = -1;
  if (!RunHostCopy()) return false;
  if (Info.BlockType == host::BLOCK_COLUMN) CompleteColumnFormats();
  return true;
}

// The copy, and the block's bounds for a cut.
static void CopyFindingBounds(BlockBounds *Bounds) {
  EditorState Info;
  host::ReadEditor(&Info);
  Bounds->Type = Info.BlockType;
  Bounds->TotalLines = Info.TotalLines;
  Bounds->FirstLine = -1;
  if (CopyBlockThroughHost(Info, Bounds)) return;
  bool Stream = Info.BlockType == host::BLOCK_STREAM;
  WideTextBuilder Text;
  StartText(&Text);
  ReadBlock(Info, Bounds, &Text);
  // A column block goes as text too, so that other programs get these rows
  // and not the text of an older copy.
  if (Text.Text && !Text.Failed && Text.Length <= INT_MAX)
    host::PutClipboard(Text.Text, Text.Length, !Stream);
  ReleaseText(&Text);
}

void CopyBlock() {
  BlockBounds Bounds;
  CopyFindingBounds(&Bounds);
}

static void CutStreamBlock(const BlockBounds &Bounds) {
  int First = Bounds.FirstLine, Last = Bounds.LastLine, EndPos = Bounds.EndPos;
  int Total = Bounds.TotalLines;
  if (Last >= Total) {
    // Through the break of the file's last line: the block ends at its end.
    Last = Total - 1;
    EndPos = INT_MAX;
  }
  // Gone before the text is edited, so that no Del rule of the host's can
  // take the block instead of a character.
  SelectEditorBlock(host::BLOCK_NONE, 0, 0, 0, 0);
  if (First < Last) {
    SetEditorPosition(First + 1, -1, -1, -1, -1);
    for (int I = First + 1; I < Last; I++) host::DeleteLine();
    Last = First + 1;
  }
  // Each line's text is used before the next is read: a later host frees
  // the text of one ECTL_GETSTRING at the next.
  LineText String;
  WideTextBuilder Text;
  StartText(&Text);
  host::ReadLine(Last, &String);
  LineBreak LastBreak = KeepLineBreak(&String);
  int TailStart = EndPos < String.Length ? EndPos : String.Length;
  if (TailStart < 0) TailStart = 0;
  if (First == Last) {
    int HeadLength = Bounds.StartPos < String.Length ? Bounds.StartPos : String.Length;
    if (HeadLength < 0) HeadLength = 0;
    if (TailStart < HeadLength) TailStart = HeadLength;
    AppendChars(&Text, String.Text, (size_t)HeadLength);
    AppendChars(&Text, String.Text + TailStart, (size_t)(String.Length - TailStart));
    if (!Text.Failed) SetEditorString(First, Text.Text, (int)Text.Length, &LastBreak);
  } else {
    // The last line keeps only the tail and is joined to the head: the joined
    // line takes the last line's break, none where the file ends without one.
    AppendChars(&Text, String.Text + TailStart, (size_t)(String.Length - TailStart));
    if (!Text.Failed) SetEditorString(Last, Text.Text, (int)Text.Length, &LastBreak);
    host::ReadLine(First, &String);
    LineBreak FirstBreak = KeepLineBreak(&String);
    int HeadLength = Bounds.StartPos < String.Length ? Bounds.StartPos : String.Length;
    if (HeadLength < 0) HeadLength = 0;
    Text.Length = 0;
    AppendChars(&Text, String.Text, (size_t)HeadLength);
    if (!Text.Failed) SetEditorString(First, Text.Text, (int)Text.Length, &FirstBreak);
    SetEditorPosition(First, HeadLength, -1, -1, -1);
    host::DeleteChar();
  }
  ReleaseText(&Text);
}

static void CutColumnBlock(const BlockBounds &Bounds) {
  WideTextBuilder Text;
  StartText(&Text);
  for (int Line = Bounds.FirstLine; Line <= Bounds.LastLine; Line++) {
    LineText String;
    host::ReadLine(Line, &String);
    int Length = String.Length, Start = String.SelStart;
    if (Start < 0 || Length <= Start) continue;
    int End = String.SelEnd < Length ? String.SelEnd : Length;
    if (End < Start) End = Start;
    LineBreak Break = KeepLineBreak(&String);
    Text.Length = 0;
    AppendChars(&Text, String.Text, (size_t)Start);
    AppendChars(&Text, String.Text + End, (size_t)(Length - End));
    if (!Text.Failed) SetEditorString(Line, Text.Text, (int)Text.Length, &Break);
  }
  ReleaseText(&Text);
}

// The host deletes the block in its own text where it can (1.70 beta 5 and
// later): a later host hands a 1.x plug-in each line in a single-byte code
// page, so a line rewritten from that text would lose every character the
// page lacks. Older hosts hold the bytes themselves: their lines are
// rewritten.
void CutBlock() {
  BlockBounds Bounds;
  CopyFindingBounds(&Bounds);
  if (Bounds.FirstLine == -1) return;
  UndoGroup Undo;
  if (!host::DeleteBlock()) {
    // After the host's copy only the block's start is known.
    if (Bounds.LastLine == -1) {
      EditorState Info;
      host::ReadEditor(&Info);
      ReadBlockBounds(Info, &Bounds);
    }
    if (Bounds.FirstLine == -1) return;
    if (Bounds.Type == host::BLOCK_STREAM) CutStreamBlock(Bounds);
    else CutColumnBlock(Bounds);
  }
  SetEditorPosition(Bounds.FirstLine, Bounds.StartPos, -1, -1, -1);
  SelectEditorBlock(host::BLOCK_NONE, 0, 0, 0, 0);
  host::Redraw();
}

// The text goes in at once, each line followed by a lone CR, whatever break
// it came with: CR is the only character every host takes as one break (the
// 1.7x host puts an LF into the line, the later hosts break at CR and at LF
// alike). A CR LF pair counts once; empty lines are kept.
static void PasteStream(wchar_t *Text) {
  EditorState Info;
  host::ReadEditor(&Info);
  int StartLine = Info.CurLine, StartPos = Info.CurPos;
  CollapseLineBreaks(Text);
  InsertEditorText(Text);
  if (Info.PersistentBlocks) {
    host::ReadEditor(&Info);
    SelectEditorBlock(host::BLOCK_STREAM, StartLine, StartPos, Info.CurPos - StartPos,
                      Info.CurLine + 1 - StartLine);
  }
}

// Blanks up to the paste column where the cursor stands at the end of a
// shorter line, so that the row lands in its column.
static void PadToColumn(int Column) {
  EditorState Info;
  host::ReadEditor(&Info);
  int Missing = Column - Info.CurTabPos;
  if (Missing <= 0) return;
  LineText String;
  host::ReadLine(Info.CurLine, &String);
  if (Info.CurPos < String.Length) return;
  WideTextBuilder Blanks;
  StartText(&Blanks);
  AppendBlanks(&Blanks, (size_t)Missing);
  if (!Blanks.Failed) InsertEditorText(Blanks.Text);
  ReleaseText(&Blanks);
}

// Rows go into the lines below the cursor at the cursor's screen column; at
// the end of the file new lines are added, so that no row lands in another's.
static void PasteColumn(wchar_t *Text) {
  EditorState Info;
  host::ReadEditor(&Info);
  int Column = Info.CurTabPos, StartLine = Info.CurLine, Line = StartLine;
  int Total = Info.TotalLines;
  size_t Width = 0;
  for (wchar_t *P = Text;;) {
    size_t Break;
    Width = NextTextLine(P, &Break);
    wchar_t Kept = P[Width];
    P[Width] = 0;
    InsertEditorText(P);
    P[Width] = Kept;
    P += Width + Break;
    if (!Break || !*P) break;
    Line++;
    if (Line >= Total) {
      LineText Last;
      host::ReadLine(Total - 1, &Last);
      SetEditorPosition(Total - 1, Last.Length, -1, -1, -1);
      InsertEditorText(L"\r");
      Total++;
    }
    SetEditorPosition(Line, -1, Column, -1, -1);
    PadToColumn(Column);
  }
  if (Info.PersistentBlocks) {
    host::ReadEditor(&Info);
    SelectEditorBlock(host::BLOCK_COLUMN, StartLine, Column, (int)Width, Info.CurLine + 1 - StartLine);
  }
  SetEditorPosition(StartLine, -1, Column, -1, -1);
}

// Marquee's own paste: where the host's would read the clipboard otherwise,
// or did nothing.
static void PasteAsMarquee() {
  bool Column = false;
  wchar_t *Text = host::GetClipboard(&Column);
  if (!Text) return;
  if (*Text) {
    UndoGroup Undo;
    EditorState Info;
    host::ReadEditor(&Info);
    if (Info.Overtype) SetOvertype(0);
    if (Column) PasteColumn(Text);
    else PasteStream(Text);
    if (Info.Overtype) SetOvertype(1);
    host::Redraw();
  }
  free(Text);
}

// The host's own paste where it reads the clipboard as Marquee must: every
// character kept, one undo step, at the host's own speed.
void PasteClipboard() {
  ClipboardContent Content = ReadClipboardContent();
  if (Content == CLIP_NOTHING) return;
  if (HostPastesAsMarquee(Content) && RunHostPaste()) return;
  PasteAsMarquee();
}
