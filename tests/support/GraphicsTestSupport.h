// Shared pieces of the graphics tests and the error graph's: a headless
// console with a graphics screen of a chosen kind, a sample picture, pixel
// look-ups, PNG and sixel decoding, and a tiny terminal that plays back
// character-cell output.
#pragma once

#include <png.h>
#include <sixel.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Cp437.h"
#include "console/HeadlessDevice.h"
#include "graphics/Cells.h"
#include "graphics/Framebuffer.h"
#include "graphics/GraphicsScreen.h"

namespace alg::test {

// A terminal that answered the probe with sixel or kitty (or neither) and
// has the given text area in pixels.
inline TerminalCapabilities Terminal(bool sixel, bool kitty) {
  TerminalCapabilities t;
  t.answered = true;
  t.sixel = sixel;
  t.kitty = kitty;
  return t;
}

// A headless console and a graphics screen on it, with a clock the test
// moves by hand.
struct Rig {
  HeadlessDevice device;
  Console console{device};
  GraphicsScreen gs;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};

  // A sixel terminal whose text area has room for the mode of the given
  // height (0: no pixels known, no graphics protocol).
  explicit Rig(int modeHeight = 480, GraphicsSettings settings = {})
      : gs(console, std::move(settings), Terminal(modeHeight > 0, false)) {
    ResetScreen(console.screen);
    device.geometry = TerminalGeometry{80, 25, modeHeight > 0 ? 640 : 0, modeHeight > 0 ? modeHeight + 20 : 0};
    gs.clock = [this] { return now; };
  }
  void Advance(int ms) { now += std::chrono::milliseconds(ms); }
};

using Point = std::pair<int, int>;

// Every pixel of the given colour, as (x, y).
inline std::set<Point> PixelsOfColour(const Framebuffer& fb, uint8_t colour) {
  std::set<Point> out;
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      if (fb.At(x, y) == colour) out.insert({x, y});
  return out;
}

// Bounding box of the non-black pixels, or nullopt.
struct Box {
  int left, top, right, bottom;
};
inline std::optional<Box> InkBox(const Framebuffer& fb) {
  std::optional<Box> b;
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      if (fb.At(x, y) != kBlack) {
        if (!b) b = Box{x, y, x, y};
        b->left = std::min(b->left, x);
        b->right = std::max(b->right, x);
        b->top = std::min(b->top, y);
        b->bottom = std::max(b->bottom, y);
      }
  return b;
}

// A PNG's pixels as RGB, by libpng's simplified reader.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};
inline std::optional<RgbImage> DecodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  RgbImage out{int(image.width), int(image.height), {}};
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return std::nullopt;
  return out;
}

// Plays cursor positioning (CSI r;c H), colours (CSI ... m), clearing
// (CSI 2 J) and UTF-8 text into a grid of cells, as a terminal would.
inline CellGrid PlayCells(std::string_view bytes, int cols, int rows) {
  CellGrid g{cols, rows, std::vector<CellPicture>(std::size_t(cols) * rows)};
  int col = 0, row = 0;
  uint8_t fg = kLightGrey, bg = kBlack;
  static constexpr uint8_t kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // terminal colour -> PC
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = bytes[i];
    if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && (unsigned char)bytes[j] < 0x40) ++j;
      const std::string params(bytes.substr(i + 2, j - i - 2));
      const char final = j < bytes.size() ? bytes[j] : 0;
      std::vector<int> p;
      int v = 0;
      for (char c : params) {
        if (c == ';') {
          p.push_back(v);
          v = 0;
        } else if (c >= '0' && c <= '9') {
          v = v * 10 + (c - '0');
        }
      }
      p.push_back(v);
      if (final == 'H') {
        row = std::max(p[0], 1) - 1;
        col = (p.size() > 1 ? std::max(p[1], 1) : 1) - 1;
      } else if (final == 'm') {
        for (int c : p) {
          if (c == 0) fg = kLightGrey, bg = kBlack;
          if (c >= 30 && c <= 37) fg = kPc[c - 30];
          if (c >= 90 && c <= 97) fg = uint8_t(8 + kPc[c - 90]);
          if (c >= 40 && c <= 47) bg = kPc[c - 40];
        }
      } else if (final == 'J' && params == "2") {
        for (auto& cell : g.cells) cell = CellPicture{};
      }
      i = j + 1;
      continue;
    }
    char32_t u = b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra) u = b & (0x3F >> extra);
    for (int k = 0; k < extra && i + 1 < bytes.size(); ++k) u = (u << 6) | (bytes[++i] & 0x3F);
    ++i;
    if (col < cols && row < rows) g.At(col, row) = CellPicture{u, fg, bg};
    if (col < cols - 1) ++col;
  }
  return g;
}

// Stripes of all sixteen colours over a frame and a diagonal, on a height
// that is not a multiple of the six rows of a sixel band.
inline Framebuffer Sampler() {
  Framebuffer fb;
  ResetFramebuffer(fb, 96, 45);
  for (int c = 0; c < 16; ++c) {
    SetColour(fb, uint8_t(c));
    DrawLine(fb, 6 * c, 10, 6 * c + 4, 40);
  }
  SetColour(fb, kLightBlue);
  DrawRectangle(fb, 0, 0, 95, 44);
  PutPixel(fb, 50, 3, kYellow);
  return fb;
}

// The PC colour nearest to an RGB triple.
inline uint8_t Nearest(int r, int g, int b) {
  uint8_t best = 0;
  int bestDist = 1 << 30;
  for (uint8_t i = 0; i < 16; ++i) {
    const Rgb& p = kPcPalette[i];
    const int d = (p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b);
    if (d < bestDist) best = i, bestDist = d;
  }
  return best;
}

// A sixel sequence decoded: its size and each pixel's nearest PC colour.
struct DecodedSixel {
  int width = 0, height = 0;
  std::vector<uint8_t> colours;
  uint8_t At(int x, int y) const { return colours[std::size_t(y * width + x)]; }
};
inline DecodedSixel DecodeSixel(std::string sixel) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int w = 0, h = 0, n = 0;
  DecodedSixel out;
  if (sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), int(sixel.size()), &pixels, &w, &h, &palette, &n,
                       nullptr) != SIXEL_OK)
    return out;
  out.width = w;
  out.height = h;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* rgb = palette + 3 * pixels[i];
    out.colours.push_back(Nearest(rgb[0], rgb[1], rgb[2]));
  }
  std::free(pixels);
  std::free(palette);
  return out;
}

}  // namespace alg::test
