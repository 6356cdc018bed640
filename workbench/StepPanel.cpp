#include "workbench/StepPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "console/ScreenTexts.h"
#include "workbench/WorkbenchText.h"

namespace alg {

using namespace bench;

namespace {

// An error term in six characters: 0, one digit and its power of ten
// below 0.0001 ("-3e-07"), four decimals below 1 ("-.0123"), fewer above.
std::string TermText(long double v) {
  if (v == 0) return "     0";
  if (std::fabs(v) < 0.0001L) {
    char text[16];
    std::snprintf(text, sizeof text, "%6.0Le", v);
    // An exponent of three digits (below 1e-99) cannot be a Real6's.
    return text;
  }
  std::string t = FormatReal(v, 7, 4);
  if (t.size() == 7 && t.compare(1, 2, "0.") == 0) return t.substr(0, 1) + t.substr(2);
  for (int decimals = 3; decimals >= 0; --decimals) {
    t = FormatReal(v, 6, decimals);
    if (t.size() <= 6) return t;
  }
  return v < 0 ? "  -big" : "   big";
}

// The colour of a weight's move on its neuron's map: how far it went
// against the step's largest move.
uint8_t MoveColour(long double moved, long double most) {
  if (moved == 0) return kBlackCell;
  const bool far = 2 * std::fabs(moved) >= most;
  if (moved > 0) return far ? kMovedUpMost : kMovedUpLittle;
  return far ? kMovedDownMost : kMovedDownLittle;
}

}  // namespace

void DrawStep(Screen& s, const WorkbenchState& w, const WorkbenchStep& step) {
  const std::string line = std::string(Tr(s, TextId::StepNumber)) + std::to_string(w.steps.size()) +
                           std::string(Tr(s, TextId::StepTarget)) + std::to_string(step.digit) +
                           std::string(Tr(s, TextId::StepError)) + FormatReal(step.errorBefore, 0, 4) + " -> " +
                           FormatReal(step.errorAfter, 0, 4);
  PutAt(s, 2, kStepLineRow, line, kBenchStepAttr);
  PutAt(s, kStepDecisionColumn, kStepLineRow, "BP: " + DecisionText(s, w.seen.bp), kBenchTextAttr);
  PutAt(s, kStepDecisionColumn + 11, kStepLineRow, "BP+KH: " + DecisionText(s, w.seen.kh), kBenchTextAttr);
  if (w.networkChanged) PutAt(s, 2, 3, Tr(s, TextId::StepNetworkUnsaved), kBenchChangedAttr);

  const std::string_view labels[] = {Tr(s, TextId::StepMapLabel1), Tr(s, TextId::StepMapLabel2),
                                     Tr(s, TextId::StepMapLabel3)};
  for (int k = 0; k < 3; ++k) PutAt(s, 2, kStepMapRow + k, labels[k], kBenchTextAttr);
  const uint8_t up = uint8_t(kMovedUpMost | kMovedUpLittle << 4),
                down = uint8_t(kMovedDownMost | kMovedDownLittle << 4);
  PutAt(s, 2, kStepMapRow + 3, std::string(1, char(kUpperHalf)), up);
  PutAt(s, 3, kStepMapRow + 3, Tr(s, TextId::StepRise), kBenchTextAttr);
  PutAt(s, 2, kStepMapRow + 4, std::string(1, char(kUpperHalf)), down);
  PutAt(s, 3, kStepMapRow + 4, Tr(s, TextId::StepFall), kBenchTextAttr);
  PutAt(s, 2, kStepHiddenRow, Tr(s, TextId::StepOutput), kBenchTextAttr);
  PutAt(s, 2, kStepHiddenTermRow, std::string(1, kDelta) + std::string(Tr(s, TextId::StepHiddenTerm)), kBenchTextAttr);
  PutAt(s, 2, kStepOutputTermRow, std::string(1, kDelta) + std::string(Tr(s, TextId::StepOutputTerm)), kBenchTextAttr);

  long double most = 0;
  for (const auto& row : w.moved)
    for (const long double m : row) most = std::max(most, std::fabs(m));
  for (int h = 0; h < kHidden; ++h) {
    const int x = kStepColumn + kStepPitch * h;
    PutAt(s, x, kStepOutputTermRow, TermText(step.terms.delta_o[std::size_t(h)]), kBenchTextAttr);
    if (!w.hiddenInUse[std::size_t(h)]) {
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
    PutAt(s, x, kStepHiddenTermRow, TermText(step.terms.delta_h[std::size_t(h)]), kBenchTextAttr);
  }
  ++s.version;
}

}  // namespace alg
