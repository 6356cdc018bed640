#include "workbench/WorkbenchInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/ParseReal.h"
#include "console/KeyBytes.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/Recognition.h"
#include "workbench/TeachingSteps.h"
#include "workbench/WorkbenchSaving.h"

namespace alg {
namespace {

constexpr uint8_t kSpace = ' ';

// The cell of the grid under a screen cell, if any.
struct GridCell {
  int row, column;
};
std::optional<GridCell> GridCellAt(int x, int y) {
  const int c = (x - kBenchGridLeft) / 2 + 1, r = y - kBenchGridTop + 1;
  if (x < kBenchGridLeft || c > kGridColumns || r < 1 || r > kGridRows) return std::nullopt;
  return GridCell{r, c};
}

int8_t& CellAt(WorkbenchState& w, int row, int column) {
  return CurrentGrid(w)[std::size_t((row - 1) * kGridColumns + column - 1)];
}

int8_t Toggled(int8_t v) { return v == kBackground ? kInk : kBackground; }

void MoveCursor(WorkbenchState& w, uint8_t key) {
  switch (key) {
    case kScanUp:
      w.row = w.row == 1 ? kGridRows : w.row - 1;
      break;
    case kScanDown:
      w.row = w.row == kGridRows ? 1 : w.row + 1;
      break;
    case kScanLeft:
      w.column = w.column == 1 ? kGridColumns : w.column - 1;
      break;
    default:
      w.column = w.column == kGridColumns ? 1 : w.column + 1;
      break;
  }
}

// A setting's pop-up as the operation screen's: asks until a value in
// low..high (held as a Real6) is typed or the line is left empty.
void AskSetting(Program& p, std::string_view title, std::string_view prompt, long double low, long double high,
                Real6& value) {
  AskInPopup(p.console, p.popups, title, prompt, kBenchDialogAttr, [&](const std::string& text) {
    const std::optional<long double> v = ParseTypedReal(text);
    // A huge number is out of range before it could overflow the Real6.
    if (!v || std::fabs(*v) > 1e9L) return false;
    const Real6 held = *v;
    if (held < low || held > high) return false;
    value = held;
    return true;
  });
}

}  // namespace

void OnWorkbenchMouse(WorkbenchState& w, const MouseReport& m) {
  if (m.kind == MouseReport::Kind::Release) {
    w.dragging = false;
    return;
  }
  if (m.button != 0) return;
  const std::optional<GridCell> at = GridCellAt(m.column, m.row);
  if (!at) return;
  if (m.kind == MouseReport::Kind::Press) {
    int8_t& cell = CellAt(w, at->row, at->column);
    cell = Toggled(cell);
    w.dragging = true;
    w.dragValue = cell;
  } else {
    if (!w.dragging) return;
    const int dr = at->row - w.row, dc = at->column - w.column;
    const int steps = std::max(std::abs(dr), std::abs(dc));
    for (int i = 1; i <= steps; ++i) {
      const int r = w.row + int(std::lround(double(dr * i) / steps));
      const int c = w.column + int(std::lround(double(dc * i) / steps));
      CellAt(w, r, c) = w.dragValue;
    }
  }
  w.row = at->row;
  w.column = at->column;
}

// The hand delta away (PgUp -1, PgDn +1) in place of the digits shown,
// after asking when they were changed; nothing beyond the first or the
// last.
void ChangeHand(Program& p, WorkbenchState& w, int delta) {
  const std::vector<PatternSet>& hands = w.pages.sets;
  const long next = long(w.hand) + delta;
  if (hands.size() < 2 || next < 0 || next >= long(hands.size())) return;
  if (Unsaved(w) && !MayChangeHand(p)) return;
  w.hand = std::size_t(next);
  w.grids = w.stored = p.net.patterns = hands[w.hand];
  w.teaching.patternFile = w.pages.files[w.hand];
}

void OnWorkbenchKey(Program& p, WorkbenchState& w, uint8_t key) {
  const Screen& s = p.console.screen;
  Pattern& g = CurrentGrid(w);
  w.stepFailure.reset();
  // An extended key: its scan code stands for the arrow it is (and
  // Shift+TAB), or turns the page of hands; no other is a command, so
  // that Delete or Home, whose codes are letters, does nothing.
  if (w.extendedKey) {
    w.extendedKey = false;
    if (key == kScanPageUp || key == kScanPageDown) {
      ChangeHand(p, w, key == kScanPageUp ? -1 : 1);
      return;
    }
    if (key != kScanUp && key != kScanDown && key != kScanLeft && key != kScanRight && key != kScanShiftTab) return;
  } else if (key == 0) {
    w.extendedKey = true;
    return;
  }
  switch (UpCase(key)) {
    case kEsc:
      w.quit = MayLeave(p, w);
      break;
    case 'T':
      if (w.withNetwork) TakeStep(p, w);
      break;
    case 'Z':
      if (w.withNetwork) UndoStep(p, w);
      break;
    case 'G':
      if (w.withNetwork) SaveNetwork(p, w);
      break;
    case kScanUp:
    case kScanDown:
    case kScanLeft:
    case kScanRight:
      MoveCursor(w, UpCase(key));
      break;
    case kEnter:
    case kSpace: {
      int8_t& cell = CellAt(w, w.row, w.column);
      cell = Toggled(cell);
      break;
    }
    case kTab:
      w.digit = (w.digit + 1) % kDigits;
      break;
    case kScanShiftTab:
      w.digit = (w.digit + kDigits - 1) % kDigits;
      break;
    case 'L':
      g.fill(kBackground);
      break;
    case 'I':
      for (int8_t& v : g) v = Toggled(v);
      break;
    case 'R':
      g = NoisyPattern(g, p.rng, NoisyPixelCount(w.NoiseLevel));
      break;
    case 'N':
      AskSetting(p, Tr(s, TextId::NoiseTitle), Tr(s, TextId::NoisePrompt), 0.0L, 30.0L, w.NoiseLevel);
      break;
    case 'U':
      AskSetting(p, Tr(s, TextId::UrefTitle), Tr(s, TextId::UrefPrompt), -1.0L, 1.0L, w.Uref);
      break;
    case 'S':
      SaveGrids(p, w);
      break;
    default:
      break;
  }
}

}  // namespace alg
