// T and Z on the workbench: a training step on the grid, and the steps
// taken back, with the bookkeeping that lets Z rebuild the weights from
// a checkpoint every 64 steps instead of keeping a network a step.
#pragma once

#include "program/Program.h"
#include "workbench/Workbench.h"

namespace alg {

// T: one training step on the grid toward the digit shown, worked out on
// a copy so that a step that overflows leaves the network as it was (and
// its run-time error code in w.stepFailure).
void TakeStep(Program& p, WorkbenchState& w);

// Z: the weights as they were before the last step (the digits stay).
void UndoStep(Program& p, WorkbenchState& w);

}  // namespace alg
