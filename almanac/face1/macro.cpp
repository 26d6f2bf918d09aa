// Calls from the host's macros: where the macro ran, and its argument.
#include "face1.h"

#include <stdio.h>
#include <string.h>

// The host's answer to "which window is current", as an origin; the command
// line where it can't tell (what the menu did before it asked).
static int CurrentWindowOrigin(FARAPIADVCONTROL AdvControl) {
  if (!AdvControl) return OPEN_PLUGINSMENU;
  WindowInfo Info;
  memset(&Info, 0, sizeof Info);
  Info.Pos = -1;
  if (!AdvControl(StartupInfo.ModuleNumber, ACTL_GETWINDOWINFO, &Info))
    return OPEN_PLUGINSMENU;
  switch (Info.Type) {
    case WTYPE_PANELS: return OPEN_PLUGINSMENU;
    case WTYPE_EDITOR: return OPEN_EDITOR;
  }
  // A viewer, a dialog, a menu, help: nothing there takes typed text, and the
  // command line is hidden behind it. The clipboard keeps the text.
  return OPEN_VIEWER;
}

int CallOrigin(int OpenFrom, FARAPIADVCONTROL AdvControl) {
  if (!(OpenFrom & OPEN_FROMMACRO)) return OpenFrom;
  switch (OpenFrom & 0xFFFF) {
    case MACROAREA_EDITOR: return OPEN_EDITOR;
    case MACROAREA_VIEWER: return OPEN_VIEWER;
    case MACROAREA_SHELL:
    case MACROAREA_INFOPANEL:
    case MACROAREA_QVIEWPANEL:
    case MACROAREA_TREEPANEL: return OPEN_PLUGINSMENU;
  }
  // No area given (the 1.7x host), or one without a place of its own.
  return CurrentWindowOrigin(AdvControl);
}

// Copies the text at Address into Buffer (cut to fit) while the memory there
// can be read; false when not even its first byte can.
static int CopyReadableText(UINT_PTR Address, char *Buffer, size_t Size) {
  size_t Len = 0;
  while (Len + 1 < Size) {
    MEMORY_BASIC_INFORMATION Region;
    const char *At = (const char *)Address + Len;
    if (!VirtualQuery(At, &Region, sizeof Region) || Region.State != MEM_COMMIT ||
        (Region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) ||
        !(Region.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)))
      break;
    const char *End = (const char *)Region.BaseAddress + Region.RegionSize;
    while (At < End && Len + 1 < Size) {
      if (!*At) {
        Buffer[Len] = 0;
        return 1;
      }
      Buffer[Len++] = *At++;
    }
  }
  Buffer[Len] = 0;
  return Len > 0 || Len + 1 >= Size;
}

void ArgumentText(INT_PTR Item, char *Buffer, size_t Size) {
  Buffer[0] = 0;
  if (!Item) return;
  // The lowest 64 KB are never mapped: such an Item is a number.
  if ((UINT_PTR)Item < 0x10000 || !CopyReadableText((UINT_PTR)Item, Buffer, Size))
    snprintf(Buffer, Size, "%lld", (long long)Item);
}
