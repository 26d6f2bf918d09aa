// The clock in the native host: its thread only asks for the host's safe
// calls (ACTL_SYNCHRO); each step draws in ProcessSynchroEventW, on the
// host's thread.
#include "almanac.h"
#include "face3.h"
#include "guids.h"

using namespace far3;

enum { STEP_BEGIN = 1, STEP_LOOK, STEP_END };

static HANDLE Thread, StopEvent, StepDone;
static ClockSettings Pending;
static Clock *Running;
static volatile LONG Continue, Exited;
static int Ended;  // the last step has come: the thread only returns now

// Asks for one step and waits for it; 0 when the clock is to stop first.
static int Step(int Kind) {
  ResetEvent(StepDone);
  Info.AdvControl(&AlmanacGuid, ACTL_SYNCHRO, 0, (void *)(intptr_t)Kind);
  HANDLE Events[2] = {StepDone, StopEvent};
  return WaitForMultipleObjects(2, Events, FALSE, INFINITE) == WAIT_OBJECT_0;
}

static DWORD WINAPI ClockThread(LPVOID) {
  if (Step(STEP_BEGIN)) {
    while (Continue) {
      // A few milliseconds between two looks, as the 1.x build's clock.
      if (WaitForSingleObject(StopEvent, CLOCK_LOOK_MS) != WAIT_TIMEOUT) return 0;
      if (!Step(STEP_LOOK)) return 0;
    }
    Step(STEP_END);
  }
  return 0;
}

// The clock puts back its cells as it last saw the host paint them; a cell
// the host painted with just what the clock showed there looked unchanged,
// and is put back stale (a piece of a closed window's frame was left so).
// The host, which knows what its windows show, takes the console as it is
// now and paints them again: in the real 3.0 host neither call alone draws
// such a cell again.
static void RepaintHost() {
  Info.RestoreScreen(NULL);
  Info.AdvControl(&AlmanacGuid, ACTL_REDRAWALL, 0, NULL);
}

void ClockSynchro(void *Param) {
  if (Exited) return;
  switch ((int)(intptr_t)Param) {
    case STEP_BEGIN:
      Running = ClockBegin(&Pending);
      InterlockedExchange(&Continue, Running != NULL);
      break;
    case STEP_LOOK:
      InterlockedExchange(&Continue, Running && ClockLook(Running));
      break;
    case STEP_END:
      if (Running) {
        ClockEnd(Running);
        RepaintHost();
      }
      Running = NULL;
      Ended = 1;
      break;
  }
  if (StepDone) SetEvent(StepDone);
}

void StartClock(const ClockSettings *S) {
  if (Thread) {
    // One clock at a time; one that has had its last step is waited for, so
    // that a choice just after its end starts the next.
    if (WaitForSingleObject(Thread, Ended ? INFINITE : 0) == WAIT_TIMEOUT) return;
    CloseHandle(Thread);
    Thread = NULL;
  }
  Ended = 0;
  if (!StopEvent) StopEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
  if (!StepDone) StepDone = CreateEventW(NULL, TRUE, FALSE, NULL);
  if (!StopEvent || !StepDone) return;
  ResetEvent(StopEvent);
  Pending = *S;
  Thread = CreateThread(NULL, 0, ClockThread, NULL, 0, NULL);
}

void StopClock() {
  if (StopEvent) SetEvent(StopEvent);
  if (Thread) {
    WaitForSingleObject(Thread, INFINITE);
    CloseHandle(Thread);
    Thread = NULL;
  }
  // What the clock covered goes back now: no step comes any more.
  if (Running) ClockEnd(Running);
  Running = NULL;
  InterlockedExchange(&Exited, 1);
}
