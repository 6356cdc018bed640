// algarismos train --patterns FILE [--patterns FILE ...] --out FILE
//                  [--hidden N] [--iterations N] [--seed S] [--alfa A]
//                  [--from FILE] [--initial-out FILE] [--trace FILE]
// Trains a network on a pattern file (or on several people's digits, one
// file each) at full speed, with the very functions the training screen
// runs, and saves it as a network file.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

// args[0] is "train". Returns the exit code: 0 when every file was
// written (and a summary line on stderr: the iterations, the hit rate of
// the last 100, the seed, the files), 2 for a bad option or value (with
// the usage on stderr). A file
// that cannot be read or written throws its run-time error, which the
// command line reports like any other.
int RunTrainCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kTrainCommand;
inline constexpr const char* kTrainUsage = TrMark(
    "       algarismos train --patterns FILE [--patterns FILE ...] --out FILE\n"
    "                        [--hidden N] [--iterations N] [--seed S] [--alfa A]\n"
    "                        [--from FILE] [--initial-out FILE] [--trace FILE]\n"
    "                        [--trace-every K] [--quiet]\n"
    "                               trains a network on pattern files and saves it\n");

}  // namespace alg
