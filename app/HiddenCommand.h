// algarismos hidden: recognition against the number of hidden neurons: networks
// trained for each size from several seeds, each tested on noisy samples,
// as CSV and a chart.
// Returns the exit code: 0 when every output was written, 2 for a wrong
// option (the complaint and the usage on stderr); a file that cannot be
// read or written throws its run-time error.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

int RunHiddenCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kHiddenCommand;

inline constexpr const char* kHiddenUsage = TrMark(
    "       algarismos hidden --patterns FILE [--hidden H or L..H] [--seeds N]\n"
    "                        [--noise P] [--uref U] [--samples N] [--seed S]\n"
    "                        [--jobs J] [--csv FILE] [--plot FILE.png] [--quiet]\n"
    "                               recognition against the number of hidden neurons\n");

}  // namespace alg
