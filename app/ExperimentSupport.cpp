/*
 * Settings, output names and text shared by the experiment commands are checked, formatted and
 * written here. Nothing is kept between calls, and a wrong setting comes back as a complaint while
 * a failed write to standard output throws.
 */
#include "app/ExperimentSupport.h"

#include <cstdio>

#include "base/FileNames.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"

namespace alg {

Complaint ReadJobs(const ParsedOptions& parsed, int& jobs) {
  jobs = 0;
  return ReadCount(parsed, "jobs", 1, 256, jobs);
}

std::optional<std::string> CheckOutputNames(std::initializer_list<RunFile> outputs,
                                            std::initializer_list<RunFile> inputs) {
  for (const RunFile& out : outputs)
    if (out.name.empty()) return out.role + " needs a file name";
  // The spans only view the lists' arrays, which last until the caller's statement ends.
  return CheckRunFiles(std::span(outputs.begin(), outputs.size()), std::span(inputs.begin(), inputs.size()));
}

void WriteTextOutput(const std::string& file, const std::string& text) {
  if (IsStandardOutput(file)) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) throw RunError(kShortWrite, "standard output");
  } else {
    SaveFileBytes(file, text);
  }
}

// The 100.0 makes the product floating before the division: 1 of 8 gives 12.5.
double Percent(int part, int total) { return total > 0 ? 100.0 * part / total : 0.0; }

std::string FormatSetting(long double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lg", v);
  return text;
}

}  // namespace alg
