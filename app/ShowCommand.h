// algarismos show: a pattern file as ten grids of text, or a network file
// summarised (hidden neurons in use, the ranges of its weights, the
// competitive stage's prototypes and how alike they are) and, with
// --patterns, its decisions on the clean digits and how far apart the
// digits lie; beside that text, a network's weights as coloured maps on
// a terminal (plain numbers elsewhere), and with --plot as a picture.
// Returns 0, or 2 for a wrong option; a file that cannot be
// read throws its run-time error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/Options.h"
#include "net/NetworkState.h"

namespace alg {

int RunShowCommand(std::span<char* const> args);

// The texts show prints, for tests.
std::string PatternGridsText(const PatternSet& patterns);
std::string HammingText(const PatternSet& patterns);

// How many colours the weight maps are drawn in.
enum class MapColours {
  None,        // plain numbers
  Palette256,  // the 256-colour palette's nearest entries
  TrueColour,  // 24-bit colours
};

// The colours for a standard output that is a terminal or not, with or
// without --no-color, and the environment's NO_COLOR and COLORTERM
// (null when unset): plain numbers off a terminal, with --no-color or
// with NO_COLOR set to anything but an empty text; 24-bit when
// COLORTERM says truecolor or 24bit; 256 colours otherwise.
MapColours ChooseMapColours(bool terminal, bool noColorOption, const char* noColor, const char* colorTerm);

// The 256-colour palette's entry nearest to a colour to the eye: one of
// the 6x6x6 cube (16..231) or of the grey ramp (232..255).
int NearestPaletteEntry(std::uint32_t rgb);

// A network's weights as maps: each hidden neuron in use as its 6x9
// grid of input weights, with its bias, the hidden-to-output weights and
// the output biases, all on the one scale of the pictures; with patterns
// also what each hidden neuron answers to each digit.
std::string WeightMapsText(const NetworkState& net, const PatternSet* patterns, MapColours colours);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kShowCommand;
inline constexpr const char* kShowUsage = TrMark(
    "       algarismos show FILE [--patterns FILE] [--uref U] [--plot FILE.png]\n"
    "                       [--no-color]\n"
    "                               a pattern file's grids, or a network file's\n"
    "                               summary and its weights as maps\n"
    "       algarismos show --net FILE --patterns FILE --misses [--uref U]\n"
    "                       [--plot FILE.png]\n"
    "                               the clean digits (of a folder too) a stage\n"
    "                               got wrong, with both answers\n");

}  // namespace alg
