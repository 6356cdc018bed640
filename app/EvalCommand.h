// algarismos eval --net FILE --patterns FILE [--uref U] [--json]
// Runs both decision stages on the ten clean patterns of a pattern file
// against a network file and prints what they computed.
#pragma once

#include <span>

namespace alg {

// args[0] is "eval". Returns the exit code: 0, or 2 for a bad option
// (with the usage on stderr); --help prints the usage. A file that cannot
// be read throws its run-time error, which the command line reports like
// any other.
int RunEvalCommand(std::span<char* const> args);

// The usage lines of the command, for its --help and the program's usage.
inline constexpr const char* kEvalUsage =
    "       algarismos eval --net FILE --patterns FILE [--uref U] [--json]\n"
    "                               both decisions on the ten clean patterns\n"
    "         --net FILE            the network file\n"
    "         --patterns FILE       the pattern file\n"
    "         --uref U              the competitive stage's threshold (default 0)\n"
    "         --json                one JSON object with the exact values instead\n"
    "                               of the table\n";

}  // namespace alg
