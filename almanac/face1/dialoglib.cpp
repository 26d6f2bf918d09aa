/*
 * Binds Dialog.gen as the plug-in's own loader does and wraps each Dialog.gen handle in a
 * HostDialog record, so callers pass wide texts and item numbers while this code converts them to
 * OEM and reaches the library through Dlg. A marked item becomes grey text, its type and flags
 * kept in the last twelve bytes of its Data until it is unmarked. Key actions pass through
 * RunKeyAction, which hands the registered callback a plain virtual key.
 */
#include "almanac.h"
#include "face1.h"

#include <stdlib.h>

#include <stdio.h>
#include <string.h>

DialogLibrary Dlg;

static int __cdecl MissingFunction() { return 0; }

// Names bound but never called by Almanac; looked up so that a library
// lacking them is reported the same way.
static const char *const OtherNames[] = {"EnumDialog", "GetNumById", "GetItemNULL",
                                         "DialogGeneratorVersion", "parseNum", "parseGetStr",
                                         "parseGet", "sparse"};

static HMODULE LoadBeside(HMODULE Module) {
  char Path[MAX_PATH + 16];
  // The size given is 256, so a path that fills it is taken as cut and the library name appended
  // after the last backslash fits the buffer.
  DWORD Len = GetModuleFileNameA(Module, Path, 256);
  if (!Len || Len >= 256) return NULL;
  Path[Len] = 0;
  char *Slash = strrchr(Path, '\\');
  if (!Slash) return NULL;
  strcpy(Slash + 1, "Dialog.gen");
  return LoadLibraryA(Path);
}

static void *Bind(HMODULE Library, const char *Name) {
  void *F = Library ? (void *)GetProcAddress(Library, Name) : NULL;
  if (!F) {
    char Line[96];
    snprintf(Line, sizeof Line, "Missed function \"%s\"\n", Name);
    OutputDebugStringA(Line);
    // A missing function is named on the debugger's output and bound to the stub, which returns 0
    // whatever it is called with.
    F = (void *)MissingFunction;
  }
  return F;
}

int BindDialogLibrary(HMODULE Module, const PluginStartupInfo *Info,
                      const PluginStartupInfoTail *Tail) {
  HMODULE Library = LoadBeside(Module);
  // With a null module the path is the host executable's, so this looks beside the host.
  if (!Library) Library = LoadBeside(NULL);
  if (!Library) Library = LoadLibraryA("Dialog.gen");
#define BIND(Name) Dlg.Name = (decltype(Dlg.Name))Bind(Library, #Name)
  BIND(DG_Init);
  BIND(LoadDialogEx);
  BIND(ShowDialog);
  BIND(FreeDialog);
  BIND(GetItemStatus);
  BIND(SetItemStatus);
  BIND(GetItemData);
  BIND(GetItemAddr);
  BIND(SetRadioStatus);
  BIND(GetRadioStatus);
  BIND(SetItemColor);
  BIND(HideItem);
  BIND(RestoreItem);
  BIND(SetItemFocus);
  BIND(DG_SetDialogEx);
  BIND(SetItemAction);
  BIND(SetKeyAction);
#undef BIND
  for (const char *Name : OtherNames) Bind(Library, Name);
  if (!Library) return 0;
  PluginStartupInfo Copy;
  memcpy(&Copy, Info, sizeof Copy);
  // The library is given the plug-in's copy of the root key.
  Copy.RootKey = RootKeyCopy;
  Dlg.DG_Init(Copy);
  if (Tail) Dlg.DG_SetDialogEx(Tail->DialogEx, Tail->SendDlgMessage, Tail->DefaultDlgProc);
  else Dlg.DG_SetDialogEx(NULL, NULL, NULL);
  return 1;
}

// Almanac's dialogs: Dialog.gen's, and the key action it runs.
struct HostDialogRecord {
  // KeyRun and KeyContext stay null until HostSetKeyAction, since HostLoadDialog zeroes the record
  // with calloc.
  DialogHandle Gen;
  int (*KeyRun)(void *Context, int Id, int Key);
  void *KeyContext;
};

HostDialog HostLoadDialog(const wchar_t *File, const char *Name) {
  if (!File) return NULL;
  char Oem[MAX_PATH];
  DialogHandle Gen = Dlg.LoadDialogEx(ModuleHandle, StartupInfo.ModuleNumber,
                                      WideToOem(File, Oem, sizeof Oem), Name);
  if (!Gen) return NULL;
  HostDialog D = (HostDialog)calloc(1, sizeof *D);
  // When the record cannot be allocated the loaded dialog is freed and null returned, the same
  // result a failed load gives.
  if (!D) Dlg.FreeDialog(Gen);
  else D->Gen = Gen;
  return D;
}

void HostFreeDialog(HostDialog D) {
  if (!D) return;
  Dlg.FreeDialog(D->Gen);
  free(D);
}

// A null dialog gives -1, the value the calendar's loops take as cancel.
int HostShowDialog(HostDialog D) { return D ? Dlg.ShowDialog(D->Gen) : -1; }
int HostGetState(HostDialog D, int Id) { return D ? Dlg.GetItemStatus(D->Gen, Id) : 0; }
void HostSetState(HostDialog D, int Id, int State) {
  if (D) Dlg.SetItemStatus(D->Gen, Id, State);
}

static char *ItemData(HostDialog D, int Id) { return D ? Dlg.GetItemData(D->Gen, Id) : NULL; }

int HostHasItem(HostDialog D, int Id) { return ItemData(D, Id) != NULL; }

int HostGetText(HostDialog D, int Id, wchar_t *Buffer, size_t Size) {
  char *Data = ItemData(D, Id);
  OemToWide(Data, Buffer, Size);
  // The result says whether the item exists, so an empty text still returns 1.
  return Data != NULL;
}

// Texts of at most 511 bytes, so that a marked item's last twelve stay.
void HostSetText(HostDialog D, int Id, const wchar_t *Text) {
  char *Data = ItemData(D, Id);
  // The OEM text is written into at most 512 bytes of the item's Data.
  if (Data) WideToOem(Text, Data, 512);
}

void HostSetRadio(HostDialog D, int Id, int Value) {
  if (D) Dlg.SetRadioStatus(D->Gen, Id, Value);
}
int HostGetRadio(HostDialog D, int Id) { return D ? Dlg.GetRadioStatus(D->Gen, Id) : 0; }
void HostSetColor(HostDialog D, int Id, int Attribute) {
  if (D) Dlg.SetItemColor(D->Gen, Id, Attribute);
}
void HostHideItem(HostDialog D, int Id) {
  if (D) Dlg.HideItem(D->Gen, Id);
}
void HostRestoreItem(HostDialog D, int Id) {
  if (D) Dlg.RestoreItem(D->Gen, Id);
}
void HostSetFocus(HostDialog D, int Id) {
  if (D) Dlg.SetItemFocus(D->Gen, Id);
}

static FarDialogItem *ItemRecord(HostDialog D, int Id) {
  return D ? Dlg.GetItemAddr(D->Gen, Id) : NULL;
}

int HostItemColumn(HostDialog D, int Id) {
  FarDialogItem *Item = ItemRecord(D, Id);
  // -1 when there is no such item; the calendar then keeps its own columns and leaves the layout
  // alone.
  return Item ? Item->X1 : -1;
}

void HostMoveItem(HostDialog D, int Id, int Column) {
  // Only the left column X1 moves; X2 is left as it was.
  if (FarDialogItem *Item = ItemRecord(D, Id)) Item->X1 = Column;
}

// The marker and what it replaced live in the last twelve bytes of Data.
static const unsigned OUTSIDE_MARKER = 0x00F00F00;

void HostMarkItem(HostDialog D, int Id) {
  FarDialogItem *Item = ItemRecord(D, Id);
  if (!Item) return;
  // Layout at Data+500 to 511: the marker, then the item's Type, then its Flags; the marker lets
  // HostUnmarkItem tell its own bytes from text.
  unsigned Saved[3] = {OUTSIDE_MARKER, (unsigned)Item->Type, (unsigned)Item->Flags};
  memcpy(Item->Data + 500, Saved, sizeof Saved);
  // The item becomes DI_TEXT and its color is set through Dlg.
  Item->Type = DI_TEXT;
  Dlg.SetItemColor(D->Gen, Id, 0x78);
}

void HostUnmarkItem(HostDialog D, int Id) {
  FarDialogItem *Item = ItemRecord(D, Id);
  if (!Item) return;
  unsigned Saved[3];
  memcpy(Saved, Item->Data + 500, sizeof Saved);
  if (Saved[0] != OUTSIDE_MARKER) return;
  // Clearing only the marker makes a second unmark stop at the check above; the color set by
  // marking is not reset here.
  memset(Item->Data + 500, 0, 4);
  Item->Type = (int)Saved[1];
  Item->Flags = Saved[2];
}

int HostSetItemAction(HostDialog D, int Id, void (*Run)(void *Context), void *Context) {
  return D ? Dlg.SetItemAction(D->Gen, Id, Run, Context) : 0;
}

// The 1.x hosts' key codes, and the later hosts' own should one come
// through: the virtual key of a key without modifiers.
static int __cdecl RunKeyAction(void *Context, int Id, int Key) {
  HostDialog D = (HostDialog)Context;
  // For example 0x125 and 0x10025 both give 0x25, while 0x225, which fits neither form, gives 0,
  // which MoveByKey treats as no arrow.
  int Vk = (Key & ~0xFF) == 0x100 ? Key & 0xFF : (Key & ~0xFFFF) == 0x10000 ? Key & 0xFFFF : 0;
  return D->KeyRun(D->KeyContext, Id, Vk);
}

int HostSetKeyAction(HostDialog D, int (*Run)(void *Context, int Id, int Key), void *Context) {
  if (!D) return 0;
  D->KeyRun = Run;
  D->KeyContext = Context;
  // The record itself is the context, so RunKeyAction can reach the callback; it lives until
  // HostFreeDialog frees it with the dialog.
  return Dlg.SetKeyAction(D->Gen, RunKeyAction, D);
}
