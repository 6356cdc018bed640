// Stacked pop-up windows: each saves the cells it covers and the console
// state, draws a framed box, and gives both back when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/Frames.h"

namespace alg {

struct PopupWindow {
  std::unique_ptr<PopupWindow> prev;  // the pop-up on top when this one opened
  ConsoleState saved;                 // the console state just before it was drawn
  std::string title;                  // at most 63 characters, for redrawing the frame
  uint8_t titleAttr = 0;              // colour of the title
  uint8_t frameAttr = 0;              // colour of the frame and of the cleared interior
  std::vector<uint8_t> savedCells;    // the cells under the whole rectangle, frame included
};

struct PopupStack {
  std::unique_ptr<PopupWindow> PopupTop;  // none when no pop-up is open
  int16_t PopupCount = 0;
};

// Opens a pop-up on (x, y)-(x+width-1, y+height-1), absolute and 1-based;
// the current window becomes its interior, cleared in frameAttr, with the
// cursor at (1,1) and CurrentAttr = frameAttr. The rectangle must lie on
// the screen and be at least 3x3.
void OpenPopup(Screen& s, PopupStack& stack, int x, int y, int width, int height, std::string_view title,
               uint8_t titleAttr, uint8_t frameAttr);
// Closes the top pop-up: cells, window, cursor and CurrentAttr become what
// they were before it opened; the one below, if any, is drawn active again.
// The current window must be the interior OpenPopup left. Does nothing
// when no pop-up is open.
void ClosePopup(Screen& s, PopupStack& stack);
// Redraws the top pop-up's frame: covered look (single line, title in the
// frame colour) or active look (double line, title in its own colour).
void RedrawTopFrame(Screen& s, PopupStack& stack, bool active);

}  // namespace alg
