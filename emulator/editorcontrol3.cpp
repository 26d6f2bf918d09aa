// EditorControl as the 3.x host's editor answers a native plug-in: the
// document's own UTF-16 text, a line handed out as a pointer into the line,
// edits refused while the editor is locked.
#include "editor.h"
#include "editorcommands.h"

#include "codepage.h"
#include "far3.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace emu {

namespace {

// The line breaks as the host hands them out.
const wchar_t *WideBreak(const std::string &Eol) {
  if (Eol == "\r\n") return L"\r\n";
  if (Eol == "\n") return L"\n";
  if (Eol == "\r") return L"\r";
  if (Eol == "\r\r\n") return L"\r\r\n";
  return L"";
}

std::string Utf8Of(const wchar_t *Text, size_t Length) {
  return EncodeText(Utf8CodePage, reinterpret_cast<const char16_t *>(Text), Length);
}

// A record is taken only when it is present and its StructSize is at least this build's size of
// the type, so a larger record passes and a smaller one is refused.
template <class T> bool Fits(const void *Param) {
  return Param && static_cast<const T *>(Param)->StructSize >= sizeof(T);
}

// Commands that change the text.
bool Edits(int Command) {
  // The text-changing commands refused while the editor is locked; ECTL_UNDOREDO is not among
  // them, so its undo and redo cases check the lock themselves.
  switch (Command) {
  case far3::ECTL_SETSTRING: case far3::ECTL_INSERTSTRING: case far3::ECTL_DELETESTRING:
  case far3::ECTL_DELETECHAR: case far3::ECTL_INSERTTEXT: case far3::ECTL_DELETEBLOCK:
  case far3::ECTL_EXPANDTABS:
    return true;
  }
  return false;
}

}  // namespace

intptr_t EditorModel::ControlNative(int Command, intptr_t Param1, void *Param2) {
  // The log is written before the lock check, so a refused edit still shows there; only inserted
  // or set text is kept, converted to UTF-8 with wchar_t read as UTF-16 units.
  if (Recording) {
    EditorCall C;
    C.Command = Command;
    C.Native = true;
    if (Command == far3::ECTL_INSERTTEXT && Param2) {
      const wchar_t *T = static_cast<const wchar_t *>(Param2);
      C.Text = Utf8Of(T, wcslen(T));
    }
    if (Command == far3::ECTL_SETSTRING && Fits<far3::EditorSetString>(Param2)) {
      auto *S = static_cast<const far3::EditorSetString *>(Param2);
      if (S->StringText && S->StringLength > 0) C.Text = Utf8Of(S->StringText, S->StringLength);
    }
    Log.push_back(std::move(C));
  }
  // A locked editor answers 0 to every command in Edits before its record is looked at.
  if (LockedOn && Edits(Command)) return 0;

  switch (Command) {
  case far3::ECTL_GETSTRING:
    if (!Fits<far3::EditorGetString>(Param2)) return 0;
    // The text pointer goes straight into the line's own storage, with no copy, so it holds only
    // until that line next changes; the break comes from WideBreak as a static literal, which
    // outlives the line.
    return GetLine(static_cast<far3::EditorGetString *>(Param2), [](far3::EditorGetString &G, const HostLine &L) {
      G.StringText = reinterpret_cast<const wchar_t *>(L.Text.c_str());
      G.StringLength = static_cast<intptr_t>(L.Text.size());
      G.StringEOL = WideBreak(L.Eol);
    });

  case far3::ECTL_SETSTRING:
    // The text may hold anything, a NUL too: it is copied by its length.
    // The break given counts only for a line that has none yet.
    if (!Fits<far3::EditorSetString>(Param2)) return 0;
    return SetLine(
        static_cast<const far3::EditorSetString *>(Param2),
        [](const far3::EditorSetString &S) {
          // SetLine has already refused a null text with a positive length, so the empty literal
          // is only read with a length of zero.
          return std::u16string(reinterpret_cast<const char16_t *>(S.StringText ? S.StringText : L""),
                                static_cast<size_t>(S.StringLength));
        },
        [](const far3::EditorSetString &S, HostLine &L) {
          // The given break, converted to the UTF-8 bytes the model keeps, is applied only when
          // the line has no break and the given one is not empty.
          if (L.Eol.empty() && S.StringEOL && *S.StringEOL)
            L.Eol = EncodeText(Utf8CodePage, reinterpret_cast<const char16_t *>(S.StringEOL), wcslen(S.StringEOL));
        });

  case far3::ECTL_INSERTSTRING:
    return InsertStringAtCursor();
  case far3::ECTL_DELETESTRING:
    return DeleteStringAtCursor();
  case far3::ECTL_DELETECHAR:
    return DeleteCharAtCursor();

  case far3::ECTL_INSERTTEXT: {
    auto *T = static_cast<const wchar_t *>(Param2);
    if (!T) return 0;
    // Typed: LF is Enter, CR another Enter; a block stays as it is.
    HostProfile Was = Host;
    // The profile is switched for the call and put back after, so InsertText follows the later
    // hosts' typing rules here whatever profile the model was set to.
    Host = HostProfile::Later;
    int R = InsertText(std::u16string(reinterpret_cast<const char16_t *>(T), wcslen(T)), true);
    Host = Was;
    return R;
  }

  case far3::ECTL_GETINFO: {
    if (!Fits<far3::EditorInfo>(Param2)) return 0;
    auto *I = static_cast<far3::EditorInfo *>(Param2);
    // The record is cleared, but the caller's StructSize is restored, so the plug-in reads back
    // the size it passed.
    size_t Size = I->StructSize;
    std::memset(I, 0, sizeof *I);
    I->StructSize = Size;
    FillInfo(I);
    I->BookmarkCount = 10;
    I->CurState = (Changed ? far3::ECSTATE_MODIFIED : far3::ECSTATE_SAVED) |
                  (LockedOn ? far3::ECSTATE_LOCKED : 0);
    I->CodePage = FileCodePage;
    return 1;
  }

  case far3::ECTL_SETPOSITION:
    if (!Fits<far3::EditorSetPosition>(Param2)) return 0;
    return SetPositionFrom(static_cast<const far3::EditorSetPosition *>(Param2));

  case far3::ECTL_SELECT: {
    if (!Fits<far3::EditorSelect>(Param2)) return 0;
    auto *S = static_cast<const far3::EditorSelect *>(Param2);
    // Pointer-sized fields are clamped into int range for the 1.x record: -1 stays -1, while 2^40
    // becomes INT_MAX.
    auto Clip = [](intptr_t V) { return static_cast<int>(std::max<intptr_t>(INT_MIN, std::min<intptr_t>(INT_MAX, V))); };
    EditorSelect Old;
    Old.BlockType = Clip(S->BlockType);
    Old.BlockStartLine = Clip(S->BlockStartLine);
    Old.BlockStartPos = Clip(S->BlockStartPos);
    Old.BlockWidth = Clip(S->BlockWidth);
    Old.BlockHeight = Clip(S->BlockHeight);
    HostProfile Was = Host;
    Host = HostProfile::Later;
    int R = Select(&Old);
    Host = Was;
    return R;
  }

  case far3::ECTL_REDRAW:
    return Redraw();

  case far3::ECTL_TABTOREAL:
  case far3::ECTL_REALTOTAB: {
    if (!Fits<far3::EditorConvertPos>(Param2)) return 0;
    auto *C = static_cast<far3::EditorConvertPos *>(Param2);
    // A negative line means the cursor's, and SrcPos is clamped to 0..INT_MAX, so -5 becomes 0
    // before the conversion.
    intptr_t N = C->StringNumber < 0 ? CurLineNo : C->StringNumber;
    if (N >= LineCount()) return 0;
    int Src = static_cast<int>(std::max<intptr_t>(0, std::min<intptr_t>(C->SrcPos, INT_MAX)));
    C->DestPos = Command == far3::ECTL_REALTOTAB ? RealToTab(static_cast<int>(N), Src)
                                                  : TabToReal(static_cast<int>(N), Src);
    return 1;
  }

  case far3::ECTL_EXPANDTABS: {
    // Param2 points at the line number; null or negative means the cursor's line.
    intptr_t N = Param2 ? *static_cast<const intptr_t *>(Param2) : -1;
    if (N < 0) N = CurLineNo;
    if (N >= LineCount()) return 0;
    std::u16string Expanded;
    // Each tab pads to the next multiple of TabSize, counted on the text expanded so far: with
    // TabSize 4, "ab\tc" gives 4 - 2 % 4 = 2 spaces, so "ab  c". The undo step opens before the
    // line is replaced, while it still holds its old text.
    for (char16_t C : At(static_cast<int>(N)).Text) {
      if (C != u'\t') Expanded += C;
      else Expanded.append(static_cast<size_t>(TabSize - static_cast<int>(Expanded.size()) % TabSize), u' ');
    }
    OpenUndoStep(static_cast<int>(N), 1);
    At(static_cast<int>(N)).Text = std::move(Expanded);
    MarkChanged();
    return 1;
  }

  case far3::ECTL_PROCESSINPUT:
    // Only whether a record was given is reported: 1 for non-null, 0 for null.
    return Param2 != nullptr;  // the way it takes is the host's (editorservice3.cpp)

  case far3::ECTL_SETPARAM: {
    if (!Fits<far3::EditorSetParameter>(Param2)) return 0;
    auto *P = static_cast<far3::EditorSetParameter *>(Param2);
    switch (P->Type) {
    case far3::ESPT_GETWORDDIV: {
      if (P->Param.wszParam && P->Size > 0) {
        // At most Size-1 characters are copied, then a NUL. The return is the full length plus
        // one, so a 5-character set with Size 3 copies 2 and returns 6, and a null buffer just
        // learns the size.
        size_t N = std::min(WordDivSet.size(), P->Size - 1);
        std::memcpy(P->Param.wszParam, WordDivSet.data(), N * sizeof(wchar_t));
        P->Param.wszParam[N] = 0;
      }
      return static_cast<intptr_t>(WordDivSet.size() + 1);
    }
    case far3::ESPT_SETWORDDIV: {
      const wchar_t *W = P->Param.wszParam;
      SetWordDiv(W ? std::u16string(reinterpret_cast<const char16_t *>(W), wcslen(W)) : std::u16string());
      return 1;
    }
    case far3::ESPT_TABSIZE:
      // Sizes outside 1..512 are refused, and the current size is kept.
      if (P->Param.iParam < 1 || P->Param.iParam > 512) return 0;
      SetTabSize(static_cast<int>(P->Param.iParam));
      return 1;
    case far3::ESPT_LOCKMODE:
      // This flag gates every command in Edits, and undo and redo.
      LockedOn = P->Param.iParam != 0;
      return 1;
    case far3::ESPT_CURSORBEYONDEOL:
      Options = P->Param.iParam ? (Options | EOPT_CURSORBEYONDEOL) : (Options & ~EOPT_CURSORBEYONDEOL);
      return 1;
    case far3::ESPT_EXPANDTABS: case far3::ESPT_AUTOINDENT: case far3::ESPT_CHARCODEBASE:
    case far3::ESPT_CODEPAGE: case far3::ESPT_SAVEFILEPOSITION: case far3::ESPT_SHOWWHITESPACE:
    case far3::ESPT_SETBOM:
      return 1;  // taken; nothing here depends on them
    }
    return 0;
  }

  case far3::ECTL_DELETEBLOCK:
    return DeleteBlockCommand();

  case far3::ECTL_UNDOREDO: {
    if (!Fits<far3::EditorUndoRedo>(Param2)) return 0;
    switch (static_cast<const far3::EditorUndoRedo *>(Param2)->Command) {
    case far3::EUR_BEGIN: BeginUndoGroup(); return 1;
    case far3::EUR_END: EndUndoGroup(); return 1;
    // Grouping works while locked; undo and redo do not.
    case far3::EUR_UNDO: return LockedOn ? 0 : (Undo(), 1);
    case far3::EUR_REDO: return LockedOn ? 0 : (Redo(), 1);
    }
    return 0;
  }

  case far3::ECTL_GETFILENAME: {
    std::u16string Name = DecodeText(AnsiCodePage(), FileName.data(), FileName.size());
    // The name is decoded from the ANSI page and copied with its NUL only when Param1 exceeds its
    // length: 7 units need Param1 of at least 8. The length plus one is returned either way.
    if (Param2 && Param1 > static_cast<intptr_t>(Name.size())) {
      std::memcpy(Param2, Name.c_str(), (Name.size() + 1) * sizeof(wchar_t));
    }
    return static_cast<intptr_t>(Name.size() + 1);
  }

  case far3::ECTL_SUBSCRIBECHANGEEVENT:
  case far3::ECTL_UNSUBSCRIBECHANGEEVENT:
    // These only report whether the record fits; nothing is stored.
    return Fits<far3::EditorSubscribeChangeEvent>(Param2);
  }
  return 0;
}

}  // namespace emu
