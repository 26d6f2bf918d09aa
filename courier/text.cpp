/*
 * Implements the text.h routines as templates in an unnamed namespace; each public overload
 * forwards to the template for its character type. Build joins message lines with CR LF and drops
 * trailing empty lines, while Split cuts a text back into caller-owned fixed-size lines. Append
 * grows a ';'-separated recipient field, and Take reads a source list one entry per call through a
 * cursor the caller keeps. Lengths are counted by hand here, with no locale involved.
 */
#include "text.h"

#include <string.h>

namespace {

template <class C> size_t Length(const C *Text) {
  size_t Len = 0;
  while (Text[Len]) Len++;
  return Len;
}

template <class C> size_t LengthWithin(const C *Text, size_t Max) {
  size_t Len = 0;
  while (Len < Max && Text[Len]) Len++;
  return Len;
}

template <class C> const C *Find(const C *Text, C Separator) {
  for (; *Text; Text++)
    if (*Text == Separator) return Text;
  return NULL;
}

// Text[1] is read only after Text[0] is '\r', so it is at worst the terminator. A lone '\r' or
// '\n' is no break.
template <class C> const C *FindBreak(const C *Text) {
  for (; *Text; Text++)
    if (Text[0] == '\r' && Text[1] == '\n') return Text;
  return NULL;
}

template <class C> void Copy(C *Dest, const C *Source, size_t Size) {
  if (!Size) return;
  // A null Source gives an empty Dest, and Size 1 gives only the terminator.
  size_t Len = Source ? LengthWithin(Source, Size - 1) : 0;
  if (Len) memcpy(Dest, Source, Len * sizeof(C));
  Dest[Len] = 0;
}

template <class C> int LastLine(const C *const *Lines, int Count) {
  for (int I = Count - 1; I >= 0; I--)
    if (Lines[I] && Lines[I][0]) return I;
  return -1;
}

// Stops one short of Size so the caller can terminate at Dest[Len]. It writes no terminator
// itself.
template <class C> size_t AppendCut(C *Dest, size_t Size, size_t Len, const C *Piece) {
  for (; Piece && *Piece && Len + 1 < Size; Piece++) Dest[Len++] = *Piece;
  return Len;
}

template <class C> size_t Build(C *Dest, size_t Size, const C *const *Lines, int Count) {
  if (!Size) return 0;
  static const C Break[] = {'\r', '\n', 0};
  size_t Len = 0;
  // Lines after Last are dropped, and with Last at -1 Dest ends up empty. Example: "a", "", "b",
  // "" gives "a\r\n\r\nb".
  int Last = LastLine(Lines, Count);
  for (int I = 0; I <= Last; I++) {
    if (I) Len = AppendCut(Dest, Size, Len, Break);
    Len = AppendCut(Dest, Size, Len, Lines[I]);
  }
  Dest[Len] = 0;
  return Len;
}

template <class C> void Split(const C *Text, C *const *Lines, int Count) {
  // Lines beyond the text's last break stay empty.
  for (int I = 0; I < Count; I++) Lines[I][0] = 0;
  if (!Text) return;
  for (int I = 0; I < Count; I++) {
    const C *Break = FindBreak(Text);
    size_t Len = Break ? (size_t)(Break - Text) : Length(Text);
    // Example: a 600-character line keeps 510, and the rest up to its break is skipped.
    size_t Kept = Len < (size_t)LOADED_LINE_MAX ? Len : (size_t)LOADED_LINE_MAX;
    // A cut leaves no half of a UTF-16 pair behind.
    if (Kept < Len && sizeof(C) == 2 && (unsigned)Text[Kept - 1] >= 0xD800 &&
        (unsigned)Text[Kept - 1] <= 0xDBFF)
      Kept--;
    if (Kept) memcpy(Lines[I], Text, Kept * sizeof(C));
    Lines[I][Kept] = 0;
    if (!Break) return;
    // Skips the CR LF pair.
    Text = Break + 2;
  }
}

template <class C> bool Append(C *Field, const C *Name) {
  size_t FieldLen = Length(Field), NameLen = Length(Name);
  if (!FieldLen) {
    // Copy cuts the name to RECIPIENTS_MAX characters.
    Copy(Field, Name, RECIPIENTS_MAX + 1);
    return true;
  }
  // Together with the ';' the field stays within RECIPIENTS_MAX.
  if (FieldLen + NameLen >= RECIPIENTS_MAX) return false;
  // Example: FieldLen 500 and NameLen 9 make 510 characters with the ';', plus the terminator.
  Field[FieldLen] = ';';
  memcpy(Field + FieldLen + 1, Name, (NameLen + 1) * sizeof(C));
  return true;
}

// Only Text is folded to upper case, so Prefix must be given in upper case.
template <class C> bool StartsWithNoCase(const C *Text, size_t Len, const char *Prefix) {
  size_t N = strlen(Prefix);
  if (Len < N) return false;
  for (size_t I = 0; I < N; I++) {
    C Ch = Text[I];
    if (Ch >= 'a' && Ch <= 'z') Ch = (C)(Ch - 'a' + 'A');
    if (Ch != (C)Prefix[I]) return false;
  }
  return true;
}

template <class C> void CopyPiece(C *Dest, size_t Size, const C *Piece, size_t Len) {
  if (!Size) return;
  if (Len > Size - 1) Len = Size - 1;
  if (Len) memcpy(Dest, Piece, Len * sizeof(C));
  Dest[Len] = 0;
}

// After the last source, *Cursor rests on the terminator. A further call then returns SOURCE_NONE
// with Followed false.
template <class C> SourceKind Take(const C **Cursor, C *Name, size_t NameSize, bool *Followed) {
  const C *Start = *Cursor;
  const C *End = Find(Start, (C)';');
  size_t Len = End ? (size_t)(End - Start) : Length(Start);
  *Followed = End != NULL;
  *Cursor = End ? End + 1 : Start + Len;
  if (Len == 0) {
    // An empty source (";;", a trailing ';') names nothing; it is no request
    // for the whole network.
    CopyPiece(Name, NameSize, Start, 0);
    return SOURCE_NONE;
  }
  if (Start[0] != '*') {
    CopyPiece(Name, NameSize, Start, Len);
    return SOURCE_CONTAINER;
  }
  // Example: "*dc:srv" matches case-blind, and the name "srv" starts at Start + 4.
  if (StartsWithNoCase(Start + 1, Len - 1, "DC:")) {
    CopyPiece(Name, NameSize, Start + 4, Len - 4);
    return SOURCE_SERVER_USERS;
  }
  if (StartsWithNoCase(Start + 1, Len - 1, "D:")) {
    CopyPiece(Name, NameSize, Start + 3, Len - 3);
    return SOURCE_DOMAIN_USERS;
  }
  // A bare "*" also yields an empty name.
  CopyPiece(Name, NameSize, Start, 0);
  return SOURCE_NONE;
}

}  // namespace

void CopyText(char *Dest, const char *Source, size_t Size) { Copy(Dest, Source, Size); }
void CopyText(wchar_t *Dest, const wchar_t *Source, size_t Size) { Copy(Dest, Source, Size); }
bool TextIsEmpty(const char *Text) { return !Text || !*Text; }
bool TextIsEmpty(const wchar_t *Text) { return !Text || !*Text; }
size_t TextLength(const wchar_t *Text) { return Text ? Length(Text) : 0; }

// Orders by unsigned code-unit value, not by locale. Neither pointer may be null.
int CompareText(const wchar_t *A, const wchar_t *B) {
  for (; *A && *A == *B; A++, B++) {
  }
  return *A == *B ? 0 : (unsigned)*A < (unsigned)*B ? -1 : 1;
}

const wchar_t *FindChar(const wchar_t *Text, wchar_t Separator) { return Find(Text, Separator); }

int FindLastLine(const char *const *Lines, int Count) { return LastLine(Lines, Count); }
int FindLastLine(const wchar_t *const *Lines, int Count) { return LastLine(Lines, Count); }

size_t BuildMessageText(char *Dest, size_t Size, const char *const *Lines, int Count) {
  return Build(Dest, Size, Lines, Count);
}
size_t BuildMessageText(wchar_t *Dest, size_t Size, const wchar_t *const *Lines, int Count) {
  return Build(Dest, Size, Lines, Count);
}

void SplitMessageText(const char *Text, char *const *Lines, int Count) { Split(Text, Lines, Count); }
void SplitMessageText(const wchar_t *Text, wchar_t *const *Lines, int Count) {
  Split(Text, Lines, Count);
}

bool AppendRecipient(char *Field, const char *Name) { return Append(Field, Name); }
bool AppendRecipient(wchar_t *Field, const wchar_t *Name) { return Append(Field, Name); }

SourceKind TakeSource(const char **Cursor, char *Name, size_t NameSize, bool *Followed) {
  return Take(Cursor, Name, NameSize, Followed);
}
SourceKind TakeSource(const wchar_t **Cursor, wchar_t *Name, size_t NameSize, bool *Followed) {
  return Take(Cursor, Name, NameSize, Followed);
}

// A null RootKey leaves Suffix alone. Example: a 10-byte root and an 8-byte suffix need a Size of
// 19.
bool ComposeKeyPath(char *Dest, size_t Size, const char *RootKey, const char *Suffix) {
  size_t RootLen = RootKey ? strlen(RootKey) : 0, SuffixLen = strlen(Suffix);
  if (!Size) return false;
  Dest[0] = 0;
  if (RootLen + SuffixLen + 1 > Size) return false;
  memcpy(Dest, RootKey ? RootKey : "", RootLen);
  memcpy(Dest + RootLen, Suffix, SuffixLen + 1);
  return true;
}
