/*
 * Converts text between a code page's bytes and UTF-16, with one implementation for Windows and
 * one for other systems behind the same functions. Both paths first test for pure ASCII and then
 * copy unit for unit, widening or narrowing, without calling any converter. On Windows each
 * conversion asks the system for the length, then fills a string of that size. Elsewhere the ANSI
 * and OEM pages are fixed at 1252 and 437, UTF-8 is decoded and encoded by hand through the two
 * append helpers, and every other page maps byte values straight to the first 256 code points.
 */
#include "codepage.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace emu {

namespace {

// An empty input counts as ASCII.
bool IsAscii(const char *Bytes, size_t Count) {
  for (size_t I = 0; I < Count; ++I)
    if (static_cast<unsigned char>(Bytes[I]) >= 0x80)
      return false;
  return true;
}

bool IsAscii(const char16_t *Units, size_t Count) {
  for (size_t I = 0; I < Count; ++I)
    if (Units[I] >= 0x80)
      return false;
  return true;
}

#ifndef _WIN32
// Picks one to four bytes by range; for example U+00E9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
// 0xA9.
void AppendUtf8(std::string &Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// Above U+FFFF the code point is reduced by 0x10000 and split into a surrogate pair: U+1F600 gives
// 0xF600, so 0xD83D and then 0xDE00.
void AppendUtf16(std::u16string &Out, char32_t C) {
  if (C < 0x10000) {
    Out += static_cast<char16_t>(C);
  } else {
    C -= 0x10000;
    Out += static_cast<char16_t>(0xD800 | (C >> 10));
    Out += static_cast<char16_t>(0xDC00 | (C & 0x3FF));
  }
}
#endif

}  // namespace

#ifdef _WIN32

unsigned AnsiCodePage() { return GetACP(); }
unsigned OemCodePage() { return GetOEMCP(); }

bool IsSingleByteCodePage(unsigned CodePage) {
  CPINFO Info;
  // UTF-8 is excluded by name, and a page GetCPInfo cannot describe counts as not single-byte.
  return CodePage != Utf8CodePage && GetCPInfo(CodePage, &Info) && Info.MaxCharSize == 1;
}

std::u16string DecodeText(unsigned CodePage, const char *Bytes, size_t Count) {
  if (IsAscii(Bytes, Count))
    return std::u16string(Bytes, Bytes + Count);
  // A result of 0, from a failure or from empty input, leaves the output empty and skips the
  // second call.
  int N = MultiByteToWideChar(CodePage, 0, Bytes, static_cast<int>(Count), nullptr, 0);
  std::u16string Out(static_cast<size_t>(N), u'\0');
  if (N)
    MultiByteToWideChar(CodePage, 0, Bytes, static_cast<int>(Count), reinterpret_cast<wchar_t *>(&Out[0]), N);
  return Out;
}

std::string EncodeText(unsigned CodePage, const char16_t *Units, size_t Count) {
  if (IsAscii(Units, Count))
    return std::string(Units, Units + Count);
  const wchar_t *W = reinterpret_cast<const wchar_t *>(Units);
  int N = WideCharToMultiByte(CodePage, 0, W, static_cast<int>(Count), nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<size_t>(N), '\0');
  if (N)
    WideCharToMultiByte(CodePage, 0, W, static_cast<int>(Count), &Out[0], N, nullptr, nullptr);
  return Out;
}

#else

unsigned AnsiCodePage() { return 1252; }
unsigned OemCodePage() { return 437; }
bool IsSingleByteCodePage(unsigned CodePage) { return CodePage != Utf8CodePage; }

std::u16string DecodeText(unsigned CodePage, const char *Bytes, size_t Count) {
  const unsigned char *B = reinterpret_cast<const unsigned char *>(Bytes);
  // On any non-UTF-8 page each byte becomes the code point of the same value.
  if (CodePage != Utf8CodePage || IsAscii(Bytes, Count))
    return std::u16string(B, B + Count);
  std::u16string Out;
  for (size_t I = 0; I < Count;) {
    unsigned char Lead = B[I];
    // F0 to F4 lead three continuation bytes, E0 to EF two and C2 to DF one; lead bytes 80 to C1
    // take none and are invalid.
    size_t More = Lead >= 0xF0 && Lead < 0xF5 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC2 ? 1 : 0;
    char32_t C = More == 3 ? Lead & 0x07 : More == 2 ? Lead & 0x0F : Lead & 0x1F;
    bool Valid = Lead < 0x80 || More;
    if (Lead < 0x80)
      C = Lead;
    for (size_t K = 1; Valid && K <= More; ++K) {
      // A sequence cut short by the end of input, or a byte that is not 10xxxxxx, marks the lead
      // invalid.
      if (I + K >= Count || (B[I + K] & 0xC0) != 0x80)
        Valid = false;
      else
        C = (C << 6) | (B[I + K] & 0x3F);
    }
    if (!Valid) {
      // Only the lead byte is replaced and skipped, so the bytes after it are read again as new
      // leads.
      Out += u'\xFFFD';
      ++I;
      continue;
    }
    AppendUtf16(Out, C);
    I += More + 1;
  }
  return Out;
}

std::string EncodeText(unsigned CodePage, const char16_t *Units, size_t Count) {
  if (CodePage != Utf8CodePage) {
    std::string Out;
    for (size_t I = 0; I < Count; ++I)
      Out += Units[I] < 0x100 ? static_cast<char>(Units[I]) : '?';
    return Out;
  }
  std::string Out;
  for (size_t I = 0; I < Count; ++I) {
    char32_t C = Units[I];
    // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600; a lone surrogate becomes U+FFFD.
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < Count && Units[I + 1] >= 0xDC00 && Units[I + 1] < 0xE000)
      C = 0x10000 + ((C - 0xD800) << 10) + (Units[++I] - 0xDC00);
    else if (C >= 0xD800 && C < 0xE000)
      C = 0xFFFD;
    AppendUtf8(Out, C);
  }
  return Out;
}

#endif

}  // namespace emu
