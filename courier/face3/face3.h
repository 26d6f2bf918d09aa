// The native face's own shared parts: the host's record, Courier's identity
// and the fixed identities of its menu items, dialogs, menus and boxes.
#ifndef COURIER_FACE3_FACE3_H
#define COURIER_FACE3_FACE3_H

#include "host/far3.h"

#include "courier/host.h"

extern far3::PluginStartupInfo StartupInfo;
// The plug-in's own identity (version.h), every service's PluginId.
extern GUID PluginGuid;

// Fixed for good: macros and hotkeys find them by these.
extern const GUID MenuItemGuid, ConfigItemGuid;
// The dialog, menu or box of Kind.
const GUID *WindowGuid(HostWindow Kind);

// After a failure inside a dialog: frees the dialog it left behind.
void FreeAbandonedDialog();

// Takes over the settings the 1.x build kept, once: at the first start of
// the native build, while its own store holds nothing yet.
void TakeOverSettings();

#endif
