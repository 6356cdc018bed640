// algarismos plot: pictures of files that other commands wrote. "plot
// sweep" draws the two statistics files of a sweep, "plot curve" the
// learning curve of a training trace. Returns the exit code: 0 when the
// picture is written, 2 for a wrong option; a file that cannot be read or
// written, or a damaged one, throws its run-time error.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

int RunPlotCommand(std::span<char* const> args);

// The two pictures' synopses and options, for their --help.
extern const CommandHelp kPlotSweepCommand, kPlotCurveCommand;

// The synopses of the two pictures, for the program's usage (plot --help
// adds their options).
inline constexpr const char* kPlotSweepUsage =
    "       algarismos plot sweep --kh FILE --bp FILE --out FILE.png\n"
    "                               a sweep's statistics files against Uref\n";
inline constexpr const char* kPlotCurveUsage =
    "       algarismos plot curve --trace FILE --out FILE.png\n"
    "                               the learning curve of a training trace\n";

}  // namespace alg
