// What Courier decides about a failed send without calling Windows: which
// messenger errors make the sessions route worth trying, and how the error
// box of a failed send is laid out.
#ifndef COURIER_REPORT_H
#define COURIER_REPORT_H

#include <stddef.h>

enum {
  // The widest line of the error box: the host's message box keeps its
  // frame and margins inside an 80-column screen.
  REPORT_LINE_MAX = 64,
  REPORT_LINE_SIZE = REPORT_LINE_MAX + 1,
  // The system's text for an error code is wrapped over at most these lines.
  REASON_LINES = 3,
};

// True for the messenger's answers that mean "no messenger here or there":
// the name is not found, the service is not started or not present, the
// remote computer has no RPC server for it, or the call is not supported.
bool MessengerIsAbsent(unsigned long Code);

// Label, a blank and Text (its first TextLen characters, or up to its end when
// TextLen is -1) in Line, cut to REPORT_LINE_MAX characters; a cut line ends
// in "...".
void ComposeReportLine(char *Line, const char *Label, const char *Text, size_t TextLen);
void ComposeReportLine(wchar_t *Line, const wchar_t *Label, const wchar_t *Text, size_t TextLen);

// The reason for a failed send: Code, a colon and the system's Text for it
// (the code alone when Text is empty or absent), line breaks and runs of blanks made
// one blank, wrapped at blanks into at most REASON_LINES lines of at most
// REPORT_LINE_MAX characters; text beyond the last line is replaced by
// "...". Returns the number of lines (at least 1).
int WrapReason(char (*Lines)[REPORT_LINE_SIZE], const char *Text, unsigned long Code);
int WrapReason(wchar_t (*Lines)[REPORT_LINE_SIZE], const wchar_t *Text, unsigned long Code);

#endif
