// algarismos noise: recognition against the number of flipped pixels, 0 to 16: the
// tallies of each digit and of all at each number, as CSV and a chart.
// Returns the exit code: 0 when every output was written, 2 for a wrong
// option (the complaint and the usage on stderr); a file that cannot be
// read or written throws its run-time error.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

int RunNoiseCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kNoiseCommand;

inline constexpr const char* kNoiseUsage = TrMark(
    "       algarismos noise --net FILE [--patterns FILE] [--uref U] [--samples N]\n"
    "                        [--seed S] [--jobs J] [--csv FILE] [--plot FILE.png]\n"
    "                        [--quiet]\n"
    "                               recognition against 0..16 flipped pixels\n");

}  // namespace alg
