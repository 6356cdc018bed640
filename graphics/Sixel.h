// The framebuffer as a sixel picture (DEC's bitmap escape sequence), for
// terminals that announce sixel graphics. Encoded by libsixel with the 16
// PC colours as its colour registers.
#pragma once

#include <string>

#include "graphics/Framebuffer.h"

namespace alg {

// The escape sequence that paints the picture at the cursor, or empty when
// libsixel fails.
std::string EncodeSixel(const Framebuffer& fb);

}  // namespace alg
