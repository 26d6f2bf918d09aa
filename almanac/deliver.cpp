#include "almanac.h"

#include <stdio.h>
#include <string.h>

char TextBuffer[TEXT_BUFFER_SIZE];

// The names of the language the host chose for us. The indicator's thread
// may be writing a text with the record in use, so a change is built in the
// other one and then handed over.
static DateNames Names[2];
static int NamesInUse = -1;

void LoadDateNames() {
  if (!StartupReceived) return;
  DateNames Read;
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
  UseDateNames(&Names[NamesInUse]);
}

// Formats into TextBuffer. An empty text goes nowhere: on the clipboard it
// would only throw away what the user had there. A box says why nothing came
// and where the format is set.
static int FormatForDelivery(const char *Format, const struct tm *Time, int Where) {
  FormatDateTime(TextBuffer, sizeof TextBuffer, Format, Time);
  if (TextBuffer[0]) return 1;
  if (StartupReceived) {
    const char *Lines[4];
    int Count = 0;
    Lines[Count++] = Msg(MTitle);
    Lines[Count++] = Msg(MNothingDelivered);
    if (Where) Lines[Count++] = Msg(Where);
    Lines[Count++] = Msg(MOk);
    StartupInfo.Message(StartupInfo.ModuleNumber, 0, NULL, Lines, Count, 1);
  }
  return 0;
}

void DeliverText(const char *Format, int Place, const struct tm *Time, int Where) {
  if (!FormatForDelivery(Format, Time, Where)) return;
  // Every host breaks an inserted text's line at a lone CR; the command line
  // holds one line.
  ReplaceLineBreaks(TextBuffer, Place == OPEN_EDITOR ? '\r' : ' ');
  if (Place == OPEN_EDITOR) StartupInfo.EditorControl(ECTL_INSERTTEXT, TextBuffer);
  else StartupInfo.Control(INVALID_HANDLE_VALUE, FCTL_INSERTCMDLINE, TextBuffer);
}

void DeliverByOrigin(const char *Format, int OpenFrom, int Where) {
  if (OpenFrom == OPEN_VIEWER) PutOnClipboard(Format, NULL, Where);
  else DeliverText(Format, OpenFrom == OPEN_EDITOR ? OPEN_EDITOR : OPEN_PLUGINSMENU, NULL, Where);
}

int ShowErrorMessage(const char *Text) {
  DWORD Error = GetLastError();
  if (!StartupReceived) return -1;
  char Title[128];
  snprintf(Title, sizeof Title, "%s (%d)", Msg(MErrorTitle), (int)Error);
  const char *Lines[] = {Title, Text ? Text : "", "\x01", Msg(MOk), Msg(MCancel)};
  SetLastError(Error);
  return StartupInfo.Message(StartupInfo.ModuleNumber, FMSG_WARNING | FMSG_ERRORTYPE, NULL, Lines,
                             5, 2);
}

extern "C" void __cdecl PutAlmanac(const char *Format, struct tm *Time) {
  PutOnClipboard(Format, Time, 0);
}

void PutOnClipboard(const char *Format, const struct tm *Time, int Where) {
  if (!FormatForDelivery(Format, Time, Where)) return;
  // Some systems let SetClipboardData succeed without an open clipboard,
  // which would fill a clipboard another program holds: test the opening.
  if (!OpenClipboard(NULL)) {
    ShowErrorMessage(Msg(MClipboardFailed));
    return;
  }
  EmptyClipboard();
  OemToCharA(TextBuffer, TextBuffer);
  // Line breaks go to the clipboard as CR LF, as every program reads them.
  size_t Size = strlen(TextBuffer) + 1;
  for (const char *C = TextBuffer; *C; C++) Size += *C == '\n';
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Size);
  char *Data = Block ? (char *)GlobalLock(Block) : NULL;
  if (Data) {
    CopyWithCrLf(Data, TextBuffer);
    GlobalUnlock(Block);
  }
  if (!Data || !SetClipboardData(CF_TEXT, Block)) {
    ShowErrorMessage(Msg(MClipboardFailed));
    if (Block) GlobalFree(Block);
  }
  CloseClipboard();
}
