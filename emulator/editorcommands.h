// The EditorControl commands that both faces (editorcontrol.cpp for 1.x,
// editorcontrol3.cpp for the native one) serve alike on the editor model:
// each face hands its own record, and its conversion where text crosses.
#ifndef EMULATOR_EDITORCOMMANDS_H
#define EMULATOR_EDITORCOMMANDS_H

#include "editor.h"

namespace emu {

// ECTL_GETSTRING: line StringNumber (negative: the cursor's); HandOut(Rec,
// line) gives its text, length and break as the face hands them out.
template <class Rec, class Hand> int EditorModel::GetLine(Rec *G, Hand HandOut) {
  if (!G)
    return 0;
  auto N = G->StringNumber < 0 ? CurLineNo : G->StringNumber;
  if (N >= LineCount())
    return 0;
  HandOut(*G, At(static_cast<int>(N)));
  int SelStart, SelEnd;
  SelectionOf(static_cast<int>(N), &SelStart, &SelEnd);
  G->SelStart = SelStart;
  G->SelEnd = SelEnd;
  return 1;
}

// ECTL_SETSTRING: Text(Rec) is the new text in UTF-16, taken before the line
// changes (it may point into it); SetBreak(Rec, line) applies the face's
// rule for the line break.
template <class Rec, class Take, class Break>
int EditorModel::SetLine(const Rec *S, Take Text, Break SetBreak) {
  if (!S || S->StringLength < 0 || (!S->StringText && S->StringLength > 0))
    return 0;
  auto N = S->StringNumber < 0 ? CurLineNo : S->StringNumber;
  if (N >= LineCount())
    return 0;
  std::u16string New = Text(*S);
  OpenUndoStep(static_cast<int>(N), 1);
  HostLine &L = At(static_cast<int>(N));
  L.Text = std::move(New);
  SetBreak(*S, L);
  MarkChanged();
  return 1;
}

// ECTL_GETINFO: the fields the faces' records share; each face fills the rest.
template <class Rec> void EditorModel::FillInfo(Rec *I) const {
  I->EditorID = 1;
  I->WindowSizeX = SizeX;
  I->WindowSizeY = SizeY;
  I->TotalLines = LineCount();
  I->CurLine = CurLineNo;
  I->CurPos = CurPosNo;
  I->CurTabPos = RealToTab(CurLineNo, CurPosNo);
  I->TopScreenLine = Top;
  I->LeftPos = Left;
  I->Overtype = OvertypeOn;
  I->BlockType = Blk.Type;
  I->BlockStartLine = Blk.Type == BTYPE_NONE ? 0 : Blk.StartLine;
  I->Options = Options;
  I->TabSize = TabSize;
}

// ECTL_SETPOSITION.
template <class Rec> int EditorModel::SetPositionFrom(const Rec *P) {
  if (!P)
    return 0;
  return SetPosition(P->CurLine, P->CurPos, P->CurTabPos, P->TopScreenLine, P->LeftPos, P->Overtype);
}

}  // namespace emu

#endif
