#include "frame.h"

#include "host.h"
#include "zstr.h"

#include <stdlib.h>
#include <windows.h>

int DoubleClickSpeed;
int Method;

// The system's double-click time, as the mouse settings keep it (a text);
// 500 where it can't be read.
static int ReadDoubleClickSpeed() {
  enum { VALUE_SIZE = 8192 };
  // One spare byte terminates a value stored without its terminator.
  char *Buffer = (char *)malloc(VALUE_SIZE + 1);
  if (!Buffer) return 500;
  int Speed = 500;
  HKEY Key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Mouse", 0, KEY_QUERY_VALUE, &Key) ==
      ERROR_SUCCESS) {
    DWORD Count = VALUE_SIZE;
    LONG Status = RegQueryValueExA(Key, "DoubleClickSpeed", NULL, NULL, (BYTE *)Buffer, &Count);
    RegCloseKey(Key);
    if (Status == ERROR_SUCCESS && Count <= VALUE_SIZE) {
      Buffer[Count] = 0;
      Speed = ParseDecimal(Buffer);
    }
  }
  free(Buffer);
  return Speed;
}

void LoadSettings() {
  DoubleClickSpeed = ReadDoubleClickSpeed();
  Method = host::ReadNumber(L"", L"Method", 1);
}
