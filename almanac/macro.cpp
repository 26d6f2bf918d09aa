// What a macro's argument asks for.
#include "almanac.h"

#include <string.h>

// "0" to "9" name the formats menu's slots, "11" the calendar's; -1 for any
// other text.
static int SlotNumber(const wchar_t *Text) {
  size_t Len = wcslen(Text);
  if (Len < 1 || Len > 2 || wcsspn(Text, L"0123456789") != Len) return -1;
  int Slot = Len == 1 ? Text[0] - '0' : (Text[0] - '0') * 10 + Text[1] - '0';
  return Slot <= 9 || Slot == CALENDAR_SLOT ? Slot : -1;
}

int DeliverMacroArgument(const wchar_t *Argument, int From, wchar_t *Delivered) {
  wchar_t Format[SETTING_TEXT_SIZE];
  if (Delivered) Delivered[0] = 0;
  if (!Argument || !Argument[0]) return 0;
  int Slot = SlotNumber(Argument);
  if (Slot < 0) {
    DeliverByOrigin(Argument, From, 0);
  } else {
    unsigned long Mode = 0;
    ReadSlotRecord(Slot, NULL, Format, &Mode);
    int Where = Slot == 0 ? MStandardFormatWhere
                : Slot == CALENDAR_SLOT ? MCalendarFormatWhere
                                        : MSlotFormatWhere;
    // As the formats menu delivers the slot: by origin or to the clipboard.
    if (Mode & MODE_INSERT) DeliverByOrigin(Format, From, Where);
    else PutOnClipboard(Format, NULL, Where);
  }
  if (Delivered) CopySettingText(Delivered, LastDelivered());
  return 1;
}
