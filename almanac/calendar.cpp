#include "almanac.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

// The proleptic Gregorian calendar from the first year of Windows' own
// clock to the last of four digits.
enum { FIRST_YEAR = 1601, LAST_YEAR = 9999, CELLS = 42, ROWS = 6 };
enum {
  ID_PREV_YEAR = 50, ID_YEAR = 51, ID_NEXT_YEAR = 52, ID_PREV_MONTH = 53, ID_MONTH = 54,
  ID_NEXT_MONTH = 55, ID_TODAY = 56, ID_ACCEPT = 60, ID_FIRST_WEEK = 71  // to 76, one a row
};
static const wchar_t CalendarFile[] = L"Calendar.dlg";

// The system's local date and time; a chosen day may lie in the other half
// of the year, so its daylight time is left to the zone's rule.
static void Now(struct tm *Time) {
  SYSTEMTIME S;
  GetLocalTime(&S);
  memset(Time, 0, sizeof *Time);
  Time->tm_hour = S.wHour;
  Time->tm_min = S.wMinute;
  Time->tm_sec = S.wSecond;
  Time->tm_isdst = -1;
  SetDate(Time, S.wYear, S.wMonth, S.wDay);
}

// A day or week number (1 to 99) as "%2d" writes it, without the cost of
// the runtime's printf for each of the 48 numbers a month shows.
static void SetNumberItem(HostDialog D, int Id, int N) {
  wchar_t Text[3] = {(wchar_t)(N >= 10 ? '0' + N / 10 % 10 : ' '), (wchar_t)('0' + N % 10), 0};
  HostSetText(D, Id, Text);
}

static int WrapYear(int Y) {
  if (Y < FIRST_YEAR) return LAST_YEAR;
  if (Y > LAST_YEAR) return FIRST_YEAR;
  return Y;
}

static int AskYear(int Year) {
  HostDialog D = HostLoadDialog(CalendarFile, "Set Year");
  if (!D) return Year;
  int Y = Year;
  for (;;) {
    char Number[16];
    snprintf(Number, sizeof Number, "%d", Y);
    wchar_t Text[16];
    AsciiToWide(Text, 16, Number);
    HostSetText(D, ID_YEAR, Text);
    int R = HostShowDialog(D);
    if (R == ID_PREV_YEAR) Y = Y > FIRST_YEAR ? Y - 1 : LAST_YEAR;
    else if (R == ID_NEXT_YEAR) Y = Y <= LAST_YEAR - 1 ? Y + 1 : FIRST_YEAR;
    else if (R == ID_PREV_MONTH) {
      struct tm T;
      Now(&T);
      Y = T.tm_year + 1900;
    } else if (R == ID_ACCEPT) {
      int Found;
      wchar_t TypedText[SETTING_TEXT_SIZE];
      long Typed = ParseLeadingNumber(
          HostGetText(D, ID_YEAR, TypedText, SETTING_TEXT_SIZE) ? TypedText : NULL, &Found);
      // A year out of range is taken as the nearest one the calendar shows.
      if (Found) Y = Typed < FIRST_YEAR ? FIRST_YEAR : Typed > LAST_YEAR ? LAST_YEAR : (int)Typed;
      break;
    } else if (R == -1) {
      Y = Year;
      break;
    }
  }
  HostFreeDialog(D);
  return Y;
}

static int AskMonth(int Month) {
  HostDialog D = HostLoadDialog(CalendarFile, "Set Month");
  if (!D) return Month;
  int M = Month;
  for (;;) {
    HostSetRadio(D, 1, M);
    int R = HostShowDialog(D);
    if (R == ID_PREV_YEAR) M = M > 1 ? M - 1 : 12;
    else if (R == ID_NEXT_YEAR) M = M <= 11 ? M + 1 : 1;
    else if (R == ID_PREV_MONTH) {
      struct tm T;
      Now(&T);
      M = T.tm_mon + 1;
    } else if (R == ID_ACCEPT) {
      M = HostGetRadio(D, 1);
      break;
    } else if (R == -1) {
      M = Month;
      break;
    }
  }
  HostFreeDialog(D);
  return M >= 1 && M <= 12 ? M : Month;
}

// The year or month asked for while the calendar is still on screen (the
// host shows the question above it), where Dialog.gen can do that.
struct Question {
  int Year, Month, Asked;
};

static void AskYearAbove(void *Context) {
  Question *Q = (Question *)Context;
  Q->Year = AskYear(Q->Year);
  Q->Asked = 1;
}

static void AskMonthAbove(void *Context) {
  Question *Q = (Question *)Context;
  Q->Month = AskMonth(Q->Month);
  Q->Asked = 1;
}

// The arrows move the mark from day to day, a row being a week; past the
// first or last day of the month the calendar turns to the month before or
// after, on the day the move reaches there.
struct KeyMove {
  int Offset, Length;  // F and the length of the month shown
  int Day;             // the day moved to, counted from the 1st of the month shown
  int Moved;
};

static int ArrowStep(int Key) {
  switch (Key) {
    case VK_LEFT: return -1;
    case VK_RIGHT: return 1;
    case VK_UP: return -7;
    case VK_DOWN: return 7;
  }
  return 0;
}

static int MoveByKey(void *Context, int Id, int Key) {
  KeyMove *K = (KeyMove *)Context;
  int Step = ArrowStep(Key);
  if (!Step || Id < 1 || Id > CELLS) return 0;
  int Day = Id - K->Offset + Step;
  if (Day >= 1 && Day <= K->Length) return Day + K->Offset;
  K->Day = Day;
  K->Moved = 1;
  return Day < 1 ? -ID_PREV_MONTH : -ID_NEXT_MONTH;
}

static void DeliverDay(int From, const wchar_t *Format, unsigned long Mode, struct tm *Date) {
  if (Mode & MODE_NO_CALENDAR) return;
  if (Mode & MODE_INSERT)
    DeliverText(Format, From == PLACE_EDITOR ? PLACE_EDITOR : PLACE_PANELS, Date,
                MCalendarFormatWhere);
  else PutOnClipboard(Format, Date, MCalendarFormatWhere);
}

void ShowCalendar(int From) {
  struct tm Date;
  Now(&Date);
  int Y = Date.tm_year + 1900, M = Date.tm_mon + 1;
  wchar_t Format[SETTING_TEXT_SIZE];
  unsigned long Mode;
  ReadSlotRecord(CALENDAR_SLOT, NULL, Format, &Mode);
  HostDialog D = HostLoadDialog(CalendarFile, "Calendar");
  if (!D) return;
  Question Q;
  HostSetItemAction(D, ID_YEAR, AskYearAbove, &Q);
  HostSetItemAction(D, ID_MONTH, AskMonthAbove, &Q);
  KeyMove K;
  HostSetKeyAction(D, MoveByKey, &K);
  // The month button stands centred between the two beside it.
  wchar_t PrevText[SETTING_TEXT_SIZE];
  int PrevColumn = HostItemColumn(D, ID_PREV_MONTH), NextColumn = HostItemColumn(D, ID_NEXT_MONTH);
  int First = PrevColumn >= 0 && HostGetText(D, ID_PREV_MONTH, PrevText, SETTING_TEXT_SIZE)
                  ? PrevColumn + (int)wcslen(PrevText) + 4
                  : 16;
  int Last = NextColumn >= 0 ? NextColumn - 1 : 32;
  for (;;) {
    Q.Year = Y, Q.Month = M, Q.Asked = 0;
    int F = IsoWeekday(Y, M, 1) - 1;
    K.Offset = F, K.Length = DaysInMonth(Y, M), K.Moved = 0;
    int Cell = Date.tm_mday + F;
    HostSetRadio(D, 1, Cell);
    HostSetFocus(D, Cell);
    char Number[16];
    snprintf(Number, sizeof Number, " %d ", Y);
    wchar_t Text[64];
    AsciiToWide(Text, 64, Number);
    HostSetText(D, ID_YEAR, Text);
    int Column = BuildMonthTitle(Text, 64, MessageText(MMonthBase + M), First, Last);
    HostSetText(D, ID_MONTH, Text);
    if (HostItemColumn(D, ID_MONTH) >= 0) HostMoveItem(D, ID_MONTH, Column);
    // Before the 1st the last days of the month before, after the month's
    // end the first days of the next one, both grey.
    int Length = DaysInMonth(Y, M), Before = DaysInMonth(Y, M - 1);
    for (int I = 1; I <= CELLS; I++) {
      int Day = I - F;
      if (Day < 1 || Day > Length) HostMarkItem(D, I);
      SetNumberItem(D, I, Day < 1 ? Before + Day : Day > Length ? Day - Length : Day);
    }
    // Each row runs from Monday to Sunday: one ISO week.
    for (int Row = 0; Row < ROWS; Row++) {
      struct tm Monday;
      memset(&Monday, 0, sizeof Monday);
      SetDate(&Monday, Y, M, Row * 7 + 1 - F);
      SetNumberItem(D, ID_FIRST_WEEK + Row, IsoWeek(&Monday, NULL));
    }
    int R = HostShowDialog(D);
    for (int I = 1; I <= CELLS; I++) HostUnmarkItem(D, I);
    switch (R) {
      case ID_PREV_YEAR: Y = Y > FIRST_YEAR ? Y - 1 : LAST_YEAR; break;
      case ID_YEAR: Y = Q.Asked ? Q.Year : AskYear(Y); break;
      case ID_NEXT_YEAR: Y = Y <= LAST_YEAR - 1 ? Y + 1 : FIRST_YEAR; break;
      case ID_PREV_MONTH:
        if (--M < 1) M = 12, Y--;
        if (K.Moved) Date.tm_mday = DaysInMonth(Y, M) + K.Day;
        break;
      case ID_MONTH: M = Q.Asked ? Q.Month : AskMonth(M); break;
      case ID_NEXT_MONTH:
        if (++M > 12) M = 1, Y++;
        if (K.Moved) Date.tm_mday = K.Day - K.Length;
        break;
      case ID_TODAY:
        Now(&Date);
        Y = Date.tm_year + 1900, M = Date.tm_mon + 1;
        break;
    }
    Y = WrapYear(Y);
    int Sel = HostGetRadio(D, F + 1);
    if (Sel >= 1 && Sel <= CELLS) {
      SetDate(&Date, Y, M, Sel - F);
      DeliverDay(From, Format, Mode, &Date);
      break;
    }
    if (Sel == -1) break;
  }
  HostFreeDialog(D);
}
