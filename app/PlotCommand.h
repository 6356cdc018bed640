// algarismos plot: pictures of files that other commands wrote. "plot
// sweep" draws the two statistics files of a sweep, "plot curve" the
// learning curve of a training trace. Returns the exit code: 0 when the
// picture is written, 2 for a wrong option; a file that cannot be read or
// written, or a damaged one, throws its run-time error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/Options.h"
#include "base/Files.h"
#include "net/Real6.h"

namespace alg {

int RunPlotCommand(std::span<char* const> args);

// What a sweep's chart names besides its counts: the statistics files
// (as on disk, also in the messages about their lines) and, where they are
// known, what the sweep ran on; the command and its parameters go into
// the picture's Comment field.
struct SweepChart {
  std::string khName, bpName;
  std::string netFile, patternFile;  // empty when not known
  std::optional<Real6> noiseLevel;
  std::optional<std::uint64_t> seed;
  std::string comment;
};

// The chart of a sweep's two statistics files, from their texts (40
// lines each), written to out: correct, undecided and wrong against Uref
// for both stages. Its subtitle names the network, the patterns and the
// noise when they are known, else the two files. A text that is not a
// statistics file throws 100 or 106 naming its file; a chart that cannot
// be written, its run-time error.
void SaveSweepChart(const std::string& khText, const std::string& bpText, const SweepChart& chart, SaveTarget& out);

// The two pictures' synopses and options, for their --help.
extern const CommandHelp kPlotSweepCommand, kPlotCurveCommand;

// The synopses of the two pictures, for the program's usage (plot --help
// adds their options).
inline constexpr const char* kPlotSweepUsage = TrMark(
    "       algarismos plot sweep --kh FILE --bp FILE --out FILE.png\n"
    "                        [--net FILE] [--noise P]\n"
    "                               a sweep's statistics files against Uref\n");
inline constexpr const char* kPlotCurveUsage = TrMark(
    "       algarismos plot curve --trace FILE --out FILE.png\n"
    "                               the learning curve of a training trace\n");

}  // namespace alg
