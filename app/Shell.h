// The program's shell: the presentation screen and the three-item main
// menu that starts the activities.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "program/Program.h"
#include "training/TrainingScreen.h"

namespace alg {

struct MenuState {
  uint8_t LastMenuKey = 0;     // the last key byte accepted by the menu loop
  bool QuitRequested = false;  // set by ESC; ends the menu loop
  int16_t CurrentItem = 1;     // the highlighted item, 1..3
  int16_t PreviousItem = 3;    // the item highlighted before the last move
};

// The menu's texts, code page 437: item 1 is "Entrar com o Padráo" (á is
// 0xA0), item 3 "Operaçáo" (ç is 0x87).
extern const std::array<std::string_view, 3> MenuItemText;

// Draws the presentation screen and waits for Enter.
void ShowPresentation(Console& c);
// Clears the screen and draws the menu box with its items in normal colours.
void DrawMenu(Screen& s);
// Repaints the previous item's bar in normal colours, then the current
// item's bar highlighted.
void HighlightMenuItem(Screen& s, int current, int previous);
// The menu loop, until ESC. Enter on an item runs its activity:
// PatternEditor, TrainingRun (on training, its graph and its pace) or
// OperationMode.
void MainMenu(Program& p, const TrainingDisplay& training, MenuState& menu);
// The whole interactive program: text-mode switch, presentation, menu, and
// the blank white-on-black screen it leaves at the end.
void RunShell(Program& p, const TrainingDisplay& training);

}  // namespace alg
