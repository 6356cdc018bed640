#include "console/Screen.h"

#include <cstdio>

#include "console/Cp437.h"

namespace alg {
namespace {

void FillRow(Screen& s, int row, int from, int to, uint8_t attr) {
  for (int c = from; c <= to; ++c) s.At(c, row) = Cell{' ', attr};
}

// Scrolls the window up one row; the new bottom row is blank in CurrentAttr.
void ScrollUp(Screen& s) {
  for (int r = s.top; r < s.bottom; ++r)
    for (int c = s.left; c <= s.right; ++c) s.At(c, r) = s.At(c, r + 1);
  FillRow(s, s.bottom, s.left, s.right, s.attr);
}

void NextLine(Screen& s) {
  s.cursorX = s.left;
  if (s.cursorY >= s.bottom) {
    s.cursorY = s.bottom;
    ScrollUp(s);
  } else {
    ++s.cursorY;
  }
}

// A cursor left outside the window by a direct change of the corners is
// taken back into it before anything is written, as the PC console does.
void ClampCursor(Screen& s) {
  if (s.cursorX < s.left || s.cursorX > s.right) s.cursorX = s.left;
  if (s.cursorY < s.top) s.cursorY = s.top;
  if (s.cursorY > s.bottom) s.cursorY = s.bottom;
}

}  // namespace

void ResetScreen(Screen& s) {
  s.left = 0;
  s.top = 0;
  s.right = kScreenCols - 1;
  s.bottom = kScreenRows - 1;
  s.attr = 0x07;
  s.cells.fill(Cell{' ', 0x07});
  s.cursorX = 0;
  s.cursorY = 0;
  ++s.version;
}

void SetWindow(Screen& s, int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenCols || bottom > kScreenRows) return;
  if (left > right || top > bottom) return;
  s.left = uint8_t(left - 1);
  s.top = uint8_t(top - 1);
  s.right = uint8_t(right - 1);
  s.bottom = uint8_t(bottom - 1);
  s.cursorX = s.left;
  s.cursorY = s.top;
  ++s.version;
}

void ClearWindow(Screen& s) {
  for (int r = s.top; r <= s.bottom; ++r) FillRow(s, r, s.left, s.right, s.attr);
  s.cursorX = s.left;
  s.cursorY = s.top;
  ++s.version;
}

void ClearToEol(Screen& s) {
  ClampCursor(s);
  FillRow(s, s.cursorY, s.cursorX, s.right, s.attr);
  ++s.version;
}

void GotoXY(Screen& s, int column, int row) {
  const int c = s.left + column - 1;
  const int r = s.top + row - 1;
  if (column < 1 || row < 1 || c > s.right || r > s.bottom) return;
  s.cursorX = uint8_t(c);
  s.cursorY = uint8_t(r);
  ++s.version;
}

int CursorColumn(const Screen& s) { return s.cursorX - s.left + 1; }
int CursorRow(const Screen& s) { return s.cursorY - s.top + 1; }

void WriteChar(Screen& s, uint8_t ch) {
  ClampCursor(s);
  s.At(s.cursorX, s.cursorY) = Cell{ch, s.attr};
  if (s.cursorX >= s.right) {
    NextLine(s);
  } else {
    ++s.cursorX;
  }
  ++s.version;
}

void Write(Screen& s, std::string_view text) {
  for (unsigned char ch : text) WriteChar(s, ch);
}

void WriteLn(Screen& s) {
  ClampCursor(s);
  NextLine(s);
  ++s.version;
}

std::string FormatInt(long value, int width) {
  std::string text = std::to_string(value);
  if (int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), ' ');
  return text;
}

std::string FormatReal(long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  // Only LC_CTYPE is taken from the user's locale, so the point is a point.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
  std::string text = buf;
  if (int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), ' ');
  return text;
}

void WriteInt(Screen& s, long value, int width) { Write(s, FormatInt(value, width)); }

void WriteReal(Screen& s, long double value, int width, int decimals) {
  Write(s, FormatReal(value, width, decimals));
}

std::string RowText(const Screen& s, int row) {
  std::string out;
  for (int c = 0; c < kScreenCols; ++c) AppendUtf8(out, Cp437ToUnicode(s.At(c, row).ch));
  return out;
}

std::string ScreenText(const Screen& s) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    out += RowText(s, r);
    out += '\n';
  }
  return out;
}

}  // namespace alg
