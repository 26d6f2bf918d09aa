// The error box of a failed send: the system's text for an error code (any
// bytes a message file may hold) wrapped into the box's lines, and the
// recipient's line.
#include "courier/report.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

static std::string WithoutBlanks(const std::string &S) {
  std::string Out;
  for (char C : S)
    if (C != ' ' && C != '\t' && C != '\r' && C != '\n') Out += C;
  return Out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  // Four bytes of error code, then the text, cut at its first NUL.
  unsigned long Code = 0;
  for (size_t I = 0; I < 4 && I < Size; I++) Code = Code << 8 | Data[I];
  std::string Text = Size > 4 ? std::string((const char *)Data + 4, Size - 4) : std::string();
  Text = Text.c_str();

  // Exactly the lines the box uses, so that ASan sees a write past them.
  char(*Lines)[REPORT_LINE_SIZE] = (char(*)[REPORT_LINE_SIZE])malloc(REASON_LINES * REPORT_LINE_SIZE);
  int Count = WrapReason(Lines, Text.c_str(), Code);
  if (Count < 1 || Count > REASON_LINES) abort();
  std::string Joined;
  for (int I = 0; I < Count; I++) {
    size_t Len = strnlen(Lines[I], REPORT_LINE_SIZE);
    if (Len > REPORT_LINE_MAX) abort();
    Joined += Lines[I];
  }
  std::string Whole = WithoutBlanks(std::to_string(Code) + (WithoutBlanks(Text).empty() ? "" : ":") + Text);
  std::string Shown = WithoutBlanks(Joined);
  if (Shown.compare(0, std::to_string(Code).size(), std::to_string(Code)) != 0) abort();
  // Either all of it, or a beginning of it that ends in "...".
  if (Shown != Whole) {
    if (Shown.size() < 3 || Shown.compare(Shown.size() - 3, 3, "...") != 0) abort();
    Shown.resize(Shown.size() - 3);
    if (Whole.compare(0, Shown.size(), Shown) != 0) abort();
  }
  free(Lines);

  // The recipient's line: the label is the text's first half.
  char *Line = (char *)malloc(REPORT_LINE_SIZE);
  std::string Label = Text.substr(0, Text.size() / 2), Name = Text.substr(Text.size() / 2);
  ComposeReportLine(Line, Label.c_str(), Name.c_str(), Name.size() / 2 + 1);
  std::string Full = Label + " " + Name.substr(0, Name.size() / 2 + 1);
  std::string Expected = Full.size() > REPORT_LINE_MAX ? Full.substr(0, REPORT_LINE_MAX - 3) + "..." : Full;
  if (Expected != Line) abort();
  free(Line);
  return 0;
}
