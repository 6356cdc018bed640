// A Hershey vector font in the .jhf text form: one glyph per printable
// ASCII character (blank first), each a left and right edge and a few
// pen-down polylines in font units, y downwards.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace alg {

struct FontPoint {
  int x = 0, y = 0;
};

struct HersheyGlyph {
  int left = 0, right = 0;                      // edges; the advance is right - left
  std::vector<std::vector<FontPoint>> strokes;  // each drawn as connected lines
};

struct HersheyFont {
  std::array<HersheyGlyph, 96> glyphs{};  // characters 32..127
  int capTop = 0;                         // top of the capital letters
  int baseline = 0;                       // bottom of the capital letters
  bool loaded = false;

  // The glyph of byte ch; bytes outside 32..127 get the blank's.
  const HersheyGlyph& Glyph(unsigned char ch) const { return glyphs[(ch >= 32 && ch < 128) ? ch - 32 : 0]; }
};

enum class FontLoad { Ok, NotFound, Invalid };

// Reads the .jhf text: glyph records in character order, each a 5-column
// number, a 3-column count of coordinate pairs (the edges included) and
// the pairs as letters offset from 'R'; " R" lifts the pen. A long record
// may go on over the next lines.
bool ParseHersheyFont(std::string_view text, HersheyFont& font);
FontLoad LoadHersheyFont(const std::string& path, HersheyFont& font);

}  // namespace alg
