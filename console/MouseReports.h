// The mouse as the terminal reports it: a screen that takes clicks asks
// the terminal for its reports (button presses, releases and the moves
// between them, in the SGR encoding) while it runs, and the key decoder
// turns them into MouseReports for that screen alone. Knows nothing of
// the terminal library.
#pragma once

#include <optional>
#include <string_view>

namespace alg {

struct MouseReport {
  enum class Kind { Press, Drag, Release };
  Kind kind = Kind::Press;
  int button = 0;           // 0 left, 1 middle, 2 right; 64 and up the wheel
  int column = 1, row = 1;  // the terminal's cell, 1-based from the top left
  bool operator==(const MouseReport&) const = default;
};

// The terminal's reporting of presses and releases (1000), of moves while
// a button is held (1002), in the SGR encoding (1006); and off again, in
// the other order.
inline constexpr std::string_view kMouseReportingOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view kMouseReportingOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The report in `CSI < b ; x ; y M` (a press or a move) or `... m` (a
// release): params is what stands between the CSI and the final letter,
// "<" included. Nothing for anything else, a cell off the range of 1 to
// 9999 included.
std::optional<MouseReport> ParseSgrMouse(std::string_view params, char final);

}  // namespace alg
