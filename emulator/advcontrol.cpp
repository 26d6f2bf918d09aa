// The AdvControl service: the host's version, as each host played gives it.
#include "services.h"

namespace emu {

namespace {

constexpr FARDWORD MakeVersion(int Major, int Minor, int Build) {
  return (FARDWORD)Build << 16 | (FARDWORD)Major << 8 | (FARDWORD)Minor;
}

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
  if (E.TakeFault(Service::AdvControl, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  if (!E.FindPlugin(ModuleNumber, "AdvControl")) return 0;
  if (Command != ACTL_GETFARVERSION) {
    E.AddFailure("AdvControl: command " + std::to_string(Command) + " is not served");
    return 0;
  }
  FARDWORD Version = VersionOf(E.Profile);
  if (Param) *(FARDWORD *)Param = Version;
  return Version;
}

}  // namespace emu
