/*
 * Builds a table from byte to UTF-16 unit once per page kind, with a sorted copy of its upper half
 * for the way back. BytesToUnits indexes the table. UnitsToBytes first searches the sorted half,
 * then maps private units back to their bytes, then tries the system's conversion, and otherwise
 * returns '?'. PAGE_UNKNOWN has code page 0, so every byte from 0x80 is private there.
 */
#include "pages.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

enum { PRIVATE_BASE = 0xF700 };

struct PageMap {
  wchar_t Unit[256];
  // The upper half's units in ascending order with their bytes, for the way back.
  wchar_t SortedUnit[128];
  unsigned char SortedByte[128];
};

// Built on first use, on the heap: the image stays small.
static PageMap *Maps[PAGE_KINDS];

static UINT CodePageOf(PageKind Page) {
  return Page == PAGE_OEM ? GetOEMCP() : Page == PAGE_ANSI ? GetACP() : 0;
}

static void BuildMap(PageKind Page, PageMap *Map) {
  UINT CodePage = CodePageOf(Page);
  for (int B = 0; B < 0x80; B++) Map->Unit[B] = (wchar_t)B;
  for (int B = 0x80; B < 0x100; B++) {
    wchar_t Unit = (wchar_t)(PRIVATE_BASE + B);
    char Byte = (char)B;
    wchar_t Mapped;
    // A byte keeps its page character only if it is not a lead byte and converts strictly to one
    // unit. That unit must be outside ASCII, not a surrogate, not in the private range, and not
    // taken by an earlier byte. This keeps the table one-to-one.
    if (CodePage && !IsDBCSLeadByteEx(CodePage, (BYTE)B) &&
        MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, &Byte, 1, &Mapped, 1) == 1 &&
        Mapped >= 0x80 && (Mapped < 0xD800 || Mapped > 0xDFFF) &&
        (Mapped < PRIVATE_BASE || Mapped > PRIVATE_BASE + 0xFF) &&
        !wmemchr(Map->Unit + 0x80, Mapped, (size_t)(B - 0x80)))
      Unit = Mapped;
    Map->Unit[B] = Unit;
  }
  // Insertion sort of 128 pairs, once.
  int Count = 0;
  for (int B = 0x80; B < 0x100; B++) {
    int I = Count++;
    // The units are distinct, so there are no ties and the binary search finds exactly one byte.
    while (I > 0 && Map->SortedUnit[I - 1] > Map->Unit[B]) {
      Map->SortedUnit[I] = Map->SortedUnit[I - 1];
      Map->SortedByte[I] = Map->SortedByte[I - 1];
      I--;
    }
    Map->SortedUnit[I] = Map->Unit[B];
    Map->SortedByte[I] = (unsigned char)B;
  }
}

// Null while memory runs out: every byte from 0x80 is then private.
static const PageMap *MapOf(PageKind Page) {
  // A page value out of range falls back to the unknown page's table.
  if (Page < 0 || Page >= PAGE_KINDS) Page = PAGE_UNKNOWN;
  if (!Maps[Page]) {
    Maps[Page] = (PageMap *)calloc(1, sizeof(PageMap));
    if (Maps[Page]) BuildMap(Page, Maps[Page]);
  }
  return Maps[Page];
}

void BytesToUnits(PageKind Page, const char *Bytes, size_t Count, wchar_t *Units) {
  const PageMap *Map = MapOf(Page);
  for (size_t I = 0; I < Count; I++) {
    unsigned char B = (unsigned char)Bytes[I];
    Units[I] = Map ? Map->Unit[B] : B < 0x80 ? (wchar_t)B : (wchar_t)(PRIVATE_BASE + B);
  }
}

static char ByteOf(PageKind Page, const PageMap *Map, wchar_t Unit) {
  if (Unit < 0x80) return (char)Unit;
  // With no map High starts at -1, so the search is skipped and Map is never read.
  int Low = 0, High = Map ? 127 : -1;
  while (Low <= High) {
    int Mid = (Low + High) / 2;
    if (Map->SortedUnit[Mid] == Unit) return (char)Map->SortedByte[Mid];
    if (Map->SortedUnit[Mid] < Unit) Low = Mid + 1;
    else High = Mid - 1;
  }
  // A private unit gives back its own byte: U+F7A5 becomes 0xA5.
  if (Unit >= PRIVATE_BASE && Unit <= PRIVATE_BASE + 0xFF) return (char)(Unit - PRIVATE_BASE);
  UINT CodePage = CodePageOf(Page);
  char Closest[4];
  // Only a single-byte result is taken; a unit the page would write as two bytes becomes '?'.
  if (CodePage && (Unit < 0xD800 || Unit > 0xDFFF) &&
      WideCharToMultiByte(CodePage, 0, &Unit, 1, Closest, sizeof Closest, NULL, NULL) == 1)
    return Closest[0];
  return '?';
}

void UnitsToBytes(PageKind Page, const wchar_t *Units, size_t Count, char *Bytes) {
  const PageMap *Map = MapOf(Page);
  for (size_t I = 0; I < Count; I++) Bytes[I] = ByteOf(Page, Map, Units[I]);
}

wchar_t *UnitsOf(PageKind Page, const char *Text) {
  if (!Text) Text = "";
  size_t Count = strlen(Text);
  // One unit more than the text holds, for the terminator.
  wchar_t *Units = (wchar_t *)malloc((Count + 1) * sizeof *Units);
  if (!Units) return NULL;
  BytesToUnits(Page, Text, Count, Units);
  Units[Count] = 0;
  return Units;
}

char *BytesOf(PageKind Page, const wchar_t *Text) {
  if (!Text) Text = L"";
  size_t Count = wcslen(Text);
  char *Bytes = (char *)malloc(Count + 1);
  if (!Bytes) return NULL;
  UnitsToBytes(Page, Text, Count, Bytes);
  Bytes[Count] = 0;
  return Bytes;
}
