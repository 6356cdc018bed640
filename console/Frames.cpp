/*
 * Draws frames and saves or restores cells, all measured from the screen's current window.
 * DrawFrame draws along the window's edge through PutChars and PutString, then shrinks the window
 * to the inside; ExpandWindow takes that step back. SaveRect and SaveConsoleState keep separate
 * things, the cells and the window with its cursor and colour, so bringing back both takes both
 * restore calls.
 */
#include "console/Frames.h"

namespace alg {

// x and y count from 1 at the window's corner. A run is cut at the right edge, never wrapped: in a
// window of columns 22..45, x = 20 starts at column 41 and leaves room for 5 cells.
void PutChars(Screen& s, int x, int y, int count, uint8_t ch, uint8_t attr) {
  if (x < 1 || y < 1) return;
  const int c = s.left + x - 1;
  const int r = s.top + y - 1;
  if (c > 255 || r > 255 || c > s.right || r > s.bottom) return;
  if (count <= 0) return;
  if (count > s.right - c + 1) count = s.right - c + 1;
  for (int i = 0; i < count; ++i) s.At(c + i, r) = Cell{ch, attr};
  ++s.version;
}

void PutString(Screen& s, int x, int y, std::string_view text, uint8_t attr) {
  if (x < 1 || y < 1) return;
  const int c = s.left + x - 1;
  const int r = s.top + y - 1;
  if (c > 255 || r > 255 || c > s.right || r > s.bottom) return;
  int count = int(text.size());
  if (count == 0) return;
  if (count > s.right - c + 1) count = s.right - c + 1;
  for (int i = 0; i < count; ++i) s.At(c + i, r) = Cell{uint8_t(text[std::size_t(i)]), attr};
  ++s.version;
}

void DrawFrame(Screen& s, std::string_view title, const FrameStyle& style, uint8_t titleAttr, uint8_t frameAttr) {
  const int width = s.right - s.left + 1;
  const int height = s.bottom - s.top + 1;
  if (width < 2 || height < 2) return;
  title = title.substr(0, kMaxTitle);

  PutChars(s, 1, 1, 1, style[0], frameAttr);
  PutChars(s, 2, 1, width - 2, style[1], frameAttr);
  PutChars(s, width, 1, 1, style[2], frameAttr);

  std::size_t titleLength = title.size();
  if (int(titleLength) > width - 2) {
    titleLength = std::size_t(width - 2);
    title = title.substr(0, titleLength);
  }
  // An odd spare column goes to the right: width 24 and 7 letters start at 9, with 8 columns
  // before and 9 after.
  PutString(s, (width - int(titleLength)) / 2 + 1, 1, title, titleAttr);

  for (int i = 2; i <= height - 1; ++i) {
    PutChars(s, 1, i, 1, style[3], frameAttr);
    PutChars(s, width, i, 1, style[4], frameAttr);
  }

  PutChars(s, 1, height, 1, style[5], frameAttr);
  PutChars(s, 2, height, width - 2, style[6], frameAttr);
  PutChars(s, width, height, 1, style[7], frameAttr);

  // Only now, as the calls above measure from the outer bounds.
  ++s.left;
  ++s.top;
  --s.right;
  --s.bottom;
}

int RectBytes(const Screen& s) { return (s.right - s.left + 1) * (s.bottom - s.top + 1) * 2; }

std::vector<uint8_t> SaveRect(const Screen& s) {
  std::vector<uint8_t> buffer;
  buffer.reserve(std::size_t(RectBytes(s)));
  for (int r = s.top; r <= s.bottom; ++r)
    for (int c = s.left; c <= s.right; ++c) {
      buffer.push_back(s.At(c, r).ch);
      buffer.push_back(s.At(c, r).attr);
    }
  return buffer;
}

// The buffer holds no size, so the window must be the one SaveRect saw; a short buffer leaves the
// remaining cells alone.
void RestoreRect(Screen& s, const std::vector<uint8_t>& buffer) {
  std::size_t i = 0;
  for (int r = s.top; r <= s.bottom; ++r)
    for (int c = s.left; c <= s.right && i + 1 < buffer.size(); ++c, i += 2)
      s.At(c, r) = Cell{buffer[i], buffer[i + 1]};
  ++s.version;
}

ConsoleState SaveConsoleState(const Screen& s) {
  return ConsoleState{s.left, s.top, s.right, s.bottom, uint8_t(CursorColumn(s)), uint8_t(CursorRow(s)), s.attr};
}

void RestoreConsoleState(Screen& s, const ConsoleState& state) {
  s.left = state.left;
  s.top = state.top;
  s.right = state.right;
  s.bottom = state.bottom;
  // After the bounds, because the saved cursor position is relative to the window.
  GotoXY(s, state.cursorColumn, state.cursorRow);
  s.attr = state.attr;
  ++s.version;
}

void ExpandWindow(Screen& s) {
  --s.left;
  --s.top;
  ++s.right;
  ++s.bottom;
}

}  // namespace alg
