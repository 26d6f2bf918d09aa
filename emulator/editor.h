// The emulator's editor window: an in-memory text with cursor, view and block
// that answers EditorControl the way the host's editor does. Platform-free, so
// it also builds natively.
//
// The text is held as UTF-16 units, read from the file's code page (the OEM
// page unless set). The 1.7x host holds the file's bytes: its commands hand
// out and take the lines in the file's code page, which gives a single-byte
// file's bytes back unchanged. The later hosts hold Unicode and convert at
// every command of a 1.x plug-in (editorcontrol.cpp).
#ifndef EMULATOR_EDITOR_H
#define EMULATOR_EDITOR_H

#include "../host/far.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace emu {

// Which host the emulator plays. Classic: the 1.7x host as 1.75 is (the
// default). Later: the 3.0 host running a 1.x plug-in through its translation
// layer (inserted text breaks at LF too, texts handed out live only until the
// next call of the same kind, AnsiMode 0, ECTL_SELECT checks its record first,
// every text converted between the Unicode document and a single-byte code
// page). Later20: the first Unicode host, 2.0, through its own such layer; it
// differs from 3.0 in its clipboard formats, its version, the file name it
// hands out (in OEM) and inserted text (an LF is a character, as in 1.7x).
// Early: the 1.7x host before 1.70 beta 5, which has no ECTL_DELETEBLOCK.
enum class HostProfile { Classic, Later, Early, Later20 };

// The hosts that hold Unicode text and run a 1.x plug-in through a layer.
inline bool IsLaterHost(HostProfile P) {
  return P == HostProfile::Later || P == HostProfile::Later20;
}

// A line as the file holds it: its text in the file's code page.
struct EditorLine {
  std::string Text;
  std::string Eol;  // "\r\n", "\n", "\r" or "" (last line without a break)
};

// One recorded EditorControl call: the command and a copy of its record (or
// text, for ECTL_INSERTTEXT / ECTL_SETSTRING).
struct EditorCall {
  int Command = 0;
  std::vector<unsigned char> Record;  // the Param record's bytes as passed in
  std::string Text;                   // inserted / set text, when there is one
  bool Native = false;                // a native plug-in's command (its numbering; Text in UTF-8)
};

// The block as the host keeps it.
struct EditorBlock {
  int Type = BTYPE_NONE;
  int StartLine = 0;
  int StartPos = 0;   // stream: real position; column: screen column
  int Width = 0;      // stream: end position of the last line minus StartPos
  int Height = 0;     // lines
};

class EditorModel {
public:
  EditorModel();

  // Set-up. Text is split at CR LF, lone LF and lone CR; the break of each line
  // is kept. A text ending in a break gets an empty last line. Bytes are in
  // the file's code page; SetUnicodeText takes UTF-16 as a later host loads
  // it.
  void SetText(const std::string &Text);
  void SetLines(const std::vector<EditorLine> &Lines);
  void SetUnicodeText(const std::u16string &Text);
  void SetCodePage(unsigned CodePage);   // the file's; text set later is read in it
  unsigned CodePage() const;
  void SetFileName(const std::string &FullPath);
  const std::string &GetFileNameText() const { return FileName; }
  void SetWindow(int SizeX, int SizeY);  // default 80 x 23
  void SetTabSize(int TabSize);          // default 8
  void SetOptions(FARDWORD Options);     // EOPT_*; EOPT_CURSORBEYONDEOL by default
  void SetAnsiMode(bool Ansi);           // code table: OEM or ANSI (1.75's default)
  bool AnsiMode() const;
  void SetCursor(int Line, int Pos);     // real position; view follows
  void SetView(int TopScreenLine, int LeftPos);
  void SetBlock(const EditorBlock &Block);
  void SetOvertype(bool On);
  void SetProfile(HostProfile P);
  HostProfile Profile() const;

  // Read back, as the file would be saved (in its code page) or as UTF-16.
  std::string GetText() const;  // every line with its break
  std::u16string GetUnicodeText() const;
  std::vector<EditorLine> GetLines() const;
  int LineCount() const;
  EditorLine Line(int N) const;  // an empty line outside the file
  int CurLine() const;
  int CurPos() const;
  int TopScreenLine() const;
  int LeftPos() const;
  EditorBlock Block() const;
  int Overtype() const;
  bool Modified() const;
  int RedrawCount() const;
  const std::vector<EditorCall> &Calls() const;
  void ClearCalls();
  void SetRecording(bool On);  // benchmarks switch the call log off

  // Screen column of a real position in line N (tabs expanded; past the end
  // one column each) and back. With StopAtEnd a line with tabs converts no
  // further than its end (the host's rule without EOPT_CURSORBEYONDEOL).
  int RealToTab(int N, int Pos) const;
  int TabToReal(int N, int Col, bool StopAtEnd = false) const;

  // The host's EditorControl, Param as the host receives it.
  int Control(int Command, void *Param);
#ifdef _WIN32
  // The 3.x host's EditorControl as a native plug-in calls it
  // (editorcontrol3.cpp): UTF-16 text, pointers into the lines.
  intptr_t ControlNative(int Command, intptr_t Param1, void *Param2);
#endif
  // A locked editor (Ctrl+L) refuses every edit a native plug-in asks for.
  void SetLocked(bool On);
  bool Locked() const;
  // The editor's word delimiters (the host's default unless set; an empty
  // set brings the default back). Its own double click takes them with
  // space and tab.
  void SetWordDiv(const std::u16string &Delimiters);
  const std::u16string &WordDiv() const;
  // Undo groups (EUR_BEGIN / EUR_END): what lies between a matched pair is
  // taken back as one step; pairs nest; a group of no change or of one
  // collapses to that change; a group left open makes Ctrl+Z take single
  // steps.
  void BeginUndoGroup();
  void EndUndoGroup();

  // The host's editor itself (editorinput.cpp), for what no plug-in claimed.
  // A mouse event (Buttons: 1 left, 2 right, 4 middle): with the left or
  // right button held a block that does not persist goes; with any button
  // held the top row (0) scrolls the view a line up, the row below the text
  // a line down, and a text row puts the cursor at the pointer. In the later
  // hosts a left double click on a text row then selects the word there as
  // a stream block, by the host's word delimiters (WordDelimiters, and
  // blanks), and puts the cursor at its end (SelectHostWord has each
  // host's rule off a word).
  void TakeMouse(int X, int Y, unsigned Buttons, bool DoubleClick = false);
  // The later hosts' default word delimiters, which their own double click
  // takes with space and tab.
  static const char16_t WordDelimiters[];
  // Alt+Shift+arrows: the cursor moves a line or screen column and the
  // column block runs from its other corner (or from where the cursor was,
  // when it stood on no corner) to the cursor.
  void MarkColumn(int LineStep, int ColumnStep);
  // The block as the host copies it, in its own UTF-16 text: a column block's rows, each padded to
  // the block's width and followed by CR LF; a stream block's text with each
  // line's own break. Empty without a block.
  std::u16string CopyBlockText() const;
  // Shift+Ins: a block that does not persist is deleted first; stream text
  // goes in at the cursor line by line (CR LF, a lone CR and a lone LF each
  // one break), inserted whatever the overtype mode, and the cursor ends after
  // it; column rows go into the lines from the cursor's down, at its screen
  // column (short lines padded, lines added at the end), the cursor stays.
  // With persistent blocks the pasted text is marked. One undo step.
  void PasteText(const std::u16string &Text, bool Column);
  // Ctrl+Z: takes back the last undo step (the host's own paste is one; text
  // typed or inserted by a plug-in is one step a line, each up to its
  // Enter), the cursor back where it stood before it. False when there is
  // nothing to take back.
  bool Undo();
  int UndoSteps() const;
  // Ctrl+Shift+Z: puts back what the last Ctrl+Z took (a group whole), as
  // long as nothing changed since; the cursor where the change began. False
  // when there is nothing to put back.
  bool Redo();
  // The changes to the lines, noted while on (the native face tells them as
  // change events): lines First .. First + OldCount - 1 became NewCount
  // lines, those that went from DeletedAt (-1: after the lines kept; a
  // block's deletion keeps its last line); FirstKept: lines were added and
  // the first kept its text (a line split at its end). An undo and a redo
  // are changes too.
  struct LineChange {
    int First, OldCount, NewCount, DeletedAt;
    bool FirstKept;
  };
  void NoteChanges(bool On);
  std::vector<LineChange> TakeChanges();

private:
  // A line as the host keeps it: the text in UTF-16 units, the break as bytes.
  struct HostLine {
    std::u16string Text;
    std::string Eol;
  };
  // Lines live in a gap buffer so that runs of deletions and insertions at
  // one place (a cut or paste of many lines) cost no quadratic work.
  std::vector<HostLine> Store;
  size_t GapStart = 0, GapEnd = 0;
  HostLine &At(int N);
  const HostLine &At(int N) const;
  void MoveGap(size_t N);
  void InsertLine(int N, HostLine L);
  void EraseLine(int N);
  void SetHostLines(std::vector<HostLine> Lines);
  unsigned FileCodePage;

  std::string FileName;
  int SizeX = 80, SizeY = 23, TabSize = 8;
  FARDWORD Options = EOPT_CURSORBEYONDEOL;  // the hosts' default
  int AnsiSetting = -1;  // -1: the host's default
  HostProfile Host = HostProfile::Classic;
  int CurLineNo = 0, CurPosNo = 0, Top = 0, Left = 0, OvertypeOn = 0;
  bool Changed = false;
  // The later hosts hand out copies that the next call of the same kind
  // overwrites and frees; a plug-in that keeps such a pointer reads garbage.
  struct Scrub {
    size_t Size;
    void operator()(char *P) const;
  };
  std::unique_ptr<char[], Scrub> LaterText{nullptr, Scrub{0}}, LaterName{nullptr, Scrub{0}};
  const char *HandOut(std::unique_ptr<char[], Scrub> &Slot, const std::string &Text);
  // The 1.7x host's line texts stay where they are while the text is not
  // changed: copies handed out are kept until then, packed into blocks.
  std::vector<std::unique_ptr<char[]>> ClassicTexts;
  char *ClassicNext = nullptr;
  size_t ClassicRoom = 0;
  const char *HandOutClassic(const std::string &Text);
  void MarkChanged();
  EditorBlock Blk;
  // An undo step: lines First .. First + NewCount - 1 were Old before it.
  struct UndoStep {
    int First, NewCount;
    std::vector<HostLine> Old;
    int CursorLine, CursorPos;
    enum Kind { Change, GroupBegin, GroupEnd } Mark = Change;
    std::vector<HostLine> New;  // what an undo took away, for a redo
  };
  void UndoOne(UndoStep &Step);
  std::vector<HostLine> ReplaceLines(int First, int Count, std::vector<HostLine> Lines);
  void Stepped(const UndoStep &Step);
  void SettleAfterSteps();
  bool LockedOn = false;
  std::u16string WordDivSet;
  // The hosts keep a bounded history: the last UndoLimit steps here.
  static const size_t UndoLimit = 100;
  std::deque<UndoStep> UndoLog;
  // What each Ctrl+Z took, the last on top, in the order it went.
  std::vector<std::vector<UndoStep>> RedoLog;
  bool Noting = false;
  std::vector<LineChange> Notes;
  std::vector<std::u16string> NotedFirst;  // each note's first line as it was
  void Note(int First, int OldCount, int NewCount);
  // Opens a step over OldCount lines from First, which the change is about
  // to replace; CloseUndoStep gives the number of lines they became.
  void OpenUndoStep(int First, int OldCount);
  void CloseUndoStep(int NewCount);
  void PushUndoStep(UndoStep Step);
  int Redraws = 0;
  bool Recording = true;
  std::vector<EditorCall> Log;

  void ScrollToCursor();
  void ScrollView(int Step);
  void SelectHostWord();
  void ClampCursor();
  std::string NewLineBreak() const;
  std::string FileLineBreak() const;
  void SelectionOf(int N, int *SelStart, int *SelEnd) const;
  void DeleteBlock();
  int Select(const EditorSelect *S);
  // KeepBlock: a block is neither deleted nor replaced (the native command).
  int InsertText(const std::u16string &Typed, bool KeepBlock = false);
  int InsertStringAtCursor();
  int DeleteStringAtCursor();
  int DeleteCharAtCursor();
  int SetPosition(long long Line, long long Pos, long long TabPos, long long TopLine,
                  long long LeftCol, long long Overtype);

  // The commands both faces serve alike on the model (editorcommands.h),
  // each over the face's own record; where text crosses, the face's
  // conversion comes along.
  template <class Rec, class Hand> int GetLine(Rec *G, Hand HandOut);
  template <class Rec, class Take, class Break> int SetLine(const Rec *S, Take Text, Break SetBreak);
  template <class Rec> void FillInfo(Rec *I) const;
  template <class Rec> int SetPositionFrom(const Rec *P);
  int Redraw();
  int DeleteBlockCommand();

  // Between the document and the bytes a 1.x plug-in sees (editorcontrol.cpp).
  unsigned EditorCodePage() const;
  std::string BytesOf(const std::u16string &Units) const;
  std::u16string UnitsOf(const char *Bytes, size_t Count) const;
  int ConvertInPlace(int Command, EditorConvertText *C) const;
  int GetString(EditorGetString *G);
  int SetString(const EditorSetString *S);
  int GetInfo(EditorInfo *I);
};

}  // namespace emu

#endif
