#include "graphics/Cells.h"

#include <array>
#include <cmath>

#include "console/CellLook.h"
#include "console/Cp437.h"

namespace alg {
namespace {

// The colour most pixels of a block have, black left out (a tie goes to the
// higher index); kBlack when every pixel is black.
uint8_t BlockColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  std::array<int, 16> count{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++count[fb.At(x, y)];
  uint8_t best = kBlack;
  int bestCount = 0;
  for (uint8_t c = 1; c < 16; ++c)
    if (count[c] > 0 && count[c] >= bestCount) {
      best = c;
      bestCount = count[c];
    }
  return best;
}

// Pixel range [from, to) of part i of n equal parts of size pixels.
int PartStart(int i, int n, int size) { return int(long(i) * size / n); }

CellPicture BrailleCell(const Framebuffer& fb, int c, int r, int cols, int rows) {
  // Dot bits of the braille block, U+2800 plus: the left column's dots top
  // to bottom are 1, 2, 4, 0x40; the right column's 8, 0x10, 0x20, 0x80.
  static constexpr std::array<std::array<unsigned, 4>, 2> kDot = {{{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
  unsigned bits = 0;
  for (int dc = 0; dc < 2; ++dc)
    for (int dr = 0; dr < 4; ++dr) {
      const int gx = 2 * c + dc, gy = 4 * r + dr;
      const int x0 = PartStart(gx, 2 * cols, fb.width), x1 = PartStart(gx + 1, 2 * cols, fb.width);
      const int y0 = PartStart(gy, 4 * rows, fb.height), y1 = PartStart(gy + 1, 4 * rows, fb.height);
      if (BlockColour(fb, x0, x1, y0, y1) != kBlack) bits |= kDot[std::size_t(dc)][std::size_t(dr)];
    }
  if (bits == 0) return CellPicture{U' ', kLightGrey, kBlack};
  const uint8_t colour = BlockColour(fb, PartStart(c, cols, fb.width), PartStart(c + 1, cols, fb.width),
                                     PartStart(r, rows, fb.height), PartStart(r + 1, rows, fb.height));
  return CellPicture{char32_t(0x2800 + bits), colour, kBlack};
}

CellPicture HalfBlockCell(const Framebuffer& fb, int c, int r, int cols, int rows) {
  const int x0 = PartStart(c, cols, fb.width), x1 = PartStart(c + 1, cols, fb.width);
  const uint8_t top =
      BlockColour(fb, x0, x1, PartStart(2 * r, 2 * rows, fb.height), PartStart(2 * r + 1, 2 * rows, fb.height));
  const uint8_t bottom =
      BlockColour(fb, x0, x1, PartStart(2 * r + 1, 2 * rows, fb.height), PartStart(2 * r + 2, 2 * rows, fb.height));
  if (top == kBlack && bottom == kBlack) return CellPicture{U' ', kLightGrey, kBlack};
  if (bottom == kBlack) return CellPicture{U'▀', top, kBlack};
  if (top == kBlack) return CellPicture{U'▄', bottom, kBlack};
  if (top == bottom) return CellPicture{U'█', top, kBlack};
  // Two colours: the dark one (0..7) can be the background everywhere.
  if (bottom < 8) return CellPicture{U'▀', top, bottom};
  if (top < 8) return CellPicture{U'▄', bottom, top};
  return CellPicture{U'█', top, kBlack};
}

double AlongOffset(TextAlign a, double extent) {
  return a == TextAlign::Start ? 0 : a == TextAlign::Centre ? -extent / 2 : -extent;
}

bool InViewport(const Viewport& v, double x, double y) {
  return !v.clip || (x >= v.left && x < v.right + 1 && y >= v.top && y < v.bottom + 1);
}

// Writes a text as characters, one per cell. Horizontal text begins at
// the first cell at or right of its anchor (so it does not cover a line
// through the anchor) on the row of its box's middle. The stacked letters
// of a vertical text are far taller than stroked ones: they read from top
// to bottom, centred on the anchor's row, in the column of the box's
// middle, and are moved back into the viewport when they stick out.
// Leading and trailing blanks leave the picture under them.
void PlaceText(CellGrid& grid, const TextRun& t, double cellW, double cellH) {
  const int n = int(t.text.size());
  std::size_t first = t.text.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::size_t last = t.text.find_last_not_of(' ');
  const double acrossMiddle = AlongOffset(t.across, t.height) + t.height / 2;
  const Viewport& v = t.viewport;
  int col = 0, row = 0, dc = 0, dr = 0;
  if (t.direction == TextDirection::Horizontal) {
    row = int(std::floor((t.y + acrossMiddle) / cellH));
    const double ax = t.x / cellW;
    col = t.along == TextAlign::Start    ? int(std::ceil(ax))
          : t.along == TextAlign::Centre ? int(std::nearbyint(ax - n / 2.0))
                                         : int(std::floor(ax)) - n;
    dc = 1;
  } else {
    col = int(std::floor((t.x + acrossMiddle) / cellW));
    row = int(std::nearbyint(t.y / cellH - n / 2.0));
    if (v.clip) {
      const int lastRow = int(std::floor((v.bottom + 1) / cellH)) - 1;
      const int firstRow = int(std::ceil(v.top / cellH));
      if (row + n - 1 > lastRow) row = lastRow - n + 1;
      if (row < firstRow) row = firstRow;
    }
    dr = 1;
  }
  for (std::size_t i = first; i <= last; ++i) {
    const int c = col + dc * int(i), r = row + dr * int(i);
    if (c < 0 || r < 0 || c >= grid.cols || r >= grid.rows) continue;
    if (!InViewport(v, (c + 0.5) * cellW, (r + 0.5) * cellH)) continue;
    grid.At(c, r) = CellPicture{Cp437ToUnicode(uint8_t(t.text[i])), t.colour, kBlack};
  }
}

}  // namespace

CellGrid ComposeCells(const Framebuffer& fb, CellStyle style, int cols, int rows) {
  CellGrid grid{cols, rows, std::vector<CellPicture>(std::size_t(cols) * rows)};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid.At(c, r) =
          style == CellStyle::Braille ? BrailleCell(fb, c, r, cols, rows) : HalfBlockCell(fb, c, r, cols, rows);
  const double cellW = double(fb.width) / cols, cellH = double(fb.height) / rows;
  for (const TextRun& t : fb.texts) PlaceText(grid, t, cellW, cellH);
  return grid;
}

std::string EncodeCells(const CellGrid* shown, const CellGrid& next, int termCols, int termRows) {
  std::string out;
  int atCol = -1, atRow = -1;  // where the terminal's cursor is, -1 unknown
  int fg = -1, bg = -1;
  const bool sameSize = shown && shown->cols == next.cols && shown->rows == next.rows;
  for (int r = 0; r < next.rows && r < termRows; ++r)
    for (int c = 0; c < next.cols && c < termCols; ++c) {
      const CellPicture& p = next.At(c, r);
      if (sameSize && shown->At(c, r) == p) continue;
      if (c != atCol || r != atRow) out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
      if (p.fg != fg || p.bg != bg) {
        out += ColourSgr(p.fg, p.bg);
        fg = p.fg;
        bg = p.bg;
      }
      AppendUtf8(out, p.ch);
      atRow = r;
      // In the last column the cursor stays put, waiting to wrap.
      atCol = c + 1 < termCols ? c + 1 : -1;
    }
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

std::string CellGridText(const CellGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.cols; ++c) AppendUtf8(out, grid.At(c, r).ch);
    out += '\n';
  }
  return out;
}

}  // namespace alg
