// A digit as someone wrote it, before it meets the 6x9 grid: a picture of
// any size whose pixels say how much ink covers them, and the digit it
// shows.
#pragma once

#include <cstdint>
#include <vector>

namespace alg {

// Ink levels from 0 (paper) to kFullInk (a pixel wholly inked), row by row
// from the top, left to right.
inline constexpr int kFullInk = 255;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> ink;  // width * height levels

  int At(int x, int y) const { return ink[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

struct WrittenDigit {
  Picture picture;
  int digit = 0;  // 0..9
};

}  // namespace alg
