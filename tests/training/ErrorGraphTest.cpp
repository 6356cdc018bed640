#include <gtest/gtest.h>

#include <filesystem>

#include "base/Messages.h"
#include "base/RunError.h"
#include "support/GraphicsTestSupport.h"
#include "training/ErrorGraph.h"

namespace alg {
namespace {

using test::PixelsOfColour;
using test::Point;
using test::Rig;

TEST(ErrorGraph, RoundsHalvesToEven) {
  const std::pair<long double, long> cases[] = {
      {0.5L, 0},  {1.5L, 2},   {2.5L, 2},     {174.5L, 174}, {239.5L, 240},
      {-0.5L, 0}, {-1.5L, -2}, {383.4L, 383}, {345.6L, 346}, {1e30L, 1000000000L},
  };
  for (auto [v, r] : cases) EXPECT_EQ(RoundHalfEven(v), r) << double(v);
}

TEST(ErrorGraph, LayoutOn640x480) {
  Rig rig(480);
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 1);
  const Framebuffer& fb = rig.gs.fb;
  ASSERT_EQ(fb.width, 640);
  ASSERT_EQ(fb.height, 480);
  EXPECT_EQ(g.GraphOrigin, 1);
  EXPECT_FALSE(g.GraphPending);
  EXPECT_EQ(fb.viewport, (Viewport{0, 0, 383, 383, true}));

  // The five frames in light blue: screen border, hint line box, the empty
  // box at the top right, title box, credits box.
  const std::set<Point> frame = PixelsOfColour(fb, kLightBlue);
  for (Point p : {Point{0, 0}, Point{639, 479}, Point{0, 479}, Point{639, 0},  // 1
                  Point{383, 34}, Point{200, 34},                              // 2
                  Point{383, 120}, Point{500, 240}, Point{639, 240},           // 3 and 5
                  Point{200, 445}, Point{383, 460}})                           // 4
    EXPECT_TRUE(frame.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(frame.count({500, 239}));
  EXPECT_FALSE(frame.count({200, 35}));

  // The axes in light grey, from (38,38) down to (38,346) and on to (346,346).
  const std::set<Point> grey = PixelsOfColour(fb, kLightGrey);
  for (int y = 38; y <= 346; ++y) EXPECT_TRUE(grey.count({38, y})) << y;
  for (int x = 38; x <= 346; ++x) EXPECT_TRUE(grey.count({x, 346})) << x;
  EXPECT_FALSE(grey.count({38, 37}));
  EXPECT_FALSE(grey.count({347, 346}));

  // Every text, where it is anchored, in its colour and direction.
  struct Expected {
    std::string text;
    int x, y;
    uint8_t colour;
    TextDirection dir;
  };
  const auto H = TextDirection::Horizontal;
  const Expected texts[] = {
      {"TELA DE APRESENTACAO DO GRAFICO DO ERRO QUADRATICO", 6, 462, kYellow, H},
      {"APERTE QUALQUER TECLA PARA RETONAR A TELA TEXTO!", 6, 17, kYellow, H},
      {kErrorGraphCredits[0], 396, 398, kLightGrey, H},
      {kErrorGraphCredits[1], 396, 436, kLightGrey, H},
      {kErrorGraphCredits[2], 396, 450, kLightGrey, H},
      {" VALOR DO ERRO", 19, 173, kLightGrey, TextDirection::Vertical},
      {" NUMERO DE PASSOS", 134, 365, kLightGrey, H},
      {"251", 192, 346, kLightGrey, H},
      {"501", 346, 346, kLightGrey, H},
      {"2.5", 38, 192, kLightGrey, H},
      {"5", 38, 38, kLightGrey, H},
  };
  ASSERT_EQ(fb.texts.size(), std::size(texts));
  for (std::size_t i = 0; i < fb.texts.size(); ++i) {
    const TextRun& t = fb.texts[i];
    EXPECT_EQ(t.text, texts[i].text);
    EXPECT_EQ(Point(t.x, t.y), Point(texts[i].x, texts[i].y)) << t.text;
    EXPECT_EQ(t.colour, texts[i].colour) << t.text;
    EXPECT_EQ(t.direction, texts[i].dir) << t.text;
    EXPECT_EQ(t.along, TextAlign::Start) << t.text;
    EXPECT_EQ(t.across, TextAlign::Start) << t.text;
  }
  // At magnification 4 every text fits inside its box.
  for (const TextRun& t : fb.texts) {
    const bool vertical = t.direction == TextDirection::Vertical;
    const double right = vertical ? t.x + t.height : t.x + t.length;
    const double top = vertical ? t.y - t.length : t.y;
    const double bottom = vertical ? t.y : t.y + t.height;
    const bool inCredits = t.x > 383;
    EXPECT_LT(right, inCredits ? 639 : 383) << t.text;
    EXPECT_GT(top, t.y > 440 ? 445 : 0) << t.text;
    EXPECT_LT(bottom, t.y < 20 ? 34 : 479) << t.text;
  }
  for (const char* credit : kErrorGraphCredits) EXPECT_LE(std::string(credit).size(), 37u);
}

TEST(ErrorGraph, PointsAreScaledFromTheOriginAndClippedToThePlot) {
  struct Case {
    uint16_t n;
    long double err;
    std::optional<Point> pixel;  // none: not drawn
  };
  const uint16_t o = 100;
  const Case cases[] = {
      {o, 1.0L, std::nullopt},        // the opening iteration: k = 65535
      {o + 1, 0.0L, Point{38, 346}},  // k = 0 on the vertical axis, error 0 on the horizontal
      {o + 1, 2.5L, Point{38, 192}},    {o + 1, 5.0L, Point{38, 38}},
      {o + 251, 1.0L, Point{192, 284}}, {o + 500, 0.0L, Point{346, 346}},  // under the label origin + 500
      {o + 561, 0.5L, Point{383, 315}},                                    // the last column of the plot
      {o + 562, 0.5L, std::nullopt},    {o + 50, 5.63L, Point{69, 0}},     // just below the top
      {o + 60, 5.64L, std::nullopt},                                       // just above it
      {o - 1, 1.0L, std::nullopt},                                         // before the origin: k wraps to 65534
  };
  Rig rig(480);
  ErrorGraph g(rig.gs);
  std::set<Point> expected;
  for (const Case& c : cases) {
    PlotErrorPoint(g, c.err, c.n);
    if (c.pixel) expected.insert(*c.pixel);
    EXPECT_EQ(PixelsOfColour(rig.gs.fb, kWhite), expected) << c.n << " " << double(c.err);
  }
  EXPECT_EQ(g.GraphOrigin, o);
}

// In the character cells too, a point above the plot's top (errors above
// 5.645 on 200 lines) leaves every cell as it was; one just below the top
// shows.
TEST(ErrorGraph, PointsAboveTheTopAreNotShownInCells) {
  Rig rig(0);  // character cells
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 100);
  const CellGrid before = ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25);
  for (long double err : {5.65L, 6.0L, 10.0L, 40.0L}) {
    PlotErrorPoint(g, err, uint16_t(120 + int(err)));
    EXPECT_EQ(ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25).cells, before.cells) << double(err);
  }
  PlotErrorPoint(g, 5.2L, 150);
  EXPECT_NE(ComposeCells(rig.gs.fb, CellStyle::Braille, 80, 25).cells, before.cells);
}

TEST(ErrorGraph, DistanceFromTheOriginWrapsIn16Bits) {
  Rig rig(480);
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 65530);
  PlotErrorPoint(g, 0.0L, 4);  // 10 iterations later, past the wrap: k = 9
  EXPECT_EQ(PixelsOfColour(rig.gs.fb, kWhite), (std::set<Point>{{44, 346}}));
}

TEST(ErrorGraph, StepLabelsShowAllTheirDigits) {
  for (auto [origin, at250, at500] :
       {std::tuple{uint16_t(1), "251", "501"}, std::tuple{uint16_t(19999), "20249", "20499"}}) {
    Rig rig(480);
    ErrorGraph g(rig.gs);
    PlotErrorPoint(g, 1.0L, origin);
    const auto& t = rig.gs.fb.texts;
    ASSERT_GE(t.size(), 9u);
    EXPECT_EQ(t[7].text, at250);
    EXPECT_EQ(t[8].text, at500);
  }
}

// Where the ink of the title line starts and ends vertically, in its box at
// the bottom left: on 200 lines centred on its y, elsewhere hanging from it.
// Pixels show the 640x480 picture, whose texts hang from their points;
// character cells draw on 200 lines, where the texts are centred on them.
TEST(ErrorGraph, TextsAreCentredOn200LinesAndHangOn480) {
  {
    Rig rig(480);
    ErrorGraph g(rig.gs);
    PlotErrorPoint(g, 1.0L, 1);
    const Framebuffer& fb = rig.gs.fb;
    ASSERT_EQ(fb.height, 480);
    int top = fb.height, bottom = -1;
    for (int y = fb.height * 9 / 10; y < fb.height; ++y)
      for (int x = 1; x < 380; ++x)
        if (fb.At(x, y) == kYellow) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(top, 462);
    EXPECT_LE(bottom, 462 + 12);  // the capitals, and the tail of the Q
    for (const TextRun& t : fb.texts) EXPECT_EQ(t.across, TextAlign::Start) << t.text;
  }
  Rig rig(0);
  ErrorGraph g(rig.gs);
  PlotErrorPoint(g, 1.0L, 1);
  const Framebuffer& fb = rig.gs.fb;
  ASSERT_EQ(fb.height, 200);
  ASSERT_FALSE(fb.texts.empty());
  EXPECT_EQ(fb.texts.front().y, 192);  // Round(0.965 x 199)
  for (const TextRun& t : fb.texts) EXPECT_EQ(t.across, TextAlign::Centre) << t.text;
}

// Whatever picture the program makes for a window, shown at the size it
// is shown there, each text keeps a black gap to every other. (In
// xterm's 484x329 a 640x350 picture at 0.75 had the credits run into
// each other and the vertical label into the tick "5".)
TEST(ErrorGraph, TextsNeverTouchAtTheSizeShown) {
  for (int windowWidth = 400; windowWidth <= 1000; windowWidth += 12) {
    const int windowHeight = windowWidth * 329 / 484;  // xterm's proportions at 80x25
    SCOPED_TRACE(std::to_string(windowWidth) + "x" + std::to_string(windowHeight));
    Rig rig(480);
    rig.device.geometry = TerminalGeometry{80, 25, windowWidth, windowHeight};
    ErrorGraph g(rig.gs);
    PlotErrorPoint(g, 1.0L, 1);
    if (rig.gs.adapter != Adapter::Sixel) continue;  // cells: the texts are characters
    const Framebuffer& whole = rig.gs.fb;
    const PicturePlacement shown =
        PlacePicture(Adapter::Sixel, whole.width, whole.height, TextArea(rig.gs.terminal, rig.device.geometry));
    const int width = std::min(shown.width, whole.width), height = std::min(shown.height, whole.height);
    // Each text alone on a black picture, as the graph drew it, shrunk as
    // the picture is; owner[p]: which text's ink is at pixel p.
    std::vector<std::vector<uint8_t>> inks;
    std::vector<int> owner(std::size_t(width * height), -1);
    for (const TextRun& t : whole.texts) {
      Framebuffer fb;
      ResetFramebuffer(fb, whole.width, whole.height);
      fb.font = whole.font;
      SetViewport(fb, t.viewport.left, t.viewport.top, t.viewport.right, t.viewport.bottom, t.viewport.clip);
      SetTextStyle(fb, t.direction, 4);
      SetTextJustify(fb, t.along, t.across);
      SetColour(fb, kWhite);
      DrawText(fb, t.x - t.viewport.left, t.y - t.viewport.top, t.text);
      inks.emplace_back();
      ScalePixels(fb, width, height, 0, 0, inks.back());
      for (std::size_t p = 0; p < inks.back().size(); ++p)
        if (inks.back()[p] != kBlack) owner[p] = int(inks.size() - 1);
    }
    ASSERT_EQ(inks.size(), 11u);
    for (std::size_t k = 0; k < inks.size(); ++k)
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          if (inks[k][std::size_t(y * width + x)] == kBlack) continue;
          // No other text's ink on this pixel or its eight neighbours.
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
              const int o = owner[std::size_t(ny * width + nx)];
              ASSERT_TRUE(o == -1 || o == int(k))
                  << whole.height << " lines at " << width << "x" << height << ": \"" << whole.texts[k].text
                  << "\" touches \"" << whole.texts[std::size_t(o)].text << "\" at " << nx << "," << ny;
            }
        }
  }
}

TEST(ErrorGraph, ClosingLeavesABlankTextScreenAndANewGraphStartsEmpty) {
  Rig rig(480);
  ErrorGraph g(rig.gs);
  Write(rig.console.screen, "training screen");
  const Screen before = rig.console.screen;
  CloseErrorGraph(g);  // no graph open: nothing changes
  EXPECT_EQ(rig.console.screen.cells, before.cells);
  EXPECT_TRUE(rig.device.rawOutput.empty());

  PlotErrorPoint(g, 1.0L, 10);
  PlotErrorPoint(g, 1.0L, 11);
  EXPECT_TRUE(rig.device.raw);
  EXPECT_EQ(RowText(rig.console.screen, 0).substr(0, 15), "training screen");  // untouched while shown
  CloseErrorGraph(g);
  EXPECT_FALSE(rig.device.raw);
  EXPECT_EQ(RowText(rig.console.screen, 0), std::string(80, ' '));
  EXPECT_FALSE(rig.gs.open);

  // The training loop asks for a fresh graph after a key other than G.
  g.GraphPending = true;
  PlotErrorPoint(g, 1.0L, 700);
  EXPECT_EQ(g.GraphOrigin, 700);
  EXPECT_TRUE(PixelsOfColour(rig.gs.fb, kWhite).empty());
  EXPECT_EQ(rig.gs.fb.texts[7].text, "950");
}

TEST(ErrorGraph, GraphicsFailureAbortsWithBothLinesAndExitCode1) {
  struct Case {
    AdapterChoice adapter;
    std::string dir;
    std::string message;
  };
  const Case cases[] = {
      {AdapterChoice::None, kDefaultGraphicsDir, "Graphics turned off (graphics setting is none)"},
      {AdapterChoice::Auto, "/nonexistent", "Font file not found: /nonexistent/futural.jhf"},
  };
  for (const Case& c : cases) {
    GraphicsSettings settings;
    settings.adapter = c.adapter;
    settings.driverDir = c.dir;
    Rig rig(480, settings);
    ErrorGraph g(rig.gs);
    GotoXY(rig.console.screen, 1, 3);
    try {
      PlotErrorPoint(g, 1.0L, 1);
      ADD_FAILURE() << "no abort for " << c.message;
    } catch (const ProgramAbort& e) {
      EXPECT_EQ(e.code, 1);
      EXPECT_EQ(e.lines, " Graphics Error : " + c.message + "\nPrograma Abortado...\n");
    }
    // Both lines on the text screen from the cursor, which never left text mode.
    EXPECT_EQ(RowText(rig.console.screen, 2).substr(0, 18 + c.message.size()), " Graphics Error : " + c.message);
    EXPECT_EQ(RowText(rig.console.screen, 3).substr(0, 20), "Programa Abortado...");
    EXPECT_FALSE(rig.device.raw);
    EXPECT_TRUE(rig.device.rawOutput.empty());
    EXPECT_FALSE(rig.gs.open);
  }
  // In Portuguese the line the terminal gets is translated; the screen's cells are not.
  ChooseMessages(
      MessageLanguage::Portuguese,
      (std::filesystem::path(ALGARISMOS_BINARY).parent_path() / ".." / "share" / "locale").lexically_normal().string());
  GraphicsSettings settings;
  settings.driverDir = "/nonexistent";
  Rig rig(480, settings);
  ErrorGraph g(rig.gs);
  try {
    PlotErrorPoint(g, 1.0L, 1);
    ADD_FAILURE() << "no abort";
  } catch (const ProgramAbort& e) {
    EXPECT_EQ(e.lines,
              " Erro de gráficos : Arquivo de fonte não encontrado: /nonexistent/futural.jhf\nPrograma Abortado...\n");
  }
  ChooseMessages(MessageLanguage::English, "");
  EXPECT_EQ(RowText(rig.console.screen, 0).substr(0, 35), " Graphics Error : Font file not fou");
}

}  // namespace
}  // namespace alg
