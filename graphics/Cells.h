// The framebuffer in character cells, for terminals without pixels: every
// cell shows its block of pixels as a Unicode braille pattern (2x4 dots)
// or as half blocks (1x2, for consoles whose font has no braille), and the
// texts are written as ordinary characters where they were drawn, so that
// they stay readable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Framebuffer.h"

namespace alg {

enum class CellStyle { Braille, HalfBlocks };

struct CellPicture {
  char32_t ch = U' ';
  uint8_t fg = kLightGrey, bg = kBlack;
  bool operator==(const CellPicture&) const = default;
};

struct CellGrid {
  int cols = 0, rows = 0;
  std::vector<CellPicture> cells;  // row by row from the top
  const CellPicture& At(int c, int r) const { return cells[std::size_t(r) * cols + c]; }
  CellPicture& At(int c, int r) { return cells[std::size_t(r) * cols + c]; }
};

// The picture in cols x rows cells; each cell stands for an equal block of
// the framebuffer (8x8 pixels of a 640x200 screen on 80x25 cells).
CellGrid ComposeCells(const Framebuffer& fb, CellStyle style, int cols, int rows);

// The escape sequences that turn the terminal showing `shown` into `next`
// (everything when shown is null), leaving out cells beyond the terminal's
// termCols x termRows.
std::string EncodeCells(const CellGrid* shown, const CellGrid& next, int termCols, int termRows);

// The grid as lines of UTF-8 text, for tests and notes.
std::string CellGridText(const CellGrid& grid);

}  // namespace alg
