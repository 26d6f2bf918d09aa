// The processor time the calling thread has used, for tests that check that
// work grows linearly: unlike the time on the clock it does not grow when
// other processes keep the machine busy.
#ifndef TESTS_THREAD_TIME_H
#define TESTS_THREAD_TIME_H

#ifdef _WIN32
#include <windows.h>

inline double ThreadSeconds() {
  FILETIME Created, Ended, Kernel, User;
  if (!GetThreadTimes(GetCurrentThread(), &Created, &Ended, &Kernel, &User)) return 0;
  ULONGLONG K = ((ULONGLONG)Kernel.dwHighDateTime << 32) | Kernel.dwLowDateTime;
  ULONGLONG U = ((ULONGLONG)User.dwHighDateTime << 32) | User.dwLowDateTime;
  return (double)(K + U) / 1e7;
}
#else
#include <time.h>

inline double ThreadSeconds() {
  timespec T;
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T) != 0) return 0;
  return (double)T.tv_sec + (double)T.tv_nsec / 1e9;
}
#endif

#endif
