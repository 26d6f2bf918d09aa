// SettingsControl: each native plug-in's store of typed values in keys, kept
// in memory by the plug-in's GUID. A handle works on its own copy, which
// SCTL_FREE puts in place (the host's one transaction per handle); the
// host's own settings (an all-zero GUID) can only be read.
#include "services3.h"

#include <algorithm>
#include <string.h>
#include <wchar.h>

namespace emu {

// Linear search for the first value named exactly Name. Returns a pointer to the stored value, or
// null when there is none.
SettingsValue *SettingsKey::Find(const std::wstring &Name) {
  for (auto &V : Values)
    if (V.first == Name) return &V.second;
  return nullptr;
}

// Returns the first subkey named Name. With Create, a missing subkey is appended empty; otherwise
// the result is null. The key stays owned by the shared_ptr in Subkeys.
SettingsKey *SettingsKey::Subkey(const std::wstring &Name, bool Create) {
  for (auto &K : Subkeys)
    if (K.first == Name) return K.second.get();
  if (!Create) return nullptr;
  Subkeys.push_back({Name, std::make_shared<SettingsKey>()});
  return Subkeys.back().second.get();
}

// Overwrites a value of the same name in place, keeping its position, or appends one. Through Set,
// each name therefore appears once among Values.
void SettingsKey::Set(const std::wstring &Name, const SettingsValue &V) {
  if (SettingsValue *Old = Find(Name)) *Old = V;
  else Values.push_back({Name, V});
}

// Values are searched before subkeys, and only the first match goes. If a value and a subkey share
// a name, one call removes the value and a second removes the subkey. Returns false when neither
// matches.
bool SettingsKey::Erase(const std::wstring &Name) {
  for (size_t I = 0; I < Values.size(); I++)
    if (Values[I].first == Name) {
      Values.erase(Values.begin() + I);
      return true;
    }
  for (size_t I = 0; I < Subkeys.size(); I++)
    if (Subkeys[I].first == Name) {
      Subkeys.erase(Subkeys.begin() + I);
      return true;
    }
  return false;
}

// Deep copy: subkeys are cloned recursively, so a handle's edits never reach the stored tree until
// SCTL_FREE puts the copy in place.
std::shared_ptr<SettingsKey> SettingsKey::Clone() const {
  auto K = std::make_shared<SettingsKey>();
  K->Values = Values;
  for (auto &S : Subkeys) K->Subkeys.push_back({S.first, S.second->Clone()});
  return K;
}

SettingsKey &Emulator::NativeSettings(const GUID &Plugin) {
  // Keyed by the GUID's text. A plug-in with no settings yet gets an empty root here, so the
  // result always refers to a key.
  auto &Slot = SettingsStore[GuidText(Plugin)];
  if (!Slot) Slot = std::make_shared<SettingsKey>();
  return *Slot;
}

namespace {

struct SettingsHandle {
  std::string Owner;  // the GUID's text; empty: the host's own settings
  std::shared_ptr<SettingsKey> Root;
  // Index is the Root number a plug-in passes. Plug-in handles hold their root at 0, and each
  // opened subkey takes the next index.
  std::vector<SettingsKey *> Keys;  // by Root index
  // What SCTL_GET and SCTL_ENUM handed out, alive until SCTL_FREE.
  std::vector<std::unique_ptr<std::wstring>> Texts;
  std::vector<std::unique_ptr<std::string>> Blobs;
  std::vector<std::unique_ptr<std::vector<far3::FarSettingsName>>> Lists;
};

std::vector<SettingsHandle *> &Handles() {
  // Live handles. A handle is added by SCTL_CREATE and removed by SCTL_FREE or
  // DropSettingsHandles.
  static std::vector<SettingsHandle *> All;
  return All;
}

// Compares the raw pointer with each live handle, so a freed or unknown HANDLE yields null instead
// of being dereferenced.
SettingsHandle *Known(HANDLE H) {
  for (SettingsHandle *S : Handles())
    if (S == H) return S;
  return nullptr;
}

// An out-of-range Root gives null, which every command turns into a 0 result.
SettingsKey *KeyOf(SettingsHandle *S, size_t Root) { return Root < S->Keys.size() ? S->Keys[Root] : nullptr; }

// Rejects null and records whose StructSize is smaller than this build's layout; larger ones pass.
template <class T> bool Fits(const void *P) { return P && ((const T *)P)->StructSize >= sizeof(T); }

// The host's store converts between types when read with another (SQLite's
// rules): a text read as a number gives its leading digits, a number read as
// a text its decimal digits.
bool ReadAs(const SettingsValue &V, int Type, SettingsHandle *S, far3::FarSettingsItem *Item) {
  // Examples: the text "42abc" read as FST_QWORD gives 42. A stored -1 read as FST_STRING gives
  // "-1", because the number is cast to signed first. Any other requested type, such as
  // FST_SUBKEY, returns false.
  switch (Type) {
    case far3::FST_QWORD:
      if (V.Type == far3::FST_QWORD) Item->Value.Number = V.Number;
      else if (V.Type == far3::FST_STRING) Item->Value.Number = (unsigned long long)wcstoll(V.String.c_str(), nullptr, 10);
      else Item->Value.Number = (unsigned long long)strtoll(V.Data.c_str(), nullptr, 10);
      return true;
    case far3::FST_STRING: {
      std::wstring T = V.Type == far3::FST_STRING ? V.String
                       : V.Type == far3::FST_QWORD ? std::to_wstring((long long)V.Number)
                                                   : Widen(V.Data, CP_UTF8);
      // The copy lives in the handle, so the pointer handed out stays valid until SCTL_FREE. Each
      // read adds another copy.
      S->Texts.push_back(std::make_unique<std::wstring>(T));
      Item->Value.String = S->Texts.back()->c_str();
      return true;
    }
    case far3::FST_DATA: {
      std::string D = V.Type == far3::FST_DATA ? V.Data
                      : V.Type == far3::FST_QWORD ? std::to_string((long long)V.Number)
                                                  : Narrow(V.String, CP_UTF8);
      S->Blobs.push_back(std::make_unique<std::string>(D));
      Item->Value.Data.Data = S->Blobs.back()->data();
      Item->Value.Data.Size = S->Blobs.back()->size();
      return true;
    }
  }
  return false;
}

}  // namespace

intptr_t WINAPI SettingsControlW(HANDLE hHandle, int Command, intptr_t Param1, void *Param2) {
  Emulator &E = Host();
  if (Command == far3::SCTL_CREATE) {
    if (!Fits<far3::FarSettingsCreate>(Param2)) return 0;
    auto *C = (far3::FarSettingsCreate *)Param2;
    // Both locations are accepted and served from the same store.
    if (Param1 != far3::PSL_ROAMING && Param1 != far3::PSL_LOCAL) return 0;
    static const GUID Zero{};
    auto *S = new SettingsHandle;
    if (memcmp(&C->Guid, &Zero, sizeof Zero) == 0) {
      // The host's own settings: the editor's word delimiters.
      S->Root = std::make_shared<SettingsKey>();
      // Root indices 0 through FSSF_PANELLAYOUT all see an empty root. Only FSSF_EDITOR is then
      // pointed at the key holding WordDiv.
      for (int I = 0; I <= far3::FSSF_PANELLAYOUT; I++) S->Keys.push_back(S->Root.get());
      SettingsValue V;
      V.Type = far3::FST_STRING;
      // The delimiters are char16_t; each unit is copied into a wchar_t.
      V.String = std::wstring(EditorModel::WordDelimiters, EditorModel::WordDelimiters +
                                                               std::char_traits<char16_t>::length(EditorModel::WordDelimiters));
      auto Editor = std::make_shared<SettingsKey>();
      Editor->Set(L"WordDiv", V);
      S->Root->Subkeys.push_back({L"Editor", Editor});
      S->Keys[far3::FSSF_EDITOR] = Editor.get();
    } else {
      NativePlugin *P = nullptr;
      // The GUID must belong to a loaded native plug-in. With duplicates, the last match is used.
      for (auto &N : E.NativePlugins)
        if (memcmp(&N->Guid, &C->Guid, sizeof(GUID)) == 0) P = N.get();
      if (!P) {
        delete S;
        return 0;
      }
      S->Owner = GuidText(C->Guid);
      // The handle works on a clone; the stored tree changes only at SCTL_FREE.
      S->Root = E.NativeSettings(C->Guid).Clone();
      S->Keys.push_back(S->Root.get());
    }
    Handles().push_back(S);
    C->Handle = S;
    return 1;
  }
  SettingsHandle *S = Known(hHandle);
  if (!S) {
    E.AddFailure("SettingsControl: a handle that SCTL_CREATE never gave (or one freed)");
    return 0;
  }
  // Host-settings handles, with an empty Owner, never write. Neither do any handles while the
  // emulator's SettingsReadOnly flag is set.
  bool Writable = !S->Owner.empty() && !E.SettingsReadOnly;
  switch (Command) {
    case far3::SCTL_FREE: {
      // Replaces the plug-in's whole stored tree with this handle's copy. Of two handles for one
      // plug-in, the one freed last wins.
      if (!S->Owner.empty() && !E.SettingsReadOnly) E.SettingsStore[S->Owner] = S->Root;
      auto &All = Handles();
      // Known found S in this list, so find cannot return end here.
      All.erase(std::find(All.begin(), All.end(), S));
      delete S;
      return 1;
    }
    case far3::SCTL_SET: {
      if (!Fits<far3::FarSettingsItem>(Param2) || !Writable) return 0;
      auto *I = (const far3::FarSettingsItem *)Param2;
      SettingsKey *K = KeyOf(S, I->Root);
      if (!K || !I->Name) return 0;
      SettingsValue V;
      V.Type = I->Type;
      if (I->Type == far3::FST_QWORD) V.Number = I->Value.Number;
      else if (I->Type == far3::FST_STRING) {
        if (!I->Value.String) return 0;
        V.String = I->Value.String;
      } else if (I->Type == far3::FST_DATA) {
        // A null pointer is allowed only with Size 0, which stores an empty value.
        if (!I->Value.Data.Data && I->Value.Data.Size) return 0;
        V.Data.assign((const char *)I->Value.Data.Data, I->Value.Data.Size);
      } else {
        return 0;
      }
      K->Set(I->Name, V);
      return 1;
    }
    case far3::SCTL_GET: {
      if (!Fits<far3::FarSettingsItem>(Param2)) return 0;
      auto *I = (far3::FarSettingsItem *)Param2;
      SettingsKey *K = KeyOf(S, I->Root);
      SettingsValue *V = K && I->Name ? K->Find(I->Name) : nullptr;
      // 0 when the root, the name or the value is missing, or when ReadAs rejects the type.
      return V && ReadAs(*V, I->Type, S, I);
    }
    case far3::SCTL_ENUM: {
      if (!Fits<far3::FarSettingsEnum>(Param2)) return 0;
      auto *En = (far3::FarSettingsEnum *)Param2;
      SettingsKey *K = KeyOf(S, En->Root);
      if (!K) return 0;
      auto List = std::make_unique<std::vector<far3::FarSettingsName>>();
      // Subkeys are listed before values. The name pointers refer to the strings held in the key
      // itself.
      for (auto &Sub : K->Subkeys) List->push_back({Sub.first.c_str(), far3::FST_SUBKEY});
      for (auto &V : K->Values) List->push_back({V.first.c_str(), V.second.Type});
      En->Count = List->size();
      // Count 0 comes with null Items; the list is kept in the handle until SCTL_FREE.
      En->Items = List->empty() ? nullptr : List->data();
      S->Lists.push_back(std::move(List));
      return 1;
    }
    case far3::SCTL_DELETE: {
      if (!Fits<far3::FarSettingsValue>(Param2) || !Writable) return 0;
      auto *V = (const far3::FarSettingsValue *)Param2;
      SettingsKey *K = KeyOf(S, V->Root);
      if (!K) return 0;
      // The key is emptied but stays in its parent and keeps its index in Keys.
      if (!V->Value) {
        // The key and everything below it.
        K->Values.clear();
        K->Subkeys.clear();
        return 1;
      }
      return K->Erase(V->Value);
    }
    case far3::SCTL_CREATESUBKEY:
    case far3::SCTL_OPENSUBKEY: {
      if (!Fits<far3::FarSettingsValue>(Param2)) return 0;
      auto *V = (const far3::FarSettingsValue *)Param2;
      SettingsKey *K = KeyOf(S, V->Root);
      // Only a single non-empty level is served: no backslash paths.
      if (!K || !V->Value || !*V->Value || wcschr(V->Value, L'\\')) return 0;
      bool Create = Command == far3::SCTL_CREATESUBKEY;
      if (Create && !Writable) return 0;
      SettingsKey *Sub = K->Subkey(V->Value, Create);
      if (!Sub) return 0;
      // The search starts at 1, so index 0 is never returned. Opening "A" twice on a plug-in
      // handle gives 1 both times instead of a new index.
      for (size_t I = 1; I < S->Keys.size(); I++)
        if (S->Keys[I] == Sub) return (intptr_t)I;
      S->Keys.push_back(Sub);
      return (intptr_t)S->Keys.size() - 1;
    }
  }
  // Commands not handled above fall through to here and return 0.
  E.AddFailure("SettingsControl: command " + std::to_string(Command) + " is not served");
  return 0;
}

// Handles a plug-in never freed go with the emulator's reset.
void DropSettingsHandles() {
  // Dropped handles are not written back, so their unsaved edits are lost.
  for (SettingsHandle *S : Handles()) delete S;
  Handles().clear();
}

}  // namespace emu
