// The host's own editor commands, which Marquee has the host's editor run
// where they do better than Marquee's own (ECTL_PROCESSINPUT hands it the
// key), and which host this is.
#ifndef MARQUEE_HOSTCOMMANDS_H
#define MARQUEE_HOSTCOMMANDS_H

#include "clipboard/clipboard.h"

// The host's major version (1 for 1.7x, 2 or 3 for the later hosts running a
// 1.x plug-in); 0 where the host can't tell.
int GetHostMajorVersion();

// Ctrl+Ins on the editor's block. True when the host changed the clipboard.
bool RunHostCopy();
// Shift+Ins at the cursor. True when the host changed the text.
bool RunHostPaste();
// Whether this host's own paste reads what the clipboard holds as Marquee
// must paste it: the same text, the same kind of block.
bool HostPastesAsMarquee(ClipboardContent Content);

#endif
