#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "graphics/Cells.h"
#include "graphics/Kitty.h"
#include "graphics/Png.h"
#include "graphics/Sixel.h"
#include "support/GraphicsTestSupport.h"

namespace alg {
namespace {

using test::DecodedSixel;
using test::DecodeSixel;
using test::Sampler;

// Whole pixels: enlarged, each pixel repeated as evenly as the sizes allow;
// shrunk, a one-pixel line or point stays, the brighter colour winning;
// the margin black.
TEST(ScaledOutput, WholePixels) {
  Framebuffer fb;
  ResetFramebuffer(fb, 4, 2);
  PutPixel(fb, 0, 0, kWhite);
  PutPixel(fb, 1, 1, kLightBlue);
  PutPixel(fb, 2, 1, kYellow);
  struct Case {
    int w, h, left, top;
    std::vector<uint8_t> rows;
  };
  constexpr uint8_t W = kWhite, B = kLightBlue, Y = kYellow;
  const Case cases[] = {
      {8, 4, 0, 0, {W, W, 0, 0, 0, 0, 0, 0,  //
                    W, W, 0, 0, 0, 0, 0, 0,  //
                    0, 0, B, B, Y, Y, 0, 0,  //
                    0, 0, B, B, Y, Y, 0, 0}},
      {6, 3, 1, 1, {0, 0, 0, 0, 0, 0, 0,  //
                    0, W, 0, 0, 0, 0, 0,  // 1.5 times: 1, 2, 1, 2 across, 1, 2 down
                    0, 0, B, B, Y, 0, 0,  //
                    0, 0, B, B, Y, 0, 0}},
      {2, 1, 0, 0, {W, Y}},  // halved: every colour in its half, the higher one
      {1, 1, 0, 0, {W}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    ScalePixels(fb, c.w, c.h, c.left, c.top, out);
    EXPECT_EQ(out, c.rows) << c.w << "x" << c.h;
  }
}

// A window that changes size while the graph is shown gets the picture
// anew at its new place, with the old one cleared away first; the same
// size again is no reason to clear.
TEST(ScaledOutput, ResizedWindowIsFilledAgain) {
  for (const bool kitty : {false, true}) {
    HeadlessDevice device;
    device.geometry = TerminalGeometry{80, 25, 960, 600};
    Console console(device);
    GraphicsScreen gs(console, GraphicsSettings{}, test::Terminal(!kitty, kitty));
    gs.clock = [] { return std::chrono::steady_clock::time_point{}; };
    ASSERT_EQ(OpenGraphics(gs), kGraphicsOk);
    auto frame = [&](int x) {
      device.rawOutput.clear();
      PutPixel(gs.fb, x, 10, kWhite);
      FlushGraphics(gs);
      return device.rawOutput;
    };
    EXPECT_EQ(frame(1).substr(0, 6), kitty ? "\x1b[1;7H" : "\x1b[1;9H");
    EXPECT_EQ(frame(2).substr(0, 6), kitty ? "\x1b[1;7H" : "\x1b[1;9H");
    device.geometry = TerminalGeometry{100, 40, 1200, 960};
    const std::string after = frame(3);
    EXPECT_EQ(after.substr(0, 4), "\x1b[2J");
    // 1200x960: kitty 1200x900 as 100x38 cells of 12x24 (912), from row 1;
    // sixel 1200x900 in 1200x936, 18 pixels down from the first row.
    if (kitty) {
      EXPECT_EQ(after.substr(4, 6), "\x1b[2;1H");
      EXPECT_NE(after.find(",c=100,r=38,m="), std::string::npos);
    } else {
      EXPECT_EQ(after.substr(4, 5), "\x1b[H\x1bP");
      const DecodedSixel d = DecodeSixel(after.substr(4 + 3));
      EXPECT_EQ(d.width, 1200);
      EXPECT_EQ(d.height, 18 + 900);
    }
    CloseGraphics(gs);
  }
}

TEST(KittyOutput, Base64) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\x00", "//4A"},
  };
  for (auto [in, out] : cases)
    EXPECT_EQ(Base64(std::string_view(in, in[0] == '\xff' ? 3 : std::strlen(in))), out) << out;
}

TEST(PngOutput, FileHoldsThePicture) {
  const Framebuffer fb = Sampler();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("algarismos-png-" + std::to_string(getpid()) + ".png")).string();
  ASSERT_TRUE(WritePng(fb, path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  std::string bytes;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  std::filesystem::remove(path);
  const auto image = test::DecodePng(bytes);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, fb.width);
  ASSERT_EQ(image->height, fb.height);
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x) {
      const uint8_t* q = &image->rgb[std::size_t(y * fb.width + x) * 3];
      ASSERT_EQ((Rgb{q[0], q[1], q[2]}), kPcPalette[fb.At(x, y)]) << x << "," << y;
    }
  EXPECT_FALSE(WritePng(fb, "/nonexistent/dir/graph.png"));
}

// A frame, a diagonal and a text on a 40x24 screen shown in 10x3 cells
// (4x8 pixels each): the lines as dots or half blocks, the text as letters
// where it was drawn.
TEST(CellOutput, SmallSceneSnapshot) {
  HersheyFont font;
  ASSERT_EQ(LoadHersheyFont(std::string(kDefaultGraphicsDir) + "/futural.jhf", font), FontLoad::Ok);
  Framebuffer fb;
  ResetFramebuffer(fb, 40, 24);
  fb.font = &font;
  fb.strokeText = false;
  SetColour(fb, kLightBlue);
  DrawRectangle(fb, 0, 0, 39, 23);
  SetColour(fb, kWhite);
  DrawLine(fb, 4, 4, 35, 19);
  SetColour(fb, kYellow);
  DrawText(fb, 20, 12, "AB");
  const CellGrid braille = ComposeCells(fb, CellStyle::Braille, 10, 3);
  EXPECT_EQ(CellGridText(braille),
            "⡏⠭⣉⠉⠉⠉⠉⠉⠉⢹\n"
            "⡇  ⠉⠒AB  ⢸\n"
            "⣇⣀⣀⣀⣀⣀⣀⣉⣒⣸\n");
  EXPECT_EQ(braille.At(0, 0).fg, kLightBlue);
  EXPECT_EQ(braille.At(4, 1).fg, kWhite);
  EXPECT_EQ(braille.At(5, 1), (CellPicture{U'A', kYellow, kBlack}));
  const CellGrid blocks = ComposeCells(fb, CellStyle::HalfBlocks, 10, 3);
  EXPECT_EQ(CellGridText(blocks),
            "███▀▀▀▀▀▀█\n"
            "█  ▀▀AB  █\n"
            "█▄▄▄▄▄▄███\n");
  EXPECT_EQ(blocks.At(3, 1).fg, kWhite);
}

TEST(GraphicsOutput, ClosingLeavesNoPictureBehind) {
  struct Case {
    TerminalCapabilities terminal;
    Adapter adapter;
    std::string removal;  // sent before the clearing
  };
  const Case cases[] = {
      {test::Terminal(false, true), Adapter::Kitty, KittyDeleteImage()},
      {test::Terminal(true, false), Adapter::Sixel, ""},
      {test::Terminal(false, false), Adapter::Braille, ""},
  };
  for (const Case& c : cases) {
    HeadlessDevice device;
    device.geometry = TerminalGeometry{80, 25, 800, 600};
    Console console(device);
    GraphicsScreen gs(console, GraphicsSettings{}, c.terminal);
    ASSERT_EQ(OpenGraphics(gs), kGraphicsOk);
    ASSERT_EQ(gs.adapter, c.adapter);
    DrawLine(gs.fb, 0, 0, 50, 50);
    FlushGraphics(gs);
    device.rawOutput.clear();
    CloseGraphics(gs);
    EXPECT_EQ(device.rawOutput, c.removal + "\x1b[0m\x1b[2J\x1b[H\x1b[?25h") << AdapterName(c.adapter);
    EXPECT_FALSE(device.raw);
    EXPECT_FALSE(gs.open);
    EXPECT_FALSE(gs.font);
    EXPECT_TRUE(gs.fb.pixels.empty());
    // Nothing more goes out once closed.
    UpdateGraphics(gs);
    FlushGraphics(gs);
    EXPECT_EQ(device.rawOutput, c.removal + "\x1b[0m\x1b[2J\x1b[H\x1b[?25h");
  }
}

}  // namespace
}  // namespace alg
