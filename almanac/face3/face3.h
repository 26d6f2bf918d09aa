// Almanac loaded natively by a host of the 3.x interface.
#ifndef ALMANAC_FACE3_H
#define ALMANAC_FACE3_H

#include "host/far3.h"

extern far3::PluginStartupInfo Info;
extern far3::FarStandardFunctions Standard;
extern int InfoReceived;
extern HMODULE ModuleHandle;

// Settings: the handle open for the current call, freed (and so saved) when
// the call ends; and the one-time takeover of the 1.x build's settings.
void CloseSettings();
void TakeOverSettings();

// The clock's thread: asked to stop and waited for.
void StopClock();
// One step of the clock on the host's thread (ProcessSynchroEventW).
void ClockSynchro(void *Param);

#endif
