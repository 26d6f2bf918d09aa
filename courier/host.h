// What Courier asks of the host, in its own terms: texts in UTF-16, dialogs
// and menus as tables of its own, settings as named values. Each face (a
// folder beside this file) answers these for one host interface; the rest of
// Courier knows no other.
#ifndef COURIER_HOST_H
#define COURIER_HOST_H

#include <stddef.h>

// The language file's message Number; never null.
const wchar_t *HostMessageText(int Number);

// The boxes, dialogs and menus Courier shows; a face may tell them apart.
enum HostWindow {
  WINDOW_ERROR,         // an error box
  WINDOW_NOTICE,        // why a button did nothing
  WINDOW_BUSY,          // the busy notice, no buttons
  WINDOW_SEND_ERROR,    // the error box of a failed send
  WINDOW_MESSAGE,       // the message dialog
  WINDOW_CONFIG,        // the configuration dialog
  WINDOW_ADDRESSES,     // the address menu
};

// A box of Count lines: with Buttons > 0 the first is its title and the last
// Buttons are its buttons. Warning draws it in the warning colours.
void HostShowMessage(HostWindow Kind, bool Warning, const char *HelpTopic,
                     const wchar_t *const *Lines, int Count, int Buttons);
// The screen under a busy notice; null when it could not be saved.
void *HostSaveScreen();
void HostRestoreScreen(void *Screen);

// A dialog item.
enum HostItemType { ITEM_TEXT, ITEM_EDIT, ITEM_BUTTON, ITEM_CHECKBOX, ITEM_DOUBLEBOX };
enum HostItemFlags {
  ITEM_CENTER_GROUP = 1,  // a run of buttons centred on their line
  ITEM_MESSAGE_LINE = 2,  // one line of a text that several edit fields hold
};
enum { ITEM_TEXT_SIZE = 512 };
struct HostDialogItem {
  unsigned char Type, X1, Y1, X2, Y2;
  bool Focus, Default;
  int Checked;
  unsigned Flags;
  const char *History;  // an edit field's history, or null
  wchar_t Text[ITEM_TEXT_SIZE];
};

// A key that reached a dialog item.
enum HostKey { HOST_KEY_OTHER, HOST_KEY_PRINTABLE, HOST_KEY_ENTER, HOST_KEY_UP, HOST_KEY_DOWN };
// What a dialog's key handler may do with the dialog on screen.
struct HostCursor {
  int X, Y;
};
// True when the handler took the key.
typedef bool (*HostKeyHandler)(void *Dialog, int Item, HostKey Key);
HostCursor HostDialogCursor(void *Dialog, int Item);
void HostDialogSetCursor(void *Dialog, int Item, HostCursor Cursor);
// Characters in Item's text, -1 when unknown.
int HostDialogTextLength(void *Dialog, int Item);
void HostDialogSetFocus(void *Dialog, int Item);

// Shows the dialog; Keys (may be null) sees the keys where the host can
// hand them over. Returns the item that closed it, -1 for Esc or a failure;
// the items then hold what the dialog showed: texts, check boxes and which
// item had the focus.
int HostRunDialog(HostWindow Kind, int Width, int Height, const char *HelpTopic,
                  HostDialogItem *Items, int Count, HostKeyHandler Keys);

enum { MENU_TEXT_SIZE = 128 };
struct HostMenuItem {
  wchar_t Text[MENU_TEXT_SIZE];
  int Selected, Checked, Separator;
};
// The address menu; returns the chosen entry or -1 (Esc). *Space tells that
// Space chose it.
int HostRunMenu(HostWindow Kind, const wchar_t *Bottom, const char *HelpTopic,
                HostMenuItem *Items, int Count, bool *Space);

// Settings: named values in Courier's own place of the host's store.
// A text into Buffer (Size characters with the terminator); false, with
// Default copied there, when there is none or it does not fit.
bool HostReadText(const char *Name, wchar_t *Buffer, size_t Size, const wchar_t *Default);
void HostWriteText(const char *Name, const wchar_t *Text);
// A number; false when there is none (or one of another kind).
bool HostReadNumber(const char *Name, unsigned long *Value);
void HostWriteNumber(const char *Name, unsigned long Value);

#endif
