// Text between a code page and UTF-16, as the later hosts convert it.
// Platform-free: on Windows the system converts; elsewhere UTF-8 is decoded
// here and every other page is taken as the first 256 code points, so the
// editor model also builds natively.
#ifndef EMULATOR_CODEPAGE_H
#define EMULATOR_CODEPAGE_H

#include <stddef.h>

#include <string>

namespace emu {

const unsigned Utf8CodePage = 65001;

unsigned AnsiCodePage();  // the system's ANSI page (GetACP)
unsigned OemCodePage();   // the system's OEM page (GetOEMCP)
// One byte per character: every page but UTF-8 and the double-byte ones.
bool IsSingleByteCodePage(unsigned CodePage);

// MultiByteToWideChar without flags.
std::u16string DecodeText(unsigned CodePage, const char *Bytes, size_t Count);
// WideCharToMultiByte without flags: the page's closest character where it
// has one, else its default character ('?').
std::string EncodeText(unsigned CodePage, const char16_t *Units, size_t Count);

}  // namespace emu

#endif
