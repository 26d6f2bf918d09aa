// The Control service: the panels' command line.
#include "services.h"

#include <algorithm>
#include <string.h>

namespace emu {

int WINAPI ControlService(void *hPlugin, int Command, void *Param) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::Control, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  // Any real panel handle is refused and recorded as a failure, since only the command line is
  // modelled.
  if (hPlugin != INVALID_HANDLE_VALUE) {
    E.AddFailure("Control: only the command line (INVALID_HANDLE_VALUE) is served");
    return 0;
  }
  switch (Command) {
    case FCTL_INSERTCMDLINE: {
      if (!Param) return 0;
      std::string T((const char *)Param);
      // The cursor is clamped before inserting, so a cursor past the end inserts at the end:
      // cursor 10 on a 4-character line inserts at 4.
      E.CommandLineCursor = std::min(E.CommandLineCursor, E.CommandLine.size());
      E.CommandLine.insert(E.CommandLineCursor, T);
      // The cursor lands just after the inserted text.
      E.CommandLineCursor += T.size();
      return 1;
    }
    case FCTL_SETCMDLINE:
      if (!Param) return 0;
      E.CommandLine = (const char *)Param;
      E.CommandLineCursor = E.CommandLine.size();
      return 1;
    case FCTL_GETCMDLINE:
      if (!Param) return 0;
      // At most 1023 bytes are copied and byte 1023 is always zeroed, so the caller's buffer must
      // hold 1024 bytes; a longer line is cut.
      strncpy((char *)Param, E.CommandLine.c_str(), 1023);
      ((char *)Param)[1023] = 0;
      return 1;
  }
  E.AddFailure("Control: command " + std::to_string(Command) + " is not served");
  return 0;
}

}  // namespace emu
