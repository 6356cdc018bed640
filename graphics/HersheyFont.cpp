#include "graphics/HersheyFont.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace alg {
namespace {

// Parses the count field: blanks, then digits.
bool ParseCount(std::string_view field, int& count) {
  count = 0;
  bool digits = false;
  for (char c : field) {
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
    digits = true;
  }
  return digits;
}

}  // namespace

bool ParseHersheyFont(std::string_view text, HersheyFont& font) {
  font = HersheyFont{};
  std::size_t pos = 0;
  std::size_t glyph = 0;
  while (pos < text.size() && glyph < font.glyphs.size()) {
    // Skip line ends and empty lines between records.
    if (text[pos] == '\n' || text[pos] == '\r') {
      ++pos;
      continue;
    }
    if (text.size() - pos < 8) return false;
    int count = 0;
    if (!ParseCount(text.substr(pos + 5, 3), count) || count < 1) return false;
    pos += 8;
    // The coordinate letters, line ends inside a record skipped.
    std::string data;
    while (data.size() < std::size_t(count) * 2 && pos < text.size()) {
      const char c = text[pos++];
      if (c != '\n' && c != '\r') data += c;
    }
    if (data.size() < std::size_t(count) * 2) return false;
    HersheyGlyph& g = font.glyphs[glyph++];
    g.left = data[0] - 'R';
    g.right = data[1] - 'R';
    if (g.right < g.left) return false;
    std::vector<FontPoint> stroke;
    for (std::size_t i = 2; i + 1 < data.size(); i += 2) {
      if (data[i] == ' ' && data[i + 1] == 'R') {
        if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      if (data[i] < ' ' || data[i + 1] < ' ') return false;
      stroke.push_back({data[i] - 'R', data[i + 1] - 'R'});
    }
    if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
  }
  // A font needs at least the blank, the digits and the capitals.
  if (glyph < 'Z' - 32 + 1) return false;
  // The text box of the font: from the top of the capitals down to the
  // baseline, the bottom of the H (a capital without a tail).
  bool any = false;
  int top = 0;
  for (char c = 'A'; c <= 'Z'; ++c)
    for (const auto& s : font.glyphs[std::size_t(c - 32)].strokes)
      for (const FontPoint& p : s) {
        top = any ? std::min(top, p.y) : p.y;
        any = true;
      }
  if (!any) return false;
  int bottom = top;
  for (const auto& s : font.glyphs[std::size_t('H' - 32)].strokes)
    for (const FontPoint& p : s) bottom = std::max(bottom, p.y);
  if (bottom <= top) return false;
  font.capTop = top;
  font.baseline = bottom;
  font.loaded = true;
  return true;
}

FontLoad LoadHersheyFont(const std::string& path, HersheyFont& font) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FontLoad::NotFound;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseHersheyFont(text.str(), font) ? FontLoad::Ok : FontLoad::Invalid;
}

}  // namespace alg
