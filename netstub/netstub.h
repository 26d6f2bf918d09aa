// The stand-in LAN Manager (netapi32.dll, mpr.dll and wtsapi32.dll built from
// this folder) answers from a scripted network and keeps a log of every
// message it delivers. Tests and the demo load it by name: beside the
// program, with WINEDLLOVERRIDES="netapi32,mpr,wtsapi32=n", it is what
// LoadLibraryA("netapi32.dll") finds, and what Courier.dll is bound to.
//
// The script, UTF-8, one statement a line, fields separated by '|' (blanks
// around them are ignored), '#' starts a comment line:
//   network | NAME                  a provider at the root of the network
//   domain  | NAME | PARENT         a domain or workgroup inside PARENT
//   generic | NAME | PARENT         another kind of container
//   server  | \\NAME | PARENT       a server (its remote name, backslashes included)
//   share   | \\NAME\SHARE | PARENT a share (not a container)
//   user    | SERVER | NAME [| normal | trust | temp]   an account of SERVER
//   denyusers | SERVER | ERROR      NetUserEnum on SERVER fails with ERROR
//   dc      | DOMAIN | \\SERVER     the domain controller of DOMAIN
//   refuse  | NAME | ERROR          NetMessageBufferSend to NAME fails with ERROR
//   crash   | NAME                  NetMessageBufferSend to NAME raises an access violation
//   userbatch | N                   NetUserEnum hands over at most N names a call
//   enumbatch | N                   WNetEnumResourceA hands over at most N resources a call
// Server and message names match without regard to case; a server matches
// with or without its leading backslashes. A message to any name not refused
// is delivered.
//
// The stand-in wtsapi32.dll (terminal-services sessions, loaded by Courier at
// run time; WINEDLLOVERRIDES names it too) reads the same script:
//   session   | SERVER | ID | USER | STATE   a session on SERVER ("." is this
//             computer) with its user name (may be empty) and its state:
//             active, connected, connectquery, shadow, disconnected, idle,
//             listen, reset, down or init
//   wtsserver | SERVER          a computer that lists its sessions but has none
//   refusebox | SERVER | ERROR  WTSSendMessageW to SERVER's sessions fails with ERROR
//   nowtsapi                    wtsapi32.dll refuses to load, as where it is missing
// WTSOpenServerW gives a handle for any name, as the real one does; listing
// the sessions of a computer that no session or wtsserver line names fails
// with RPC_S_SERVER_UNAVAILABLE (1722). This computer always lists its
// sessions. Every message box it was asked to show is recorded (NetStubBox),
// and the call log gets "wtsapi32 loaded" / "wtsapi32 unloaded" and a line
// for every call.
#ifndef NETSTUB_NETSTUB_H
#define NETSTUB_NETSTUB_H

#include <windows.h>

// A message box WTSSendMessageW was asked to show; the texts are terminated
// here, the lengths are those the caller passed (bytes).
struct NetStubBox {
  const WCHAR *Server;  // upper case; "." for this computer
  const WCHAR *Title, *Text;
  DWORD Session, TitleBytes, TextBytes, Style, Timeout, Wait;
};

// The control functions that netapi32.dll exports besides the real ones.
struct NetStub {
  HMODULE Module = nullptr;
  // Forgets the network, the logs and the counters, then reads Script;
  // 0 when every line was understood, else the number of the first bad line.
  int(WINAPI *Load)(const char *Script) = nullptr;
  int(WINAPI *MessageCount)() = nullptr;
  // Message Index as delivered: recipient, text (Bytes / 2 characters,
  // terminated here) and the length the caller passed.
  BOOL(WINAPI *Message)(int Index, const WCHAR **Recipient, const WCHAR **Text,
                           DWORD *Bytes) = nullptr;
  // Every call, one line each, UTF-8 ("NetUserEnum \\ALPHA level 0 filter 2 -> 0").
  const char *(WINAPI *CallLog)() = nullptr;
  // Buffers not released with NetApiBufferFree or WTSFreeMemory, plus
  // enumerations and session servers not closed.
  int(WINAPI *Outstanding)() = nullptr;
  int(WINAPI *BoxCount)() = nullptr;
  const NetStubBox *(WINAPI *Box)(int Index) = nullptr;

  bool Bind() {
    Module = LoadLibraryA("netapi32.dll");
    if (!Module) return false;
    Load = (decltype(Load))GetProcAddress(Module, "NetStubLoad");
    MessageCount = (decltype(MessageCount))GetProcAddress(Module, "NetStubMessageCount");
    Message = (decltype(Message))GetProcAddress(Module, "NetStubGetMessage");
    CallLog = (decltype(CallLog))GetProcAddress(Module, "NetStubCallLog");
    Outstanding = (decltype(Outstanding))GetProcAddress(Module, "NetStubOutstanding");
    BoxCount = (decltype(BoxCount))GetProcAddress(Module, "NetStubBoxCount");
    Box = (decltype(Box))GetProcAddress(Module, "NetStubGetBox");
    return Load && MessageCount && Message && CallLog && Outstanding && BoxCount && Box;
  }
};

#endif
