// What both faces do through Windows alone, the host not asked: the
// clipboard, and the cells of the console the host runs in.
#ifndef ALMANAC_SYSTEM_H
#define ALMANAC_SYSTEM_H

#include "host.h"

#include <windows.h>

// Text on the clipboard, line breaks as CR LF: bytes as CF_TEXT, UTF-16 as
// CF_UNICODETEXT. 0 when it could not be put there (the system's last error
// says why).
int PutClipboardText(const char *Text);
int PutClipboardText(const wchar_t *Text);

// Cells of a row of the console, at most TEXT_BUFFER_SIZE, through the
// console's function of the face's choice (its A or W form): through its
// UTF-16 text, or through its bytes with a table (ByteUnits: each byte's
// character; ToByte: each character's byte).
typedef BOOL(WINAPI *ConsoleCellsRead)(HANDLE, PCHAR_INFO, COORD, COORD, PSMALL_RECT);
typedef BOOL(WINAPI *ConsoleCellsWrite)(HANDLE, const CHAR_INFO *, COORD, COORD, PSMALL_RECT);
int ReadConsoleCells(int X, int Y, HostCell *Cells, int Count, ConsoleCellsRead Read,
                     const wchar_t *ByteUnits);
void WriteConsoleCells(int X, int Y, const HostCell *Cells, int Count, ConsoleCellsWrite Write,
                       char (*ToByte)(wchar_t));

#endif
