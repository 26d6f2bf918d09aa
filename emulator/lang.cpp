#include "services.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace emu {

bool ParseLanguageText(const std::string &Text, std::string *Language,
                       std::vector<std::string> *Messages) {
  Messages->clear();
  bool Header = false;
  std::string Line;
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
  for (char C : Text) {
    if (C == '\n') Take();
    else Line += C;
  }
  Take();
  return Header;
}

bool ReadLanguageFile(const std::string &Path, std::string *Language,
                      std::vector<std::string> *Messages) {
  FILE *F = fopen(Path.c_str(), "rb");
  if (!F) return false;
  std::string Text;
  int C;
  while ((C = fgetc(F)) != EOF) Text += (char)C;
  fclose(F);
  return ParseLanguageText(Text, Language, Messages);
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
// UTF-16 units fold as the system folds them.
static unsigned Fold(wchar_t C) { return (unsigned)(uintptr_t)CharUpperW((LPWSTR)(uintptr_t)C) & 0xFFFF; }

template <class Ch> static const Ch *Find(const Ch *S, Ch C) {
  for (; *S; S++)
    if (*S == C) return S;
  return nullptr;
}
template <class Ch> static size_t Length(const Ch *S) {
  size_t N = 0;
  while (S[N]) N++;
  return N;
}
template <class Ch> static unsigned Unit(Ch C) {
  return sizeof(Ch) == 1 ? (unsigned char)C : (unsigned)(wchar_t)C;
}
static unsigned FoldUnit(char C) { return Fold((unsigned char)C); }
static unsigned FoldUnit(wchar_t C) { return Fold(C); }

// Matches a set "[a-z,_]" at P against C: a comma is an ordinary member; a
// set of one character compares case-sensitively. Returns false with P
// unchanged when the '[' has no ']' after it (it is then literal).
template <class Ch> static bool MatchClass(const Ch *&P, Ch C, bool *Hit) {
  const Ch *Close = Find(P + 1, (Ch)']');
  if (!Close) return false;
  const Ch *S = P + 1;
  *Hit = false;
  if (Close - S == 1) {
    *Hit = Unit(*S) == Unit(C);
  } else {
    while (S < Close) {
      Ch Lo = *S, Hi = *S;
      if (S[1] == '-' && S + 2 < Close) {
        Hi = S[2];
        S += 3;
      } else {
        S++;
      }
      if ((Unit(C) >= Unit(Lo) && Unit(C) <= Unit(Hi)) ||
          (FoldUnit(C) >= FoldUnit(Lo) && FoldUnit(C) <= FoldUnit(Hi)))
        *Hit = true;
    }
  }
  P = Close + 1;
  return true;
}

template <class Ch> static bool Match(const Ch *P, const Ch *N, bool NameHasDot) {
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
        for (const Ch *T = N; *T; T++)
          if (Match(P, T, NameHasDot)) return true;
        return Match(P, N + Length(N), NameHasDot);
      case '?':
        P++, N++;
        break;
      case '[': {
        bool Hit;
        if (MatchClass(P, *N, &Hit)) {
          if (!Hit) return false;
          N++;
          break;
        }
        if (*N != '[') return false;  // a literal '['
        P++, N++;
        break;
      }
      default:
        if (FoldUnit(*P) != FoldUnit(*N)) return false;
        P++, N++;
    }
  }
}

template <class Ch> static bool MatchOne(const Ch *Pattern, const Ch *Name, bool SkipPath) {
  if (SkipPath)
    for (const Ch *S = Name; *S; S++)
      if (*S == '\\' || *S == '/' || *S == ':') Name = S + 1;
  return Match(Pattern, Name, Find(Name, (Ch)'.') != nullptr);
}

bool MatchMaskW(const wchar_t *Pattern, const wchar_t *Name, bool SkipPath) {
  return MatchOne(Pattern, Name, SkipPath);
}

// The host's list of masks: masks apart by commas or semicolons (a mask in
// quotes may hold them), then, after '|', masks that exclude. A name matches
// when it matches one mask before the bar and none after it; an empty first
// part takes every name.
static std::vector<std::wstring> SplitMasks(const std::wstring &Part) {
  std::vector<std::wstring> Masks;
  std::wstring Cur;
  bool Quoted = false;
  auto End = [&]() {
    size_t A = Cur.find_first_not_of(L" \t"), B = Cur.find_last_not_of(L" \t");
    if (A != std::wstring::npos) Masks.push_back(Cur.substr(A, B - A + 1));
    Cur.clear();
  };
  for (wchar_t C : Part) {
    if (C == L'"') Quoted = !Quoted;
    else if (!Quoted && (C == L',' || C == L';')) End();
    else Cur += C;
  }
  End();
  return Masks;
}

bool MatchMaskList(const wchar_t *List, const wchar_t *Name, bool SkipPath) {
  std::wstring All = List, Include = All, Exclude;
  bool Quoted = false;
  for (size_t I = 0; I < All.size(); I++) {
    if (All[I] == L'"') Quoted = !Quoted;
    if (All[I] == L'|' && !Quoted) {
      Include = All.substr(0, I);
      Exclude = All.substr(I + 1);
      break;
    }
  }
  std::vector<std::wstring> In = SplitMasks(Include), Out = SplitMasks(Exclude);
  if (In.empty() && !Exclude.empty()) In.push_back(L"*");
  bool Hit = false;
  for (auto &M : In)
    if (M[0] != L'<' && MatchOne(M.c_str(), Name, SkipPath)) Hit = true;  // no mask groups here
  for (auto &M : Out)
    if (M[0] != L'<' && MatchOne(M.c_str(), Name, SkipPath)) Hit = false;
  return Hit;
}

bool MatchMask(const char *Pattern, const char *Name, bool SkipPath) {
  return MatchOne(Pattern, Name, SkipPath);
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
