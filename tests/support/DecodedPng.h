// A PNG decoded to RGB, for tests that look at a picture's pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace alg::test {

struct DecodedPng {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
  std::uint32_t Rgb(int x, int y) const {
    const unsigned char* c = At(x, y);
    return static_cast<std::uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
  }
};

// Width and height 0 when the bytes are no PNG.
inline DecodedPng DecodePng(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng d;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
  image.format = PNG_FORMAT_RGB;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

}  // namespace alg::test
