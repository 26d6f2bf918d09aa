// The plug-in's menu and what each of its items does.
#include "almanac.h"

#include <string.h>

const wchar_t *MessageText(int Number) { return HostMessage(Number); }

// Never returns null. A message the host lacks reads as an empty text, so callers may copy or show
// the result without checking it.
const wchar_t *Msg(int Number) {
  const wchar_t *T = MessageText(Number);
  return T ? T : L"";
}

// Returns the chosen item (0 to 3) or -1; F4, and every choice from the
// configuration menu, opens the item's settings.
static int ShowMainMenu(int FromConfigure) {
  // The list of break keys ends with 0. F4 is entry 0, which is why a BreakCode of 0 below means
  // F4 was pressed.
  static const int BreakKeys[] = {VK_F4, 0};
  wchar_t Texts[4][MENU_TEXT_SIZE];
  HostMenuItem Items[4];
  for (int I = 0; I < 4; I++) {
    CopySettingText(Texts[I], Msg(MQuickInsert + I));
    Texts[I][MENU_TEXT_SIZE - 1] = 0;
    Items[I].Text = Texts[I];
    Items[I].Selected = 0;
  }
  for (;;) {
    int BreakCode = -1;
    int R = HostMenu(Msg(MMenuTitle), Msg(MMainBottom), L"Contents", BreakKeys, &BreakCode, Items,
                     4);
    // From the configuration menu, any choice opens its settings and then returns, because
    // BreakCode is still -1. F4 opens the settings and then shows the menu again.
    if (BreakCode == 0 || FromConfigure) {
      switch (R) {
        case 0: ShowSettingsDialog(L"Auto"); break;
        case 1: ShowSettingsDialog(L"Menu"); break;
        case 2: ShowIndicatorSettings(); break;
        case 3: ShowCalendarFormatDialog(); break;
      }
    }
    // The menu comes back with the last chosen item selected.
    for (int I = 0; I < 4; I++) Items[I].Selected = I == R;
    if (BreakCode == -1) return R;
  }
}

static void QuickInsert(int From) {
  wchar_t QuickFormat[SETTING_TEXT_SIZE];
  DeliverByOrigin(ReadSettingFormat(L"Auto", QuickFormat, 1), From, MQuickFormatWhere);
}

void StartAlmanac() {
  LoadFormatList();
  LoadDateNames();
}

int ListedForConfiguration() {
  HostKey Key = HostOpenKey(L"Config", 1);
  unsigned long NoUseMenu;
  HostReadNumber(Key, L"NoUseMenu", &NoUseMenu);
  return NoUseMenu == 0;
}

void OpenAlmanac(int From) {
  LoadDateNames();
  switch (ShowMainMenu(0)) {
    case 0:
      QuickInsert(From);
      break;
    case 1: {
      HostDialog Main = NULL;
      int Slot = 0;
      // Only the result 7 delivers. Item 6 of the returned dialog holds the format, and the state
      // of item 1 chooses insertion over the clipboard.
      if (ShowFormatsMenu(&Main, &Slot) == 7) {
        wchar_t Format[SETTING_TEXT_SIZE];
        int Where = Slot == 0 ? MStandardFormatWhere : MSlotFormatWhere;
        if (HostGetText(Main, 6, Format, SETTING_TEXT_SIZE)) {
          if (HostGetState(Main, 1)) DeliverByOrigin(Format, From, Where);
          else PutOnClipboard(Format, NULL, Where);
        }
        HostFreeDialog(Main);
      }
      break;
    }
    case 2:
      // Choosing the clock again while one runs stops it only in switch mode 1. Otherwise a
      // running clock is left alone, and a new one starts only when none runs.
      if (IndicatorRunning && KeptSwitchMode == 1) InterlockedExchange(&IndicatorStop, 1);
      else if (!IndicatorRunning) {
        ClockSettings Settings;
        ReadClockSettings(&Settings);
        StartClock(&Settings);
      }
      break;
    case 3:
      ShowCalendar(From);
      break;
  }
}

int ConfigureAlmanac() {
  LoadDateNames();
  return ShowMainMenu(1) >= 0 ? 1 : 0;
}
