// Drives the real host from outside, as a user's mouse and keyboard would:
// attaches to the host's console, puts input records into it and reads its
// screen back; also reads and fills the clipboard and the registry of the
// Wine prefix. The runner (realhost.py) talks to it one line at a time:
// a command on standard input, one answer line on standard output, "ok ..."
// or "error ...". Texts cross as hexadecimal UTF-8 (or raw bytes), so that
// no console or pipe conversion touches them.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

static HANDLE Answers;  // the pipe to the runner, kept across AttachConsole
static HANDLE Input = INVALID_HANDLE_VALUE, Output = INVALID_HANDLE_VALUE;
static DWORD HostProcessId;

static void Answer(const std::string &Line) {
  std::string L = Line + "\n";
  DWORD Written;
  WriteFile(Answers, L.data(), (DWORD)L.size(), &Written, NULL);
}

static std::string Hex(const void *Data, size_t Size) {
  static const char Digits[] = "0123456789abcdef";
  std::string R;
  const unsigned char *P = (const unsigned char *)Data;
  for (size_t I = 0; I < Size; I++) {
    R += Digits[P[I] >> 4];
    R += Digits[P[I] & 15];
  }
  return R;
}

static std::string Unhex(const std::string &Text) {
  std::string R;
  for (size_t I = 0; I + 1 < Text.size(); I += 2) R += (char)strtol(Text.substr(I, 2).c_str(), NULL, 16);
  return R;
}

static std::wstring Widen(const std::string &Utf8) {
  int N = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), (int)Utf8.size(), NULL, 0);
  std::wstring W((size_t)N, L'\0');
  if (N) MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), (int)Utf8.size(), &W[0], N);
  return W;
}

static std::string Narrow(const std::wstring &Wide) {
  int N = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), (int)Wide.size(), NULL, 0, NULL, NULL);
  std::string S((size_t)N, '\0');
  if (N) WideCharToMultiByte(CP_UTF8, 0, Wide.data(), (int)Wide.size(), &S[0], N, NULL, NULL);
  return S;
}

static std::vector<std::string> Words(const std::string &Line) {
  std::vector<std::string> R;
  size_t I = 0;
  while (I < Line.size()) {
    while (I < Line.size() && Line[I] == ' ') I++;
    size_t S = I;
    while (I < Line.size() && Line[I] != ' ') I++;
    if (I > S) R.push_back(Line.substr(S, I - S));
  }
  return R;
}

// Every process of that name, the newest (the last listed) first: a host
// that is still on its way out may be listed beside the one just started.
static std::vector<DWORD> FindHosts(const char *Name) {
  std::vector<DWORD> Found;
  HANDLE Snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (Snap == INVALID_HANDLE_VALUE) return Found;
  PROCESSENTRY32 E;
  E.dwSize = sizeof E;
  for (BOOL More = Process32First(Snap, &E); More; More = Process32Next(Snap, &E))
    if (!lstrcmpiA(E.szExeFile, Name)) Found.insert(Found.begin(), E.th32ProcessID);
  CloseHandle(Snap);
  return Found;
}

// Attaches to the console of the host process, once it runs and has drawn
// something (its console exists as soon as the process does).
static bool Attach(DWORD Timeout, std::string *Why) {
  DWORD Start = GetTickCount();
  for (;;) {
    std::vector<DWORD> Pids = FindHosts("Far.exe");
    *Why = Pids.empty() ? "no host process" : "AttachConsole failed:";
    for (DWORD Pid : Pids) {
      FreeConsole();
      if (!AttachConsole(Pid)) {
        *Why += " " + std::to_string(GetLastError()) + " (process " + std::to_string(Pid) + ")";
        continue;
      }
      Input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          NULL, OPEN_EXISTING, 0, NULL);
      Output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
      if (Input != INVALID_HANDLE_VALUE && Output != INVALID_HANDLE_VALUE) {
        HostProcessId = Pid;
        return true;
      }
      if (Input != INVALID_HANDLE_VALUE) CloseHandle(Input);
      if (Output != INVALID_HANDLE_VALUE) CloseHandle(Output);
      Input = Output = INVALID_HANDLE_VALUE;
      *Why = "console handles of the host could not be opened";
    }
    if (GetTickCount() - Start > Timeout) return false;
    Sleep(50);
  }
}

// The key a Russian keyboard has a Cyrillic letter on, as VkKeyScan gives
// it (the virtual key, 0x100 for Shift); -1 for any other character. The
// system's layout (Wine's, without a display) has no Cyrillic keys, and a
// host may drop a key record without a virtual key, as 2.0 does.
static SHORT RussianKey(WCHAR Ch) {
  static const wchar_t Letters[] = L"йцукенгшщзхъфывапролджэячсмитьбюё";
  static const BYTE Keys[] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', VK_OEM_4,
                              VK_OEM_6, 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', VK_OEM_1,
                              VK_OEM_7, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', VK_OEM_COMMA,
                              VK_OEM_PERIOD, VK_OEM_3};
  for (int Shift = 0; Shift < 2; Shift++)
    for (size_t I = 0; I < sizeof Keys; I++) {
      WCHAR Letter = Letters[I];
      if (Shift) Letter = Letter == L'ё' ? L'Ё' : (WCHAR)(Letter - 0x20);
      if (Letter == Ch) return (SHORT)(Keys[I] | (Shift ? 0x100 : 0));
    }
  return -1;
}

// When the last input other than sync's own went in: sync measures from it
// (or, after "start", from the first input after it).
static LARGE_INTEGER LastInput;
static bool Started;

static bool WriteRecords(const INPUT_RECORD *Records, DWORD Count) {
  DWORD Written = 0;
  return WriteConsoleInputW(Input, Records, Count, &Written) && Written == Count;
}

static bool Write(const INPUT_RECORD *Records, DWORD Count) {
  if (!Started) QueryPerformanceCounter(&LastInput);
  return WriteRecords(Records, Count);
}

static INPUT_RECORD MouseRecord(int X, int Y, DWORD Buttons, DWORD Flags, DWORD Keys) {
  INPUT_RECORD R;
  memset(&R, 0, sizeof R);
  R.EventType = MOUSE_EVENT;
  R.Event.MouseEvent.dwMousePosition.X = (SHORT)X;
  R.Event.MouseEvent.dwMousePosition.Y = (SHORT)Y;
  R.Event.MouseEvent.dwButtonState = Buttons;
  R.Event.MouseEvent.dwEventFlags = Flags;
  R.Event.MouseEvent.dwControlKeyState = Keys;
  return R;
}

static INPUT_RECORD KeyRecord(bool Down, WORD Vk, WCHAR Char, DWORD Keys) {
  INPUT_RECORD R;
  memset(&R, 0, sizeof R);
  R.EventType = KEY_EVENT;
  R.Event.KeyEvent.bKeyDown = Down;
  R.Event.KeyEvent.wRepeatCount = 1;
  R.Event.KeyEvent.wVirtualKeyCode = Vk;
  R.Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyW(Vk, 0);
  R.Event.KeyEvent.uChar.UnicodeChar = Char;
  R.Event.KeyEvent.dwControlKeyState = Keys;
  return R;
}

// The visible window of the host's screen: one UTF-8 line per row, or with
// Attributes the rows' attributes (two hex digits a cell).
static bool ReadScreen(bool Attributes, std::string *Result) {
  CONSOLE_SCREEN_BUFFER_INFO Info;
  if (!GetConsoleScreenBufferInfo(Output, &Info)) return false;
  SMALL_RECT W = Info.srWindow;
  int Width = W.Right - W.Left + 1, Height = W.Bottom - W.Top + 1;
  std::vector<CHAR_INFO> Cells((size_t)Width * Height);
  COORD Size = {(SHORT)Width, (SHORT)Height}, Origin = {0, 0};
  if (!ReadConsoleOutputW(Output, Cells.data(), Size, Origin, &W)) return false;
  Result->clear();
  for (int Y = 0; Y < Height; Y++) {
    if (Y) *Result += "\n";
    if (Attributes) {
      for (int X = 0; X < Width; X++) {
        unsigned char A = (unsigned char)Cells[(size_t)Y * Width + X].Attributes;
        *Result += Hex(&A, 1);
      }
    } else {
      std::wstring Row;
      for (int X = 0; X < Width; X++) Row += Cells[(size_t)Y * Width + X].Char.UnicodeChar;
      *Result += Narrow(Row);
    }
  }
  return true;
}

// Every format on the clipboard: "name:hexdata" separated by blanks.
static std::string DumpClipboard() {
  std::string R;
  for (int Try = 0; !OpenClipboard(NULL); Try++) {
    if (Try > 200) return "error clipboard held";
    Sleep(10);
  }
  for (UINT F = EnumClipboardFormats(0); F; F = EnumClipboardFormats(F)) {
    char Name[128];
    if (!GetClipboardFormatNameA(F, Name, sizeof Name)) wsprintfA(Name, "#%u", F);
    for (char *C = Name; *C; C++)
      if (*C == ' ' || *C == ':') *C = '_';
    HANDLE H = GetClipboardData(F);
    std::string Data;
    void *P = H ? GlobalLock(H) : NULL;
    if (P) {
      Data = Hex(P, GlobalSize(H));
      GlobalUnlock(H);
    }
    R += std::string(" ") + Name + ":" + Data;
  }
  CloseClipboard();
  return "ok" + R;
}

// Puts "hexname:hexdata" pairs on an emptied clipboard (a name "#n" for a
// standard format).
static bool FillClipboard(const std::vector<std::string> &Items) {
  for (int Try = 0; !OpenClipboard(NULL); Try++) {
    if (Try > 200) return false;
    Sleep(10);
  }
  EmptyClipboard();
  for (size_t I = 1; I < Items.size(); I++) {
    size_t Colon = Items[I].find(':');
    std::string Name = Unhex(Items[I].substr(0, Colon)), Data = Unhex(Items[I].substr(Colon + 1));
    UINT F = Name[0] == '#' ? (UINT)atoi(Name.c_str() + 1) : RegisterClipboardFormatA(Name.c_str());
    HGLOBAL G = GlobalAlloc(GMEM_MOVEABLE, Data.size() ? Data.size() : 1);
    char *P = (char *)GlobalLock(G);
    memcpy(P, Data.data(), Data.size());
    GlobalUnlock(G);
    SetClipboardData(F, G);
  }
  CloseClipboard();
  return true;
}

static DWORD KeysOf(const std::string &Mods) {
  DWORD K = 0;
  if (Mods.find('s') != std::string::npos) K |= SHIFT_PRESSED;
  if (Mods.find('c') != std::string::npos) K |= LEFT_CTRL_PRESSED;
  if (Mods.find('a') != std::string::npos) K |= LEFT_ALT_PRESSED;
  return K;
}

// A key with its modifiers: the modifier keys go down first and up last, as
// a keyboard sends them.
static bool PressKey(WORD Vk, WCHAR Char, DWORD Keys) {
  std::vector<INPUT_RECORD> R;
  const struct { DWORD Bit; WORD Vk; } Mods[] = {
      {LEFT_CTRL_PRESSED, VK_CONTROL}, {LEFT_ALT_PRESSED, VK_MENU}, {SHIFT_PRESSED, VK_SHIFT}};
  DWORD Held = 0;
  for (auto &M : Mods)
    if (Keys & M.Bit) {
      Held |= M.Bit;
      R.push_back(KeyRecord(true, M.Vk, 0, Held));
    }
  DWORD Enhanced = (Vk >= VK_PRIOR && Vk <= VK_DOWN) || Vk == VK_INSERT || Vk == VK_DELETE
                       ? ENHANCED_KEY : 0;
  R.push_back(KeyRecord(true, Vk, Char, Keys | Enhanced));
  R.push_back(KeyRecord(false, Vk, Char, Keys | Enhanced));
  for (int I = 2; I >= 0; I--)
    if (Keys & Mods[I].Bit) {
      Held &= ~Mods[I].Bit;
      R.push_back(KeyRecord(false, Mods[I].Vk, 0, Held));
    }
  return Write(R.data(), (DWORD)R.size());
}

static bool SetRegistry(const std::vector<std::string> &A) {
  // reg dword|sz|delete KEY [NAME VALUE]: KEY (below HKEY_CURRENT_USER),
  // NAME and an sz VALUE in hex UTF-8, a dword VALUE as a number.
  if (A.size() < 3) return false;
  std::wstring Key = Widen(Unhex(A[2]));
  if (A[1] == "delete") {
    RegDeleteTreeW(HKEY_CURRENT_USER, Key.c_str());
    return true;
  }
  HKEY K;
  if (A.size() < 5 || RegCreateKeyExW(HKEY_CURRENT_USER, Key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &K,
                                      NULL) != ERROR_SUCCESS)
    return false;
  std::wstring Name = Widen(Unhex(A[3]));
  LONG R;
  if (A[1] == "dword") {
    DWORD V = (DWORD)strtoul(A[4].c_str(), NULL, 0);
    R = RegSetValueExW(K, Name.c_str(), 0, REG_DWORD, (const BYTE *)&V, sizeof V);
  } else {
    std::wstring W = Widen(Unhex(A[4]));
    R = RegSetValueExW(K, Name.c_str(), 0, REG_SZ, (const BYTE *)W.c_str(),
                       (DWORD)((W.size() + 1) * sizeof(WCHAR)));
  }
  RegCloseKey(K);
  return R == ERROR_SUCCESS;
}

// One entry of the system's process list (SystemProcessInformation), as far
// as the memory counters.
struct SystemProcess {
  ULONG NextEntryOffset, NumberOfThreads;
  LARGE_INTEGER WorkingSetPrivateSize, Reserved1, Reserved2, CreateTime, UserTime, KernelTime;
  UNICODE_STRING ImageName;
  LONG BasePriority;
  HANDLE UniqueProcessId, InheritedFromUniqueProcessId;
  ULONG HandleCount, SessionId;
  ULONG_PTR UniqueProcessKey;
  SIZE_T PeakVirtualSize, VirtualSize;
  ULONG PageFaultCount;
  SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
      QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage;
};

// The host process's memory and handles from the system's process list
// (Wine answers the per-process queries for another process with zeros):
// "ok WORKINGSET PRIVATE HANDLES VIRTUAL CPU": bytes, a count, and the
// processor time it has used in milliseconds. PRIVATE is the
// commit charge (PagefileUsage: private bytes; under Wine the process's
// anonymous resident memory and its swap).
static std::string Usage() {
  if (!HostProcessId) return "error not attached";
  typedef LONG(WINAPI * QueryFn)(int, void *, ULONG, ULONG *);
  QueryFn Query = (QueryFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
  if (!Query) return "error no NtQuerySystemInformation";
  std::vector<char> Buffer(1 << 16);
  LONG Status;
  ULONG Needed = 0;
  while ((Status = Query(5 /* SystemProcessInformation */, Buffer.data(), (ULONG)Buffer.size(), &Needed)) ==
         (LONG)0xC0000004 /* STATUS_INFO_LENGTH_MISMATCH */)
    Buffer.resize(Buffer.size() * 2 > Needed ? Buffer.size() * 2 : Needed + 4096);
  if (Status < 0) return "error NtQuerySystemInformation " + std::to_string(Status);
  for (size_t Offset = 0;;) {
    const SystemProcess *P = (const SystemProcess *)(Buffer.data() + Offset);
    if ((DWORD)(ULONG_PTR)P->UniqueProcessId == HostProcessId)
      return "ok " + std::to_string((unsigned long long)P->WorkingSetSize) + " " +
             std::to_string((unsigned long long)P->PagefileUsage) + " " + std::to_string(P->HandleCount) +
             " " + std::to_string((unsigned long long)P->VirtualSize) + " " +
             std::to_string((P->UserTime.QuadPart + P->KernelTime.QuadPart) / 10000);
    if (!P->NextEntryOffset) return "error the host is not in the process list";
    Offset += P->NextEntryOffset;
  }
}

static std::string Run(const std::string &Line) {
  std::vector<std::string> A = Words(Line);
  if (A.empty()) return "error empty command";
  const std::string &C = A[0];
  auto Num = [&](size_t I) { return I < A.size() ? (int)strtol(A[I].c_str(), NULL, 0) : 0; };
  if (C == "attach") {
    std::string Why;
    if (!Attach((DWORD)(A.size() > 1 ? Num(1) : 30000), &Why)) return "error " + Why;
    return "ok " + std::to_string(HostProcessId);
  }
  if (C == "detach") {
    // Before the host's console goes: a process still attached to it would
    // be ended with it.
    if (Input != INVALID_HANDLE_VALUE) CloseHandle(Input);
    if (Output != INVALID_HANDLE_VALUE) CloseHandle(Output);
    Input = Output = INVALID_HANDLE_VALUE;
    FreeConsole();
    return "ok";
  }
  if (C == "reg") return SetRegistry(A) ? "ok" : "error registry";
  if (C == "clip") return DumpClipboard();
  if (C == "setclip") return FillClipboard(A) ? "ok" : "error clipboard held";
  if (C == "exitwait") {
    // Waits for the host's end: its files are closed and its settings saved.
    if (!HostProcessId) return "ok";
    HANDLE P = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, HostProcessId);
    if (!P) return "ok";
    DWORD R = WaitForSingleObject(P, (DWORD)(A.size() > 1 ? Num(1) : 30000)), Code = 0;
    int Known = R == WAIT_OBJECT_0 && GetExitCodeProcess(P, &Code);
    CloseHandle(P);
    if (R != WAIT_OBJECT_0) return "error the host is still running";
    return Known ? "ok " + std::to_string(Code) : std::string("ok");
  }
  if (C == "usage") return Usage();
  if (Input == INVALID_HANDLE_VALUE) return "error not attached";
  if (C == "mouse") {
    // mouse X Y BUTTONS [FLAGS [MODS]]
    INPUT_RECORD R = MouseRecord(Num(1), Num(2), (DWORD)Num(3), (DWORD)Num(4),
                                 A.size() > 5 ? KeysOf(A[5]) : 0);
    return Write(&R, 1) ? "ok" : "error input";
  }
  if (C == "key") {
    // key VK [MODS [CHAR [TIMES]]]
    WCHAR Char = A.size() > 3 ? (WCHAR)Num(3) : 0;
    int Times = A.size() > 4 ? Num(4) : 1;
    for (int I = 0; I < Times; I++)
      if (!PressKey((WORD)Num(1), Char, A.size() > 2 ? KeysOf(A[2]) : 0)) return "error input";
    return "ok";
  }
  if (C == "type") {
    // type HEXUTF8: each character as a key press
    std::wstring W = Widen(Unhex(A.size() > 1 ? A[1] : ""));
    std::vector<INPUT_RECORD> R;
    for (WCHAR Ch : W) {
      SHORT Vk = VkKeyScanW(Ch);
      if (Vk == -1) Vk = RussianKey(Ch);
      WORD V = Vk == -1 ? 0 : (WORD)(Vk & 0xFF);
      DWORD K = Vk != -1 && (Vk & 0x100) ? SHIFT_PRESSED : 0;
      R.push_back(KeyRecord(true, V, Ch, K));
      R.push_back(KeyRecord(false, V, Ch, K));
    }
    return R.empty() || Write(R.data(), (DWORD)R.size()) ? "ok" : "error input";
  }
  if (C == "start") {
    // The next sync measures from here, over all the input sent between:
    // a gesture of several records, each of which the host may take long
    // over.
    QueryPerformanceCounter(&LastInput);
    Started = true;
    return "ok";
  }
  if (C == "sync") {
    // Waits until the host has handled everything sent so far: a harmless
    // record (the pointer moved onto the title row, no button) is put behind
    // it, twice; the host takes the second only once it is done with the
    // first, and so with all before it. Answers with the microseconds from
    // the last input before it to the host's taking the first record: the
    // time the host (and its plug-ins) took over that input.
    DWORD Start = GetTickCount(), Timeout = (DWORD)(A.size() > 1 ? Num(1) : 30000);
    LARGE_INTEGER Taken = {}, Frequency;
    QueryPerformanceFrequency(&Frequency);
    for (int Round = 0; Round < 2; Round++) {
      INPUT_RECORD R = MouseRecord(0, 0, 0, MOUSE_MOVED, 0);
      if (!WriteRecords(&R, 1)) return "error input";
      DWORD Pending;
      while (GetNumberOfConsoleInputEvents(Input, &Pending) && Pending) {
        if (GetTickCount() - Start > Timeout) return "error the host takes no input";
        Sleep(1);
      }
      if (Round == 0) QueryPerformanceCounter(&Taken);
    }
    long long Micro = (Taken.QuadPart - LastInput.QuadPart) * 1000000 / Frequency.QuadPart;
    Started = false;
    return "ok " + std::to_string(Micro);
  }
  if (C == "cursor") {
    // The cursor's cell in the visible window: "ok X Y".
    CONSOLE_SCREEN_BUFFER_INFO Info;
    if (!GetConsoleScreenBufferInfo(Output, &Info)) return "error screen";
    return "ok " + std::to_string(Info.dwCursorPosition.X - Info.srWindow.Left) + " " +
           std::to_string(Info.dwCursorPosition.Y - Info.srWindow.Top);
  }
  if (C == "screen" || C == "attrs") {
    std::string S;
    if (!ReadScreen(C == "attrs", &S)) return "error screen";
    return "ok " + Hex(S.data(), S.size());
  }
  return "error unknown command " + C;
}

int main() {
  Answers = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE Commands = GetStdHandle(STD_INPUT_HANDLE);
  // The runner's pipes, not a console: nothing that AttachConsole does to
  // the standard handles reaches them.
  SetStdHandle(STD_OUTPUT_HANDLE, NULL);
  std::string Pending;
  char Buffer[4096];
  DWORD Read;
  while (ReadFile(Commands, Buffer, sizeof Buffer, &Read, NULL) && Read) {
    Pending.append(Buffer, Read);
    size_t End;
    while ((End = Pending.find('\n')) != std::string::npos) {
      std::string Line = Pending.substr(0, End);
      Pending.erase(0, End + 1);
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      if (Line == "quit") return 0;
      Answer(Run(Line));
    }
  }
  return 0;
}
