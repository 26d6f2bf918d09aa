#include "almanac.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

volatile long IndicatorRunning, IndicatorStop, KeptSwitchMode;

enum {
  ID_STANDARD = 2, ID_CUSTOM = 3, ID_FORMAT = 4, ID_KEEP_COLOR = 5, ID_TITLE = 6, ID_PAUSE = 7,
  ID_XCOORD = 8, ID_YCOORD = 9, ID_SWITCH = 10, ID_CHOOSE_COLOR = 12, ID_CTRL_OFF = 14
};
enum { ID_FOREGROUND = 1, ID_BACKGROUND = 16, ID_ACCEPT_COLOR = 0xF2, ID_SAMPLE = 0xF3 };

static int ModifierState() {
  int State = 0;
  if (GetAsyncKeyState(VK_CONTROL) & 0x8000) State |= 0x100;
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) State |= 0x10;
  if (GetAsyncKeyState(VK_MENU) & 0x8000) State |= 0x01;
  return State;
}

static unsigned long ReadKeyNumber(HostKey Key, const wchar_t *Name) {
  unsigned long Value;
  HostReadNumber(Key, Name, &Value);
  return Value;
}

void ReadClockSettings(ClockSettings *S) {
  HostKey Key = HostOpenKey(L"Indicator", 1);
  S->SwitchMode = ReadKeyNumber(Key, L"SwitchMode");
  S->Pause = ReadKeyNumber(Key, L"Pause");
  S->XOffset = (short)ReadKeyNumber(Key, L"Xcoord");
  S->Row = (short)ReadKeyNumber(Key, L"Ycoord");
  S->Title = ReadKeyNumber(Key, L"Title");
  S->Custom = ReadKeyNumber(Key, L"Custom");
  S->Color = (unsigned short)ReadKeyNumber(Key, L"Color");
  S->CtrlOff = ReadKeyNumber(Key, L"CtrlOff");
  S->Format[0] = 0;
  if (S->Custom && Key) HostReadText(Key, L"Format", S->Format, SETTING_TEXT_SIZE);
  else if (const wchar_t *Standard = MessageText(MIndicatorFormat)) CopySettingText(S->Format, Standard);
  if (!S->Pause) {
    int Found;
    long Ms = ParseLeadingNumber(MessageText(MIndicatorTime), &Found);
    S->Pause = Ms > 0 ? (unsigned long)Ms : 0;
  }
  if (!S->Pause) S->Pause = 1000;
}

struct Clock {
  DWORD Start, Pause;
  int StartModifiers, Title, Inside, N;
  int X, Y;
  unsigned short Attribute;
  wchar_t Text[TEXT_BUFFER_SIZE], SavedTitle[TEXT_BUFFER_SIZE];
  HostCell Saved[TEXT_BUFFER_SIZE], Shown[TEXT_BUFFER_SIZE];
};

Clock *ClockBegin(const ClockSettings *S) {
  InterlockedExchange(&KeptSwitchMode, (LONG)S->SwitchMode);
  // Claimed atomically, so that two clocks started together never both show.
  if (InterlockedCompareExchange(&IndicatorRunning, 1, 0) != 0) {
    InterlockedExchange(&IndicatorStop, KeptSwitchMode);
    return NULL;
  }
  // A stop request meant for a clock that was already ending must not end
  // this one at once.
  InterlockedExchange(&IndicatorStop, 0);
  // One clock at a time (the claim above), its record on the heap.
  Clock *C = (Clock *)malloc(sizeof *C);
  if (!C) {
    ClockEnd(NULL);
    return NULL;
  }
  C->StartModifiers = S->CtrlOff ? ModifierState() : 0;
  C->Pause = S->Pause;
  C->Start = GetTickCount();
  FormatDateTime(C->Text, TEXT_BUFFER_SIZE, S->Format, NULL);
  // One line of cells: line breaks and tabs show as blanks.
  for (wchar_t *T = C->Text; *T; T++)
    if (*T == '\n' || *T == '\r' || *T == '\t') *T = ' ';
  C->N = (int)wcslen(C->Text);
  // Nothing to show: nothing to draw over or put back.
  if (!C->N) {
    ClockEnd(C);
    return NULL;
  }
  C->Title = S->Title != 0;
  C->SavedTitle[0] = 0;
  if (C->Title) {
    HostGetTitle(C->SavedTitle, TEXT_BUFFER_SIZE);
    HostSetTitle(C->Text);
  }
  int Width = 0, Height = 0;
  HostConsoleSize(&Width, &Height);
  C->X = (short)(Width - (short)C->N - (short)S->XOffset);
  C->Y = (short)S->Row;
  // Cells are read and written with their characters and colours together:
  // a paint of the host between two separate reads would be lost.
  memset(C->Saved, 0, sizeof C->Saved);
  // A text that does not lie wholly inside the buffer is not shown at all.
  C->Inside = C->X >= 0 && C->Y >= 0 && C->Y < Height && C->X + C->N <= Width;
  if (!C->Inside || !HostReadCells(C->X, C->Y, C->Saved, C->N))
    for (int I = 0; I < C->N; I++) C->Saved[I].Char = ' ';
  C->Attribute = S->Color ? (unsigned short)S->Color : C->Saved[0].Attributes;
  for (int I = 0; I < C->N; I++) {
    C->Shown[I].Char = C->Text[I];
    C->Shown[I].Attributes = C->Attribute;
  }
  return C;
}

int ClockLook(Clock *C) {
  HostCell Now[TEXT_BUFFER_SIZE];
  bool Changed = false;
  int Got = C->Inside ? HostReadCells(C->X, C->Y, Now, C->N) : 0;
  if (Got) {
    // What the host painted over the text becomes what is put back.
    for (int I = 0; I < Got && I < C->N; I++)
      if (Now[I].Char != C->Text[I] || Now[I].Attributes != C->Attribute) {
        C->Saved[I] = Now[I];
        Changed = true;
      }
  }
  if (Changed) HostWriteCells(C->X, C->Y, C->Shown, C->N);
  return !(GetTickCount() - C->Start > C->Pause || IndicatorStop ||
           (C->StartModifiers && ModifierState() != C->StartModifiers));
}

void ClockEnd(Clock *C) {
  if (C && C->N) {
    if (C->Inside) HostWriteCells(C->X, C->Y, C->Saved, C->N);
    if (C->Title) HostSetTitle(C->SavedTitle);
  }
  free(C);
  InterlockedExchange(&IndicatorStop, 0);
  InterlockedExchange(&IndicatorRunning, 0);
}

void ClockRun(const ClockSettings *S) {
  Clock *C = ClockBegin(S);
  if (!C) return;
  // A few milliseconds between two looks: a paint of the host is still
  // repaired well within 20 ms, and the clock leaves the processor idle.
  while (ClockLook(C)) Sleep(CLOCK_LOOK_MS);
  ClockEnd(C);
}

static void SetNumberText(HostDialog D, int Id, HostKey Key, const wchar_t *Name) {
  char Number[16];
  snprintf(Number, sizeof Number, "%lu", ReadKeyNumber(Key, Name));
  wchar_t Text[16];
  AsciiToWide(Text, 16, Number);
  HostSetText(D, Id, Text);
}

static void StoreNumberText(HostDialog D, int Id, HostKey Key, const wchar_t *Name) {
  wchar_t Text[SETTING_TEXT_SIZE];
  int Found;
  long Value = ParseLeadingNumber(HostGetText(D, Id, Text, SETTING_TEXT_SIZE) ? Text : NULL, &Found);
  if (Found) HostWriteNumber(Key, Name, (unsigned long)Value);
}

// Whether Text is a whole number from 0 to Most, blanks around it allowed.
static int IsNumberUpTo(const wchar_t *Text, long Most) {
  while (*Text == ' ') Text++;
  long long Value = 0;
  int Digits = 0;
  for (; *Text >= '0' && *Text <= '9'; Text++, Digits++)
    if ((Value = Value * 10 + (*Text - '0')) > Most) return 0;
  while (*Text == ' ') Text++;
  return Digits && !*Text;
}

// What the dialog's numbers may be: the pause any count of milliseconds; X
// and Y keep the text, formatted now, wholly on the console's screen buffer
// (at most 32767 without a console: they are kept as 16 bits). OnScreen
// tells whether the screen bounded them.
static void NumberBounds(HostDialog D, int WasOwn, const wchar_t *Shown, long *MostX,
                         long *MostY, int *OnScreen) {
  *MostX = *MostY = 32767;
  int Width, Height;
  *OnScreen = HostConsoleSize(&Width, &Height);
  if (!*OnScreen) return;
  wchar_t Own[SETTING_TEXT_SIZE];
  const wchar_t *Format = Msg(MIndicatorFormat);
  if (ChoseOwnFormat(D, WasOwn, Shown) && HostGetText(D, ID_FORMAT, Own, SETTING_TEXT_SIZE))
    Format = Own;
  wchar_t Text[TEXT_BUFFER_SIZE];
  FormatDateTime(Text, TEXT_BUFFER_SIZE, Format, NULL);
  long Length = (long)wcslen(Text);
  *MostX = Width - (Length ? Length : 1);
  if (*MostX < 0) *MostX = 0;
  *MostY = Height > 0 ? Height - 1 : 0;
}

// The pause, X and Y as typed: 0 when each is a number the time can be
// shown with, else the item at fault, after a box that says what it takes.
static int RefuseNumbers(HostDialog D, int WasOwn, const wchar_t *Shown) {
  long MostX, MostY;
  int OnScreen;
  NumberBounds(D, WasOwn, Shown, &MostX, &MostY, &OnScreen);
  struct {
    int Id, Message;
    long Most;
  } Fields[] = {{ID_PAUSE, MPauseRefused, 0x7FFFFFFF},
                {ID_XCOORD, MXcoordRefused, MostX},
                {ID_YCOORD, MYcoordRefused, MostY}};
  for (auto &F : Fields) {
    wchar_t Text[SETTING_TEXT_SIZE];
    // A dialog file without the item stores nothing for it.
    if (!HostGetText(D, F.Id, Text, SETTING_TEXT_SIZE) || IsNumberUpTo(Text, F.Most)) continue;
    wchar_t Line[TEXT_BUFFER_SIZE * 2];
    const wchar_t *Said = Msg(F.Message);
    size_t N = 0;
    while (Said[N] && N + 1 < TEXT_BUFFER_SIZE * 2) Line[N] = Said[N], N++;
    if (F.Id != ID_PAUSE) {
      char Most[24];
      int Digits = snprintf(Most, sizeof Most, " %ld.", F.Most);
      for (int I = 0; I < Digits && N + 1 < TEXT_BUFFER_SIZE * 2; I++) Line[N++] = (wchar_t)Most[I];
    }
    Line[N] = 0;
    const wchar_t *Lines[4];
    int Count = 0;
    Lines[Count++] = Msg(MIndicatorTitle);
    Lines[Count++] = Line;
    if (F.Id != ID_PAUSE && OnScreen) Lines[Count++] = Msg(MOnScreenRefused);
    Lines[Count++] = Msg(MOk);
    HostBox(BOX_WARNING, L"Indicator", Lines, Count, 1);
    return F.Id;
  }
  return 0;
}

void ShowIndicatorSettings() {
  HostDialog D = HostLoadDialog(MessageText(MDialogFile), "Indicator");
  HostDialog ColorDialog = HostLoadDialog(L"color.dlg", "Color Select");
  if (!D) {
    if (ColorDialog) HostFreeDialog(ColorDialog);
    return;
  }
  unsigned long Color = 0;
  HostKey Key = HostOpenKey(L"Indicator", 1);
  int WasOwn = 0;
  wchar_t Shown[SETTING_TEXT_SIZE], Format[SETTING_TEXT_SIZE];
  Shown[0] = 0;
  if (Key) {
    WasOwn = ReadKeyNumber(Key, L"Custom") != 0;
    HostSetRadio(D, ID_STANDARD, WasOwn ? ID_CUSTOM : ID_STANDARD);
    HostSetState(D, ID_TITLE, ReadKeyNumber(Key, L"Title") != 0);
    Color = ReadKeyNumber(Key, L"Color");
    unsigned long Switch = ReadKeyNumber(Key, L"SwitchMode");
    HostSetState(D, ID_SWITCH, Switch != 0);
    InterlockedExchange(&KeptSwitchMode, (LONG)Switch);
    HostSetState(D, ID_CTRL_OFF, ReadKeyNumber(Key, L"CtrlOff") != 0);
    // Shown as stored, so that closing the dialog keeps them.
    if (HostHasItem(D, ID_FORMAT)) {
      HostReadText(Key, L"Format", Format, SETTING_TEXT_SIZE);
      HostSetText(D, ID_FORMAT, Format);
      CopySettingText(Shown, Format);
    }
    SetNumberText(D, ID_PAUSE, Key, L"Pause");
    SetNumberText(D, ID_XCOORD, Key, L"Xcoord");
    SetNumberText(D, ID_YCOORD, Key, L"Ycoord");
  }
  for (;;) {
    if (HostShowDialog(D) == -1) break;
    if (HostGetState(D, ID_CHOOSE_COLOR) && ColorDialog) {
      int Foreground = Color & 0x0F, Background = Color & 0xF0;
      if (!Color) Background = 0x30;
      HostSetRadio(D, ID_KEEP_COLOR, ID_KEEP_COLOR);
      HostSetRadio(ColorDialog, ID_FOREGROUND, Foreground);
      HostSetRadio(ColorDialog, ID_BACKGROUND, Background);
      int R;
      do {
        HostSetColor(ColorDialog, ID_SAMPLE, Foreground + Background);
        R = HostShowDialog(ColorDialog);
        Foreground = HostGetRadio(ColorDialog, ID_FOREGROUND);
        Background = HostGetRadio(ColorDialog, ID_BACKGROUND);
      } while (R != ID_ACCEPT_COLOR && R != -1);
      if (R == ID_ACCEPT_COLOR) Color = (unsigned long)(Foreground + Background);
      continue;
    }
    // A number the time cannot be shown with is refused; the dialog shows
    // again with what was typed, on the field at fault.
    if (int Refused = RefuseNumbers(D, WasOwn, Shown)) {
      HostSetFocus(D, Refused);
      continue;
    }
    int Own = ChoseOwnFormat(D, WasOwn, Shown);
    Key = HostOpenKey(L"Indicator", 1);
    if (Key) {
      HostWriteNumber(Key, L"Custom", (unsigned long)Own);
      if (HostGetText(D, ID_FORMAT, Format, SETTING_TEXT_SIZE)) HostWriteText(Key, L"Format", Format);
      HostWriteNumber(Key, L"Title", (unsigned long)HostGetState(D, ID_TITLE));
      HostWriteNumber(Key, L"Color", Color);
      StoreNumberText(D, ID_PAUSE, Key, L"Pause");
      StoreNumberText(D, ID_XCOORD, Key, L"Xcoord");
      StoreNumberText(D, ID_YCOORD, Key, L"Ycoord");
      unsigned long Switch = (unsigned long)HostGetState(D, ID_SWITCH);
      HostWriteNumber(Key, L"SwitchMode", Switch);
      InterlockedExchange(&KeptSwitchMode, (LONG)Switch);
      HostWriteNumber(Key, L"CtrlOff", (unsigned long)HostGetState(D, ID_CTRL_OFF));
    }
    break;
  }
  HostFreeDialog(D);
  if (ColorDialog) HostFreeDialog(ColorDialog);
}
