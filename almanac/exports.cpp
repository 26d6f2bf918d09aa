/*
 * Entry points the host calls. DllMain records the module; SetStartupInfo keeps the host's record
 * and root key, loads the format list and binds Dialog.gen; GetPluginInfo names Almanac in the
 * host's menus; OpenPlugin and Configure run the main menu. OpenPlugin first delivers a macro's
 * argument without any menu, and shows nothing when the dialog library could not be bound. The
 * four menu items lead to quick insert, the formats menu, the time on the screen and the calendar.
 */
#include "almanac.h"

#include <stdio.h>
#include <string.h>

HMODULE ModuleHandle;
PluginStartupInfo StartupInfo;
int StartupReceived;
int DialogLibraryReady;
char RootKeyCopy[ROOT_KEY_SIZE];
int RootKeyUsable;

static const char *PluginTitle;
static const char *MenuStrings[1];
static FarMenuItem MainMenuItems[4];
static char QuickFormat[SETTING_TEXT_SIZE];
// The host's AdvControl, where its record holds it (past the kept part).
static FARAPIADVCONTROL HostAdvControl;

const char *MessageText(int Number) {
  if (!StartupReceived) return NULL;
  return StartupInfo.GetMsg(StartupInfo.ModuleNumber, Number);
}

const char *Msg(int Number) {
  const char *T = MessageText(Number);
  return T ? T : "";
}

// Returns the chosen item (0 to 3) or -1; F4, and every choice from the
// configuration menu, opens the item's settings.
static int ShowMainMenu(int FromConfigure) {
  // BreakCode receives the index of the break key pressed, 0 for F4, and stays -1 when the menu
  // closed any other way.
  static const int BreakKeys[] = {VK_F4, 0};
  for (int I = 0; I < 4; I++) {
    FarMenuItem &Item = MainMenuItems[I];
    snprintf(Item.Text, sizeof Item.Text, "%s", Msg(MQuickInsert + I));
    Item.Selected = Item.Checked = Item.Separator = 0;
  }
  for (;;) {
    int BreakCode = -1;
    int R = StartupInfo.Menu(StartupInfo.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE, Msg(MMenuTitle),
                             Msg(MMainBottom), "Contents", BreakKeys, &BreakCode, MainMenuItems,
                             4);
    // From the configuration menu a plain choice opens its settings; from the plug-ins' menu only
    // F4 does.
    if (BreakCode == 0 || FromConfigure) {
      switch (R) {
        case 0: ShowSettingsDialog("Auto"); break;
        case 1: ShowSettingsDialog("Menu"); break;
        case 2: ShowIndicatorSettings(); break;
        case 3: ShowCalendarFormatDialog(); break;
      }
    }
    // Marking the returned item makes the menu reopen on it after F4.
    for (int I = 0; I < 4; I++) MainMenuItems[I].Selected = I == R;
    // Only F4 loops back; Enter or Escape return the item or -1.
    if (BreakCode == -1) return R;
  }
}

static void QuickInsert(int OpenFrom) {
  DeliverByOrigin(ReadSettingFormat("Auto", QuickFormat, 1), OpenFrom, MQuickFormatWhere);
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
  if (Reason == DLL_PROCESS_ATTACH) ModuleHandle = Instance;
  return TRUE;
}

void WINAPI SetStartupInfo(const PluginStartupInfo *Info) {
  memcpy(&StartupInfo, Info, sizeof StartupInfo);
  StartupReceived = 1;
  // A null root key is taken as empty.
  const char *Root = Info->RootKey ? Info->RootKey : "";
  size_t Len = strnlen(Root, ROOT_KEY_SIZE);
  // A longer root would name some other key if cut: use none instead.
  RootKeyUsable = Len < ROOT_KEY_SIZE;
  // For example, a root of ROOT_KEY_SIZE characters with no terminator among them gives Len equal
  // to ROOT_KEY_SIZE, so the copy stays empty.
  memcpy(RootKeyCopy, Root, RootKeyUsable ? Len : 0);
  RootKeyCopy[RootKeyUsable ? Len : 0] = 0;
  // From here RootKey refers to the plug-in's copy, not the host's string.
  StartupInfo.RootKey = RootKeyCopy;
  const PluginStartupInfoTail *Tail = STARTUP_INFO_TAIL_THROUGH(Info, AdvControl);
  HostAdvControl = Tail ? Tail->AdvControl : NULL;
  LoadFormatList();
  // The dialog services follow the kept part where the host's record is that long.
  DialogLibraryReady = BindDialogLibrary(ModuleHandle, &StartupInfo,
                                         STARTUP_INFO_TAIL_THROUGH(Info, DefaultDlgProc));
  // QuickFormat is filled again by ReadSettingFormat at each quick insert.
  QuickFormat[0] = 0;
  IndicatorFormat[0] = 0;
}

void WINAPI GetPluginInfo(PluginInfo *Info) {
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_VIEWER;
  // PluginTitle and MenuStrings are static so the pointers handed to the host stay valid after
  // this returns.
  PluginTitle = Msg(MTitle);
  MenuStrings[0] = PluginTitle;
  Info->PluginMenuStrings = MenuStrings;
  Info->PluginMenuStringsNumber = 1;
  HKEY Key = OpenAlmanacKey("Config", 1);
  // Only when NoUseMenu reads 0 is Almanac listed in the configuration menu.
  if (ReadNumber(Key, "NoUseMenu") == 0) {
    Info->PluginConfigStrings = MenuStrings;
    Info->PluginConfigStringsNumber = 1;
  } else {
    Info->PluginConfigStrings = NULL;
    Info->PluginConfigStringsNumber = 0;
  }
}

HANDLE WINAPI OpenPlugin(int OpenFrom, INT_PTR Item) {
  // A macro's call does what the menu does where the macro ran; with an
  // argument (a slot number or a format) it delivers without the menu.
  int FromMacro = (OpenFrom & OPEN_FROMMACRO) != 0;
  // The macro flag is read before CallOrigin turns OpenFrom into a place.
  OpenFrom = CallOrigin(OpenFrom, HostAdvControl);
  if (FromMacro && DeliverMacroArgument(Item, OpenFrom)) return INVALID_HANDLE_VALUE;
  if (!DialogLibraryReady) return INVALID_HANDLE_VALUE;
  switch (ShowMainMenu(0)) {
    case 0:
      QuickInsert(OpenFrom);
      break;
    case 1: {
      DialogHandle Main = NULL;
      int Slot = 0;
      // A result of 7 means deliver: item 6 holds the format, and item 1's state chooses insertion
      // by origin over the clipboard; slot 0 reports the standard format's location when nothing
      // comes.
      if (ShowFormatsMenu(&Main, &Slot) == 7) {
        const char *Format = Dlg.GetItemData(Main, 6);
        int Where = Slot == 0 ? MStandardFormatWhere : MSlotFormatWhere;
        if (Format) {
          if (Dlg.GetItemStatus(Main, 1)) DeliverByOrigin(Format, OpenFrom, Where);
          else PutOnClipboard(Format, NULL, Where);
        }
        Dlg.FreeDialog(Main);
      }
      break;
    }
    case 2:
      // With a clock running, this item stops it only when KeptSwitchMode is 1; with none running
      // it starts one.
      if (IndicatorRunning && KeptSwitchMode == 1) InterlockedExchange(&IndicatorStop, 1);
      else if (!IndicatorRunning) StartIndicator();
      break;
    case 3:
      ShowCalendar(OpenFrom);
      break;
  }
  // Every path returns INVALID_HANDLE_VALUE, so Almanac never opens a panel of its own.
  return INVALID_HANDLE_VALUE;
}

// Each choice already opened its settings inside ShowMainMenu; the result only tells whether one
// was made.
int WINAPI Configure(int) { return ShowMainMenu(1) >= 0 ? 1 : 0; }

}  // extern "C"
