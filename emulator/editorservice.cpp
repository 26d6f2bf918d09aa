// The EditorControl service: the editor window, with faults on request.
#include "services.h"

namespace emu {

bool EditorControlFault(Emulator &E, int *Result, bool *NullText) {
  Fault F;
  *NullText = false;
  if (!E.TakeFault(Service::EditorControl, &F)) return false;
  if (F == Fault::ErrorResult) return *Result = 0, true;
  if (F == Fault::Ignored) return *Result = 1, true;
  if (F == Fault::NullText) *NullText = true;
  else E.RaiseFault(F);
  return false;
}

int WINAPI EditorControlService(int Command, void *Param) {
  Emulator &E = Host();
  int Faulted;
  bool NullText;
  if (EditorControlFault(E, &Faulted, &NullText)) return Faulted;
  E.Editor.SetProfile(E.Profile);
  int Result = E.Editor.Control(Command, Param);  // records the call
  if (Command == ECTL_PROCESSINPUT && Param) {
    // The plug-ins first, the one calling too; the answer is 1 whatever
    // became of the record. 3.0 offers a mouse record to them once more on
    // its way to the editor.
    const INPUT_RECORD &Rec = *(const INPUT_RECORD *)Param;
    if (Rec.EventType != MOUSE_EVENT || E.Profile != HostProfile::Later || !E.OfferToPlugins(Rec))
      E.DispatchEditorInput(Rec);
    Result = 1;
  }
  E.TellChanges();  // a native plug-in hears of a 1.x plug-in's edits too
  if (NullText && Param) {
    if (Command == ECTL_GETSTRING) ((EditorGetString *)Param)->StringText = nullptr;
    if (Command == ECTL_GETINFO) ((EditorInfo *)Param)->FileName = nullptr;
  }
  return Result;
}

}  // namespace emu
