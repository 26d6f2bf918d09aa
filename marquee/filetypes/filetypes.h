// The file types as the settings keep them, below Marquee's key: "Type0",
// "Type1", ... each with the texts "Mask" (file masks, comma-separated),
// "Description" and "Charset" (word-character notation). Indices run
// contiguously from 0.
#ifndef MARQUEE_FILETYPES_H
#define MARQUEE_FILETYPES_H

#include <stddef.h>

#define FILE_TYPE_MASK L"Mask"
#define FILE_TYPE_DESCRIPTION L"Description"
#define FILE_TYPE_CHARSET L"Charset"

// Room for "Type" and the decimal index with its terminator.
enum { FILE_TYPE_KEY_SIZE = 16 };

// The key of type Index ("Type" + Index).
wchar_t *FileTypeKey(wchar_t *Key, unsigned Index);

// One value of type Index as a new text (release with free); a missing value
// reads as the empty text. Null only when memory runs out.
wchar_t *ReadFileTypeValue(unsigned Index, const wchar_t *ValueName);

struct FileType {
  wchar_t *Mask, *Description, *Charset;  // each released by FreeFileType
};
// Reads all three values; missing ones read as empty texts.
void ReadFileType(unsigned Index, FileType *Type);
// Writes "Mask", "Description" and "Charset", in this order, creating the key.
void WriteFileType(unsigned Index, const FileType *Type);
void FreeFileType(FileType *Type);
// Whether type Index is there.
bool FileTypeExists(unsigned Index);
void DeleteFileType(unsigned Index);

// The word characters of the edited file, by the first type whose masks
// match its name, else the built-in set. Rewritten on every call.
extern unsigned char WordChars[256];
void SelectWordChars(const wchar_t *FileName);

#endif
