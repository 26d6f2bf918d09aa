// The state of the emulator's test plug-in (probe3.cpp), exported as
// "Probe": the test sets what it hands the host and reads what it saw.
#ifndef TESTS_PROBE3_H
#define TESTS_PROBE3_H

// After emulator/emulator.h, which brings the interface beside the 1.x one.
#include "host/far3.h"

extern "C" {

// What the test sets before the host loads the DLL, and reads afterwards.
struct ProbeState {
  far3::GlobalInfo Identity;         // handed back by GetGlobalInfoW
  size_t StartupSize, FsfSize;       // as SetStartupInfoW found them
  const void *StartupRecord;         // where the host's record was
  far3::PluginStartupInfo *Startup;  // the probe's copy, for the test's calls
  intptr_t ClaimInput;               // ProcessEditorInputW's answer
  int InputSeen, SynchroSeen, ExitSeen;
  DWORD SynchroThread;               // the thread ProcessSynchroEventW ran on
  void *SynchroParam;
  intptr_t LastEditorEvent;
  int LastOpenFrom;
  GUID LastOpenGuid;
  // OpenW from a macro: the values are given back in a FarMacroCall whose
  // Callback counts its calls.
  far3::FarMacroCall Result;
  int CallbacksSeen;
  void (*OnInput)(const INPUT_RECORD *Rec);  // run inside ProcessEditorInputW
  // EE_CHANGE events, each its type and line, and what ECTL_GETINFO
  // answered from inside the last one.
  int Changes[64][2];
  int ChangesSeen;
  intptr_t InfoInsideChange;
};

}

#endif
