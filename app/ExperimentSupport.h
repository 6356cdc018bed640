// What the experiment commands share: reading their common option values,
// the progress bar, the line of parameters every output file carries, and
// writing a CSV text whole or to stdout.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ProgressBar.h"
#include "net/DataFiles.h"
#include "net/Real6.h"

namespace alg {

// "--uref needs a number from -1 to 1, not 'x'" or the value (fallback
// when the option is absent).
std::optional<std::string> ReadUref(const ParsedOptions& parsed, Real6& Uref);
// The noise level in per cent, 0 to 30, as the noise dialog takes it.
std::optional<std::string> ReadNoise(const ParsedOptions& parsed, Real6& NoiseLevel);
// A whole number option in [low, high].
std::optional<std::string> ReadCount(const ParsedOptions& parsed, const char* name, long low, long high, int& value);
// --seed S, or a seed from the time of day when it is absent (the output
// files name it, so the run can be repeated).
std::optional<std::string> ReadSeed(const ParsedOptions& parsed, std::uint64_t& seed);
// --jobs N, 1 to 256; 0 (every core) when absent.
std::optional<std::string> ReadJobs(const ParsedOptions& parsed, int& jobs);
// The output files' names: none empty, none one of the inputs, none the
// same file as another, none an existing network or pattern file.
std::optional<std::string> CheckOutputNames(std::initializer_list<RunFile> outputs,
                                            std::initializer_list<RunFile> inputs);

// The CSV text to the file, whole, or to stdout when file is empty.
void WriteCsv(const std::string& file, const std::string& text);

// A percentage of total, 0 when total is 0.
double Percent(int part, int total);

// A Real6 setting as the files show it: "0", "-0.25", "0.05".
std::string FormatSetting(long double v);

}  // namespace alg
