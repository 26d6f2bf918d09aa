// What a native plug-in tells the host of itself: its identity from the text
// version.h gives it (the same text names the 1.x build's version resource),
// and the global record with the host version asked for, ours and the makers.
#ifndef HOST_IDENTITY3_H
#define HOST_IDENTITY3_H

#include <windows.h>

#include "host/far3.h"
#include "version.h"

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" as a GUID.
inline GUID GuidFromText(const char *Text) {
  unsigned char Bytes[16] = {0};
  int N = 0;
  for (const char *P = Text; *P && N < 32; P++) {
    char C = *P;
    int Digit = C >= '0' && C <= '9' ? C - '0'
                : C >= 'a' && C <= 'f' ? C - 'a' + 10
                : C >= 'A' && C <= 'F' ? C - 'A' + 10
                                       : -1;
    if (Digit < 0) continue;
    Bytes[N / 2] = (unsigned char)(N % 2 ? Bytes[N / 2] | Digit : Digit << 4);
    N++;
  }
  GUID Id;
  Id.Data1 = (DWORD)Bytes[0] << 24 | (DWORD)Bytes[1] << 16 | (DWORD)Bytes[2] << 8 | Bytes[3];
  Id.Data2 = (WORD)(Bytes[4] << 8 | Bytes[5]);
  Id.Data3 = (WORD)(Bytes[6] << 8 | Bytes[7]);
  for (int I = 0; I < 8; I++) Id.Data4[I] = Bytes[8 + I];
  return Id;
}

inline void DescribePlugin(far3::GlobalInfo *Info, const GUID &Id, const wchar_t *Title,
                           const wchar_t *Description) {
  Info->StructSize = sizeof *Info;
  Info->MinFarVersion = far3::MinimumHostVersion();
  far3::VersionInfo Version = {PLUGINS_VERSION_MAJOR, PLUGINS_VERSION_MINOR, 0,
                               PLUGINS_VERSION_PATCH, far3::VS_RELEASE};
  Info->Version = Version;
  Info->Guid = Id;
  Info->Title = Title;
  Info->Description = Description;
  Info->Author = L"" PLUGINS_MAKERS;
}

#endif
