// algarismos samples [DIR]: copies the sample files that come with the
// program (a pattern file of the ten digits, a network trained on it and
// two more pattern files of the digits in other hands)
// into DIR, the current folder by default, so that a first run has files
// to pick; a file already there is kept as it is. Prints what it copied,
// what it kept and what to run next.
#pragma once

#include <span>
#include <string>

#include "app/Options.h"

namespace alg {

// args[0] is "samples". Returns 0, or 2 for a wrong option; a file that
// cannot be read or written throws its run-time error.
int RunSamplesCommand(std::span<char* const> args);

// The folder the sample files come from: the installation's data folder,
// found from where the program itself lies (<prefix>/bin/algarismos has
// them in <prefix>/share/algarismos); a build puts a copy at the same
// place beside the program it builds.
std::string BundledSamplesFolder();

// Copies every sample file from the folder from into the folder into,
// creating into (not its parents) when it is not there. A name that is
// already there, in any letter case, is kept and not written. Nothing is
// written before every file has been read whole; a copy that fails is
// removed before its run-time error is thrown. Returns the lines to print.
std::string CopySamples(const std::string& from, const std::string& into);

// The command's synopsis (it has no options of its own), for its --help
// and the program's.
extern const CommandHelp kSamplesCommand;
inline constexpr const char* kSamplesUsage = TrMark(
    "       algarismos samples [DIR]\n"
    "                               start here: copies the sample files DIGITOS.pad,\n"
    "                               DIGITOS.RED, ANA.pad and RUI.pad into DIR\n"
    "                               (default: the current folder), keeping any file\n"
    "                               already there\n");

}  // namespace alg
