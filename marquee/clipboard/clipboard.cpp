#include "clipboard.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

static bool DeterminePlatform() {
  OSVERSIONINFOA Version;
  memset(&Version, 0, sizeof Version);
  Version.dwOSVersionInfoSize = sizeof Version;
  if (!GetVersionExA(&Version)) return false;
  return Version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool PlatformIsNT = DeterminePlatform();

// A global block of Size bytes filled by Fill, handed to the clipboard under
// Format; left out when it can't be allocated or locked.
static void SetClipboardBlock(UINT Format, size_t Size, void (*Fill)(void *, const char *, size_t),
                              const char *Text, size_t Length) {
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Size);
  if (!Block) return;
  void *Data = GlobalLock(Block);
  if (!Data) {
    GlobalFree(Block);
    return;
  }
  Fill(Data, Text, Length);
  GlobalUnlock(Block);
  if (!SetClipboardData(Format, Block)) GlobalFree(Block);
}

// The text as it is, terminated.
static void FillText(void *Data, const char *Text, size_t Length) {
  memcpy(Data, Text, Length + 1);
}

static void FillAnsi(void *Data, const char *Text, size_t Length) {
  memcpy(Data, Text, Length + 1);
  OemToCharA((char *)Data, (char *)Data);
}

static void FillUnicodeFrom(UINT CodePage, void *Data, const char *Text, size_t Length) {
  WCHAR *Wide = (WCHAR *)Data;
  int Count = MultiByteToWideChar(CodePage, 0, Text, -1, Wide, (int)(Length + 1));
  if (Count <= 0) Wide[0] = 0;
}

static void FillUnicode(void *Data, const char *Text, size_t Length) {
  FillUnicodeFrom(CP_OEMCP, Data, Text, Length);
}

static void FillUnicodeFromAnsi(void *Data, const char *Text, size_t Length) {
  FillUnicodeFrom(CP_ACP, Data, Text, Length);
}

static void FillBytes(void *Data, const char *Bytes, size_t Size) { memcpy(Data, Bytes, Size); }

// UTF-16 text of Count units, terminated.
static void FillWide(void *Data, const char *Wide, size_t Count) {
  memcpy(Data, Wide, Count * sizeof(WCHAR));
  ((WCHAR *)Data)[Count] = 0;
}

static void SetClipboardMark(UINT Format, const char *Bytes, size_t Size) {
  SetClipboardBlock(Format, Size, FillBytes, Bytes, Size);
}

static const char VerticalBlockFormat[] = "FAR_VerticalBlock";
static const char VerticalBlockUnicodeFormat[] = "FAR_VerticalBlock_Unicode";
static const char ColumnSelectFormat[] = "MSDEVColumnSelect";
static const char BorlandBlockTypeFormat[] = "Borland IDE Block Type";
enum { BORLAND_COLUMN_BLOCK = 2 };

// Another program (a clipboard viewer, a remote session) may hold the
// clipboard for a moment: a copy or paste waits a little for it rather than
// being lost.
static bool OpenClipboardSoon() {
  for (int Try = 0; Try < 20; Try++) {
    if (OpenClipboard(NULL)) return true;
    Sleep(10);
  }
  return false;
}

static bool PutTextFormats(const char *Text, const char *AnsiText, bool Column) {
  size_t Length = Text ? strlen(Text) : 0;
  if (!Length) return true;
  // The editor's own ANSI text, where it has one, gives the ANSI and UTF-16
  // formats every character the OEM page lacks.
  size_t AnsiLength = AnsiText ? strlen(AnsiText) : 0;
  const char *Unicode = AnsiText ? AnsiText : Text;
  size_t UnicodeLength = AnsiText ? AnsiLength : Length;
  void (*FillUnicodeText)(void *, const char *, size_t) = AnsiText ? FillUnicodeFromAnsi : FillUnicode;
  UINT Vertical = 0, VerticalUnicode = 0, ColumnSelect = 0, BorlandBlockType = 0;
  if (Column) {
    Vertical = RegisterClipboardFormatA(VerticalBlockFormat);
    VerticalUnicode = RegisterClipboardFormatA(VerticalBlockUnicodeFormat);
    ColumnSelect = RegisterClipboardFormatA(ColumnSelectFormat);
    BorlandBlockType = RegisterClipboardFormatA(BorlandBlockTypeFormat);
    if (!Vertical) return false;
  }
  if (!OpenClipboardSoon()) return false;
  EmptyClipboard();
  SetClipboardBlock(CF_OEMTEXT, Length + 1, FillText, Text, Length);
  if (AnsiText) SetClipboardBlock(CF_TEXT, AnsiLength + 1, FillText, AnsiText, AnsiLength);
  else SetClipboardBlock(CF_TEXT, Length + 1, FillAnsi, Text, Length);
  // One UTF-16 unit per byte is enough: a double-byte character makes one.
  if (PlatformIsNT)
    SetClipboardBlock(CF_UNICODETEXT, 2 * (UnicodeLength + 1), FillUnicodeText, Unicode,
                      UnicodeLength);
  if (Column) {
    SetClipboardBlock(Vertical, Length + 1, FillText, Text, Length);
    // The rows again in UTF-16, which 2.0 and the 1.7x hosts read where the
    // 1.x rows are missing (3.0 and other editors only ask whether it is
    // there). The other two are marks without rows, as 3.0 puts them: readers
    // ask whether they are there (the Borland byte says which block) and take
    // the rows from the text. A real block rather than a promise of data
    // nobody renders is safe for every reader.
    static const char NoRows[4] = {0, 0, 0, 0};
    static const char Borland[1] = {BORLAND_COLUMN_BLOCK};
    if (VerticalUnicode)
      SetClipboardBlock(VerticalUnicode, 2 * (UnicodeLength + 1), FillUnicodeText, Unicode,
                        UnicodeLength);
    if (ColumnSelect) SetClipboardMark(ColumnSelect, NoRows, sizeof NoRows);
    if (BorlandBlockType) SetClipboardMark(BorlandBlockType, Borland, sizeof Borland);
  }
  CloseClipboard();
  return true;
}

bool PutClipboardText(const char *Text, const char *AnsiText) {
  return PutTextFormats(Text, AnsiText, false);
}

bool PutColumnClipboardText(const char *Text, const char *AnsiText) {
  return PutTextFormats(Text, AnsiText, true);
}

// The data of another program is read only within its block: a text without
// a terminator ends at the block's end.
static size_t BoundedLength(const char *Data, size_t Size) {
  const char *End = (const char *)memchr(Data, 0, Size);
  return End ? (size_t)(End - Data) : Size;
}

static size_t BoundedLengthW(const WCHAR *Data, size_t Count) {
  size_t N = 0;
  while (N < Count && Data[N]) N++;
  return N;
}

static char *CopyBoundedText(const char *Data, size_t Size) {
  size_t Length = BoundedLength(Data, Size);
  char *Result = (char *)malloc(Length + 1);
  if (!Result) return NULL;
  memcpy(Result, Data, Length);
  Result[Length] = 0;
  return Result;
}

static char *ConvertUnicodeText(const WCHAR *Data, size_t Count) {
  int Length = (int)BoundedLengthW(Data, Count);
  // Asked first, so that double-byte OEM code pages get all the room they need.
  int Size = Length ? WideCharToMultiByte(CP_OEMCP, 0, Data, Length, NULL, 0, NULL, NULL) : 0;
  if (Size < 0) Size = 0;
  char *Result = (char *)malloc((size_t)Size + 1);
  if (!Result) return NULL;
  int Written = Size ? WideCharToMultiByte(CP_OEMCP, 0, Data, Length, Result, Size, NULL, NULL) : 0;
  Result[Written > 0 ? Written : 0] = 0;
  return Result;
}

static char *ConvertAnsiText(const char *Data, size_t Size) {
  char *Result = CopyBoundedText(Data, Size);
  if (Result) CharToOemBuffA(Result, Result, (DWORD)strlen(Result));
  return Result;
}

// The first text format in the clipboard's order; CF_OEMTEXT when there is none.
static UINT ChooseTextFormat() {
  UINT Format = 0;
  while ((Format = EnumClipboardFormats(Format)) != 0) {
    if ((Format == CF_UNICODETEXT && PlatformIsNT) || Format == CF_TEXT || Format == CF_OEMTEXT)
      return Format;
  }
  return CF_OEMTEXT;
}

// The clipboard's text in OEM, the clipboard already open.
static char *ReadClipboardText() {
  UINT Format = ChooseTextFormat();
  char *Result = NULL;
  HANDLE Handle = GetClipboardData(Format);
  const void *Data = Handle ? GlobalLock(Handle) : NULL;
  if (Data) {
    size_t Size = GlobalSize(Handle);
    if (Format == CF_UNICODETEXT)
      Result = ConvertUnicodeText((const WCHAR *)Data, Size / sizeof(WCHAR));
    else if (Format == CF_TEXT) Result = ConvertAnsiText((const char *)Data, Size);
    else Result = CopyBoundedText((const char *)Data, Size);
    GlobalUnlock(Handle);
  }
  return Result;
}

char *GetClipboardText() {
  if (!OpenClipboardSoon()) return NULL;
  char *Result = ReadClipboardText();
  CloseClipboard();
  return Result;
}

// The OEM rows of the 1.7x hosts' column format, the clipboard already open.
// Null when the format is absent or its data can't be had.
static char *ReadVerticalBlock() {
  UINT Format = RegisterClipboardFormatA(VerticalBlockFormat);
  HANDLE Handle = Format ? GetClipboardData(Format) : NULL;
  const void *Data = Handle ? GlobalLock(Handle) : NULL;
  if (!Data) return NULL;
  char *Result = CopyBoundedText((const char *)Data, GlobalSize(Handle));
  GlobalUnlock(Handle);
  return Result;
}

static bool FormatIsAvailable(const char *FormatName) {
  UINT Format = RegisterClipboardFormatA(FormatName);
  return Format && IsClipboardFormatAvailable(Format);
}

// Whether the later hosts or another program marked the clipboard's text as
// a column block. The marks hold no rows: whatever the first two hold, their
// presence counts.
static bool OtherMarksAreThere() {
  if (FormatIsAvailable(ColumnSelectFormat)) return true;
  UINT BorlandBlockType = RegisterClipboardFormatA(BorlandBlockTypeFormat);
  HANDLE Handle = BorlandBlockType ? GetClipboardData(BorlandBlockType) : NULL;
  const unsigned char *Data = Handle ? (const unsigned char *)GlobalLock(Handle) : NULL;
  if (!Data) return false;
  bool Column = GlobalSize(Handle) >= 1 && Data[0] == BORLAND_COLUMN_BLOCK;
  GlobalUnlock(Handle);
  return Column;
}

static bool TextIsColumnBlock() {
  return FormatIsAvailable(VerticalBlockUnicodeFormat) || OtherMarksAreThere();
}

char *GetColumnClipboardText() {
  if (!OpenClipboardSoon()) return NULL;
  char *Result = ReadVerticalBlock();
  if (!Result && TextIsColumnBlock()) Result = ReadClipboardText();
  CloseClipboard();
  return Result;
}

// A format's UTF-16 text up to its terminator or its block's end, the
// clipboard already open; false when it is absent. Each format is read once
// in an opening: Wine loses the block of a second reading.
static bool ReadWideText(UINT Format, const WCHAR **Data, size_t *Count, HANDLE *Handle) {
  *Handle = Format ? GetClipboardData(Format) : NULL;
  *Data = *Handle ? (const WCHAR *)GlobalLock(*Handle) : NULL;
  if (!*Data) return false;
  *Count = BoundedLengthW(*Data, GlobalSize(*Handle) / sizeof(WCHAR));
  return true;
}

// Whether "FAR_VerticalBlock_Unicode" holds Text (Count units), the clipboard
// already open: 3.0's mark (a 32-bit zero) holds none of it, and what
// another program put there may be anything.
static bool UnicodeRowsAre(const WCHAR *Text, size_t Count) {
  const WCHAR *Rows;
  size_t RowsCount = 0;
  HANDLE Handle;
  if (!ReadWideText(RegisterClipboardFormatA(VerticalBlockUnicodeFormat), &Rows, &RowsCount,
                    &Handle))
    return false;
  bool Same = Count && RowsCount == Count && !memcmp(Rows, Text, Count * sizeof(WCHAR));
  GlobalUnlock(Handle);
  return Same;
}

// Whether "FAR_VerticalBlock" holds Text's rows in OEM, the clipboard
// already open.
static bool RowsAre(const WCHAR *Text, size_t Count) {
  char *Rows = ReadVerticalBlock();
  char *Oem = Rows ? ConvertUnicodeText(Text, Count) : NULL;
  bool Same = Oem && !strcmp(Rows, Oem);
  free(Oem);
  free(Rows);
  return Same;
}

ClipboardContent ReadClipboardContent() {
  if (!OpenClipboardSoon()) return CLIP_NOTHING;
  ClipboardContent Content = CLIP_NOTHING;
  bool Rows = FormatIsAvailable(VerticalBlockFormat);
  bool UnicodeMark = FormatIsAvailable(VerticalBlockUnicodeFormat);
  bool OtherMarks = OtherMarksAreThere();
  if (Rows || UnicodeMark) {
    const WCHAR *Text = NULL;
    size_t Count = 0;
    HANDLE Handle;
    bool HasText = ReadWideText(CF_UNICODETEXT, &Text, &Count, &Handle);
    bool UnicodeRows = HasText && UnicodeMark && UnicodeRowsAre(Text, Count);
    bool RowsAreText = HasText && Rows && (UnicodeMark || OtherMarks) && RowsAre(Text, Count);
    if (HasText) GlobalUnlock(Handle);
    if (!Rows) Content = UnicodeRows ? CLIP_UNICODE_ROWS : CLIP_UNICODE_MARK;
    else if (!UnicodeMark && !OtherMarks) Content = CLIP_ROWS;
    else if (!RowsAreText) Content = CLIP_ROWS_UNLIKE_TEXT;
    else Content = UnicodeMark && !UnicodeRows ? CLIP_ROWS_AND_UNICODE_MARK : CLIP_ROWS_AND_MARKS;
  } else if (OtherMarks) {
    Content = CLIP_OTHER_MARKS;
  } else if (IsClipboardFormatAvailable(CF_OEMTEXT) || IsClipboardFormatAvailable(CF_TEXT) ||
             (PlatformIsNT && IsClipboardFormatAvailable(CF_UNICODETEXT))) {
    Content = CLIP_TEXT;
  }
  CloseClipboard();
  return Content;
}

// A later host's own column copy leaves its UTF-16 text and marks; what the
// other hosts read is added beside them, the text left as it is: the 1.x
// rows, and the UTF-16 rows where the host put a mark without them. All is
// read before anything is put.
void CompleteColumnFormats() {
  UINT Vertical = RegisterClipboardFormatA(VerticalBlockFormat);
  UINT VerticalUnicode = RegisterClipboardFormatA(VerticalBlockUnicodeFormat);
  if (!Vertical || !VerticalUnicode || !OpenClipboardSoon()) return;
  const WCHAR *Data;
  size_t Count = 0;
  HANDLE Handle;
  WCHAR *Wide = NULL;
  char *Rows = NULL;
  bool UnicodeRows = false;
  if (ReadWideText(CF_UNICODETEXT, &Data, &Count, &Handle)) {
    UnicodeRows = UnicodeRowsAre(Data, Count);
    Rows = ConvertUnicodeText(Data, Count);
    Wide = UnicodeRows ? NULL : (WCHAR *)malloc((Count + 1) * sizeof(WCHAR));
    if (Wide) FillWide(Wide, (const char *)Data, Count);
    GlobalUnlock(Handle);
  }
  if (Rows) SetClipboardBlock(Vertical, strlen(Rows) + 1, FillText, Rows, strlen(Rows));
  if (Wide) SetClipboardBlock(VerticalUnicode, (Count + 1) * sizeof(WCHAR), FillWide,
                              (const char *)Wide, Count);
  free(Rows);
  free(Wide);
  CloseClipboard();
}
