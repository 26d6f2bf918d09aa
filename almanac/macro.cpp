// Calls from the host's macros: where the macro ran, and what its argument
// asks for.
#include "almanac.h"

#include <stdio.h>
#include <string.h>

enum { ARGUMENT_SIZE = SETTING_TEXT_SIZE };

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

// The macro's first argument as text: a text as it came, a number (what no
// address can be) in decimal. Empty when there is none.
static void ArgumentText(INT_PTR Item, char *Buffer, size_t Size) {
  Buffer[0] = 0;
  if (!Item) return;
  // The lowest 64 KB are never mapped: such an Item is a number.
  if ((UINT_PTR)Item < 0x10000 || !CopyReadableText((UINT_PTR)Item, Buffer, Size))
    snprintf(Buffer, Size, "%lld", (long long)Item);
}

// "0" to "9" name the formats menu's slots, "11" the calendar's; -1 for any
// other text.
static int SlotNumber(const char *Text) {
  size_t Len = strlen(Text);
  if (Len < 1 || Len > 2 || strspn(Text, "0123456789") != Len) return -1;
  int Slot = Len == 1 ? Text[0] - '0' : (Text[0] - '0') * 10 + Text[1] - '0';
  return Slot <= 9 || Slot == CALENDAR_SLOT ? Slot : -1;
}

int DeliverMacroArgument(INT_PTR Item, int Origin) {
  static char Argument[ARGUMENT_SIZE], Format[SETTING_TEXT_SIZE];
  ArgumentText(Item, Argument, sizeof Argument);
  if (!Argument[0]) return 0;
  int Slot = SlotNumber(Argument);
  if (Slot < 0) {
    DeliverByOrigin(Argument, Origin, 0);
    return 1;
  }
  DWORD Mode = 0;
  ReadSlotRecord(Slot, NULL, Format, &Mode);
  int Where = Slot == 0 ? MStandardFormatWhere
              : Slot == CALENDAR_SLOT ? MCalendarFormatWhere
                                      : MSlotFormatWhere;
  // As the formats menu delivers the slot: by origin or to the clipboard.
  if (Mode & MODE_INSERT) DeliverByOrigin(Format, Origin, Where);
  else PutOnClipboard(Format, NULL, Where);
  return 1;
}
