// What the experiment commands share: the threads option, the checks of
// their output names, and writing a text whole or to stdout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ProgressBar.h"
#include "net/Real6.h"

namespace alg {

// --jobs N, 1 to 256; 0 (every core) when absent.
Complaint ReadJobs(const ParsedOptions& parsed, int& jobs);
// An output file's name: not empty, not the network or the pattern file,
// not another existing data file of the program.
std::optional<std::string> CheckOutputName(const char* option, const std::string& name, const std::string& netFile,
                                           const std::string& patternFile);

// A text written whole to the file (through a temporary file renamed over
// it), or to standard output for the name "-".
void WriteTextOutput(const std::string& file, const std::string& text);

// A percentage of total, 0 when total is 0.
double Percent(int part, int total);

// A Real6 setting as the files show it: "0", "-0.25", "0.05".
std::string FormatSetting(long double v);

}  // namespace alg
