// The framebuffer as a sixel picture (DEC's bitmap escape sequence), for
// terminals that announce sixel graphics. Encoded by libsixel with the 16
// PC colours as its colour registers.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/Framebuffer.h"

namespace alg {

// The escape sequence that paints the picture at the cursor, or empty when
// libsixel fails.
std::string EncodeSixel(const Framebuffer& fb);
// The same for width x height palette indexes, row by row from the top.
std::string EncodeSixel(const uint8_t* pixels, int width, int height);

}  // namespace alg
