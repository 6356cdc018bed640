// algarismos confusion: the confusion matrix of each stage over many noisy samples,
// as CSV and a chart.
// Returns the exit code: 0 when every output was written, 2 for a wrong
// option (the complaint and the usage on stderr); a file that cannot be
// read or written throws its run-time error.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

int RunConfusionCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kConfusionCommand;

inline constexpr const char* kConfusionUsage = TrMark(
    "       algarismos confusion --net FILE [--patterns FILE ...] [--noise P]\n"
    "                        [--uref U] [--samples N] [--seed S] [--jobs J]\n"
    "                        [--csv FILE] [--plot FILE.png] [--percent] [--quiet]\n"
    "                               the confusion matrix of each stage; over many\n"
    "                               files (or a folder), of their clean digits\n");

}  // namespace alg
