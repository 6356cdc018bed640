#include "app/ExperimentSupport.h"

#include <cstdio>

#include "net/DataFiles.h"
#include "net/FileNames.h"
#include "net/Recognition.h"
#include "net/RunError.h"

namespace alg {

Complaint ReadJobs(const ParsedOptions& parsed, int& jobs) {
  jobs = 0;
  return ReadCount(parsed, "jobs", 1, 256, jobs);
}

std::optional<std::string> CheckOutputName(const char* option, const std::string& name, const std::string& netFile,
                                           const std::string& patternFile) {
  const std::string o = "--" + std::string(option);
  if (name.empty()) return o + " needs a file name";
  if (!netFile.empty() && SameFile(name, netFile)) return o + " " + name + " is the network file";
  if (!patternFile.empty() && SameFile(name, patternFile)) return o + " " + name + " is the pattern file";
  if (NamesDataFile(name))
    return o + " " + name + " would replace an existing " + (IsNetworkFileName(name) ? "network" : "pattern") +
           " file";
  return std::nullopt;
}

void WriteTextOutput(const std::string& file, const std::string& text) {
  if (IsStandardOutput(file)) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) throw RunError(kShortWrite, "standard output");
  } else {
    SaveFileBytes(file, text);
  }
}

double Percent(int part, int total) { return total > 0 ? 100.0 * part / total : 0.0; }

std::string FormatSetting(long double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lg", v);
  return text;
}

}  // namespace alg
