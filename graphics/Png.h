// The framebuffer as a PNG picture: 8-bit palette of the 16 PC colours.
#pragma once

#include <string>

#include "graphics/Framebuffer.h"

namespace alg {

// The PNG file's bytes; level is the zlib compression level (0..9).
std::string EncodePng(const Framebuffer& fb, int level = 6);
// Writes the picture to path as every save does (base/Files.h); false
// when the file cannot be written.
bool WritePng(const Framebuffer& fb, const std::string& path);

}  // namespace alg
