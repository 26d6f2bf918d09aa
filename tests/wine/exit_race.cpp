// Shows, without anything of ours, a fault of 32-bit Wine (8.0): a process
// that ends while one of its threads is still starting dies of SIGSEGV now
// and then, instead of ending with its exit code.
//
//   exit_race.exe [threads]        starts the threads and returns 0 at once
//   exit_race.exe [threads] wait   first waits until they have started
//
// Run each a few hundred times under 32-bit Wine while another process keeps
// a core busy (tests/wine/exit_race.sh does): without the wait some runs end
// with status 139 (SIGSEGV), with it none. Under 64-bit Wine neither crashes.
// The crash happens in the thread being started, inside Wine's handler of
// the signal that ends it (a backtrace from a core shows pthread_sigmask, then
// pthread_getspecific faulting in nested signal handlers under start_thread's
// server call); the test programs' main waits the same way (test_main.cpp).
#include "../starting_threads.h"

#include <stdlib.h>
#include <string.h>

static DWORD WINAPI Idle(LPVOID) {
  Sleep(INFINITE);
  return 0;
}

int main(int argc, char **argv) {
  int Count = argc > 1 ? atoi(argv[1]) : 8;
  for (int I = 0; I < Count; I++) {
    HANDLE T = CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr);
    if (T) CloseHandle(T);
  }
  if (argc > 2 && !strcmp(argv[2], "wait") && !WaitUntilThreadsStarted()) return 2;
  return 0;
}
