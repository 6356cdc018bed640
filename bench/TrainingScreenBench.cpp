// What the training screen adds to training: a whole run of 20000
// iterations through the text display at full pace on the headless device
// (the statistics written into the screen every iteration, a look at the
// keyboard after each), against the same 20000 iterations bare. Prints the
// ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/Random.h"
#include "bench/RatioReporter.h"
#include "console/HeadlessDevice.h"
#include "console/Popups.h"
#include "graphics/GraphicsScreen.h"
#include "net/NetworkState.h"
#include "net/Training.h"
#include "program/Program.h"
#include "training/TrainingScreen.h"

namespace alg {
namespace {

// Ten patterns of their own, so that nothing is read from disk.
NetworkState WithPatterns() {
  NetworkState net;
  Random rng = Random::Fixed(5);
  for (Pattern& p : net.patterns)
    for (std::int8_t& cell : p) cell = rng.Uniform(2) ? kInk : kBackground;
  return net;
}

void BM_TrainingScreenRun(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessDevice device;
    Console console(device);
    ResetScreen(console.screen);
    PopupStack popups;
    NetworkState net = WithPatterns();
    Random rng = Random::Fixed(1);
    GraphicsScreen graphics(console);
    Program p{console, popups, net, rng};
    const TrainingDisplay display{graphics, TrainingPace{0, 0}};
    TrainNetwork(p, display, 10);
    benchmark::DoNotOptimize(net.bias_o[0]);
  }
}
BENCHMARK(BM_TrainingScreenRun)->Unit(benchmark::kMillisecond);

void BM_BareTrainingRun(benchmark::State& state) {
  for (auto _ : state) {
    NetworkState net = WithPatterns();
    Random rng = Random::Fixed(1);
    TrainingState t = StartTraining(net, rng, 10);
    while (!TrainingDone(t)) {
      TrainIteration(net, rng, t);
      AdvanceIteration(t);
    }
    benchmark::DoNotOptimize(net.bias_o[0]);
  }
}
BENCHMARK(BM_BareTrainingRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace alg

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  alg::RatioReporter reporter({alg::RatioReporter::Ratio{"BM_TrainingScreenRun", "BM_BareTrainingRun"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
