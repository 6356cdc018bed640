/*
 * Paints the workbench from its state into the Screen, leaving the state untouched. DrawWorkbench
 * clears the screen, then lays down headings, grid and table; below them goes either the last
 * step's panel or the hidden outputs and status lines. The network's figures come from w.seen and
 * w.networkChanged, which must be brought up to date before the call. Text, bars and grid cells
 * are placed with the window set to the whole screen, so that the layout's constants serve as
 * absolute positions.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "console/Frames.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/Recognition.h"
#include "workbench/StepPanel.h"
#include "workbench/Workbench.h"
#include "workbench/WorkbenchText.h"

namespace alg {

namespace bench {

void PutAt(Screen& s, int column, int row, std::string_view text, uint8_t attr) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  PutString(s, column, row, text, attr);
}

std::string DecisionText(const Screen& s, Decision d) {
  return d ? std::to_string(*d) : std::string(Tr(s, TextId::BenchNoDecision));
}

}  // namespace bench

using namespace bench;

namespace {

// Indexed by HiddenShade's result, so the order must run from blank to full over exactly five
// entries.
constexpr uint8_t kShades[] = {' ', 0xB0, 0xB1, 0xB2, kFullBlock};

// The title, its underline and the two legends from column 4, as wide as
// the line.
constexpr std::size_t kLineWidth = 73;

// The scales of the bars: the network's outputs lie in -1..1; the
// competitive stage's net inputs within +-sqrt(11), mostly within +-2.
constexpr long double kBpRange = 1.0L, kKhRange = 2.0L;

// A network's value as the screen writes it: 7 characters, 4 decimals.
std::string ValueText(Real6 v) { return FormatReal(static_cast<long double>(v), 7, 4); }

std::string UrefLine(Real6 Uref) { return "Uref  : " + FormatReal(static_cast<long double>(Uref), 5, 2); }

std::string NoiseLine(const Screen& s, Real6 NoiseLevel) {
  // The same count the R key passes to NoisyPattern, so the line agrees with what that key is
  // asked to flip.
  const int k = NoisyPixelCount(NoiseLevel);
  return std::string(Tr(s, TextId::StatusNoise)) + FormatReal(static_cast<long double>(NoiseLevel), 2, 0) + "% (" +
         std::to_string(k) + std::string(Tr(s, k == 1 ? TextId::BenchPoint : TextId::BenchPoints));
}

void DrawGridCells(Screen& s, const WorkbenchState& w) {
  const Pattern& g = w.grids[std::size_t(w.digit)];
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridColumns; ++c) {
      // Rows and columns count from 1, the array from 0, row by row: row 2, column 3 of a grid six
      // wide is element 8, drawn at screen column 6, row 6. Any value other than background is
      // shown as ink.
      const bool ink = g[std::size_t((r - 1) * kGridColumns + c - 1)] != kBackground;
      const int x = kBenchGridLeft + 2 * (c - 1), y = kBenchGridTop + r - 1;
      if (r == w.row && c == w.column) {
        // The brackets take the cell's own colour as background, so the value under the cursor can
        // still be read.
        PutString(s, x, y, "[]", ink ? kBenchCursorOnInk : kBenchCursorOnBackground);
      } else {
        PutChars(s, x, y, 2, ' ', ink ? kBenchInkCell : kBenchBackgroundCell);
      }
    }
}

void DrawHeaders(Screen& s, const WorkbenchState& w) {
  const std::string title = Centred(Tr(s, TextId::BenchTitle), kLineWidth);
  PutAt(s, 4, 1, title, kBenchTitleAttr);
  PutAt(s, 4, 2, UnderlineOf(title), kBenchTitleAttr);
  PutAt(s, kBenchGridLeft, 4, std::string(Tr(s, TextId::BenchDigit)) + std::to_string(w.digit), kBenchTextAttr);
  PutAt(s, kBenchDistanceColumn - 1, 3, Tr(s, TextId::BenchDistance), kBenchTextAttr);
  // The arrows are the glyphs 0x1B, 0x1A, 0x19 and 0x18; with a network,
  // the keys that teach it.
  const TextId keys = w.withNetwork ? TextId::BenchTeachingKeysLegend : TextId::BenchKeysLegend;
  const TextId commands = w.withNetwork ? TextId::BenchTeachingCommandsLegend : TextId::BenchCommandsLegend;
  PutAt(s, 4, 24, PaddedTo(Tr(s, keys), kLineWidth), kBenchTitleAttr);
  PutAt(s, 4, 25, PaddedTo(Tr(s, commands), kLineWidth), kBenchTitleAttr);
  if (!w.withNetwork) {
    PutAt(s, kBenchBpBarColumn, 9, Tr(s, TextId::BenchNoNetwork1), kBenchDimAttr);
    PutAt(s, kBenchBpBarColumn, 10, Tr(s, TextId::BenchNoNetwork2), kBenchDimAttr);
    // The headings below belong to columns that DrawTable and DrawHidden fill only when a network
    // is loaded.
    return;
  }
  PutAt(s, kBenchBpBarColumn, 3, Tr(s, TextId::BenchBpOutputs), kBenchTextAttr);
  PutAt(s, kBenchKhBarColumn, 3, Tr(s, TextId::BenchKhInputs), kBenchTextAttr);
  PutAt(s, kBenchBpBarColumn, 4, "-1", kBenchDimAttr);
  PutAt(s, kBenchBpBarColumn + 10, 4, "0", kBenchDimAttr);
  // Two characters starting 19 cells in, so the label ends over the last of the bar's 21 cells.
  PutAt(s, kBenchBpBarColumn + 19, 4, "+1", kBenchDimAttr);
  PutAt(s, kBenchKhBarColumn, 4, "-2", kBenchDimAttr);
  PutAt(s, kBenchKhBarColumn + 10, 4, "0", kBenchDimAttr);
  PutAt(s, kBenchKhBarColumn + 19, 4, "+2", kBenchDimAttr);
  PutAt(s, 2, kBenchHiddenRow, Tr(s, TextId::BenchHidden1), kBenchTextAttr);
  PutAt(s, 2, kBenchHiddenRow + 1, Tr(s, TextId::BenchHidden2), kBenchTextAttr);
}

void DrawTable(Screen& s, const WorkbenchState& w) {
  const Pattern& g = w.grids[std::size_t(w.digit)];
  // Widened once here because DrawBar takes the mark by pointer to long double.
  const long double uref = w.Uref;
  for (int d = 0; d < kDigits; ++d) {
    const int row = kBenchTableTop + d;
    PutAt(s, kBenchDigitColumn, row, std::to_string(d), d == w.digit ? kBenchCurrentDigitAttr : kBenchTextAttr);
    // Measured against the stored digits, not the edited ones: the row of the digit shown
    // therefore counts the cells changed since it was loaded or saved.
    PutAt(s, kBenchDistanceColumn, row, FormatInt(HammingDistance(g, w.stored[std::size_t(d)]), 3), kBenchTextAttr);
    if (!w.withNetwork) continue;
    const std::size_t o = std::size_t(d);
    DrawBar(s, kBenchBpBarColumn, row, w.seen.bp_out[o], kBpRange, kBenchBpFill, nullptr);
    PutAt(s, kBenchBpValueColumn, row, ValueText(w.seen.bp_out[o]), kBenchTextAttr);
    DrawBar(s, kBenchKhBarColumn, row, w.seen.kh_net[o], kKhRange, kBenchKhFill, &uref);
    PutAt(s, kBenchKhValueColumn, row, ValueText(w.seen.kh_net[o]), kBenchTextAttr);
  }
}

void DrawHidden(Screen& s, const WorkbenchState& w) {
  for (int h = 0; h < kHidden; ++h) {
    const int x = kBenchHiddenColumn + 6 * h;
    // A neuron outside the trained network gets dots and a dash, so it can't be taken for one
    // whose output is near 0.
    if (!w.hiddenInUse[std::size_t(h)]) {
      PutAt(s, x, kBenchHiddenRow, std::string(5, char(kDot)), kBenchDimAttr);
      PutAt(s, x, kBenchHiddenRow + 1, "  -  ", kBenchDimAttr);
      continue;
    }
    const long double y = w.seen.hidden_out[std::size_t(h)];
    PutAt(s, x, kBenchHiddenRow, std::string(5, char(kShades[HiddenShade(y)])), kBenchHiddenAttr);
    PutAt(s, x, kBenchHiddenRow + 1, FormatReal(y, 5, 2), kBenchTextAttr);
  }
}

void DrawStatus(Screen& s, const WorkbenchState& w) {
  if (w.withNetwork) {
    // Both labels are padded to the longer one, so the two decisions line up whatever the length
    // of the texts.
    const std::size_t label = std::max(Tr(s, TextId::BenchBpDecision).size(), Tr(s, TextId::BenchKhDecision).size());
    PutAt(s, 2, kBenchBpDecisionRow, PaddedTo(Tr(s, TextId::BenchBpDecision), label) + DecisionText(s, w.seen.bp),
          kBenchTextAttr);
    PutAt(s, 2, kBenchKhDecisionRow, PaddedTo(Tr(s, TextId::BenchKhDecision), label) + DecisionText(s, w.seen.kh),
          kBenchTextAttr);
    PutAt(s, kBenchStatusColumn, kBenchBpDecisionRow, UrefLine(w.Uref), kBenchTextAttr);
    // A sample of the mark that DrawBar puts on the net input bars, in the same colour.
    PutAt(s, kBenchStatusColumn + 15, kBenchBpDecisionRow, std::string(1, char(kUrefGlyph)), kBenchUrefMark);
    PutAt(s, kBenchStatusColumn + 17, kBenchBpDecisionRow, Tr(s, TextId::BenchOnTheBars), kBenchDimAttr);
  }
  PutAt(s, kBenchStatusColumn, kBenchKhDecisionRow, NoiseLine(s, w.NoiseLevel), kBenchTextAttr);
  if (Unsaved(w)) PutAt(s, 2, kBenchChangedRow, Tr(s, TextId::BenchPatternsChanged), kBenchChangedAttr);
  if (w.networkChanged)
    PutAt(s, kBenchNetChangedColumn, kBenchChangedRow, Tr(s, TextId::BenchNetworkChanged), kBenchChangedAttr);
  // Stays until the next key, which clears it in OnWorkbenchKey. Row 15 is free for it because
  // DrawWorkbench shows no step panel while a failure is set.
  if (w.stepFailure) {
    std::string text = std::string(Tr(s, TextId::BenchStepNotTaken)) + std::to_string(*w.stepFailure);
    if (const std::string_view words = SaveErrorWords(s, *w.stepFailure); !words.empty())
      text += ": " + std::string(words);
    PutAt(s, 2, kStepLineRow, text + ")", kBenchChangedAttr);
  }
}

}  // namespace

int HiddenShade(long double y) {
  // Maps -1..1 onto 0..4 and rounds: -1 gives 0, 0 gives 2, and 0.3 gives 2.6, so 3. Values
  // outside the range are held to the end shades, which keeps the index within kShades.
  const long double level = std::nearbyint((y + 1.0L) * 2.0L);
  return level < 0 ? 0 : level > 4 ? 4 : int(level);
}

void DrawBar(Screen& s, int column, int row, long double v, long double range, uint8_t fill, const long double* mark) {
  constexpr int kMiddle = kBenchBarCells / 2;
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  // Half cells from the middle: 20 of them to either end.
  const long double halves = std::nearbyint(std::fabs(v) / range * 2.0L * kMiddle);
  const bool beyond = std::fabs(v) > range;
  // A value beyond the scale skips the conversion of halves, which could be too large for an int,
  // and simply fills all 20 half cells. With v = 0.33 and range 1, halves is 6.6 rounded to 7:
  // cells 1 to 3 from the middle are full and cell 4 is half filled.
  const int n = beyond ? 2 * kMiddle : int(halves);
  // A full cell is a blank showing its background colour, but a half block is drawn in the
  // foreground, so the colour moves down: 0x30 becomes 0x03.
  const uint8_t halfColour = uint8_t(fill >> 4);
  for (int i = 0; i < kBenchBarCells; ++i) {
    // How many half cells of the value's side reach cell i.
    const int out = v >= 0 ? i - kMiddle : kMiddle - i;
    Cell cell{kDot, kBenchDimAttr};
    // The middle cell remains the axis whatever the value, so the filling starts one cell out.
    if (out == 0) {
      cell = {kAxis, kBenchDimAttr};
    } else if (out > 0 && 2 * out <= n) {
      cell = {' ', fill};
    } else if (out > 0 && 2 * out == n + 1) {
      // The half nearer the middle is the one filled: the left half for positive values, the right
      // for negative.
      cell = {v >= 0 ? kLeftHalf : kRightHalf, halfColour};
    }
    // Replaces the full cell at the end of the value's side; the low bits make the arrow white on
    // the bar's colour.
    if (beyond && out == kMiddle) cell = {v >= 0 ? kArrowRight : kArrowLeft, uint8_t(fill | 0x0F)};
    s.At(column - 1 + i, row - 1) = cell;
  }
  if (mark != nullptr) {
    // The mark is placed to the nearest whole cell, not half cell: 0.6 on a range of 2 lands 3
    // cells right of the middle. One that falls off the scale is left out.
    const long double at = std::nearbyint(*mark / range * kMiddle);
    if (std::fabs(at) <= kMiddle) {
      Cell& cell = s.At(column - 1 + kMiddle + int(at), row - 1);
      // Drawn after the bar and keeping the cell's background, so the bar still shows behind the
      // mark: 0x60 becomes 0x6D.
      cell = {kUrefGlyph, uint8_t((cell.attr & 0x70) | (kBenchUrefMark & 0x0F))};
    }
  }
  // The cells were written straight through At, so the change is counted here.
  ++s.version;
}

void DrawWorkbench(Screen& s, const WorkbenchState& w) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kBlackCell;
  ClearWindow(s);
  DrawHeaders(s, w);
  DrawGridCells(s, w);
  DrawTable(s, w);
  // After a failed step the panel of an earlier one is held back, even if its grid is still shown,
  // so that the status lines can report the failure.
  const WorkbenchStep* step = w.withNetwork && !w.stepFailure ? ShownStep(w) : nullptr;
  const bool stepShown = step != nullptr;
  if (stepShown) {
    DrawStep(s, w, *step);
  } else {
    if (w.withNetwork) DrawHidden(s, w);
    DrawStatus(s, w);
  }
  // Which hand of a folder is shown, and its file's name.
  if (w.pages.sets.size() > 1) {
    // w.hand counts from 0, the screen from 1: the third of 54 hands reads 3/54.
    PutAt(
        s, 2, kBenchHandRow,
        std::string(Tr(s, TextId::BenchHand)) + std::to_string(w.hand + 1) + "/" + std::to_string(w.pages.sets.size()),
        kBenchTextAttr);
    // Short of the last column, where the hidden cursor rests.
    if (!stepShown)
      PutAt(s, 2, kBenchHandFileRow,
            (w.pages.files[w.hand] + std::string(Tr(s, TextId::BenchOtherHand))).substr(0, kScreenCols - 3),
            kBenchDimAttr);
  }
  // The hardware cursor rests on a black cell, where it is hidden.
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  if (stepShown)
    GotoXY(s, kStepCursorColumn, kStepCursorRow);
  else
    GotoXY(s, kScreenCols, 23);
  s.attr = kBlackCell;
}

}  // namespace alg
