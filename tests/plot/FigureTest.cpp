// The pictures: their size, types and text fields, a few pixels of a
// line, bars filled or hatched to their values, numbers in the middle of
// their cells.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "plot/Figure.h"
#include "support/DecodedPng.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

// What a shell command printed on stdout.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

void WriteFile(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

Figure SmallChart(const std::string& title) {
  Figure f;
  f.title = {title, "seed 5"};
  f.text = {{"Title", title}, {"Comment", "algarismos test seed=5"}};
  LinePanel p;
  Series s = Line("line", kOkabeBlue, LineStyle::Solid, Marker::Circle);
  s.x = {0, 1};
  s.y = {0, 1};
  p.series = {s};
  f.lines = {p};
  return f;
}

TEST(ChartsTest, PictureTypeComesFromTheNamesEnding) {
  const struct {
    const char* name;
    std::optional<PictureType> type;
  } cases[] = {
      {"noise.png", PictureType::Png},
      {"dir.x/CHART.SVG", PictureType::Svg},
      {"slides.Pdf", PictureType::Pdf},
      {"photo.jpg", std::nullopt},
      {"png", std::nullopt},
      {".png", std::nullopt},
      {"chart.png.txt", std::nullopt},
      {"chartpng", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureTypeOfName(c.name), c.type) << c.name;
  EXPECT_EQ(PictureTypesText(), ".png, .svg or .pdf");
}

TEST(ChartsTest, SvgAndPdfAreReadableAndCarryTheTextFields) {
  test::TempDirectory folder;
  // A title beyond ASCII: the PDF's strings are UTF-16.
  const std::string title = "Curva de aprendizagem \xc3\xa7\xc3\xa3o";
  const Figure f = SmallChart(title);

  const std::string svg = RenderFigure(f, PictureType::Svg);
  EXPECT_NE(svg.find("<title>" + title + "</title>"), std::string::npos);
  EXPECT_NE(svg.find("Comment: algarismos test seed=5\nDescription: seed 5</desc>"), std::string::npos);
  WriteFile("c.svg", svg);
  EXPECT_EQ(std::system("rsvg-convert c.svg -o c.png"), 0);
  EXPECT_EQ(test::DecodePng(Output("cat c.png")).width, 1067);  // 800 points at 96 pixels an inch

  SaveTarget pdf = SaveTarget::Judge("c.pdf");
  SaveFigure(f, pdf);
  const std::string info = Output("pdfinfo c.pdf");
  EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:         algarismos test seed=5\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Keywords:        seed 5\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       800 x 500 pts"), std::string::npos) << info;
  // The revised file still draws: the blue line is on its page.
  ASSERT_EQ(std::system("pdftoppm -png -r 72 -singlefile c.pdf page"), 0);
  const test::DecodedPng page = test::DecodePng(Output("cat page.png"));
  ASSERT_EQ(page.width, 800);
  const auto [x, y] = PanelPixel(f, 0, 0.5, 0.5);
  bool blue = false;
  for (int dy = -2; dy <= 2; ++dy) blue = blue || page.Rgb(x, y + dy) == kOkabeBlue;
  EXPECT_TRUE(blue);
}

// A bar reaches from 0 to its value at its place: filled for the
// network's stage, hatched (its colour and white inside) for the
// competitive stage's, nothing above its top.
TEST(ChartsTest, BarsFilledOrHatchedUpToTheirValues) {
  Figure f;
  LinePanel p;
  p.xMin = -1;
  p.xMax = 2;
  p.yMin = 0;
  p.yMax = 100;
  p.xNames = {{0, "A"}, {1, "B"}};
  Series filled = OutcomeBars("BP correct", Outcome::Correct, false, 0.4);
  Series hatched = OutcomeBars("BP+KH correct", Outcome::Correct, true, 0.4);
  filled.x = {0};
  hatched.x = {1};
  filled.y = hatched.y = {60};
  p.series = {filled, hatched};
  f.lines = {p};
  const test::DecodedPng d = test::DecodePng(RenderFigure(f));
  auto colours = [&](double x, double y) {
    const auto [cx, cy] = PanelPixel(f, 0, x, y);
    // Blue, and bluish (the hatch's lines are smoothed into the white).
    int blue = 0, bluish = 0, white = 0;
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx) {
        const std::uint32_t rgb = d.Rgb(cx + dx, cy + dy);
        blue += rgb == kOkabeBlue;
        bluish += (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 60;
        white += rgb == 0xFFFFFF;
      }
    return std::array{blue, bluish, white};
  };
  constexpr int kArea = 17 * 17;
  EXPECT_EQ(colours(0, 30), (std::array{kArea, kArea, 0}));
  const auto hatch = colours(1, 30);
  EXPECT_GT(hatch[1], kArea / 8);
  EXPECT_GT(hatch[2], kArea / 4);
  for (double x : {0.0, 1.0}) EXPECT_EQ(colours(x, 85)[1], 0) << x;
}

TEST(ChartsTest, NumbersSitInTheMiddleOfTheirCells) {
  Figure f;
  MatrixPanel m;
  m.value = {{0, 0}, {0, 0}};
  m.text = {{"88", ""}, {"", "4"}};
  f.matrices = {m};
  const test::DecodedPng d = test::DecodePng(RenderFigure(f));
  for (const auto& [row, column] : {std::pair{0, 0}, std::pair{1, 1}}) {
    const auto [cx, cy] = CellPixel(f, 0, row, column);
    // The dark pixels within 60 pixels of the cell's centre (the cells are
    // larger than that): the text's box.
    int left = cx, right = cx, top = cy, bottom = cy;
    bool any = false;
    for (int y = cy - 60; y <= cy + 60; ++y)
      for (int x = cx - 60; x <= cx + 60; ++x)
        if (d.At(x, y)[0] < 100) {
          left = any ? std::min(left, x) : x;
          right = any ? std::max(right, x) : x;
          top = any ? std::min(top, y) : y;
          bottom = any ? std::max(bottom, y) : y;
          any = true;
        }
    ASSERT_TRUE(any) << row << "," << column;
    EXPECT_NEAR((left + right) / 2.0, cx, 2.0) << row << "," << column;
    EXPECT_NEAR((top + bottom) / 2.0, cy, 2.0) << row << "," << column;
  }
}

TEST(FigureTest, ChartHasItsSizeTextAxesAndDataPoint) {
  Figure f;
  f.title = {"Test chart", "seed 5"};
  f.text = {{"Comment", "algarismos test seed=5"}};
  LinePanel p;
  p.xMin = 0;
  p.xMax = 16;
  p.yMin = 0;
  p.yMax = 100;
  Series s;
  s.name = "pure blue";
  s.rgb = 0x0000FF;
  s.width = 3;
  s.x = {0, 8, 16};
  s.y = {50, 50, 50};
  p.series = {s};
  f.lines = {p};
  const std::string png = RenderFigure(f);
  EXPECT_NE(png.find(std::string("tEXtComment\0algarismos test seed=5", 34)), std::string::npos);

  const test::DecodedPng d = test::DecodePng(png);
  ASSERT_EQ(d.width, 800);
  ASSERT_EQ(d.height, 500);
  // The left axis, a quarter of the way up: dark (a one-pixel black line
  // smoothed over two columns).
  const auto [ax, ay] = PanelPixel(f, 0, 0, 25);
  bool dark = false;
  for (int dx = -1; dx <= 1; ++dx) dark = dark || d.At(ax + dx, ay)[0] < 180;
  EXPECT_TRUE(dark) << ax << "," << ay;
  // The blue line through (4, 50), and white well above it.
  const auto [bx, by] = PanelPixel(f, 0, 4, 50);
  bool blue = false;
  for (int dy = -1; dy <= 1; ++dy) {
    const unsigned char* c = d.At(bx, by + dy);
    blue = blue || (c[2] > 200 && c[0] < 80 && c[1] < 80);
  }
  EXPECT_TRUE(blue) << bx << "," << by;
  const auto [wx, wy] = PanelPixel(f, 0, 4, 63);
  EXPECT_EQ(d.At(wx, wy)[0], 255);
}

// The text chunks a picture is given, each with its length and its CRC-32
// as PNG readers check them, right after the header chunk.
TEST(ExperimentsTest, TextChunksCarryTheirLengthAndCrc) {
  const std::string header = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(25, 'h');
  const struct {
    std::string keyword, value, chunk;
  } cases[] = {
      {"Comment", "x", std::string("\0\0\0\x09tEXtComment\0x\xd7\xf4\x74\x08", 21)},
      {"Description", "seed=5 noise 0..16",
       std::string("\0\0\0\x1etEXtDescription\0seed=5 noise 0..16\x34\x85\x27\xad", 42)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddPngText(header + "IEND", {{c.keyword, c.value}}), header + c.chunk + "IEND") << c.keyword;
}

}  // namespace
}  // namespace alg
