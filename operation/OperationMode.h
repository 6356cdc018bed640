// Menu item 3, the operation screen: a network file and the pattern file
// of the same base name, four 6x9 grids ("Padrao", "Entrada", "Saida BP",
// "Saida BP+KH"), the three settings on their status lines, and the keys
// R, U, P (settings), O (the interactive test), D (the performance sweep)
// and ESC (back to the menu).
#pragma once

#include <cstdint>
#include <string>

#include "base/Files.h"
#include "operation/OperationState.h"
#include "program/Program.h"

namespace alg {

// Colours of the operation screen.
constexpr uint8_t kOpTitleAttr = 0x30;       // black on cyan: title lines and key legend
constexpr uint8_t kOpTextAttr = 0x0F;        // white on black: labels, status lines, results
constexpr uint8_t kOpBackgroundCell = 0x44;  // red block: a grid cell holding -1
constexpr uint8_t kOpInkCell = 0x77;         // light grey block: any other value
constexpr uint8_t kOpDialogAttr = 0x1F;      // white on blue: the settings pop-ups, the headers

// Row 24 carries the headers, prompts and results; the key loop clears it
// after every key.
constexpr int kMessageRow = 24;

// Grid g (1..4): the cell of row r (1..9) and column c (1..6) covers
// absolute columns 13g + 2c - 1 and 13g + 2c of row r + 8.
void DrawGrid(Screen& s, int grid, const Pattern& pattern);

// The three settings behind R, U and P.
enum class Setting { Noise, Uref, ShowPattern };

// The settings dialog: a blue pop-up over rows 20..22 asks for a value
// until one in the setting's range is typed or the line is empty, then
// the setting's status line is written again (also when nothing changed).
void AskValue(Program& p, OperationState& op, Setting which);

// The status line of a setting, as AskValue leaves it: the threshold's
// line always 14 characters, so a shorter value covers a longer one.
std::string StatusLine(const OperationState& op, Setting which);

// Key O: digits typed one after another are recognised on fresh noisy
// samples and shown on the grids; ESC writes the tallies on the message
// row and waits, without reading it, for the key that the screen's key
// loop then reads as its next command.
void InteractiveTest(Program& p, OperationState& op);

// The screen after the files are loaded: titles, labels, status lines,
// legend and the four grids all background.
void DrawOperationScreen(Screen& s);

// The key loop of the operation screen on a fresh OperationState, until ESC.
void OperationKeyLoop(Program& p, const std::string& netFile = "");

// The steps of entering the operation screen, also those of the sweep
// command: reseed the generator (from the time of day, or not at all for
// a fixed seed), load the network file, then its pattern file. A file that
// cannot be loaded throws its run-time error. The screen reads FIFOs
// without waiting for a writer (base/Files.h).
void EnterOperation(NetworkState& net, Random& rng, const std::string& networkFile, const std::string& patternFile,
                    FifoWait wait = FifoWait::Block);

// Menu item 3: lets the user pick a ".red" file, enters with it and its
// pattern file (EnterOperation; a missing one stops the program with
// run-time error 2 and its name) and runs the operation screen. Nothing
// picked: back to the menu at once.
void OperationMode(Program& p);

}  // namespace alg
