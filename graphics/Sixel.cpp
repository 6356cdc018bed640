/*
 * Turns palette indexes into a sixel escape sequence, which libsixel builds with 16 fixed colours
 * and hands piece by piece to a callback that gathers it in a string.
 */
#include "graphics/Sixel.h"

#include "graphics/Libsixel.h"

namespace alg {
namespace {

int AppendSixel(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, std::size_t(size));
  return size;
}

}  // namespace

std::string EncodeSixel(const Framebuffer& fb) { return EncodeSixel(fb.pixels.data(), fb.width, fb.height); }

std::string EncodeSixel(const uint8_t* pixels, int width, int height) {
  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, AppendSixel, &out, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  unsigned char palette[16 * 3];
  for (int i = 0; i < 16; ++i) {
    palette[i * 3] = kPcPalette[std::size_t(i)].r;
    palette[i * 3 + 1] = kPcPalette[std::size_t(i)].g;
    palette[i * 3 + 2] = kPcPalette[std::size_t(i)].b;
  }
  sixel_dither_set_palette(dither, palette);
  // PAL8 means one byte a pixel, here an index into the 16 colours set above.
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  // libsixel reads the pixels without changing them.
  const SIXELSTATUS status = sixel_encode(const_cast<unsigned char*>(pixels), width, height, 8, dither, output);
  // Both are released before the status is looked at, so a failed encode leaks neither, and its
  // partial output is dropped.
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return out;
}

}  // namespace alg
