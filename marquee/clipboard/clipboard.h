// The Windows clipboard in the standard text formats and in one registered
// format. Texts cross in the OEM code page, NUL-terminated. Each call opens
// and closes the clipboard itself and never waits for it.
#ifndef MARQUEE_CLIPBOARD_H
#define MARQUEE_CLIPBOARD_H

// Set while the module loads: the Windows NT family, where CF_UNICODETEXT
// takes part.
extern bool PlatformIsNT;

// Empties the clipboard and places Text as CF_OEMTEXT, CF_TEXT and (NT)
// CF_UNICODETEXT, in that order. An empty or null Text leaves the clipboard
// alone. False only when the clipboard can't be opened.
bool PutClipboardText(const char *Text);
// A column block: Text holds its rows, each followed by CR LF. As
// PutClipboardText, and in the same opening after the text formats
// "FAR_VerticalBlock" (the OEM rows, as the 1.7x hosts read them) and the
// marks by which the later hosts and other editors know that the text is a
// column block: "FAR_VerticalBlock_Unicode" and "MSDEVColumnSelect" (each a
// 32-bit zero) and "Borland IDE Block Type" (one byte, 2).
bool PutColumnClipboardText(const char *Text);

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
