// The error graph through every presenter: sixel and kitty frames decoded
// back, scaled to the window, as character cells, and paced to the
// terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/Cells.h"
#include "graphics/Kitty.h"
#include "graphics/Sixel.h"
#include "support/GraphicsTestSupport.h"
#include "training/ErrorGraph.h"

namespace alg {
namespace {

using test::DecodedSixel;
using test::DecodeSixel;
using test::Nearest;
using test::Rig;
using test::Sampler;

TEST(SixelOutput, DecodesBackToTheFramebuffer) {
  for (const Framebuffer& fb : {Sampler(), [] {
                                  Rig rig(480);
                                  ErrorGraph g(rig.gs);
                                  PlotErrorPoint(g, 1.0L, 1);
                                  for (uint16_t n = 2; n < 600; ++n) PlotErrorPoint(g, 6.0L / n, n);
                                  return rig.gs.fb;
                                }()}) {
    std::string sixel = EncodeSixel(fb);
    ASSERT_EQ(sixel.substr(0, 2), "\x1bP");
    ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, colours = 0;
    ASSERT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), int(sixel.size()), &pixels, &w, &h,
                               &palette, &colours, nullptr),
              SIXEL_OK);
    EXPECT_EQ(w, fb.width);
    EXPECT_EQ(h, fb.height);
    int wrong = 0;
    for (int y = 0; y < std::min(h, fb.height); ++y)
      for (int x = 0; x < std::min(w, fb.width); ++x) {
        const unsigned char* rgb = palette + 3 * pixels[y * w + x];
        if (Nearest(rgb[0], rgb[1], rgb[2]) != fb.At(x, y) && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is not colour " << int(fb.At(x, y));
      }
    EXPECT_EQ(wrong, 0);
    std::free(pixels);
    std::free(palette);
  }
}

// The graph in a 1000x700 sixel window: the picture scaled to 896x672 and
// put 52 pixels in, as cell 4 and a black margin of 4; the sixel decodes
// to the scaled framebuffer, every pixel of it.
TEST(ScaledOutput, SixelFillsTheWindow) {
  Rig rig(480);
  rig.device.geometry = TerminalGeometry{80, 25, 1000, 700};
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 1);
  for (uint16_t n = 2; n < 500; ++n) PlotErrorPoint(g, 6.0L / n, n);
  rig.device.rawOutput.clear();
  rig.gs.shownAny = false;
  ++rig.gs.fb.version;
  FlushGraphics(rig.gs);
  const std::string& out = rig.device.rawOutput;
  ASSERT_EQ(out.substr(0, 8), "\x1b[1;5H\x1bP");
  const DecodedSixel d = DecodeSixel(out.substr(6));
  ASSERT_EQ(d.width, 4 + 896);
  ASSERT_EQ(d.height, 672);
  const Framebuffer& fb = rig.gs.fb;
  int wrong = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      // Enlarged by 1.4: the source pixel under the centre of this one.
      const uint8_t want =
          x < 4 ? uint8_t(kBlack) : fb.At((2 * (x - 4) + 1) * 640 / (2 * 896), (2 * y + 1) * 480 / (2 * 672));
      if (d.At(x, y) != want && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

// The graph through every change of the window while it is shown: each
// new size gets the whole graph within a frame, even when no point adds a
// pixel, in the mode that size asks for, redrawn as a graph plotted there
// from the start would be; a window of fewer than 80x25 cells gets the
// notice, and the graph once it is large enough again.
TEST(ScaledOutput, EveryResizeGetsTheWholeGraphFitted) {
  Rig rig(480);  // sixel, 640x500 pixels
  rig.gs.terminal.sixelMaxWidth = 1000;
  rig.gs.terminal.sixelMaxHeight = 800;
  ErrorGraph g(rig.gs);
  auto plot = [&](uint16_t from, uint16_t to) {
    for (uint16_t n = from; n <= to; ++n) PlotErrorPoint(g, (n % 50) / 10.0L, n);
  };
  plot(1, 400);
  // The same points on a graph opened at the given size.
  auto fresh = [&](TerminalGeometry geometry, uint16_t last) {
    Rig other(480);
    other.device.geometry = geometry;
    ErrorGraph h(other.gs);
    for (uint16_t n = 1; n <= last; ++n) PlotErrorPoint(h, (n % 50) / 10.0L, n);
    return other.gs.fb;
  };
  struct Step {
    const char* what;
    TerminalGeometry geometry;
    Adapter adapter;
    int height;
    std::string begins;  // what the frame after the change begins with
  };
  const Step steps[] = {
      {"grown past the largest sixel picture",
       {80, 25, 1100, 800},
       Adapter::Sixel,
       480,
       "\x1b[0;40m\x1b[2J\x1b[1;4H\x1bP"},
      // 640x480 shrunk to 416x312, from pixel 32: cell 6, 2 in.
      {"xterm's default font", {80, 25, 480, 325}, Adapter::Sixel, 480, "\x1b[0;40m\x1b[2J\x1b[1;6H\x1bP"},
      {"too small for pixels", {80, 25, 320, 200}, Adapter::Braille, 200, "\x1b[0;40m\x1b[2J\x1b[1;1H"},
      {"too few cells", {60, 20, 240, 160}, Adapter::Braille, 200, "\x1b[0m\x1b[2J\x1b[9;"},
      {"back again", {80, 25, 1100, 800}, Adapter::Sixel, 480, "\x1b[0;40m\x1b[2J\x1b[1;4H\x1bP"},
  };
  uint16_t last = 400;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    rig.device.geometry = step.geometry;
    rig.device.rawOutput.clear();
    rig.Advance(40);
    // Past the plot's last column: no pixel changes.
    ++last;
    PlotErrorPoint(g, 1.0L, uint16_t(last + 700));
    EXPECT_EQ(rig.gs.adapter, step.adapter);
    EXPECT_EQ(rig.gs.fb.height, step.height);
    EXPECT_EQ(rig.device.rawOutput.substr(0, step.begins.size()), step.begins);
    if (step.geometry.cols < 80) {
      EXPECT_NE(rig.device.rawOutput.find("precisa de um terminal de pelo menos 80x25"), std::string::npos);
      continue;
    }
    const Framebuffer want = fresh(step.geometry, 400);
    EXPECT_EQ(rig.gs.fb.pixels, want.pixels);
    if (step.adapter == Adapter::Sixel) {
      // 1000x750 from pixel 39 (cell 3) and 9 down: within 1000x800; in
      // xterm's default font 416x312 behind a margin of 2.
      const DecodedSixel d = DecodeSixel(rig.device.rawOutput.substr(rig.device.rawOutput.find("\x1bP")));
      const bool small = step.geometry.pixelWidth == 480;
      EXPECT_EQ(d.width, small ? 2 + 416 : 1000);
      EXPECT_EQ(d.height, small ? 312 : 9 + 750);
    }
  }
}

std::string Unbase64(std::string_view data) {
  std::string bytes;
  unsigned bits = 0, count = 0;
  for (char c : data) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (c == '=') break;
    bits = (bits << 6) | unsigned(std::strchr(digits, c) - digits);
    if ((count += 6) >= 8) bytes += char((bits >> (count -= 8)) & 0xFF);
  }
  return bytes;
}

// The payloads of kitty's chunks put together, undone: the PNG.
std::string KittyPng(std::string_view out) {
  std::string data;
  for (std::size_t pos = out.find("\x1b_G"); pos != std::string_view::npos; pos = out.find("\x1b_G", pos + 1)) {
    const std::size_t semi = out.find(';', pos), end = out.find("\x1b\\", pos);
    data += out.substr(semi + 1, end - semi - 1);
  }
  return Unbase64(data);
}

// Kitty asked for in a window of 320x150 pixels, too small for 640x480 at
// 0.6 of its size: the picture is shrunk before it is sent, to the 50x25
// cells of 4x6 it covers, and the frame around the graph is whole.
TEST(ScaledOutput, KittyShrunkBeforeItIsSent) {
  HeadlessDevice device;
  device.geometry = TerminalGeometry{80, 25, 320, 150};
  Console console(device);
  GraphicsSettings settings;
  settings.adapter = AdapterChoice::Kitty;
  GraphicsScreen gs(console, settings, test::Terminal(false, true));
  ErrorGraph g(gs);
  PlotErrorPoint(g, 1.0L, 1);
  ASSERT_EQ(gs.fb.height, 480);
  const std::string& out = device.rawOutput;
  const std::size_t frame = out.find("\x1b_Ga=T");
  ASSERT_NE(frame, std::string::npos);
  // 200x150 from pixel 60 across: column 16.
  EXPECT_EQ(out.substr(frame - 7, 7), "\x1b[1;16H");
  EXPECT_NE(out.find(",c=50,r=25,", frame), std::string::npos);
  const auto image = test::DecodePng(KittyPng(out.substr(frame)));
  ASSERT_TRUE(image);
  const int w = 200, h = 150;
  ASSERT_EQ(image->width, w);
  ASSERT_EQ(image->height, h);
  auto colour = [&](int x, int y) {
    const uint8_t* q = &image->rgb[std::size_t(y * w + x) * 3];
    return Nearest(q[0], q[1], q[2]);
  };
  std::vector<uint8_t> want;
  ScalePixels(gs.fb, w, h, 0, 0, want);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(colour(x, y), want[std::size_t(y * w + x)]) << x << "," << y;
  // The four sides are whole.
  for (int x = 0; x < w; ++x) ASSERT_EQ(colour(x, 0), kLightBlue) << x;
  for (int x = 0; x < w; ++x) ASSERT_EQ(colour(x, h - 1), kLightBlue) << x;
  for (int y = 0; y < h; ++y) {
    ASSERT_EQ(colour(0, y), kLightBlue) << y;
    ASSERT_EQ(colour(w - 1, y), kLightBlue) << y;
  }
  CloseGraphics(gs);
}

TEST(KittyOutput, ChunksCarryThePngOfTheFramebuffer) {
  const Framebuffer fb = [] {
    Rig rig(480);
    ErrorGraph g(rig.gs);
    PlotErrorPoint(g, 1.0L, 1);
    return rig.gs.fb;
  }();
  const std::string out = EncodeKittyFrame(fb);
  std::string data;
  std::size_t pos = 0, chunks = 0;
  bool last = false;
  while (pos < out.size()) {
    ASSERT_FALSE(last) << "data after the last chunk";
    ASSERT_EQ(out.substr(pos, 3), "\x1b_G");
    const std::size_t semi = out.find(';', pos), end = out.find("\x1b\\", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = out.substr(pos + 3, semi - pos - 3);
    if (chunks == 0) {
      const std::string first = "a=T,f=100,i=" + std::to_string(kKittyImageId) + ",p=1,q=2,C=1,m=1";
      EXPECT_EQ(keys, first);
    } else {
      EXPECT_EQ(keys.substr(0, 2), "m=");  // later chunks carry nothing else
      EXPECT_EQ(keys.size(), 3u);
    }
    last = keys.substr(keys.size() - 3) == "m=0";
    const std::string payload = out.substr(semi + 1, end - semi - 1);
    EXPECT_LE(payload.size(), 4096u);
    if (!last) {
      EXPECT_EQ(payload.size() % 4, 0u);
    }
    data += payload;
    pos = end + 2;
    ++chunks;
  }
  EXPECT_TRUE(last);
  EXPECT_GT(chunks, 1u);
  // Undo the base64 and the PNG: the same picture.
  const auto image = test::DecodePng(Unbase64(data));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 640);
  ASSERT_EQ(image->height, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const Rgb& p = kPcPalette[fb.At(x, y)];
      const uint8_t* q = &image->rgb[std::size_t(y * 640 + x) * 3];
      ASSERT_EQ((Rgb{q[0], q[1], q[2]}), p) << x << "," << y;
    }
  EXPECT_EQ(KittyDeleteImage(), "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\");
}

// On 80x25 cells every text of the graph stands where its place on the
// 640x200 screen is, readable.
TEST(CellOutput, ErrorGraphTextsAsCharacters) {
  Rig rig(0);  // no pixels: character cells
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 1);
  ASSERT_EQ(rig.gs.adapter, Adapter::Braille);
  const CellGrid grid = ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25);
  auto row = [&](int r, int c, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(s, grid.At(c + int(i), r).ch);
    return s;
  };
  EXPECT_EQ(row(0, 1, 48), "APERTE QUALQUER TECLA PARA RETONAR A TELA TEXTO!");
  EXPECT_EQ(row(24, 1, 50), "TELA DE APRESENTACAO DO GRAFICO DO ERRO QUADRATICO");
  EXPECT_EQ(row(20, 50, 10), kErrorGraphCredits[0]);
  EXPECT_EQ(row(22, 50, 27), kErrorGraphCredits[1]);
  EXPECT_EQ(row(23, 50, 25), kErrorGraphCredits[2]);
  EXPECT_EQ(row(18, 24, 3), "251");
  EXPECT_EQ(row(18, 44, 3), "501");
  EXPECT_EQ(row(19, 18, 16), "NUMERO DE PASSOS");
  EXPECT_EQ(row(10, 5, 3), "2.5");
  EXPECT_EQ(row(2, 5, 1), "5");
  std::string vertical;
  for (int r = 3; r <= 15; ++r) AppendUtf8(vertical, grid.At(2, r).ch);
  EXPECT_EQ(vertical, "VALOR DO ERRO");
  EXPECT_EQ(grid.At(2, 3).fg, kLightGrey);
  // The frames and axes as braille dots: the left border, the vertical axis.
  EXPECT_EQ(grid.At(0, 12).ch, U'⡇');
  EXPECT_EQ(grid.At(4, 12).ch, U'⢸');
}

TEST(CellOutput, EncodedChangesRebuildTheGrid) {
  Rig rig(0);
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 1);
  const CellGrid first = ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25);
  const std::string all = EncodeCells(nullptr, first, 80, 25);
  EXPECT_EQ(CellGridText(test::PlayCells(all, 80, 25)), CellGridText(first));
  EXPECT_EQ(test::PlayCells(all, 80, 25).cells, first.cells);

  // One more point: only its cell is sent, and the grid is right after it.
  PlotErrorPoint(g, 2.0L, 100);
  const CellGrid second = ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25);
  const std::string change = EncodeCells(&first, second, 80, 25);
  EXPECT_LT(change.size(), 40u);
  EXPECT_EQ(test::PlayCells(all + change, 80, 25).cells, second.cells);
  EXPECT_EQ(EncodeCells(&second, second, 80, 25), "");

  // A terminal smaller than the grid gets nothing outside it.
  const CellGrid small = test::PlayCells(EncodeCells(nullptr, first, 60, 20), 80, 25);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if (c >= 60 || r >= 20) {
        ASSERT_EQ(small.At(c, r), CellPicture{}) << c << "," << r;
      }
}

TEST(GraphicsOutput, SentOnlyWhenChangedAndNotTooOften) {
  Rig rig(0);
  ErrorGraph g(rig.gs);
  auto frames = [&] { return rig.gs.stats.frames; };
  PlotErrorPoint(g, 1.0L, 1);
  EXPECT_EQ(frames(), 1);  // the first picture at once
  rig.Advance(10);
  PlotErrorPoint(g, 1.0L, 2);
  EXPECT_EQ(frames(), 1);  // too soon: kept
  rig.Advance(30);
  PlotErrorPoint(g, 1.0L, 3);
  EXPECT_EQ(frames(), 2);  // 40 ms later: both points
  rig.Advance(100);
  PlotErrorPoint(g, 1.0L, 3);  // the same pixel again: nothing changed
  EXPECT_EQ(frames(), 2);
  PlotErrorPoint(g, 1.0L, 600);  // clipped: nothing changed
  EXPECT_EQ(frames(), 2);
  PlotErrorPoint(g, 2.0L, 4);
  EXPECT_EQ(frames(), 3);
  rig.Advance(1);
  PlotErrorPoint(g, 3.0L, 5);
  FlushGraphics(rig.gs);  // sends what is waiting, regardless of the time
  EXPECT_EQ(frames(), 4);
  const std::string shown = rig.device.rawOutput;
  EXPECT_EQ(test::PlayCells(shown, 80, 25).cells, ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25).cells);
}

// A terminal that takes 50 ms to swallow a frame slows the frames to one
// every 100 ms at most; a fast one gets them every 33 ms.
TEST(GraphicsOutput, SlowTerminalGetsFewerFrames) {
  struct SlowDevice : HeadlessDevice {
    Rig* rig = nullptr;
    void WriteRaw(std::string_view bytes) override {
      HeadlessDevice::WriteRaw(bytes);
      if (rig && bytes.size() > 100) rig->Advance(50);
    }
  };
  Rig rig(480);
  SlowDevice slow;
  slow.rig = &rig;
  slow.geometry = rig.device.geometry;
  Console console(slow);
  GraphicsScreen gs(console, GraphicsSettings{}, rig.gs.terminal);
  gs.clock = rig.gs.clock;
  ErrorGraph g(gs);
  PlotErrorPoint(g, 1.0L, 1);
  EXPECT_EQ(gs.frameInterval, GraphicsScreen::kLongestFrameInterval);
  for (uint16_t n = 2; n < 200; ++n) {
    rig.Advance(5);
    PlotErrorPoint(g, 1.0L, n);
  }
  // 199 points over 1 s of plotting, a frame every 100 ms: about 10.
  EXPECT_GE(gs.stats.frames, 9);
  EXPECT_LE(gs.stats.frames, 11);

  Rig fast(480);
  ErrorGraph f(fast.gs);
  PlotErrorPoint(f, 1.0L, 1);
  for (uint16_t n = 2; n < 200; ++n) {
    fast.Advance(5);
    PlotErrorPoint(f, 1.0L, n);
  }
  EXPECT_EQ(fast.gs.frameInterval, GraphicsScreen::kShortestFrameInterval);
  EXPECT_GE(fast.gs.stats.frames, 28);
  EXPECT_LE(fast.gs.stats.frames, 31);
}

}  // namespace
}  // namespace alg
