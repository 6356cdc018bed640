// algarismos crossval: each person's digits tested on networks trained on the
// others' (a pattern file each), clean and noisy, as CSV and a chart.
// Returns the exit code: 0 when every output was written, 2 for a wrong
// option (the complaint and the usage on stderr); a file that cannot be
// read or written throws its run-time error.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

int RunCrossvalCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kCrossvalCommand;

inline constexpr const char* kCrossvalUsage = TrMark(
    "       algarismos crossval --patterns FILE --patterns FILE\n"
    "                        [--patterns FILE ...] [--hidden N] [--iterations N]\n"
    "                        [--seeds K] [--folds K] [--noise P] [--uref U]\n"
    "                        [--samples N] [--seed S] [--jobs J] [--csv FILE]\n"
    "                        [--plot FILE.png] [--quiet]\n"
    "                               each person's digits (or each fold of files)\n"
    "                               tested on a network trained on the others'\n");

}  // namespace alg
