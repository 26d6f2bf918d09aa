#include "hostcommands.h"

#include "host.h"

#include <string.h>
#include <windows.h>

int GetHostMajorVersion() { return host::MajorVersion(); }

// A key pressed in the host's editor. Every plug-in's ProcessEditorInput sees
// it first, Marquee's own too, and lets it pass; only the key's going down is
// a command. False when the host refuses the record.
static bool PressHostKey(WORD VirtualKey, DWORD ControlKeys) {
  INPUT_RECORD Key;
  memset(&Key, 0, sizeof Key);
  Key.EventType = KEY_EVENT;
  Key.Event.KeyEvent.bKeyDown = TRUE;
  Key.Event.KeyEvent.wRepeatCount = 1;
  Key.Event.KeyEvent.wVirtualKeyCode = VirtualKey;
  Key.Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyA(VirtualKey, 0);
  Key.Event.KeyEvent.dwControlKeyState = ControlKeys;
  return host::ProcessInput(&Key);
}

bool RunHostCopy() {
  DWORD Before = GetClipboardSequenceNumber();
  if (!PressHostKey(VK_INSERT, LEFT_CTRL_PRESSED | ENHANCED_KEY)) return false;
  return GetClipboardSequenceNumber() != Before;
}

bool RunHostWordSelection(const MOUSE_EVENT_RECORD &Mouse, int *Start, int *End) {
  INPUT_RECORD Click;
  memset(&Click, 0, sizeof Click);
  Click.EventType = MOUSE_EVENT;
  Click.Event.MouseEvent.dwMousePosition = Mouse.dwMousePosition;
  Click.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
  Click.Event.MouseEvent.dwEventFlags = DOUBLE_CLICK;
  if (!host::ProcessInput(&Click)) return false;
  host::EditorState Info;
  host::ReadEditor(&Info);
  if (Info.BlockType != host::BLOCK_STREAM || Info.BlockStartLine != Info.CurLine) return false;
  host::LineText Line;
  host::ReadLine(Info.CurLine, &Line);
  // Through the line's end (-1) the word would hold its break: no word.
  if (Line.SelStart < 0 || Line.SelEnd <= Line.SelStart || Line.SelEnd > Line.Length)
    return false;
  *Start = Line.SelStart;
  *End = Line.SelEnd;
  return true;
}

// What a paste changes, whichever way it went: a stream moves the cursor,
// rows lengthen the cursor's line (or add lines at the end).
struct EditorState {
  int TotalLines, CurLine, CurPos, LineLength;
};

static void ReadEditorState(EditorState *State) {
  host::EditorState Info;
  host::ReadEditor(&Info);
  host::LineText Line;
  host::ReadLine(-1, &Line);
  State->TotalLines = Info.TotalLines;
  State->CurLine = Info.CurLine;
  State->CurPos = Info.CurPos;
  State->LineLength = Line.Length;
}

// The host's answer is 1 whether or not it pasted anything: the editor tells.
bool RunHostPaste() {
  EditorState Before, After;
  ReadEditorState(&Before);
  if (!PressHostKey(VK_INSERT, SHIFT_PRESSED | ENHANCED_KEY)) return false;
  ReadEditorState(&After);
  return memcmp(&Before, &After, sizeof Before) != 0;
}

// Who pastes what the clipboard holds, by host: its own Shift+Ins where it
// reads the clipboard as Marquee does (the 1.x rows first, else the text of a
// marked column), Marquee itself where it would not. 3.0 takes a column
// whenever a mark is there, its rows from the text, else the 1.x rows. 2.0
// takes the rows from "FAR_VerticalBlock_Unicode", whatever it holds (3.0's
// mark is an empty column there), else the 1.x rows, and knows no other mark.
// The 1.7x hosts take the 1.x rows, else what "FAR_VerticalBlock_Unicode"
// holds, and know no other mark either. Hosts that can't tell their version
// count as 1.7x.
static const struct {
  ClipboardContent Content;
  bool ByHost[3];  // 1.7x, 2.0, 3.0 and later
} PasteRoutes[] = {
    {CLIP_TEXT, {true, true, true}},
    {CLIP_ROWS, {true, true, true}},
    {CLIP_ROWS_AND_MARKS, {true, true, true}},
    {CLIP_ROWS_AND_UNICODE_MARK, {true, false, true}},
    {CLIP_ROWS_UNLIKE_TEXT, {true, false, false}},
    {CLIP_UNICODE_ROWS, {true, true, true}},
    {CLIP_UNICODE_MARK, {false, false, true}},
    {CLIP_OTHER_MARKS, {false, false, true}},
};

bool HostPastesAsMarquee(ClipboardContent Content) {
  int Major = GetHostMajorVersion();
  int Host = Major >= 3 ? 2 : Major == 2 ? 1 : 0;
  for (size_t I = 0; I < sizeof PasteRoutes / sizeof PasteRoutes[0]; I++)
    if (PasteRoutes[I].Content == Content) return PasteRoutes[I].ByHost[Host];
  return false;
}
