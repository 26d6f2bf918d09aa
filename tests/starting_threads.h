// Waiting, before a test program ends, until none of its threads is still
// starting.
//
// 32-bit Wine (8.0 as Debian ships it) lets a process die of SIGSEGV when it
// ends while another of its threads is still starting: the thread, told by
// the server to end, faults inside Wine's own signal handler before its
// registers are set up, and the fault kills the whole process. The process
// then ends with signal 11 instead of its exit code, after all its work was
// done. tests/wine/exit_race.cpp shows it without anything of ours.
//
// GoogleTest starts such a thread in every test program that uses
// SCOPED_TRACE (the watcher of its thread-local values), and a plug-in may
// start one just before a test ends; on a busy machine the thread may not
// have run at all when a short test is over.
#ifndef TESTS_STARTING_THREADS_H
#define TESTS_STARTING_THREADS_H

#include <windows.h>
#include <tlhelp32.h>

typedef LONG(WINAPI *QueryThreadFunction)(HANDLE, int, PVOID, ULONG, PULONG);

inline QueryThreadFunction QueryThreadInformation() {
  static QueryThreadFunction Query = (QueryThreadFunction)(void *)GetProcAddress(
      GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread");
  return Query;
}

// Counts the live threads of this process, other than the calling one, for
// which Counts(thread handle) is true; -1 when they can't be listed.
template <class Predicate> int CountOtherThreads(Predicate Counts) {
  HANDLE Snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (Snap == INVALID_HANDLE_VALUE || !QueryThreadInformation()) {
    if (Snap != INVALID_HANDLE_VALUE) CloseHandle(Snap);
    return -1;
  }
  THREADENTRY32 E;
  E.dwSize = sizeof E;
  int N = 0;
  for (BOOL More = Thread32First(Snap, &E); More; More = Thread32Next(Snap, &E)) {
    if (E.th32OwnerProcessID != GetCurrentProcessId() || E.th32ThreadID == GetCurrentThreadId())
      continue;
    HANDLE T = OpenThread(THREAD_QUERY_INFORMATION, FALSE, E.th32ThreadID);
    if (!T) continue;
    DWORD Code = 0;
    if (GetExitCodeThread(T, &Code) && Code == STILL_ACTIVE && Counts(T)) N++;
    CloseHandle(T);
  }
  CloseHandle(Snap);
  return N;
}

// Threads of this process, other than the calling one, that have not yet
// reached their own code. On i386 a thread that runs Windows code has an
// exception record on its stack (Wine puts one there before it calls the
// thread's routine); until then its TEB holds none. On x86-64, where there is
// no such chain, Wine knows a thread's start address only once it has started.
inline int CountStartingThreads() {
  QueryThreadFunction Query = QueryThreadInformation();
  int N = CountOtherThreads([Query](HANDLE T) {
#if defined(__i386__)
    struct BasicInformation {
      LONG ExitStatus;
      NT_TIB *Teb;
      void *ClientId[2];
      ULONG_PTR AffinityMask;
      LONG Priority, BasePriority;
    } Info;
    // Read with ReadProcessMemory: the block may be gone or not yet there.
    NT_TIB Tib;
    SIZE_T Got = 0;
    if (Query(T, 0 /* ThreadBasicInformation */, &Info, sizeof Info, nullptr) != 0 || !Info.Teb ||
        !ReadProcessMemory(GetCurrentProcess(), Info.Teb, &Tib, sizeof Tib, &Got) ||
        Got != sizeof Tib)
      return true;
    return !((char *)Tib.ExceptionList >= (char *)Tib.StackLimit &&
             (char *)Tib.ExceptionList < (char *)Tib.StackBase);
#else
    void *Start = nullptr;
    return Query(T, 9 /* ThreadQuerySetWin32StartAddress */, &Start, sizeof Start, nullptr) == 0 &&
           !Start;
#endif
  });
  return N < 0 ? 0 : N;
}

// Waits until no thread of the process is starting, at most Limit ms; false
// when some still was.
inline bool WaitUntilThreadsStarted(DWORD Limit = 10000) {
  DWORD Start = GetTickCount();
  while (CountStartingThreads() > 0) {
    if (GetTickCount() - Start >= Limit) return false;
    Sleep(1);
  }
  return true;
}

#endif
