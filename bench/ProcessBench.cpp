// Whole processes side by side: `algarismos train` (20000 iterations) and
// `algarismos sweep` (40 thresholds x 1000 samples) against double_peer,
// the same work in plain double built for speed (bench/DoublePeer.cpp),
// and, where the FANN library was found, against fann_peer, the same work
// on it in float (bench/FannPeer.cpp). Each run starts the program and
// waits for it; a run's time is the processor time the program took (user
// and system, as the system accounts it at its end), which other work on
// a busy machine stretches far less than the wall clock. The ratios are
// printed at the end.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/RatioReporter.h"

namespace {

// The lambda runs on the first call alone, so each later call returns the same path and the
// benchmarks and main share one directory. The name is a writable array because mkdtemp replaces
// the X's in place.
std::string Directory() {
  static const std::string dir = [] {
    char name[] = "/tmp/algarismos-bench-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return dir;
}

// Runs the program; false unless it exits with 0. `seconds` takes the
// processor time it took.
bool Run(std::vector<std::string> args, double* seconds = nullptr) {
  return alg::RunChild(std::move(args), false, seconds);
}

const std::string kPatterns = ALGARISMOS_SAMPLES "/DIGITOS.pad";
const std::string kNetwork = ALGARISMOS_SAMPLES "/DIGITOS.RED";

void Repeat(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    double seconds = 0;
    if (!Run(args, &seconds)) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_TrainProcess(benchmark::State& state) {
  Repeat(state, {ALGARISMOS_PROGRAM, "train", "--patterns", kPatterns, "--out", Directory() + "/T.RED", "--seed", "1"});
}
BENCHMARK(BM_TrainProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_TrainProcessDouble(benchmark::State& state) {
  Repeat(state, {DOUBLE_PEER, "train", kPatterns, Directory() + "/double.net"});
}
BENCHMARK(BM_TrainProcessDouble)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

#ifdef ALGARISMOS_WITH_FANN
void BM_TrainProcessFann(benchmark::State& state) {
  Repeat(state, {FANN_PEER, "train", kPatterns, Directory() + "/fann.net"});
}
BENCHMARK(BM_TrainProcessFann)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
#endif

void BM_SweepProcess(benchmark::State& state) {
  Repeat(state, {ALGARISMOS_PROGRAM, "sweep", "--net", kNetwork, "--patterns", kPatterns, "--noise", "20", "--samples",
                 "1000", "--seed", "1", "--kh", Directory() + "/KH.TXT", "--bp", Directory() + "/BP.TXT"});
}
BENCHMARK(BM_SweepProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_SweepProcessDouble(benchmark::State& state) {
  Repeat(state, {DOUBLE_PEER, "sweep", kPatterns, kNetwork, Directory() + "/double.txt"});
}
BENCHMARK(BM_SweepProcessDouble)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

#ifdef ALGARISMOS_WITH_FANN
// Sweeps the network the FANN training benchmark saved.
void BM_SweepProcessFann(benchmark::State& state) {
  if (!Run({FANN_PEER, "train", kPatterns, Directory() + "/fann.net"})) state.SkipWithError("no FANN network");
  Repeat(state, {FANN_PEER, "sweep", kPatterns, Directory() + "/fann.net", Directory() + "/fann.txt"});
}
BENCHMARK(BM_SweepProcessFann)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using Clock = alg::RatioReporter::Clock;
  alg::RatioReporter reporter(
      {{"BM_TrainProcess/iterations:10/manual_time", "BM_TrainProcessFann/iterations:10/manual_time", Clock::Real},
       {"BM_TrainProcess/iterations:10/manual_time", "BM_TrainProcessDouble/iterations:10/manual_time", Clock::Real},
       {"BM_SweepProcess/iterations:10/manual_time", "BM_SweepProcessFann/iterations:10/manual_time", Clock::Real},
       {"BM_SweepProcess/iterations:10/manual_time", "BM_SweepProcessDouble/iterations:10/manual_time", Clock::Real}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const int removed = std::system(("rm -rf " + Directory()).c_str());
  (void)removed;
  return 0;
}
