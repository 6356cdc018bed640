// algarismos eval --net FILE --patterns FILE [--uref U] [--json]
// Runs both decision stages on the ten clean patterns of a pattern file
// against a network file and prints what they computed.
#pragma once

namespace alg {

// argv[0] is "eval". Returns the exit code: 0, or 2 for a bad option
// (with the usage on stderr). A file that cannot be read throws its
// run-time error, which the command line reports like any other.
int RunEvalCommand(int argc, char** argv);

// The usage lines of the subcommand, for the program's usage text.
inline constexpr const char* kEvalUsage =
    "       algarismos eval --net FILE --patterns FILE [--uref U] [--json]\n"
    "                               both decisions on the ten clean patterns\n";

}  // namespace alg
