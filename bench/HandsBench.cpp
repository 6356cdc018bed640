// Whole processes on thousands of hands against one: `algarismos train`
// (200 000 iterations) and `eval` on a folder of 7000 hands against the
// same on one hand, `train` on 7000 copies of that one hand (what the
// number of files costs, the digits held the same), and `crossval --folds
// 10` on the 7000 hands with one thread against one for each core. The
// hands are the UCI digits that scripts/setup.sh takes out of Debian's
// python3-sklearn, imported and repeated to 7000 in a scratch folder made
// here and removed at the end. Train and eval are timed by the processor
// time the program took (user and system), crossval by the wall clock,
// which its threads shorten. The ratios are printed at the end.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/RatioReporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHands = 7000;
const std::string kUciDigits = ALGARISMOS_DATASETS "/uci-digits.csv.gz";

// Runs the program, its output thrown away; false unless it exits with 0.
// cpu takes the processor time it took, wall the wall clock.
bool Run(std::vector<std::string> args, double* cpu = nullptr, double* wall = nullptr) {
  return alg::RunChild(std::move(args), true, cpu, wall);
}

// The scratch folder's hands, made once: "" when they cannot be.
struct Hands {
  std::string dir, many, one, same, net;
  std::string failure;
};

const Hands& TheHands() {
  static const Hands hands = [] {
    Hands h;
    char name[] = "/tmp/algarismos-hands-XXXXXX";
    if (!mkdtemp(name)) {
      h.failure = "no scratch folder";
      return h;
    }
    h.dir = name;
    h.many = h.dir + "/hands";
    h.one = h.dir + "/one/H00001.pad";
    h.same = h.dir + "/same";
    h.net = h.dir + "/ONE.RED";
    if (!fs::exists(kUciDigits)) {
      h.failure = kUciDigits + " is missing: scripts/setup.sh takes it out of python3-sklearn";
      return h;
    }
    const std::string uci = h.dir + "/uci";
    if (!Run({ALGARISMOS_PROGRAM, "import", kUciDigits, "--out", uci, "--quiet"})) {
      h.failure = "the import failed";
      return h;
    }
    std::vector<fs::path> imported;
    for (const auto& entry : fs::directory_iterator(uci)) imported.push_back(entry.path());
    std::sort(imported.begin(), imported.end());
    fs::create_directories(h.many);
    fs::create_directories(h.same);
    fs::create_directories(h.dir + "/one");
    fs::copy_file(imported.front(), h.one);
    for (int k = 0; k < kHands; ++k) {
      char hand[16];
      std::snprintf(hand, sizeof hand, "/H%05d.pad", k + 1);
      fs::copy_file(imported[static_cast<std::size_t>(k) % imported.size()], h.many + hand);
      fs::copy_file(h.one, h.same + hand);
    }
    if (!Run({ALGARISMOS_PROGRAM, "train", "--patterns", h.one, "--out", h.net, "--seed", "1", "--quiet"}))
      h.failure = "the network for eval could not be trained";
    return h;
  }();
  return hands;
}

enum class Timing { Processor, WallClock };

void Repeat(benchmark::State& state, Timing timing, const std::vector<std::string>& args) {
  if (!TheHands().failure.empty()) {
    state.SkipWithError(TheHands().failure.c_str());
    return;
  }
  for (auto _ : state) {
    double cpu = 0, wall = 0;
    if (!Run(args, &cpu, &wall)) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(timing == Timing::Processor ? cpu : wall);
  }
}

std::vector<std::string> Train(const std::string& patterns) {
  return {ALGARISMOS_PROGRAM, "train", "--patterns",   patterns, "--out",  TheHands().dir + "/T.RED",
          "--seed",           "1",     "--iterations", "200000", "--quiet"};
}
void BM_TrainHands(benchmark::State& state) { Repeat(state, Timing::Processor, Train(TheHands().many)); }
BENCHMARK(BM_TrainHands)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
void BM_TrainOneHand(benchmark::State& state) { Repeat(state, Timing::Processor, Train(TheHands().one)); }
BENCHMARK(BM_TrainOneHand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
void BM_TrainSameHand(benchmark::State& state) { Repeat(state, Timing::Processor, Train(TheHands().same)); }
BENCHMARK(BM_TrainSameHand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

std::vector<std::string> Eval(const std::string& patterns) {
  return {ALGARISMOS_PROGRAM, "eval", "--net", TheHands().net, "--patterns", patterns};
}
void BM_EvalHands(benchmark::State& state) { Repeat(state, Timing::Processor, Eval(TheHands().many)); }
BENCHMARK(BM_EvalHands)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
void BM_EvalOneHand(benchmark::State& state) { Repeat(state, Timing::Processor, Eval(TheHands().one)); }
BENCHMARK(BM_EvalOneHand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The command's own defaults otherwise: three seeds of each fold make 30
// networks, each tested on 50 noisy samples of every held-out digit.
std::vector<std::string> Crossval(const std::string& jobs) {
  return {ALGARISMOS_PROGRAM, "crossval", "--patterns", TheHands().many, "--folds", "10",
          "--seed",           "1",        "--quiet",    "--jobs",        jobs};
}
void BM_CrossvalOneJob(benchmark::State& state) { Repeat(state, Timing::WallClock, Crossval("1")); }
BENCHMARK(BM_CrossvalOneJob)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
void BM_CrossvalAllCores(benchmark::State& state) {
  Repeat(state, Timing::WallClock, Crossval(std::to_string(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)))));
}
BENCHMARK(BM_CrossvalAllCores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using Clock = alg::RatioReporter::Clock;
  alg::RatioReporter reporter(
      {{"BM_TrainHands/iterations:5/manual_time", "BM_TrainOneHand/iterations:5/manual_time", Clock::Real},
       {"BM_TrainSameHand/iterations:5/manual_time", "BM_TrainOneHand/iterations:5/manual_time", Clock::Real},
       {"BM_EvalHands/iterations:10/manual_time", "BM_EvalOneHand/iterations:10/manual_time", Clock::Real},
       {"BM_CrossvalOneJob/iterations:2/manual_time", "BM_CrossvalAllCores/iterations:2/manual_time", Clock::Real}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!TheHands().dir.empty()) {
    std::error_code ignored;
    fs::remove_all(TheHands().dir, ignored);
  }
  return 0;
}
