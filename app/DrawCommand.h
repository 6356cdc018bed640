// algarismos draw [--patterns FILE] [--net FILE] [--uref U] [--alfa A]
//                 [--seed S]
// The digit workbench on the terminal: the ten digits of a pattern file
// (or ten blank grids) drawn with the keys or the mouse, and, with a
// network, what both decision stages make of the grid at every change.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

// args[0] is "draw". Returns the exit code: 0 when the screen was left
// with ESC, 2 for a bad option (with the usage on stderr), 1 without a
// terminal; --help prints the usage and its options. A file that cannot be read throws its
// run-time error before the terminal is taken over.
int RunDrawCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kDrawCommand;
inline constexpr const char* kDrawUsage = TrMark(
    "       algarismos draw [--patterns FILE] [--net FILE] [--uref U] [--alfa A]\n"
    "                       [--seed S] [--lang CODE]\n"
    "                               the workbench: draw digits with the keys or the\n"
    "                               mouse, watch both decisions as you draw, and\n"
    "                               teach the network one training step at a time;\n"
    "                               a --patterns folder's hands paged with PgUp/PgDn\n");

}  // namespace alg
