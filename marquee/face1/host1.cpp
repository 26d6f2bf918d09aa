// Marquee's host interface over a 1.x host: editor lines in the editor's
// table, dialogs, menus, messages and the clipboard's text in OEM, settings
// in the registry as they have always been stored.
#include "host.h"

#include "clipboard/clipboard.h"
#include "face1/dialogs.h"
#include "face1/face1.h"
#include "face1/pages.h"
#include "face1/registry.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// The last ECTL_GETINFO: which table the editor's lines are in.
EditorInfo LastInfo;
bool InfoRead;

// A growing buffer of units that the host's last text was converted into.
struct UnitBuffer {
  wchar_t *Units;
  size_t Capacity;
};

wchar_t *Reserve(UnitBuffer *B, size_t Count) {
  if (Count + 1 > B->Capacity) {
    size_t Capacity = B->Capacity ? B->Capacity : 256;
    while (Capacity < Count + 1) Capacity *= 2;
    wchar_t *Units = (wchar_t *)realloc(B->Units, Capacity * sizeof(wchar_t));
    if (!Units) return NULL;
    B->Units = Units;
    B->Capacity = Capacity;
  }
  return B->Units;
}

UnitBuffer LineUnits, FileNameUnits;
wchar_t EolUnits[8];

int HostMajor() {
  if (!AdvControl) return 0;
  FARDWORD Version = 0;
  intptr_t Result = AdvControl(StartupInfo.ModuleNumber, ACTL_GETFARVERSION, &Version);
  if (!Version) Version = (FARDWORD)Result;
  return (int)((Version >> 8) & 0xFF);
}

// The page of the editor's lines, found once after each ECTL_GETINFO.
bool PageKnown;
PageKind Page;

void ReadInfo(EditorInfo *Info) {
  memset(Info, 0, sizeof *Info);
  StartupInfo.EditorControl(ECTL_GETINFO, Info);
  LastInfo = *Info;
  InfoRead = true;
  PageKnown = false;
}

// The later hosts number OEM 0 and ANSI 1; the 1.7x hosts have no table (-1)
// for OEM and number the user's tables.
PageKind EditorPage() {
  if (!InfoRead) {
    EditorInfo Info;
    ReadInfo(&Info);
  }
  if (PageKnown) return Page;
  if (LastInfo.AnsiMode) Page = PAGE_ANSI;
  else if (HostMajor() >= 2)
    Page = LastInfo.TableNum == 0 ? PAGE_OEM : LastInfo.TableNum == 1 ? PAGE_ANSI : PAGE_UNKNOWN;
  else Page = LastInfo.TableNum == -1 ? PAGE_OEM : PAGE_UNKNOWN;
  PageKnown = true;
  return Page;
}

// A new copy of Count units in the editor's table, terminated.
char *EditorBytes(const wchar_t *Units, size_t Count) {
  char *Bytes = (char *)malloc(Count + 1);
  if (!Bytes) return NULL;
  UnitsToBytes(EditorPage(), Units, Count, Bytes);
  Bytes[Count] = 0;
  return Bytes;
}

}  // namespace

// The texts of the last calls are the host's to keep only while Marquee
// handles one event: released when an export returns.
void ReleaseHostTexts() {
  free(LineUnits.Units);
  free(FileNameUnits.Units);
  LineUnits.Units = FileNameUnits.Units = NULL;
  LineUnits.Capacity = FileNameUnits.Capacity = 0;
}

namespace host {

void ReadEditor(EditorState *State, bool WithFileName) {
  EditorInfo Info;
  ReadInfo(&Info);
  State->TotalLines = Info.TotalLines;
  State->CurLine = Info.CurLine;
  State->CurPos = Info.CurPos;
  State->CurTabPos = Info.CurTabPos;
  State->TopScreenLine = Info.TopScreenLine;
  State->LeftPos = Info.LeftPos;
  State->WindowSizeX = Info.WindowSizeX;
  State->WindowSizeY = Info.WindowSizeY;
  State->BlockType = Info.BlockType;
  State->BlockStartLine = Info.BlockStartLine;
  State->Overtype = Info.Overtype;
  State->PersistentBlocks = (Info.Options & EOPT_PERSISTENTBLOCKS) != 0;
  State->FileName = L"";
  if (WithFileName && Info.FileName) {
    size_t Count = strlen(Info.FileName);
    wchar_t *Units = Reserve(&FileNameUnits, Count);
    if (Units) {
      BytesToUnits(PAGE_OEM, Info.FileName, Count, Units);
      Units[Count] = 0;
      State->FileName = Units;
    }
  }
}

void ReadLine(int Line, LineText *Text, LinePart Part) {
  EditorGetString String;
  memset(&String, 0, sizeof String);
  String.StringNumber = Line;
  String.SelStart = -1;
  StartupInfo.EditorControl(ECTL_GETSTRING, &String);
  Text->Text = L"";
  Text->Length = 0;
  Text->SelStart = String.SelStart;
  Text->SelEnd = String.SelEnd;
  Text->Eol = NULL;
  if (String.StringText && String.StringLength > 0) {
    wchar_t *Units = Reserve(&LineUnits, (size_t)String.StringLength);
    if (Units) {
      // A block's part alone: a copy converts only what it takes.
      int From = 0, To = String.StringLength;
      if (Part == LINE_BLOCK_PART) {
        From = String.SelStart < 0 ? 0 : String.SelStart < To ? String.SelStart : To;
        if (String.SelEnd >= 0 && String.SelEnd < To) To = String.SelEnd > From ? String.SelEnd : From;
      }
      BytesToUnits(EditorPage(), String.StringText + From, (size_t)(To - From), Units + From);
      Units[String.StringLength] = 0;
      Text->Text = Units;
      Text->Length = String.StringLength;
    }
  }
  if (String.StringEOL) {
    size_t Count = strnlen(String.StringEOL, sizeof EolUnits / sizeof *EolUnits - 1);
    BytesToUnits(EditorPage(), String.StringEOL, Count, EolUnits);
    EolUnits[Count] = 0;
    Text->Eol = EolUnits;
  }
}

void SetPosition(int Line, int Pos, int TabPos, int Top, int Left, int Overtype) {
  EditorSetPosition Position = {Line, Pos, TabPos, Top, Left, Overtype};
  StartupInfo.EditorControl(ECTL_SETPOSITION, &Position);
}

void Select(int Type, int StartLine, int StartPos, int Width, int Height) {
  EditorSelect Select = {Type, StartLine, StartPos, Width, Height};
  StartupInfo.EditorControl(ECTL_SELECT, &Select);
}

void Redraw() { StartupInfo.EditorControl(ECTL_REDRAW, NULL); }

void SetLine(int Line, const wchar_t *Text, int Length, const wchar_t *Eol) {
  char *Bytes = EditorBytes(Text, Length > 0 ? (size_t)Length : 0);
  char *EolBytes = EditorBytes(Eol ? Eol : L"", Eol ? wcslen(Eol) : 0);
  if (Bytes && EolBytes) {
    EditorSetString String = {Line, Bytes, EolBytes, Length > 0 ? Length : 0};
    StartupInfo.EditorControl(ECTL_SETSTRING, &String);
  }
  free(EolBytes);
  free(Bytes);
}

// The host takes inserted text in OEM.
void InsertText(const wchar_t *Text) {
  char *Bytes = BytesOf(PAGE_OEM, Text);
  if (Bytes) StartupInfo.EditorControl(ECTL_INSERTTEXT, Bytes);
  free(Bytes);
}

void DeleteLine() { StartupInfo.EditorControl(ECTL_DELETESTRING, NULL); }
void DeleteChar() { StartupInfo.EditorControl(ECTL_DELETECHAR, NULL); }
bool DeleteBlock() { return StartupInfo.EditorControl(ECTL_DELETEBLOCK, NULL) != 0; }

bool ProcessInput(const INPUT_RECORD *Record) {
  return StartupInfo.EditorControl(ECTL_PROCESSINPUT, (void *)Record) != 0;
}

// A 1.x host keeps no groups in its undo.
void BeginUndoGroup() {}
void EndUndoGroup() {}

// The later hosts hand a 1.x plug-in its lines in a page of one byte per
// character.
bool LinesMayLoseLetters() { return HostMajor() >= 2; }
int MajorVersion() { return HostMajor(); }

// Word characters are ANSI codes: a line of another table goes to OEM
// through the host, then to ANSI (an ANSI one is taken as it is: the OEM page
// may lack some of its letters). Every byte has a code.
void WordCodes(const wchar_t *Text, int Length, unsigned char *Codes, unsigned char *) {
  if (Length <= 0) return;
  char *Bytes = (char *)Codes;
  UnitsToBytes(EditorPage(), Text, (size_t)Length, Bytes);
  if (!LastInfo.AnsiMode) {
    char *Line = (char *)malloc((size_t)Length + 1);
    if (!Line) return;
    memcpy(Line, Bytes, (size_t)Length);
    Line[Length] = 0;
    EditorConvertText Convert = {Line, Length};
    StartupInfo.EditorControl(ECTL_EDITORTOOEM, &Convert);
    OemToCharBuffA(Line, Line, (DWORD)Length + 1);
    memcpy(Bytes, Line, (size_t)Length);
    free(Line);
  }
}

// The notation is stored in ANSI.
char *NotationCodes(const wchar_t *Notation) { return BytesOf(PAGE_ANSI, Notation); }

bool MatchMask(const wchar_t *Mask, const wchar_t *FileName) {
  char *MaskBytes = BytesOf(PAGE_OEM, Mask);
  char *NameBytes = BytesOf(PAGE_OEM, FileName);
  bool Matched = MaskBytes && NameBytes && StartupInfo.CmpName(MaskBytes, NameBytes, TRUE);
  free(NameBytes);
  free(MaskBytes);
  return Matched;
}

// The editor's bytes go to OEM through the host; a 1.7x editor in the ANSI
// table holds ANSI text, kept as it is beside the OEM text, whose page may
// lack some of its characters.
bool PutClipboard(wchar_t *Text, size_t Length, bool Column) {
  if (Length > INT_MAX) return false;
  // In place: a large block costs no second buffer.
  char *Bytes = (char *)Text;
  UnitsToBytes(EditorPage(), Text, Length, Bytes);
  Bytes[Length] = 0;
  char *AnsiText = LastInfo.AnsiMode ? (char *)malloc(Length + 1) : NULL;
  if (AnsiText) memcpy(AnsiText, Bytes, Length + 1);
  EditorConvertText Convert = {Bytes, (int)Length};
  StartupInfo.EditorControl(ECTL_EDITORTOOEM, &Convert);
  bool Put = Column ? PutColumnClipboardText(Bytes, AnsiText) : PutClipboardText(Bytes, AnsiText);
  free(AnsiText);
  return Put;
}

wchar_t *GetClipboard(bool *Column) {
  char *Text = GetColumnClipboardText();
  *Column = Text != NULL;
  if (!Text) Text = GetClipboardText();
  if (!Text) return NULL;
  wchar_t *Units = UnitsOf(PAGE_OEM, Text);
  free(Text);
  return Units;
}

}  // namespace host
