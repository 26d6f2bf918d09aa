// The stand-in netapi32.dll: the scripted network (see netstub.h), the LAN
// Manager functions Courier calls, and the control functions tests use.
// mpr.dll reads the network's resources through the NetStubResource exports.
#include <windows.h>
#include <lm.h>
#include <wtsapi32.h>

#include "netstub.h"

#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One per network, domain, generic, server or share line. Name and Parent are in the ANSI code
// page for mpr.dll; WideName keeps the UTF-16 name that NetUserEnum compares with server names. A
// network entry's Parent is "".
struct Resource {
  std::string Name, Parent;  // ANSI
  DWORD DisplayType, Usage;
  std::wstring WideName;
};
// Server is stored in ServerKey form, so it matches with or without backslashes and in any case.
struct Account {
  std::wstring Server, Name;
  DWORD Kind;  // a FILTER_* bit
};
// Name is upper case (ServerKey form for server lists). Value is the script's third field as text
// and Code the same field read by strtoul with base 0, so "5" and "0x5" both work; lists with two
// fields keep Value empty and Code 0.
struct Pair {
  std::wstring Name, Value;
  DWORD Code;
};
// Bytes is the length handed to NetMessageBufferSend; Text holds Bytes / 2 characters.
struct Delivered {
  std::wstring Recipient, Text;
  DWORD Bytes;
};
struct Session {
  std::wstring Server;  // upper case; "." is the local computer
  // State is the index of the script's state word in ParseLine's table, cast to
  // WTS_CONNECTSTATE_CLASS when sessions are listed.
  DWORD Id, State;
  std::wstring User;
};
// A message box that WTSSendMessageW was asked to show, as NetStubBox hands it out.
struct ShownBox {
  std::wstring Server, Title, Text;
  // Box's string pointers are left null until NetStubGetBox points them at the three strings
  // above.
  NetStubBox Box;
};

// NetStubLoad replaces the whole value, so messages, boxes and the call log of an earlier script
// go too. Buffers holds each block handed out and not yet freed; OpenEnums counts open mpr
// enumerations and server handles.
struct Network {
  std::vector<Resource> Resources;
  std::vector<Account> Accounts;
  std::vector<Pair> DeniedServers, Controllers, Refused, Crashing;
  DWORD UserBatch = 0, EnumBatch = 0;
  std::vector<Delivered> Messages;
  std::vector<Session> Sessions;
  std::vector<std::wstring> SessionServers;  // upper case, "." included
  std::vector<Pair> RefusedBoxes;
  std::vector<ShownBox> Boxes;
  bool NoSessionLibrary = false;
  std::string Calls;
  std::set<void *> Buffers;
  int OpenEnums = 0;
};
Network Net;

std::wstring Widen(const std::string &Utf8) {
  // The first call measures the text including its terminator, so the string gets N - 1
  // characters; a failed call (0) or an empty text (1) leaves it empty.
  int N = MultiByteToWideChar(CP_UTF8, 0, Utf8.c_str(), -1, nullptr, 0);
  std::wstring W(N > 0 ? N - 1 : 0, L'\0');
  if (N > 1) MultiByteToWideChar(CP_UTF8, 0, Utf8.c_str(), -1, &W[0], N);
  return W;
}

std::string Narrow(const std::wstring &W, UINT CodePage) {
  // With CP_ACP this yields the ANSI names mpr.dll hands out.
  int N = WideCharToMultiByte(CodePage, 0, W.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string S(N > 0 ? N - 1 : 0, '\0');
  if (N > 1) WideCharToMultiByte(CodePage, 0, W.c_str(), -1, &S[0], N, nullptr, nullptr);
  return S;
}

// A null pointer shows as "(null)" in the log instead of an empty name.
std::string Utf8(const WCHAR *W) { return W ? Narrow(W, CP_UTF8) : std::string("(null)"); }

std::wstring Upper(std::wstring S) {
  if (!S.empty()) CharUpperBuffW(&S[0], (DWORD)S.size());
  return S;
}

// Server names match with or without their leading backslashes.
std::wstring ServerKey(const WCHAR *Name) {
  std::wstring S = Name ? Name : L"";
  while (!S.empty() && S[0] == L'\\') S.erase(0, 1);
  return Upper(S);
}

// Linear search for an exact match; the key must be normalised the same way ParseLine normalised
// the list's names.
const Pair *Find(const std::vector<Pair> &List, const std::wstring &Key) {
  for (auto &P : List)
    if (P.Name == Key) return &P;
  return nullptr;
}

// A program that can't call the control functions (the real host, with the
// stand-in beside it) names a file in NETSTUB_LOG: every call and every
// delivered message are appended to it as well, a line each, UTF-8.
void Trace(const std::string &Line) {
  char Path[MAX_PATH];
  DWORD N = GetEnvironmentVariableA("NETSTUB_LOG", Path, sizeof Path);
  // 0 means the variable is unset; a value not smaller than the buffer is the size the path would
  // need, so a path too long is ignored.
  if (!N || N >= sizeof Path) return;
  // The file is opened and closed for each line, with read and write sharing, so each line reaches
  // the file at once and another process can read or append alongside.
  HANDLE F = CreateFileA(Path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, 0, nullptr);
  if (F == INVALID_HANDLE_VALUE) return;
  std::string L = Line + "\n";
  DWORD Written;
  WriteFile(F, L.data(), (DWORD)L.size(), &Written, nullptr);
  CloseHandle(F);
}

void Record(const std::string &Line) {
  // Keeps the line for NetStubCallLog as well as tracing it to the file.
  Net.Calls += Line + "\n";
  Trace(Line);
}

std::string Trim(const std::string &S) {
  // Strips spaces, tabs and the carriage return of CRLF scripts; an all-blank string becomes "".
  size_t B = S.find_first_not_of(" \t\r"), E = S.find_last_not_of(" \t\r");
  return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
}

// Splits on '|' and trims each field: a line without a bar gives one field, "a||b" gives an empty
// middle field, and a trailing bar adds an empty last one, which changes the field count checks
// see.
std::vector<std::string> Fields(const std::string &Line) {
  std::vector<std::string> Out;
  size_t Start = 0;
  for (;;) {
    size_t Bar = Line.find('|', Start);
    Out.push_back(Trim(Line.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start)));
    if (Bar == std::string::npos) return Out;
    Start = Bar + 1;
  }
}

// False for an unknown keyword or a wrong field count; F always has at least one field, since
// Fields never returns an empty list.
bool ParseLine(const std::vector<std::string> &F) {
  const std::string &K = F[0];
  // A root takes "network | name", the others "kind | name | parent". Names go from UTF-8 through
  // UTF-16 to ANSI; the parent is not checked to exist.
  auto Container = [&](DWORD Display, DWORD Usage, bool Root) {
    if (F.size() != (Root ? 2u : 3u) || F[1].empty()) return false;
    Net.Resources.push_back({Narrow(Widen(F[1]), CP_ACP), Root ? "" : Narrow(Widen(F[2]), CP_ACP),
                             Display, Usage, Widen(F[1])});
    return true;
  };
  if (K == "network") return Container(RESOURCEDISPLAYTYPE_NETWORK, RESOURCEUSAGE_CONTAINER, true);
  if (K == "domain") return Container(RESOURCEDISPLAYTYPE_DOMAIN, RESOURCEUSAGE_CONTAINER, false);
  if (K == "generic") return Container(RESOURCEDISPLAYTYPE_GENERIC, RESOURCEUSAGE_CONTAINER, false);
  if (K == "server") return Container(RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER, false);
  if (K == "share") return Container(RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE, false);
  if (K == "user") {
    // "user | server | name" with an optional fourth field of normal, trust or temp; any other
    // fourth word fails the line.
    if (F.size() < 3 || F.size() > 4 || F[2].empty()) return false;
    DWORD Kind = FILTER_NORMAL_ACCOUNT;
    if (F.size() == 4) {
      if (F[3] == "trust") Kind = FILTER_WORKSTATION_TRUST_ACCOUNT;
      else if (F[3] == "temp") Kind = FILTER_TEMP_DUPLICATE_ACCOUNT;
      else if (F[3] != "normal") return false;
    }
    Net.Accounts.push_back({ServerKey(Widen(F[1]).c_str()), Widen(F[2]), Kind});
    return true;
  }
  // Needs exactly Count fields; only three-field lines fill Value and Code.
  auto Named = [&](std::vector<Pair> &List, size_t Count, bool Server) {
    if (F.size() != Count) return false;
    std::wstring Name = Server ? ServerKey(Widen(F[1]).c_str()) : Upper(Widen(F[1]));
    Pair P{Name, L"", 0};
    if (Count == 3) {
      P.Value = Widen(F[2]);
      P.Code = strtoul(F[2].c_str(), nullptr, 0);
    }
    List.push_back(P);
    return true;
  };
  if (K == "denyusers") return Named(Net.DeniedServers, 3, true);
  if (K == "dc") return Named(Net.Controllers, 3, false);
  if (K == "refuse") return Named(Net.Refused, 3, false);
  if (K == "crash") return Named(Net.Crashing, 2, false);
  if (K == "session") {
    static const char *States[] = {"active", "connected", "connectquery", "shadow", "disconnected",
                                   "idle", "listen", "reset", "down", "init"};
    // "session | server | id | user | state"; the state word must be in the table. Its server is
    // also registered in SessionServers, so WTSEnumerateSessionsW accepts it.
    if (F.size() != 5 || F[1].empty() || F[2].empty()) return false;
    for (DWORD S = 0; S < sizeof States / sizeof *States; S++)
      if (F[4] == States[S]) {
        std::wstring Server = ServerKey(Widen(F[1]).c_str());
        Net.Sessions.push_back({Server, (DWORD)strtoul(F[2].c_str(), nullptr, 0), S, Widen(F[3])});
        Net.SessionServers.push_back(Server);
        return true;
      }
    return false;
  }
  // A server that answers session queries but has no sessions.
  if (K == "wtsserver" && F.size() == 2 && !F[1].empty()) {
    Net.SessionServers.push_back(ServerKey(Widen(F[1]).c_str()));
    return true;
  }
  if (K == "refusebox") return Named(Net.RefusedBoxes, 3, true);
  if (K == "nowtsapi" && F.size() == 1) {
    Net.NoSessionLibrary = true;
    return true;
  }
  if ((K == "userbatch" || K == "enumbatch") && F.size() == 2) {
    (K == "userbatch" ? Net.UserBatch : Net.EnumBatch) = strtoul(F[1].c_str(), nullptr, 0);
    return true;
  }
  return false;
}

BYTE *NewBuffer(size_t Size) {
  // calloc zeroes the block; a size of 0 still gets one byte so the pointer is not null. Recording
  // it lets the free functions refuse foreign pointers and NetStubOutstanding count it.
  BYTE *B = (BYTE *)calloc(1, Size ? Size : 1);
  if (B) Net.Buffers.insert(B);
  return B;
}

}  // namespace

extern "C" {

// --- Control functions ------------------------------------------------------

int WINAPI NetStubLoad(const char *Script) {
  // Returns 0 when every line is understood, else the 1-based number of the first bad line; lines
  // before it stay loaded. Blank lines and '#' lines are skipped.
  Net = Network();
  std::string S = Script ? Script : "";
  int LineNumber = 0;
  size_t Start = 0;
  // The <= test reads a last line that has no newline; Start passes the end once that line is
  // taken.
  while (Start <= S.size()) {
    size_t End = S.find('\n', Start);
    if (End == std::string::npos) End = S.size();
    std::string Line = Trim(S.substr(Start, End - Start));
    LineNumber++;
    Start = End + 1;
    if (Line.empty() || Line[0] == '#') continue;
    if (!ParseLine(Fields(Line))) return LineNumber;
  }
  return 0;
}

int WINAPI NetStubMessageCount() { return (int)Net.Messages.size(); }

// The pointers point into the stored record; out-of-range Index gives FALSE and leaves the outputs
// untouched.
BOOL WINAPI NetStubGetMessage(int Index, const WCHAR **Recipient, const WCHAR **Text,
                              DWORD *Bytes) {
  if (Index < 0 || Index >= (int)Net.Messages.size()) return FALSE;
  const Delivered &M = Net.Messages[Index];
  if (Recipient) *Recipient = M.Recipient.c_str();
  if (Text) *Text = M.Text.c_str();
  if (Bytes) *Bytes = M.Bytes;
  return TRUE;
}

const char *WINAPI NetStubCallLog() { return Net.Calls.c_str(); }

// 0 once every buffer is freed and every enumeration and server handle is closed.
int WINAPI NetStubOutstanding() { return (int)Net.Buffers.size() + Net.OpenEnums; }

// For mpr.dll (plain C calls, so that the 32-bit import names need no
// decoration): the resources inside Parent ("" is the root); -1 when there is
// no such container.
// The script named in the environment, read at the first call of any kind.
static void LoadScriptFromEnvironment();

// The root is always known; any other Parent must name a resource with container usage, compared
// case-insensitively. With "network | Net" and "domain | WG | Net", "" and "net" each count 1,
// "WG" counts 0 and an unknown name gives -1.
int NetStubResourceCount(const char *Parent) {
  LoadScriptFromEnvironment();
  std::string P = Parent ? Parent : "";
  bool Known = P.empty();
  int Count = 0;
  for (auto &R : Net.Resources) {
    if (!Known && lstrcmpiA(R.Name.c_str(), P.c_str()) == 0 && (R.Usage & RESOURCEUSAGE_CONTAINER))
      Known = true;
    if (lstrcmpiA(R.Parent.c_str(), P.c_str()) == 0) Count++;
  }
  return Known ? Count : -1;
}

// The Index-th child of Parent in script order; null when Index passes the last one.
const char *NetStubResource(const char *Parent, int Index, DWORD *DisplayType,
                                   DWORD *Usage) {
  std::string P = Parent ? Parent : "";
  for (auto &R : Net.Resources)
    if (lstrcmpiA(R.Parent.c_str(), P.c_str()) == 0 && Index-- == 0) {
      *DisplayType = R.DisplayType;
      *Usage = R.Usage;
      return R.Name.c_str();
    }
  return nullptr;
}

DWORD NetStubEnumBatch() { return Net.EnumBatch; }
void NetStubRecordCall(const char *Line) { Record(Line); }
void NetStubCountEnum(int Delta) { Net.OpenEnums += Delta; }

// --- LAN Manager ------------------------------------------------------------------

NET_API_STATUS WINAPI NetApiBufferFree(LPVOID Buffer) {
  if (!Buffer) return NERR_Success;
  // A pointer that is not in Buffers (foreign, or already freed) is logged and refused instead of
  // reaching free.
  if (!Net.Buffers.erase(Buffer)) {
    Record("NetApiBufferFree of a buffer it never gave");
    return ERROR_INVALID_PARAMETER;
  }
  free(Buffer);
  return NERR_Success;
}

// A program that can't call NetStubLoad (the real host) names a script file
// in NETSTUB_SCRIPT: it is loaded before the first call that reads the
// network (a message sent, accounts or resources listed, sessions).
static void LoadScriptFromEnvironment() {
  static bool Done;
  if (Done) return;
  // Set before reading, so a missing or unreadable file is not tried again; a later NetStubLoad
  // replaces what this loaded.
  Done = true;
  char Path[MAX_PATH];
  DWORD N = GetEnvironmentVariableA("NETSTUB_SCRIPT", Path, sizeof Path);
  if (!N || N >= sizeof Path) return;
  HANDLE F = CreateFileA(Path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (F == INVALID_HANDLE_VALUE) return;
  std::string Script;
  char Buffer[4096];
  DWORD Read;
  while (ReadFile(F, Buffer, sizeof Buffer, &Read, nullptr) && Read) Script.append(Buffer, Read);
  CloseHandle(F);
  // Trace rather than Record, since NetStubLoad has just reset the call log.
  if (NetStubLoad(Script.c_str()) != 0) Trace("NETSTUB_SCRIPT: a line is not understood");
}

NET_API_STATUS WINAPI NetMessageBufferSend(LPCWSTR ServerName, LPCWSTR MsgName,
                                           LPCWSTR FromName, LPBYTE Buf, DWORD BufLen) {
  LoadScriptFromEnvironment();
  NET_API_STATUS Status = NERR_Success;
  std::wstring Key = Upper(MsgName ? MsgName : L"");
  const Pair *Refused = Find(Net.Refused, Key);
  // Parameter faults come before a refusal; a null buffer with zero length is allowed and delivers
  // an empty text. A refused name returns the script's code.
  if (!MsgName || !*MsgName || (!Buf && BufLen)) Status = ERROR_INVALID_PARAMETER;
  else if (Refused) Status = Refused->Code;
  Record("NetMessageBufferSend " + (ServerName ? Utf8(ServerName) : std::string("-")) + " " +
         Utf8(MsgName) + (FromName ? " from " + Utf8(FromName) : std::string()) + " -> " +
         std::to_string(Status));
  // A crash entry for this name writes through a null pointer once the call has been logged, so
  // the log holds the call before the process faults.
  if (Find(Net.Crashing, Key)) *(volatile int *)nullptr = 0;
  if (Status == NERR_Success) {
    // Only a successful send is stored, its text taken as BufLen / 2 UTF-16 characters.
    Net.Messages.push_back({MsgName, std::wstring((const WCHAR *)Buf, BufLen / 2), BufLen});
    Trace("delivered " + Utf8(MsgName) + ": " + Utf8(Net.Messages.back().Text.c_str()));
  }
  return Status;
}

NET_API_STATUS WINAPI NetUserEnum(LPCWSTR ServerName, DWORD Level, DWORD Filter,
                                  LPBYTE *BufPtr, DWORD PrefMaxLen, LPDWORD EntriesRead,
                                  LPDWORD TotalEntries, LPDWORD ResumeHandle) {
  LoadScriptFromEnvironment();
  DWORD Resume = ResumeHandle ? *ResumeHandle : 0;
  std::string Line = "NetUserEnum " + (ServerName ? Utf8(ServerName) : std::string("-")) +
                     " level " + std::to_string(Level) + " filter " + std::to_string(Filter) +
                     " resume " + std::to_string(Resume);
  (void)PrefMaxLen;
  if (!BufPtr || !EntriesRead || !TotalEntries) return ERROR_INVALID_PARAMETER;
  *BufPtr = nullptr;
  *EntriesRead = *TotalEntries = 0;
  std::wstring Server = ServerKey(ServerName);
  NET_API_STATUS Status = NERR_Success;
  std::vector<const Account *> Matching;
  // A server is known when it is a server resource or has any account; status order is denied
  // server, unknown server, then level other than 0.
  bool Known = false;
  for (auto &R : Net.Resources)
    if (R.DisplayType == RESOURCEDISPLAYTYPE_SERVER &&
        ServerKey(R.WideName.c_str()) == Server)
      Known = true;
  for (auto &A : Net.Accounts)
    if (A.Server == Server) {
      Known = true;
      // A Filter of 0 takes every account; otherwise an account matches when its Kind shares a bit
      // with Filter.
      if (!Filter || (A.Kind & Filter)) Matching.push_back(&A);
    }
  if (const Pair *Denied = Find(Net.DeniedServers, Server)) Status = Denied->Code;
  else if (!Known) Status = ERROR_BAD_NETPATH;
  else if (Level != 0) Status = ERROR_INVALID_LEVEL;
  if (Status != NERR_Success) {
    Record(Line + " -> " + std::to_string(Status));
    return Status;
  }
  DWORD Total = (DWORD)Matching.size();
  // Paging: with 5 matching accounts and userbatch 2, resumes 0, 2 and 4 return 2, 2 and 1
  // entries; the first two give ERROR_MORE_DATA and the next resume handle, the last NERR_Success
  // and 0. A resume past the end gives 0 entries.
  DWORD First = Resume < Total ? Resume : Total;
  DWORD Count = Total - First;
  if (Net.UserBatch && Count > Net.UserBatch) Count = Net.UserBatch;
  // One block holds the USER_INFO_0 array followed by the names, so a single NetApiBufferFree
  // releases both.
  size_t Size = Count * sizeof(USER_INFO_0);
  for (DWORD I = 0; I < Count; I++) Size += (Matching[First + I]->Name.size() + 1) * sizeof(WCHAR);
  BYTE *Buffer = NewBuffer(Size);
  if (!Buffer) return ERROR_NOT_ENOUGH_MEMORY;
  USER_INFO_0 *Users = (USER_INFO_0 *)Buffer;
  WCHAR *Names = (WCHAR *)(Buffer + Count * sizeof(USER_INFO_0));
  for (DWORD I = 0; I < Count; I++) {
    const std::wstring &N = Matching[First + I]->Name;
    memcpy(Names, N.c_str(), (N.size() + 1) * sizeof(WCHAR));
    Users[I].usri0_name = Names;
    Names += N.size() + 1;
  }
  *BufPtr = Buffer;
  *EntriesRead = Count;
  *TotalEntries = Total - First;
  if (First + Count < Total) Status = ERROR_MORE_DATA;
  if (ResumeHandle) *ResumeHandle = Status == ERROR_MORE_DATA ? First + Count : 0;
  Record(Line + " -> " + std::to_string(Status) + " read " + std::to_string(Count));
  return Status;
}

// What the host itself asks at start (its own name and the user's): this
// machine answers as one outside any network service.
NET_API_STATUS WINAPI NetServerGetInfo(LPWSTR ServerName, DWORD Level, LPBYTE *BufPtr) {
  (void)ServerName;
  (void)Level;
  // Always fails with the output cleared.
  if (BufPtr) *BufPtr = NULL;
  return NERR_ServerNotStarted;
}

NET_API_STATUS WINAPI NetUserGetInfo(LPCWSTR ServerName, LPCWSTR UserName, DWORD Level,
                                     LPBYTE *BufPtr) {
  (void)ServerName;
  (void)UserName;
  (void)Level;
  // Always reports the user unknown with the output cleared.
  if (BufPtr) *BufPtr = NULL;
  return NERR_UserNotFound;
}

NET_API_STATUS WINAPI NetGetDCName(LPCWSTR ServerName, LPCWSTR DomainName, LPBYTE *BufPtr) {
  LoadScriptFromEnvironment();
  NET_API_STATUS Status = NERR_Success;
  // The domain is matched upper-cased; the controller's name comes back as a UTF-16 string in a
  // block for NetApiBufferFree.
  const Pair *Controller = Find(Net.Controllers, Upper(DomainName ? DomainName : L""));
  if (!BufPtr) Status = ERROR_INVALID_PARAMETER;
  else if (!Controller) Status = NERR_DCNotFound;
  Record("NetGetDCName " + (ServerName ? Utf8(ServerName) : std::string("-")) + " " +
         Utf8(DomainName) + " -> " + std::to_string(Status));
  if (Status != NERR_Success) return Status;
  BYTE *Buffer = NewBuffer((Controller->Value.size() + 1) * sizeof(WCHAR));
  if (!Buffer) return ERROR_NOT_ENOUGH_MEMORY;
  memcpy(Buffer, Controller->Value.c_str(), (Controller->Value.size() + 1) * sizeof(WCHAR));
  *BufPtr = Buffer;
  return NERR_Success;
}

// --- Terminal-services sessions, for the stand-in wtsapi32.dll -------------------
// Plain C calls; wtsapi32.dll wraps them in the system's signatures. Errors
// go to the thread's last error as the real functions leave them.

namespace {
// Written into each ServerHandle and zeroed before its delete.
const DWORD ServerMagic = 0x53535457;
struct ServerHandle {
  DWORD Magic;
  std::wstring Server;
};
// The server a handle stands for: "." for WTS_CURRENT_SERVER_HANDLE, empty
// for a handle it never gave.
std::wstring ServerOf(HANDLE H) {
  if (H == WTS_CURRENT_SERVER_HANDLE) return L".";
  ServerHandle *S = (ServerHandle *)H;
  return S->Magic == ServerMagic ? S->Server : std::wstring();
}
// "(bad handle)" stands for the empty name ServerOf gives an unrecognised handle.
std::string Shown(const std::wstring &Server) { return Server.empty() ? "(bad handle)" : Utf8(Server.c_str()); }
// "." is always known; other servers only through a session or wtsserver line.
bool Known(const std::wstring &Server) {
  for (auto &S : Net.SessionServers)
    if (S == Server) return true;
  return Server == L".";
}
}  // namespace

BOOL NetStubSessionLibraryMissing() {
  LoadScriptFromEnvironment();
  return Net.NoSessionLibrary;
}

// Like the real one, it opens a handle for any name; a computer that is not
// there shows when its sessions are listed.
HANDLE NetStubWtsOpenServer(const WCHAR *Name) {
  std::wstring Server = ServerKey(Name);
  Record("WTSOpenServerW " + Utf8(Name));
  ServerHandle *H = new ServerHandle{ServerMagic, Server};
  // Server handles share the open count, so an unclosed one shows in NetStubOutstanding.
  Net.OpenEnums++;
  return H;
}

void NetStubWtsCloseServer(HANDLE H) {
  Record("WTSCloseServer " + Shown(ServerOf(H)));
  // The current-server handle and an unrecognised handle are logged but neither deleted nor
  // uncounted.
  if (H == WTS_CURRENT_SERVER_HANDLE || ServerOf(H).empty()) return;
  ((ServerHandle *)H)->Magic = 0;
  delete (ServerHandle *)H;
  Net.OpenEnums--;
}

BOOL NetStubWtsEnumerateSessions(HANDLE H, DWORD Reserved, DWORD Version, WTS_SESSION_INFOW **Info,
                                 DWORD *Count) {
  std::wstring Server = ServerOf(H);
  DWORD Status = ERROR_SUCCESS;
  // Reserved must be 0 and Version 1; failures go to the thread's last error with FALSE.
  if (Server.empty() || Reserved || Version != 1 || !Info || !Count) Status = ERROR_INVALID_PARAMETER;
  else if (!Known(Server)) Status = RPC_S_SERVER_UNAVAILABLE;
  Record("WTSEnumerateSessionsW " + Shown(Server) + " -> " + std::to_string(Status));
  if (Status != ERROR_SUCCESS) {
    SetLastError(Status);
    return FALSE;
  }
  std::vector<const Session *> Found;
  for (auto &S : Net.Sessions)
    if (S.Server == Server) Found.push_back(&S);
  static const WCHAR Station[] = L"Console";
  // Every entry points at one "Console" name stored after the array in the same block, so one
  // NetStubWtsFreeMemory frees all; a known server without sessions returns TRUE, a count of 0 and
  // a block holding just the name.
  size_t Size = Found.size() * sizeof(WTS_SESSION_INFOW) + sizeof Station;
  BYTE *Buffer = NewBuffer(Size);
  WTS_SESSION_INFOW *Out = (WTS_SESSION_INFOW *)Buffer;
  WCHAR *Name = (WCHAR *)(Buffer + Found.size() * sizeof(WTS_SESSION_INFOW));
  memcpy(Name, Station, sizeof Station);
  for (size_t I = 0; I < Found.size(); I++) {
    Out[I].SessionId = Found[I]->Id;
    Out[I].pWinStationName = Name;
    Out[I].State = (WTS_CONNECTSTATE_CLASS)Found[I]->State;
  }
  *Info = Out;
  *Count = (DWORD)Found.size();
  return TRUE;
}

BOOL NetStubWtsQuerySession(HANDLE H, DWORD Id, DWORD Class, WCHAR **Buffer, DWORD *Bytes) {
  std::wstring Server = ServerOf(H);
  const Session *Found = nullptr;
  for (auto &S : Net.Sessions)
    if (S.Server == Server && S.Id == Id) Found = &S;
  DWORD Status = ERROR_SUCCESS;
  // Only WTSUserName is answered; any other class is a parameter error.
  if (Server.empty() || !Buffer || !Bytes || Class != WTSUserName) Status = ERROR_INVALID_PARAMETER;
  else if (!Found) Status = ERROR_CTX_WINSTATION_NOT_FOUND;
  Record("WTSQuerySessionInformationW " + Shown(Server) + " " + std::to_string(Id) + " class " +
         std::to_string(Class) + " -> " + std::to_string(Status));
  if (Status != ERROR_SUCCESS) {
    SetLastError(Status);
    return FALSE;
  }
  // Bytes includes the terminator: a user "ann" gives 8 bytes.
  size_t Size = (Found->User.size() + 1) * sizeof(WCHAR);
  BYTE *Out = NewBuffer(Size);
  memcpy(Out, Found->User.c_str(), Size);
  *Buffer = (WCHAR *)Out;
  *Bytes = (DWORD)Size;
  return TRUE;
}

void NetStubWtsFreeMemory(void *Buffer) {
  if (!Buffer) return;
  // Unlike NetApiBufferFree it returns nothing: a foreign pointer is only logged.
  if (!Net.Buffers.erase(Buffer)) {
    Record("WTSFreeMemory of a buffer it never gave");
    return;
  }
  free(Buffer);
}

BOOL NetStubWtsSendMessage(HANDLE H, DWORD Id, const WCHAR *Title, DWORD TitleBytes,
                           const WCHAR *Text, DWORD TextBytes, DWORD Style, DWORD Timeout,
                           DWORD *Response, BOOL Wait) {
  std::wstring Server = ServerOf(H);
  const Session *Found = nullptr;
  for (auto &S : Net.Sessions)
    if (S.Server == Server && S.Id == Id) Found = &S;
  DWORD Status = ERROR_SUCCESS;
  const Pair *Refused = Find(Net.RefusedBoxes, Server);
  // Checked in order: parameters, a missing session, then a refused server, whose script code
  // becomes the last error.
  if (Server.empty() || !Response || (!Title && TitleBytes) || (!Text && TextBytes))
    Status = ERROR_INVALID_PARAMETER;
  else if (!Found) Status = ERROR_CTX_WINSTATION_NOT_FOUND;
  else if (Refused) Status = Refused->Code;
  Record("WTSSendMessageW " + Shown(Server) + " " + std::to_string(Id) + " wait " +
         std::to_string(Wait) + " -> " + std::to_string(Status));
  if (Status != ERROR_SUCCESS) {
    SetLastError(Status);
    return FALSE;
  }
  ShownBox B;
  B.Server = Server;
  // Lengths arrive in bytes and become UTF-16 characters by halving.
  B.Title.assign(Title ? Title : L"", TitleBytes / 2);
  B.Text.assign(Text ? Text : L"", TextBytes / 2);
  B.Box = {nullptr, nullptr, nullptr, Id, TitleBytes, TextBytes, Style, Timeout, (DWORD)Wait};
  Net.Boxes.push_back(B);
  *Response = Wait ? IDOK : IDASYNC;
  return TRUE;
}

int WINAPI NetStubBoxCount() { return (int)Net.Boxes.size(); }

const NetStubBox *WINAPI NetStubGetBox(int Index) {
  if (Index < 0 || Index >= (int)Net.Boxes.size()) return nullptr;
  ShownBox &B = Net.Boxes[Index];
  // The pointers are set on each call; the returned record stays valid until Boxes grows or a
  // script is loaded.
  B.Box.Server = B.Server.c_str();
  B.Box.Title = B.Title.c_str();
  B.Box.Text = B.Text.c_str();
  return &B.Box;
}

}  // extern "C"
