#include "workbench/StepPanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/ScreenTexts.h"
#include "workbench/WorkbenchText.h"

namespace alg {

using namespace bench;

namespace {

constexpr int kTermWidth = 6;  // a hidden neuron's error term under its map

// A value with the given decimals in width characters; with four, the
// 0 before the point is left out (".0123", "-.0123") to make room.
std::string FixedText(long double v, int decimals, int width) {
  std::string t = FormatReal(v, 0, decimals);
  const std::size_t units = t[0] == '-' ? 1 : 0;
  if (decimals == 4 && t.compare(units, 2, "0.") == 0) t.erase(units, 1);
  if (int(t.size()) < width) t.insert(0, std::size_t(width - int(t.size())), ' ');
  return t;
}

// The decimals a row of values is written with: the most, up to four,
// with which every one shown fits the width. A row has one format, so
// that its values are read against one another.
int RowDecimals(const std::array<Real6, kHidden>& values, const std::array<bool, kHidden>& shown, int width) {
  for (int decimals = 4; decimals > 0; --decimals) {
    bool fits = true;
    for (std::size_t k = 0; k < values.size(); ++k)
      if (shown[k] && int(FixedText(values[k], decimals, width).size()) > width) fits = false;
    if (fits) return decimals;
  }
  return 0;
}

// The colour of a weight's move on its neuron's map: how far it went
// against the step's largest move.
uint8_t MoveColour(long double moved, long double most) {
  if (moved == 0) return kBlackCell;
  const bool far = 2 * std::fabs(moved) >= most;
  if (moved > 0) return far ? kMovedUpMost : kMovedUpLittle;
  return far ? kMovedDownMost : kMovedDownLittle;
}

// The maps' legend, left of them: each colour's swatch and what it says
// of a weight (up or down, by at least half the step's largest move or
// by less), and black for a weight that stayed.
void DrawLegend(Screen& s) {
  PutAt(s, 2, kStepNeuronRow, Tr(s, TextId::StepWeights), kBenchTextAttr);
  const struct {
    uint8_t colour;
    char arrow;
    TextId words;
  } entries[] = {
      {kMovedUpMost, '\x18', TextId::StepMuch},
      {kMovedUpLittle, '\x18', TextId::StepLittle},
      {kMovedDownLittle, '\x19', TextId::StepLittle},
      {kMovedDownMost, '\x19', TextId::StepMuch},
  };
  int row = kStepMapRow;
  for (const auto& e : entries) {
    PutAt(s, 2, row, std::string(1, char(kFullBlock)), e.colour);
    PutAt(s, 4, row, std::string(1, e.arrow) + " " + std::string(Tr(s, e.words)), kBenchTextAttr);
    ++row;
  }
  PutAt(s, 2, row, Tr(s, TextId::StepStill), kBenchTextAttr);
}

}  // namespace

void DrawStep(Screen& s, const WorkbenchState& w, const WorkbenchStep& step) {
  // The panel's rows are its own: the hidden neurons' labels of the
  // usual rows go.
  for (int row = kStepLineRow; row <= kStepHiddenTermRow; ++row)
    PutAt(s, 1, row, std::string(kScreenCols, ' '), kBlackCell);
  const std::string line = std::string(Tr(s, TextId::StepNumber)) + std::to_string(w.steps.size()) +
                           std::string(Tr(s, TextId::StepTarget)) + std::to_string(step.digit) +
                           std::string(Tr(s, TextId::StepError)) + FormatReal(step.errorBefore, 0, 4) + " -> " +
                           FormatReal(step.errorAfter, 0, 4);
  PutAt(s, 2, kStepLineRow, line, kBenchStepAttr);
  PutAt(s, kStepDecisionColumn, kStepLineRow, "BP: " + DecisionText(s, w.seen.bp), kBenchTextAttr);
  PutAt(s, kStepDecisionColumn + 11, kStepLineRow, "BP+KH: " + DecisionText(s, w.seen.kh), kBenchTextAttr);
  if (w.networkChanged) PutAt(s, 2, 3, Tr(s, TextId::StepNetworkUnsaved), kBenchChangedAttr);

  // The outputs' error terms beside their digits, as the outputs are
  // written.
  PutAt(s, kStepOutputTermColumn, 4, std::string(1, kDelta) + std::string(Tr(s, TextId::StepOutputTerm)),
        kBenchTextAttr);
  for (int d = 0; d < kOutputs; ++d)
    PutAt(s, kStepOutputTermColumn, kBenchTableTop + d,
          FormatReal(static_cast<long double>(step.terms.delta_o[std::size_t(d)]), 7, 4), kBenchTextAttr);

  DrawLegend(s);
  PutAt(s, 2, kStepHiddenRow, Tr(s, TextId::StepOutput), kBenchTextAttr);
  PutAt(s, 2, kStepHiddenTermRow, std::string(1, kDelta) + std::string(Tr(s, TextId::StepHiddenTerm)), kBenchTextAttr);

  long double most = 0;
  for (const auto& row : w.moved)
    for (const long double m : row) most = std::max(most, std::fabs(m));
  const int termDecimals = RowDecimals(step.terms.delta_h, w.hiddenInUse, kTermWidth);
  for (int h = 0; h < kHidden; ++h) {
    const int x = kStepColumn + kStepPitch * h;
    const bool used = w.hiddenInUse[std::size_t(h)];
    PutAt(s, x + 2, kStepNeuronRow, "h" + std::to_string(h + 1), used ? kBenchTextAttr : kBenchDimAttr);
    if (!used) {
      PutAt(s, x, kStepMapRow, std::string(kGridColumns, char(kDot)), kBenchDimAttr);
      PutAt(s, x, kStepHiddenRow, "   -  ", kBenchDimAttr);
      PutAt(s, x, kStepHiddenTermRow, "   -  ", kBenchDimAttr);
      continue;
    }
    for (int r = 0; r < kGridRows; r += 2)
      for (int c = 0; c < kGridColumns; ++c) {
        const auto moved = [&](int row) {
          return row < kGridRows ? w.moved[std::size_t(row) * kGridColumns + std::size_t(c)][std::size_t(h)] : 0.0L;
        };
        const uint8_t attr = uint8_t(MoveColour(moved(r), most) | MoveColour(moved(r + 1), most) << 4);
        s.At(x - 1 + c, kStepMapRow - 1 + r / 2) = Cell{kUpperHalf, attr};
      }
    PutAt(s, x, kStepHiddenRow, FormatReal(w.seen.hidden_out[std::size_t(h)], 6, 2), kBenchTextAttr);
    PutAt(s, x, kStepHiddenTermRow,
          FixedText(static_cast<long double>(step.terms.delta_h[std::size_t(h)]), termDecimals, kTermWidth),
          kBenchTextAttr);
  }
  ++s.version;
}

}  // namespace alg
