// A native plug-in for the emulator's own tests: it keeps the startup record
// for the test to call the services through, tells what the host handed it,
// and answers a macro call with the values it was given.
#include "probe3.h"

#include <string.h>

using namespace far3;

namespace {

// The probe's own copies of the host's startup record and standard functions, its Info.FSF pointed
// at Fsf.
PluginStartupInfo Info;
FarStandardFunctions Fsf;

}  // namespace

extern "C" {

// LastEditorEvent and LastOpenFrom start at -1 so a test can tell that no such call came; Startup
// points at Info from the start.
__declspec(dllexport) ProbeState Probe = {
    {sizeof(GlobalInfo), {3, 0, 0, 6105, VS_RELEASE}, {1, 2, 3, 4, VS_RELEASE},
     {0x6b1f0c2e, 0x4a57, 0x4c1d, {0x9d, 0x35, 0x11, 0x52, 0x7e, 0x08, 0xc4, 0x90}},
     L"Probe", L"A plug-in for the emulator's tests", L"The tests", nullptr},
    0, 0, nullptr, &Info, 0, 0, 0, 0, 0, nullptr, -1, -1, {}, {}, 0, nullptr};

// The host's StructSize is kept unless the test set Identity.StructSize to zero, which is then
// handed back as it stands.
void WINAPI GetGlobalInfoW(GlobalInfo *G) {
  size_t Size = G->StructSize;
  *G = Probe.Identity;
  if (Probe.Identity.StructSize) G->StructSize = Size;
}

void WINAPI SetStartupInfoW(const PluginStartupInfo *S) {
  Probe.StartupSize = S->StructSize;
  Probe.FsfSize = S->FSF->StructSize;
  Probe.StartupRecord = S;
  Info = *S;
  Fsf = *S->FSF;
  Info.FSF = &Fsf;
}

void WINAPI GetPluginInfoW(PluginInfo *P) {
  static const GUID Items[] = {{0x1d3e5c7a, 0x2b4f, 0x4e6d, {0x8a, 0x9c, 0x0b, 0x1d, 0x2e, 0x3f, 0x40, 0x51}}};
  static const wchar_t *Strings[] = {L"Probe"};
  P->Flags = PF_EDITOR | PF_VIEWER;
  P->PluginMenu.Guids = Items;
  P->PluginMenu.Strings = Strings;
  P->PluginMenu.Count = 1;
}

// Counts each call into the int that Data points at, here Probe.CallbacksSeen.
static void WINAPI Callback(void *Data, FarMacroValue *, size_t) { ++*(int *)Data; }

HANDLE WINAPI OpenW(const OpenInfo *O) {
  Probe.LastOpenFrom = O->OpenFrom;
  Probe.LastOpenGuid = *O->Guid;
  if (O->OpenFrom != OPEN_FROMMACRO) return nullptr;
  const OpenMacroInfo *M = (const OpenMacroInfo *)O->Data;
  if (!M->Count) return nullptr;
  // The host's values live for this call only: they are copied.
  static FarMacroValue Copies[16];
  static wchar_t Texts[16][64];
  // At most 16 values, each string cut to 63 characters; the static Texts are zeroed and their
  // last slot never written, so each stays terminated.
  size_t N = M->Count < 16 ? M->Count : 16;
  for (size_t I = 0; I < N; I++) {
    Copies[I] = M->Values[I];
    if (M->Values[I].Type == FMVT_STRING) {
      wcsncpy(Texts[I], M->Values[I].Value.String, 63);
      Copies[I].Value.String = Texts[I];
    }
  }
  // Copies and Result are static, so a later macro call overwrites what an earlier one returned.
  Probe.Result = {sizeof(FarMacroCall), N, Copies, Callback, &Probe.CallbacksSeen};
  return &Probe.Result;
}

intptr_t WINAPI ProcessEditorInputW(const ProcessEditorInputInfo *I) {
  Probe.InputSeen++;
  if (Probe.OnInput) Probe.OnInput(&I->Rec);
  return Probe.ClaimInput;
}

intptr_t WINAPI ProcessEditorEventW(const ProcessEditorEventInfo *I) {
  Probe.LastEditorEvent = I->Event;
  if (I->Event == EE_CHANGE) {
    const EditorChange *C = (const EditorChange *)I->Param;
    // Only the first 64 changes are recorded, but every one is counted.
    if (Probe.ChangesSeen < 64) {
      Probe.Changes[Probe.ChangesSeen][0] = C->Type;
      Probe.Changes[Probe.ChangesSeen][1] = (int)C->StringNumber;
    }
    Probe.ChangesSeen++;
    EditorInfo Ed = {sizeof Ed};
    // The editor is asked for its info from inside the change event itself, and the answer is kept
    // for the test.
    Probe.InfoInsideChange = Info.EditorControl(-1, ECTL_GETINFO, 0, &Ed);
  }
  return 0;
}

intptr_t WINAPI ProcessSynchroEventW(const ProcessSynchroEventInfo *I) {
  Probe.SynchroSeen++;
  Probe.SynchroThread = GetCurrentThreadId();
  Probe.SynchroParam = I->Param;
  return 0;
}

void WINAPI ExitFARW(const ExitInfo *) { Probe.ExitSeen++; }

}  // extern "C"
