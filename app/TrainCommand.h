// algarismos train --patterns FILE --out FILE [--hidden N] [--iterations N]
//                  [--seed S] [--alfa A] [--initial-out FILE] [--trace FILE]
// Trains a network on a pattern file at full speed, with the very
// functions the training screen runs, and saves it as a network file.
#pragma once

#include <span>

namespace alg {

// args[0] is "train". Returns the exit code: 0 when every file was
// written, 2 for a bad option or value (with the usage on stderr). A file
// that cannot be read or written throws its run-time error, which the
// command line reports like any other.
int RunTrainCommand(std::span<char* const> args);

// The usage lines of the command, for its --help and the program's usage.
inline constexpr const char* kTrainUsage =
    "       algarismos train --patterns FILE --out FILE [--hidden N] [--iterations N]\n"
    "                        [--seed S] [--alfa A] [--initial-out FILE] [--trace FILE]\n"
    "                               trains a network on a pattern file and saves it\n"
    "         --hidden N            hidden neurons, 1..10 (default 10)\n"
    "         --iterations N        iterations, 1..20000 (default 20000)\n"
    "         --seed S              a fixed seed (a whole number) for the same\n"
    "                               network every time (default: the time of day)\n"
    "         --alfa A              the base learning rate (default 0.5)\n"
    "         --initial-out FILE    also save the starting weights (network file)\n"
    "         --trace FILE          CSV, one row per iteration: iteration, digit,\n"
    "                               alfa, quadratic error, hit\n";

}  // namespace alg
