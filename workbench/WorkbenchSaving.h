// What the workbench saves and what it asks before leaving unsaved work:
// S writes the ten digits as a pattern file, G the network as a network
// file, ESC asks first when either differs from what was loaded or last
// saved.
#pragma once

#include "program/Program.h"
#include "workbench/Workbench.h"

namespace alg {

// S: the program's save dialog on the ten grids; an empty name may give
// up. What was saved becomes the stored digits.
void SaveGrids(Program& p, WorkbenchState& w);

// G: the program's save dialog on the network, as a .RED file. A name
// that leads to the pattern file the digits came from is refused (access
// denied, and the name asked again); an existing network file, the
// loaded one too, is replaced once the overwrite is confirmed.
void SaveNetwork(Program& p, WorkbenchState& w);

// ESC: whether to leave; at once when nothing is unsaved, else asks first.
bool MayLeave(Program& p, WorkbenchState& w);
// Whether the changed digits may be left for another hand (PgUp, PgDn):
// the question, yes or no.
bool MayChangeHand(Program& p);

}  // namespace alg
