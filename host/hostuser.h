// The named user a 3.x host runs for (its -u switch), for a native plug-in
// that takes over what its 1.x build kept below that user's key. The host
// keeps the name to itself: a plug-in finds it as FARUSER where the user set
// that, else on the host's command line, which it shares.
#ifndef HOST_HOSTUSER_H
#define HOST_HOSTUSER_H

#include <windows.h>

// The user's name into User (Size units with the NUL); its length, 0 when the
// host runs for no named user or the name does not fit.
static inline DWORD HostUserName(wchar_t *User, DWORD Size) {
  DWORD Length = GetEnvironmentVariableW(L"FARUSER", User, Size);
  if (Length > 0 && Length < Size) return Length;
  // The command line's words: blanks apart, a quoted stretch one word.
  const wchar_t *P = GetCommandLineW();
  bool Next = false;
  while (P && *P) {
    while (*P == L' ' || *P == L'\t') P++;
    if (!*P) break;
    wchar_t Word[260];
    DWORD N = 0;
    bool Quoted = false;
    for (; *P && (Quoted || (*P != L' ' && *P != L'\t')); P++) {
      if (*P == L'"') Quoted = !Quoted;
      else if (N + 1 < sizeof Word / sizeof *Word) Word[N++] = *P;
    }
    Word[N] = 0;
    if (Next) {
      if (!N || N >= Size) return 0;
      lstrcpyW(User, Word);
      return N;
    }
    Next = (Word[0] == L'-' || Word[0] == L'/') && (Word[1] == L'u' || Word[1] == L'U') && !Word[2];
  }
  return 0;
}

#endif
