/*
 * Shows the settings dialog, whose three radio buttons are backed by one flag per bit of Method.
 * Its file-types button opens the file-type menu and then shows the dialog again. OK packs the
 * flags back into Method and stores it under the name "Method", while any other close leaves
 * Method as it was.
 */
#include "filetypes/filetypemenu.h"
#include "frame/frame.h"
#include "host.h"

using namespace host;

// Item indices at eight values per item: 0 is the box, 1 the label, 2 to 4 the radio buttons, 5
// and 7 the separators, 6 the file-types button, 8 OK and 9 Cancel.
enum { ConfigFileTypesButton = 6, ConfigOkButton = 8 };

bool ShowConfigDialog() {
  // One flag per radio button, taken bit by bit: a hand-edited value may
  // start with several buttons selected, or none.
  unsigned char F1 = Method & 1, F2 = (Method & 2) >> 1, F4 = (Method & 4) >> 2;
  const bool No = false, Yes = true;
  const DialogValue Items[] = {
      Int(ITEM_DOUBLEBOX), Int(3), Int(1), Int(37), Bool(No), Bool(No), Int(0),
      Int(MTitle),
      Int(ITEM_TEXT), Int(5), Int(2), Int(0), Bool(No), Bool(No), Int(0),
      Int(MSchemeLabel),
      Int(ITEM_RADIOBUTTON), Int(5), Int(3), Int(0), Bool(Yes), Flag(&F1),
      Int(FLAG_GROUP), Int(MScheme1),
      Int(ITEM_RADIOBUTTON), Int(5), Int(4), Int(0), Bool(No), Flag(&F2), Int(0),
      Int(MScheme2),
      Int(ITEM_RADIOBUTTON), Int(5), Int(5), Int(0), Bool(No), Flag(&F4), Int(0),
      Int(MScheme4),
      Int(ITEM_TEXT), Int(2), Int(6), Int(37), Bool(No), Bool(No),
      Int(FLAG_BOXCOLOR | FLAG_SEPARATOR), Text(L""),
      Int(ITEM_BUTTON), Int(0), Int(7), Int(0), Bool(No), Bool(No),
      Int(FLAG_CENTERGROUP), Int(MFileTypesButton),
      Int(ITEM_TEXT), Int(2), Int(8), Int(37), Bool(No), Bool(No),
      Int(FLAG_BOXCOLOR | FLAG_SEPARATOR), Text(L""),
      Int(ITEM_BUTTON), Int(0), Int(9), Int(0), Bool(No), Bool(No),
      Int(FLAG_CENTERGROUP), Int(MOk),
      Int(ITEM_BUTTON), Int(0), Int(9), Int(0), Bool(No), Bool(No),
      Int(FLAG_CENTERGROUP), Int(MCancel),
  };
  // Items holds the flags' addresses, so each pass shows the radio buttons as the previous pass
  // wrote them back. OK is passed as the default button.
  for (;;) {
    int Result = host::RunDialog(DIALOG_CONFIG, "Configure", Items, sizeof Items / sizeof *Items, ConfigOkButton);
    if (Result == ConfigFileTypesButton) {
      // The radio choice written back into the flags is shown again as left.
      EditFileTypes();
      continue;
    }
    if (Result != ConfigOkButton) return false;
    // For example, with only the second button selected, F1 = 0, F2 = 1 and F4 = 0, so Method = 0
    // + 2 + 0 = 2.
    Method = F1 + 2 * F2 + 4 * F4;
    WriteNumber(L"", L"Method", Method);
    return true;
  }
}
