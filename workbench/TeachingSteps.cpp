#include "workbench/TeachingSteps.h"

#include <cstddef>

#include "base/RunError.h"
#include "net/Training.h"

namespace alg {
namespace {

NetworkWeights WeightsOf(const NetworkState& net) { return {net.W_ih, net.W_ho, net.bias_h, net.bias_o}; }

void PutWeights(NetworkState& net, const NetworkWeights& weights) {
  net.W_ih = weights.W_ih;
  net.W_ho = weights.W_ho;
  net.bias_h = weights.bias_h;
  net.bias_o = weights.bias_o;
}

// The weights before step k (0-based): the steps from the checkpoint at
// or below it taken again, each as it was taken (the same arithmetic on
// the same grid, so the same bytes).
NetworkWeights WeightsBefore(const WorkbenchState& w, std::size_t k) {
  NetworkState again;
  PutWeights(again, w.checkpoints[k / kStepsPerCheckpoint]);
  for (std::size_t j = k - k % kStepsPerCheckpoint; j < k; ++j) {
    TrainingState t = ContinueTraining(w.teaching.AlfaBase);
    TrainOnPattern(again, w.steps[j].pattern, w.steps[j].digit, t);
  }
  return WeightsOf(again);
}

// How far each input weight of net moved from before.
void NoteMoves(WorkbenchState& w, const NetworkState& net, const NetworkWeights& before) {
  for (std::size_t i = 0; i < kInputs; ++i)
    for (std::size_t h = 0; h < kHidden; ++h)
      w.moved[i][h] = static_cast<long double>(net.W_ih[i][h]) - static_cast<long double>(before.W_ih[i][h]);
}

}  // namespace

void TakeStep(Program& p, WorkbenchState& w) {
  WorkbenchStep step;
  step.pattern = CurrentGrid(w);
  step.digit = w.digit;
  NetworkState next = p.net;
  TrainingState t = ContinueTraining(w.teaching.AlfaBase);
  try {
    step.terms = TrainOnPattern(next, step.pattern, step.digit, t);
    step.errorAfter = QuadraticError(EvaluatePattern(next, step.pattern, w.Uref).bp_out, step.digit);
  } catch (const RunError& e) {
    w.stepFailure = e.code;
    return;
  }
  step.errorBefore = t.QuadError;
  const NetworkWeights before = WeightsOf(p.net);
  if (w.steps.size() % kStepsPerCheckpoint == 0) w.checkpoints.push_back(before);
  PutWeights(p.net, WeightsOf(next));
  NoteMoves(w, p.net, before);
  w.steps.push_back(step);
}

void UndoStep(Program& p, WorkbenchState& w) {
  if (w.steps.empty()) return;
  const std::size_t last = w.steps.size() - 1;
  PutWeights(p.net, WeightsBefore(w, last));
  w.steps.pop_back();
  if (last % kStepsPerCheckpoint == 0) w.checkpoints.pop_back();
  if (last > 0) NoteMoves(w, p.net, WeightsBefore(w, last - 1));
}

}  // namespace alg
