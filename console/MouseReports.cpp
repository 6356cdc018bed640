/*
 * Reads the three numbers of an SGR mouse report in one pass, then splits the first into button
 * and kind.
 */
#include "console/MouseReports.h"

#include <array>

namespace alg {
namespace {

// The button code's bits: 32 a move with the button held, 4, 8 and 16
// Shift, Alt (Meta) and Ctrl; the rest names the button.
constexpr int kMotionBit = 32;
constexpr int kModifierBits = 4 | 8 | 16;
constexpr int kLargestCell = 9999;

}  // namespace

std::optional<MouseReport> ParseSgrMouse(std::string_view params, char final) {
  if ((final != 'M' && final != 'm') || params.empty() || params[0] != '<') return std::nullopt;
  params.remove_prefix(1);
  std::array<int, 3> n{};
  std::size_t field = 0;
  bool digits = false;
  for (char c : params) {
    if (c == ';') {
      // Refuses an empty field, and a third semicolon before field could index past n.
      if (!digits || ++field == n.size()) return std::nullopt;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      // Tested before multiplying, so a field reaches at most 99990 * 10 + 9 = 999909 and cannot
      // overflow.
      if (n[field] > kLargestCell * 10) return std::nullopt;
      n[field] = n[field] * 10 + (c - '0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || field != 2) return std::nullopt;
  if (n[1] < 1 || n[1] > kLargestCell || n[2] < 1 || n[2] > kLargestCell) return std::nullopt;
  MouseReport r;
  // Code 36 (32 + 4) with a final M gives button 0 and Drag; the Shift is dropped.
  r.button = n[0] & ~(kMotionBit | kModifierBits);
  r.column = n[1];
  r.row = n[2];
  if (final == 'm')
    r.kind = MouseReport::Kind::Release;
  else
    r.kind = (n[0] & kMotionBit) != 0 ? MouseReport::Kind::Drag : MouseReport::Kind::Press;
  return r;
}

}  // namespace alg
