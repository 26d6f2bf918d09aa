// Copy, cut and paste of the editor's block through the clipboard.
#include "mouse.h"

#include "clipboard/clipboard.h"
#include "frame/frame.h"
#include "selection/blocktext.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

// A line as the host reports it; a failed call reads as a line outside any
// block, without text.
static void GetEditorString(int Line, EditorGetString *String) {
  memset(String, 0, sizeof *String);
  String->StringNumber = Line;
  String->SelStart = -1;
  StartupInfo.EditorControl(ECTL_GETSTRING, String);
  if (!String->StringText || String->StringLength < 0) {
    String->StringText = "";
    String->StringLength = 0;
  }
}

// A line's break, kept as text: the host's pointer need not outlive the next
// call. A line without a break (the file's last) keeps none.
struct LineBreak {
  char Text[4];
};

static LineBreak KeepLineBreak(const EditorGetString *String) {
  LineBreak Break = {{0}};
  if (String->StringEOL) lstrcpynA(Break.Text, String->StringEOL, sizeof Break.Text);
  return Break;
}

// Rewrites a line with the break it had: a null break would give it the
// file's usual one, also where it had none.
static void SetEditorString(int Line, char *Text, int Length, const LineBreak *Break) {
  EditorSetString String = {Line, Text, (char *)Break->Text, Length};
  StartupInfo.EditorControl(ECTL_SETSTRING, &String);
}

// Overtype is the user's setting: a paste inserts and leaves it as it was.
static void SetOvertype(int Overtype) {
  EditorSetPosition Position = {-1, -1, -1, -1, -1, Overtype};
  StartupInfo.EditorControl(ECTL_SETPOSITION, &Position);
}

static void InsertEditorText(const char *Text) {
  StartupInfo.EditorControl(ECTL_INSERTTEXT, (void *)Text);
}

// The block's bounds into Context (FirstLine -1 when there is none) and its
// text, in the editor's code page, into Text.
static void ReadBlock(MouseEventContext *Context, TextBuilder *Text) {
  int Total = Context->Info.TotalLines;
  bool Stream = Context->Info.BlockType == BTYPE_STREAM;
  Context->FirstLine = Context->StartPos = Context->LastLine = Context->EndPos = -1;
  for (int Line = Context->Info.BlockStartLine; Line < Total; Line++) {
    EditorGetString String;
    GetEditorString(Line, &String);
    if (String.SelStart == -1) break;
    if (Context->FirstLine == -1) {
      Context->FirstLine = Line;
      Context->StartPos = String.SelStart;
    }
    if (!Stream) {
      Context->LastLine = Line;
      AppendColumnRow(Text, String.StringText, String.StringLength, String.SelStart,
                      String.SelEnd);
    } else {
      // Through the break of a line that has none (the file's last): to its
      // end, and no break is made up.
      int SelEnd = String.SelEnd;
      if (SelEnd == -1 && (!String.StringEOL || !*String.StringEOL)) SelEnd = String.StringLength;
      AppendStreamLine(Text, String.StringText, String.StringLength, String.SelStart, SelEnd);
      // A selection through the break ends at the start of the next line.
      Context->LastLine = String.SelEnd == -1 ? Line + 1 : Line;
      Context->EndPos = String.SelEnd == -1 ? 0 : String.SelEnd;
    }
  }
}

static void ReadBlockBounds(MouseEventContext *Context) {
  TextBuilder Unused;
  StartText(&Unused);
  ReadBlock(Context, &Unused);
  ReleaseText(&Unused);
}

// The later hosts hand a 1.x plug-in its lines in a single-byte code page,
// but their own copy (Ctrl+Ins) puts their full UTF-16 text on the
// clipboard, with the column marks for a column block. There the copy is the
// host's, on the block Marquee marked; without a block Ctrl+Ins would copy
// the cursor's line, so the block's first line is found first. True when the
// host has changed the clipboard; Context then holds the block's start alone.
static bool CopyBlockThroughHost(MouseEventContext *Context) {
  if (Context->Info.BlockType == BTYPE_NONE || GetHostMajorVersion() < 2) return false;
  EditorGetString String;
  GetEditorString(Context->Info.BlockStartLine, &String);
  if (String.SelStart == -1) return false;
  Context->FirstLine = Context->Info.BlockStartLine;
  Context->StartPos = String.SelStart;
  Context->LastLine = Context->EndPos = -1;
  INPUT_RECORD Key;
  memset(&Key, 0, sizeof Key);
  Key.EventType = KEY_EVENT;
  Key.Event.KeyEvent.bKeyDown = TRUE;
  Key.Event.KeyEvent.wRepeatCount = 1;
  Key.Event.KeyEvent.wVirtualKeyCode = VK_INSERT;
  Key.Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyA(VK_INSERT, 0);
  Key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED | ENHANCED_KEY;
  DWORD Before = GetClipboardSequenceNumber();
  if (!StartupInfo.EditorControl(ECTL_PROCESSINPUT, &Key)) return false;
  return GetClipboardSequenceNumber() != Before;
}

void CopyBlock(MouseEventContext *Context) {
  Context->Result = -1;
  ReadEditorInfo(Context);
  bool Stream = Context->Info.BlockType == BTYPE_STREAM;
  DragBlockType = Context->Info.BlockType;
  if (CopyBlockThroughHost(Context)) return;
  TextBuilder Text;
  StartText(&Text);
  ReadBlock(Context, &Text);
  if (Text.Text && !Text.Failed && Text.Length <= INT_MAX) {
    EditorConvertText Convert = {Text.Text, (int)Text.Length};
    StartupInfo.EditorControl(ECTL_EDITORTOOEM, &Convert);
    // A column block goes as text too, so that other programs get these rows
    // and not the text of an older copy.
    if (Stream) PutClipboardText(Text.Text);
    else PutColumnClipboardText(Text.Text);
  }
  ReleaseText(&Text);
}

static void CutStreamBlock(MouseEventContext *Context) {
  int First = Context->FirstLine, Last = Context->LastLine, EndPos = Context->EndPos;
  int Total = Context->Info.TotalLines;
  if (Last >= Total) {
    // Through the break of the file's last line: the block ends at its end.
    Last = Total - 1;
    EndPos = INT_MAX;
  }
  // Gone before the text is edited, so that no Del rule of the host's can
  // take the block instead of a character.
  SelectEditorBlock(BTYPE_NONE, 0, 0, 0, 0);
  if (First < Last) {
    SetEditorPosition(First + 1, -1, -1, -1, -1);
    for (int I = First + 1; I < Last; I++) StartupInfo.EditorControl(ECTL_DELETESTRING, NULL);
    Last = First + 1;
  }
  // Each line's text is used before the next is read: a later host frees
  // the text of one ECTL_GETSTRING at the next.
  EditorGetString String;
  TextBuilder Text;
  StartText(&Text);
  GetEditorString(Last, &String);
  LineBreak LastBreak = KeepLineBreak(&String);
  int TailStart = EndPos < String.StringLength ? EndPos : String.StringLength;
  if (TailStart < 0) TailStart = 0;
  if (First == Last) {
    int HeadLength = Context->StartPos < String.StringLength ? Context->StartPos : String.StringLength;
    if (HeadLength < 0) HeadLength = 0;
    if (TailStart < HeadLength) TailStart = HeadLength;
    AppendChars(&Text, String.StringText, (size_t)HeadLength);
    AppendChars(&Text, String.StringText + TailStart, (size_t)(String.StringLength - TailStart));
    if (!Text.Failed) SetEditorString(First, Text.Text, (int)Text.Length, &LastBreak);
  } else {
    // The last line keeps only the tail and is joined to the head: the joined
    // line takes the last line's break, none where the file ends without one.
    AppendChars(&Text, String.StringText + TailStart, (size_t)(String.StringLength - TailStart));
    if (!Text.Failed) SetEditorString(Last, Text.Text, (int)Text.Length, &LastBreak);
    GetEditorString(First, &String);
    LineBreak FirstBreak = KeepLineBreak(&String);
    int HeadLength = Context->StartPos < String.StringLength ? Context->StartPos : String.StringLength;
    if (HeadLength < 0) HeadLength = 0;
    Text.Length = 0;
    AppendChars(&Text, String.StringText, (size_t)HeadLength);
    if (!Text.Failed) SetEditorString(First, Text.Text, (int)Text.Length, &FirstBreak);
    SetEditorPosition(First, HeadLength, -1, -1, -1);
    StartupInfo.EditorControl(ECTL_DELETECHAR, NULL);
  }
  ReleaseText(&Text);
}

static void CutColumnBlock(MouseEventContext *Context) {
  TextBuilder Text;
  StartText(&Text);
  for (int Line = Context->FirstLine; Line <= Context->LastLine; Line++) {
    EditorGetString String;
    GetEditorString(Line, &String);
    int Length = String.StringLength, Start = String.SelStart;
    if (Start < 0 || Length <= Start) continue;
    int End = String.SelEnd < Length ? String.SelEnd : Length;
    if (End < Start) End = Start;
    LineBreak Break = KeepLineBreak(&String);
    Text.Length = 0;
    AppendChars(&Text, String.StringText, (size_t)Start);
    AppendChars(&Text, String.StringText + End, (size_t)(Length - End));
    if (!Text.Failed) SetEditorString(Line, Text.Text, (int)Text.Length, &Break);
  }
  ReleaseText(&Text);
}

// The host deletes the block in its own text where it can (1.70 beta 5 and
// later): a later host hands a 1.x plug-in each line in a single-byte code
// page, so a line rewritten from that text would lose every character the
// page lacks. Older hosts hold the bytes themselves: their lines are
// rewritten.
void CutBlock(MouseEventContext *Context) {
  Context->Result = -1;
  CopyBlock(Context);
  if (Context->FirstLine == -1) return;
  if (!StartupInfo.EditorControl(ECTL_DELETEBLOCK, NULL)) {
    // After the host's copy only the block's start is known.
    if (Context->LastLine == -1) ReadBlockBounds(Context);
    if (Context->FirstLine == -1) return;
    if (DragBlockType == BTYPE_STREAM) CutStreamBlock(Context);
    else CutColumnBlock(Context);
  }
  SetEditorPosition(Context->FirstLine, Context->StartPos, -1, -1, -1);
  SelectEditorBlock(BTYPE_NONE, 0, 0, 0, 0);
  RedrawEditor();
}

// The text goes in at once, each line followed by a lone CR, whatever break
// it came with: CR is the only character every host takes as one break (the
// 1.7x host puts an LF into the line, the later hosts break at CR and at LF
// alike). A CR LF pair counts once; empty lines are kept.
static void PasteStream(MouseEventContext *Context, char *Text) {
  ReadEditorInfo(Context);
  FARDWORD Options = Context->Info.Options;
  AnchorPos = Context->Info.CurPos;
  AnchorLine = Context->Info.CurLine;
  CollapseLineBreaks(Text);
  InsertEditorText(Text);
  if (Options & EOPT_PERSISTENTBLOCKS) {
    ReadEditorInfo(Context);
    SelectEditorBlock(BTYPE_STREAM, AnchorLine, AnchorPos, Context->Info.CurPos - AnchorPos,
                      Context->Info.CurLine + 1 - AnchorLine);
  }
}

// Blanks up to the paste column where the cursor stands at the end of a
// shorter line, so that the row lands in its column.
static void PadToColumn(MouseEventContext *Context, int Column) {
  ReadEditorInfo(Context);
  int Missing = Column - Context->Info.CurTabPos;
  if (Missing <= 0) return;
  EditorGetString String;
  GetEditorString(Context->Info.CurLine, &String);
  if (Context->Info.CurPos < String.StringLength) return;
  TextBuilder Blanks;
  StartText(&Blanks);
  AppendBlanks(&Blanks, (size_t)Missing);
  if (!Blanks.Failed) InsertEditorText(Blanks.Text);
  ReleaseText(&Blanks);
}

// Rows go into the lines below the cursor at the cursor's screen column; at
// the end of the file new lines are added, so that no row lands in another's.
static void PasteColumn(MouseEventContext *Context, char *Text) {
  ReadEditorInfo(Context);
  FARDWORD Options = Context->Info.Options;
  int Column = Context->Info.CurTabPos, Line = Context->Info.CurLine;
  int Total = Context->Info.TotalLines;
  AnchorLine = Line;
  size_t Width = 0;
  for (char *P = Text;;) {
    size_t Break;
    Width = NextTextLine(P, &Break);
    char Kept = P[Width];
    P[Width] = 0;
    InsertEditorText(P);
    P[Width] = Kept;
    P += Width + Break;
    if (!Break || !*P) break;
    Line++;
    if (Line >= Total) {
      EditorGetString Last;
      GetEditorString(Total - 1, &Last);
      SetEditorPosition(Total - 1, Last.StringLength, -1, -1, -1);
      InsertEditorText("\r");
      Total++;
    }
    SetEditorPosition(Line, -1, Column, -1, -1);
    PadToColumn(Context, Column);
  }
  if (Options & EOPT_PERSISTENTBLOCKS) {
    ReadEditorInfo(Context);
    SelectEditorBlock(BTYPE_COLUMN, AnchorLine, Column, (int)Width,
                      Context->Info.CurLine + 1 - AnchorLine);
  }
  SetEditorPosition(AnchorLine, -1, Column, -1, -1);
}

void PasteClipboard(MouseEventContext *Context) {
  Context->Result = -1;
  char *Text = GetColumnClipboardText();
  bool Column = Text != NULL;
  if (!Text) Text = GetClipboardText();
  if (!Text) return;
  if (*Text) {
    ReadEditorInfo(Context);
    int Overtype = Context->Info.Overtype;
    if (Overtype) SetOvertype(0);
    if (Column) PasteColumn(Context, Text);
    else PasteStream(Context, Text);
    if (Overtype) SetOvertype(1);
    RedrawEditor();
  }
  free(Text);
}
