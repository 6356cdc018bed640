// The usual console output of a benchmark run, and at its end the ratios
// of the times of chosen pairs of benchmarks run side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace alg {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair prints "first / second: ratio" when both ran; of the CPU
  // times, or of the wall-clock times (for benchmarks that wait for other
  // processes).
  enum class Clock { Cpu, Real };
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs, Clock clock = Clock::Cpu)
      : pairs_(std::move(pairs)), clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = clock_ == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [a, b] : pairs_)
      if (times_.count(a) && times_.count(b) && times_[b] > 0)
        std::printf("%s / %s: %.2f\n", a.c_str(), b.c_str(), times_[a] / times_[b]);
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  Clock clock_;
  std::map<std::string, double> times_;
};

}  // namespace alg
