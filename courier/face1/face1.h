// The 1.x face's own shared parts: the host's record, the key of the
// settings and the conversions between UTF-16 and the OEM code page that the
// host's texts are in.
#ifndef COURIER_FACE1_FACE1_H
#define COURIER_FACE1_FACE1_H

#include "host/far.h"

#include <stddef.h>

enum { PLUGIN_KEY_PATH_SIZE = 80 };

extern PluginStartupInfo StartupInfo;
extern char PluginKeyPath[PLUGIN_KEY_PATH_SIZE];  // empty when RootKey did not fit
// The host's services for dialogs with a procedure; all null in a host
// without them.
struct HostDialogServices {
  FARAPIDIALOGEX DialogEx;
  FARAPISENDDLGMESSAGE SendDlgMessage, DefaultDlgProc;
};
extern HostDialogServices DialogServices;

// The language file's message as the host has it; never null.
const char *OemMessageText(int Number);

// Text in the OEM code page into Dest (Size bytes, Size > 0), cut where it
// does not fit, always terminated.
void WideToOem(const wchar_t *Text, char *Dest, size_t Size);
// The first Length bytes of Text (up to a NUL) into Dest (Size characters,
// Size > 0), cut where it does not fit, always terminated.
void OemToWide(const char *Text, size_t Length, wchar_t *Dest, size_t Size);

#endif
