/*
 * Keeps pop-ups as a linked stack in which each window owns the one below it, so they close in
 * reverse order of opening.
 */
#include "console/Popups.h"

namespace alg {

void RedrawTopFrame(Screen& s, PopupStack& stack, bool active) {
  const PopupWindow* top = stack.PopupTop.get();
  if (top == nullptr) return;
  ExpandWindow(s);
  if (active) {
    DrawFrame(s, top->title, FrameStyles[1], top->titleAttr, top->frameAttr);
  } else {
    DrawFrame(s, top->title, FrameStyles[0], top->frameAttr, top->frameAttr);
  }
}

void OpenPopup(Screen& s, PopupStack& stack, int x, int y, int width, int height, std::string_view title,
               uint8_t titleAttr, uint8_t frameAttr) {
  title = title.substr(0, kMaxTitle);
  // Must run while the old top is still on the stack, since it redraws whatever PopupTop holds.
  RedrawTopFrame(s, stack, false);
  auto p = std::make_unique<PopupWindow>();
  p->saved = SaveConsoleState(s);
  p->title = std::string(title);
  p->titleAttr = titleAttr;
  p->frameAttr = frameAttr;
  // Both corners are inclusive: x 21 with width 40 ends at column 60.
  SetWindow(s, uint8_t(x), uint8_t(y), uint8_t(x + width - 1), uint8_t(y + height - 1));
  // Saved before DrawFrame, or closing would put back the new frame.
  p->savedCells = SaveRect(s);
  DrawFrame(s, title, FrameStyles[0], titleAttr, frameAttr);
  p->prev = std::move(stack.PopupTop);
  stack.PopupTop = std::move(p);
  ++stack.PopupCount;
  s.attr = frameAttr;
  ClearWindow(s);
}

void ClosePopup(Screen& s, PopupStack& stack) {
  if (!stack.PopupTop) return;
  std::unique_ptr<PopupWindow> p = std::move(stack.PopupTop);
  ExpandWindow(s);
  RestoreRect(s, p->savedCells);
  // Brings back the window that the redraw below expands from.
  RestoreConsoleState(s, p->saved);
  stack.PopupTop = std::move(p->prev);
  p.reset();
  RedrawTopFrame(s, stack, true);
  --stack.PopupCount;
}

}  // namespace alg
