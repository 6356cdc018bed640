/*
 * Maps a picture's inked box onto the grid by area averaging: one pass finds the box, a centred
 * frame of square cells is laid over it, and each cell's mean ink meets the threshold.
 */
#include "handwriting/Resampling.h"

#include <algorithm>
#include <cmath>

namespace alg {

std::optional<Pattern> ResampleDigit(const Picture& picture, double threshold) {
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y) > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // right is still -1 only when no pixel has ink; past here s is above 0.
  if (right < 0) return std::nullopt;
  const double width = right - left + 1, height = bottom - top + 1;
  const double s = std::max(width / kGridColumns, height / kGridRows);
  // A bar 2 wide and 18 high gives s = 2, so the frame is 12 wide and starts 5 pixels left of the
  // bar.
  const double frameLeft = left + width / 2 - s * kGridColumns / 2;
  const double frameTop = top + height / 2 - s * kGridRows / 2;
  Pattern grid;
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kGridColumns; ++column) {
      const double x0 = frameLeft + column * s, x1 = x0 + s, y0 = frameTop + row * s, y1 = y0 + s;
      double sum = 0;
      for (int y = std::max(0, int(std::floor(y0))); y < std::min(picture.height, int(std::ceil(y1))); ++y) {
        const double dy = std::min(y1, y + 1.0) - std::max(y0, double(y));
        if (dy <= 0) continue;
        for (int x = std::max(0, int(std::floor(x0))); x < std::min(picture.width, int(std::ceil(x1))); ++x) {
          const double dx = std::min(x1, x + 1.0) - std::max(x0, double(x));
          if (dx > 0) sum += dx * dy * picture.At(x, y);
        }
      }
      // Dividing by the whole cell's area, even where the loops were clamped to the picture, makes
      // the part outside count as paper.
      const double mean = sum / (s * s * kFullInk);
      grid[std::size_t(row) * kGridColumns + std::size_t(column)] = mean >= threshold ? kInk : kBackground;
    }
  return grid;
}

}  // namespace alg
