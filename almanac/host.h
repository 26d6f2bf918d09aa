// What Almanac asks of the host it runs in, in its own terms: UTF-16 text,
// places a text can go to, settings as typed values in keys, dialogs read
// from the dialog files. Each way of being loaded (a folder of its own)
// answers these; the rest of Almanac knows no other.
#ifndef ALMANAC_HOST_H
#define ALMANAC_HOST_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

// Where a call came from, and so where its text goes: the command line of
// the panels, the editor at its cursor, or the clipboard (from a viewer, and
// wherever nothing takes typed text).
enum Place { PLACE_PANELS = 0, PLACE_EDITOR = 1, PLACE_VIEWER = 2 };

// Whether the host has handed over its services: until then nothing is shown.
int HostReady();

// A text of the language file the host chose; null when it has none.
const wchar_t *HostMessage(int Number);

// A menu: Items (Count of them) with the one marked Selected; returns the
// chosen item or -1. BreakKeys (virtual keys, 0 at the end) close it too:
// *BreakCode receives the key's index, -1 for Enter.
struct HostMenuItem {
  const wchar_t *Text;
  int Selected;
};
int HostMenu(const wchar_t *Title, const wchar_t *Bottom, const wchar_t *Help,
             const int *BreakKeys, int *BreakCode, const HostMenuItem *Items, int Count);

// A message box: Lines[0] the title, the last Buttons lines its buttons.
// Returns the button chosen or -1.
enum { BOX_WARNING = 1, BOX_ERROR = 2 };  // ERROR: the system's last error shown too
int HostBox(unsigned Flags, const wchar_t *Help, const wchar_t *const *Lines, int Count,
            int Buttons);

// Text into the editor at its cursor (a lone CR breaks its line) and into
// the command line.
void HostInsertIntoEditor(const wchar_t *Text);
void HostInsertIntoCommandLine(const wchar_t *Text);
// Text on the clipboard, line breaks as CR LF: 0 when it could not be put
// there (the system's last error says why).
int HostPutOnClipboard(const wchar_t *Text);

// Settings: values in keys below Almanac's own. A key is opened by name
// (null: Almanac's own key; Create makes a missing one); one stays open at a
// time, opening another closes it. Value names are plain ASCII.
typedef struct HostKeyRecord *HostKey;
HostKey HostOpenKey(const wchar_t *Name, int Create);
// 0 (and *Value 0) when missing or malformed.
int HostReadNumber(HostKey Key, const wchar_t *Name, unsigned long *Value);
// 0 (and Buffer empty) when missing or it does not fit in Size characters.
int HostReadText(HostKey Key, const wchar_t *Name, wchar_t *Buffer, size_t Size);
void HostWriteNumber(HostKey Key, const wchar_t *Name, unsigned long Value);
void HostWriteText(HostKey Key, const wchar_t *Name, const wchar_t *Text);
void HostDeleteKey(const wchar_t *Name);

// Dialogs described in the dialog files beside the plug-in, items addressed
// by their identifiers there. Null, 0 or -1 where there is no such dialog or
// item.
typedef struct HostDialogRecord *HostDialog;
HostDialog HostLoadDialog(const wchar_t *File, const char *Name);
void HostFreeDialog(HostDialog D);
// The identifier of the item that closed it, -1 when cancelled.
int HostShowDialog(HostDialog D);
int HostGetState(HostDialog D, int Id);
void HostSetState(HostDialog D, int Id, int State);
// An item's text into Buffer (Size characters), cut to fit; 0 without the item.
int HostGetText(HostDialog D, int Id, wchar_t *Buffer, size_t Size);
void HostSetText(HostDialog D, int Id, const wchar_t *Text);
int HostHasItem(HostDialog D, int Id);
void HostSetRadio(HostDialog D, int Id, int Value);
int HostGetRadio(HostDialog D, int Id);
void HostSetColor(HostDialog D, int Id, int Attribute);
void HostHideItem(HostDialog D, int Id);
void HostRestoreItem(HostDialog D, int Id);
void HostSetFocus(HostDialog D, int Id);
// The column an item starts at, -1 without it; and moving it there.
int HostItemColumn(HostDialog D, int Id);
void HostMoveItem(HostDialog D, int Id, int Column);
// A button shown as grey text until HostUnmarkItem; unmarking an item never
// marked changes nothing.
void HostMarkItem(HostDialog D, int Id);
void HostUnmarkItem(HostDialog D, int Id);
// Run(Context) when the item Id closes the dialog, while it is still on
// screen; 0 where the host can't do that.
int HostSetItemAction(HostDialog D, int Id, void (*Run)(void *Context), void *Context);
// Run(Context, Id, Key) for a key on the item Id (Key: the virtual key of an
// unmodified arrow and the like, 0 for any other): 0 leaves the key to the
// host, an identifier moves the focus there, minus one closes through it.
int HostSetKeyAction(HostDialog D, int (*Run)(void *Context, int Id, int Key), void *Context);

// The clock: cells of the console, its size, its title.
struct HostCell {
  wchar_t Char;
  unsigned short Attributes;
};
int HostConsoleSize(int *Width, int *Height);
int HostReadCells(int X, int Y, HostCell *Cells, int Count);
void HostWriteCells(int X, int Y, const HostCell *Cells, int Count);
void HostGetTitle(wchar_t *Buffer, size_t Size);
void HostSetTitle(const wchar_t *Text);

#endif
