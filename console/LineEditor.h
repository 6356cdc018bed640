// The one-line text editor of the prompts: echo at the cursor, Backspace,
// and Enter or ESC to finish.
#pragma once

#include <cstdint>
#include <string>

#include "console/Device.h"

namespace alg {

// Reads a line of at most maxLen characters, echoed from the cursor's
// position in CurrentAttr. Every byte but Backspace (8), Enter (13) and
// ESC (27) is taken into the text, control bytes included, so an extended
// key adds its 0 and its scan code. A full line ignores further bytes
// silently. ESC ends the line just like Enter: the text typed so far is
// the result.
std::string ReadLine(Console& c, uint8_t maxLen);

}  // namespace alg
