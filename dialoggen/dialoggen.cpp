// Dialog.gen: shows dialogs described in dialog files through the host's
// Dialog service. Every export is __cdecl, so that a caller's stand-in for a
// missing one (a function taking nothing and returning 0) is safe to call.
#include "dlgfile.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define DGAPI extern "C" __cdecl

enum { MAX_FILE_SIZE = 1 << 20, VERSION = 0x0100 };

// What a closing item does while its dialog is still on screen.
struct ItemAction {
  void(__cdecl *Run)(void *Context);
  void *Context;
};

// What a key does while the dialog is on screen, before the host's own rules.
typedef int(__cdecl *KeyActionFn)(void *Context, int Id, int Key);

struct GenDialog {
  intptr_t ModuleNumber;
  int Width, Height;
  char Help[DLG_NAME_SIZE];
  int Count;
  FarDialogItem *Items;  // the records the plug-in reads and changes in place
  int *Ids, *Values, *GroupOf;
  unsigned char *Hidden, *Cancel, *ChoiceCloses;
  ItemAction *Actions;
  KeyActionFn KeyAction;
  void *KeyContext;
  int FocusIndex;
  int LastResult;        // identifier of the last closing item, -1 cancelled
  int ClosedByChoice;    // index of the radio whose choice closed it, or -1
};

static PluginStartupInfo Info;
static int InfoReceived;
// The host's dialogs with a procedure, where it has them (DG_SetDialogEx).
static FARAPIDIALOGEX DialogEx;
static FARAPISENDDLGMESSAGE SendDlgMessage, DefaultDlgProc;
static FarDialogItem NullItem;
static HMODULE ThisModule;

extern "C" BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
  if (Reason == DLL_PROCESS_ATTACH) ThisModule = Instance;
  return TRUE;
}

static int IndexOf(const GenDialog *D, int Id) {
  if (!D) return -1;
  for (int I = 0; I < D->Count; I++)
    if (D->Ids[I] == Id && Id != 0) return I;
  return -1;
}

// Reads the whole file into a NUL-terminated buffer; null when it can't.
static char *ReadWholeFile(const char *Path) {
  HANDLE F = CreateFileA(Path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (F == INVALID_HANDLE_VALUE) return NULL;
  DWORD Size = GetFileSize(F, NULL), Read = 0;
  char *Text = NULL;
  if (Size != INVALID_FILE_SIZE && Size <= MAX_FILE_SIZE) {
    Text = (char *)malloc(Size + 1);
    if (Text && ReadFile(F, Text, Size, &Read, NULL) && Read == Size) {
      Text[Size] = 0;
    } else {
      free(Text);
      Text = NULL;
    }
  }
  CloseHandle(F);
  return Text;
}

// The path of a dialog file: beside the module that asks for it, else beside
// Dialog.gen (Place 0 and 1); 0 when that place has no such path.
static int DialogFilePath(HMODULE Module, const char *File, int Place, char *Path, size_t Size) {
  DWORD Len = GetModuleFileNameA(Place ? ThisModule : Module, Path, (DWORD)Size - 1);
  if (!Len || Len >= Size - 1) return 0;
  Path[Len] = 0;
  char *Slash = strrchr(Path, '\\');
  if (!Slash) return 0;
  Slash[1] = 0;
  if (strlen(Path) + strlen(File) >= Size) return 0;
  strcat(Path, File);
  return 1;
}

static char *ReadDialogFile(HMODULE Module, const char *File) {
  for (int Place = 0; Place < 2; Place++) {
    char Path[MAX_PATH + 1];
    if (!DialogFilePath(Module, File, Place, Path, sizeof Path)) continue;
    char *Text = ReadWholeFile(Path);
    if (Text) return Text;
  }
  return NULL;
}

// Dialogs read from their files, kept while their file stays as it was (the
// same size and write time), so that showing a dialog again neither reads
// nor parses its file. Each holds its layout's items only.
struct KeptLayout {
  char Path[MAX_PATH + 1];
  char Name[DLG_NAME_SIZE];
  DWORD SizeLow, SizeHigh;
  FILETIME Written;
  DialogLayout *Layout;
};
enum { KEPT_LAYOUTS = 16 };
static KeptLayout Kept[KEPT_LAYOUTS];
static int NextKept;  // the entry replaced next when all are taken

static const DialogLayout *FindKeptLayout(const char *Path, const char *Name,
                                          const WIN32_FILE_ATTRIBUTE_DATA *A) {
  for (KeptLayout &K : Kept)
    if (K.Layout && !strcmp(K.Path, Path) && !strcmp(K.Name, Name) &&
        K.SizeLow == A->nFileSizeLow && K.SizeHigh == A->nFileSizeHigh &&
        !CompareFileTime(&K.Written, &A->ftLastWriteTime))
      return K.Layout;
  return NULL;
}

static void KeepLayout(const char *Path, const char *Name, const WIN32_FILE_ATTRIBUTE_DATA *A,
                       const DialogLayout *Layout) {
  if (strlen(Name) >= DLG_NAME_SIZE) return;
  size_t Bytes = offsetof(DialogLayout, Items) + (size_t)Layout->Count * sizeof Layout->Items[0];
  DialogLayout *Copy = (DialogLayout *)malloc(Bytes);
  if (!Copy) return;
  memcpy(Copy, Layout, Bytes);
  // An older entry for this dialog goes first, else the oldest entry.
  KeptLayout *Slot = NULL;
  for (KeptLayout &K : Kept)
    if (K.Layout && !strcmp(K.Path, Path) && !strcmp(K.Name, Name)) Slot = &K;
  if (!Slot) {
    Slot = &Kept[NextKept];
    NextKept = (NextKept + 1) % KEPT_LAYOUTS;
  }
  free(Slot->Layout);
  strcpy(Slot->Path, Path);
  strcpy(Slot->Name, Name);
  Slot->SizeLow = A->nFileSizeLow;
  Slot->SizeHigh = A->nFileSizeHigh;
  Slot->Written = A->ftLastWriteTime;
  Slot->Layout = Copy;
}

static void FreeGen(GenDialog *D) {
  if (!D) return;
  free(D->Items);
  free(D->Ids);
  free(D->Values);
  free(D->GroupOf);
  free(D->Hidden);
  free(D->Cancel);
  free(D->ChoiceCloses);
  free(D->Actions);
  free(D);
}

static GenDialog *BuildDialog(const DialogLayout *S, intptr_t ModuleNumber) {
  GenDialog *D = (GenDialog *)calloc(1, sizeof *D);
  if (!D) return NULL;
  int N = S->Count > 0 ? S->Count : 1;
  D->Items = (FarDialogItem *)calloc(N, sizeof *D->Items);
  D->Ids = (int *)calloc(N, sizeof(int));
  D->Values = (int *)calloc(N, sizeof(int));
  D->GroupOf = (int *)calloc(N, sizeof(int));
  D->Hidden = (unsigned char *)calloc(N, 1);
  D->Cancel = (unsigned char *)calloc(N, 1);
  D->ChoiceCloses = (unsigned char *)calloc(N, 1);
  D->Actions = (ItemAction *)calloc(N, sizeof *D->Actions);
  if (!D->Items || !D->Ids || !D->Values || !D->GroupOf || !D->Hidden || !D->Cancel ||
      !D->ChoiceCloses || !D->Actions) {
    FreeGen(D);
    return NULL;
  }
  D->ModuleNumber = ModuleNumber;
  D->Width = S->Width;
  D->Height = S->Height;
  memcpy(D->Help, S->Help, sizeof D->Help);
  D->Count = S->Count;
  D->FocusIndex = -1;
  D->LastResult = -1;
  D->ClosedByChoice = -1;
  int Group = -1;
  for (int I = 0; I < S->Count; I++) {
    const DialogItemLayout &Layout = S->Items[I];
    FarDialogItem &Item = D->Items[I];
    Item.Type = Layout.Type;
    Item.X1 = Layout.X1, Item.Y1 = Layout.Y1, Item.X2 = Layout.X2, Item.Y2 = Layout.Y2;
    Item.Flags = Layout.Flags;
    Item.DefaultButton = Layout.Default;
    if (Layout.Type != DI_COMBOBOX && Layout.Type != DI_LISTBOX) Item.Selected = Layout.Selected;
    const char *Text = Layout.Text;
    if (Layout.MsgNumber >= 0)
      Text = InfoReceived && Info.GetMsg ? Info.GetMsg(ModuleNumber, Layout.MsgNumber) : "";
    // The record is zeroed: copy the text alone, not the padding strncpy writes.
    if (Text) memcpy(Item.Data, Text, strnlen(Text, sizeof Item.Data - 1));
    D->Ids[I] = Layout.Id;
    D->Values[I] = Layout.Value;
    D->Hidden[I] = (unsigned char)Layout.Hidden;
    D->Cancel[I] = (unsigned char)Layout.Cancel;
    if (Layout.Focus && D->FocusIndex < 0) D->FocusIndex = I;
    // A radio group: a run of radio buttons from one marked "group".
    if (Layout.Type == DI_RADIOBUTTON) {
      if ((Layout.Flags & DIF_GROUP) || Group < 0) Group = I;
      D->ChoiceCloses[I] = S->Items[Group].ChoiceCloses;
    } else {
      Group = -1;
    }
    D->GroupOf[I] = Layout.Type == DI_RADIOBUTTON ? Group : -1;
  }
  return D;
}

DGAPI int DG_Init(PluginStartupInfo StartupInfo) {
  memcpy(&Info, &StartupInfo, sizeof Info);
  InfoReceived = 1;
  return 1;
}

DGAPI void *LoadDialogEx(HMODULE Module, intptr_t ModuleNumber, const char *File,
                         const char *Name) {
  if (!File || !Name) return NULL;
  for (int Place = 0; Place < 2; Place++) {
    char Path[MAX_PATH + 1];
    WIN32_FILE_ATTRIBUTE_DATA A;
    if (!DialogFilePath(Module, File, Place, Path, sizeof Path) ||
        !GetFileAttributesExA(Path, GetFileExInfoStandard, &A) ||
        (A.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    if (const DialogLayout *Layout = FindKeptLayout(Path, Name, &A))
      return BuildDialog(Layout, ModuleNumber);
    char *Text = ReadWholeFile(Path);
    if (!Text) continue;
    DialogLayout *Layout = (DialogLayout *)malloc(sizeof *Layout);
    GenDialog *D = NULL;
    if (Layout && ParseDialogFile(Text, Name, Layout, NULL, 0)) {
      D = BuildDialog(Layout, ModuleNumber);
      KeepLayout(Path, Name, &A, Layout);
    }
    free(Layout);
    free(Text);
    return D;
  }
  return NULL;
}

DGAPI void FreeDialog(void *Handle) { FreeGen((GenDialog *)Handle); }

// The host's DialogEx, SendDlgMessage and DefDlgProc; a null among them (a
// host without them) leaves the dialogs to the plain Dialog service.
DGAPI int DG_SetDialogEx(FARAPIDIALOGEX Show, FARAPISENDDLGMESSAGE Send,
                         FARAPISENDDLGMESSAGE Default) {
  bool All = Show && Send && Default;
  DialogEx = All ? Show : NULL;
  SendDlgMessage = All ? Send : NULL;
  DefaultDlgProc = All ? Default : NULL;
  return All;
}

// Run(Context) when the item Id closes the dialog, before the dialog leaves
// the screen (a question asked there shows above it). 1 when the host lets
// that be done; 0 when the item only closes the dialog.
DGAPI int SetItemAction(void *Handle, int Id, void(__cdecl *Run)(void *Context), void *Context) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0 || !DialogEx) return 0;
  D->Actions[I].Run = Run;
  D->Actions[I].Context = Context;
  return 1;
}

// Run(Context, Id, Key) for each key the host hands the dialog (its own key
// code) while the item Id has the focus. Run's result: 0 leaves the key to the
// host; an identifier moves the focus to that item (a radio button is chosen
// there, a check box checked); minus an identifier closes the dialog through
// that item. 1 when the host lets that be done.
DGAPI int SetKeyAction(void *Handle, KeyActionFn Run, void *Context) {
  GenDialog *D = (GenDialog *)Handle;
  if (!D || !DialogEx) return 0;
  D->KeyAction = Run;
  D->KeyContext = Context;
  return 1;
}

// The dialogs shown through DialogEx, the innermost last (an action may
// show one inside another).
struct ShownDialog {
  void *Handle;  // the host's, from DN_INITDIALOG
  GenDialog *D;
  const FarDialogItem *Shown;
  const int *Map;
  int Count;
};
enum { MAX_NESTED = 8 };
static ShownDialog Nested[MAX_NESTED];
static int NestedCount;

static ShownDialog *FindShown(void *Handle) {
  for (int I = NestedCount - 1; I >= 0; I--)
    if (Nested[I].Handle == Handle) return &Nested[I];
  return NULL;
}

// A double click on a radio button whose choice closes the dialog chooses
// it, as Enter does; an item with an action runs it before the dialog goes.
static intptr_t FARAPI GenDialogProc(void *Handle, int Msg, int Param1, intptr_t Param2) {
  if (Msg == DN_INITDIALOG && NestedCount > 0) Nested[NestedCount - 1].Handle = Handle;
  ShownDialog *S = FindShown(Handle);
  if (S && Param1 >= 0 && Param1 < S->Count) {
    int I = S->Map[Param1];
    if (Msg == DN_MOUSECLICK && Param2) {
      const MOUSE_EVENT_RECORD *Mouse = (const MOUSE_EVENT_RECORD *)Param2;
      if ((Mouse->dwEventFlags & DOUBLE_CLICK) &&
          (Mouse->dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) &&
          S->Shown[Param1].Type == DI_RADIOBUTTON && S->D->ChoiceCloses[I]) {
        SendDlgMessage(Handle, DM_CLOSE, Param1, 0);
        return 1;
      }
    }
    if (Msg == DN_CLOSE && S->D->Actions[I].Run) S->D->Actions[I].Run(S->D->Actions[I].Context);
    if (Msg == DN_KEY && S->D->KeyAction) {
      int R = S->D->KeyAction(S->D->KeyContext, S->D->Ids[I], (int)Param2);
      int Target = -1;
      for (int K = 0; R && K < S->Count; K++)
        if (S->D->Ids[S->Map[K]] == (R > 0 ? R : -R)) Target = K;
      if (Target >= 0 && R > 0) {
        SendDlgMessage(Handle, DM_SETFOCUS, Target, 0);
        SendDlgMessage(Handle, DM_SETCHECK, Target, BSTATE_CHECKED);
        return 1;
      }
      if (Target >= 0) {
        SendDlgMessage(Handle, DM_CLOSE, Target, 0);
        return 1;
      }
    }
  }
  return DefaultDlgProc(Handle, Msg, Param1, Param2);
}

static int ShowThroughHost(GenDialog *D, FarDialogItem *Shown, const int *Map, int N) {
  const char *Help = D->Help[0] ? D->Help : NULL;
  if (!DialogEx || NestedCount >= MAX_NESTED)
    return Info.Dialog(D->ModuleNumber, -1, -1, D->Width, D->Height, Help, Shown, N);
  ShownDialog &S = Nested[NestedCount++];
  S.Handle = NULL, S.D = D, S.Shown = Shown, S.Map = Map, S.Count = N;
  int R = DialogEx(D->ModuleNumber, -1, -1, D->Width, D->Height, Help, Shown, N, 0, 0,
                   GenDialogProc, 0);
  NestedCount--;
  return R;
}

DGAPI int ShowDialog(void *Handle) {
  GenDialog *D = (GenDialog *)Handle;
  if (!D || !InfoReceived || !Info.Dialog) return -1;
  // The host is shown the visible items only; Map leads back to ours.
  // Every record handed over is copied whole: no need to clear them first.
  FarDialogItem *Shown = (FarDialogItem *)malloc((D->Count ? D->Count : 1) * sizeof *Shown);
  int *Map = (int *)malloc((D->Count ? D->Count : 1) * sizeof(int));
  if (!Shown || !Map) {
    free(Shown);
    free(Map);
    return -1;
  }
  int N = 0;
  for (int I = 0; I < D->Count; I++) {
    if (D->Hidden[I]) continue;
    Shown[N] = D->Items[I];
    Shown[N].Focus = I == D->FocusIndex;
    Map[N++] = I;
  }
  int R = ShowThroughHost(D, Shown, Map, N);
  int Closing = R >= 0 && R < N ? Map[R] : -1;
  // A cancel button leaves the records as they were, like Esc.
  if (Closing >= 0 && D->Cancel[Closing]) Closing = -1;
  if (Closing >= 0) {
    for (int K = 0; K < N; K++) {
      FarDialogItem &Item = D->Items[Map[K]];
      memcpy(Item.Data, Shown[K].Data, sizeof Item.Data);
      Item.Data[sizeof Item.Data - 1] = 0;
      if (!(Item.Flags & DIF_HISTORY)) Item.Selected = Shown[K].Selected;
    }
  }
  free(Shown);
  free(Map);
  // A button's state tells whether it closed the dialog.
  for (int I = 0; I < D->Count; I++)
    if (D->Items[I].Type == DI_BUTTON) D->Items[I].Selected = I == Closing;
  D->ClosedByChoice = -1;
  if (Closing >= 0 && D->GroupOf[Closing] >= 0 && D->ChoiceCloses[Closing] &&
      D->Items[Closing].Type == DI_RADIOBUTTON)
    D->ClosedByChoice = Closing;
  D->LastResult = Closing >= 0 ? D->Ids[Closing] : -1;
  return D->LastResult;
}

DGAPI int GetItemStatus(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  return I >= 0 && D->Items[I].Selected ? 1 : 0;
}

DGAPI int SetItemStatus(void *Handle, int Id, int State) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0) return 0;
  D->Items[I].Selected = State ? 1 : 0;
  return 1;
}

DGAPI char *GetItemData(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  return I >= 0 ? D->Items[I].Data : NULL;
}

DGAPI FarDialogItem *GetItemAddr(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  return I >= 0 ? &D->Items[I] : NULL;
}

DGAPI int SetRadioStatus(void *Handle, int Id, int Value) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0 || D->GroupOf[I] < 0) return 0;
  for (int K = 0; K < D->Count; K++)
    if (D->GroupOf[K] == D->GroupOf[I]) D->Items[K].Selected = D->Values[K] == Value;
  return 1;
}

// A group whose choice closes the dialog yields a value only when a choice
// closed it: -1 after a cancel, 0 after any other closing item.
DGAPI int GetRadioStatus(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0 || D->GroupOf[I] < 0) return 0;
  int Group = D->GroupOf[I];
  if (D->ChoiceCloses[I]) {
    if (D->LastResult == -1) return -1;
    return D->ClosedByChoice >= 0 && D->GroupOf[D->ClosedByChoice] == Group
               ? D->Values[D->ClosedByChoice]
               : 0;
  }
  for (int K = 0; K < D->Count; K++)
    if (D->GroupOf[K] == Group && D->Items[K].Selected) return D->Values[K];
  return 0;
}

DGAPI int SetItemColor(void *Handle, int Id, int Attribute) {
  FarDialogItem *Item = GetItemAddr(Handle, Id);
  if (!Item) return 0;
  Item->Flags = (Item->Flags & ~DIF_COLORMASK) | DIF_SETCOLOR | (FARDWORD)(Attribute & 0xFF);
  return 1;
}

DGAPI int HideItem(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0) return 0;
  D->Hidden[I] = 1;
  return 1;
}

DGAPI int RestoreItem(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0) return 0;
  D->Hidden[I] = 0;
  return 1;
}

DGAPI int SetItemFocus(void *Handle, int Id) {
  GenDialog *D = (GenDialog *)Handle;
  int I = IndexOf(D, Id);
  if (I < 0) return 0;
  D->FocusIndex = I;
  return 1;
}

// Names of the dialogs of a file beside Module: the Index-th into Name.
DGAPI int EnumDialog(HMODULE Module, const char *File, int Index, char *Name, int NameSize) {
  if (!File) return 0;
  char *Text = ReadDialogFile(Module, File);
  int Found = Text ? DialogNameAt(Text, Index, Name, NameSize) : 0;
  free(Text);
  return Found;
}

// Index of an identifier among the dialog's records, -1 when it has none.
DGAPI int GetNumById(void *Handle, int Id) { return IndexOf((GenDialog *)Handle, Id); }

// A blank record, for callers that want an address even for a missing item.
DGAPI FarDialogItem *GetItemNULL(void) {
  memset(&NullItem, 0, sizeof NullItem);
  return &NullItem;
}

DGAPI int DialogGeneratorVersion(void) { return VERSION; }

// The dialog-file reader's own helpers.
DGAPI int parseNum(const char *Text) { return Text ? (int)ParseNumber(Text, NULL) : 0; }

DGAPI int parseGetStr(const char *Line, int Index, char *Out, int OutSize) {
  return GetWord(Line, Index, Out, OutSize);
}

DGAPI int parseGet(const char *Line, int Index) {
  char Word[64];
  return GetWord(Line, Index, Word, sizeof Word) ? (int)ParseNumber(Word, NULL) : 0;
}

DGAPI int sparse(const char *Text, char *Out, int OutSize) {
  return GetWord(Text, 0, Out, OutSize);
}
