#include "app/ExperimentSupport.h"

#include <cstdio>

#include "base/Files.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"

namespace alg {

Complaint ReadJobs(const ParsedOptions& parsed, int& jobs) {
  jobs = 0;
  return ReadCount(parsed, "jobs", 1, 256, jobs);
}

std::optional<std::string> CheckOutputNames(RunOutputs& outputs, std::initializer_list<RunFile> names,
                                            std::initializer_list<RunFile> inputs) {
  for (const RunFile& out : names)
    if (out.name.empty()) return out.role + " needs a file name";
  return outputs.Judge(std::span(names.begin(), names.size()), std::span(inputs.begin(), inputs.size()));
}

void WriteStandardOutput(const std::string& text) { SaveTarget::Judge(std::string(kStandardOutput)).Save(text); }

double Percent(int part, int total) { return total > 0 ? 100.0 * part / total : 0.0; }

std::string FormatSetting(long double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lg", v);
  return text;
}

}  // namespace alg
