// Frames along the border of the current window, and the direct cell
// stores under them: nothing here moves the cursor, wraps or scrolls.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/Screen.h"

namespace alg {

// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
using FrameStyle = std::array<uint8_t, 8>;

// 0 single line (new and covered pop-ups, most boxes), 1 double line
// (pop-ups on top again, the file picker), 2 and 3 mixed, unused.
inline constexpr std::array<FrameStyle, 4> FrameStyles = {{
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
}};

// Bright white on blue: the boxes of the questions, the save dialog, the
// file picker and the training screen's pop-ups, frame, title and text
// alike.
inline constexpr uint8_t kWhiteOnBlue = 0x1F;

// Titles are kept with at most this many characters.
constexpr std::size_t kMaxTitle = 63;

// Draws the frame on the current window's border with the title centred on
// its top edge, then shrinks the window by one cell on every side (the
// cursor does not move). A window narrower or lower than 2 cells gets no
// frame and keeps its size.
void DrawFrame(Screen& s, std::string_view title, const FrameStyle& style, uint8_t titleAttr, uint8_t frameAttr);

// Stores ch with attr into count cells of row y from column x (window-
// relative); a start outside the window stores nothing, a run stops at the
// window's right edge.
void PutChars(Screen& s, int x, int y, int count, uint8_t ch, uint8_t attr);
// The same for the characters of text, each with attr.
void PutString(Screen& s, int x, int y, std::string_view text, uint8_t attr);

// Size in bytes of the current window's cells, two bytes a cell.
int RectBytes(const Screen& s);
// Copies the current window's cells, rows top to bottom, each cell as
// character byte then attribute byte.
std::vector<uint8_t> SaveRect(const Screen& s);
// Copies them back into the current window.
void RestoreRect(Screen& s, const std::vector<uint8_t>& buffer);

// The window corners (0-based absolute), the cursor (window-relative,
// 1-based) and CurrentAttr.
struct ConsoleState {
  uint8_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t cursorColumn = 1, cursorRow = 1;
  uint8_t attr = 0;
};

ConsoleState SaveConsoleState(const Screen& s);
// Sets the corners directly, then the cursor with GotoXY in the restored
// window, then CurrentAttr.
void RestoreConsoleState(Screen& s, const ConsoleState& state);
// Grows the window by one cell on every side; undoes DrawFrame's shrink.
void ExpandWindow(Screen& s);

}  // namespace alg
