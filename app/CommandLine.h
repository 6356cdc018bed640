// The command line: no arguments runs the interactive program; --help,
// --version and the batch subcommands otherwise.
#pragma once

namespace alg {

// Returns the process's exit code.
int RunCommandLine(int argc, char** argv, const char* version);

}  // namespace alg
