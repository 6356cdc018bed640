// The pictures' types and text fields, numbers in the middle of their
// cells, and a network's weights as heat maps: known weights give known
// colours at known cells, in the picture and on the terminal.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/ShowCommand.h"
#include "plot/Figure.h"
#include "plot/NetworkPicture.h"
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

// Hidden neurons 1 and 3 in use, their input weights up to 2 in size,
// their output weights up to 4.
NetworkState KnownWeights() {
  NetworkState net;
  net.W_ih[0][0] = 2.0L;    // h1, row 0 column 0: +1 on the input scale
  net.W_ih[6][0] = 1.0L;    // h1, row 1 column 0: +0.5
  net.W_ih[53][0] = -2.0L;  // h1, row 8 column 5: -1
  net.W_ih[10][2] = -1.0L;  // h3, row 1 column 4: -0.5
  net.bias_h[2] = 0.5L;
  net.W_ho[0][3] = -4.0L;  // h1 to digit 3: -1 on the output scale
  net.W_ho[2][7] = 2.0L;   // h3 to digit 7: +0.5
  net.bias_o[9] = 1.0L;    // digit 9's bias: +0.25
  for (int d = 0; d < kDigits; ++d) {
    net.patterns[d].fill(kBackground);
    for (int i = 0; i <= d; ++i) net.patterns[d][i] = kInk;
  }
  return net;
}

TEST(ChartsTest, HeatMapsGiveKnownColoursAtKnownCells) {
  const NetworkState net = KnownWeights();
  const Figure f = NetworkFigure(net, "TEST.RED", &net.patterns, "TEST.PAD");
  ASSERT_EQ(f.title.size(), 2u);
  EXPECT_EQ(f.title[0], "What the hidden neurons of TEST.RED learned");
  EXPECT_EQ(f.title[1].substr(0, 26), "2 hidden neurons in use; w");
  auto panel = [&f](const std::string& title) {
    for (std::size_t i = 0; i < f.matrices.size(); ++i)
      if (f.matrices[i].title == title) return static_cast<int>(i);
    return -1;
  };
  ASSERT_EQ(panel("h2"), -1);  // not in use: not drawn
  const int h1 = panel("h1"), h3 = panel("h3"), outputs = panel("hidden to output weights");
  ASSERT_GE(h1, 0);
  ASSERT_GE(h3, 0);
  ASSERT_GE(outputs, 0);
  EXPECT_EQ(f.matrices[static_cast<std::size_t>(h3)].note, "bias 0.50");
  const int answers = static_cast<int>(f.matrices.size()) - 1;  // the last: a row per neuron, a column per digit
  const auto answer = HiddenAnswers(net, net.patterns);

  const test::DecodedPng d = test::DecodePng(RenderFigure(f));
  ASSERT_EQ(d.width, f.width);
  const struct {
    int panel, row, column;
    std::uint32_t rgb;
  } cells[] = {
      {h1, 0, 0, 0x67001F},
      {h1, 8, 5, 0x053061},
      {h1, 1, 0, DivergingRgb(0.5)},
      {h1, 4, 3, 0xF7F7F7},
      {h3, 1, 4, DivergingRgb(-0.5)},
      {outputs, 3, 0, 0x053061},
      {outputs, 7, 1, DivergingRgb(0.5)},
      {outputs, 9, 2, DivergingRgb(0.25)},
      {outputs, 0, 2, 0xF7F7F7},
      {answers, 1, 6, DivergingRgb(static_cast<double>(answer[6][2]))},
  };
  for (const auto& c : cells) {
    const auto [x, y] = CellPixel(f, c.panel, c.row, c.column);
    // Off the number written in an answer's cell.
    const int probeY = c.panel == answers ? y - 8 : y;
    EXPECT_EQ(d.Rgb(x, probeY), c.rgb) << "panel " << c.panel << " row " << c.row << " column " << c.column;
  }
}

TEST(ChartsTest, TerminalMapsShowTheSameColours) {
  const NetworkState net = KnownWeights();
  // Rows 0 and 1 of h1 share the first line of its map: row 0 as the
  // upper half block's colour, row 1 as the cell's background; row 8 is
  // alone on the fifth line.
  auto first = [](MapColours c, std::uint32_t top, std::uint32_t bottom) {
    const std::string fg = c == MapColours::TrueColour ? "38;2;" : "38;5;",
                      bg = c == MapColours::TrueColour ? "48;2;" : "48;5;";
    auto part = [c](std::uint32_t rgb) {
      return c == MapColours::TrueColour ? std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 0xFF) + ";" +
                                               std::to_string(rgb & 0xFF)
                                         : std::to_string(NearestPaletteEntry(rgb));
    };
    return "\x1b[" + fg + part(top) + ";" + bg + part(bottom) + "m\u2580";
  };
  for (MapColours c : {MapColours::TrueColour, MapColours::Palette256}) {
    const std::string text = WeightMapsText(net, nullptr, c);
    const std::size_t header = text.find("\n  h1     h3\n");
    ASSERT_NE(header, std::string::npos) << text;
    const std::size_t line1 = header + 13;
    EXPECT_EQ(text.substr(line1, 2), "  ");
    EXPECT_EQ(
        text.compare(line1 + 2, first(c, 0x67001F, DivergingRgb(0.5)).size(), first(c, 0x67001F, DivergingRgb(0.5))), 0)
        << text.substr(line1, 80);
    std::size_t line5 = line1;
    for (int i = 0; i < 4; ++i) line5 = text.find('\n', line5) + 1;
    // The sixth cell of row 8, blue, with nothing under it.
    const std::string blue = c == MapColours::TrueColour
                                 ? "\x1b[38;2;5;48;97m\u2580"
                                 : "\x1b[38;5;" + std::to_string(NearestPaletteEntry(0x053061)) + "m\u2580";
    const std::size_t sixth = text.find(blue, line5);
    EXPECT_LT(sixth, text.find('\n', line5));
    EXPECT_EQ(text.substr(text.find('\n', line5) + 1, 12), "    0.00   0") << "the biases under the maps";
  }
  const std::string plain = WeightMapsText(net, &net.patterns, MapColours::None);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  EXPECT_NE(plain.find("  h1 (bias 0.00)                            h3 (bias 0.50)\n"
                       "    2.00  0.00  0.00  0.00  0.00  0.00        0.00  0.00  0.00  0.00  0.00  0.00\n"
                       "    1.00  0.00  0.00  0.00  0.00  0.00        0.00  0.00  0.00  0.00 -1.00  0.00\n"),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find("\n  3  -4.00   0.00   0.00\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("\n  9   0.00   0.00   1.00\n"), std::string::npos) << plain;
}

TEST(ChartsTest, PaletteEntriesAndTheChoiceOfColours) {
  const struct {
    std::uint32_t rgb;
    int entry;
  } entries[] = {{0x000000, 16}, {0xFFFFFF, 231}, {0xFF0000, 196}, {0x808080, 244},
                 {0x00005F, 17}, {0x053061, 24}};  // the scale's dark blue: #005f87, not the teal #005f5f (23)
  for (const auto& e : entries) EXPECT_EQ(NearestPaletteEntry(e.rgb), e.entry) << std::hex << e.rgb;

  const struct {
    bool terminal, option;
    const char *noColor, *colorTerm;
    MapColours want;
  } choices[] = {
      {true, false, nullptr, nullptr, MapColours::Palette256},
      {true, false, nullptr, "truecolor", MapColours::TrueColour},
      {true, false, nullptr, "24bit", MapColours::TrueColour},
      {true, false, nullptr, "yes", MapColours::Palette256},
      {true, false, "", "truecolor", MapColours::TrueColour},  // an empty NO_COLOR asks for nothing
      {true, false, "1", "truecolor", MapColours::None},
      {true, true, nullptr, "truecolor", MapColours::None},
      {false, false, nullptr, "truecolor", MapColours::None},
  };
  for (const auto& c : choices)
    EXPECT_EQ(ChooseMapColours(c.terminal, c.option, c.noColor, c.colorTerm), c.want)
        << c.terminal << c.option << (c.noColor ? c.noColor : "-") << (c.colorTerm ? c.colorTerm : "-");
}

}  // namespace
}  // namespace alg
