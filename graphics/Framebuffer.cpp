/*
 * Draws pixels, lines, rectangles and stroked text into a buffer of one colour index per pixel,
 * and scales that buffer to another size. Drawing coordinates count from the viewport's top left
 * corner, which is added before the work goes down to SetScreenPixel, where bounds and clipping
 * are tested. Colour, viewport and text settings stay in the Framebuffer and apply to later calls,
 * so they must be set before drawing; ResetFramebuffer sizes the pixels and restores those
 * settings to defaults. The version counter rises when a pixel really changes, a text is recorded
 * or the buffer is reset.
 */
#include "graphics/Framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace alg {

// The position is the colour index stored in the pixels. Index 6 has its green halved, which gives
// brown instead of dark yellow.
const std::array<Rgb, 16> kPcPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

namespace {

// Sets the pixel at screen coordinates, inside the clipping rectangle.
void SetScreenPixel(Framebuffer& fb, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return;
  const Viewport& v = fb.viewport;
  if (v.clip && (x < v.left || x > v.right || y < v.top || y > v.bottom)) return;
  uint8_t& p = fb.pixels[std::size_t(y) * fb.width + x];
  // Painting a pixel in the colour it already has leaves version alone, so redrawing the same
  // lines does not count as a change.
  if (p != colour) {
    p = colour;
    ++fb.version;
  }
}

// Bresenham between screen points, always from the upper (then left) end
// so that a line and its reverse cover the same pixels.
void ScreenLine(Framebuffer& fb, int x1, int y1, int x2, int y2, uint8_t colour) {
  // The pairs compare y first, then x: (5,3)-(2,1) becomes (2,1)-(5,3). From here on y1 <= y2, so
  // dy is never negative and the loop only ever steps down.
  if (std::pair(y2, x2) < std::pair(y1, x1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Nothing to do for a line wholly off the clipping rectangle.
  int cl = 0, ct = 0, cr = fb.width - 1, cb = fb.height - 1;
  if (fb.viewport.clip) {
    cl = std::max(cl, fb.viewport.left);
    ct = std::max(ct, fb.viewport.top);
    cr = std::min(cr, fb.viewport.right);
    cb = std::min(cb, fb.viewport.bottom);
  }
  if (std::max(x1, x2) < cl || std::min(x1, x2) > cr || y2 < ct || y1 > cb) return;
  const long dx = std::labs(long(x2) - x1), dy = long(y2) - y1;
  const int sx = x1 < x2 ? 1 : -1;
  // From (0,0) to (3,1), dx is 3, dy is 1 and err starts at 2; the pixels are (0,0), (1,0), (2,1),
  // (3,1). Both tests below must use the e2 taken before err changes, since one pass may step in x
  // and in y.
  long err = dx - dy;
  int x = x1, y = y1;
  for (;;) {
    SetScreenPixel(fb, x, y, colour);
    if (x == x2 && y == y2) break;
    const long e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ++y;
    }
  }
}

int RoundToInt(double v) { return int(std::nearbyint(v)); }

double AlignOffset(TextAlign a, double extent) {
  switch (a) {
    case TextAlign::Start:
      return 0;
    case TextAlign::Centre:
      return -extent / 2;
    case TextAlign::End:
      return -extent;
  }
  return 0;
}

// Adds up the same right - left advances that move the pen in DrawText, so alignment matches what
// is drawn.
int TextUnits(const HersheyFont& font, std::string_view text) {
  int units = 0;
  for (unsigned char c : text) {
    const HersheyGlyph& g = font.Glyph(c);
    units += g.right - g.left;
  }
  return units;
}

}  // namespace

// The font and strokeText are kept. version goes on counting instead of restarting, so an earlier
// value is not mistaken for the new picture.
void ResetFramebuffer(Framebuffer& fb, int width, int height) {
  fb.width = width;
  fb.height = height;
  fb.pixels.assign(std::size_t(width) * height, kBlack);
  fb.viewport = Viewport{0, 0, width - 1, height - 1, true};
  fb.colour = kWhite;
  fb.direction = TextDirection::Horizontal;
  fb.magnification = 1;
  fb.alongAlign = fb.acrossAlign = TextAlign::Start;
  fb.texts.clear();
  ++fb.version;
}

void SetViewport(Framebuffer& fb, int left, int top, int right, int bottom, bool clip) {
  // A rectangle that is reversed or leaves the screen is ignored and the old viewport stays. Right
  // and bottom are inclusive: at width 640 the largest right is 639.
  if (left < 0 || top < 0 || right >= fb.width || bottom >= fb.height || left > right || top > bottom) return;
  fb.viewport = Viewport{left, top, right, bottom, clip};
}

// Only the low four bits count, so 17 becomes 1 and the index stays within the palette.
void SetColour(Framebuffer& fb, uint8_t colour) { fb.colour = colour & 0x0F; }

void SetTextStyle(Framebuffer& fb, TextDirection direction, int magnification) {
  fb.direction = direction;
  fb.magnification = magnification < 1 ? 1 : magnification;
}

void SetTextJustify(Framebuffer& fb, TextAlign along, TextAlign across) {
  fb.alongAlign = along;
  fb.acrossAlign = across;
}

void PutPixel(Framebuffer& fb, int x, int y, uint8_t colour) {
  SetScreenPixel(fb, fb.viewport.left + x, fb.viewport.top + y, colour & 0x0F);
}

void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2) {
  const int ox = fb.viewport.left, oy = fb.viewport.top;
  ScreenLine(fb, ox + x1, oy + y1, ox + x2, oy + y2, fb.colour);
}

void DrawRectangle(Framebuffer& fb, int left, int top, int right, int bottom) {
  DrawLine(fb, left, top, right, top);
  DrawLine(fb, right, top, right, bottom);
  DrawLine(fb, right, bottom, left, bottom);
  DrawLine(fb, left, bottom, left, top);
}

double TextLength(const Framebuffer& fb, std::string_view text) {
  if (!fb.font) return 0;
  return TextUnits(*fb.font, text) * kFontAlongScale * fb.magnification;
}

// Measured from the top of the capitals to the baseline; strokes below the baseline fall outside
// it.
double TextHeight(const Framebuffer& fb) {
  if (!fb.font) return 0;
  return (fb.font->baseline - fb.font->capTop) * kFontAcrossScale * fb.magnification;
}

void DrawText(Framebuffer& fb, int x, int y, std::string_view text) {
  if (!fb.font) return;
  const HersheyFont& font = *fb.font;
  const double along = kFontAlongScale * fb.magnification;
  const double across = kFontAcrossScale * fb.magnification;
  const double length = TextLength(fb, text), height = TextHeight(fb);
  const int ax = fb.viewport.left + x, ay = fb.viewport.top + y;
  // Recorded even when no strokes are drawn, with the anchor already in screen coordinates, so
  // that text can be written as characters instead.
  fb.texts.push_back(TextRun{std::string(text), ax, ay, fb.direction, fb.alongAlign, fb.acrossAlign, fb.colour,
                             fb.viewport, length, height});
  ++fb.version;
  if (!fb.strokeText) return;

  const double alongStart = AlignOffset(fb.alongAlign, length);
  const double acrossStart = AlignOffset(fb.acrossAlign, height);
  // A font point (u along the text from its start, v down from the top of
  // the capitals) on the screen.
  auto place = [&](double u, double v, int& px, int& py) {
    const double a = alongStart + u * along, c = acrossStart + v * across;
    if (fb.direction == TextDirection::Horizontal) {
      px = RoundToInt(ax + a);
      py = RoundToInt(ay + c);
    } else {
      px = RoundToInt(ax + c);
      // Vertical text runs up the screen, hence the minus; its across direction points right.
      py = RoundToInt(ay - a);
    }
  };
  int pen = 0;  // font units from the text's start to this glyph's left edge
  for (unsigned char ch : text) {
    const HersheyGlyph& g = font.Glyph(ch);
    for (const auto& stroke : g.strokes) {
      int px = 0, py = 0;
      place(pen + stroke[0].x - g.left, stroke[0].y - font.capTop, px, py);
      // A single point is a dot, which the loop below would skip. Reading stroke[0] relies on no
      // stroke being empty.
      if (stroke.size() == 1) ScreenLine(fb, px, py, px, py, fb.colour);
      for (std::size_t i = 1; i < stroke.size(); ++i) {
        int qx = 0, qy = 0;
        place(pen + stroke[i].x - g.left, stroke[i].y - font.capTop, qx, qy);
        ScreenLine(fb, px, py, qx, qy, fb.colour);
        px = qx;
        py = qy;
      }
    }
    pen += g.right - g.left;
  }
}

namespace {

// The pixels [begin[i], end[i]) of a line of m pixels that pixel i of a
// line of n pixels stands for: the nearest one when enlarging, an even
// share of them when shrinking.
void Spans(int m, int n, std::vector<int>& begin, std::vector<int>& end) {
  begin.resize(std::size_t(n));
  end.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    if (n >= m) {
      // Takes the source pixel under the middle of pixel i: for m = 2 and n = 4 the picks are 0,
      // 0, 1, 1.
      begin[i] = int((2LL * i + 1) * m / (2LL * n));
      end[i] = begin[i] + 1;
    } else {
      // Both ends round up, and each end equals the next begin, so no source pixel is lost or used
      // twice: m = 5 and n = 2 give [0,3) and [3,5).
      begin[i] = int((1LL * i * m + n - 1) / n);
      end[i] = int((1LL * (i + 1) * m + n - 1) / n);
    }
  }
}

}  // namespace

void ScalePixels(const Framebuffer& fb, int width, int height, int marginLeft, int marginTop,
                 std::vector<uint8_t>& out) {
  const int outWidth = marginLeft + width, outHeight = marginTop + height;
  out.assign(std::size_t(outWidth) * std::size_t(outHeight), kBlack);
  if (width <= 0 || height <= 0 || fb.width <= 0 || fb.height <= 0) return;
  std::vector<int> colBegin, colEnd, rowBegin, rowEnd;
  Spans(fb.width, width, colBegin, colEnd);
  Spans(fb.height, height, rowBegin, rowEnd);
  // When not shrinking across, every column span is one pixel wide and the inner loop over sx can
  // be left out.
  const bool oneColumn = width >= fb.width;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out.data() + std::size_t(marginTop + y) * outWidth + marginLeft;
    // A row that stands for the same pixels as the one above is a copy.
    if (y > 0 && rowBegin[y] == rowBegin[y - 1] && rowEnd[y] == rowEnd[y - 1]) {
      std::copy_n(row - outWidth, width, row);
      continue;
    }
    for (int sy = rowBegin[y]; sy < rowEnd[y]; ++sy) {
      const uint8_t* src = fb.pixels.data() + std::size_t(sy) * fb.width;
      if (oneColumn) {
        // The highest colour index wins, also across the source rows gathered into this one. Black
        // is 0, so a thin line on black survives shrinking.
        for (int x = 0; x < width; ++x) row[x] = std::max(row[x], src[colBegin[x]]);
      } else {
        for (int x = 0; x < width; ++x)
          for (int sx = colBegin[x]; sx < colEnd[x]; ++sx) row[x] = std::max(row[x], src[sx]);
      }
    }
  }
}

}  // namespace alg
