// The native interface beside the 1.x one: the 1.x header names some dialog
// flags as macros, which would rewrite the native header's constants of the
// same names (and the same values). They step aside while it is read, in
// whichever order the two headers come.
#ifndef EMULATOR_FAR3_H
#define EMULATOR_FAR3_H

#pragma push_macro("DIF_BOXCOLOR")
#undef DIF_BOXCOLOR
#pragma push_macro("DIF_GROUP")
#undef DIF_GROUP
#pragma push_macro("DIF_LEFTTEXT")
#undef DIF_LEFTTEXT
#pragma push_macro("DIF_MOVESELECT")
#undef DIF_MOVESELECT
#pragma push_macro("DIF_SHOWAMPERSAND")
#undef DIF_SHOWAMPERSAND
#pragma push_macro("DIF_CENTERGROUP")
#undef DIF_CENTERGROUP
#pragma push_macro("DIF_NOBRACKETS")
#undef DIF_NOBRACKETS
#pragma push_macro("DIF_SEPARATOR")
#undef DIF_SEPARATOR
#pragma push_macro("DIF_EDITOR")
#undef DIF_EDITOR
#pragma push_macro("DIF_HISTORY")
#undef DIF_HISTORY
#pragma push_macro("DIF_EDITEXPAND")
#undef DIF_EDITEXPAND
#pragma push_macro("DIF_DROPDOWNLIST")
#undef DIF_DROPDOWNLIST
#pragma push_macro("DIF_USELASTHISTORY")
#undef DIF_USELASTHISTORY
#pragma push_macro("DIF_HIDDEN")
#undef DIF_HIDDEN
#pragma push_macro("DIF_READONLY")
#undef DIF_READONLY
#pragma push_macro("DIF_NOFOCUS")
#undef DIF_NOFOCUS
#pragma push_macro("DIF_DISABLE")
#undef DIF_DISABLE
#include "../host/far3.h"
#pragma pop_macro("DIF_BOXCOLOR")
#pragma pop_macro("DIF_GROUP")
#pragma pop_macro("DIF_LEFTTEXT")
#pragma pop_macro("DIF_MOVESELECT")
#pragma pop_macro("DIF_SHOWAMPERSAND")
#pragma pop_macro("DIF_CENTERGROUP")
#pragma pop_macro("DIF_NOBRACKETS")
#pragma pop_macro("DIF_SEPARATOR")
#pragma pop_macro("DIF_EDITOR")
#pragma pop_macro("DIF_HISTORY")
#pragma pop_macro("DIF_EDITEXPAND")
#pragma pop_macro("DIF_DROPDOWNLIST")
#pragma pop_macro("DIF_USELASTHISTORY")
#pragma pop_macro("DIF_HIDDEN")
#pragma pop_macro("DIF_READONLY")
#pragma pop_macro("DIF_NOFOCUS")
#pragma pop_macro("DIF_DISABLE")

#endif
