// What a key or the mouse does on the workbench, the screen not yet
// drawn again.
#pragma once

#include <cstdint>

#include "console/MouseReports.h"
#include "program/Program.h"
#include "workbench/Workbench.h"

namespace alg {

// One key byte: the cursor keys, RET and the space on the grid, TAB and
// Shift+TAB between the digits, the letter commands and ESC (which
// sets w.quit when leaving may be).
void OnWorkbenchKey(Program& p, WorkbenchState& w, uint8_t key);

// Left button: a press toggles its cell and starts a drag that paints the
// press's value over every cell it passes; the release ends it. A fast
// drag is reported a few cells apart (the terminal sends the cells the
// pointer was seen in), so the cells on the line between two reports are
// painted too. Other buttons and the wheel do nothing.
void OnWorkbenchMouse(WorkbenchState& w, const MouseReport& m);

}  // namespace alg
