// algarismos show: a pattern file as ten grids of text, or a network file
// summarised (hidden neurons in use, the ranges of its weights, the
// competitive stage's prototypes and how alike they are) and, with
// --patterns, its decisions on the clean digits and how far apart the
// digits lie. Returns 0, or 2 for a wrong option; a file that cannot be
// read throws its run-time error.
#pragma once

#include <span>
#include <string>

#include "app/Options.h"
#include "net/NetworkState.h"

namespace alg {

int RunShowCommand(std::span<char* const> args);

// The texts show prints, for tests.
std::string PatternGridsText(const PatternSet& patterns);
std::string HammingText(const PatternSet& patterns);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kShowCommand;
inline constexpr const char* kShowUsage =
    "       algarismos show FILE [--patterns FILE] [--uref U]\n"
    "                               a pattern file's grids, or a network file's\n"
    "                               summary\n";

}  // namespace alg
