// algarismos eval --net FILE --patterns FILE [--uref U] [--json]
// Runs both decision stages on the ten clean patterns of a pattern file
// against a network file and prints what they computed.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

// args[0] is "eval". Returns the exit code: 0, or 2 for a bad option
// (with the usage on stderr); --help prints the usage. A file that cannot
// be read throws its run-time error, which the command line reports like
// any other.
int RunEvalCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kEvalCommand;
inline constexpr const char* kEvalUsage = TrMark(
    "       algarismos eval --net FILE --patterns FILE [--patterns FILE ...]\n"
    "                       [--uref U] [--json]\n"
    "                               both decisions on the ten clean patterns; over\n"
    "                               many files (or a folder), their summary\n");

}  // namespace alg
