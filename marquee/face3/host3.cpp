// Marquee's host interface over a native 3.x host: the editor's own UTF-16
// text, the host's clipboard services, its undo groups and word delimiters.
#include "host.h"

#include "clipboard/clipboard.h"
#include "face3/face3.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

using namespace far3;

namespace {

intptr_t Editor(int Command, intptr_t Param1, void *Param2) {
  return Info3.EditorControl(CURRENT_EDITOR, Command, Param1, Param2);
}

wchar_t *FileName;
size_t FileNameSize;
int UndoDepth;

// A unit's code in the ANSI page, computed once: 0 not yet known, 1 none,
// else the code (every unit from 0x80 up has one from 0x80 up, if any).
unsigned char *AnsiCodes;

unsigned char AnsiCodeOf(wchar_t Unit) {
  if (Unit < 0x80) return (unsigned char)Unit;
  if (!AnsiCodes) AnsiCodes = (unsigned char *)calloc(0x10000, 1);
  if (AnsiCodes && AnsiCodes[Unit]) return AnsiCodes[Unit] == 1 ? 0 : AnsiCodes[Unit];
  unsigned char Code = 0;
  if (Unit < 0xD800 || Unit > 0xDFFF) {
    char Byte[4];
    BOOL Lost = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &Unit, 1, Byte, sizeof Byte, NULL,
                            &Lost) == 1 &&
        !Lost && (unsigned char)Byte[0] >= 0x80)
      Code = (unsigned char)Byte[0];
  }
  if (AnsiCodes) AnsiCodes[Unit] = Code ? Code : 1;
  return Code;
}

}  // namespace

void CloseUndoGroups3() {
  while (UndoDepth > 0) host::EndUndoGroup();
}

namespace host {

void ReadEditor(EditorState *State, bool WithFileName) {
  far3::EditorInfo Info;
  memset(&Info, 0, sizeof Info);
  Info.StructSize = sizeof Info;
  Editor(ECTL_GETINFO, 0, &Info);
  State->TotalLines = (int)Info.TotalLines;
  State->CurLine = (int)Info.CurLine;
  State->CurPos = (int)Info.CurPos;
  State->CurTabPos = (int)Info.CurTabPos;
  State->TopScreenLine = (int)Info.TopScreenLine;
  State->LeftPos = (int)Info.LeftPos;
  State->WindowSizeX = (int)Info.WindowSizeX;
  State->WindowSizeY = (int)Info.WindowSizeY;
  State->BlockType = (int)Info.BlockType;
  State->BlockStartLine = (int)Info.BlockStartLine;
  State->Overtype = (int)Info.Overtype;
  State->PersistentBlocks = (Info.Options & EOPT_PERSISTENTBLOCKS) != 0;
  State->FileName = L"";
  if (WithFileName) {
    intptr_t Size = Editor(ECTL_GETFILENAME, 0, NULL);
    if (Size > 0 && (size_t)Size > FileNameSize) {
      wchar_t *Name = (wchar_t *)realloc(FileName, (size_t)Size * sizeof(wchar_t));
      if (Name) {
        FileName = Name;
        FileNameSize = (size_t)Size;
      }
    }
    if (Size > 0 && FileName && (size_t)Size <= FileNameSize &&
        Editor(ECTL_GETFILENAME, (intptr_t)FileNameSize, FileName) > 0) {
      FileName[FileNameSize - 1] = 0;
      State->FileName = FileName;
    }
  }
}

// The editor's own text: the whole line costs no more than a part.
void ReadLine(int Line, LineText *Text, LinePart) {
  EditorGetString String;
  memset(&String, 0, sizeof String);
  String.StructSize = sizeof String;
  String.StringNumber = Line;
  String.SelStart = -1;
  Editor(ECTL_GETSTRING, 0, &String);
  Text->Text = L"";
  Text->Length = 0;
  Text->SelStart = (int)String.SelStart;
  Text->SelEnd = (int)String.SelEnd;
  Text->Eol = String.StringEOL;
  if (String.StringText && String.StringLength > 0 && String.StringLength <= INT_MAX) {
    Text->Text = String.StringText;
    Text->Length = (int)String.StringLength;
  }
}

void SetPosition(int Line, int Pos, int TabPos, int Top, int Left, int Overtype) {
  EditorSetPosition Position = {sizeof Position, Line, Pos, TabPos, Top, Left, Overtype};
  Editor(ECTL_SETPOSITION, 0, &Position);
}

void Select(int Type, int StartLine, int StartPos, int Width, int Height) {
  EditorSelect Select = {sizeof Select, Type, StartLine, StartPos, Width, Height};
  Editor(ECTL_SELECT, 0, &Select);
}

void Redraw() { Editor(ECTL_REDRAW, 0, NULL); }

void SetLine(int Line, const wchar_t *Text, int Length, const wchar_t *Eol) {
  EditorSetString String = {sizeof String, Line, Length > 0 ? Length : 0, Text ? Text : L"", Eol};
  Editor(ECTL_SETSTRING, 0, &String);
}

void InsertText(const wchar_t *Text) { Editor(ECTL_INSERTTEXT, 0, (void *)Text); }
void DeleteLine() { Editor(ECTL_DELETESTRING, 0, NULL); }
void DeleteChar() { Editor(ECTL_DELETECHAR, 0, NULL); }
bool DeleteBlock() { return Editor(ECTL_DELETEBLOCK, 0, NULL) != 0; }

bool ProcessInput(const INPUT_RECORD *Record) {
  return Editor(ECTL_PROCESSINPUT, 0, (void *)Record) != 0;
}

void BeginUndoGroup() {
  EditorUndoRedo Undo = {sizeof Undo, EUR_BEGIN};
  Editor(ECTL_UNDOREDO, 0, &Undo);
  UndoDepth++;
}

void EndUndoGroup() {
  if (UndoDepth <= 0) return;
  UndoDepth--;
  EditorUndoRedo Undo = {sizeof Undo, EUR_END};
  Editor(ECTL_UNDOREDO, 0, &Undo);
}

bool LinesMayLoseLetters() { return false; }

int MajorVersion() {
  VersionInfo Version;
  memset(&Version, 0, sizeof Version);
  if (!Info3.AdvControl(&MarqueeId, ACTL_GETFARMANAGERVERSION, 0, &Version)) return 0;
  return (int)Version.Major;
}

// A character the ANSI page carries is Marquee's to judge; any other is a
// letter unless the editor's word delimiters, blanks or line breaks hold it
// (the halves of a pair of surrogates alike, so that none is split).
void WordCodes(const wchar_t *Text, int Length, unsigned char *Codes, unsigned char *Letters) {
  if (Length <= 0) return;
  wchar_t Delimiters[512];
  Delimiters[0] = 0;
  EditorSetParameter Parameter;
  memset(&Parameter, 0, sizeof Parameter);
  Parameter.StructSize = sizeof Parameter;
  Parameter.Type = ESPT_GETWORDDIV;
  Parameter.Param.wszParam = Delimiters;
  Parameter.Size = sizeof Delimiters / sizeof *Delimiters;
  if (!Editor(ECTL_SETPARAM, 0, &Parameter)) Delimiters[0] = 0;
  Delimiters[sizeof Delimiters / sizeof *Delimiters - 1] = 0;
  for (int I = 0; I < Length; I++) {
    wchar_t Unit = Text[I];
    Codes[I] = AnsiCodeOf(Unit);
    if (Codes[I] || !Letters || Unit < 0x80) continue;
    bool Blank = Unit == ' ' || Unit == '\t' || Unit == '\r' || Unit == '\n' || Unit == 0xA0 ||
                 Unit == 0x2028 || Unit == 0x2029 || Unit == 0xFEFF;
    if (!Blank && !wcschr(Delimiters, Unit)) Letters[I] = 1;
  }
}

// The notation is the user's, taken over from the ANSI text the 1.x build
// stored: back to ANSI codes.
char *NotationCodes(const wchar_t *Notation) {
  if (!Notation) Notation = L"";
  size_t Count = wcslen(Notation);
  char *Codes = (char *)malloc(Count + 1);
  if (!Codes) return NULL;
  for (size_t I = 0; I < Count; I++) {
    char Byte[4];
    wchar_t Unit = Notation[I];
    Codes[I] = Unit < 0x80 ? (char)Unit
               : (Unit < 0xD800 || Unit > 0xDFFF) &&
                       WideCharToMultiByte(CP_ACP, 0, &Unit, 1, Byte, sizeof Byte, NULL, NULL) == 1
                   ? Byte[0]
                   : '?';
  }
  Codes[Count] = 0;
  return Codes;
}

bool MatchMask(const wchar_t *Mask, const wchar_t *FileName) {
  if (!Standard3.ProcessName || !Mask || !FileName) return false;
  size_t Size = wcslen(FileName) + 1;
  wchar_t *Name = (wchar_t *)malloc(Size * sizeof(wchar_t));
  if (!Name) return false;
  memcpy(Name, FileName, Size * sizeof(wchar_t));
  bool Matched = Standard3.ProcessName(Mask, Name, Size, PN_CMPNAME | PN_SKIPPATH) != 0;
  free(Name);
  return Matched;
}

// Beside the host's own formats go the rows the 1.x hosts and builds read,
// as after a column copy of the host's.
bool PutClipboard(wchar_t *Text, size_t Length, bool Column) {
  if (!Standard3.CopyToClipboard || !Length) return Length == 0;
  bool Put = Standard3.CopyToClipboard(Column ? FCT_COLUMN : FCT_STREAM, Text) != 0;
  if (Put && Column) CompleteColumnFormats();
  return Put;
}

wchar_t *GetClipboard(bool *Column) {
  *Column = false;
  if (!Standard3.PasteFromClipboard) return NULL;
  int Type = FCT_COLUMN;
  size_t Size = Standard3.PasteFromClipboard(Type, NULL, 0);
  if (Size) *Column = true;
  else Size = Standard3.PasteFromClipboard(Type = FCT_ANY, NULL, 0);
  if (!Size) return NULL;
  wchar_t *Text = (wchar_t *)calloc(Size + 1, sizeof(wchar_t));
  if (!Text) return NULL;
  Standard3.PasteFromClipboard(Type, Text, Size);
  Text[Size] = 0;
  return Text;
}

}  // namespace host
