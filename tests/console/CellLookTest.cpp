#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/CellLook.h"

namespace alg {
namespace {

TEST(CellLook, PcColoursSwapRedAndBlue) {
  // PC: black blue green cyan red magenta brown grey, then the bright ones.
  const int terminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColour(pc), terminal[pc]) << "PC colour " << pc;
}

TEST(CellLook, AttributesOnEachDepth) {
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
      // Without colours: a text on blue is normal video, a bar's yellow on
      // red reverse, the workbench cursor's white on red normal; a red
      // block (a grid's blank) normal, a light grey one (ink) reverse.
      {0x1F, ColourDepth::Mono, {7, 4, true, false, false, 0}},
      {0x4E, ColourDepth::Mono, {3, 1, true, true, false, 0}},
      {0x4F, ColourDepth::Mono, {7, 1, true, false, false, 0}},
      {0x44, ColourDepth::Mono, {1, 1, false, false, true, 0}},
      {0x77, ColourDepth::Mono, {7, 7, false, true, true, 0}},
      {0xFF, ColourDepth::Mono, {7, 7, true, true, false, 0}},  // the editor's ink: blanks on grey
  };
  for (const auto& c : cases)
    EXPECT_EQ(LookOf(c.attr, c.depth), c.look)
        << "attribute 0x" << std::hex << int(c.attr) << " depth " << int(c.depth);
}

// Without colours a block's neighbours tell what it is: the fill after a
// text looks like the text (the picker's and the menu's bars run on to
// their end), any other blue block is the editor's cursor and gets its
// glyph. With colours a row's looks are the cells' own.
TEST(CellLook, RowsWithoutColours) {
  const struct {
    const char* what;
    std::vector<uint8_t> attrs;
    std::string looks;  // per cell: R reverse, N normal, M marked
  } cases[] = {
      {"picker: list, bar and its fill", {0x1F, 0x1F, 0x4E, 0x4E, 0x44, 0x44, 0x1F}, "NNRRRRN"},
      {"prompt then the fill that hides the cursor", {0x1F, 0x1F, 0x11, 0x11}, "NNNN"},
      {"editor grid: blank, ink, cursor, blank", {0x00, 0x44, 0x44, 0xFF, 0xFF, 0x11, 0x11, 0x44, 0x00}, "NNNRRMMNN"},
      {"editor cursor in the first column", {0x00, 0x11, 0x11, 0xFF}, "NMMR"},
      {"statistics then grey fill", {0x70, 0x70, 0x77, 0x77}, "RRRR"},
      {"a block on another colour than the text", {0x4E, 0x77, 0x11}, "RRM"},
      {"workbench grid: cursor on a blank, blanks, ink", {0x44, 0x4F, 0x4F, 0x44, 0x44, 0x77, 0x77}, "NNNNNRR"},
  };
  for (const auto& c : cases) {
    std::vector<CellLook> looks(c.attrs.size());
    RowLooks(c.attrs.data(), int(c.attrs.size()), ColourDepth::Mono, looks.data());
    std::string seen;
    for (const CellLook& l : looks) seen += l.mark == kMonoCursorMark ? 'M' : l.mark != 0 ? '?' : l.reverse ? 'R' : 'N';
    EXPECT_EQ(seen, c.looks) << c.what;
    RowLooks(c.attrs.data(), int(c.attrs.size()), ColourDepth::Sixteen, looks.data());
    for (std::size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(looks[i], LookOf(c.attrs[i], ColourDepth::Sixteen));
  }
}

// Without colours the workbench's maps of weight moves show their five
// colours as shades, and a cell of two moves the half of the higher one;
// other cells keep their looks.
TEST(CellLook, MoveMapsWithoutColours) {
  const struct {
    uint8_t glyph, attr, shown;  // shown 0: not a map's block
  } cases[] = {
      // The legend's swatches: cyan, blue, magenta, red on black.
      {0xDB, 0x03, 0xDB},
      {0xDB, 0x01, 0xB2},
      {0xDB, 0x05, 0xB1},
      {0xDB, 0x04, 0xB0},
      // Map cells: one colour, a still half, two colours either way round.
      {0xDF, 0x33, 0xDB},
      {0xDF, 0x55, 0xB1},
      {0xDF, 0x01, 0xB2},
      {0xDF, 0x40, 0xB0},
      {0xDF, 0x51, 0xDF},
      {0xDF, 0x15, 0xDC},
      {0xDF, 0x43, 0xDF},
      {0xDF, 0x00, 0},
      // Not a map: text, a block in another colour or on a background.
      {'A', 0x03, 0},
      {0xDB, 0x07, 0},
      {0xDB, 0x13, 0},
      {0xDF, 0x17, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonoMoveShade(c.glyph, c.attr), c.shown)
        << "glyph 0x" << std::hex << int(c.glyph) << " attribute 0x" << int(c.attr);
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
