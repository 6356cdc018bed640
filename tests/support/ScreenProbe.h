// Reading a Screen back in tests: texts as UTF-8 and attributes, by
// 1-based absolute column and row as the screens are described.
#pragma once

#include <cstdint>
#include <string>

#include "console/Cp437.h"
#include "console/Screen.h"

namespace alg::test {

// len cells of row `row` from column `col`, as UTF-8.
inline std::string TextAt(const Screen& s, int col, int row, int len) {
  std::string out;
  for (int c = col; c < col + len; ++c) AppendUtf8(out, GlyphOf(s.codePage, s.At(c - 1, row - 1).ch));
  return out;
}

inline uint8_t AttrAt(const Screen& s, int col, int row) { return s.At(col - 1, row - 1).attr; }

// True when every cell of the run has attribute attr.
inline bool RunHasAttr(const Screen& s, int col, int row, int len, uint8_t attr) {
  for (int c = col; c < col + len; ++c)
    if (AttrAt(s, c, row) != attr) return false;
  return true;
}

// The window as 1-based absolute corners "(l,t)-(r,b)".
inline std::string WindowOf(const Screen& s) {
  return "(" + std::to_string(s.left + 1) + "," + std::to_string(s.top + 1) + ")-(" + std::to_string(s.right + 1) +
         "," + std::to_string(s.bottom + 1) + ")";
}

inline Screen FreshScreen() {
  Screen s;
  ResetScreen(s);
  return s;
}

}  // namespace alg::test
