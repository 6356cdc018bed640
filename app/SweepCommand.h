// algarismos sweep: the operation screen's performance sweep for scripts.
// The same steps, the same draws from the same seed and the same two
// statistics files, without the beeps and the waits between steps.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

// args[0] is "sweep". Returns the exit code: 0 when both files are
// written; 2 for a wrong option (the complaint and the usage on stderr).
// A file that cannot be read or written throws its run-time error, which
// the command line reports like any other.
int RunSweepCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kSweepCommand;
inline constexpr const char* kSweepUsage = TrMark(
    "       algarismos sweep --net FILE [--patterns FILE] [--noise P] --samples N\n"
    "                        [--seed S] --kh FILE --bp FILE [--plot FILE.png]\n"
    "                        [--quiet]\n"
    "                               the 40-threshold sweep into two statistics\n"
    "                               files; with a --patterns folder, of its clean\n"
    "                               digits (no --samples), --plot the error-reject\n"
    "                               curve\n");

}  // namespace alg
