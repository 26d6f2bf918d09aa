// The stand-in mpr.dll: network resource enumeration over the scripted
// network that the stand-in netapi32.dll keeps (see netstub.h).
#include <windows.h>
#include <winnetwk.h>

#include <string.h>

#include <string>

extern "C" {
// Declared as plain C so that the names imported from netapi32.dll carry no decoration;
// NetStubResourceCount gives -1 for a Parent that is not a known container.
int NetStubResourceCount(const char *Parent);
const char *NetStubResource(const char *Parent, int Index, DWORD *DisplayType,
                                   DWORD *Usage);
DWORD NetStubEnumBatch();
void NetStubRecordCall(const char *Line);
void NetStubCountEnum(int Delta);
}

namespace {

// Written into every Enumeration and zeroed by WNetCloseEnum before the delete; FromHandle accepts
// only a handle whose first field holds it.
const DWORD EnumMagic = 0x4E554D45;

// Parent is the container's remote name ("" for the root); Next is the index of the child that the
// next WNetEnumResourceA call hands out.
struct Enumeration {
  DWORD Magic;
  std::string Parent;
  int Next;
};

Enumeration *FromHandle(HANDLE H) {
  Enumeration *E = (Enumeration *)H;
  return E && E->Magic == EnumMagic ? E : nullptr;
}

void Record(const std::string &Line) { NetStubRecordCall(Line.c_str()); }

}  // namespace

extern "C" {

DWORD WINAPI WNetOpenEnumA(DWORD Scope, DWORD Type, DWORD Usage, LPNETRESOURCEA Resource,
                           LPHANDLE Enum) {
  // A null Resource and a null lpRemoteName both open the root; the checks below still refuse a
  // remote name that is given but empty.
  std::string Parent = Resource && Resource->lpRemoteName ? Resource->lpRemoteName : "";
  std::string Line = "WNetOpenEnumA scope " + std::to_string(Scope) + " type " +
                     std::to_string(Type) + " usage " + std::to_string(Usage) + " " +
                     (Resource ? "\"" + Parent + "\"" : std::string("(root)"));
  DWORD Status = NO_ERROR;
  // Checked in this order, so a call with several faults reports the first one; every outcome,
  // success included, is logged with its status.
  if (!Enum) Status = ERROR_INVALID_PARAMETER;
  else if (Scope != RESOURCE_GLOBALNET) Status = ERROR_NOT_SUPPORTED;
  else if (Resource && !(Resource->dwUsage & RESOURCEUSAGE_CONTAINER)) Status = ERROR_NOT_CONTAINER;
  else if ((Resource && Resource->lpRemoteName && Parent.empty()) ||
           NetStubResourceCount(Parent.c_str()) < 0)
    Status = ERROR_BAD_NET_NAME;
  Record(Line + " -> " + std::to_string(Status));
  if (Status != NO_ERROR) return Status;
  *Enum = (HANDLE) new Enumeration{EnumMagic, Parent, 0};
  NetStubCountEnum(1);
  return NO_ERROR;
}

DWORD WINAPI WNetEnumResourceA(HANDLE Enum, LPDWORD Count, LPVOID Buffer, LPDWORD BufferSize) {
  Enumeration *E = FromHandle(Enum);
  if (!E) return ERROR_INVALID_HANDLE;
  if (!Count || !Buffer || !BufferSize) return ERROR_INVALID_PARAMETER;
  // The caller's *Count, capped by the script's enumbatch when that is non-zero: with *Count 10
  // and enumbatch 3, at most 3 entries come back per call.
  DWORD Limit = *Count, Batch = NetStubEnumBatch();
  if (Batch && Limit > Batch) Limit = Batch;
  int Total = NetStubResourceCount(E->Parent.c_str());
  if (E->Next >= Total) {
    Record("WNetEnumResourceA -> no more items");
    return ERROR_NO_MORE_ITEMS;
  }
  // Records from the front of the buffer, their texts from its end.
  BYTE *Front = (BYTE *)Buffer, *Back = Front + *BufferSize;
  DWORD Written = 0;
  while (Written < Limit && E->Next < Total) {
    DWORD Display, Usage;
    const char *Name = NetStubResource(E->Parent.c_str(), E->Next, &Display, &Usage);
    size_t Len = strlen(Name) + 1;
    // Each entry needs a NETRESOURCEA at the front and its name at the back; the loop stops as
    // soon as the gap between them cannot hold both.
    if ((size_t)(Back - Front) < sizeof(NETRESOURCEA) + Len) break;
    Back -= Len;
    memcpy(Back, Name, Len);
    NETRESOURCEA *R = (NETRESOURCEA *)Front;
    // Zeroed so that the local name, comment and provider stay null.
    memset(R, 0, sizeof *R);
    R->dwScope = RESOURCE_GLOBALNET;
    R->dwType = Display == RESOURCEDISPLAYTYPE_SHARE ? RESOURCETYPE_DISK : RESOURCETYPE_ANY;
    R->dwDisplayType = Display;
    R->dwUsage = Usage;
    R->lpRemoteName = (char *)Back;
    Front += sizeof *R;
    Written++;
    E->Next++;
  }
  // Not even the first entry fit: *BufferSize gets the size of that one entry, and Next stays put,
  // so a retry with a bigger buffer returns the same entry.
  if (!Written) {
    DWORD Display, Usage;
    *BufferSize = (DWORD)(sizeof(NETRESOURCEA) +
                          strlen(NetStubResource(E->Parent.c_str(), E->Next, &Display, &Usage)) + 1);
    Record("WNetEnumResourceA -> more data");
    return ERROR_MORE_DATA;
  }
  *Count = Written;
  Record("WNetEnumResourceA -> " + std::to_string(Written));
  return NO_ERROR;
}

DWORD WINAPI WNetCloseEnum(HANDLE Enum) {
  Enumeration *E = FromHandle(Enum);
  if (!E) return ERROR_INVALID_HANDLE;
  // Cleared before the delete so that FromHandle's check fails for this handle.
  E->Magic = 0;
  delete E;
  NetStubCountEnum(-1);
  Record("WNetCloseEnum");
  return NO_ERROR;
}

// What the host itself calls, for its panels and drive menu: a machine
// with no network drives and no network to browse in Unicode.
DWORD WINAPI WNetOpenEnumW(DWORD Scope, DWORD Type, DWORD Usage, LPNETRESOURCEW Resource,
                           LPHANDLE Enum) {
  (void)Scope, (void)Type, (void)Usage, (void)Resource;
  if (Enum) *Enum = NULL;
  return ERROR_NO_NETWORK;
}

// Always answers with nothing left and a count of 0, whatever the handle.
DWORD WINAPI WNetEnumResourceW(HANDLE Enum, LPDWORD Count, LPVOID Buffer, LPDWORD BufferSize) {
  (void)Enum, (void)Buffer, (void)BufferSize;
  if (Count) *Count = 0;
  return ERROR_NO_MORE_ITEMS;
}

DWORD WINAPI WNetGetConnectionW(LPCWSTR LocalName, LPWSTR RemoteName, LPDWORD Length) {
  (void)LocalName, (void)RemoteName, (void)Length;
  return ERROR_NOT_CONNECTED;
}

DWORD WINAPI WNetGetUniversalNameW(LPCWSTR LocalPath, DWORD InfoLevel, LPVOID Buffer,
                                   LPDWORD BufferSize) {
  (void)LocalPath, (void)InfoLevel, (void)Buffer, (void)BufferSize;
  return ERROR_NOT_CONNECTED;
}

DWORD WINAPI WNetAddConnection2W(LPNETRESOURCEW Resource, LPCWSTR Password, LPCWSTR UserName,
                                 DWORD Flags) {
  (void)Resource, (void)Password, (void)UserName, (void)Flags;
  return ERROR_NO_NETWORK;
}

DWORD WINAPI WNetCancelConnection2W(LPCWSTR Name, DWORD Flags, BOOL Force) {
  (void)Name, (void)Flags, (void)Force;
  return ERROR_NOT_CONNECTED;
}

}  // extern "C"
