// algarismos draw [--patterns FILE] [--net FILE] [--uref U] [--alfa A]
//                 [--seed S]
// The digit workbench on the terminal: the ten digits of a pattern file
// (or ten blank grids) drawn with the keys or the mouse, and, with a
// network, what both decision stages make of the grid at every change.
#pragma once

#include <span>

namespace alg {

// args[0] is "draw". Returns the exit code: 0 when the screen was left
// with ESC, 2 for a bad option (with the usage on stderr), 1 without a
// terminal; --help prints the usage. A file that cannot be read throws its
// run-time error before the terminal is taken over.
int RunDrawCommand(std::span<char* const> args);

inline constexpr const char* kDrawUsage =
    "       algarismos draw [--patterns FILE] [--net FILE] [--uref U] [--alfa A]\n"
    "                       [--seed S]\n"
    "                               the workbench: draw digits with the keys or the\n"
    "                               mouse, watch both decisions as you draw, and\n"
    "                               teach the network one training step at a time\n"
    "         --patterns FILE       the ten digits to start from (default: blank)\n"
    "         --net FILE            the network file whose outputs are shown\n"
    "         --uref U              the competitive stage's threshold (default 0)\n"
    "         --alfa A              the learning rate of a step, T (default 0.5)\n"
    "         --seed S              the random generator's seed for the noise key\n";

}  // namespace alg
