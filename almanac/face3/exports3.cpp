// The native exports, and the host's services as Almanac asks for them.
#include "almanac.h"
#include "face3.h"
#include "guids.h"
#include "host/identity3.h"
#include "system.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using namespace far3;

// The host's startup record, copied in SetStartupInfoW; every host call in this file goes through
// its function pointers.
PluginStartupInfo Info;
// A copy of the host's standard functions owned by this module, so Info.FSF still points at valid
// memory after SetStartupInfoW returns.
FarStandardFunctions Standard;
// Set to 1 only after SetStartupInfoW has filled Info; HostMessage and the settings store check it
// before calling through Info.
int InfoReceived;
HMODULE ModuleHandle;

int HostReady() { return InfoReceived; }

// Before the startup info arrives Info is still zeroed, so no message is looked up and null comes
// back.
const wchar_t *HostMessage(int Number) {
  if (!InfoReceived) return NULL;
  return Info.GetMsg(&AlmanacGuid, Number);
}

// True only for a non-null Help equal to Topic; a null Help never matches.
static int Matches(const wchar_t *Help, const wchar_t *Topic) {
  return Help && !wcscmp(Help, Topic);
}

enum { MOST_MENU_ITEMS = 16 };

int HostMenu(const wchar_t *Title, const wchar_t *Bottom, const wchar_t *Help,
             const int *BreakKeys, int *BreakCode, const HostMenuItem *Items, int Count) {
  FarMenuItem Shown[MOST_MENU_ITEMS];
  FarKey Keys[8];
  // Items past MOST_MENU_ITEMS are dropped, and the host is told the reduced Count.
  if (Count > MOST_MENU_ITEMS) Count = MOST_MENU_ITEMS;
  // Zeroing leaves every field of the host's items cleared except the text and the selected flag
  // set below.
  memset(Shown, 0, sizeof Shown);
  for (int I = 0; I < Count; I++) {
    Shown[I].Text = Items[I].Text;
    Shown[I].Flags = Items[I].Selected ? MIF_SELECTED : 0;
  }
  int K = 0;
  // At most seven keys are copied, leaving room in Keys[8] for the zero entry that ends the host's
  // list; a null BreakKeys gives only that entry.
  for (; BreakKeys && BreakKeys[K] && K < 7; K++) {
    Keys[K].VirtualKeyCode = (WORD)BreakKeys[K];
    Keys[K].ControlKeyState = 0;
  }
  Keys[K].VirtualKeyCode = 0, Keys[K].ControlKeyState = 0;
  intptr_t Code = -1;
  // The help topic picks the menu's identity: "Formats" gives the formats menu's, any other topic
  // or null the main menu's.
  const GUID *Id = Matches(Help, L"Formats") ? &FormatsMenuGuid : &MainMenuGuid;
  intptr_t R = Info.Menu(&AlmanacGuid, Id, -1, -1, 0, FMENU_WRAPMODE, Title, Bottom, Help, Keys,
                         &Code, Shown, (size_t)Count);
  // Code starts at -1, which callers read as Enter; a break key gives its index, e.g. with
  // {VK_INSERT, VK_F4, VK_DELETE, 0} F4 gives 1.
  if (BreakCode) *BreakCode = (int)Code;
  return (int)R;
}

int HostBox(unsigned Flags, const wchar_t *Help, const wchar_t *const *Lines, int Count,
            int Buttons) {
  // An error box takes ErrorBoxGuid whatever its topic; otherwise "Formats" gives DeleteBoxGuid,
  // "Indicator" RefusedBoxGuid, and anything else, null included, NothingBoxGuid.
  const GUID *Id = (Flags & BOX_ERROR)          ? &ErrorBoxGuid
                   : Matches(Help, L"Formats")   ? &DeleteBoxGuid
                   : Matches(Help, L"Indicator") ? &RefusedBoxGuid
                                                 : &NothingBoxGuid;
  // Only the two flags of host.h are mapped; any other bit of Flags is dropped.
  Flags64 HostFlags = ((Flags & BOX_WARNING) ? FMSG_WARNING : 0) |
                      ((Flags & BOX_ERROR) ? FMSG_ERRORTYPE : 0);
  return (int)Info.Message(&AlmanacGuid, Id, HostFlags, Help, Lines, (size_t)Count, Buttons);
}

void HostInsertIntoEditor(const wchar_t *Text) {
  Info.EditorControl(CURRENT_EDITOR, ECTL_INSERTTEXT, 0, (void *)Text);
}

void HostInsertIntoCommandLine(const wchar_t *Text) {
  Info.PanelControl(FAR3_PANEL_ACTIVE, FCTL_INSERTCMDLINE, 0, (void *)Text);
}

int HostPutOnClipboard(const wchar_t *Text) { return PutClipboardText(Text); }

int HostReadCells(int X, int Y, HostCell *Cells, int Count) {
  return ReadConsoleCells(X, Y, Cells, Count, ReadConsoleOutputW, NULL);
}

void HostWriteCells(int X, int Y, const HostCell *Cells, int Count) {
  WriteConsoleCells(X, Y, Cells, Count, WriteConsoleOutputW, NULL);
}

void HostGetTitle(wchar_t *Buffer, size_t Size) {
  // A zero Size writes nothing. Otherwise the buffer starts empty, so a failed GetConsoleTitleW
  // leaves an empty text, and the last character is forced to 0 so the result always ends.
  if (!Size) return;
  Buffer[0] = 0;
  GetConsoleTitleW(Buffer, (DWORD)Size);
  Buffer[Size - 1] = 0;
}

void HostSetTitle(const wchar_t *Text) { SetConsoleTitleW(Text); }

// Where a macro ran, as a place: the panels' command line, the editor, else
// the clipboard (nothing else takes typed text).
static int MacroPlace() {
  switch ((int)Info.MacroControl(&AlmanacGuid, MCTL_GETAREA, 0, NULL)) {
    case MACROAREA_EDITOR: return PLACE_EDITOR;
    case MACROAREA_SHELL:
    case MACROAREA_INFOPANEL:
    case MACROAREA_QVIEWPANEL:
    case MACROAREA_TREEPANEL: return PLACE_PANELS;
  }
  return PLACE_VIEWER;
}

// A macro's first argument as text: a text as it came, a number in decimal
// (a fraction as written), anything else as no argument.
static void ArgumentText(const OpenMacroInfo *Macro, wchar_t *Buffer, size_t Size) {
  // Emptied first so that every early return, and any value type not handled below, gives no
  // argument; Size must be at least 1.
  Buffer[0] = 0;
  // A StructSize below this build's record means Count and Values may lie past what the host
  // filled in.
  if (!Macro || Macro->StructSize < sizeof *Macro || !Macro->Count || !Macro->Values) return;
  const FarMacroValue &V = Macro->Values[0];
  switch (V.Type) {
    case FMVT_STRING: {
      const wchar_t *Text = V.Value.String ? V.Value.String : L"";
      size_t N = 0;
      // At most Size - 1 characters are copied; e.g. Size 4 and "12345" give "123".
      for (; Text[N] && N + 1 < Size; N++) Buffer[N] = Text[N];
      Buffer[N] = 0;
      break;
    }
    case FMVT_INTEGER: {
      char Number[32];
      snprintf(Number, sizeof Number, "%lld", V.Value.Integer);
      AsciiToWide(Buffer, Size, Number);
      break;
    }
    case FMVT_DOUBLE: {
      double D = V.Value.Double;
      char Number[64] = "";
      // A whole value below 1e15 in magnitude prints as an integer, e.g. 42.0 as "42"; any other
      // value below 1e300 uses %g, e.g. 2.5 as "2.5"; NaN (where D != D) and larger or infinite
      // values leave Number empty, so no argument.
      if (D == D && fabs(D) < 1e15 && D == floor(D)) snprintf(Number, sizeof Number, "%lld", (long long)D);
      else if (D == D && fabs(D) < 1e300) snprintf(Number, sizeof Number, "%g", D);
      AsciiToWide(Buffer, Size, Number);
      break;
    }
  }
}

// What a macro's call gives back: the text delivered. The host copies it
// after OpenW has returned.
static wchar_t MacroResultText[SETTING_TEXT_SIZE];
// The one value MacroResult hands back, pointing at MacroResultText; both are static because the
// host reads them after OpenW has returned.
static FarMacroValue MacroResultValue;
static FarMacroCall MacroResult;

static HANDLE OpenFromMacro(const OpenMacroInfo *Macro) {
  static wchar_t Argument[SETTING_TEXT_SIZE];
  int From = MacroPlace();
  ArgumentText(Macro, Argument, SETTING_TEXT_SIZE);
  // When DeliverMacroArgument returns 0, Almanac opens at the macro's place and the non-null
  // handle 1 goes back carrying no value; otherwise its text returns to the macro as a single
  // string.
  if (!DeliverMacroArgument(Argument, From, MacroResultText)) {
    OpenAlmanac(From);
    return (HANDLE)1;
  }
  MacroResultValue.Type = FMVT_STRING;
  MacroResultValue.Value.String = MacroResultText;
  MacroResult.StructSize = sizeof MacroResult;
  MacroResult.Count = 1;
  MacroResult.Values = &MacroResultValue;
  MacroResult.Callback = NULL;
  MacroResult.CallbackData = NULL;
  return (HANDLE)&MacroResult;
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
  // Only process attach is handled, keeping the module's handle; TRUE lets loading go on for every
  // reason.
  if (Reason == DLL_PROCESS_ATTACH) ModuleHandle = Instance;
  return TRUE;
}

void WINAPI GetGlobalInfoW(GlobalInfo *G) {
  DescribePlugin(G, AlmanacGuid, L"Almanac", L"Date and time");
}

void WINAPI SetStartupInfoW(const PluginStartupInfo *I) {
  memset(&Info, 0, sizeof Info);
  // Copies the smaller of the host's record and this build's, zero-filling the rest so that fields
  // a smaller host record lacks read as null.
  memcpy(&Info, I, I->StructSize < sizeof Info ? I->StructSize : sizeof Info);
  if (I->FSF) {
    memset(&Standard, 0, sizeof Standard);
    memcpy(&Standard, I->FSF,
           I->FSF->StructSize < sizeof Standard ? I->FSF->StructSize : sizeof Standard);
    // The standard functions are copied the same way and Info.FSF repointed at the copy.
    Info.FSF = &Standard;
  }
  // Set before settings are taken over and Almanac started, because OpenStore refuses to open the
  // store until it is set.
  InfoReceived = 1;
  TakeOverSettings();
  StartAlmanac();
  CloseSettings();
}

void WINAPI GetPluginInfoW(PluginInfo *P) {
  static const wchar_t *Strings[1];
  P->StructSize = sizeof *P;
  P->Flags = PF_EDITOR | PF_VIEWER | PF_DIALOG;
  // One static string names both the menu entry and any configuration entry, since the host reads
  // it after the call; before messages are available it falls back to "Almanac".
  Strings[0] = HostMessage(MTitle);
  if (!Strings[0]) Strings[0] = L"Almanac";
  P->PluginMenu.Guids = &PluginMenuGuid;
  P->PluginMenu.Strings = Strings;
  P->PluginMenu.Count = 1;
  if (ListedForConfiguration()) {
    P->PluginConfig.Guids = &ConfigMenuGuid;
    P->PluginConfig.Strings = Strings;
    P->PluginConfig.Count = 1;
  } else {
    // Without a configuration entry the fields are cleared so the host lists none.
    P->PluginConfig.Guids = NULL;
    P->PluginConfig.Strings = NULL;
    P->PluginConfig.Count = 0;
  }
  // Each export ends by freeing any settings store it opened, which is what saves it.
  CloseSettings();
}

HANDLE WINAPI OpenW(const OpenInfo *O) {
  HANDLE Result = NULL;
  // Only a macro call can return a non-null handle; every other origin opens Almanac and returns
  // null, and any origin not listed counts as the panels.
  switch (O->OpenFrom) {
    case OPEN_FROMMACRO: Result = OpenFromMacro((const OpenMacroInfo *)O->Data); break;
    case OPEN_EDITOR: OpenAlmanac(PLACE_EDITOR); break;
    // A viewer or a dialog takes no typed text: the clipboard keeps it.
    case OPEN_VIEWER:
    case OPEN_DIALOG: OpenAlmanac(PLACE_VIEWER); break;
    default: OpenAlmanac(PLACE_PANELS); break;
  }
  CloseSettings();
  return Result;
}

intptr_t WINAPI ConfigureW(const ConfigureInfo *) {
  intptr_t R = ConfigureAlmanac();
  CloseSettings();
  return R;
}

intptr_t WINAPI ProcessSynchroEventW(const ProcessSynchroEventInfo *S) {
  // Only the common synchronisation event steps the clock; any other event or a null record is
  // ignored.
  if (S && S->Event == SE_COMMONSYNCHRO) ClockSynchro(S->Param);
  return 0;
}

void WINAPI ExitFARW(const ExitInfo *) {
  // The clock's thread is stopped before the store is freed.
  StopClock();
  CloseSettings();
}

}  // extern "C"
