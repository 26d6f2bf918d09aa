#include "report.h"

#include <string.h>

bool MessengerIsAbsent(unsigned long Code) {
  static const unsigned long Absent[] = {
    50,    // ERROR_NOT_SUPPORTED
    120,   // ERROR_CALL_NOT_IMPLEMENTED
    1060,  // ERROR_SERVICE_DOES_NOT_EXIST
    1062,  // ERROR_SERVICE_NOT_ACTIVE
    1717,  // RPC_S_UNKNOWN_IF: the remote computer has no messenger interface
    1722,  // RPC_S_SERVER_UNAVAILABLE
    2184,  // NERR_ServiceNotInstalled
    2273,  // NERR_NameNotFound
  };
  for (size_t I = 0; I < sizeof Absent / sizeof *Absent; I++)
    if (Absent[I] == Code) return true;
  return false;
}

namespace {

const char Ellipsis[] = "...";

template <class C> size_t Length(const C *Text) {
  size_t Len = 0;
  while (Text[Len]) Len++;
  return Len;
}

// The first half of a UTF-16 pair: a cut must not part it from the second.
template <class C> bool IsLeadUnit(C Ch) {
  return sizeof(C) == 2 && (unsigned)Ch >= 0xD800 && (unsigned)Ch <= 0xDBFF;
}

// Ends Line (Len characters, REPORT_LINE_MAX at most) in "..." within the limit.
template <class C> void MarkCut(C *Line, size_t Len) {
  if (Len > REPORT_LINE_MAX - (sizeof Ellipsis - 1)) Len = REPORT_LINE_MAX - (sizeof Ellipsis - 1);
  if (Len && IsLeadUnit(Line[Len - 1])) Len--;
  for (size_t I = 0; I < sizeof Ellipsis; I++) Line[Len + I] = (C)Ellipsis[I];
}

template <class C>
void ComposeLine(C *Line, const C *Label, const C *Text, size_t TextLen) {
  static const C Empty[] = {0}, Blank[] = {' ', 0};
  size_t Len = 0;
  bool Cut = false;
  const C *Parts[3] = {Label ? Label : Empty, Blank, Text ? Text : Empty};
  for (int P = 0; P < 3 && !Cut; P++) {
    size_t PartLen = Length(Parts[P]);
    if (P == 2 && TextLen != (size_t)-1 && TextLen < PartLen) PartLen = TextLen;
    for (size_t I = 0; I < PartLen; I++) {
      if (Len == REPORT_LINE_MAX) {
        Cut = true;
        break;
      }
      Line[Len++] = Parts[P][I];
    }
  }
  Line[Len] = 0;
  if (Cut) MarkCut(Line, Len);
}

template <class C> bool IsBlank(C Ch) { return Ch == ' ' || Ch == '\t' || Ch == '\r' || Ch == '\n'; }

template <class C> int Wrap(C (*Lines)[REPORT_LINE_SIZE], const C *Text, unsigned long Code) {
  static const C Empty[] = {0};
  const C *Rest = Text ? Text : Empty;
  while (IsBlank(*Rest)) Rest++;
  // The code first, so that a long text never pushes it out; an unsigned
  // long has at most 20 digits.
  C Number[24];
  char Digits[21];
  int D = 0;
  do Digits[D++] = (char)('0' + Code % 10), Code /= 10;
  while (Code && D < (int)sizeof Digits);
  size_t N = 0;
  while (D) Number[N++] = (C)Digits[--D];
  if (*Rest) Number[N++] = ':';
  Number[N] = 0;

  int Line = 0;
  size_t Len = 0;
  Lines[0][0] = 0;
  const C *Sources[2] = {Number, Rest};
  for (int S = 0; S < 2; S++) {
    const C *P = Sources[S];
    for (;;) {
      while (IsBlank(*P)) P++;
      if (!*P) break;
      size_t Word = 0;
      while (P[Word] && !IsBlank(P[Word])) Word++;
      // A word that fits a line of its own starts one when it does not fit
      // this one; a longer word fills this line and goes on on the next.
      if (Len && Len + 1 + Word > REPORT_LINE_MAX &&
          (Word <= REPORT_LINE_MAX || Len + 1 >= REPORT_LINE_MAX)) {
        if (Line + 1 == REASON_LINES) {
          MarkCut(Lines[Line], Len);
          return Line + 1;
        }
        Lines[++Line][0] = 0;
        Len = 0;
      }
      if (Len) Lines[Line][Len++] = ' ';
      size_t Room = REPORT_LINE_MAX - Len;
      if (Word > Room) {
        size_t Taken = Room;
        if (Taken > 1 && IsLeadUnit(P[Taken - 1])) Taken--;
        memcpy(Lines[Line] + Len, P, Taken * sizeof(C));
        if (Line + 1 == REASON_LINES) {
          MarkCut(Lines[Line], Len + Taken);
          return Line + 1;
        }
        Lines[Line][Len + Taken] = 0;
        Lines[++Line][0] = 0;
        Len = 0;
        P += Taken;
        continue;
      }
      memcpy(Lines[Line] + Len, P, Word * sizeof(C));
      Len += Word;
      Lines[Line][Len] = 0;
      P += Word;
    }
  }
  return Line + 1;
}

}  // namespace

void ComposeReportLine(char *Line, const char *Label, const char *Text, size_t TextLen) {
  ComposeLine(Line, Label, Text, TextLen);
}
void ComposeReportLine(wchar_t *Line, const wchar_t *Label, const wchar_t *Text, size_t TextLen) {
  ComposeLine(Line, Label, Text, TextLen);
}
int WrapReason(char (*Lines)[REPORT_LINE_SIZE], const char *Text, unsigned long Code) {
  return Wrap(Lines, Text, Code);
}
int WrapReason(wchar_t (*Lines)[REPORT_LINE_SIZE], const wchar_t *Text, unsigned long Code) {
  return Wrap(Lines, Text, Code);
}
