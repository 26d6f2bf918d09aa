#include "mouse.h"

#include "filetypes/filetypes.h"
#include "frame/frame.h"
#include "selection/blocks.h"
#include "selection/blocktext.h"
#include "selection/hostcommands.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

bool Dragging;
int DragBlockType;
int AnchorLine = -1, AnchorPos = -1;
bool ExtendStarted;
DWORD LastWordTime;

static void ReadEditorInfo(MouseEventContext *Context, bool WithFileName = false) {
  host::ReadEditor(&Context->Info, WithFileName);
}

static void SetEditorPosition(int Line, int Pos, int TabPos, int Top, int Left) {
  host::SetPosition(Line, Pos, TabPos, Top, Left);
}

static void SelectEditorBlock(int Type, int StartLine, int StartPos, int Width, int Height) {
  host::Select(Type, StartLine, StartPos, Width, Height);
}

static void RedrawEditor() { host::Redraw(); }

void DropDrag() { Dragging = false; }

// A press or double click soon after a word selection selects the line. A
// line selection (or no word yet) leaves nothing to count from, whatever the
// system's double-click time says.
static bool WithinDoubleClickTime() {
  if (!LastWordTime) return false;
  DWORD Elapsed = GetTickCount() - LastWordTime;
  return DoubleClickSpeed >= 0 && Elapsed <= (DWORD)DoubleClickSpeed;
}

// Moves the cursor to the pointer, scrolling one line or column at the
// edges, and selects from the anchor to the cursor. The event is the drag's
// on the edge rows too: the host's editor, given one with a button held,
// would drop a block that does not persist and scroll once more.
static void ExtendSelection(MouseEventContext *Context, int X, int Y) {
  Context->Result = -1;
  ReadEditorInfo(Context);
  const host::EditorState &Info = Context->Info;
  int Line, Top = -1, Left = -1;
  if (Y <= 0) {
    Line = Info.TopScreenLine > 0 ? Info.TopScreenLine - 1 : -1;
    Top = Line;
  } else if (Y > Info.WindowSizeY) {
    Line = Info.TopScreenLine + Info.WindowSizeY;
    Top = Info.TopScreenLine + 1;
  } else {
    Line = Info.TopScreenLine + Y - 1;
  }
  if (X == 0) Left = Info.LeftPos > 0 ? Info.LeftPos - 1 : -1;
  else if (X == Info.WindowSizeX - 1) Left = Info.LeftPos + 1;
  int TabPos = Info.LeftPos + X;
  if (TabPos < 0) TabPos = 0;
  SetEditorPosition(Line, -1, TabPos, Top, Left);
  // The host puts a cursor past a line's end back at the end only when it
  // draws the line: the block ends where the cursor shows.
  RedrawEditor();

  ReadEditorInfo(Context);
  int L = Context->Info.CurLine;
  int P = DragBlockType == host::BLOCK_STREAM ? Context->Info.CurPos : Context->Info.CurTabPos;
  bool Column = DragBlockType != host::BLOCK_STREAM;
  int Type = DragBlockType, StartLine, Height, StartPos, Width;
  if (L != AnchorLine) {
    StartLine = L > AnchorLine ? AnchorLine : L;
    Height = L > AnchorLine ? L - AnchorLine + 1 : AnchorLine - L + 1;
    // A stream block runs from the earlier end to the later one; its width
    // may come out negative on the last line.
    bool FromAnchor = Column ? P > AnchorPos : L > AnchorLine;
    StartPos = FromAnchor ? AnchorPos : P;
    Width = FromAnchor ? P - AnchorPos : AnchorPos - P;
  } else {
    StartLine = L;
    Height = 1;
    StartPos = P > AnchorPos ? AnchorPos : P;
    Width = P > AnchorPos ? P - AnchorPos : AnchorPos - P;
  }
  if (P == AnchorPos && (Column || L == AnchorLine)) Type = host::BLOCK_NONE;
  SelectEditorBlock(Type, StartLine, StartPos, Width, Height);
  RedrawEditor();
}

// How far from the cursor a double click first looks for the ends of its
// word; a longer word takes the whole line.
static const int WordReach = 4096;

// The word in Text[From, To) of a line of Length characters, where the
// cursor stands at Cursor (clamped to the line): 1, or -1 without memory.
// 0 where the stretch cannot tell: the word, or the search for one, reaches an end of the
// stretch that is not the line's. The ends of a stretch inside the line are
// a character away from deciding, so that a character the conversion may
// judge by its neighbour never decides.
static int FindWordIn(const wchar_t *Text, int From, int To, int Length, int Cursor,
                       const MOUSE_EVENT_RECORD &Mouse, int *HostRun, int *HostStart,
                       int *HostEnd, int *Start, int *End) {
  int Count = To - From;
  // Kept: the host's text need not outlive its next call.
  wchar_t *Copy = (wchar_t *)malloc(((size_t)Count + 1) * sizeof(wchar_t));
  unsigned char *Codes = (unsigned char *)malloc((size_t)Count + 1);
  unsigned char *Letters = (unsigned char *)calloc((size_t)Count + 1, 1);
  int Found = -1;
  if (Copy && Codes && Letters) {
    if (Count) memcpy(Copy, Text + From, (size_t)Count * sizeof(wchar_t));
    Copy[Count] = 0;
    // Where the host hands the line over through a narrower character set,
    // each letter the set lacks arrives as '?'. Its own double click knows
    // them (a real '?' ends its words): the '?' inside the word it selects
    // are letters. Every character the set carries stays Marquee's. The
    // host's own selection is asked once (it marks its block).
    if (Count && wmemchr(Copy, '?', (size_t)Count) && *HostRun < 0)
      *HostRun = host::LinesMayLoseLetters() && RunHostWordSelection(Mouse, HostStart, HostEnd);
    if (*HostRun > 0)
      for (int I = *HostStart > From ? *HostStart : From; I < *HostEnd && I < To; I++)
        Letters[I - From] = Copy[I - From] == '?';
    // Word characters are codes of an 8-bit set; a character outside it is a
    // letter where the editor counts it as one.
    host::WordCodes(Copy, Count, Codes, Letters);
    int S, E, At = Cursor - From;
    FindWord(Codes, Count, At, WordChars, &S, &E, Letters);
    Found = (From == 0 || (S > 1 && S <= At)) && (To == Length || E < Count - 1);
    *Start = From + S;
    *End = From + E;
  }
  free(Letters);
  free(Codes);
  free(Copy);
  return Found;
}

// The word around the cursor, which the first click of the double click put
// under the pointer. Only the stretch around the cursor is converted and
// searched, unless the word reaches beyond it.
static void SelectWord(MouseEventContext *Context, int X, int Y, DWORD Buttons) {
  ReadEditorInfo(Context, true);
  host::EditorState Info = Context->Info;
  if (Info.TopScreenLine + Y - 1 != Info.CurLine || Info.LeftPos + X != Info.CurTabPos) return;
  SelectWordChars(Info.FileName);

  const MOUSE_EVENT_RECORD &Mouse = Context->Event->Event.MouseEvent;
  host::LineText Line;
  host::ReadLine(Info.CurLine, &Line);
  int Length = Line.Length;
  int Cursor = Info.CurPos < 0 ? 0 : Info.CurPos > Length ? Length : Info.CurPos;
  int From = Cursor > WordReach ? Cursor - WordReach : 0;
  int To = Length - Cursor > WordReach ? Cursor + WordReach : Length;
  int HostRun = -1, HostStart = 0, HostEnd = 0, Start = 0, End = 0;
  int Found = FindWordIn(Line.Text, From, To, Length, Cursor, Mouse, &HostRun, &HostStart,
                         &HostEnd, &Start, &End);
  if (!Found) {
    host::ReadLine(Info.CurLine, &Line);
    if (Line.Length != Length) return;
    Found = FindWordIn(Line.Text, 0, Length, Length, Cursor, Mouse, &HostRun, &HostStart, &HostEnd,
                       &Start, &End);
  }
  if (Found < 0) return;

  if (Buttons == FROM_LEFT_1ST_BUTTON_PRESSED)
    SelectEditorBlock(host::BLOCK_STREAM, Info.CurLine, Start, End - Start, 1);
  else
    SelectEditorBlock(host::BLOCK_COLUMN, Info.CurLine, Info.CurTabPos - Info.CurPos + Start,
                      End - Start, 1);
  SetEditorPosition(-1, End, -1, -1, -1);
  RedrawEditor();
  Context->Result = -1;
  LastWordTime = GetTickCount();
}

// The cursor's whole line, after a third click.
static void SelectLine(MouseEventContext *Context, DWORD Buttons) {
  ReadEditorInfo(Context);
  int Line = Context->Info.CurLine;
  if (Buttons == FROM_LEFT_1ST_BUTTON_PRESSED) {
    // From the start of the line to the start of the next: with its break.
    SelectEditorBlock(host::BLOCK_STREAM, Line, 0, 0, 2);
    SetEditorPosition(Line + 1, 0, -1, -1, 0);
  } else if (Method != 2) {
    host::LineText String;
    host::ReadLine(Line, &String);
    SetEditorPosition(Line, String.Length, -1, -1, -1);
    ReadEditorInfo(Context);
    SelectEditorBlock(host::BLOCK_COLUMN, Context->Info.CurLine, 0, Context->Info.CurTabPos, 1);
  }
  RedrawEditor();
  Context->Result = -1;
  LastWordTime = 0;
}

static void HandlePress(MouseEventContext *Context, int X, int Y, DWORD Buttons, bool Shift) {
  if (WithinDoubleClickTime()) {
    SelectLine(Context, Buttons);
    return;
  }
  ReadEditorInfo(Context);
  if (Y <= 0 || Y > Context->Info.WindowSizeY) return;
  if (!Shift) {
    SetEditorPosition(Context->Info.TopScreenLine + Y - 1, -1, Context->Info.LeftPos + X, -1,
                      -1);
    RedrawEditor();  // the host clamps a cursor past the line's end as it draws
  }
  // The anchor is where the host put the cursor: after a plain press the
  // pointer's cell or the end of a short line, with Shift the old cursor.
  ReadEditorInfo(Context);
  DragBlockType = Buttons == FROM_LEFT_1ST_BUTTON_PRESSED ? host::BLOCK_STREAM : host::BLOCK_COLUMN;
  AnchorPos = DragBlockType == host::BLOCK_STREAM ? Context->Info.CurPos : Context->Info.CurTabPos;
  AnchorLine = Context->Info.CurLine;
  Dragging = true;
  ExtendStarted = Shift;
  if (Shift) {
    ExtendSelection(Context, X, Y);
    return;
  }
  SelectEditorBlock(host::BLOCK_NONE, 0, 0, 0, 0);
  RedrawEditor();
  Context->Result = -1;
}

static void HandleRelease(MouseEventContext *Context, bool Alt, bool Ctrl, bool Shift) {
  ReadEditorInfo(Context);
  if (Context->Info.BlockType != host::BLOCK_NONE) {
    if ((Method == 2 || Method == 4 || Ctrl) && !Shift) CopyBlock();
    if (Shift && !ExtendStarted) CutBlock();
  } else if (Method != 1 && DragBlockType == host::BLOCK_COLUMN && (Alt || Method == 2)) {
    PasteClipboard();
  }
  Dragging = false;
  Context->Result = -1;
}

void HandleMouseEvent(MouseEventContext *Context) {
  Context->Result = 0;
  const INPUT_RECORD *Event = Context->Event;
  if (!Event || Event->EventType != MOUSE_EVENT) return;
  const MOUSE_EVENT_RECORD &Mouse = Event->Event.MouseEvent;
  DWORD Flags = Mouse.dwEventFlags, Buttons = Mouse.dwButtonState, Keys = Mouse.dwControlKeyState;
  int X = Mouse.dwMousePosition.X, Y = Mouse.dwMousePosition.Y;
  bool Alt = (Keys & (RIGHT_ALT_PRESSED | LEFT_ALT_PRESSED)) != 0;
  bool Ctrl = (Keys & (RIGHT_CTRL_PRESSED | LEFT_CTRL_PRESSED)) != 0;
  bool Shift = (Keys & SHIFT_PRESSED) != 0;

  if (Flags == MOUSE_MOVED) {
    if (Dragging && Buttons) ExtendSelection(Context, X, Y);
    else Dragging = false;
    return;
  }
  if (Flags == DOUBLE_CLICK) {
    if (WithinDoubleClickTime()) SelectLine(Context, Buttons);
    else if (Method == 1 && Alt) {
      PasteClipboard();
      Context->Result = -1;
    }
    else if (Method != 2 || Buttons == FROM_LEFT_1ST_BUTTON_PRESSED)
      SelectWord(Context, X, Y, Buttons);
    return;
  }
  if (Buttons == FROM_LEFT_1ST_BUTTON_PRESSED || Buttons == RIGHTMOST_BUTTON_PRESSED ||
      Buttons == FROM_LEFT_2ND_BUTTON_PRESSED)
    HandlePress(Context, X, Y, Buttons, Shift);
  else if (!Buttons)
    HandleRelease(Context, Alt, Ctrl, Shift);
  else if (Dragging && Flags == 0)
    Context->Result = -1;  // a second button pressed during the drag is the drag's too
}
