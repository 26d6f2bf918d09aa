// The 1.x exports, and the host's services as Almanac asks for them.
#include "almanac.h"
#include "face1.h"
#include "system.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

HMODULE ModuleHandle;
PluginStartupInfo StartupInfo;
int StartupReceived;
int DialogLibraryReady;
char RootKeyCopy[ROOT_KEY_SIZE];
int RootKeyUsable;

static const char *PluginTitle;
static const char *MenuStrings[1];
// The host's AdvControl, where its record holds it (past the kept part).
static FARAPIADVCONTROL HostAdvControl;

// The OEM page, one unit a byte both ways.
static wchar_t ByteUnit[256];
static volatile LONG PageReady;

void PrepareOemPage() {
  if (PageReady) return;
  for (int B = 0; B < 256; B++) {
    char C = (char)B;
    wchar_t W[2];
    int N = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, &C, 1, W, 2);
    wchar_t Unit = N == 1 ? W[0] : (wchar_t)(0xF700 + B);
    // Two bytes for one character: the later keeps a unit of its own.
    for (int Earlier = 0; Earlier < B; Earlier++)
      if (ByteUnit[Earlier] == Unit) Unit = (wchar_t)(0xF700 + B);
    ByteUnit[B] = Unit;
  }
  InterlockedExchange(&PageReady, 1);
}

static char UnitByte(wchar_t Unit) {
  if (Unit < 0x80 && ByteUnit[Unit] == Unit) return (char)Unit;
  if (Unit >= 0xF700 && Unit <= 0xF7FF) return (char)(Unit - 0xF700);
  for (int B = 0; B < 256; B++)
    if (ByteUnit[B] == Unit) return (char)B;
  // A character the page lacks: its nearest, else '?'.
  char C[4];
  BOOL Default = FALSE;
  int N = WideCharToMultiByte(CP_OEMCP, 0, &Unit, 1, C, sizeof C, NULL, &Default);
  return N == 1 ? C[0] : '?';
}

wchar_t *OemToWide(const char *Text, wchar_t *Dest, size_t Size) {
  PrepareOemPage();
  size_t N = 0;
  if (Text)
    for (; Text[N] && N + 1 < Size; N++) Dest[N] = ByteUnit[(unsigned char)Text[N]];
  if (Size) Dest[N] = 0;
  return Dest;
}

char *WideToOem(const wchar_t *Text, char *Dest, size_t Size) {
  PrepareOemPage();
  size_t N = 0;
  if (Text)
    for (; Text[N] && N + 1 < Size; N++) Dest[N] = UnitByte(Text[N]);
  if (Size) Dest[N] = 0;
  return Dest;
}

int HostReady() { return StartupReceived; }

// Texts of the language file, each turned into UTF-16 in a buffer of its
// own; a few stay valid at once, as many as any box or menu uses.
enum { KEPT_MESSAGES = 16, MESSAGE_SIZE = 1024 };
static wchar_t (*Messages)[MESSAGE_SIZE];  // on the heap
static int NextMessage;

static const char *NarrowMessage(int Number) {
  if (!StartupReceived) return NULL;
  return StartupInfo.GetMsg(StartupInfo.ModuleNumber, Number);
}

const wchar_t *HostMessage(int Number) {
  const char *Text = NarrowMessage(Number);
  if (!Text) return NULL;
  if (!Messages) Messages = (wchar_t(*)[MESSAGE_SIZE])malloc(KEPT_MESSAGES * sizeof *Messages);
  if (!Messages) return L"";
  wchar_t *Kept = Messages[NextMessage];
  NextMessage = (NextMessage + 1) % KEPT_MESSAGES;
  return OemToWide(Text, Kept, MESSAGE_SIZE);
}

// A wide text as OEM in Buffer (null stays null).
static const char *OemOrNull(const wchar_t *Text, char *Buffer, size_t Size) {
  return Text ? WideToOem(Text, Buffer, Size) : NULL;
}

enum { MOST_MENU_ITEMS = 16, MOST_BOX_LINES = 8 };

int HostMenu(const wchar_t *Title, const wchar_t *Bottom, const wchar_t *Help,
             const int *BreakKeys, int *BreakCode, const HostMenuItem *Items, int Count) {
  FarMenuItem Shown[MOST_MENU_ITEMS];
  if (Count > MOST_MENU_ITEMS) Count = MOST_MENU_ITEMS;
  for (int I = 0; I < Count; I++) {
    WideToOem(Items[I].Text, Shown[I].Text, sizeof Shown[I].Text);
    Shown[I].Selected = Items[I].Selected;
    Shown[I].Checked = Shown[I].Separator = 0;
  }
  char T[MESSAGE_SIZE], B[MESSAGE_SIZE], H[64];
  return StartupInfo.Menu(StartupInfo.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE,
                          OemOrNull(Title, T, sizeof T), OemOrNull(Bottom, B, sizeof B),
                          OemOrNull(Help, H, sizeof H), BreakKeys, BreakCode, Shown, Count);
}

int HostBox(unsigned Flags, const wchar_t *Help, const wchar_t *const *Lines, int Count,
            int Buttons) {
  DWORD Error = GetLastError();
  char Texts[MOST_BOX_LINES][MESSAGE_SIZE];
  const char *Shown[MOST_BOX_LINES];
  if (Count > MOST_BOX_LINES) Count = MOST_BOX_LINES;
  for (int I = 0; I < Count; I++) Shown[I] = WideToOem(Lines[I], Texts[I], MESSAGE_SIZE);
  char H[64];
  const char *HelpText = OemOrNull(Help, H, sizeof H);
  unsigned HostFlags = ((Flags & BOX_WARNING) ? FMSG_WARNING : 0) |
                       ((Flags & BOX_ERROR) ? FMSG_ERRORTYPE : 0);
  SetLastError(Error);
  return StartupInfo.Message(StartupInfo.ModuleNumber, HostFlags, HelpText, Shown, Count, Buttons);
}

void HostInsertIntoEditor(const wchar_t *Text) {
  char Oem[TEXT_BUFFER_SIZE * 4];
  StartupInfo.EditorControl(ECTL_INSERTTEXT, WideToOem(Text, Oem, sizeof Oem));
}

void HostInsertIntoCommandLine(const wchar_t *Text) {
  char Oem[TEXT_BUFFER_SIZE * 4];
  StartupInfo.Control(INVALID_HANDLE_VALUE, FCTL_INSERTCMDLINE, WideToOem(Text, Oem, sizeof Oem));
}

// On the clipboard in the ANSI page, the text the OEM page gives.
int HostPutOnClipboard(const wchar_t *Text) {
  char Ansi[TEXT_BUFFER_SIZE * 4];
  WideToOem(Text, Ansi, sizeof Ansi);
  OemToCharA(Ansi, Ansi);
  return PutClipboardText(Ansi);
}

// The clock draws on the console the host runs in, in the OEM page.
int HostReadCells(int X, int Y, HostCell *Cells, int Count) {
  PrepareOemPage();
  return ReadConsoleCells(X, Y, Cells, Count, ReadConsoleOutputA, ByteUnit);
}

void HostWriteCells(int X, int Y, const HostCell *Cells, int Count) {
  WriteConsoleCells(X, Y, Cells, Count, WriteConsoleOutputA, UnitByte);
}

void HostGetTitle(wchar_t *Buffer, size_t Size) {
  char Title[TEXT_BUFFER_SIZE] = "";
  GetConsoleTitleA(Title, sizeof Title);
  OemToWide(Title, Buffer, Size);
}

void HostSetTitle(const wchar_t *Text) {
  char Title[TEXT_BUFFER_SIZE];
  SetConsoleTitleA(WideToOem(Text, Title, sizeof Title));
}

// The clock's thread holds a reference to the library, so that unloading it
// while the text is shown cannot pull the code away under the running thread.
struct ClockStart {
  HMODULE Self;
  ClockSettings Settings;
};

static DWORD WINAPI ClockThread(LPVOID Parameter) {
  ClockStart *Start = (ClockStart *)Parameter;
  HMODULE Self = Start->Self;
  ClockRun(&Start->Settings);
  free(Start);
  FreeLibraryAndExitThread(Self, 0);
  return 0;
}

void StartClock(const ClockSettings *S) {
  // Loading the library by its own path adds the reference; unlike
  // GetModuleHandleEx this works on Windows 2000 as well.
  char Path[MAX_PATH];
  DWORD Length = GetModuleFileNameA(ModuleHandle, Path, sizeof Path);
  if (Length == 0 || Length >= sizeof Path) return;
  ClockStart *Start = (ClockStart *)malloc(sizeof *Start);
  if (!Start) return;
  PrepareOemPage();
  Start->Settings = *S;
  Start->Self = LoadLibraryA(Path);
  if (!Start->Self) {
    free(Start);
    return;
  }
  HANDLE Thread = CreateThread(NULL, 1024, ClockThread, Start, 0, NULL);
  if (Thread) {
    CloseHandle(Thread);
  } else {
    FreeLibrary(Start->Self);
    free(Start);
  }
}

static int PlaceOf(int OpenFrom) {
  return OpenFrom == OPEN_EDITOR ? PLACE_EDITOR : OpenFrom == OPEN_VIEWER ? PLACE_VIEWER : PLACE_PANELS;
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
  if (Reason == DLL_PROCESS_ATTACH) ModuleHandle = Instance;
  return TRUE;
}

void WINAPI SetStartupInfo(const PluginStartupInfo *Info) {
  memcpy(&StartupInfo, Info, sizeof StartupInfo);
  StartupReceived = 1;
  PrepareOemPage();
  const char *Root = Info->RootKey ? Info->RootKey : "";
  size_t Len = strnlen(Root, ROOT_KEY_SIZE);
  // A longer root would name some other key if cut: use none instead.
  RootKeyUsable = Len < ROOT_KEY_SIZE;
  memcpy(RootKeyCopy, Root, RootKeyUsable ? Len : 0);
  RootKeyCopy[RootKeyUsable ? Len : 0] = 0;
  StartupInfo.RootKey = RootKeyCopy;
  const PluginStartupInfoTail *Tail = STARTUP_INFO_TAIL_THROUGH(Info, AdvControl);
  HostAdvControl = Tail ? Tail->AdvControl : NULL;
  // The dialog services follow the kept part where the host's record is that long.
  DialogLibraryReady = BindDialogLibrary(ModuleHandle, &StartupInfo,
                                         STARTUP_INFO_TAIL_THROUGH(Info, DefaultDlgProc));
  StartAlmanac();
}

void WINAPI GetPluginInfo(PluginInfo *Info) {
  Info->StructSize = sizeof *Info;
  Info->Flags = PF_EDITOR | PF_VIEWER;
  PluginTitle = NarrowMessage(MTitle);
  if (!PluginTitle) PluginTitle = "";
  MenuStrings[0] = PluginTitle;
  Info->PluginMenuStrings = MenuStrings;
  Info->PluginMenuStringsNumber = 1;
  if (ListedForConfiguration()) {
    Info->PluginConfigStrings = MenuStrings;
    Info->PluginConfigStringsNumber = 1;
  } else {
    Info->PluginConfigStrings = NULL;
    Info->PluginConfigStringsNumber = 0;
  }
}

HANDLE WINAPI OpenPlugin(int OpenFrom, INT_PTR Item) {
  // A macro's call does what the menu does where the macro ran; with an
  // argument (a slot number or a format) it delivers without the menu.
  int FromMacro = (OpenFrom & OPEN_FROMMACRO) != 0;
  int From = PlaceOf(CallOrigin(OpenFrom, HostAdvControl));
  if (FromMacro) {
    char Argument[SETTING_TEXT_SIZE];
    wchar_t Wide[SETTING_TEXT_SIZE];
    ArgumentText(Item, Argument, sizeof Argument);
    if (DeliverMacroArgument(OemToWide(Argument, Wide, SETTING_TEXT_SIZE), From, NULL))
      return INVALID_HANDLE_VALUE;
  }
  if (!DialogLibraryReady) return INVALID_HANDLE_VALUE;
  OpenAlmanac(From);
  return INVALID_HANDLE_VALUE;
}

int WINAPI Configure(int) { return ConfigureAlmanac(); }

// For other plug-ins: a time (the current one when null) through a format,
// on the clipboard.
void __cdecl PutAlmanac(const char *Format, struct tm *Time) {
  wchar_t *Wide = NULL;
  if (Format) {
    size_t Size = strlen(Format) + 1;
    Wide = (wchar_t *)malloc(Size * sizeof(wchar_t));
    if (!Wide) return;
    OemToWide(Format, Wide, Size);
  }
  PutOnClipboard(Wide, Time, 0);
  free(Wide);
}

}  // extern "C"
