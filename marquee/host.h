// What Marquee asks of the host: the editor, the clipboard, dialogs, menus
// and messages, settings. Texts are UTF-16. Each host interface has a face
// of its own that implements these (face1/, face3/); the rest of Marquee
// knows only this header.
#ifndef MARQUEE_HOST_H
#define MARQUEE_HOST_H

#include <stddef.h>
#include <windows.h>

namespace host {

// ---- the editor -----------------------------------------------------------

enum { BLOCK_NONE = 0, BLOCK_STREAM = 1, BLOCK_COLUMN = 2 };

struct EditorState {
  int TotalLines, CurLine, CurPos, CurTabPos, TopScreenLine, LeftPos;
  int WindowSizeX, WindowSizeY;
  int BlockType, BlockStartLine;
  int Overtype;
  bool PersistentBlocks;
  // Only when asked for; valid until the next editor call. Never null then.
  const wchar_t *FileName;
};

// A line as the editor reports it; Text and Eol are valid until the next
// editor call. A failed read is a line outside any block, without text.
struct LineText {
  const wchar_t *Text;
  int Length;
  int SelStart, SelEnd;  // -1, -1 outside the block; SelEnd -1 through the break
  const wchar_t *Eol;    // null where the host gave none
};

void ReadEditor(EditorState *State, bool WithFileName = false);
// Line -1 is the cursor's. LINE_BLOCK_PART: only the line's part inside the
// block is wanted (from SelStart to SelEnd, to the line's end for SelEnd -1):
// Text still counts from the line's start, but its other units may hold
// anything.
enum LinePart { LINE_WHOLE, LINE_BLOCK_PART };
void ReadLine(int Line, LineText *Text, LinePart Part = LINE_WHOLE);
// -1 in a field leaves it as it is.
void SetPosition(int Line, int Pos, int TabPos, int Top, int Left, int Overtype = -1);
void Select(int Type, int StartLine, int StartPos, int Width, int Height);
void Redraw();
// Rewrites a line; Eol as ReadLine gave it (empty: none).
void SetLine(int Line, const wchar_t *Text, int Length, const wchar_t *Eol);
// At the cursor, as typed; CR breaks the line.
void InsertText(const wchar_t *Text);
void DeleteLine();
void DeleteChar();
// False where the host has no such command.
bool DeleteBlock();
// The host's editor handles the record as its own input. False when it
// refuses it.
bool ProcessInput(const INPUT_RECORD *Record);
// Every edit between the two is one step of the editor's undo. Nest and
// balance them.
void BeginUndoGroup();
void EndUndoGroup();

// Whether the editor hands lines over through a narrower character set, in
// which a letter may arrive as '?': the host's own commands then keep what
// Marquee would lose.
bool LinesMayLoseLetters();
// The host's major version; 0 where it can't tell.
int MajorVersion();

// The codes of a line's characters (from ReadLine) in the character set the
// word characters are written in, and where given, Letters: the characters
// without a code there that the editor counts as parts of words.
void WordCodes(const wchar_t *Text, int Length, unsigned char *Codes, unsigned char *Letters);
// A word-character notation (as settings hold it) as a new text of codes in
// that set (release with free); null when memory runs out.
char *NotationCodes(const wchar_t *Notation);

// Whether a file name matches one mask (no commas) by the host's rules, the
// path left out.
bool MatchMask(const wchar_t *Mask, const wchar_t *FileName);

// ---- the clipboard --------------------------------------------------------

// A block onto the clipboard: Length units and a terminating 0; a column's
// rows each end with CR LF. The face may convert the text in its own memory:
// the caller only releases it afterwards. False when the clipboard can't be
// had.
bool PutClipboard(wchar_t *Text, size_t Length, bool Column);
// What a paste inserts, as a new text (release with free), or null; Column
// says whether it is a column block.
wchar_t *GetClipboard(bool *Column);

// ---- dialogs, menus, messages ---------------------------------------------

enum {
  ITEM_TEXT = 0, ITEM_DOUBLEBOX = 3, ITEM_EDIT = 4, ITEM_BUTTON = 7, ITEM_RADIOBUTTON = 9,
};
enum {
  FLAG_BOXCOLOR = 0x200, FLAG_GROUP = 0x400, FLAG_CENTERGROUP = 0x4000,
  FLAG_SEPARATOR = 0x10000, FLAG_HISTORY = 0x40000,
};
enum { MESSAGE_WARNING = 1 };
// A key that ends a menu: a virtual key, KEY_CTRL added for Ctrl.
enum { KEY_CTRL = 0x10000 };

// A value of a dialog's item or a message's line. Texts are UTF-16 here; a
// face that hands the host texts of another unit passes them on as a
// BasicDialogValue<char> of its own.
template <class Char>
struct BasicDialogValue {
  typedef Char Unit;
  enum Kind { Integer, Boolean, Text, FlagAddress, StringAddress } Type;
  union {
    int Int;
    bool Bool;
    const Char *Str;
    unsigned char *Flag;
    // A caller's string variable: a malloc'd text (or null for empty),
    // replaced by a new malloc'd text after the dialog unless the field was
    // left as shown.
    Char **Var;
  };
};
typedef BasicDialogValue<wchar_t> DialogValue;

template <class Char = wchar_t>
inline BasicDialogValue<Char> Int(int N) {
  BasicDialogValue<Char> V;
  V.Type = BasicDialogValue<Char>::Integer;
  V.Int = N;
  return V;
}
template <class Char = wchar_t>
inline BasicDialogValue<Char> Bool(bool B) {
  BasicDialogValue<Char> V;
  V.Type = BasicDialogValue<Char>::Boolean;
  V.Bool = B;
  return V;
}
template <class Char = wchar_t>
inline BasicDialogValue<Char> Text(const typename BasicDialogValue<Char>::Unit *S) {
  BasicDialogValue<Char> V;
  V.Type = BasicDialogValue<Char>::Text;
  V.Str = S;
  return V;
}
template <class Char = wchar_t>
inline BasicDialogValue<Char> Flag(unsigned char *F) {
  BasicDialogValue<Char> V;
  V.Type = BasicDialogValue<Char>::FlagAddress;
  V.Flag = F;
  return V;
}
template <class Char = wchar_t>
inline BasicDialogValue<Char> String(typename BasicDialogValue<Char>::Unit **S) {
  BasicDialogValue<Char> V;
  V.Type = BasicDialogValue<Char>::StringAddress;
  V.Var = S;
  return V;
}

// Eight values per item: Type, X1, Y1, X2, Focus, Selected (or the history's
// name as a text), Flags, Data (a message number, a text or a variable). The
// first item is the frame; the last item's row sets the height. DialogKind
// names the dialog among Marquee's (DIALOG_...). Returns the closing item, or
// -1; unless -1, flags and variables receive what the user left.
enum { DIALOG_CONFIG, DIALOG_FILE_TYPE };
int RunDialog(int DialogKind, const char *HelpTopic, const DialogValue *Values, int ValueCount,
              int DefaultIndex);
// Lines: title, body, buttons (the last ButtonCount). A message number shows
// its text. Returns the button from 0, or -1.
enum { MESSAGE_DELETE_TYPE, MESSAGE_EMPTY_MASK };
int ShowMessage(int MessageKind, int Flags, const char *HelpTopic, const DialogValue *Lines,
                int LineCount, int ButtonCount);

// A menu of Count lines with the cursor on Selected. BreakKeys end with 0;
// *BreakCode receives the index of the one that closed the menu, else -1.
// Returns the line under the cursor, or -1.
int ShowMenu(int TitleMsg, int BottomMsg, const char *HelpTopic, const int *BreakKeys,
             int *BreakCode, const wchar_t *const *Lines, int Count, int Selected);

// ---- settings --------------------------------------------------------------
// Values in keys below Marquee's own (Key "" is that key itself, else one
// name such as "Type0").

int ReadNumber(const wchar_t *Key, const wchar_t *Name, int Default);
void WriteNumber(const wchar_t *Key, const wchar_t *Name, int Value);
// A new text (release with free); a missing value reads as Default (null:
// empty). Null only when memory runs out.
wchar_t *ReadText(const wchar_t *Key, const wchar_t *Name, const wchar_t *Default);
void WriteText(const wchar_t *Key, const wchar_t *Name, const wchar_t *Value);
bool KeyExists(const wchar_t *Key);
// Never Marquee's own key.
void DeleteKey(const wchar_t *Key);

}  // namespace host

#endif
