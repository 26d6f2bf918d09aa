// Message boxes and dialogs built from lists of tagged values, so that no
// caller fills a FarDialogItem by hand.
#ifndef MARQUEE_DIALOGS_H
#define MARQUEE_DIALOGS_H

#include "host.h"
#include "host/far.h"

// The logic's dialog values with texts in OEM: made as host::Int<char>,
// host::Text<char> and the like.
typedef host::BasicDialogValue<char> TaggedValue;

// The values per dialog item: Type, X1, Y1, X2, Focus, Selected, Flags, Data.
enum { DIALOG_ITEM_VALUES = 8, DIALOG_DATA_MAX = sizeof(((FarDialogItem *)0)->Data) - 1 };

// Lines: title, body, then ButtonCount buttons. A message number shows its
// text, a text itself, anything else a single blank. Returns the host's
// result: the button from 0, or -1.
int ShowMessageBox(FARDWORD Flags, const char *HelpTopic, const TaggedValue *Lines, int LineCount,
                   int ButtonCount);

// Runs a dialog whose first item is its frame; the last item's row sets the
// height. DefaultIndex -1 makes the first button the default. Unless the
// result is -1, flags and strings given by address receive what the user
// left in their items. Returns the closing item, or -1.
int RunDialog(const char *HelpTopic, const TaggedValue *Values, int ValueCount, int DefaultIndex);

#endif
