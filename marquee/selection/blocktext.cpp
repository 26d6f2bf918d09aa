/*
 * A growable NUL-terminated buffer, in char and wchar_t forms, that a block copy fills row by row,
 * with the splitting of pasted text at CR, LF or CR LF and the search for the word around a
 * position. Every append goes through ReserveText, which leaves the text untouched and sets Failed
 * when growth would overflow or realloc fails; from then on each append does nothing, so a caller
 * checks Failed once, at the end. StartText must come before the first append; ReleaseText frees
 * the text and starts the builder anew.
 */
#include "blocktext.h"

#include <stdlib.h>
#include <string.h>

template <class C> void StartText(TextBuilderOf<C> *B) {
  B->Text = NULL;
  B->Length = B->Capacity = 0;
  B->Failed = false;
}

template <class C> static bool ReserveText(TextBuilderOf<C> *B, size_t Count) {
  if (B->Failed) return false;
  // Keeps Length + Count within half of size_t's range, so Needed and the doubling of Capacity
  // below cannot wrap.
  if (Count > (size_t)-1 / 2 - B->Length) {
    B->Failed = true;
    return false;
  }
  // The 1 is room for the NUL each append writes: 3 characters into an empty builder need 4, which
  // gets the first 256.
  size_t Needed = B->Length + Count + 1;
  if (Needed <= B->Capacity) return true;
  size_t Capacity = B->Capacity ? B->Capacity : 256;
  while (Capacity < Needed) Capacity *= 2;
  // Capacity counts characters; the product with sizeof(C) must not overflow.
  if (Capacity > (size_t)-1 / sizeof(C)) {
    B->Failed = true;
    return false;
  }
  C *Text = (C *)realloc(B->Text, Capacity * sizeof(C));
  if (!Text) {
    B->Failed = true;
    return false;
  }
  B->Text = Text;
  B->Capacity = Capacity;
  return true;
}

template <class C> void AppendChars(TextBuilderOf<C> *B, const C *Chars, size_t Count) {
  if (!ReserveText(B, Count)) return;
  if (Count) memcpy(B->Text + B->Length, Chars, Count * sizeof(C));
  B->Length += Count;
  B->Text[B->Length] = 0;
}

template <class C> void AppendBlanks(TextBuilderOf<C> *B, size_t Count) {
  if (!ReserveText(B, Count)) return;
  for (size_t I = 0; I < Count; I++) B->Text[B->Length + I] = ' ';
  B->Length += Count;
  B->Text[B->Length] = 0;
}

template <class C> void ReleaseText(TextBuilderOf<C> *B) {
  free(B->Text);
  StartText(B);
}

static int ClampPosition(int Pos, int Length) {
  return Pos < 0 ? 0 : Pos > Length ? Length : Pos;
}

static const char NoChars[1] = {0}, CrLf[3] = "\r\n";
static const wchar_t NoUnits[1] = {0}, CrLfUnits[3] = L"\r\n";
static const char *Empty(const char *) { return NoChars; }
static const wchar_t *Empty(const wchar_t *) { return NoUnits; }
static const char *LineBreak(const char *) { return CrLf; }
static const wchar_t *LineBreak(const wchar_t *) { return CrLfUnits; }

template <class C>
void AppendStreamLine(TextBuilderOf<C> *B, const C *Text, int Length, int SelStart, int SelEnd) {
  if (!Text || Length < 0) Length = 0;
  int Start = ClampPosition(SelStart, Length);
  int End = SelEnd == -1 ? Length : ClampPosition(SelEnd, Length);
  if (End > Start) AppendChars(B, Text + Start, (size_t)(End - Start));
  else AppendChars(B, Empty(Text), 0);
  if (SelEnd == -1) AppendChars(B, LineBreak(Text), 2);
}

template <class C>
void AppendColumnRow(TextBuilderOf<C> *B, const C *Text, int Length, int SelStart, int SelEnd) {
  if (!Text || Length < 0) Length = 0;
  if (SelStart < 0) SelStart = 0;
  // SelStart 4, SelEnd 10 on a line of 6 characters: Width 6, Own 2, so two characters then four
  // blanks keep the row 6 wide.
  int Width = SelEnd > SelStart ? SelEnd - SelStart : 0;
  int Own = SelStart < Length ? Length - SelStart : 0;
  if (Own > Width) Own = Width;
  AppendChars(B, Own ? Text + SelStart : Empty(Text), (size_t)Own);
  AppendBlanks(B, (size_t)(Width - Own));
  AppendChars(B, LineBreak(Text), 2);
}

template <class C> size_t NextTextLine(const C *Text, size_t *BreakLength) {
  size_t N = 0;
  while (Text[N] && Text[N] != '\r' && Text[N] != '\n') N++;
  // Only CR followed by LF counts as one break of 2; LF then CR is two breaks.
  if (!Text[N]) *BreakLength = 0;
  else if (Text[N] == '\r' && Text[N + 1] == '\n') *BreakLength = 2;
  else *BreakLength = 1;
  return N;
}

template <class C> void CollapseLineBreaks(C *Text) {
  C *Out = Text;
  for (const C *P = Text; *P;) {
    size_t Break, Length = NextTextLine(P, &Break);
    // Out never passes P, since each break shrinks or stays one character, so the copy is in place
    // and memmove handles the overlap.
    memmove(Out, P, Length * sizeof(C));
    Out += Length;
    if (Break) *Out++ = '\r';
    P += Length + Break;
  }
  *Out = 0;
}

void FindWord(const unsigned char *Text, int Length, int Cursor, const unsigned char *WordChars,
              int *Start, int *End, const unsigned char *Letters) {
  struct Word {
    const unsigned char *Text, *Chars, *Letters;
    bool At(int I) const { return (Letters && Letters[I]) || Chars[Text[I]]; }
  } W = {Text, WordChars, Letters};
  int N = Length > 0 ? Length : 0;
  if (Cursor < 0) Cursor = 0;
  if (Cursor > N) Cursor = N;  // the host may report any position; Cursor + 1 must not overflow
  // From the cursor's character, or the line's last when the cursor is at its end; an empty line
  // gives -1.
  int I = Cursor < N - 1 ? Cursor : N - 1;
  while (I >= 0 && !W.At(I)) I--;
  if (I < 0) {
    // Nothing at or left of the cursor: the next word to the right.
    int J = Cursor + 1 < N ? Cursor + 1 : N;
    while (J < N && !W.At(J)) J++;
    // No word character anywhere on the line.
    if (J == N) {
      *Start = 0;
      *End = N;
      return;
    }
    int E = J + 1;
    while (E < N && W.At(E)) E++;
    *Start = J;
    *End = E;
    return;
  }
  int S = I - 1;
  while (S >= 0 && W.At(S)) S--;
  *Start = S + 1;
  int E = I + 1;
  // When the cursor stands just after a word, the word ends at the cursor: "ab cd" with the cursor
  // at 2 gives 0 to 2.
  if (I == Cursor)
    while (E < N && W.At(E)) E++;
  *End = E;
}

#define INSTANTIATE_TEXT_ROUTINES(C)                                                         \
  template void StartText(TextBuilderOf<C> *);                                             \
  template void AppendChars(TextBuilderOf<C> *, const C *, size_t);                        \
  template void AppendBlanks(TextBuilderOf<C> *, size_t);                                  \
  template void ReleaseText(TextBuilderOf<C> *);                                           \
  template void AppendStreamLine(TextBuilderOf<C> *, const C *, int, int, int);            \
  template void AppendColumnRow(TextBuilderOf<C> *, const C *, int, int, int);             \
  template size_t NextTextLine(const C *, size_t *);                                       \
  template void CollapseLineBreaks(C *);
INSTANTIATE_TEXT_ROUTINES(char)
INSTANTIATE_TEXT_ROUTINES(wchar_t)
