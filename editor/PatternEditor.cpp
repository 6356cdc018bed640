/*
 * Lets the user draw ten digit grids by keyboard, then stores and saves them. One
 * PatternEditorState carries the cursor, the current digit and the flags that end the loops: Tab
 * advances the digit, Esc stops both loops. Cells stay in EditGrids until the tenth digit is done,
 * and only then reach the network state.
 */
#include "editor/PatternEditor.h"

#include "console/KeyBytes.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/DataFiles.h"
#include "net/NetworkState.h"

namespace alg {
namespace {

// The title, its underline and the keys' legend from column 4, the prompt
// below them, each as wide as the line it stands on.
constexpr std::size_t kLineWidth = 72, kPromptWidth = 72;

// Row and column count from 1, the digit from 0. The digit must be below 10, so this may not be
// called once Tab has finished the last grid.
int8_t& CellOf(PatternEditorState& e) {
  return e.EditGrids[std::size_t(e.digit)][std::size_t(e.row - 1)][std::size_t(e.column - 1)];
}

uint8_t ValueColour(int8_t value) { return value == kInk ? kInkCell : kBackgroundCell; }

void PaintValue(Screen& s, PatternEditorState& e) { PaintCell(s, e.digit, e.row, e.column, ValueColour(CellOf(e))); }

void DrawEntryScreen(Screen& s) {
  SetWindow(s, 1, 1, 80, 25);
  s.attr = 0x00;
  ClearWindow(s);
  s.attr = 0x30;
  const std::string title = Centred(Tr(s, TextId::EditorTitle), kLineWidth);
  GotoXY(s, 4, 1);
  Write(s, title);
  GotoXY(s, 4, 2);
  Write(s, UnderlineOf(title));
  GotoXY(s, 4, 24);
  Write(s, Centred(Tr(s, TextId::EditorLegend), kLineWidth));
}

void DrawPrompt(Screen& s, int digit) {
  // PaintCell leaves the window two columns wide, so the full screen is selected again before the
  // prompt is placed.
  SetWindow(s, 1, 1, 80, 25);
  s.attr = 0x1E;
  GotoXY(s, 4, 25);
  Write(s, Centred(TrWith(s, TextId::EditorPrompt, std::to_string(digit)), kPromptWidth));
}

bool Accepted(uint8_t key) {
  return key == kTab || key == kEnter || key == kEsc || key == kScanUp || key == kScanLeft || key == kScanRight ||
         key == kScanDown;
}

// Moves the cursor within the digit's grid, wrapping at its edges.
void MoveCursor(Screen& s, PatternEditorState& e, uint8_t key) {
  // The cursor colour hides the cell's value, so the old cell is repainted before row or column
  // changes.
  PaintValue(s, e);
  switch (key) {
    case kScanRight:
      e.column = e.column == 6 ? int16_t(1) : int16_t(e.column + 1);
      break;
    case kScanLeft:
      e.column = e.column == 1 ? int16_t(6) : int16_t(e.column - 1);
      break;
    case kScanUp:
      e.row = e.row == 1 ? int16_t(9) : int16_t(e.row - 1);
      break;
    // Takes every key that Accepted lets through and nothing else handles; a key added there needs
    // its own case, or it moves the cursor down.
    default:  // kScanDown
      e.row = e.row == 9 ? int16_t(1) : int16_t(e.row + 1);
      break;
  }
  PaintCell(s, e.digit, e.row, e.column, kCursorCell);
}

void EditDigit(Console& c, PatternEditorState& e) {
  Screen& s = c.screen;
  e.DigitDone = false;
  e.column = 1;
  e.row = 1;
  PaintCell(s, e.digit, 1, 1, kCursorCell);
  while (!e.DigitDone && !e.EditAbandoned) {
    DrawPrompt(s, e.digit);
    do {
      e.key = ReadKey(c);
    } while (!Accepted(e.key));
    switch (e.key) {
      case kEsc:
        e.EditAbandoned = true;
        break;
      case kTab:
        e.DigitDone = true;
        // Must come before the increment: PaintValue finds the cell through e.digit, and after
        // digit 9 that index would lie outside the grids.
        PaintValue(s, e);
        ++e.digit;
        break;
      case kEnter: {
        int8_t& cell = CellOf(e);
        cell = cell == kInk ? kBackground : kInk;
        // The cell now shows its new value instead of the cursor colour until the next move.
        PaintValue(s, e);
        break;
      }
      default:
        MoveCursor(s, e, e.key);
        break;
    }
  }
}

}  // namespace

void PaintCell(Screen& s, int digit, int row, int column, uint8_t attr) {
  // For example, digit 7, row 2, column 3 gives x = 30 + 6 + 2 = 38 and y = 2 + 3 + 10 = 15.
  const int x = CellColumn(digit, column);
  const int y = CellRow(digit, row);
  SetWindow(s, x, y, x + 1, y);
  s.attr = attr;
  ClearWindow(s);
}

void PatternEditor(Program& p) {
  Screen& s = p.console.screen;
  PatternEditorState e;
  DrawEntryScreen(s);
  for (int d = 0; d < 10; ++d)
    for (int r = 1; r <= 9; ++r)
      for (int col = 1; col <= 6; ++col) {
        PaintCell(s, d, r, col, kBackgroundCell);
        e.EditGrids[std::size_t(d)][std::size_t(r - 1)][std::size_t(col - 1)] = kBackground;
      }
  e.digit = 0;
  e.EditAbandoned = false;

  while (e.digit < 10 && !e.EditAbandoned) EditDigit(p.console, e);
  // Leaving here keeps the patterns already in p.net.
  if (e.EditAbandoned) return;

  // Element k = 6 (r - 1) + c of pattern d is row r, column c: reading order.
  for (std::size_t d = 0; d < 10; ++d)
    for (std::size_t r = 0; r < 9; ++r)
      for (std::size_t col = 0; col < 6; ++col) p.net.patterns[d][6 * r + col] = e.EditGrids[d][r][col];
  // The callback builds the file's bytes from p.net when called, so the copy above must come
  // first.
  SavePatternsDialog(p.console, ".pad", {"pattern", {}, [&] { return PatternFileBytes(p.net); }});
}

}  // namespace alg
