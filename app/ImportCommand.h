// algarismos import FILE... --out DIR: digits that people wrote, from the
// files public sets and scanners make (handwriting/DigitReaders.h), onto
// the 6x9 grid (handwriting/Resampling.h) and into hands, pattern files of
// ten digits one of each, DIR/H00001.pad, DIR/H00002.pad, ... Every input
// is read whole before anything is written: a wrong or damaged one stops
// the command with its run-time error and writes nothing. The summary
// (digits read of each class, hands written, digits left over or dropped)
// goes to stderr.
#pragma once

#include <span>

#include "app/Options.h"

namespace alg {

// args[0] is "import". Returns 0, or 2 for a wrong option; a file that
// cannot be read, or is no file of digits, throws its run-time error.
int RunImportCommand(std::span<char* const> args);

// The most hands one import writes: five digits in their names.
inline constexpr int kMaxImportedHands = 99999;

extern const CommandHelp kImportCommand;
inline constexpr const char* kImportUsage = TrMark(
    "       algarismos import FILE... --out DIR [--format F] [--limit N]\n"
    "                         [--threshold T] [--quiet]\n"
    "                               handwritten digits (UCI 8x8 or 32x32, MNIST\n"
    "                               IDX, PNG, PGM, PBM; .gz too) into pattern files\n"
    "                               of ten digits, DIR/H00001.pad, ...\n");

}  // namespace alg
