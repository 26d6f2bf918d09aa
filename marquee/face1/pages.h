// Texts between a 1.x host's 8-bit code pages and Marquee's UTF-16: one unit
// per byte, so that positions stay byte positions and every text the host
// gave comes back to it byte for byte. Each byte goes to its character in
// the page; a byte the page can't map alone (a lead byte of a double-byte
// page, an unmapped byte, one whose character another byte took already) to
// the private unit U+F700 + byte. Every byte below 0x80 is itself.
#ifndef MARQUEE_FACE1_PAGES_H
#define MARQUEE_FACE1_PAGES_H

#include <stddef.h>

enum PageKind { PAGE_OEM, PAGE_ANSI, PAGE_UNKNOWN, PAGE_KINDS };

// Count bytes into Count units (Units holds Count).
void BytesToUnits(PageKind Page, const char *Bytes, size_t Count, wchar_t *Units);
// Count units into Count bytes. A unit that came from no byte of the page
// becomes the page's closest character, else '?'. Bytes may be the units'
// own memory: each byte lands where units already read lay.
void UnitsToBytes(PageKind Page, const wchar_t *Units, size_t Count, char *Bytes);

// New NUL-terminated copies (release with free); a null text reads as empty.
// Null only when memory runs out.
wchar_t *UnitsOf(PageKind Page, const char *Text);
char *BytesOf(PageKind Page, const wchar_t *Text);

#endif
