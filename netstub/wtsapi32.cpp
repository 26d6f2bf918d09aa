// The stand-in wtsapi32.dll: the terminal-services session functions that
// Courier calls, answered from the scripted network that the stand-in
// netapi32.dll keeps (see netstub.h), which also records every call.
#include <windows.h>
#include <wtsapi32.h>

extern "C" {
// Each exported WTS function below passes its arguments straight to one of these, so the sessions,
// handles, boxes and call log are kept outside this module, which holds no state of its own.
BOOL NetStubSessionLibraryMissing();
HANDLE NetStubWtsOpenServer(const WCHAR *Name);
void NetStubWtsCloseServer(HANDLE Server);
BOOL NetStubWtsEnumerateSessions(HANDLE Server, DWORD Reserved, DWORD Version,
                                 WTS_SESSION_INFOW **Info, DWORD *Count);
BOOL NetStubWtsQuerySession(HANDLE Server, DWORD Id, DWORD Class, WCHAR **Buffer, DWORD *Bytes);
void NetStubWtsFreeMemory(void *Buffer);
BOOL NetStubWtsSendMessage(HANDLE Server, DWORD Id, const WCHAR *Title, DWORD TitleBytes,
                           const WCHAR *Text, DWORD TextBytes, DWORD Style, DWORD Timeout,
                           DWORD *Response, BOOL Wait);
void NetStubRecordCall(const char *Line);

BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, LPVOID Reserved) {
  if (Reason == DLL_PROCESS_ATTACH) {
    // Returning FALSE from the process attach makes LoadLibrary fail, so a script with nowtsapi
    // makes the library look missing; the check comes first, so a refused load logs no "loaded"
    // line.
    if (NetStubSessionLibraryMissing()) return FALSE;
    NetStubRecordCall("wtsapi32 loaded");
  } else if (Reason == DLL_PROCESS_DETACH && !Reserved) {
    // A null Reserved means the library is being freed rather than the process ending, so only an
    // explicit unload is logged.
    NetStubRecordCall("wtsapi32 unloaded");
  }
  return TRUE;
}

HANDLE WINAPI WTSOpenServerW(LPWSTR Name) { return NetStubWtsOpenServer(Name); }

void WINAPI WTSCloseServer(HANDLE Server) { NetStubWtsCloseServer(Server); }

BOOL WINAPI WTSEnumerateSessionsW(HANDLE Server, DWORD Reserved, DWORD Version,
                                  PWTS_SESSION_INFOW *Info, DWORD *Count) {
  return NetStubWtsEnumerateSessions(Server, Reserved, Version, Info, Count);
}

BOOL WINAPI WTSQuerySessionInformationW(HANDLE Server, DWORD Id, WTS_INFO_CLASS Class,
                                        LPWSTR *Buffer, DWORD *Bytes) {
  return NetStubWtsQuerySession(Server, Id, Class, Buffer, Bytes);
}

void WINAPI WTSFreeMemory(PVOID Buffer) { NetStubWtsFreeMemory(Buffer); }

// TitleBytes and TextBytes are byte counts, not character counts, and pass through unchanged so
// the recorded box keeps the lengths the caller gave.
BOOL WINAPI WTSSendMessageW(HANDLE Server, DWORD Id, LPWSTR Title, DWORD TitleBytes, LPWSTR Text,
                            DWORD TextBytes, DWORD Style, DWORD Timeout, DWORD *Response,
                            BOOL Wait) {
  return NetStubWtsSendMessage(Server, Id, Title, TitleBytes, Text, TextBytes, Style, Timeout,
                               Response, Wait);
}

}  // extern "C"
