// A network's weights as heat maps: known weights give known colours at
// known cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plot/Figure.h"
#include "plot/NetworkPicture.h"
#include "support/DecodedPng.h"
#include "support/KnownNetworks.h"

namespace alg {
namespace {

using test::KnownWeights;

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

}  // namespace
}  // namespace alg
