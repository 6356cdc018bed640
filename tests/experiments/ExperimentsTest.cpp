// The experiments' numbers on a hand-made network whose answers are known,
// and the pictures' size, text and a few pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/ShowCommand.h"
#include "net/Experiments.h"
#include "net/ForwardPass.h"
#include "plot/Figure.h"
#include "support/DecodedPng.h"

namespace alg {
namespace {

// Digit d has its first d pixels inked, the rest background: digits a and
// b differ in |a - b| pixels.
PatternSet StaircasePatterns() {
  PatternSet p;
  for (int d = 0; d < kDigits; ++d) {
    p[d].fill(kBackground);
    for (int i = 0; i < d; ++i) p[d][i] = kInk;
  }
  return p;
}

// Hidden neuron h matches digit h's pattern: its net input is 5 x (54 -
// 2 x distance) - 5 x 53, +5 on its own digit and -5 or less on every
// other. Output o takes +1 from hidden o and -1 from the rest, so only the
// right output is above 0 on a clean digit, and its competitive unit wins.
NetworkState MatchingNetwork() {
  NetworkState net;
  net.patterns = StaircasePatterns();
  for (int h = 0; h < kHidden; ++h) {
    for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = 5.0L * net.patterns[h][i];
    net.bias_h[h] = -5.0L * 53;
    for (int o = 0; o < kOutputs; ++o) net.W_ho[h][o] = h == o ? 1.0L : -1.0L;
  }
  for (int o = 0; o < kOutputs; ++o) net.bias_o[o] = -8.0L;
  return net;
}

TEST(ExperimentsTest, CleanDigitsOfTheMatchingNetworkAreAllRightInEveryCellOfKZero) {
  const NetworkState net = MatchingNetwork();
  const NoiseCurve curve = MeasureNoiseCurve(net, -1.0L, 3, 7, 2);
  for (int d = 0; d < kDigits; ++d) {
    EXPECT_EQ(curve.cells[0][d].bp.acer, 3) << "digit " << d;
    EXPECT_EQ(curve.cells[0][d].kh.acer, 3) << "digit " << d;
  }
  for (int k = 0; k <= kMaxFlippedPixels; ++k) {
    EXPECT_EQ(curve.Overall(k).bp.Total(), 30);
    EXPECT_EQ(curve.Overall(k).kh.Total(), 30);
  }
}

TEST(ExperimentsTest, ConfusionWithoutNoiseIsDiagonal) {
  const Confusion c = MeasureConfusion(MatchingNetwork(), 0, -1.0L, 4, 1, 3);
  for (int d = 0; d < kDigits; ++d)
    for (int col = 0; col <= kNoDecisionColumn; ++col) {
      EXPECT_EQ(c.bp[d][col], col == d ? 4 : 0) << d << "," << col;
      EXPECT_EQ(c.kh[d][col], col == d ? 4 : 0) << d << "," << col;
    }
  // A threshold above every net input leaves the competitive stage
  // undecided, the network's answers unchanged.
  const Confusion high = MeasureConfusion(MatchingNetwork(), 0, 1.0L, 2, 1, 3);
  for (int d = 0; d < kDigits; ++d) {
    EXPECT_EQ(high.bp[d][d], 2);
    EXPECT_EQ(high.kh[d][kNoDecisionColumn], 2);
  }
}

TEST(ExperimentsTest, ResultsDoNotDependOnTheNumberOfThreads) {
  const NetworkState net = MatchingNetwork();
  const NoiseCurve one = MeasureNoiseCurve(net, 0.0L, 5, 42, 1), many = MeasureNoiseCurve(net, 0.0L, 5, 42, 6);
  for (int k = 0; k <= kMaxFlippedPixels; ++k)
    for (int d = 0; d < kDigits; ++d) {
      const Tallies &a = one.cells[k][d], &b = many.cells[k][d];
      EXPECT_EQ(std::tie(a.bp.acer, a.bp.duvi, a.kh.acer, a.kh.duvi),
                std::tie(b.bp.acer, b.bp.duvi, b.kh.acer, b.kh.duvi))
          << "k " << k << " digit " << d;
    }

  const auto serial = MeasureHiddenSizes(StaircasePatterns(), 2, 2, 2, 3, 0.0L, 2, 9, 1);
  const auto parallel = MeasureHiddenSizes(StaircasePatterns(), 2, 2, 2, 3, 0.0L, 2, 9, 4);
  ASSERT_EQ(serial.size(), 2u);
  for (std::size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(serial[i].seed, parallel[i].seed);
    EXPECT_NE(serial[i].seed, serial[1 - i].seed);
    EXPECT_EQ(serial[i].tallies.bp.acer, parallel[i].tallies.bp.acer);
    EXPECT_EQ(serial[i].tallies.kh.erro, parallel[i].tallies.kh.erro);
    EXPECT_EQ(serial[i].tallies.bp.Total(), 20);
  }
}

TEST(ExperimentsTest, AFailingRunStopsTheOthersAndIsRethrown) {
  EXPECT_THROW(RunParallel(50, 4,
                           [](int i) {
                             if (i == 3) throw std::runtime_error("run 3");
                           }),
               std::runtime_error);
}

TEST(ExperimentsTest, HammingMatrixOfTheStaircaseAndItsClosestPairs) {
  const HammingMatrix m = PatternDistances(StaircasePatterns());
  for (int a = 0; a < kDigits; ++a)
    for (int b = 0; b < kDigits; ++b) EXPECT_EQ(m[a][b], std::abs(a - b));
  EXPECT_EQ(ClosestDistance(m), 1);
  const std::string text = HammingText(StaircasePatterns());
  // Row 4: digits 3 and 5 are the closest, one pixel away.
  EXPECT_NE(text.find("\n  4    4   3   2   1*  0   1*  2   3   4   5\n"), std::string::npos) << text;
}

TEST(ExperimentsTest, SummaryFindsTheNeuronsInUseAndUnitPrototypes) {
  NetworkState net = MatchingNetwork();
  for (int h = 3; h < kHidden; ++h) {
    for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = 0.0L;
    for (int o = 0; o < kOutputs; ++o) net.W_ho[h][o] = 0.0L;
    net.bias_h[h] = 0.0L;
  }
  const NetworkSummary s = SummariseNetwork(net);
  EXPECT_EQ(s.hiddenInUse, 3);
  EXPECT_TRUE(s.inUse[2]);
  EXPECT_FALSE(s.inUse[3]);
  EXPECT_EQ(s.W_ih.low, -5.0L);
  EXPECT_EQ(s.W_ih.high, 5.0L);
  EXPECT_EQ(s.bias_o.low, -8.0L);
  for (int o = 0; o < kOutputs; ++o) EXPECT_NEAR(static_cast<double>(s.cosine[o][o]), 1.0, 1e-12);
  // Units 0 and 1: bias -8, weights (+1, -1, -1) and (-1, +1, -1).
  EXPECT_NEAR(static_cast<double>(s.cosine[0][1]), (64.0 - 1 - 1 + 1) / 67.0, 1e-12);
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
