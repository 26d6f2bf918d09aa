// EditorControl as the host's editor answers a 1.x plug-in. In the later
// hosts every text crosses their layer: a line goes out in the editor's code
// page (the file's when that is single-byte, else the ANSI page) and comes
// back from it, inserted text comes from the OEM page, and the commands that
// delete work on the Unicode text itself.
#include "editor.h"
#include "editorcommands.h"

#include "codepage.h"

#include <algorithm>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace emu {

namespace {

// EditorInfo.CurState bits.
const FARDWORD StateModified = 1, StateSaved = 2;

// Sizes of the records that EditorControl commands take, for the call log.
size_t RecordSize(int Command) {
  switch (Command) {
  case ECTL_GETSTRING: return sizeof(EditorGetString);
  case ECTL_SETSTRING: return sizeof(EditorSetString);
  case ECTL_GETINFO: return sizeof(EditorInfo);
  case ECTL_SETPOSITION: return sizeof(EditorSetPosition);
  case ECTL_SELECT: return sizeof(EditorSelect);
  case ECTL_EDITORTOOEM:
  case ECTL_OEMTOEDITOR: return sizeof(EditorConvertText);
#ifdef _WIN32
  case ECTL_PROCESSINPUT: return sizeof(INPUT_RECORD);
#endif
  default: return 0;
  }
}

}  // namespace

unsigned EditorModel::EditorCodePage() const {
  if (!IsLaterHost(Host) || IsSingleByteCodePage(FileCodePage))
    return FileCodePage;
  return AnsiCodePage();
}

// A line as the plug-in gets it. The later hosts' layer converts with no
// flags into as many bytes as the line has UTF-16 units.
std::string EditorModel::BytesOf(const std::u16string &Units) const {
  std::string Bytes = EncodeText(EditorCodePage(), Units.data(), Units.size());
  if (IsLaterHost(Host))
    Bytes.resize(Units.size(), '\0');
  return Bytes;
}

std::u16string EditorModel::UnitsOf(const char *Bytes, size_t Count) const {
  return DecodeText(EditorCodePage(), Bytes, Count);
}

int EditorModel::GetString(EditorGetString *G) {
  return GetLine(G, [&](EditorGetString &R, const HostLine &L) {
    std::string Bytes = BytesOf(L.Text);
    R.StringText = IsLaterHost(Host) ? HandOut(LaterText, Bytes) : HandOutClassic(Bytes);
    R.StringLength = static_cast<int>(L.Text.size());
    R.StringEOL = L.Eol.c_str();
  });
}

int EditorModel::SetString(const EditorSetString *S) {
  // The break given, or the file's usual one: a last line gains one.
  return SetLine(
      S,
      [&](const EditorSetString &R) {
        return UnitsOf(R.StringText ? R.StringText : "", static_cast<size_t>(R.StringLength));
      },
      [&](const EditorSetString &R, HostLine &L) { L.Eol = R.StringEOL ? std::string(R.StringEOL) : FileLineBreak(); });
}

int EditorModel::GetInfo(EditorInfo *I) {
  if (!I)
    return 0;
  std::memset(I, 0, sizeof *I);
  FillInfo(I);
  if (Host == HostProfile::Later20) {
    // 2.0's layer hands the name out in the OEM page.
    std::u16string Name = DecodeText(AnsiCodePage(), FileName.data(), FileName.size());
    I->FileName = HandOut(LaterName, EncodeText(OemCodePage(), Name.data(), Name.size()));
  } else {
    I->FileName = IsLaterHost(Host) ? HandOut(LaterName, FileName) : FileName.c_str();
  }
  I->AnsiMode = AnsiMode() && !IsLaterHost(Host) ? 1 : 0;
  I->TableNum = -1;
  if (IsLaterHost(Host)) {
    unsigned Page = EditorCodePage();
    I->TableNum = Page == OemCodePage() ? 0 : Page == AnsiCodePage() ? 1 : 2;
  }
  I->BookMarkCount = 10;  // the host keeps ten bookmarks per editor
  I->CurState = Changed ? StateModified : StateSaved;
  return 1;
}

int EditorModel::Redraw() {
  Redraws++;
  ClampCursor();
  ScrollToCursor();
  return 1;
}

int EditorModel::DeleteBlockCommand() {
  if (Blk.Type == BTYPE_NONE)
    return 0;
  DeleteBlock();
  ScrollToCursor();
  return 1;
}

// In place between the editor's code page and OEM.
int EditorModel::ConvertInPlace(int Command, EditorConvertText *C) const {
  if (!C || C->TextLength < 0 || (!C->Text && C->TextLength > 0))
    return 0;
  if (C->TextLength == 0)
    return 1;
  if (IsLaterHost(Host)) {
    unsigned From = EditorCodePage(), To = OemCodePage();
    if (Command == ECTL_OEMTOEDITOR)
      std::swap(From, To);
    if (From == To)
      return 1;
    size_t Length = static_cast<size_t>(C->TextLength);
    std::u16string Units = DecodeText(From, C->Text, Length);
    std::string Bytes = EncodeText(To, Units.data(), Units.size());
    std::memcpy(C->Text, Bytes.data(), std::min(Length, Bytes.size()));
    return 1;
  }
#ifdef _WIN32
  if (AnsiMode()) {
    if (Command == ECTL_EDITORTOOEM)
      CharToOemBuffA(C->Text, C->Text, static_cast<DWORD>(C->TextLength));
    else
      OemToCharBuffA(C->Text, C->Text, static_cast<DWORD>(C->TextLength));
  }
#endif
  return 1;
}

// Enter: the text after the cursor moves to a new line below.
int EditorModel::InsertStringAtCursor() {
  OpenUndoStep(CurLineNo, 1);
  CloseUndoStep(2);
  HostLine &L = At(CurLineNo);
  size_t P = std::min(static_cast<size_t>(CurPosNo), L.Text.size());
  HostLine Tail{L.Text.substr(P), L.Eol};
  L.Text.erase(P);
  L.Eol = NewLineBreak();
  InsertLine(CurLineNo + 1, std::move(Tail));
  CurLineNo++;
  CurPosNo = 0;
  MarkChanged();
  ScrollToCursor();
  return 1;
}

// The cursor keeps its screen column; the file's last line is emptied.
int EditorModel::DeleteStringAtCursor() {
  int Col = RealToTab(CurLineNo, CurPosNo);
  OpenUndoStep(CurLineNo, 1);
  CloseUndoStep(CurLineNo == LineCount() - 1 ? 1 : 0);
  if (CurLineNo == LineCount() - 1)
    At(CurLineNo).Text.clear();
  else
    EraseLine(CurLineNo);
  CurPosNo = TabToReal(CurLineNo, Col);
  MarkChanged();
  return 1;
}

int EditorModel::DeleteCharAtCursor() {
  HostLine &L = At(CurLineNo);
  if (static_cast<size_t>(CurPosNo) < L.Text.size()) {
    OpenUndoStep(CurLineNo, 1);
    L.Text.erase(static_cast<size_t>(CurPosNo), 1);
  } else if (CurLineNo + 1 < LineCount()) {
    OpenUndoStep(CurLineNo, 2);
    CloseUndoStep(1);
    L.Text.resize(static_cast<size_t>(CurPosNo), u' ');
    HostLine &Next = At(CurLineNo + 1);
    L.Text += Next.Text;
    L.Eol = std::move(Next.Eol);
    EraseLine(CurLineNo + 1);
  } else {
    return 1;
  }
  MarkChanged();
  return 1;
}

// Negative fields stay as they are. The position is not clamped to the line
// here: the host does that when it next draws the line.
int EditorModel::SetPosition(long long Line, long long Pos, long long TabPos, long long TopLine,
                             long long LeftCol, long long Overtype) {
  if (Line >= 0) {
    CurLineNo = static_cast<int>(std::min<long long>(Line, LineCount() - 1));
    if (CurLineNo < Top || CurLineNo > Top + SizeY - 1)
      Top = CurLineNo;
  }
  if (Pos >= 0)
    CurPosNo = static_cast<int>(std::min<long long>(Pos, INT_MAX));
  if (TabPos >= 0)
    CurPosNo = TabToReal(CurLineNo, static_cast<int>(std::min<long long>(TabPos, INT_MAX)));
  if (TopLine >= 0 && TopLine <= CurLineNo)
    Top = static_cast<int>(TopLine);
  if (LeftCol >= 0)
    Left = static_cast<int>(std::min<long long>(LeftCol, INT_MAX));
  if (Overtype == 0 || Overtype == 1)
    OvertypeOn = static_cast<int>(Overtype);
  return 1;
}

int EditorModel::Control(int Command, void *Param) {
  if (Recording) {
    EditorCall C;
    C.Command = Command;
    size_t Size = RecordSize(Command);
    if (Param && Size) {
      const unsigned char *P = static_cast<const unsigned char *>(Param);
      C.Record.assign(P, P + Size);
    }
    if (Command == ECTL_INSERTTEXT && Param)
      C.Text = static_cast<const char *>(Param);
    if (Command == ECTL_SETSTRING && Param) {
      const EditorSetString *S = static_cast<const EditorSetString *>(Param);
      if (S->StringText && S->StringLength > 0)
        C.Text.assign(S->StringText, static_cast<size_t>(S->StringLength));
    }
    Log.push_back(std::move(C));
  }

  switch (Command) {
  case ECTL_GETSTRING:
    return GetString(static_cast<EditorGetString *>(Param));

  case ECTL_SETSTRING:
    return SetString(static_cast<const EditorSetString *>(Param));

  case ECTL_INSERTSTRING:
    return InsertStringAtCursor();

  case ECTL_DELETESTRING:
    return DeleteStringAtCursor();

  case ECTL_DELETECHAR:
    return DeleteCharAtCursor();

  case ECTL_DELETEBLOCK:
    return Host == HostProfile::Early ? 0 : DeleteBlockCommand();

  case ECTL_INSERTTEXT: {
    const char *Text = static_cast<const char *>(Param);
    if (!Text)
      return 0;
    if (IsLaterHost(Host))
      return InsertText(DecodeText(OemCodePage(), Text, std::strlen(Text)));
    // The 1.7x host types OEM text into an ANSI editor as ANSI.
    std::string Typed(Text);
#ifdef _WIN32
    if (AnsiMode() && !Typed.empty())
      OemToCharBuffA(&Typed[0], &Typed[0], static_cast<DWORD>(Typed.size()));
#endif
    return InsertText(UnitsOf(Typed.data(), Typed.size()));
  }

  case ECTL_GETINFO:
    return GetInfo(static_cast<EditorInfo *>(Param));

  case ECTL_SETPOSITION:
    return SetPositionFrom(static_cast<const EditorSetPosition *>(Param));

  case ECTL_SELECT:
    return Select(static_cast<const EditorSelect *>(Param));

  case ECTL_REDRAW:
    return Redraw();

  case ECTL_EDITORTOOEM:
  case ECTL_OEMTOEDITOR:
    return ConvertInPlace(Command, static_cast<EditorConvertText *>(Param));

  default:
    return 0;
  }
}

}  // namespace emu
