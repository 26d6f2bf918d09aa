// Texts of the block commands, without any host or Windows call: the growing
// buffer that a copy builds, the splitting of pasted text into lines, and the
// word around the cursor.
#ifndef MARQUEE_BLOCKTEXT_H
#define MARQUEE_BLOCKTEXT_H

#include <stddef.h>

// A NUL-terminated text that grows with amortised doubling. After a failed
// allocation it stays as it was and Failed is set. Of 8-bit characters or of
// UTF-16 units; the routines below take either.
template <class C> struct TextBuilderOf {
  C *Text;
  size_t Length, Capacity;
  bool Failed;
};
typedef TextBuilderOf<char> TextBuilder;
typedef TextBuilderOf<wchar_t> WideTextBuilder;

template <class C> void StartText(TextBuilderOf<C> *B);
template <class C> void AppendChars(TextBuilderOf<C> *B, const C *Chars, size_t Count);
template <class C> void AppendBlanks(TextBuilderOf<C> *B, size_t Count);
template <class C> void ReleaseText(TextBuilderOf<C> *B);

// One line of a stream block as the host reports it (Text of Length
// characters, SelStart, SelEnd = -1 for through the line break): the selected
// characters, and CR LF when the selection runs through the break. Positions
// outside the line are clamped to it.
template <class C>
void AppendStreamLine(TextBuilderOf<C> *B, const C *Text, int Length, int SelStart, int SelEnd);
// One row of a column block: SelEnd - SelStart characters, blanks where the
// line is short, then CR LF.
template <class C>
void AppendColumnRow(TextBuilderOf<C> *B, const C *Text, int Length, int SelStart, int SelEnd);

// Splits off the next line of pasted text: returns the number of characters
// before its line break and stores the break's length in *BreakLength: 2 for
// CR LF, 1 for a lone CR or LF, 0 at the end of the text.
template <class C> size_t NextTextLine(const C *Text, size_t *BreakLength);
// Turns every break NextTextLine finds (CR LF, lone CR, lone LF) into one
// CR, in place: the one text of a stream paste, taken by every host alike.
template <class C> void CollapseLineBreaks(C *Text);

// The word around real position Cursor of a line of Length characters, by
// the set WordChars (256 flags): *Start and *End (exclusive). Without any word
// character the whole line. Letters, where given (Length flags), marks the
// positions that are word characters whatever their code: letters the text
// could not carry in its code page.
void FindWord(const unsigned char *Text, int Length, int Cursor, const unsigned char *WordChars,
              int *Start, int *End, const unsigned char *Letters = NULL);

#endif
