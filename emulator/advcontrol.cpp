// The AdvControl service: the host's version, as each host played gives it.
#include "services.h"

#include <stdio.h>

namespace emu {

namespace {

// Packs the build into the high 16 bits, the major version into bits 8 to 15 and the minor into
// bits 0 to 7; for example MakeVersion(1, 75, 2634) gives 2634 << 16 | 1 << 8 | 75 = 0x0A4A014B.
constexpr FARDWORD MakeVersion(int Major, int Minor, int Build) {
  return (FARDWORD)Build << 16 | (FARDWORD)Major << 8 | (FARDWORD)Minor;
}

// Classic, and any profile value not listed, falls through to version 1.75 build 2634.
FARDWORD VersionOf(HostProfile Profile) {
  switch (Profile) {
    case HostProfile::Later: return MakeVersion(3, 0, 6110);  // what the 3.0 layer answers
    case HostProfile::Later20: return MakeVersion(2, 0, 1807);
    case HostProfile::Early: return MakeVersion(1, 70, 1282);  // before 1.70 beta 5
    case HostProfile::Classic: break;
  }
  return MakeVersion(1, 75, 2634);
}

}  // namespace

intptr_t WINAPI AdvControlService(intptr_t ModuleNumber, int Command, void *Param) {
  Emulator &E = Host();
  Fault F;
  // A fault queued for this service either makes the call return 0 at once (ErrorResult, NullText)
  // or is raised before any work is done.
  if (E.TakeFault(Service::AdvControl, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  if (!E.FindPlugin(ModuleNumber, "AdvControl")) return 0;
  if (Command == ACTL_GETWINDOWINFO) {
    // Every host here answers it; Pos -1 is the current window.
    auto *Info = (WindowInfo *)Param;
    // A null Param or any position other than -1 and 0 gets 0.
    if (!Info || (Info->Pos != -1 && Info->Pos != 0)) return 0;
    Info->Type = E.Window;
    Info->Modified = 0;
    Info->Current = 1;
    // Every window type besides editor, viewer and panels is named "Dialog".
    const char *Name = E.Window == WTYPE_EDITOR ? "Edit" : E.Window == WTYPE_VIEWER ? "View"
                       : E.Window == WTYPE_PANELS ? "Panels" : "Dialog";
    snprintf(Info->TypeName, sizeof Info->TypeName, "%s", Name);
    Info->Name[0] = 0;
    return 1;
  }
  if (Command != ACTL_GETFARVERSION) {
    E.AddFailure("AdvControl: command " + std::to_string(Command) + " is not served");
    return 0;
  }
  FARDWORD Version = VersionOf(E.Profile);
  // The version is written through Param only when it is non-null, and is returned either way.
  if (Param) *(FARDWORD *)Param = Version;
  return Version;
}

}  // namespace emu
