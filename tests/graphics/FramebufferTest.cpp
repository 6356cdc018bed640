#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphics/Framebuffer.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/HersheyFont.h"
#include "support/GraphicsTestSupport.h"

namespace alg {
namespace {

using test::InkBox;
using test::PixelsOfColour;
using test::Point;

Framebuffer Blank(int w = 64, int h = 48) {
  Framebuffer fb;
  ResetFramebuffer(fb, w, h);
  return fb;
}

struct LineCase {
  int x1, y1, x2, y2;
};

// One line per octant (both directions of slope, both steep and flat),
// the axis-parallel and diagonal ones, and a single point.
const LineCase kLines[] = {
    {10, 10, 40, 20}, {10, 10, 20, 40}, {30, 10, 20, 40}, {40, 10, 10, 20}, {40, 20, 10, 10},
    {20, 40, 10, 10}, {20, 40, 30, 10}, {10, 20, 40, 10}, {5, 7, 50, 7},    {9, 3, 9, 44},
    {3, 3, 40, 40},   {40, 3, 3, 40},   {12, 12, 12, 12},
};

TEST(Framebuffer, LinesInEveryOctantAreUnbrokenAndFollowTheIdealLine) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
    Framebuffer fb = Blank();
    DrawLine(fb, c.x1, c.y1, c.x2, c.y2);
    const auto px = PixelsOfColour(fb, kWhite);
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    // One pixel per step of the longer axis, both ends included.
    ASSERT_EQ(int(px.size()), std::max(dx, dy) + 1);
    EXPECT_TRUE(px.count({c.x1, c.y1}));
    EXPECT_TRUE(px.count({c.x2, c.y2}));
    for (const Point& p : px) {
      // Within half a pixel of the ideal line, across the longer axis.
      if (dx >= dy && dx > 0) {
        const double ideal = c.y1 + double(c.y2 - c.y1) * (p.first - c.x1) / (c.x2 - c.x1);
        EXPECT_LE(std::abs(p.second - ideal), 0.5) << p.first << "," << p.second;
      } else if (dy > 0) {
        const double ideal = c.x1 + double(c.x2 - c.x1) * (p.second - c.y1) / (c.y2 - c.y1);
        EXPECT_LE(std::abs(p.first - ideal), 0.5) << p.first << "," << p.second;
      }
    }
    // The reverse line covers the same pixels.
    Framebuffer back = Blank();
    DrawLine(back, c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(PixelsOfColour(back, kWhite), px);
  }
}

TEST(Framebuffer, ViewportMovesTheOriginAndClipsWhenAsked) {
  Framebuffer fb = Blank();
  SetViewport(fb, 10, 5, 29, 24, true);
  PutPixel(fb, 0, 0, kYellow);    // the viewport's top left
  PutPixel(fb, 19, 19, kYellow);  // its bottom right
  PutPixel(fb, 20, 3, kYellow);   // right of it: clipped
  PutPixel(fb, -1, 3, kYellow);   // left of it: clipped
  SetColour(fb, kLightBlue);
  DrawLine(fb, -10, 10, 40, 10);  // across it: only its part inside
  EXPECT_EQ(PixelsOfColour(fb, kYellow), (std::set<Point>{{10, 5}, {29, 24}}));
  const auto line = PixelsOfColour(fb, kLightBlue);
  ASSERT_EQ(line.size(), 20u);
  EXPECT_EQ(*line.begin(), Point(10, 15));
  EXPECT_EQ(*line.rbegin(), Point(29, 15));

  // Without clipping only the screen's edge stops drawing.
  SetViewport(fb, 10, 5, 29, 24, false);
  PutPixel(fb, 30, 0, kLightGreen);
  PutPixel(fb, 60, 0, kLightGreen);    // off the 64-wide screen
  PutPixel(fb, -11, -6, kLightGreen);  // off its top left
  EXPECT_EQ(PixelsOfColour(fb, kLightGreen), (std::set<Point>{{40, 5}}));

  // A viewport that leaves the screen or is reversed is refused.
  SetViewport(fb, 0, 0, 64, 10, true);
  SetViewport(fb, 20, 0, 10, 10, true);
  EXPECT_EQ(fb.viewport, (Viewport{10, 5, 29, 24, false}));
}

TEST(Framebuffer, RectangleIsItsOutlineWhicheverCornersComeFirst) {
  std::set<Point> outline;
  for (int x = 4; x <= 12; ++x) outline.insert({x, 3}), outline.insert({x, 9});
  for (int y = 3; y <= 9; ++y) outline.insert({4, y}), outline.insert({12, y});
  for (auto [l, t, r, b] : {std::array{4, 3, 12, 9}, std::array{12, 9, 4, 3}, std::array{12, 3, 4, 9}}) {
    Framebuffer fb = Blank();
    SetColour(fb, kLightBlue);
    DrawRectangle(fb, l, t, r, b);
    EXPECT_EQ(PixelsOfColour(fb, kLightBlue), outline) << l << "," << t << "," << r << "," << b;
  }
}

class FramebufferText : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LoadHersheyFont(std::string(kDefaultGraphicsDir) + "/futural.jhf", font_), FontLoad::Ok);
  }
  Framebuffer WithFont() {
    Framebuffer fb = Blank(320, 240);
    fb.font = &font_;
    return fb;
  }
  HersheyFont font_;
};

TEST_F(FramebufferText, FontBoxIsTheCapitals) {
  EXPECT_EQ(font_.capTop, -12);
  EXPECT_EQ(font_.baseline, 9);
  EXPECT_EQ(font_.Glyph('H').right - font_.Glyph('H').left, 22);
  EXPECT_FALSE(font_.Glyph('H').strokes.empty());
}

// Where the ink of "HH" lies around the anchor (160, 120) for each
// direction and justification. The letters stand 1.5 pixels inside their
// advance at magnification 4, so the ink's ends along the text are within
// 2 pixels of the box's.
TEST_F(FramebufferText, DirectionAndJustificationPlaceTheText) {
  struct Case {
    TextDirection dir;
    TextAlign along, across;
    int left, top, right, bottom;  // expected ink box
  };
  // "HH": 44 units long (16.5 px), capitals 21 units high (10.5 px).
  const Case cases[] = {
      {TextDirection::Horizontal, TextAlign::Start, TextAlign::Start, 160, 120, 176, 130},
      {TextDirection::Horizontal, TextAlign::End, TextAlign::End, 144, 110, 160, 120},
      {TextDirection::Horizontal, TextAlign::Centre, TextAlign::Centre, 152, 115, 168, 125},
      // Vertical: reads upwards from the anchor, letter tops to the left.
      {TextDirection::Vertical, TextAlign::Start, TextAlign::Start, 160, 104, 170, 120},
      {TextDirection::Vertical, TextAlign::End, TextAlign::End, 150, 120, 160, 136},
      {TextDirection::Vertical, TextAlign::Centre, TextAlign::Centre, 155, 112, 165, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dir) << " " << int(c.along) << " " << int(c.across));
    Framebuffer fb = WithFont();
    SetTextStyle(fb, c.dir, 4);
    SetTextJustify(fb, c.along, c.across);
    DrawText(fb, 160, 120, "HH");
    const auto box = InkBox(fb);
    ASSERT_TRUE(box);
    const bool h = c.dir == TextDirection::Horizontal;
    // Along the text within 2 pixels, across it within 1.
    EXPECT_NEAR(box->left, c.left, h ? 2 : 1);
    EXPECT_NEAR(box->right, c.right, h ? 2 : 1);
    EXPECT_NEAR(box->top, c.top, h ? 1 : 2);
    EXPECT_NEAR(box->bottom, c.bottom, h ? 1 : 2);
  }
}

TEST_F(FramebufferText, MagnificationScalesAndTheViewportClips) {
  Framebuffer fb = WithFont();
  SetTextStyle(fb, TextDirection::Horizontal, 4);
  const double four = TextLength(fb, "NUMERO");
  SetTextStyle(fb, TextDirection::Horizontal, 8);
  EXPECT_DOUBLE_EQ(TextLength(fb, "NUMERO"), 2 * four);
  EXPECT_DOUBLE_EQ(TextHeight(fb), 21.0);

  // Half of the text hangs over the viewport's right edge: it is cut there,
  // and its record keeps the viewport for presenters.
  SetViewport(fb, 0, 0, 99, 99, true);
  SetTextStyle(fb, TextDirection::Horizontal, 4);
  DrawText(fb, 80, 10, "HHHH");
  const auto box = InkBox(fb);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->right, 99);
  EXPECT_GE(box->left, 80);
  ASSERT_EQ(fb.texts.size(), 1u);
  EXPECT_EQ(fb.texts[0].viewport.right, 99);
}

TEST(HersheyFont, DamagedOrMissingFilesAreRefused) {
  HersheyFont font;
  EXPECT_EQ(LoadHersheyFont("/nonexistent/futural.jhf", font), FontLoad::NotFound);
  EXPECT_FALSE(ParseHersheyFont("", font));
  EXPECT_FALSE(ParseHersheyFont("12345  9MWRFRT RRYQZR[SZRY\n", font));  // one glyph only
  EXPECT_FALSE(ParseHersheyFont("12345 xxMWRFRT\n", font));              // no count
  EXPECT_FALSE(ParseHersheyFont("12345 40MWRFRT\n", font));              // cut short
  EXPECT_FALSE(font.loaded);
}

}  // namespace
}  // namespace alg
