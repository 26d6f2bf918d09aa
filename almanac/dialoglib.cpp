/*
 * Finds Dialog.gen and binds its functions into the shared Dlg table, then hands the library the
 * host's startup record with the root key pointing at the plug-in's own copy. Every name is looked
 * up even when no library loaded, so each missing function is written to the debugger's output and
 * replaced by a stub that returns 0. LoadAlmanacDialog and SetItemText then work through Dlg.
 */
#include "almanac.h"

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
  // The size given is 256, not the buffer's, so a path that fills it counts as cut; after the last
  // backslash "Dialog.gen" then always fits.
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
    // The stub takes no arguments and is cdecl, so a caller with any arguments clears its own
    // pushes and reads 0.
    F = (void *)MissingFunction;
  }
  return F;
}

int BindDialogLibrary(HMODULE Module, const PluginStartupInfo *Info,
                      const PluginStartupInfoTail *Tail) {
  HMODULE Library = LoadBeside(Module);
  // A null module gives the host executable's path, so the second try is the folder beside the
  // host.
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
  // The library gets the same root key text that StartupInfo already points at.
  Copy.RootKey = RootKeyCopy;
  Dlg.DG_Init(Copy);
  if (Tail) Dlg.DG_SetDialogEx(Tail->DialogEx, Tail->SendDlgMessage, Tail->DefaultDlgProc);
  else Dlg.DG_SetDialogEx(NULL, NULL, NULL);
  return 1;
}

DialogHandle LoadAlmanacDialog(const char *File, const char *Name) {
  if (!File) return NULL;
  return Dlg.LoadDialogEx(ModuleHandle, StartupInfo.ModuleNumber, File, Name);
}

void SetItemText(DialogHandle D, int Id, const char *Text) {
  char *Data = Dlg.GetItemData(D, Id);
  if (!Data) return;
  // At most 511 bytes are copied, then the terminator.
  size_t N = Text ? strnlen(Text, 511) : 0;
  if (N) memcpy(Data, Text, N);
  Data[N] = 0;
}
