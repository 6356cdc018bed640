// What the experiment commands share: the threads option, the checks of
// their output names, and writing a text whole or to stdout.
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

// --jobs N, 1 to 256; 0 (every core) when absent.
Complaint ReadJobs(const ParsedOptions& parsed, int& jobs);
// The output files' names: none empty, none one of the inputs, none the
// same file as another, none an existing network or pattern file. Without
// a complaint, outputs holds them judged, to be written when the work is
// done.
std::optional<std::string> CheckOutputNames(RunOutputs& outputs, std::initializer_list<RunFile> names,
                                            std::initializer_list<RunFile> inputs);

// A text written to standard output as a save writes a stream.
void WriteStandardOutput(const std::string& text);

// A percentage of total, 0 when total is 0.
double Percent(int part, int total);

// A Real6 setting as the files show it: "0", "-0.25", "0.05".
std::string FormatSetting(long double v);

}  // namespace alg
