// The 80x25 text screen in memory: cells of a code page 437 character byte
// and an attribute byte, the current window, the cursor and CurrentAttr,
// and the console's text output. No terminal in here: a Device shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Language.h"
#include "console/Cp437.h"

namespace alg {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

// One screen cell: character byte first, attribute byte second.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  // Cell of 0-based absolute row r and column c is cells[r * 80 + c].
  std::array<Cell, kScreenCols * kScreenRows> cells{};
  // Current window, 0-based absolute corners (read and set directly by
  // frames and pop-ups; SetWindow takes them 1-based).
  uint8_t left = 0, top = 0, right = kScreenCols - 1, bottom = kScreenRows - 1;
  // Cursor, 0-based absolute, so that changing the corners directly does
  // not move it.
  uint8_t cursorX = 0, cursorY = 0;
  // CurrentAttr: the attribute of every clear and every text output.
  uint8_t attr = 0x07;
  // The code page of the cells' character bytes: 437 unless the screens'
  // language needs letters it lacks.
  CodePage codePage = CodePage::Cp437;
  // The language of the texts the screens write (console/ScreenTexts.h).
  Language language = Language::Classic;
  // Counts every change of the cells or the cursor; a Device compares it
  // to know whether there is anything to show.
  uint64_t version = 0;

  Cell& At(int col, int row) { return cells[row * kScreenCols + col]; }
  const Cell& At(int col, int row) const { return cells[row * kScreenCols + col]; }
};

// The text-mode switch: the window becomes the whole screen, every cell a
// blank in light grey on black, CurrentAttr 0x07, the cursor at the top left.
void ResetScreen(Screen& s);

// SetWindow(left, top, right, bottom), 1-based absolute: corners off the
// screen or out of order are ignored; else the cursor goes to (1,1).
void SetWindow(Screen& s, int left, int top, int right, int bottom);
// The window becomes blanks in CurrentAttr; cursor to (1,1).
void ClearWindow(Screen& s);
// Blanks from the cursor to the window's right edge; the cursor stays.
void ClearToEol(Screen& s);
// Window-relative, 1-based; ignored outside the window.
void GotoXY(Screen& s, int column, int row);
// The cursor position, window-relative and 1-based.
int CursorColumn(const Screen& s);
int CursorRow(const Screen& s);

// Text output at the cursor in CurrentAttr. Every byte is a glyph (no byte
// is a control code); past the right edge output goes on in column 1 of the
// next row, below the bottom row the window scrolls up one row.
void Write(Screen& s, std::string_view text);
void WriteChar(Screen& s, uint8_t ch);
// Line end: column 1 of the next row, scrolling at the bottom.
void WriteLn(Screen& s);
// An integer padded on the left with blanks to at least width characters.
void WriteInt(Screen& s, long value, int width = 0);
// A real in fixed point with the given decimals (no point when 0), padded
// on the left to at least width characters. Inline: a value that a double
// holds (a Real6, an integer) goes on in a register as one, rather than
// through the 80-bit format in memory; any other as it is.
void WriteDoubleReal(Screen& s, double value, int width, int decimals);
void WriteExtendedReal(Screen& s, long double value, int width, int decimals);
inline void WriteReal(Screen& s, long double value, int width, int decimals) {
  const auto d = static_cast<double>(value);
  if (static_cast<long double>(d) == value)
    WriteDoubleReal(s, d, width, decimals);
  else
    WriteExtendedReal(s, value, width, decimals);
}

// The texts WriteInt and WriteReal write.
std::string FormatInt(long value, int width);
std::string FormatReal(long double value, int width, int decimals);

// a..z become A..Z; every other byte is unchanged.
constexpr uint8_t UpCase(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 32) : ch; }

// Row r (0-based absolute) as Unicode text, for tests and notices.
std::string RowText(const Screen& s, int row);
// The whole screen as 25 lines of Unicode text.
std::string ScreenText(const Screen& s);

}  // namespace alg
