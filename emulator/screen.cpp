// SaveScreen and RestoreScreen: handles, each screen restored once.
#include "services.h"

namespace emu {

void *WINAPI SaveScreenService(int, int, int, int) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::SaveScreen, &F)) {
    // Both ErrorResult and NullText yield a null handle.
    if (F == Fault::ErrorResult || F == Fault::NullText) return nullptr;
    E.RaiseFault(F);
  }
  // Handles are counter values, not memory: they step by 4 from 0x5C00, so the first is 0x5C04.
  // Each is recorded as not yet restored.
  static uintptr_t Next = 0x5C00;
  HANDLE H = (HANDLE)(Next += 4);
  E.Screens.push_back({H, false});
  return H;
}

void WINAPI RestoreScreenService(void *Handle) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::RestoreScreen, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return;
    E.RaiseFault(F);
  }
  // A null handle skips the lookup and is never a failure.
  if (!Handle) return;  // the host repaints the whole screen
  for (auto &S : E.Screens)
    if (S.first == Handle) {
      // A second restore of the same handle is a failure, and so is a handle not found in
      // E.Screens.
      if (S.second) E.AddFailure("RestoreScreen: a screen was restored twice");
      S.second = true;
      return;
    }
  E.AddFailure("RestoreScreen: a handle that SaveScreen never gave");
}

}  // namespace emu
