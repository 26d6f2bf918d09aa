/*
 * Runs the file-type menu and the dialog of one type. Each pass counts the stored types, builds
 * one line per type plus an empty last line for inserting at the end, shows the menu and acts on
 * the break key that closed it, writing straight into the settings. Moving, inserting and deleting
 * shift whole types between neighbouring indices, so the indices stay contiguous from 0.
 * EditFileType repeats its dialog while OK is pressed with an empty mask.
 */
#include "filetypemenu.h"

#include "filetypes/filetypes.h"
#include "filetypes/typelines.h"
#include "frame/frame.h"
#include "host.h"

#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

using host::DialogValue;

// The dialog's OK button is item 9 at eight values per item.
enum { EditOkButton = 9 };
// These follow the order of MenuBreakKeys, because the menu reports the index of the key that
// closed it.
enum { BreakEdit, BreakInsert, BreakDelete, BreakF4, BreakMoveUp, BreakMoveDown };

// The closing 0 ends the list, as ShowMenu expects.
static const int MenuBreakKeys[] = {
    VK_RETURN, VK_INSERT, VK_DELETE, VK_F4, host::KEY_CTRL | VK_UP, host::KEY_CTRL | VK_DOWN, 0};

// Overwrites type To with the values of type From and leaves From in place.
static void MoveType(int From, int To) {
  FileType Type;
  ReadFileType(From, &Type);
  WriteFileType(To, &Type);
  FreeFileType(&Type);
}

static void SwapTypes(int A, int B) {
  FileType TypeA, TypeB;
  ReadFileType(A, &TypeA);
  ReadFileType(B, &TypeB);
  WriteFileType(B, &TypeA);
  WriteFileType(A, &TypeB);
  FreeFileType(&TypeA);
  FreeFileType(&TypeB);
}

// Stops at the first missing index, which relies on the indices being contiguous.
static int CountTypes() {
  for (int N = 0;; N++)
    if (!FileTypeExists(N)) return N;
}

// Count type lines and the empty last line, one block of MENU_LINE_MAX + 1
// units each; null when memory runs out.
static wchar_t *BuildMenuLines(int Count) {
  // Count + 1 blocks leave room for the trailing empty line, which calloc leaves empty.
  wchar_t *Lines = (wchar_t *)calloc((size_t)(Count + 1) * (MENU_LINE_MAX + 1), sizeof *Lines);
  // At least one element, so that Count 0 does not ask calloc for zero bytes and have a null
  // result taken as running out of memory.
  FileType *Types = (FileType *)calloc(Count > 0 ? Count : 1, sizeof *Types);
  if (!Lines || !Types) {
    free(Lines);
    free(Types);
    return NULL;
  }
  // The longest description, so every line puts the separator in the same column.
  // BuildTypeMenuLine caps it.
  size_t Width = 0;
  for (int N = 0; N < Count; N++) {
    Types[N].Description = ReadFileTypeValue(N, FILE_TYPE_DESCRIPTION);
    Types[N].Mask = ReadFileTypeValue(N, FILE_TYPE_MASK);
    if (Types[N].Description) {
      size_t Len = wcslen(Types[N].Description);
      if (Len > Width) Width = Len;
    }
  }
  for (int N = 0; N < Count; N++) {
    BuildTypeMenuLine(Lines + (size_t)N * (MENU_LINE_MAX + 1), Types[N].Description, Width,
                      Types[N].Mask);
    FreeFileType(&Types[N]);
  }
  free(Types);
  return Lines;
}

static void DeleteType(int Position, int Count) {
  FileType Type;
  ReadFileType(Position, &Type);
  // BuildQuotedMask writes at most QUOTED_MASK_MAX characters plus a terminator, and the "?" needs
  // one more unit.
  wchar_t Question[QUOTED_MASK_MAX + 2];
  BuildQuotedMask(Question, Type.Mask);
  wcscat(Question, L"?");
  FreeFileType(&Type);
  const DialogValue Lines[] = {host::Int(MFileTypesTitle), host::Int(MDeleteQuestion),
                               host::Text(Question), host::Int(MDelete), host::Int(MCancel)};
  // Button 0 is Delete. Cancel, Esc or a failure leaves the types untouched.
  if (host::ShowMessage(host::MESSAGE_DELETE_TYPE, host::MESSAGE_WARNING, "Charset", Lines,
                        sizeof Lines / sizeof *Lines, 2) != 0)
    return;
  // For example, with Count 4 and Position 1, type 2 moves to 1 and type 3 to 2, and then key 3 is
  // deleted.
  for (int I = Position; I < Count - 1; I++) MoveType(I + 1, I);
  DeleteFileType(Count - 1);
}

static void InsertType(int Position, int Count) {
  FileType Type = {NULL, NULL, NULL};
  if (EditFileType(&Type.Mask, &Type.Description, &Type.Charset)) {
    // Shifts from the end downward so no type is overwritten before it is copied. For example,
    // with Count 3 and Position 1, type 2 moves to 3 and type 1 to 2, and then 1 is written. With
    // Position Count, the new type is appended.
    for (int I = Count; I > Position; I--) MoveType(I - 1, I);
    WriteFileType(Position, &Type);
  }
  FreeFileType(&Type);
}

static void EditType(int Position) {
  FileType Type;
  ReadFileType(Position, &Type);
  if (EditFileType(&Type.Mask, &Type.Description, &Type.Charset)) WriteFileType(Position, &Type);
  FreeFileType(&Type);
}

void EditFileTypes() {
  int Position = 0;
  for (;;) {
    int Count = CountTypes();
    // A deletion may have left Position past the last line.
    if (Position > Count) Position = Count;
    if (Position < 0) Position = 0;
    wchar_t *Block = BuildMenuLines(Count);
    const wchar_t **Lines = (const wchar_t **)malloc((size_t)(Count + 1) * sizeof *Lines);
    if (!Block || !Lines) {
      free(Block);
      free(Lines);
      return;
    }
    for (int N = 0; N <= Count; N++) Lines[N] = Block + (size_t)N * (MENU_LINE_MAX + 1);
    int BreakCode = -1;
    // The returned line under the cursor becomes the next pass's starting position.
    Position = host::ShowMenu(MFileTypesTitle, MFileTypesBottom, "Charset", MenuBreakKeys,
                              &BreakCode, Lines, Count + 1, Position);
    free(Lines);
    free(Block);
    switch (BreakCode) {
      case BreakEdit:
      case BreakF4:
        // On the empty last line (Position == Count), Edit and Delete do nothing, while Insert
        // appends.
        if (Position >= 0 && Position < Count) EditType(Position);
        break;
      case BreakInsert:
        if (Position >= 0 && Position <= Count) InsertType(Position, Count);
        break;
      case BreakDelete:
        if (Position >= 0 && Position < Count) DeleteType(Position, Count);
        break;
      case BreakMoveUp:
        if (Position > 0 && Position < Count) {
          SwapTypes(Position, Position - 1);
          // The cursor follows the moved type.
          Position--;
        }
        break;
      case BreakMoveDown:
        if (Position >= 0 && Position < Count - 1) {
          SwapTypes(Position, Position + 1);
          Position++;
        }
        break;
      default:
        // Esc, or any close without a break key (BreakCode -1), leaves the menu.
        return;
    }
  }
}

static wchar_t *CopyText(const wchar_t *Text) {
  // A null charset edits as the empty text.
  if (!Text) Text = L"";
  size_t Size = (wcslen(Text) + 1) * sizeof(wchar_t);
  wchar_t *Copy = (wchar_t *)malloc(Size);
  if (Copy) memcpy(Copy, Text, Size);
  return Copy;
}

bool EditFileType(wchar_t **Mask, wchar_t **Description, wchar_t **Charset) {
  // The charset is edited through a copy, so the caller's text is replaced only when it changed.
  // Mask and Description go to the dialog as the caller's own variables.
  wchar_t *Edited = CopyText(*Charset);
  if (!Edited) return false;
  const bool No = false, Yes = true;
  using host::Int;
  using host::Bool;
  using host::Text;
  using host::String;
  const DialogValue Items[] = {
      Int(host::ITEM_DOUBLEBOX), Int(3), Int(1), Int(70), Bool(No), Bool(No), Int(0),
      Int(MEditTitle),
      Int(host::ITEM_TEXT), Int(5), Int(2), Int(0), Bool(No), Bool(No), Int(0), Int(MEditMask),
      Int(host::ITEM_EDIT), Int(5), Int(3), Int(68), Bool(Yes), Bool(No), Int(0), String(Mask),
      Int(host::ITEM_TEXT), Int(5), Int(4), Int(0), Bool(No), Bool(No), Int(0),
      Int(MEditDescription),
      Int(host::ITEM_EDIT), Int(5), Int(5), Int(68), Bool(No), Bool(No), Int(0),
      String(Description),
      Int(host::ITEM_TEXT), Int(2), Int(6), Int(70), Bool(No), Bool(No),
      Int(host::FLAG_BOXCOLOR | host::FLAG_SEPARATOR), Text(L""),
      Int(host::ITEM_TEXT), Int(5), Int(7), Int(0), Bool(No), Bool(No), Int(0), Int(MEditCharset),
      Int(host::ITEM_EDIT), Int(5), Int(8), Int(67), Bool(No), Text(L"Marquee-Charset"),
      Int(host::FLAG_HISTORY), String(&Edited),
      Int(host::ITEM_TEXT), Int(2), Int(9), Int(70), Bool(No), Bool(No),
      Int(host::FLAG_BOXCOLOR | host::FLAG_SEPARATOR), Text(L""),
      Int(host::ITEM_BUTTON), Int(0), Int(10), Int(0), Bool(No), Bool(No),
      Int(host::FLAG_CENTERGROUP), Int(MOk),
      Int(host::ITEM_BUTTON), Int(0), Int(10), Int(0), Bool(No), Bool(No),
      Int(host::FLAG_CENTERGROUP), Int(MCancel),
  };
  // OK with an empty mask says why nothing can be stored and shows the
  // dialog again with what was typed.
  int Result;
  // RunDialog writes *Mask back on every run not ending in -1, so the test sees what was just
  // typed.
  while ((Result = host::RunDialog(host::DIALOG_FILE_TYPE, "Edit", Items,
                                   sizeof Items / sizeof *Items, -1)) == EditOkButton &&
         !(*Mask && **Mask)) {
    const DialogValue Lines[] = {Int(MEditTitle), Int(MEmptyMask), Int(MOk)};
    host::ShowMessage(host::MESSAGE_EMPTY_MASK, host::MESSAGE_WARNING, "Edit", Lines,
                      sizeof Lines / sizeof *Lines, 1);
  }
  bool Accepted = Result == EditOkButton;
  // A notation left as shown keeps its stored characters, also those the
  // dialog could not show.
  if (Accepted && wcscmp(Edited, *Charset ? *Charset : L"") != 0) {
    free(*Charset);
    *Charset = Edited;
    Edited = NULL;
  }
  free(Edited);
  return Accepted;
}
