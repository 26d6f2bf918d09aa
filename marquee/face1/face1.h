// The 1.x face: what its exports keep of the host, and the host's texts.
#ifndef MARQUEE_FACE1_H
#define MARQUEE_FACE1_H

#include "host/far.h"

extern PluginStartupInfo StartupInfo;
// The host's AdvControl, null where the host's record ends before it.
extern FARAPIADVCONTROL AdvControl;

const char *GetMsgText(int MsgNumber);
void ShowErrorBox(const char *Text);
// Releases what the host interface kept of the host's last texts.
void ReleaseHostTexts();

#endif
