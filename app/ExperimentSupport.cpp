#include "app/ExperimentSupport.h"

#include <chrono>
#include <climits>
#include <cstdio>

#include "net/DataFiles.h"
#include "base/FileNames.h"
#include "base/ParseReal.h"
#include "net/Recognition.h"
#include "base/RunError.h"

namespace alg {

namespace {

// A number held as a Real6 in [low, high], or nothing.
std::optional<Real6> ReadReal(const std::string& text, long double low, long double high) {
  const auto v = ParseReal(text);
  std::optional<Real6> r;
  try {
    if (v) r = *v;
  } catch (const RunError&) {  // beyond the range of the network's reals
  }
  if (!r || *r < low || *r > high) return std::nullopt;
  return r;
}

}  // namespace

std::optional<std::string> ReadUref(const ParsedOptions& parsed, Real6& Uref) {
  if (!parsed.Has("uref")) return std::nullopt;
  const std::string text = parsed.Get("uref");
  const auto v = ReadReal(text, -1.0L, 1.0L);
  if (!v) return "--uref needs a number from -1 to 1, not '" + text + "'";
  Uref = *v;
  return std::nullopt;
}

std::optional<std::string> ReadNoise(const ParsedOptions& parsed, Real6& NoiseLevel) {
  if (!parsed.Has("noise")) return std::nullopt;
  const std::string text = parsed.Get("noise");
  const auto v = ReadReal(text, 0.0L, 30.0L);
  if (!v) return "--noise needs a number from 0 to 30, not '" + text + "'";
  NoiseLevel = *v;
  return std::nullopt;
}

std::optional<std::string> ReadCount(const ParsedOptions& parsed, const char* name, long low, long high, int& value) {
  if (!parsed.Has(name)) return std::nullopt;
  const std::string text = parsed.Get(name);
  const auto v = ParseWholeNumber(text, low, high);
  if (!v)
    return "--" + std::string(name) + " needs a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not '" + text + "'";
  value = static_cast<int>(*v);
  return std::nullopt;
}

std::optional<std::string> ReadSeed(const ParsedOptions& parsed, std::uint64_t& seed) {
  if (!parsed.Has("seed")) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) % 1000000000;
    return std::nullopt;
  }
  const std::string text = parsed.Get("seed");
  const auto v = ParseWholeNumber(text, 0, LONG_MAX);
  if (!v) return "--seed needs a whole number, not '" + text + "'";
  seed = static_cast<std::uint64_t>(*v);
  return std::nullopt;
}

std::optional<std::string> ReadJobs(const ParsedOptions& parsed, int& jobs) {
  jobs = 0;
  return ReadCount(parsed, "jobs", 1, 256, jobs);
}

std::optional<std::string> CheckOutputNames(std::initializer_list<RunFile> outputs,
                                            std::initializer_list<RunFile> inputs) {
  for (const RunFile& out : outputs)
    if (out.name.empty()) return out.role + " needs a file name";
  return CheckRunFiles(std::span(outputs.begin(), outputs.size()), std::span(inputs.begin(), inputs.size()));
}

void WriteCsv(const std::string& file, const std::string& text) {
  if (file.empty()) {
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
