// Editor mouse events: the working record of one ProcessEditorInput call and
// the drag state kept from event to event.
#ifndef MARQUEE_MOUSE_H
#define MARQUEE_MOUSE_H

#include "host.h"

#include <windows.h>

struct MouseEventContext {
  const INPUT_RECORD *Event;
  host::EditorState Info;  // as last read
  int Result;       // -1 once the event is consumed
};

// Shared by every editor window of the host.
extern bool Dragging;
extern int DragBlockType;  // host::BLOCK_STREAM or host::BLOCK_COLUMN
extern int AnchorLine, AnchorPos;  // real position (stream) or screen column
extern bool ExtendStarted;
extern DWORD LastWordTime;  // tick count of the last word selection; 0 after a line

void HandleMouseEvent(MouseEventContext *Context);
// Drops a drag in progress (the editor closed or lost the focus).
void DropDrag();

#endif
