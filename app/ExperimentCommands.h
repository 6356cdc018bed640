// algarismos noise, confusion, hidden and crossval: recognition measured
// over many noisy samples (and, for hidden and crossval, many trained
// networks), as CSV and as a chart. Each returns the exit code: 0 when every output was written,
// 2 for a wrong option (the complaint and the usage on stderr); a file
// that cannot be read or written throws its run-time error.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

int RunNoiseCommand(std::span<char* const> args);
int RunConfusionCommand(std::span<char* const> args);
int RunHiddenCommand(std::span<char* const> args);
int RunCrossvalCommand(std::span<char* const> args);

// The commands' synopses and options, for their --help and the program's.
extern const CommandHelp kNoiseCommand, kConfusionCommand, kHiddenCommand, kCrossvalCommand;

inline constexpr const char* kNoiseUsage =
    "       algarismos noise --net FILE [--patterns FILE] [--uref U] [--samples N]\n"
    "                        [--seed S] [--jobs J] [--csv FILE] [--plot FILE.png]\n"
    "                        [--quiet]\n"
    "                               recognition against 0..16 flipped pixels\n";
inline constexpr const char* kConfusionUsage =
    "       algarismos confusion --net FILE [--patterns FILE ...] [--noise P]\n"
    "                        [--uref U] [--samples N] [--seed S] [--jobs J]\n"
    "                        [--csv FILE] [--plot FILE.png] [--percent] [--quiet]\n"
    "                               the confusion matrix of each stage; over many\n"
    "                               files (or a folder), of their clean digits\n";
inline constexpr const char* kHiddenUsage =
    "       algarismos hidden --patterns FILE [--hidden H or L..H] [--seeds N]\n"
    "                        [--noise P] [--uref U] [--samples N] [--seed S]\n"
    "                        [--jobs J] [--csv FILE] [--plot FILE.png] [--quiet]\n"
    "                               recognition against the number of hidden neurons\n";
inline constexpr const char* kCrossvalUsage =
    "       algarismos crossval --patterns FILE --patterns FILE\n"
    "                        [--patterns FILE ...] [--hidden N] [--iterations N]\n"
    "                        [--seeds K] [--noise P] [--uref U] [--samples N]\n"
    "                        [--seed S] [--jobs J] [--csv FILE] [--plot FILE.png]\n"
    "                        [--quiet]\n"
    "                               each person's digits tested on a network trained\n"
    "                               on the others'\n";

}  // namespace alg
