// The Windows clipboard in the standard text formats and the column formats.
// Texts cross in the OEM code page, NUL-terminated. Each call opens and
// closes the clipboard itself, waiting a moment for another program that
// holds it.
#ifndef MARQUEE_CLIPBOARD_H
#define MARQUEE_CLIPBOARD_H

// Set while the module loads: the Windows NT family, where CF_UNICODETEXT
// takes part.
extern bool PlatformIsNT;

// Empties the clipboard and places Text as CF_OEMTEXT, CF_TEXT and (NT)
// CF_UNICODETEXT, in that order. AnsiText, where not null, is the same text
// as the editor holds it in the ANSI page: the ANSI and UTF-16 formats come
// from it, so that no character the OEM page lacks is lost. An empty or null
// Text leaves the clipboard alone. False only when the clipboard can't be
// opened.
bool PutClipboardText(const char *Text, const char *AnsiText);
// A column block: Text holds its rows, each followed by CR LF. As
// PutClipboardText, and in the same opening after the text formats what every
// host's paste reads as a column: "FAR_VerticalBlock" (the OEM rows, as the
// 1.x hosts read them), "FAR_VerticalBlock_Unicode" (the rows in UTF-16, as
// 2.0 reads them), and the marks by which 3.0 and other editors know that the
// text is a column block: "MSDEVColumnSelect" (a 32-bit zero) and "Borland
// IDE Block Type" (one byte, 2).
bool PutColumnClipboardText(const char *Text, const char *AnsiText);
// After a later host's own column copy (its UTF-16 text and its marks): adds
// "FAR_VerticalBlock" with the rows in OEM, and the UTF-16 rows under
// "FAR_VerticalBlock_Unicode" where the host left a mark of a 32-bit zero
// there. The host's text and marks stay.
void CompleteColumnFormats();

// What the clipboard holds, as the hosts' pastes tell it apart (the column
// formats as PutColumnClipboardText describes them).
// "The UTF-16 rows": a "FAR_VerticalBlock_Unicode" that holds the text
// itself; "a UTF-16 mark": one that holds anything else (3.0's 32-bit zero);
// "marks": that format and the two others.
enum ClipboardContent {
  CLIP_NOTHING,                // no text, or the clipboard can't be had
  CLIP_TEXT,                   // a stream
  CLIP_ROWS,                   // a column: the 1.x rows, no marks
  CLIP_ROWS_AND_MARKS,         // a column: the 1.x rows, the text the same rows, marks
  CLIP_ROWS_AND_UNICODE_MARK,  // the same, "FAR_VerticalBlock_Unicode" a UTF-16 mark
  CLIP_ROWS_UNLIKE_TEXT,       // a column: the 1.x rows, marks on another text
  CLIP_UNICODE_ROWS,           // a column: the UTF-16 rows, no 1.x rows
  CLIP_UNICODE_MARK,           // a text marked as a column by a UTF-16 mark, no 1.x rows
  CLIP_OTHER_MARKS,            // a text marked as a column by the other two marks alone
};
ClipboardContent ReadClipboardContent();

// The clipboard's text as a new OEM text (release with free), or null. The
// first text format in the clipboard's own order is taken. Characters
// without an OEM form come as the system converts them by default: the code
// page's closest character, else its default character ('?').
char *GetClipboardText();
// A column block on the clipboard as new OEM rows (release with free), or
// null when there is none. Taken from "FAR_VerticalBlock" first, else from
// the text when "FAR_VerticalBlock_Unicode" or "MSDEVColumnSelect" is there
// or a "Borland IDE Block Type" of 2 marks it as a column block.
char *GetColumnClipboardText();

#endif
