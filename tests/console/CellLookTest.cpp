/*
 * Checks how a PC attribute byte becomes terminal colours, flags and a colour pair number. The
 * colour table is tested first, then LookOf on each depth against worked rows, then LookOf over
 * all 256 bytes on the two colour depths. The last test covers DepthFor, whose thresholds follow
 * from the pair numbers the other tests expect.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "console/CellLook.h"

namespace alg {
namespace {

TEST(CellLook, PcColoursSwapRedAndBlue) {
  // PC: black blue green cyan red magenta brown grey, then the bright ones.
  const int terminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColour(pc), terminal[pc]) << "PC colour " << pc;
}

TEST(CellLook, AttributesOnEachDepth) {
  // Sixteen numbers pairs 1 + bg * 16 + fg in terminal colours: 0x1F is PC white on blue, so fg
  // 15, bg 4 and pair 80. Eight uses bg * 8 + fg and turns a bright foreground into bold, giving 4
  // * 8 + 7 = 39. Mono stays on pair 0.
  const struct {
    uint8_t attr;
    ColourDepth depth;
    CellLook look;  // fg, bg, bold, reverse, blank, pair
  } cases[] = {
      {0x1F, ColourDepth::Sixteen, {15, 4, false, false, false, 1 + 4 * 16 + 15}},
      {0x4E, ColourDepth::Sixteen, {11, 1, false, false, false, 1 + 1 * 16 + 11}},
      {0x07, ColourDepth::Sixteen, {7, 0, false, false, false, 8}},
      {0x30, ColourDepth::Sixteen, {0, 6, false, false, false, 1 + 6 * 16}},
      {0x33, ColourDepth::Sixteen, {6, 6, false, false, true, 1 + 6 * 16 + 6}},
      {0x19, ColourDepth::Sixteen, {12, 4, false, false, false, 1 + 4 * 16 + 12}},
      {0xCE, ColourDepth::Sixteen, {11, 1, false, false, false, 1 + 1 * 16 + 11}},  // blink left out
      {0x1F, ColourDepth::Eight, {7, 4, true, false, false, 4 * 8 + 7}},
      {0x4E, ColourDepth::Eight, {3, 1, true, false, false, 1 * 8 + 3}},
      {0x11, ColourDepth::Eight, {4, 4, false, false, true, 4 * 8 + 4}},
      {0x19, ColourDepth::Eight, {4, 4, true, false, false, 4 * 8 + 4}},  // bright on its own dark
      {0x00, ColourDepth::Eight, {7, 0, false, false, true, 7}},          // no black-on-black pair
      {0x08, ColourDepth::Eight, {7, 0, false, false, false, 7}},
      {0x70, ColourDepth::Mono, {0, 7, false, true, false, 0}},
      {0x0F, ColourDepth::Mono, {7, 0, true, false, false, 0}},
      {0x44, ColourDepth::Mono, {1, 1, false, true, true, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LookOf(c.attr, c.depth), c.look)
        << "attribute 0x" << std::hex << int(c.attr) << " depth " << int(c.depth);
}

// Every attribute byte gets a pair the depth sets up, and one pair never
// stands for two different colour combinations.
TEST(CellLook, PairsFitAndNeverClash) {
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    std::map<int, std::pair<int, int>> colours;
    for (int a = 0; a < 256; ++a) {
      const CellLook look = LookOf(uint8_t(a), depth);
      ASSERT_GE(look.pair, 1) << a;
      ASSERT_LE(look.pair, PairsUsed(depth)) << a;
      // emplace keeps the first colours seen for a pair, so each later attribute with that pair is
      // compared with them.
      const auto [it, fresh] = colours.emplace(look.pair, std::pair(look.fg, look.bg));
      EXPECT_EQ(it->second, std::pair(look.fg, look.bg)) << "attribute " << a;
    }
  }
}

TEST(CellLook, DepthFromTheTerminalsColoursAndPairs) {
  // The highest Sixteen pair is 1 + 7 * 16 + 15 = 128, and with pair 0 that takes 129. Eight ends
  // at 7 * 8 + 7 = 63 and needs 64.
  const struct {
    int colours, pairs;
    ColourDepth depth;
  } cases[] = {
      {256, 65536, ColourDepth::Sixteen}, {256, 256, ColourDepth::Sixteen}, {16, 129, ColourDepth::Sixteen},
      {16, 128, ColourDepth::Eight},      {8, 64, ColourDepth::Eight},      {8, 63, ColourDepth::Mono},
      {0, 0, ColourDepth::Mono},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DepthFor(c.colours, c.pairs), c.depth) << c.colours << " colours, " << c.pairs << " pairs";
}

}  // namespace
}  // namespace alg
