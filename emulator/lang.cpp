#include "services.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace emu {

bool ReadLanguageFile(const std::string &Path, std::string *Language,
                      std::vector<std::string> *Messages) {
  FILE *F = fopen(Path.c_str(), "rb");
  if (!F) return false;
  Messages->clear();
  bool Header = false;
  std::string Line;
  int C;
  auto Take = [&]() {
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
      Line.pop_back();
    size_t Start = Line.find_first_not_of(" \t");
    std::string L = Start == std::string::npos ? std::string() : Line.substr(Start);
    Line.clear();
    if (L.empty() || L.compare(0, 2, "//") == 0) return;
    if (!Header) {
      if (L.compare(0, 10, ".Language=") != 0) return;
      *Language = L.substr(10, L.find(',') - 10);
      Header = true;
      return;
    }
    if (L[0] != '"') return;
    size_t End = L.find_last_of('"');
    Messages->push_back(End > 0 ? L.substr(1, End - 1) : std::string());
  };
  while ((C = fgetc(F)) != EOF) {
    if (C == '\n') Take();
    else Line += (char)C;
  }
  Take();
  fclose(F);
  return Header;
}

// Case folding of the OEM code page: its letters through their Unicode form
// (Cyrillic and accented letters fold as well as A-Z).
static unsigned Fold(unsigned char C) {
  static unsigned Table[256];
  static bool Ready = false;
  if (!Ready) {
    for (int I = 0; I < 256; I++) {
      char B = (char)I;
      wchar_t W = 0;
      if (MultiByteToWideChar(CP_OEMCP, 0, &B, 1, &W, 1) != 1) W = (wchar_t)I;
      Table[I] = (unsigned)(uintptr_t)CharUpperW((LPWSTR)(uintptr_t)W);
    }
    Ready = true;
  }
  return Table[C] & 0xFFFF;
}

// Matches a set "[a-z,_]" at P against C: a comma is an ordinary member; a
// set of one character compares case-sensitively. Returns false with P
// unchanged when the '[' has no ']' after it (it is then literal).
static bool MatchClass(const char *&P, unsigned char C, bool *Hit) {
  const char *Close = strchr(P + 1, ']');
  if (!Close) return false;
  const char *S = P + 1;
  *Hit = false;
  if (Close - S == 1) {
    *Hit = (unsigned char)*S == C;
  } else {
    while (S < Close) {
      unsigned char Lo = *S, Hi = *S;
      if (S[1] == '-' && S + 2 < Close) {
        Hi = S[2];
        S += 3;
      } else {
        S++;
      }
      if ((C >= Lo && C <= Hi) || (Fold(C) >= Fold(Lo) && Fold(C) <= Fold(Hi))) *Hit = true;
    }
  }
  P = Close + 1;
  return true;
}

static bool Match(const char *P, const char *N, bool NameHasDot) {
  for (;;) {
    if (!*P) return !*N;
    if (!*N) {
      // "*.*" and "name.*" also take a name without an extension; "*." and
      // "name." take only such a name.
      if (P[0] == '.' && P[1] == '*' && !P[2]) return true;
      if (P[0] == '.' && !P[1] && !NameHasDot) return true;
      while (*P == '*') P++;
      return !*P;
    }
    switch (*P) {
      case '*':
        while (*P == '*') P++;
        if (!*P) return true;
        for (const char *T = N; *T; T++)
          if (Match(P, T, NameHasDot)) return true;
        return Match(P, N + strlen(N), NameHasDot);
      case '?':
        P++, N++;
        break;
      case '[': {
        bool Hit;
        if (MatchClass(P, (unsigned char)*N, &Hit)) {
          if (!Hit) return false;
          N++;
          break;
        }
        if (*N != '[') return false;  // a literal '['
        P++, N++;
        break;
      }
      default:
        if (Fold((unsigned char)*P) != Fold((unsigned char)*N)) return false;
        P++, N++;
    }
  }
}

bool MatchMask(const char *Pattern, const char *Name, bool SkipPath) {
  if (SkipPath)
    for (const char *S = Name; *S; S++)
      if (*S == '\\' || *S == '/' || *S == ':') Name = S + 1;
  return Match(Pattern, Name, strchr(Name, '.') != nullptr);
}

const char *WINAPI GetMsgService(intptr_t ModuleNumber, int MsgId) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::GetMsg, &F)) {
    if (F == Fault::NullText) return nullptr;
    if (F == Fault::ErrorResult) return "";
    E.RaiseFault(F);
  }
  Plugin *P = E.FindPlugin(ModuleNumber, "GetMsg");
  if (!P) return "";
  if (MsgId < 0 || (size_t)MsgId >= P->Messages.size()) {
    E.AddFailure("GetMsg: message " + std::to_string(MsgId) + " is not in the language file of " +
                 P->Path);
    return "";
  }
  return P->Messages[MsgId].c_str();
}

int WINAPI CmpNameService(const char *Pattern, const char *String, int SkipPath) {
  Emulator &E = Host();
  Fault F;
  if (E.TakeFault(Service::CmpName, &F)) {
    if (F == Fault::ErrorResult || F == Fault::NullText) return 0;
    E.RaiseFault(F);
  }
  if (!Pattern || !String) {
    E.AddFailure("CmpName: null text");
    return 0;
  }
  return MatchMask(Pattern, String, SkipPath != 0);
}

}  // namespace emu
