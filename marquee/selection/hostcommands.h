// The host's own editor commands, which Marquee has the host's editor run
// where they do better than Marquee's own (ECTL_PROCESSINPUT hands it the
// key), and which host this is.
#ifndef MARQUEE_HOSTCOMMANDS_H
#define MARQUEE_HOSTCOMMANDS_H

#include "clipboard/clipboard.h"

#include <windows.h>

// The host's major version (1 for 1.7x, 2 or 3 for the later hosts); 0 where
// the host can't tell.
int GetHostMajorVersion();

// Ctrl+Ins on the editor's block. True when the host changed the clipboard.
bool RunHostCopy();
// Shift+Ins at the cursor. True when the host changed the text.
bool RunHostPaste();
// The host's own double click at the pointer of Mouse (a double click on a
// text row, where the cursor stands): true and the word the host selected in
// the cursor's line, Start and End (exclusive) in its positions; false where
// the host selected nothing there. The record reaches every plug-in's
// ProcessEditorInput first, Marquee's own included, which lets it pass (as
// every event that arrives while Marquee handles one). Only the later hosts
// know it.
bool RunHostWordSelection(const MOUSE_EVENT_RECORD &Mouse, int *Start, int *End);
// Whether this host's own paste reads what the clipboard holds as Marquee
// must paste it: the same text, the same kind of block.
bool HostPastesAsMarquee(ClipboardContent Content);

#endif
