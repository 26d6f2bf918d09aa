// The 1.x face's mapping between a host's 8-bit texts and UTF-16: every byte
// of every page comes back as it went, one unit per byte.
#include "face1/pages.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <set>
#include <string>

TEST(MarqueePages, EveryByteOfEveryPageRoundTrips) {
  for (PageKind Page : {PAGE_OEM, PAGE_ANSI, PAGE_UNKNOWN}) {
    SCOPED_TRACE(Page);
    char Bytes[256];
    for (int B = 0; B < 256; B++) Bytes[B] = (char)B;
    wchar_t Units[256];
    BytesToUnits(Page, Bytes, 256, Units);
    std::set<wchar_t> Distinct(Units, Units + 256);
    EXPECT_EQ(Distinct.size(), 256u) << "two bytes share a unit";
    for (int B = 0; B < 0x80; B++) EXPECT_EQ(Units[B], (wchar_t)B) << B;
    char Back[256];
    UnitsToBytes(Page, Units, 256, Back);
    EXPECT_EQ(std::string(Back, 256), std::string(Bytes, 256));
    // In the units' own memory, as a copy converts its block.
    UnitsToBytes(Page, Units, 256, (char *)Units);
    EXPECT_EQ(std::string((const char *)Units, 256), std::string(Bytes, 256)) << "in place";
  }
}

TEST(MarqueePages, CharactersOfThePageAreThemselvesAndOthersAreClosestOrQuestionMarks) {
  // The system's own conversion tells which character each byte is.
  for (PageKind Page : {PAGE_OEM, PAGE_ANSI}) {
    UINT CodePage = Page == PAGE_OEM ? GetOEMCP() : GetACP();
    for (int B = 0x80; B < 0x100; B++) {
      char Byte = (char)B;
      wchar_t Expected, Unit;
      if (IsDBCSLeadByteEx(CodePage, (BYTE)B) ||
          MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, &Byte, 1, &Expected, 1) != 1)
        continue;
      BytesToUnits(Page, &Byte, 1, &Unit);
      if (Unit >= 0xF700 && Unit <= 0xF7FF) continue;  // its character taken by another byte
      EXPECT_EQ(Unit, Expected) << Page << " byte " << B;
    }
  }
  // Outside the BMP and outside any 8-bit page.
  const wchar_t Foreign[] = {0xD83D, 0xDE00, 0x10D2};
  char Bytes[3];
  UnitsToBytes(PAGE_OEM, Foreign, 3, Bytes);
  EXPECT_EQ(std::string(Bytes, 3), "???");
  wchar_t *Units = UnitsOf(PAGE_UNKNOWN, "a\xE9");
  ASSERT_TRUE(Units);
  EXPECT_EQ(std::wstring(Units), std::wstring(L"a\xF7E9")) << "an unknown table's byte is private";
  char *Text = BytesOf(PAGE_UNKNOWN, Units);
  EXPECT_STREQ(Text, "a\xE9");
  free(Text);
  free(Units);
}
