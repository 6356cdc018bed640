// How a PC attribute byte looks on a terminal: the terminal's colour
// numbers, bold and reverse, and the colour pair that holds them.
// Knows nothing of the terminal library.
#pragma once

#include <cstdint>
#include <string>

namespace alg {

// What the terminal can show.
enum class ColourDepth {
  Mono,     // no colours: reverse video, normal video and glyphs (RowLooks)
  Eight,    // 8 colours: a bright foreground is bold
  Sixteen,  // 16 foregrounds (bright ones 8..15) on 8 backgrounds
};

// The depth to use with a terminal's number of colours and colour pairs
// (pair 0 being the terminal's own, pairs 1.. are ours).
ColourDepth DepthFor(int colours, int pairs);

// The terminal's number of a PC colour 0..15. The PC counts blue as bit 0
// and red as bit 2, a terminal the other way round; brightness (bit 3)
// stays.
constexpr int TerminalColour(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// The escape sequence that sets PC foreground fg (0..15, bright ones as the
// terminal's bright colours) and PC background bg (0..7), for output that
// goes straight to the terminal.
std::string ColourSgr(uint8_t fg, uint8_t bg);

// Colour pair of terminal colours fg and bg at a depth (0 for Mono). Every
// pair a depth uses lies in 1..PairsUsed(depth).
int PairOf(int fg, int bg, ColourDepth depth);
int PairsUsed(ColourDepth depth);

// Whether the foreground (bits 0..3) equals the background (bits 4..6):
// such a cell shows only its background, and hides the cursor standing in it.
constexpr bool ForegroundIsBackground(uint8_t attr) { return (attr & 0x0F) == ((attr >> 4) & 0x07); }

struct CellLook {
  int fg = 7, bg = 0;    // terminal colour numbers
  bool bold = false;     // a bright foreground without 16 colours
  bool reverse = false;  // a light background without colours
  bool blank = false;    // foreground equals background: a blank shows the same
  int pair = 0;          // PairOf(fg, bg)
  uint8_t mark = 0;      // a code page 437 glyph shown in a blank (Mono), 0 for none
  bool operator==(const CellLook&) const = default;
};

// The look of attribute byte attr: foreground bits 0..3, background bits
// 4..6. The blink bit 7 is left out, so that no cell ever blinks away.
// Without colours (Mono) a text on any background but black and blue is
// reverse video (on red only a yellow one, the highlighted bars'), and of
// the blocks (foreground equal to background) the light grey ones, the
// grids' ink.
CellLook LookOf(uint8_t attr, ColourDepth depth);

// The glyph that marks the pattern editor's cursor without colours.
inline constexpr uint8_t kMonoCursorMark = 0xB1;  // medium shade

// Without colours, the glyph that shows a block of the workbench's maps
// of weight moves, or 0 for any other cell. The maps' blocks, a full
// block in one colour or an upper half block of the upper cell's colour
// over the lower one's, on cyan, blue, black, magenta and red (up much,
// up little, still, down little, down much), show as shades: full,
// dark, blank, medium, light; a still half takes its neighbour's shade,
// and two other colours make the half block of the one higher in that
// order. Such a cell is drawn in normal video.
uint8_t MonoMoveShade(uint8_t glyph, uint8_t attr);

// The looks of a row of n cells with attributes attrs. With colours each
// is LookOf; without (Mono) the cells' neighbours tell what a block is: a
// block right after a text on its colour (the fill that hides the cursor
// after a prompt or a bar) looks like that text; any other blue block is
// the pattern editor's cursor, marked with kMonoCursorMark.
void RowLooks(const uint8_t* attrs, int n, ColourDepth depth, CellLook* out);

}  // namespace alg
