/*
 * Defines Marquee's GUIDs: the fixed ones of its menu items, dialogs, menus and messages as
 * constants, and MarqueeId, which a static object fills during static initialization by parsing
 * the MARQUEE_GUID text from version.h.
 */
#include "face3.h"

#include "version.h"

// Not const, because it is filled at run time by ParseMarqueeId below rather than written out
// here.
GUID MarqueeId;

// Each new, each fixed forever.
const GUID MenuItemId = {0x94f64de6, 0x3dfa, 0x4db1, {0xbb, 0xed, 0xfb, 0xdd, 0x33, 0x81, 0xcd, 0xe5}};
const GUID ConfigItemId = {0xb89a726b, 0x91fa, 0x4612, {0x85, 0x05, 0x92, 0x58, 0x91, 0x41, 0xc6, 0xd2}};
const GUID ConfigDialogId = {0xf86dcf4b, 0x9595, 0x405a, {0xbb, 0xf1, 0x2f, 0x78, 0x9c, 0x7e, 0x42, 0x8f}};
const GUID FileTypeDialogId = {0x7eed3d15, 0x475d, 0x4f46, {0xb0, 0x80, 0x01, 0x23, 0xeb, 0x32, 0x1d, 0xef}};
const GUID FileTypesMenuId = {0x94e8ee63, 0xbfad, 0x4e04, {0xac, 0x66, 0x12, 0xa8, 0xaa, 0x19, 0x03, 0x75}};
const GUID DeleteTypeMessageId = {0x0d1b561e, 0x216f, 0x4879, {0xa9, 0xb2, 0xb4, 0x83, 0x49, 0xbd, 0x65, 0xfc}};
const GUID EmptyMaskMessageId = {0xcd79f7d1, 0x547f, 0x4d73, {0xa9, 0x13, 0xd5, 0x46, 0xad, 0xfb, 0xaa, 0x8a}};
const GUID ErrorMessageId = {0x8f552e06, 0x763b, 0x4c4a, {0x9c, 0xff, 0x28, 0x30, 0x33, 0xdc, 0x90, 0xb7}};

// Any character that is not a hex digit counts as 0 instead of stopping the parse.
static int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return 0;
}

// The identity of the 1.x build's version resource, "XXXXXXXX-XXXX-XXXX-
// XXXX-XXXXXXXXXXXX": one text for both builds.
static GUID ParseGuid(const char *Text) {
  unsigned char Bytes[16];
  int N = 0;
  for (const char *P = Text; *P && N < 16; P++) {
    if (*P == '-') continue;
    // Two digits make one byte, e.g. "3d" gives 3 * 16 + 13 = 0x3D; the extra P++ steps past the
    // second digit.
    Bytes[N++] = (unsigned char)(HexValue(P[0]) * 16 + HexValue(P[1]));
    P++;
  }
  GUID Id;
  // The first eight bytes are read big-endian, as the text writes them, e.g. text starting
  // "0a1b2c3d" gives Data1 0x0A1B2C3D; the last eight go into Data4 in text order.
  Id.Data1 = (DWORD)Bytes[0] << 24 | (DWORD)Bytes[1] << 16 | (DWORD)Bytes[2] << 8 | Bytes[3];
  Id.Data2 = (WORD)(Bytes[4] << 8 | Bytes[5]);
  Id.Data3 = (WORD)(Bytes[6] << 8 | Bytes[7]);
  for (int I = 0; I < 8; I++) Id.Data4[I] = Bytes[8 + I];
  return Id;
}

// Its constructor runs during static initialization, so MarqueeId is set without any export having
// to call anything.
struct MarqueeIdParser {
  MarqueeIdParser() { MarqueeId = ParseGuid(MARQUEE_GUID); }
} static ParseMarqueeId;
