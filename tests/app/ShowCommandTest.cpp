// What show prints: the digits' distances with the closest pairs
// starred, and a network's weights as maps on a terminal in the
// pictures' colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/ShowCommand.h"
#include "plot/Figure.h"
#include "support/KnownNetworks.h"

namespace alg {
namespace {

using test::KnownWeights;
using test::StaircasePatterns;

TEST(ShowCommandTest, HammingTextStarsTheClosestPairs) {
  const std::string text = HammingText(StaircasePatterns());
  // Row 4: digits 3 and 5 are the closest, one pixel away.
  EXPECT_NE(text.find("\n  4    4   3   2   1*  0   1*  2   3   4   5\n"), std::string::npos) << text;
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
