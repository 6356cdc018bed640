/*
 * Runs the workbench as a loop: OpenWorkbench fills the state and draws it, then each event goes
 * to the key or mouse handler and the whole screen is drawn again, until a key sets w.quit. Redraw
 * refreshes the evaluation first, because the drawing only reads what the state holds. The network
 * itself stays in p.net, so training steps act on it directly.
 */
#include "workbench/Workbench.h"

#include <cstddef>
#include <utility>

#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "workbench/WorkbenchInput.h"

namespace alg {
namespace {

// The whole screen again after a change: the device sends the terminal
// only the cells that differ.
void Redraw(Program& p, WorkbenchState& w) {
  if (w.withNetwork) {
    w.seen = EvaluatePattern(p.net, CurrentGrid(w), w.Uref);
    w.networkChanged = NetworkUnsaved(w, p.net);
  }
  DrawWorkbench(p.console.screen, w);
}

}  // namespace

Pattern& CurrentGrid(WorkbenchState& w) { return w.grids[std::size_t(w.digit)]; }

const WorkbenchStep* ShownStep(const WorkbenchState& w) {
  if (w.steps.empty()) return nullptr;
  const WorkbenchStep& last = w.steps.back();
  // Compared by content: a cell toggled and toggled back brings the step's panel back.
  return last.digit == w.digit && last.pattern == w.grids[std::size_t(w.digit)] ? &last : nullptr;
}

WorkbenchState OpenWorkbench(Program& p, bool withNetwork, Real6 Uref, const TeachingSetup& teaching, HandPages pages) {
  WorkbenchState w;
  w.pages = std::move(pages);
  w.grids = p.net.patterns;
  w.stored = p.net.patterns;
  w.withNetwork = withNetwork;
  w.Uref = Uref;
  w.teaching = teaching;
  if (withNetwork) {
    w.hiddenInUse = SummariseNetwork(p.net).inUse;
    // Kept as file bytes, so the network counts as changed only when its file would differ.
    w.savedNetwork = NetworkFileBytes(p.net);
  }
  Redraw(p, w);
  return w;
}

void WorkbenchInput(Program& p, WorkbenchState& w, const InputEvent& e) {
  if (e.mouse)
    OnWorkbenchMouse(w, *e.mouse);
  else
    OnWorkbenchKey(p, w, e.key);
  if (!w.quit) Redraw(p, w);
}

void Workbench(Program& p, bool withNetwork, Real6 Uref, const TeachingSetup& teaching, HandPages pages) {
  MouseReporting mouse(p.console.device);
  WorkbenchState w = OpenWorkbench(p, withNetwork, Uref, teaching, std::move(pages));
  while (!w.quit) WorkbenchInput(p, w, ReadInput(p.console));
}

}  // namespace alg
