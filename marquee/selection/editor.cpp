/*
 * Each editor command zeroes its structure before the host's EditorControl call, so fields a
 * caller does not set reach the host as zero.
 */
#include "editor.h"

#include "frame/frame.h"

#include <string.h>

void ReadEditorInfo(EditorInfo *Info) {
  memset(Info, 0, sizeof *Info);
  StartupInfo.EditorControl(ECTL_GETINFO, Info);
}

void GetEditorString(int Line, EditorGetString *String) {
  memset(String, 0, sizeof *String);
  String->StringNumber = Line;
  String->SelStart = -1;
  StartupInfo.EditorControl(ECTL_GETSTRING, String);
  // A missing text or negative length becomes an empty line, so callers may read StringLength
  // characters without a null check.
  if (!String->StringText || String->StringLength < 0) {
    String->StringText = "";
    String->StringLength = 0;
  }
}

void SetEditorPosition(int Line, int Pos, int TabPos, int Top, int Left) {
  EditorSetPosition Position = {Line, Pos, TabPos, Top, Left, -1};
  StartupInfo.EditorControl(ECTL_SETPOSITION, &Position);
}

void SelectEditorBlock(int Type, int StartLine, int StartPos, int Width, int Height) {
  EditorSelect Select = {Type, StartLine, StartPos, Width, Height};
  StartupInfo.EditorControl(ECTL_SELECT, &Select);
}

void RedrawEditor() { StartupInfo.EditorControl(ECTL_REDRAW, NULL); }
