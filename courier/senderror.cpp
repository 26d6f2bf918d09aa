// The error box of a failed send: who did not get the message, the system's
// reason, and who was not tried.
#include "courier.h"

#include "report.h"
#include "text.h"

#include <string.h>

enum {
  REASON_SIZE = 512,
  // Title, message 11, the recipient, the reason, the recipients not tried,
  // the button.
  MAX_REPORT_ITEMS = 4 + REASON_LINES + 1,
  // The LAN Manager's own errors, whose texts live in netmsg.dll.
  NERR_FIRST = 2100,
  NERR_LAST = 2999,
};

static bool FormatReason(HMODULE Source, DWORD Status, WCHAR *Wide) {
  DWORD Flags = FORMAT_MESSAGE_IGNORE_INSERTS |
                (Source ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
  return FormatMessageW(Flags, Source, Status, 0, Wide, REASON_SIZE, NULL) != 0;
}

// The system's text for Status (REASON_SIZE characters); empty when it has none (ShowSendError then
// gives Courier's own).
static void ReadReason(DWORD Status, WCHAR *Wide) {
  bool Found = FormatReason(NULL, Status, Wide);
  if (!Found && Status >= NERR_FIRST && Status <= NERR_LAST) {
    HMODULE Texts = LoadLibraryExA("netmsg.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (Texts) {
      Found = FormatReason(Texts, Status, Wide);
      FreeLibrary(Texts);
    }
  }
  Wide[REASON_SIZE - 1] = 0;
  if (!Found) Wide[0] = 0;
}

// Courier's own words for the messenger's answers, for a system that has no
// text for them (Wine has no netmsg.dll; a trimmed Windows may lack it too).
static const wchar_t *OwnReason(DWORD Status) {
  static const struct {
    DWORD Code;
    int Message;
  } Known[] = {
    {2273, MNameNotFound},       // NERR_NameNotFound
    {2136, MNetworkError},       // NERR_NetworkError
    {2184, MServiceNotStarted},  // NERR_ServiceNotInstalled
  };
  for (size_t I = 0; I < sizeof Known / sizeof *Known; I++)
    if (Known[I].Code == Status) return GetMessageText(Known[I].Message);
  return GetMessageText(MNoReasonText);
}

void ShowSendError(const wchar_t *Name, size_t NameLen, DWORD Status, const wchar_t *Rest) {
  wchar_t Recipient[REPORT_LINE_SIZE], NotTried[REPORT_LINE_SIZE];
  wchar_t Reason[REASON_SIZE];
  wchar_t ReasonLines[REASON_LINES][REPORT_LINE_SIZE];
  ReadReason(Status, Reason);
  if (!Reason[0]) CopyText(Reason, OwnReason(Status), REASON_SIZE);
  ComposeReportLine(Recipient, GetMessageText(MNotDelivered), Name, NameLen);

  const wchar_t *Items[MAX_REPORT_ITEMS];
  int Count = 0;
  Items[Count++] = GetMessageText(MErrorTitle);
  Items[Count++] = GetMessageText(MSendFailed);
  Items[Count++] = Recipient;
  int Lines = WrapReason(ReasonLines, Reason, Status);
  for (int I = 0; I < Lines; I++) Items[Count++] = ReasonLines[I];
  if (Rest && *Rest) {
    ComposeReportLine(NotTried, GetMessageText(MNotTried), Rest, (size_t)-1);
    Items[Count++] = NotTried;
  }
  Items[Count++] = GetMessageText(MOk);
  HostShowMessage(WINDOW_SEND_ERROR, true, "Trouble", Items, Count, 1);
}
