/*
 * Turns a framebuffer's palette indexes into PNG bytes held in a string, and saves those bytes to
 * a file. libpng pushes its output through a callback into the string while it writes the picture.
 * An empty string stands for failure in EncodePng, and WritePng turns that or a failed save into
 * false.
 */
#include "graphics/Png.h"

#include <cstdio>
#include <vector>

#include "base/Files.h"
#include "graphics/Libpng.h"

namespace alg {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

}  // namespace

std::string EncodePng(const Framebuffer& fb, int level) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // Built before the setjmp, so that a jump back does not skip its construction and the return
  // there still frees it.
  std::vector<png_bytep> rows(std::size_t(fb.height));
  // libpng reports its failures by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, png_uint_32(fb.width), png_uint_32(fb.height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = png_color{kPcPalette[std::size_t(i)].r, kPcPalette[std::size_t(i)].g, kPcPalette[std::size_t(i)].b};
  png_set_PLTE(png, info, palette, 16);
  // The rows point straight into fb.pixels, one byte a pixel, so nothing is copied; the cast only
  // suits libpng's non-const type.
  for (int y = 0; y < fb.height; ++y)
    rows[std::size_t(y)] = const_cast<png_bytep>(&fb.pixels[std::size_t(y) * fb.width]);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WritePng(const Framebuffer& fb, const std::string& path) {
  const std::string bytes = EncodePng(fb);
  if (bytes.empty()) return false;
  try {
    SaveFileBytes(path, bytes);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

}  // namespace alg
