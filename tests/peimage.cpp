/*
 * Reads a Windows image file whole into memory, then walks its headers, section table, import
 * descriptors, export name table and TLS directory to fill a PeImage. Reader holds the bytes, the
 * section table and the first error; each bounds-checked read that fails yields 0 and records the
 * error without stopping, so later steps test Error or a zero offset before going on. The section
 * table must be read before Locate can turn any address into a file offset, which is why the
 * directories come after it.
 */
#include "peimage.h"

#include <stdio.h>
#include <string.h>

namespace {

// Indexes into the optional header's data directories; MAX_NAME caps any name read.
enum {
  DIRECTORY_EXPORT = 0,
  DIRECTORY_IMPORT = 1,
  DIRECTORY_TLS = 9,
  MAX_NAME = 512,
};

struct Section {
  uint32_t VirtualSize, VirtualAddress, RawSize, RawOffset;
};

class Reader {
public:
  std::vector<uint8_t> Bytes;
  std::vector<Section> Sections;
  std::string Error;

  // Compares Size against the room left after Offset rather than adding the two, so a huge Offset
  // or Size cannot wrap around.
  bool Fits(uint64_t Offset, uint64_t Size) const {
    return Offset <= Bytes.size() && Size <= Bytes.size() - Offset;
  }
  uint64_t Read(uint64_t Offset, int Size) {
    if (!Fits(Offset, Size)) {
      Fail("a field lies beyond the end of the file");
      return 0;
    }
    uint64_t Value = 0;
    // Little-endian: the bytes 4D 5A at offset 0 read with Size 2 give 0x5A4D.
    for (int I = Size - 1; I >= 0; I--) Value = Value << 8 | Bytes[Offset + I];
    return Value;
  }
  // The file offset of Size bytes at an address relative to the image base,
  // all within one section's data; 0 when they are not.
  uint64_t Locate(uint64_t Rva, uint64_t Size) {
    // Only the section's raw (file) data counts, never VirtualSize: a section at 0x1000 with raw
    // data at file offset 0x400 maps RVA 0x1010 to 0x410.
    for (const Section &S : Sections)
      if (Rva >= S.VirtualAddress && Rva - S.VirtualAddress < S.RawSize &&
          Size <= S.RawSize - (Rva - S.VirtualAddress) &&
          Fits(S.RawOffset + (Rva - S.VirtualAddress), Size))
        return S.RawOffset + (Rva - S.VirtualAddress);
    Fail("an address lies outside the sections' data");
    return 0;
  }
  // Stops at the NUL, the end of the file or MAX_NAME characters; a name cut off by either of the
  // last two is reported. When Locate fails the name is empty and Error already set.
  std::string ReadName(uint64_t Rva) {
    uint64_t Offset = Locate(Rva, 1);
    std::string Name;
    while (Offset && Offset < Bytes.size() && Bytes[Offset] && Name.size() < MAX_NAME)
      Name += (char)Bytes[Offset++];
    if (Offset && (Offset >= Bytes.size() || Bytes[Offset])) Fail("a name without its end");
    return Name;
  }
  // Only the first failure is kept, so the message names the earliest bad field.
  void Fail(const char *Why) {
    if (Error.empty()) Error = Why;
  }
};

}  // namespace

bool ReadPeImage(const std::string &Path, PeImage *Image, std::string *Error) {
  Reader R;
  *Image = PeImage();
  FILE *F = fopen(Path.c_str(), "rb");
  if (!F) {
    *Error = "cannot be opened";
    return false;
  }
  uint8_t Buffer[65536];
  for (size_t N; (N = fread(Buffer, 1, sizeof Buffer, F)) > 0;)
    R.Bytes.insert(R.Bytes.end(), Buffer, Buffer + N);
  fclose(F);
  Image->FileSize = R.Bytes.size();

  // 0x3C holds the offset of the PE signature; the file header follows it, with the section count
  // at +6 and the optional header's size at +20, and the optional header starts after those 4 + 20
  // bytes.
  if (R.Read(0, 2) != 0x5A4D) R.Fail("no MZ header");
  uint64_t Nt = R.Read(0x3C, 4);
  if (R.Error.empty() && R.Read(Nt, 4) != 0x00004550) R.Fail("no PE header");
  uint64_t Sections = R.Read(Nt + 6, 2), OptionalSize = R.Read(Nt + 20, 2);
  uint64_t Optional = Nt + 24;
  uint64_t Magic = R.Read(Optional, 2);
  // 0x10B is a 32-bit optional header, 0x20B a 64-bit one; the field offsets below differ between
  // them.
  if (R.Error.empty() && Magic != 0x10B && Magic != 0x20B) R.Fail("unknown optional header");
  Image->Is64 = Magic == 0x20B;
  uint64_t ImageBase = Image->Is64 ? R.Read(Optional + 24, 8) : R.Read(Optional + 28, 4);
  uint64_t DirectoryCount = R.Read(Optional + (Image->Is64 ? 108 : 92), 4);
  uint64_t Directories = Optional + (Image->Is64 ? 112 : 96);
  for (uint64_t I = 0; I < Sections && R.Error.empty(); I++) {
    // Section headers follow the optional header at its declared size, 40 bytes each: virtual size
    // at +8, address at +12, raw size at +16, raw offset at +20.
    uint64_t S = Optional + OptionalSize + I * 40;
    R.Sections.push_back({(uint32_t)R.Read(S + 8, 4), (uint32_t)R.Read(S + 12, 4),
                          (uint32_t)R.Read(S + 16, 4), (uint32_t)R.Read(S + 20, 4)});
  }
  if (!R.Error.empty()) {
    *Error = R.Error;
    return false;
  }
  int Pointer = Image->Is64 ? 8 : 4;
  // The import-by-ordinal bit is the top bit of a thunk: 0x80000000 for 32-bit images,
  // 0x8000000000000000 for 64-bit ones.
  uint64_t OrdinalFlag = 1ull << (Pointer * 8 - 1);

  uint64_t ImportRva = DirectoryCount > DIRECTORY_IMPORT
                           ? R.Read(Directories + DIRECTORY_IMPORT * 8, 4) : 0;
  // Import descriptors are 20 bytes each; the list ends at one with no name or one outside the
  // sections. Without a lookup table the thunks at +16 are walked instead.
  for (uint64_t D = ImportRva; D && R.Error.empty(); D += 20) {
    uint64_t Descriptor = R.Locate(D, 20);
    if (!Descriptor) break;
    uint64_t Lookup = R.Read(Descriptor, 4), NameRva = R.Read(Descriptor + 12, 4),
             Bound = R.Read(Descriptor + 16, 4);
    if (!NameRva) break;
    std::string Dll = R.ReadName(NameRva);
    uint64_t Thunks = Lookup ? Lookup : Bound;
    for (uint64_t T = Thunks; R.Error.empty(); T += Pointer) {
      uint64_t Slot = R.Locate(T, Pointer);
      uint64_t Entry = Slot ? R.Read(Slot, Pointer) : 0;
      if (!Entry) break;
      // An ordinal is in the low 16 bits; otherwise the entry is the RVA of a hint/name record,
      // whose 2-byte hint is skipped.
      if (Entry & OrdinalFlag)
        Image->Imports.push_back({Dll, "#" + std::to_string(Entry & 0xFFFF)});
      else
        Image->Imports.push_back({Dll, R.ReadName((Entry & 0x7FFFFFFF) + 2)});
    }
  }

  uint64_t ExportRva = DirectoryCount > DIRECTORY_EXPORT
                           ? R.Read(Directories + DIRECTORY_EXPORT * 8, 4) : 0;
  if (ExportRva && R.Error.empty()) {
    // The name count is at +24 and the name pointer table at +32, each entry a 4-byte RVA of a
    // name.
    uint64_t Directory = R.Locate(ExportRva, 40);
    uint64_t Names = Directory ? R.Read(Directory + 24, 4) : 0;
    uint64_t NameTable = Directory ? R.Read(Directory + 32, 4) : 0;
    for (uint64_t I = 0; I < Names && R.Error.empty(); I++) {
      uint64_t Slot = R.Locate(NameTable + I * 4, 4);
      if (Slot) Image->Exports.push_back(R.ReadName(R.Read(Slot, 4)));
    }
  }

  if (DirectoryCount > DIRECTORY_TLS) {
    Image->TlsDirectoryRva = (uint32_t)R.Read(Directories + DIRECTORY_TLS * 8, 4);
    Image->TlsDirectorySize = (uint32_t)R.Read(Directories + DIRECTORY_TLS * 8 + 4, 4);
  }
  if (Image->TlsDirectoryRva && R.Error.empty()) {
    // The TLS directory holds four pointer-sized fields (template start and end, index address,
    // callback array) and then the 4-byte zero fill size; its addresses are virtual, so ImageBase
    // is subtracted before Locate.
    uint64_t Tls = R.Locate(Image->TlsDirectoryRva, Pointer * 4 + 8);
    if (!Tls) {
      *Error = R.Error;
      return false;
    }
    uint64_t Start = R.Read(Tls, Pointer), End = R.Read(Tls + Pointer, Pointer);
    uint64_t Callbacks = R.Read(Tls + 3 * Pointer, Pointer);
    Image->TlsZeroFill = R.Read(Tls + 4 * Pointer, 4);
    // With ImageBase 0x10000000, Start 0x10003000 and End 0x10003010, 16 template bytes are read
    // from RVA 0x3000.
    if (End < Start || (Start && Start < ImageBase)) R.Fail("a TLS template out of order");
    if (R.Error.empty() && End > Start) {
      Image->TlsTemplateBytes = End - Start;
      uint64_t Data = R.Locate(Start - ImageBase, End - Start);
      if (Data) Image->TlsTemplate.assign(R.Bytes.begin() + Data, R.Bytes.begin() + Data + (End - Start));
    }
    // The callback array ends at a null pointer; each non-null entry before it is counted.
    for (uint64_t C = Callbacks; C && R.Error.empty() && C >= ImageBase; C += Pointer) {
      uint64_t Slot = R.Locate(C - ImageBase, Pointer);
      if (!Slot || !R.Read(Slot, Pointer)) break;
      Image->TlsCallbacks++;
    }
  }
  *Error = R.Error;
  return R.Error.empty();
}
