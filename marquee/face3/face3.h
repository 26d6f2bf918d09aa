// The native 3.x face: what its exports keep of the host, Marquee's
// identities, and the settings handle.
#ifndef MARQUEE_FACE3_H
#define MARQUEE_FACE3_H

#include "host/far3.h"

extern far3::PluginStartupInfo Info3;
extern far3::FarStandardFunctions Standard3;

// Marquee's own GUID (the one version.h names) and those of its menu items,
// dialogs, menus and messages: fixed for good, macros know them.
extern GUID MarqueeId;
extern const GUID MenuItemId, ConfigItemId, ConfigDialogId, FileTypeDialogId, FileTypesMenuId,
    DeleteTypeMessageId, EmptyMaskMessageId, ErrorMessageId;

const wchar_t *GetMsg3(int MsgNumber);

// The settings handle is opened on first use and committed and closed when
// an export returns.
void CloseSettings3();
// The user's settings of the 1.x build, taken over once into a store that
// has none yet.
void TakeOverSettings3();
// Undo groups left open by a failure are closed when an export returns.
void CloseUndoGroups3();

#endif
