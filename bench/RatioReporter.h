// The usual console output of a benchmark run, and at its end the ratios
// of the times of chosen pairs of benchmarks run side by side. With
// --benchmark_repetitions a benchmark's time is the median of its
// repetitions (with --benchmark_enable_random_interleaving=true they take
// turns with the other benchmarks', so that a change in the machine's load
// weighs on both sides of a ratio alike).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace alg {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Of the CPU times, or of the wall-clock times (for benchmarks that wait
  // or that wait for other processes).
  enum class Clock { Cpu, Real };
  // One pair: prints "a / b: ratio" when both ran.
  struct Ratio {
    std::string a, b;
    Clock clock = Clock::Cpu;
  };
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        cpu_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
        real_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& r : ratios_) {
      auto& times = r.clock == Clock::Cpu ? cpu_ : real_;
      if (times.count(r.a) && times.count(r.b) && Median(times[r.b]) > 0)
        std::printf("%s / %s: %.3f\n", r.a.c_str(), r.b.c_str(), Median(times[r.a]) / Median(times[r.b]));
    }
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  std::vector<Ratio> ratios_;
  std::map<std::string, std::vector<double>> cpu_, real_;
};

}  // namespace alg
