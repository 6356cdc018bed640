// The graphics screen's picture in memory: one palette index per pixel,
// the viewport with its clipping, the drawing colour and the text style.
// Pure: nothing here talks to a terminal; presenters read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/HersheyFont.h"

namespace alg {

// The standard 16-colour PC palette, in its own order.
enum PcColour : uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The colours as the PC shows them (0xAA for a full channel, 0x55 for the
// bright half, brown's green halved).
extern const std::array<Rgb, 16> kPcPalette;

enum class TextDirection { Horizontal, Vertical };
// Justification is in the text's own frame: along its reading direction
// (left = the text begins at the point) and across it (top = the tops of
// the capitals touch the point). Vertical text reads from bottom to top,
// the tops of its letters to the left.
enum class TextAlign { Start, Centre, End };

// Viewport corners in screen pixels, both included.
struct Viewport {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool clip = true;
  bool operator==(const Viewport&) const = default;
};

// A text as it was drawn, for presenters that show texts as characters.
struct TextRun {
  std::string text;  // code page 437 bytes
  int x = 0, y = 0;  // the anchor point, screen pixels
  TextDirection direction = TextDirection::Horizontal;
  TextAlign along = TextAlign::Start, across = TextAlign::Start;
  uint8_t colour = kWhite;
  Viewport viewport;              // what was current (clipping)
  double length = 0, height = 0;  // the stroked text's box, pixels
};

struct Framebuffer {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // row by row from the top
  Viewport viewport;
  uint8_t colour = kWhite;  // of lines, rectangles and texts
  const HersheyFont* font = nullptr;
  TextDirection direction = TextDirection::Horizontal;
  int magnification = 1;
  TextAlign alongAlign = TextAlign::Start, acrossAlign = TextAlign::Start;
  bool strokeText = true;      // false: texts are only recorded
  std::vector<TextRun> texts;  // every text drawn, in order
  uint64_t version = 0;        // counts changes of pixels and texts

  int MaxX() const { return width - 1; }
  int MaxY() const { return height - 1; }
  uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Font units to pixels per magnification step: the capitals of a Hershey
// simplex font are 21 units high and about 19 wide with their spacing; at
// magnification 4 that gives letters 10.5 pixels high and 7 apart, so the
// layout's longest line (50 letters) fits in 0.6 of a 640-pixel screen.
constexpr double kFontAlongScale = 3.0 / 32.0;
constexpr double kFontAcrossScale = 1.0 / 8.0;

// A fresh screen: all black, the viewport the whole screen with clipping,
// colour white, horizontal text at magnification 1, left and top.
void ResetFramebuffer(Framebuffer& fb, int width, int height);

// Corners in screen pixels; a rectangle that is reversed or leaves the
// screen is ignored. Drawing coordinates are relative to its top left.
void SetViewport(Framebuffer& fb, int left, int top, int right, int bottom, bool clip);
void SetColour(Framebuffer& fb, uint8_t colour);
void SetTextStyle(Framebuffer& fb, TextDirection direction, int magnification);
void SetTextJustify(Framebuffer& fb, TextAlign along, TextAlign across);

// Drawing, in viewport coordinates, clipped to the viewport when its
// clipping is on and always to the screen.
void PutPixel(Framebuffer& fb, int x, int y, uint8_t colour);
// A solid line one pixel thick, both ends included; the same pixels
// whichever end comes first.
void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2);
void DrawRectangle(Framebuffer& fb, int left, int top, int right, int bottom);
// The text in the current font, style and justification, anchored at
// (x, y). Without a font nothing is drawn.
void DrawText(Framebuffer& fb, int x, int y, std::string_view text);

// The picture scaled by whole pixels to width x height, behind a black
// margin of marginLeft columns and marginTop rows: (marginLeft + width) x
// (marginTop + height) palette indexes, row by row, in out. Enlarged,
// each pixel is repeated (as evenly as the sizes allow) and keeps its
// colour; shrunk, each pixel takes the highest colour number among the
// pixels it stands for, so that a line or a point one pixel thick stays
// in sight against the black.
void ScalePixels(const Framebuffer& fb, int width, int height, int marginLeft, int marginTop,
                 std::vector<uint8_t>& out);

// The stroked text's extent in pixels: along its reading direction and
// across it (the capitals' height).
double TextLength(const Framebuffer& fb, std::string_view text);
double TextHeight(const Framebuffer& fb);

}  // namespace alg
