#include "almanac.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// What the places take at most: the text of a format, as it always was.
static wchar_t TextBuffer[TEXT_BUFFER_SIZE];

// The names of the language the host chose for us. The clock may be writing
// a text with the record in use, so a change is built in the other one and
// then handed over.
static WideDateNames *Names;  // two, on the heap
static int NamesInUse = -1;

void LoadDateNames() {
  if (!HostReady()) return;
  if (!Names) Names = (WideDateNames *)calloc(2, sizeof *Names);
  if (!Names) return;
  WideDateNames Read;
  memset(&Read, 0, sizeof Read);  // compared whole below
  ReadNameList(Read.Day, 7, MessageText(MDayNames));
  ReadNameList(Read.ShortDay, 7, MessageText(MShortDayNames));
  ReadNameList(Read.Month, 12, MessageText(MMonthNames));
  ReadNameList(Read.MonthAfterDay, 12, MessageText(MMonthNamesAfterDay));
  ReadNameList(Read.ShortMonth, 12, MessageText(MShortMonthNames));
  ReadNameList(Read.ShortMonthAfterDay, 12, MessageText(MShortMonthNamesAfterDay));
  if (NamesInUse >= 0 && !memcmp(&Read, &Names[NamesInUse], sizeof Read)) return;
  NamesInUse = NamesInUse == 0 ? 1 : 0;
  Names[NamesInUse] = Read;
  UseWideDateNames(&Names[NamesInUse]);
}

// Formats into TextBuffer. An empty text goes nowhere: on the clipboard it
// would only throw away what the user had there. A box says why nothing came
// and where the format is set.
static int FormatForDelivery(const wchar_t *Format, const struct tm *Time, int Where) {
  TextBuffer[0] = 0;
  FormatDateTime(TextBuffer, TEXT_BUFFER_SIZE, Format, Time);
  if (TextBuffer[0]) return 1;
  if (HostReady()) {
    const wchar_t *Lines[4];
    int Count = 0;
    Lines[Count++] = Msg(MTitle);
    Lines[Count++] = Msg(MNothingDelivered);
    if (Where) Lines[Count++] = Msg(Where);
    Lines[Count++] = Msg(MOk);
    HostBox(0, NULL, Lines, Count, 1);
  }
  return 0;
}

void DeliverText(const wchar_t *Format, int Place, const struct tm *Time, int Where) {
  if (!FormatForDelivery(Format, Time, Where)) return;
  // Every host breaks an inserted text's line at a lone CR; the command line
  // holds one line.
  ReplaceLineBreaks(TextBuffer, Place == PLACE_EDITOR ? L'\r' : L' ');
  if (Place == PLACE_EDITOR) HostInsertIntoEditor(TextBuffer);
  else HostInsertIntoCommandLine(TextBuffer);
}

void DeliverByOrigin(const wchar_t *Format, int From, int Where) {
  if (From == PLACE_VIEWER) PutOnClipboard(Format, NULL, Where);
  else DeliverText(Format, From == PLACE_EDITOR ? PLACE_EDITOR : PLACE_PANELS, NULL, Where);
}

int ShowErrorMessage(const wchar_t *Text) {
  DWORD Error = GetLastError();
  if (!HostReady()) return -1;
  wchar_t Title[128];
  const wchar_t *Name = Msg(MErrorTitle);
  size_t N = 0;
  while (Name[N] && N < 127) Title[N] = Name[N], N++;
  char Number[24];
  int Digits = snprintf(Number, sizeof Number, " (%d)", (int)Error);
  for (int I = 0; I < Digits && N < 127; I++) Title[N++] = (wchar_t)Number[I];
  Title[N] = 0;
  const wchar_t *Lines[] = {Title, Text ? Text : L"", L"\x01", Msg(MOk), Msg(MCancel)};
  SetLastError(Error);
  return HostBox(BOX_WARNING | BOX_ERROR, NULL, Lines, 5, 2);
}

void PutOnClipboard(const wchar_t *Format, const struct tm *Time, int Where) {
  if (!FormatForDelivery(Format, Time, Where)) return;
  if (!HostPutOnClipboard(TextBuffer)) ShowErrorMessage(Msg(MClipboardFailed));
}

const wchar_t *LastDelivered() { return TextBuffer; }
