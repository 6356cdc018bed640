// The pattern editor behind menu item 1: ten empty 6x9 grids, one digit
// drawn after the other with the arrows and RET and finished with TAB;
// after the tenth, the grids become the PatternSet and are saved as a
// ".pad" file. ESC abandons the whole entry.
#pragma once

#include <array>
#include <cstdint>

#include "program/Program.h"

namespace alg {

// The cells being drawn, [digit 0..9][row 0..8][column 0..5], each -1
// (background) or +1 (ink).
using EditGridArray = std::array<std::array<std::array<int8_t, 6>, 9>, 10>;

struct PatternEditorState {
  EditGridArray EditGrids{};
  int16_t digit = 0;           // the digit being edited; 10 when all are finished
  int16_t row = 1;             // cursor row in the digit's grid, 1..9
  int16_t column = 1;          // cursor column in the digit's grid, 1..6
  bool DigitDone = false;      // set by TAB: the current digit is finished
  bool EditAbandoned = false;  // set by ESC: leave without saving
  uint8_t key = 0;             // the last accepted key byte
};

// Colours of the grid cells.
constexpr uint8_t kBackgroundCell = 0x44;  // red block
constexpr uint8_t kInkCell = 0xFF;         // light grey block (blink bit set)
constexpr uint8_t kCursorCell = 0x11;      // blue block, whatever the value

// Screen position of cell (row 1..9, column 1..6) of digit d: the first
// of its two absolute columns, and its absolute row. Grids stand in two
// rows of five, 15 columns apart.
constexpr int CellColumn(int digit, int column) { return 15 * (digit % 5) + 2 * column + 2; }
constexpr int CellRow(int digit, int row) { return row + 3 + 10 * (digit / 5); }

// Paints the cell's two character positions in attr; the window is left
// on the cell.
void PaintCell(Screen& s, int digit, int row, int column, uint8_t attr);

void PatternEditor(Program& p);

}  // namespace alg
