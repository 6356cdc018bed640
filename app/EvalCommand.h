// algarismos eval --net FILE --patterns FILE [--uref U] [--json]
// Runs both decision stages on the ten clean patterns of a pattern file
// against a network file and prints what they computed.
#pragma once

namespace alg {

// argv[0] is "eval". Returns the exit code: 0, 2 for a bad option (with
// the usage on stderr), or a run-time error's code (its line on stderr).
int RunEvalCommand(int argc, char** argv);

// The usage lines of the subcommand, for the program's usage text.
inline constexpr const char* kEvalUsage =
    "       algarismos eval --net FILE --patterns FILE [--uref U] [--json]\n"
    "                               both decisions on the ten clean patterns\n";

}  // namespace alg
