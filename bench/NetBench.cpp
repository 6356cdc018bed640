// One forward pass and one competitive stage, with the 6-byte rounding
// after every stored result, against the same computation in plain double
// (the yardsticks of bench/Yardsticks.h): once with one sum after the other
// as the formulas are written, once with a layer's ten sums side by side
// as the Real6 code runs them. Then one recognition of a noisy sample,
// both stages and the tallies, exact and in double; and the compute of a
// whole threshold sweep, against the same in double and beside the 40
// beeps of 100 ms the operation screen sounds during it. Prints the ratios
// of the times at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "base/Random.h"
#include "bench/RatioReporter.h"
#include "bench/Yardsticks.h"
#include "net/CompetitiveStage.h"
#include "net/ForwardPass.h"
#include "operation/OperationState.h"

namespace alg {
namespace {

NetworkState TrainedLike() {
  Random rng = Random::Fixed(1);
  auto weight = [&] { return (rng.Uniform(2001) - 1000) / 700.0L; };
  NetworkState net;
  for (auto& row : net.W_ih)
    for (Real6& w : row) w = weight();
  for (auto& row : net.W_ho)
    for (Real6& w : row) w = weight();
  for (Real6& b : net.bias_h) b = weight();
  for (Real6& b : net.bias_o) b = weight();
  for (Pattern& p : net.patterns)
    for (std::int8_t& cell : p) cell = rng.Uniform(2) ? kInk : kBackground;
  return net;
}

// The same network for the yardsticks (bench/Yardsticks.h), its output
// weights made unit length once.
yardstick::Recognizer Plain(const NetworkState& net) {
  yardstick::Recognizer p{};
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) p.W_ih[i][h] = net.W_ih[i][h].Value();
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) p.W_ho[h][o] = net.W_ho[h][o].Value();
  for (int h = 0; h < kHidden; ++h) p.bias_h[h] = net.bias_h[h].Value();
  for (int o = 0; o < kOutputs; ++o) p.bias_o[o] = net.bias_o[o].Value();
  for (int d = 0; d < kDigits; ++d)
    for (int i = 0; i < kInputs; ++i) p.patterns[d][i] = net.patterns[d][i];
  yardstick::Normalise(p);
  return p;
}

void BM_Real6(benchmark::State& state) {
  NetworkState net = TrainedLike();
  int d = 0;
  for (auto _ : state) {
    ForwardPass(net, net.patterns[d]);
    CompetitiveStage(net, 0.0L);
    benchmark::DoNotOptimize(net.kh_out);
    d = (d + 1) % kDigits;
  }
}
BENCHMARK(BM_Real6);

void BM_PlainDouble(benchmark::State& state) {
  const NetworkState net = TrainedLike();
  yardstick::Recognizer plain = Plain(net);
  int d = 0;
  for (auto _ : state) {
    yardstick::ForwardAndCompetition(plain, net.patterns[d].data(), 0.0);
    benchmark::DoNotOptimize(plain.kh_out);
    d = (d + 1) % kDigits;
  }
}
BENCHMARK(BM_PlainDouble);

void BM_PlainDoubleSideBySide(benchmark::State& state) {
  const NetworkState net = TrainedLike();
  yardstick::Recognizer plain = Plain(net);
  int d = 0;
  for (auto _ : state) {
    yardstick::ForwardAndCompetitionSideBySide(plain, net.patterns[d].data(), 0.0);
    benchmark::DoNotOptimize(plain.kh_out);
    d = (d + 1) % kDigits;
  }
}
BENCHMARK(BM_PlainDoubleSideBySide);

// ---- one recognition, and the sweep ----

constexpr long double kNoise = 20.0L;  // 11 of the 54 pixels inverted
constexpr int kSweepSamples = 1000;

void BM_Recognition(benchmark::State& state) {
  NetworkState net = TrainedLike();
  Random rng = Random::Fixed(2);
  OperationState op;
  op.NoiseLevel = kNoise;
  const int k = NoisyPixelCount(op.NoiseLevel);  // once, as a sweep's step and the double side do
  int d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RecognizeSample(net, rng, op, d, k));
    d = (d + 1) % kDigits;
  }
}
BENCHMARK(BM_Recognition);

// The same recognition in double: the same draws for the noisy sample,
// both stages, the decisions and the tallies.
void BM_RecognitionPlainDouble(benchmark::State& state) {
  const NetworkState net = TrainedLike();
  yardstick::Recognizer plain = Plain(net);
  yardstick::Draws rng(2);
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(kNoise) * 0.54));
  yardstick::Tallies tallies;
  int d = 0;
  for (auto _ : state) {
    yardstick::Recognize(plain, rng, d, k, 0.0, tallies);
    benchmark::DoNotOptimize(tallies);
    d = (d + 1) % kDigits;
  }
}
BENCHMARK(BM_RecognitionPlainDouble);

// The sweep's 40 steps of 1000 samples each, without the files.
void BM_SweepCompute(benchmark::State& state) {
  NetworkState net = TrainedLike();
  Random rng = Random::Fixed(3);
  OperationState op;
  op.NoiseLevel = kNoise;
  for (auto _ : state) {
    for (int m = 1; m <= kSweepSteps; ++m) SweepStep(net, rng, op, m, kSweepSamples);
    benchmark::DoNotOptimize(op.acer_kh);
  }
}
BENCHMARK(BM_SweepCompute)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sweep in double.
void BM_SweepPlainDouble(benchmark::State& state) {
  const NetworkState net = TrainedLike();
  yardstick::Recognizer plain = Plain(net);
  yardstick::Draws rng(3);
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(kNoise) * 0.54));
  for (auto _ : state) benchmark::DoNotOptimize(yardstick::Sweep(plain, rng, k, kSweepSamples));
}
BENCHMARK(BM_SweepPlainDouble)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wait the screen adds to the same sweep: 100 ms after each step.
void BM_SweepBeeps(benchmark::State& state) {
  for (auto _ : state)
    for (int m = 1; m <= kSweepSteps; ++m) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
BENCHMARK(BM_SweepBeeps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace alg

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using Clock = alg::RatioReporter::Clock;
  alg::RatioReporter reporter({{"BM_Real6", "BM_PlainDouble"},
                               {"BM_Real6", "BM_PlainDoubleSideBySide"},
                               {"BM_Recognition", "BM_RecognitionPlainDouble"},
                               {"BM_SweepCompute/real_time", "BM_SweepPlainDouble/real_time", Clock::Real},
                               {"BM_SweepCompute/real_time", "BM_SweepBeeps/iterations:1/real_time", Clock::Real}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
