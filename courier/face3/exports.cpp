// The native host's entry points.
#include "face3.h"

#include "courier/courier.h"
#include "courier/guard.h"
#include "version.h"

#include <string.h>

using namespace far3;

#define COURIER_WIDE_OF(Text) L##Text
#define COURIER_WIDE(Text) COURIER_WIDE_OF(Text)

PluginStartupInfo StartupInfo;
static FarStandardFunctions StandardFunctions;
GUID PluginGuid;

static int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return 0;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", as version.h writes it.
static GUID ParseGuid(const char *Text) {
  unsigned char Bytes[16];
  int N = 0;
  for (const char *P = Text; *P && N < 32; P++) {
    if (*P == '-') continue;
    if (N % 2 == 0) Bytes[N / 2] = (unsigned char)(HexDigit(*P) << 4);
    else Bytes[N / 2] |= (unsigned char)HexDigit(*P);
    N++;
  }
  GUID Guid;
  Guid.Data1 = (DWORD)Bytes[0] << 24 | (DWORD)Bytes[1] << 16 | (DWORD)Bytes[2] << 8 | Bytes[3];
  Guid.Data2 = (WORD)(Bytes[4] << 8 | Bytes[5]);
  Guid.Data3 = (WORD)(Bytes[6] << 8 | Bytes[7]);
  memcpy(Guid.Data4, Bytes + 8, 8);
  return Guid;
}

static const wchar_t *MenuStrings[1];
static const wchar_t *ConfigStrings[1];

static void RunTakeOver(void *) { TakeOverSettings(); }
static void RunFreeDialog(void *) { FreeAbandonedDialog(); }
static void RunOpen(void *Context) { *(int *)Context = OpenCourier(); }
static void RunConfigure(void *Context) { *(int *)Context = ConfigureCourier(); }

extern "C" {

void WINAPI GetGlobalInfoW(GlobalInfo *Info) {
  Info->StructSize = sizeof *Info;
  Info->MinFarVersion = MinimumHostVersion();
  VersionInfo Version = {PLUGINS_VERSION_MAJOR, PLUGINS_VERSION_MINOR, 0, PLUGINS_VERSION_PATCH,
                         VS_RELEASE};
  Info->Version = Version;
  Info->Guid = ParseGuid(COURIER_GUID);
  Info->Title = L"Courier";
  Info->Description = L"Network messages";
  Info->Author = COURIER_WIDE(PLUGINS_MAKERS);
}

void WINAPI SetStartupInfoW(const PluginStartupInfo *Info) {
  PluginGuid = ParseGuid(COURIER_GUID);
  size_t Size = Info->StructSize < sizeof StartupInfo ? Info->StructSize : sizeof StartupInfo;
  memset(&StartupInfo, 0, sizeof StartupInfo);
  memcpy(&StartupInfo, Info, Size);
  memset(&StandardFunctions, 0, sizeof StandardFunctions);
  if (Info->FSF) {
    size_t FsfSize = Info->FSF->StructSize < sizeof StandardFunctions ? Info->FSF->StructSize
                                                                       : sizeof StandardFunctions;
    memcpy(&StandardFunctions, Info->FSF, FsfSize);
  }
  StartupInfo.FSF = &StandardFunctions;
  if (!CallGuarded(RunTakeOver, NULL)) ReleaseHeldBlocks();
}

void WINAPI GetPluginInfoW(PluginInfo *Info) {
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_VIEWER;
  MenuStrings[0] = HostMessageText(MPluginMenu);
  ConfigStrings[0] = HostMessageText(MConfigTitle);
  Info->PluginMenu.Guids = &MenuItemGuid;
  Info->PluginMenu.Strings = MenuStrings;
  Info->PluginMenu.Count = 1;
  Info->PluginConfig.Guids = &ConfigItemGuid;
  Info->PluginConfig.Strings = ConfigStrings;
  Info->PluginConfig.Count = 1;
}

// From a menu (and Plugin.Menu) the result must be null: anything else
// would be taken for a panel. A macro's Plugin.Call yields true when the
// message reached every recipient.
HANDLE WINAPI OpenW(const OpenInfo *Info) {
  int Sent = 0;
  if (!CallGuarded(RunOpen, &Sent)) {
    CallGuarded(RunFreeDialog, NULL);
    RecoverFromFailure();
  }
  if (Info && Info->OpenFrom == OPEN_FROMMACRO && Sent) return (HANDLE)1;
  return NULL;
}

intptr_t WINAPI ConfigureW(const ConfigureInfo *) {
  int Result = 0;
  if (!CallGuarded(RunConfigure, &Result)) {
    CallGuarded(RunFreeDialog, NULL);
    ReleaseHeldBlocks();
    return 0;
  }
  return Result;
}

}  // extern "C"
