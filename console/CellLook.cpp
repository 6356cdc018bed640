#include "console/CellLook.h"

namespace alg {

namespace {

constexpr int kPcBlue = 1, kPcRed = 4, kPcLightGrey = 7, kPcYellow = 14;

}  // namespace

ColourDepth DepthFor(int colours, int pairs) {
  if (colours >= 16 && pairs > PairsUsed(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
  if (colours >= 8 && pairs > PairsUsed(ColourDepth::Eight)) return ColourDepth::Eight;
  return ColourDepth::Mono;
}

// Sixteen: 128 pairs, 1 + bg * 16 + fg. Eight: bg * 8 + fg, which would
// need 64 pairs where an 8-colour terminal usually has 64 with pair 0
// taken; black on black is never asked for (see LookOf), so 1..63 do.
int PairOf(int fg, int bg, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Sixteen:
      return 1 + bg * 16 + fg;
    case ColourDepth::Eight:
      return bg * 8 + fg;
    case ColourDepth::Mono:
      return 0;
  }
  return 0;
}

int PairsUsed(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Sixteen:
      return 128;
    case ColourDepth::Eight:
      return 63;
    case ColourDepth::Mono:
      return 0;
  }
  return 0;
}

std::string ColourSgr(uint8_t fg, uint8_t bg) {
  const int f = TerminalColour(fg & 15);
  const int foreground = f < 8 ? 30 + f : 90 + (f - 8);
  return "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(40 + TerminalColour(bg & 7)) + "m";
}

CellLook LookOf(uint8_t attr, ColourDepth depth) {
  const int fgPc = attr & 0x0F;
  const int bgPc = (attr >> 4) & 0x07;
  CellLook look;
  look.blank = ForegroundIsBackground(attr);
  look.fg = TerminalColour(fgPc);
  look.bg = TerminalColour(bgPc);
  if (depth != ColourDepth::Sixteen && look.fg >= 8) {
    look.fg -= 8;
    look.bold = true;
  }
  if (depth == ColourDepth::Eight && look.fg == 0 && look.bg == 0) {
    // No pair for black on black: a blank shows as light grey on black,
    // dark grey on black as plain light grey.
    look.fg = 7;
    look.bold = false;
  }
  // Without colours a text on red is reverse video only when yellow, the
  // highlighted bars' colours; the workbench's cursor on a blank cell,
  // white on red, stays normal, as the blank cells beside it do.
  if (depth == ColourDepth::Mono)
    look.reverse =
        look.blank ? bgPc == kPcLightGrey : bgPc != 0 && bgPc != kPcBlue && (bgPc != kPcRed || fgPc == kPcYellow);
  look.pair = PairOf(look.fg, look.bg, depth);
  return look;
}

namespace {

constexpr uint8_t kFullBlock = 0xDB, kUpperHalf = 0xDF, kLowerHalf = 0xDC;
constexpr int kStill = 2;  // a move's rank: 0 down much .. 4 up much

// The rank of a PC colour among the moves' colours, -1 for another.
int MoveRank(int pc) {
  switch (pc) {
    case 4:  // red
      return 0;
    case 5:  // magenta
      return 1;
    case 0:  // black
      return kStill;
    case 1:  // blue
      return 3;
    case 3:  // cyan
      return 4;
    default:
      return -1;
  }
}

}  // namespace

uint8_t MonoMoveShade(uint8_t glyph, uint8_t attr) {
  constexpr uint8_t kShade[] = {0xB0, 0xB1, ' ', 0xB2, kFullBlock};
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (glyph == kFullBlock) {
    const int rank = MoveRank(fg);
    return bg == 0 && rank >= 0 && rank != kStill ? kShade[rank] : 0;
  }
  if (glyph != kUpperHalf) return 0;
  const int top = MoveRank(fg), bottom = MoveRank(bg);
  if (top < 0 || bottom < 0 || (top == kStill && bottom == kStill)) return 0;
  if (top == bottom || bottom == kStill) return kShade[top];
  if (top == kStill) return kShade[bottom];
  return top > bottom ? kUpperHalf : kLowerHalf;
}

void RowLooks(const uint8_t* attrs, int n, ColourDepth depth, CellLook* out) {
  bool afterText = false;  // the cell before is a text, or a fill after one
  int textBg = 0;          // its background
  for (int i = 0; i < n; ++i) {
    out[i] = LookOf(attrs[i], depth);
    if (depth != ColourDepth::Mono) continue;
    const int bg = (attrs[i] >> 4) & 0x07;
    if (!out[i].blank) {
      afterText = true;
      textBg = bg;
    } else if (afterText && bg == textBg) {
      out[i].reverse = out[i - 1].reverse;
    } else {
      afterText = false;
      if (bg == kPcBlue) out[i].mark = kMonoCursorMark;
    }
  }
}

}  // namespace alg
