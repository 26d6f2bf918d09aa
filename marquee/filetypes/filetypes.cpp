#include "filetypes.h"

#include "host.h"
#include "wordchars.h"

#include <stdlib.h>
#include <wchar.h>

unsigned char WordChars[256];

wchar_t *FileTypeKey(wchar_t *Key, unsigned Index) {
  wchar_t Digits[11];
  int Count = 0;
  do {
    Digits[Count++] = (wchar_t)('0' + Index % 10);
    Index /= 10;
  } while (Index);
  wcscpy(Key, L"Type");
  wchar_t *P = Key + 4;
  while (Count) *P++ = Digits[--Count];
  *P = 0;
  return Key;
}

// Values of any length are read whole: the file-type menu rewrites whole
// types when it moves or edits them, and a long value must not come back
// empty and be stored so.
wchar_t *ReadFileTypeValue(unsigned Index, const wchar_t *ValueName) {
  wchar_t Key[FILE_TYPE_KEY_SIZE];
  return host::ReadText(FileTypeKey(Key, Index), ValueName, NULL);
}

void ReadFileType(unsigned Index, FileType *Type) {
  Type->Mask = ReadFileTypeValue(Index, FILE_TYPE_MASK);
  Type->Description = ReadFileTypeValue(Index, FILE_TYPE_DESCRIPTION);
  Type->Charset = ReadFileTypeValue(Index, FILE_TYPE_CHARSET);
}

void WriteFileType(unsigned Index, const FileType *Type) {
  wchar_t Key[FILE_TYPE_KEY_SIZE];
  FileTypeKey(Key, Index);
  host::WriteText(Key, FILE_TYPE_MASK, Type->Mask);
  host::WriteText(Key, FILE_TYPE_DESCRIPTION, Type->Description);
  host::WriteText(Key, FILE_TYPE_CHARSET, Type->Charset);
}

void FreeFileType(FileType *Type) {
  free(Type->Mask);
  free(Type->Description);
  free(Type->Charset);
  Type->Mask = Type->Description = Type->Charset = NULL;
}

bool FileTypeExists(unsigned Index) {
  wchar_t Key[FILE_TYPE_KEY_SIZE];
  return host::KeyExists(FileTypeKey(Key, Index));
}

void DeleteFileType(unsigned Index) {
  wchar_t Key[FILE_TYPE_KEY_SIZE];
  host::DeleteKey(FileTypeKey(Key, Index));
}

// True when one of the mask's pieces matches the name. The pieces are cut
// from the mask in place, so a piece of any length reaches the host whole.
static bool MatchFileMask(wchar_t *Mask, const wchar_t *FileName) {
  wchar_t *Cursor = Mask;
  wchar_t *Piece;
  while ((Piece = NextMaskPiece(&Cursor)) != NULL)
    if (host::MatchMask(Piece, FileName)) return true;
  return false;
}

void SelectWordChars(const wchar_t *FileName) {
  if (!FileName) FileName = L"";
  for (unsigned Index = 0;; Index++) {
    wchar_t *Mask = ReadFileTypeValue(Index, FILE_TYPE_MASK);
    if (!Mask || !*Mask) {
      free(Mask);
      break;
    }
    bool Matched = MatchFileMask(Mask, FileName);
    free(Mask);
    if (Matched) {
      wchar_t *Charset = ReadFileTypeValue(Index, FILE_TYPE_CHARSET);
      char *Codes = Charset ? host::NotationCodes(Charset) : NULL;
      ParseWordChars(Codes, WordChars);
      free(Codes);
      free(Charset);
      return;
    }
  }
  SetDefaultWordChars(WordChars);
}
