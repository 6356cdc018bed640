// The framebuffer in the kitty graphics protocol: the picture sent as PNG,
// base64 in chunks of at most 4096 bytes, under one image id so that each
// new frame replaces the last one in place.
#pragma once

#include <string>
#include <string_view>

#include "graphics/Framebuffer.h"

namespace alg {

// The id of the one image the graphics screen shows.
constexpr unsigned kKittyImageId = 5301;

// Transmits and shows the picture at the cursor without moving it; the
// terminal is asked not to answer (q=2). With cols and rows, the terminal
// scales it to cover that many cells, beginning offsetX, offsetY pixels
// into the cursor's cell; without, it is shown at its own size.
std::string EncodeKittyFrame(const Framebuffer& fb, int cols = 0, int rows = 0, int offsetX = 0, int offsetY = 0);
// Deletes the image and frees its data in the terminal.
std::string KittyDeleteImage();

std::string Base64(std::string_view bytes);

}  // namespace alg
