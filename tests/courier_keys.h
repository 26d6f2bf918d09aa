// The keys in Courier's message lines, the same cases for each build: Enter
// on the last line goes on to Send, and what is typed then is not taken for
// more text or for the buttons' letters: the lines stay as shown, Enter sends
// them. Up and Down between the lines keep the cursor within the text, so
// nothing typed after them comes after blanks nobody typed.
#ifndef TESTS_COURIER_KEYS_H
#define TESTS_COURIER_KEYS_H

#include "emulator/emulator.h"

#include <string>
#include <vector>

struct CourierKeyCase {
  const char *Why;
  std::vector<emu::DialogAction> Keys;  // from the first line, the cursor after "one"
  std::wstring Sent;
};

inline std::vector<CourierKeyCase> CourierKeyCases() {
  using namespace emu;
  return {
      {"Enter on the last line, then more typed",
       {PressEnter(), TypeKeys("2"), PressEnter(), TypeKeys("3"), PressEnter(), TypeKeys("4"),
        PressEnter(), TypeKeys("5"), PressEnter(), TypeKeys("6"), PressEnter(), TypeKeys("7"),
        PressEnter(), TypeKeys("and more rsb "), PressEnter()},
       L"one\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"},
      {"Down to an empty line", {PressKey(FAR_KEY_DOWN), TypeKeys("two")}, L"one\r\ntwo"},
      {"Down past an empty line",
       {PressKey(FAR_KEY_DOWN), PressKey(FAR_KEY_DOWN), TypeKeys("x")}, L"one\r\n\r\nx"},
      {"Down to a shorter line, then Up",
       {PressEnter(), TypeKeys("t"), PressKey(FAR_KEY_UP), TypeKeys("!"), PressKey(FAR_KEY_DOWN),
        TypeKeys("wo")},
       L"o!ne\r\ntwo"},
  };
}

// The whole answer: alice as the recipient, "one" typed in the first line,
// the keys, then Send clicked unless the keys end with Enter.
inline emu::DialogAnswer CourierKeyAnswer(const CourierKeyCase &C, int Recipients, int FirstLine, int Send) {
  emu::DialogAnswer A;
  A.Actions = {emu::TypeText(Recipients, "alice"), emu::FocusItem(FirstLine), emu::TypeKeys("one")};
  A.Actions.insert(A.Actions.end(), C.Keys.begin(), C.Keys.end());
  if (A.Actions.back().Type != emu::DialogAction::Enter) A.Actions.push_back(emu::ClickItem(Send));
  return A;
}

#endif
