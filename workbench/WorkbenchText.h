// What the workbench's drawings share: the code page 437 glyphs, the
// cleared screen's attribute and the writing of a text anywhere on the
// screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/Screen.h"
#include "net/Decisions.h"

namespace alg::bench {

constexpr uint8_t kBlackCell = 0x00;  // the cleared screen, where the cursor hides

// Glyphs of code page 437.
constexpr uint8_t kFullBlock = 0xDB, kLeftHalf = 0xDD, kRightHalf = 0xDE;
constexpr uint8_t kAxis = 0xB3, kUrefGlyph = 0xBA, kDot = 0xFA;
constexpr uint8_t kArrowRight = 0x10, kArrowLeft = 0x11;
constexpr uint8_t kUpperHalf = 0xDF;  // a map's two cells: the upper one's colour over the lower one's
constexpr char kDelta = '\xEB';

// The text at (column, row) of the whole screen.
void PutAt(Screen& s, int column, int row, std::string_view text, uint8_t attr);

// A decision as the screen writes it: the digit, or "nenhum" in the
// screen's language.
std::string DecisionText(const Screen& s, Decision d);

}  // namespace alg::bench
