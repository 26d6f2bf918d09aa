// The editor commands that the selection and block routines share, each one
// EditorControl call of the host.
#ifndef MARQUEE_EDITOR_H
#define MARQUEE_EDITOR_H

#include "host/far.h"

void ReadEditorInfo(EditorInfo *Info);
// A line as the host reports it; a failed call reads as a line outside any
// block, without text. Line -1 is the cursor's.
void GetEditorString(int Line, EditorGetString *String);
void SetEditorPosition(int Line, int Pos, int TabPos, int Top, int Left);
void SelectEditorBlock(int Type, int StartLine, int StartPos, int Width, int Height);
void RedrawEditor();

#endif
