// Menu item 3, the operation screen: a network file and the pattern file
// of the same base name, four 6x9 grids ("Padrao", "Entrada", "Saida BP",
// "Saida BP+KH"), the three settings on their status lines, and the keys
// R, U, P (settings), O (the interactive test), D (the performance sweep)
// and ESC (back to the menu).
#pragma once

#include <cstdint>
#include <string>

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

// The status line of a setting in the screen's language, as AskValue
// leaves it: the threshold's line always 5 characters longer than its
// label, so a shorter value covers a longer one.
std::string StatusLine(const Screen& s, const OperationState& op, Setting which);
// Writes it in its place, from column 33 of its row (20, 21, 22), white
// on black on the whole screen's window.
void WriteStatusLine(Screen& s, const OperationState& op, Setting which);

// Key O: digits typed one after another are recognised on fresh noisy
// samples and shown on the grids; ESC writes the tallies on the message
// row and waits, without reading it, for the key that the screen's key
// loop then reads as its next command.
void InteractiveTest(Program& p, OperationState& op);

// The screen after the files are loaded: titles, labels, status lines,
// legend and the four grids all background.
void DrawOperationScreen(Screen& s);

// The key loop of the operation screen on a fresh OperationState, until
// ESC; the files the screen loaded, which the sweep's files may not be.
void OperationKeyLoop(Program& p, const std::string& netFile = "", const std::string& patternFile = "");

// Menu item 3: lets the user pick a ".red" file, enters with it and its
// pattern file and runs the operation screen. Nothing picked: back to the
// menu at once. A network file that cannot be read is said in the error
// box, and after a key the menu is back. A pattern file that cannot be
// read (none of the network's name, a short one, one the user may not
// read) is said in the same box ("Erro ao ler NET.PAD (codigo 2: arquivo
// nao encontrado)"); after a key the user picks the pattern file from the
// folder's ".PAD" files, again until one is read, or leaves with ESC (or
// Enter on "Nenhum") to the menu.
void OperationMode(Program& p);

}  // namespace alg
