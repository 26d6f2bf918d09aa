// The editor's block as one comparable text, and a builder, for tests that
// run under Wine and natively alike.
#ifndef TESTS_EDITOR_BLOCK_H
#define TESTS_EDITOR_BLOCK_H

#include "emulator/editor.h"

#include <cstdio>
#include <string>

namespace blocks {

inline std::string BlockText(const emu::EditorBlock &B) {
  char Buf[80];
  snprintf(Buf, sizeof Buf, "type %d line %d pos %d width %d height %d", B.Type, B.StartLine,
           B.StartPos, B.Width, B.Height);
  return Buf;
}
inline emu::EditorBlock Block(int Type, int Line, int Pos, int Width, int Height) {
  emu::EditorBlock B;
  B.Type = Type;
  B.StartLine = Line;
  B.StartPos = Pos;
  B.Width = Width;
  B.Height = Height;
  return B;
}

}  // namespace blocks

#endif
