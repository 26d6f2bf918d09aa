// Reads what the release checks need from a Windows image file (DLL): its
// machine, the functions it imports, the names it exports and its
// thread-local storage directory.
// Plain file reading, every offset checked against the file.
#ifndef TESTS_PEIMAGE_H
#define TESTS_PEIMAGE_H

#include <stdint.h>

#include <string>
#include <vector>

struct PeImport {
  std::string Dll;       // as the image names it, e.g. "KERNEL32.dll"
  std::string Function;  // "#N" for an import by ordinal
};

struct PeImage {
  bool Is64 = false;
  uint64_t FileSize = 0;
  std::vector<PeImport> Imports;
  std::vector<std::string> Exports;  // by name, as the export directory lists them
  // The TLS directory as the data directory gives it (0, 0 when there is none)
  // and, when there is one, the template every thread gets a copy of
  // (initialised bytes and zero fill) and the number of callbacks.
  uint32_t TlsDirectoryRva = 0, TlsDirectorySize = 0;
  uint64_t TlsTemplateBytes = 0, TlsZeroFill = 0;
  std::vector<uint8_t> TlsTemplate;
  int TlsCallbacks = 0;
};

// False, with Error set, when Path is no well-formed image.
bool ReadPeImage(const std::string &Path, PeImage *Image, std::string *Error);

#endif
