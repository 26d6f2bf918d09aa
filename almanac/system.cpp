/*
 * Puts text on the clipboard with a CR before each LF. It also moves one row of console cells
 * between HostCell arrays and CHAR_INFO, through a read or write function the caller passes, with
 * optional byte tables for the byte form. CellRow clamps the count and sets up the size, origin
 * and rectangle that reading and writing share.
 */
#include "system.h"

#include "text.h"

#include <string.h>
#include <windows.h>

// Some systems let SetClipboardData succeed without an open clipboard, which
// would fill a clipboard another program holds: the opening is tested.
template <class Unit> static int PutText(UINT Format, const Unit *Text) {
  if (!OpenClipboard(NULL)) return 0;
  EmptyClipboard();
  // Line breaks go to the clipboard as CR LF, as every program reads them.
  size_t Size = 1;
  // One unit is for the terminator, and each LF needs one extra unit for its CR. "a\nb" needs 5
  // units, which matches what CopyWithCrLf writes.
  for (const Unit *C = Text; *C; C++) Size += *C == '\n' ? 2 : 1;
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Size * sizeof(Unit));
  Unit *Data = Block ? (Unit *)GlobalLock(Block) : NULL;
  if (Data) {
    CopyWithCrLf(Data, Text);
    GlobalUnlock(Block);
  }
  // Once SetClipboardData succeeds, the system owns the block. It is freed here only on failure.
  int Done = Data && SetClipboardData(Format, Block);
  // The error is kept across GlobalFree and CloseClipboard, so the caller still sees why the call
  // failed.
  DWORD Error = GetLastError();
  if (!Done && Block) GlobalFree(Block);
  CloseClipboard();
  SetLastError(Error);
  return Done;
}

int PutClipboardText(const char *Text) { return PutText(CF_TEXT, Text); }
int PutClipboardText(const wchar_t *Text) { return PutText(CF_UNICODETEXT, Text); }

int HostConsoleSize(int *Width, int *Height) {
  CONSOLE_SCREEN_BUFFER_INFO Screen;
  memset(&Screen, 0, sizeof Screen);
  // Gives the screen buffer's size. When the console cannot be asked, the zeroed structure makes
  // both sizes 0.
  int Known = GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &Screen) != 0;
  *Width = Screen.dwSize.X, *Height = Screen.dwSize.Y;
  return Known;
}

// A row of cells and the rectangle it takes.
struct CellRow {
  CHAR_INFO Cells[TEXT_BUFFER_SIZE];
  COORD Size, Origin;
  SMALL_RECT Rect;
  CellRow(int X, int Y, int *Count) {
    if (*Count > TEXT_BUFFER_SIZE) *Count = TEXT_BUFFER_SIZE;
    Size.X = (SHORT)*Count, Size.Y = 1, Origin.X = Origin.Y = 0;
    // The rectangle is inclusive: X 10 with 5 cells spans columns 10 to 14.
    Rect.Left = (SHORT)X, Rect.Right = (SHORT)(X + *Count - 1);
    Rect.Top = Rect.Bottom = (SHORT)Y;
  }
};

int ReadConsoleCells(int X, int Y, HostCell *Cells, int Count, ConsoleCellsRead Read,
                     const wchar_t *ByteUnits) {
  CellRow Row(X, Y, &Count);
  if (!Read(GetStdHandle(STD_OUTPUT_HANDLE), Row.Cells, Row.Size, Row.Origin, &Row.Rect)) return 0;
  // The console shrinks Rect to what it actually read. A row running past the buffer's edge
  // therefore yields fewer cells than were asked for.
  int Got = Row.Rect.Right - Row.Rect.Left + 1;
  for (int I = 0; I < Got && I < Count; I++) {
    const CHAR_INFO &C = Row.Cells[I];
    Cells[I].Char = ByteUnits ? ByteUnits[(unsigned char)C.Char.AsciiChar] : C.Char.UnicodeChar;
    Cells[I].Attributes = C.Attributes;
  }
  return Got < 0 ? 0 : Got;
}

void WriteConsoleCells(int X, int Y, const HostCell *Cells, int Count, ConsoleCellsWrite Write,
                       char (*ToByte)(wchar_t)) {
  CellRow Row(X, Y, &Count);
  memset(Row.Cells, 0, sizeof Row.Cells);
  for (int I = 0; I < Count; I++) {
    if (ToByte) Row.Cells[I].Char.AsciiChar = ToByte(Cells[I].Char);
    else Row.Cells[I].Char.UnicodeChar = Cells[I].Char;
    Row.Cells[I].Attributes = Cells[I].Attributes;
  }
  Write(GetStdHandle(STD_OUTPUT_HANDLE), Row.Cells, Row.Size, Row.Origin, &Row.Rect);
}
