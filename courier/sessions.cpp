// The sessions route: a short message box in the terminal-services sessions
// of a computer, for systems without the messenger service. wtsapi32.dll is
// loaded only when the route is taken, so that Courier loads where it is
// missing.
#include "courier.h"

#include "text.h"

#include <wtsapi32.h>

enum { TITLE_SIZE = 400, LABEL_SIZE = 128, USER_SIZE = 257 };

// ERROR_NO_SUCH_LOGON_SESSION: nobody to show the message to.
static const DWORD NoSession = 1312;

typedef HANDLE(WINAPI *OpenServerFunction)(LPWSTR);
typedef void(WINAPI *CloseServerFunction)(HANDLE);
typedef BOOL(WINAPI *EnumerateSessionsFunction)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW *,
                                                DWORD *);
typedef BOOL(WINAPI *QuerySessionFunction)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR *, DWORD *);
typedef void(WINAPI *FreeMemoryFunction)(PVOID);
typedef BOOL(WINAPI *SendMessageFunction)(HANDLE, DWORD, LPWSTR, DWORD, LPWSTR, DWORD, DWORD,
                                          DWORD, DWORD *, BOOL);

static HMODULE SessionLibrary;
static OpenServerFunction OpenServer;
static CloseServerFunction CloseServer;
static EnumerateSessionsFunction EnumerateSessions;
static QuerySessionFunction QuerySession;
static FreeMemoryFunction FreeSessionMemory;
static SendMessageFunction SendSessionMessage;

const char RouteSetting[] = "Route";

int ReadRouteSetting() {
  unsigned long Route = 1;
  if (!HostReadNumber(RouteSetting, &Route)) Route = 1;
  return Route == 0 ? 0 : 1;
}

void WriteRouteSetting(int Route) { HostWriteNumber(RouteSetting, Route ? 1 : 0); }

static bool BindSessionLibrary() {
  if (SessionLibrary) return true;
  HMODULE Library = LoadLibraryA("wtsapi32.dll");
  if (!Library) return false;
  OpenServer = (OpenServerFunction)(void *)GetProcAddress(Library, "WTSOpenServerW");
  CloseServer = (CloseServerFunction)(void *)GetProcAddress(Library, "WTSCloseServer");
  EnumerateSessions = (EnumerateSessionsFunction)(void *)GetProcAddress(Library, "WTSEnumerateSessionsW");
  QuerySession = (QuerySessionFunction)(void *)GetProcAddress(Library, "WTSQuerySessionInformationW");
  FreeSessionMemory = (FreeMemoryFunction)(void *)GetProcAddress(Library, "WTSFreeMemory");
  SendSessionMessage = (SendMessageFunction)(void *)GetProcAddress(Library, "WTSSendMessageW");
  if (!OpenServer || !CloseServer || !EnumerateSessions || !QuerySession || !FreeSessionMemory ||
      !SendSessionMessage) {
    FreeLibrary(Library);
    return false;
  }
  SessionLibrary = Library;
  return true;
}

void EndSessionRoute() {
  if (SessionLibrary) FreeLibrary(SessionLibrary);
  SessionLibrary = NULL;
}

static size_t AppendWide(WCHAR *Dest, size_t Len, const WCHAR *Piece) {
  while (*Piece && Len + 1 < TITLE_SIZE) Dest[Len++] = *Piece++;
  Dest[Len] = 0;
  return Len;
}

// "Message from USER (COMPUTER)", the label from the language file. Returns
// its length in characters.
static size_t ComposeSessionTitle(WCHAR *Title) {
  WCHAR Label[LABEL_SIZE], User[USER_SIZE], Computer[MAX_COMPUTERNAME_LENGTH + 1];
  CopyText(Label, GetMessageText(MSessionTitle), LABEL_SIZE);
  DWORD Size = USER_SIZE;
  if (!GetUserNameW(User, &Size)) User[0] = 0;
  Size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(Computer, &Size)) Computer[0] = 0;
  size_t Len = AppendWide(Title, 0, Label);
  Len = AppendWide(Title, Len, L" ");
  Len = AppendWide(Title, Len, User);
  Len = AppendWide(Title, Len, L" (");
  Len = AppendWide(Title, Len, Computer);
  return AppendWide(Title, Len, L")");
}

static bool SessionBelongsTo(HANDLE Server, DWORD Session, const WCHAR *Name) {
  LPWSTR User = NULL;
  DWORD Bytes = 0;
  if (!QuerySession(Server, Session, WTSUserName, &User, &Bytes) || !User) return false;
  bool Same = lstrcmpiW(User, Name) == 0;
  FreeSessionMemory(User);
  return Same;
}

// A recipient names a computer when that computer's sessions can be listed;
// then every active session on it gets the message. Otherwise the name is a
// user's, and that user's active sessions on this computer get it.
DWORD SendToSessions(const WCHAR *Name, const WCHAR *Message, DWORD Bytes, DWORD Status) {
  if (!*Name || !BindSessionLibrary()) return Status;
  WCHAR Title[TITLE_SIZE];
  DWORD TitleBytes = (DWORD)ComposeSessionTitle(Title) * sizeof(WCHAR);

  PWTS_SESSION_INFOW Sessions = NULL;
  DWORD Count = 0;
  HANDLE Server = OpenServer((LPWSTR)Name);
  bool Computer = Server && EnumerateSessions(Server, 0, 1, &Sessions, &Count);
  if (!Computer) {
    if (Server) CloseServer(Server);
    Server = WTS_CURRENT_SERVER_HANDLE;
    if (!EnumerateSessions(Server, 0, 1, &Sessions, &Count)) {
      DWORD Error = GetLastError();
      return Error ? Error : NoSession;
    }
  }
  bool Reached = false;
  Status = NoSession;
  for (DWORD I = 0; I < Count; I++) {
    if (Sessions[I].State != WTSActive) continue;
    if (!Computer && !SessionBelongsTo(Server, Sessions[I].SessionId, Name)) continue;
    DWORD Response;
    if (SendSessionMessage(Server, Sessions[I].SessionId, Title, TitleBytes, (LPWSTR)Message,
                           Bytes, MB_OK, 0, &Response, FALSE))
      Reached = true;
    else if ((Status = GetLastError()) == ERROR_SUCCESS)
      Status = NoSession;
  }
  if (Sessions) FreeSessionMemory(Sessions);
  if (Computer) CloseServer(Server);
  return Reached ? ERROR_SUCCESS : Status;
}
