// The one-line text editor of the prompts: echo at the cursor, Backspace,
// and Enter or ESC to finish.
#pragma once

#include <cstdint>
#include <string>

#include "console/Device.h"

namespace alg {

// Reads a line of at most maxLen characters, echoed from the cursor's
// position in CurrentAttr. Every character byte is taken into the text;
// control bytes and extended keys (their 0 and scan code) are left out,
// so nothing lands in it that the line does not show as typed. A full
// line ignores further bytes silently. ESC ends the line just like Enter:
// the text typed so far is the result.
std::string ReadLine(Console& c, uint8_t maxLen);

}  // namespace alg
