// A minimal native plug-in for the real-host tier (never shipped): it shows
// that the tier installs a native DLL in the 3.x hosts, that the host knows
// it by our identity, and that settings reach it through the host's own
// store. Chosen from the plug-ins menu, it reads "Greeting" from its
// settings (taking it over once from the registry key a 1.x build would
// have used, when its store has none yet), counts "Opened" up by one and
// shows both.
#include "host/far3.h"
#include "version.h"

#include <stdio.h>
#include <wchar.h>

using namespace far3;

namespace {

// {A1DFAFDD-242D-43AB-B23F-58917585B9B1}
const GUID ProbeGuid = {0xa1dfafdd, 0x242d, 0x43ab, {0xb2, 0x3f, 0x58, 0x91, 0x75, 0x85, 0xb9, 0xb1}};
// {C9C14A9A-2BDA-4FC3-94B7-AB8BF6BA9E17}: its item in the plug-ins and configuration menus
const GUID ItemGuid = {0xc9c14a9a, 0x2bda, 0x4fc3, {0x94, 0xb7, 0xab, 0x8b, 0xf6, 0xba, 0x9e, 0x17}};
// {A7DA0580-638D-4C2D-8B8C-E670F646248A}: its message
const GUID MessageGuid = {0xa7da0580, 0x638d, 0x4c2d, {0x8b, 0x8c, 0xe6, 0x70, 0xf6, 0x46, 0x24, 0x8a}};

#define WIDEN_(x) L##x
#define WIDEN(x) WIDEN_(x)

PluginStartupInfo Info;
FarStandardFunctions Fsf;
const wchar_t *const Title = L"Tier probe";
const wchar_t *const Items[] = {Title};

// The 1.x key of the host, where a 1.x build keeps its settings.
const wchar_t *const OldKey = L"Software\\Far Manager\\Plugins\\Probe";

class Settings {
public:
  Settings() {
    FarSettingsCreate Create = {sizeof Create, ProbeGuid, INVALID_HANDLE_VALUE};
    if (Info.SettingsControl(INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING, &Create))
      Handle = Create.Handle;
  }
  ~Settings() {
    if (Handle != INVALID_HANDLE_VALUE) Info.SettingsControl(Handle, SCTL_FREE, 0, nullptr);
  }
  bool Get(const wchar_t *Name, wchar_t *Out, size_t Size) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_STRING, {}};
    if (Handle == INVALID_HANDLE_VALUE || !Info.SettingsControl(Handle, SCTL_GET, 0, &Item) ||
        !Item.Value.String)
      return false;
    swprintf(Out, Size, L"%ls", Item.Value.String);
    return true;
  }
  unsigned long long Number(const wchar_t *Name) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_QWORD, {}};
    if (Handle == INVALID_HANDLE_VALUE || !Info.SettingsControl(Handle, SCTL_GET, 0, &Item)) return 0;
    return Item.Value.Number;
  }
  void Set(const wchar_t *Name, const wchar_t *Text) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_STRING, {}};
    Item.Value.String = Text;
    if (Handle != INVALID_HANDLE_VALUE) Info.SettingsControl(Handle, SCTL_SET, 0, &Item);
  }
  void Set(const wchar_t *Name, unsigned long long Value) {
    FarSettingsItem Item = {sizeof Item, 0, Name, FST_QWORD, {}};
    Item.Value.Number = Value;
    if (Handle != INVALID_HANDLE_VALUE) Info.SettingsControl(Handle, SCTL_SET, 0, &Item);
  }

private:
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

void ShowSettings() {
  wchar_t Greeting[256] = L"(none)", Line1[300], Line2[64];
  unsigned long long Opened;
  {
    Settings S;
    if (!S.Get(L"Greeting", Greeting, 256)) {
      HKEY Key;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, OldKey, 0, KEY_READ, &Key) == ERROR_SUCCESS) {
        DWORD Type = 0, Bytes = sizeof Greeting - sizeof(wchar_t);
        wchar_t Old[256] = {};
        if (RegQueryValueExW(Key, L"Greeting", nullptr, &Type, (BYTE *)Old, &Bytes) == ERROR_SUCCESS &&
            Type == REG_SZ) {
          swprintf(Greeting, 256, L"%ls", Old);
          S.Set(L"Greeting", Greeting);
        }
        RegCloseKey(Key);
      }
    }
    Opened = S.Number(L"Opened") + 1;
    S.Set(L"Opened", Opened);
  }
  swprintf(Line1, 300, L"greeting: %ls", Greeting);
  swprintf(Line2, 64, L"opened: %llu", Opened);
  const wchar_t *Lines[] = {Title, Line1, Line2};
  Info.Message(&ProbeGuid, &MessageGuid, FMSG_MB_OK, nullptr, Lines, 3, 0);
}

}  // namespace

extern "C" {

__declspec(dllexport) void WINAPI GetGlobalInfoW(GlobalInfo *G) {
  G->StructSize = sizeof *G;
  G->MinFarVersion = MinimumHostVersion();
  G->Version = VersionInfo{PLUGINS_VERSION_MAJOR, PLUGINS_VERSION_MINOR, 0, PLUGINS_VERSION_PATCH,
                           VS_RELEASE};
  G->Guid = ProbeGuid;
  G->Title = Title;
  G->Description = L"The real-host tier's native probe";
  G->Author = WIDEN(PLUGINS_MAKERS);
}

__declspec(dllexport) void WINAPI SetStartupInfoW(const PluginStartupInfo *I) {
  Info = *I;
  Fsf = *I->FSF;
  Info.FSF = &Fsf;
}

__declspec(dllexport) void WINAPI GetPluginInfoW(PluginInfo *P) {
  P->StructSize = sizeof *P;
  P->Flags = PF_EDITOR;
  P->PluginMenu = PluginMenuItem{&ItemGuid, Items, 1};
  P->PluginConfig = PluginMenuItem{&ItemGuid, Items, 1};
}

__declspec(dllexport) HANDLE WINAPI OpenW(const OpenInfo *) {
  ShowSettings();
  return nullptr;
}

__declspec(dllexport) intptr_t WINAPI ConfigureW(const ConfigureInfo *) {
  ShowSettings();
  return 0;
}

}  // extern "C"
