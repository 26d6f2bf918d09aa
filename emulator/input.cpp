// Console input for the editor: the plug-ins first, then the host's editor,
// whose own copy and paste use the clipboard formats of the host played. A
// plug-in's ECTL_PROCESSINPUT takes the same way: every plug-in sees the
// record first, the one that sent it too (a nested call), and the editor gets
// what none of them claims.
#include "services3.h"

#include <string.h>

namespace emu {

namespace {

// The column formats: the 1.x rows (OEM), 2.0's rows in UTF-16, and the
// marks that 3.0 and other editors put beside the text.
const char VerticalBlockFormat[] = "FAR_VerticalBlock";
const char VerticalBlockUnicodeFormat[] = "FAR_VerticalBlock_Unicode";
const char ColumnSelectFormat[] = "MSDEVColumnSelect";
const char BorlandBlockTypeFormat[] = "Borland IDE Block Type";
const char BorlandColumnBlock = 2;

void PutClipboardBlock(UINT Format, const void *Data, size_t Size) {
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Size ? Size : 1);
  void *P = Block ? GlobalLock(Block) : nullptr;
  if (!P) {
    if (Block) GlobalFree(Block);
    return;
  }
  memcpy(P, Data, Size);
  GlobalUnlock(Block);
  if (!SetClipboardData(Format, Block)) GlobalFree(Block);
}

void PutNamedBlock(const char *Name, const void *Data, size_t Size) {
  if (UINT Format = RegisterClipboardFormatA(Name)) PutClipboardBlock(Format, Data, Size);
}

// The bytes of a format on the open clipboard, its whole block; false when
// it is absent or has no data.
bool ReadClipboardBlock(UINT Format, std::string *Bytes) {
  HANDLE Handle = Format ? GetClipboardData(Format) : nullptr;
  const char *Data = Handle ? (const char *)GlobalLock(Handle) : nullptr;
  if (!Data) return false;
  Bytes->assign(Data, GlobalSize(Handle));
  GlobalUnlock(Handle);
  return true;
}

bool NamedFormatIsAvailable(const char *Name) {
  UINT Format = RegisterClipboardFormatA(Name);
  return Format && IsClipboardFormatAvailable(Format);
}

std::string UpToNul(const std::string &Bytes) { return Bytes.substr(0, Bytes.find('\0')); }

std::wstring ToWide(const std::string &Text, UINT CodePage) {
  std::wstring Wide(Text.size(), L'\0');
  int N = Text.empty() ? 0
                       : MultiByteToWideChar(CodePage, 0, Text.data(), (int)Text.size(), &Wide[0],
                                             (int)Wide.size());
  Wide.resize(N > 0 ? (size_t)N : 0);
  return Wide;
}

std::string FromWide(const std::wstring &Wide, UINT CodePage) {
  int N = Wide.empty() ? 0
                       : WideCharToMultiByte(CodePage, 0, Wide.data(), (int)Wide.size(), nullptr,
                                             0, nullptr, nullptr);
  std::string Text(N > 0 ? (size_t)N : 0, '\0');
  if (N > 0)
    WideCharToMultiByte(CodePage, 0, Wide.data(), (int)Wide.size(), &Text[0], N, nullptr, nullptr);
  return Text;
}

// The page of the 1.7x hosts' table, in which they exchange text.
UINT TableCodePage(const EditorModel &Editor) { return Editor.AnsiMode() ? CP_ACP : CP_OEMCP; }

// The 1.7x hosts hold the file's bytes: text in the table's page goes in and
// comes out as those bytes.
std::string TableBytes(const EditorModel &Editor, const std::wstring &Wide) {
  return FromWide(Wide, Editor.CodePage());
}
std::wstring FromTableBytes(const EditorModel &Editor, const std::string &Bytes) {
  return ToWide(Bytes, Editor.CodePage());
}

std::wstring WideOf(const std::u16string &Units) { return std::wstring(Units.begin(), Units.end()); }

// UTF-16 text on the open clipboard from a block, up to its first NUL.
std::wstring WideFromBlock(const std::string &Bytes) {
  std::wstring Wide(Bytes.size() / sizeof(wchar_t), L'\0');
  if (!Wide.empty()) memcpy(&Wide[0], Bytes.data(), Wide.size() * sizeof(wchar_t));
  return Wide.substr(0, Wide.find(L'\0'));
}

// 3.0's own formats on the open, emptied clipboard: its UTF-16 text (the
// system makes CF_TEXT and CF_OEMTEXT of it for those who ask) and, for a
// column, three marks without rows.
void PutLaterFormats(const std::wstring &Wide, bool Column) {
  PutClipboardBlock(CF_UNICODETEXT, Wide.c_str(), (Wide.size() + 1) * sizeof(wchar_t));
  if (Column) {
    const char NoRows[4] = {0, 0, 0, 0};
    PutNamedBlock(VerticalBlockUnicodeFormat, NoRows, sizeof NoRows);
    PutNamedBlock(ColumnSelectFormat, NoRows, sizeof NoRows);
    PutNamedBlock(BorlandBlockTypeFormat, &BorlandColumnBlock, 1);
  }
}

// What 3.0 reads from the open clipboard: a column when any mark is there,
// its rows from the text, else the 1.x rows (OEM); else the text as a stream.
bool ReadLaterFormats(std::wstring *Wide, bool *Column) {
  std::string Bytes;
  *Column = NamedFormatIsAvailable(VerticalBlockUnicodeFormat) ||
            NamedFormatIsAvailable(ColumnSelectFormat) ||
            (ReadClipboardBlock(RegisterClipboardFormatA(BorlandBlockTypeFormat), &Bytes) &&
             !Bytes.empty() && Bytes[0] == BorlandColumnBlock);
  if (!*Column && ReadClipboardBlock(RegisterClipboardFormatA(VerticalBlockFormat), &Bytes)) {
    *Column = true;
    *Wide = ToWide(UpToNul(Bytes), CP_OEMCP);
    return true;
  }
  if (ReadClipboardBlock(CF_UNICODETEXT, &Bytes)) {
    *Wide = WideFromBlock(Bytes);
    return true;
  }
  return *Column;
}

// Ctrl+Ins, each host with its own formats (host-emulator.md has the table):
// 3.0 puts its UTF-16 text and, for a column, three marks without rows; 2.0
// the text and the rows again under "FAR_VerticalBlock_Unicode"; the 1.7x
// hosts the three texts and, for a column, the OEM rows.
void CopyEditorBlock(Emulator &E) {
  std::wstring Wide = WideOf(E.Editor.CopyBlockText());
  if (Wide.empty() || !OpenClipboard(nullptr)) return;
  bool Column = E.Editor.Block().Type == BTYPE_COLUMN;
  size_t WideSize = (Wide.size() + 1) * sizeof(wchar_t);
  EmptyClipboard();
  if (E.Profile == HostProfile::Later) {
    PutLaterFormats(Wide, Column);
  } else if (IsLaterHost(E.Profile)) {
    // The system makes CF_TEXT and CF_OEMTEXT of it for those who ask.
    PutClipboardBlock(CF_UNICODETEXT, Wide.c_str(), WideSize);
    if (Column) PutNamedBlock(VerticalBlockUnicodeFormat, Wide.c_str(), WideSize);
  } else {
    // The block's bytes in the table's page, the other two converted.
    std::wstring Text = ToWide(TableBytes(E.Editor, Wide), TableCodePage(E.Editor));
    std::string Oem = FromWide(Text, CP_OEMCP), Ansi = FromWide(Text, CP_ACP);
    PutClipboardBlock(CF_OEMTEXT, Oem.c_str(), Oem.size() + 1);
    PutClipboardBlock(CF_TEXT, Ansi.c_str(), Ansi.size() + 1);
    PutClipboardBlock(CF_UNICODETEXT, Text.c_str(), (Text.size() + 1) * sizeof(wchar_t));
    if (Column) PutNamedBlock(VerticalBlockFormat, Oem.c_str(), Oem.size() + 1);
  }
  CloseClipboard();
}

// Shift+Ins, each host reading its own formats. 3.0 takes a column when any
// mark is there, its rows from the text, else the 1.x rows; 2.0 takes the
// rows held under "FAR_VerticalBlock_Unicode" (a mark of a 32-bit zero is an
// empty column), else the 1.x rows, and knows no other mark; the 1.7x hosts
// take the 1.x rows, else those under "FAR_VerticalBlock_Unicode", and their
// text in the editor's table. The later hosts' text is the UTF-16 one.
void PasteClipboard(Emulator &E) {
  if (!OpenClipboard(nullptr)) return;
  std::string Bytes;
  std::wstring Wide;
  bool Column = false;
  UINT VerticalBlock = RegisterClipboardFormatA(VerticalBlockFormat);
  UINT VerticalBlockUnicode = RegisterClipboardFormatA(VerticalBlockUnicodeFormat);
  if (E.Profile == HostProfile::Later) {
    ReadLaterFormats(&Wide, &Column);
  } else if (E.Profile == HostProfile::Later20) {
    if (ReadClipboardBlock(VerticalBlockUnicode, &Bytes)) {
      Column = true;
      Wide = WideFromBlock(Bytes);
    } else if (ReadClipboardBlock(VerticalBlock, &Bytes)) {
      Column = true;
      Wide = ToWide(UpToNul(Bytes), CP_OEMCP);
    } else if (ReadClipboardBlock(CF_UNICODETEXT, &Bytes)) {
      Wide = WideFromBlock(Bytes);
    }
  } else {
    // In the table's page, then as the file's bytes.
    UINT CodePage = TableCodePage(E.Editor);
    if (ReadClipboardBlock(VerticalBlock, &Bytes)) {
      Column = true;
      Wide = ToWide(UpToNul(Bytes), CP_OEMCP);
    } else if (ReadClipboardBlock(VerticalBlockUnicode, &Bytes)) {
      Column = true;
      Wide = WideFromBlock(Bytes);
    } else if (ReadClipboardBlock(CodePage == CP_ACP ? CF_TEXT : CF_OEMTEXT, &Bytes)) {
      Wide = ToWide(UpToNul(Bytes), CodePage);
    }
    Wide = FromTableBytes(E.Editor, FromWide(Wide, CodePage));
  }
  CloseClipboard();
  if (!Wide.empty()) E.Editor.PasteText(std::u16string(Wide.begin(), Wide.end()), Column);
}

void PassKeyToEditor(Emulator &E, const KEY_EVENT_RECORD &Key) {
  if (!Key.bKeyDown) return;
  DWORD State = Key.dwControlKeyState;
  bool Alt = State & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
  bool Ctrl = State & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
  bool Shift = State & SHIFT_PRESSED;
  WORD Code = Key.wVirtualKeyCode;
  if (Alt && Shift && !Ctrl) {
    if (Code == VK_LEFT) E.Editor.MarkColumn(0, -1);
    else if (Code == VK_RIGHT) E.Editor.MarkColumn(0, 1);
    else if (Code == VK_UP) E.Editor.MarkColumn(-1, 0);
    else if (Code == VK_DOWN) E.Editor.MarkColumn(1, 0);
  } else if (Code == VK_INSERT && Ctrl && !Alt && !Shift) {
    CopyEditorBlock(E);
  } else if (Code == VK_INSERT && Shift && !Alt && !Ctrl) {
    PasteClipboard(E);
  } else if (Code == 'Z' && Ctrl && !Alt && !Shift) {
    E.Editor.Undo();
  } else if (Code == 'Z' && Ctrl && Shift && !Alt && IsLaterHost(E.Profile)) {
    E.Editor.Redo();
  }
}

}  // namespace

bool PutLaterClipboard(const std::wstring &Text, bool Column) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  PutLaterFormats(Text, Column);
  CloseClipboard();
  return true;
}

bool ReadLaterClipboard(std::wstring *Text, bool *Column) {
  Text->clear();
  *Column = false;
  if (!OpenClipboard(nullptr)) return false;
  bool Found = ReadLaterFormats(Text, Column);
  CloseClipboard();
  return Found;
}

void PassToEditor(Emulator &E, const INPUT_RECORD &Rec) {
  E.Editor.SetProfile(E.Profile);
  if (Rec.EventType == KEY_EVENT) {
    PassKeyToEditor(E, Rec.Event.KeyEvent);
  } else if (Rec.EventType == MOUSE_EVENT) {
    const MOUSE_EVENT_RECORD &Mouse = Rec.Event.MouseEvent;
    // The wheel's turn shares the button word; it is not modelled.
    if (Mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return;
    E.Editor.TakeMouse(Mouse.dwMousePosition.X, Mouse.dwMousePosition.Y,
                       Mouse.dwButtonState & (FROM_LEFT_1ST_BUTTON_PRESSED |
                                              RIGHTMOST_BUTTON_PRESSED |
                                              FROM_LEFT_2ND_BUTTON_PRESSED),
                       (Mouse.dwEventFlags & DOUBLE_CLICK) != 0);
  }
  E.TellChanges();
}

INPUT_RECORD Emulator::MouseEvent(int X, int Y, DWORD Buttons, DWORD ControlKeys,
                                  DWORD EventFlags) {
  INPUT_RECORD R;
  memset(&R, 0, sizeof R);
  R.EventType = MOUSE_EVENT;
  R.Event.MouseEvent.dwMousePosition.X = (SHORT)X;
  R.Event.MouseEvent.dwMousePosition.Y = (SHORT)Y;
  R.Event.MouseEvent.dwButtonState = Buttons;
  R.Event.MouseEvent.dwControlKeyState = ControlKeys;
  R.Event.MouseEvent.dwEventFlags = EventFlags;
  return R;
}

INPUT_RECORD Emulator::KeyEvent(WORD VirtualKey, DWORD ControlKeys) {
  INPUT_RECORD R;
  memset(&R, 0, sizeof R);
  R.EventType = KEY_EVENT;
  R.Event.KeyEvent.bKeyDown = TRUE;
  R.Event.KeyEvent.wRepeatCount = 1;
  R.Event.KeyEvent.wVirtualKeyCode = VirtualKey;
  R.Event.KeyEvent.dwControlKeyState = ControlKeys;
  return R;
}

int Emulator::OfferToPlugins(const INPUT_RECORD &Rec) {
  for (size_t I = 0; I < Plugins.size(); I++) {
    Plugin &P = *Plugins[I];
    if (!P.ProcessEditorInput) continue;
    if (int Result = P.ProcessEditorInput(&Rec)) return Result;
  }
  for (size_t I = 0; I < NativePlugins.size(); I++)
    if (intptr_t Result = OfferToNative(*NativePlugins[I], Rec)) return (int)Result;
  return 0;
}

int Emulator::DispatchEditorInput(const INPUT_RECORD &Rec) {
  if (int Result = OfferToPlugins(Rec)) return Result;
  PassToEditor(*this, Rec);
  return 0;
}

int Emulator::SendInput(Plugin &P, const INPUT_RECORD &Rec) {
  if (!P.ProcessEditorInput) {
    AddFailure(P.Path + " has no ProcessEditorInput");
    return 0;
  }
  int Result = P.ProcessEditorInput(&Rec);
  if (!Result) PassToEditor(*this, Rec);
  return Result;
}

}  // namespace emu
