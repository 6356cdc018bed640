// The last teaching step's panel, drawn over the screen's lower rows
// while the grid is the one the step was taken on.
#pragma once

#include "console/Screen.h"
#include "workbench/Workbench.h"

namespace alg {

// Its line with the grid's quadratic error before and after and both
// decisions now; each hidden neuron, h1 to h10, with its map of how far
// its 54 input weights moved, its output now and its error term, the
// maps' legend on their left; the outputs' error terms in the table, on
// their digits' rows, over the net inputs' values.
void DrawStep(Screen& s, const WorkbenchState& w, const WorkbenchStep& step);

}  // namespace alg
