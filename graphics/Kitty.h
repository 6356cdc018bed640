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
// terminal is asked not to answer (q=2).
std::string EncodeKittyFrame(const Framebuffer& fb);
// Deletes the image and frees its data in the terminal.
std::string KittyDeleteImage();

std::string Base64(std::string_view bytes);

}  // namespace alg
