/*
 * Builds the fixed-size texts the file-type menu shows, for 8-bit and UTF-16 characters alike: one
 * type's menu line, and the quoted mask of the delete question. Overloads of Empty and
 * VerticalLine pick the constant that matches the line's character type, and every write into a
 * menu line stops at MENU_LINE_MAX.
 */
#include "typelines.h"

#include <string.h>

// Appends at most Count characters of Text, never past MENU_LINE_MAX.
template <class C> static size_t AppendCut(C *Line, size_t Len, const C *Text, size_t Count) {
  // Stops at Count characters, at the end of Text, or at the end of the line, whichever comes
  // first.
  for (size_t I = 0; I < Count && Text[I] && Len < MENU_LINE_MAX; I++) Line[Len++] = Text[I];
  return Len;
}

static const char NoChars[1] = {0}, Separator[] = " \xB3 ";
static const wchar_t NoUnits[1] = {0}, SeparatorUnits[] = L" \x2502 ";
static const char *Empty(const char *) { return NoChars; }
static const wchar_t *Empty(const wchar_t *) { return NoUnits; }
static const char *VerticalLine(const char *) { return Separator; }
static const wchar_t *VerticalLine(const wchar_t *) { return SeparatorUnits; }

template <class C>
void BuildTypeMenuLine(C *Line, const C *Description, size_t Width, const C *Mask) {
  if (!Description) Description = Empty(Line);
  if (!Mask) Mask = Empty(Line);
  size_t Len = 0;
  // MENU_DESCRIPTION_MAX is 127 - 3 - 79 = 45, so 45 + 3 + 79 = 127 fills the line exactly.
  if (Width > MENU_DESCRIPTION_MAX) Width = MENU_DESCRIPTION_MAX;
  if (Width > 0) {
    Len = AppendCut(Line, Len, Description, Width);
    while (Len < Width && Len < MENU_LINE_MAX) Line[Len++] = ' ';
    Len = AppendCut(Line, Len, VerticalLine(Line), 3);
  }
  Len = AppendCut(Line, Len, Mask, MENU_MASK_MAX);
  Line[Len] = 0;
}

template <class C> void BuildQuotedMask(C *Line, const C *Mask) {
  if (!Mask) Mask = Empty(Line);
  size_t Len = 0;
  while (Len < QUOTED_MASK_MAX - 2 && Mask[Len]) Len++;
  Line[0] = '"';
  memcpy(Line + 1, Mask, Len * sizeof(C));
  Line[Len + 1] = '"';
  Line[Len + 2] = 0;
}

// The definitions live only here, so both character types are instantiated explicitly.
template void BuildTypeMenuLine(char *, const char *, size_t, const char *);
template void BuildTypeMenuLine(wchar_t *, const wchar_t *, size_t, const wchar_t *);
template void BuildQuotedMask(char *, const char *);
template void BuildQuotedMask(wchar_t *, const wchar_t *);
