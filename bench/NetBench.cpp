// One forward pass and one competitive stage, with the 6-byte rounding
// after every stored result, against the same computation in plain double:
// once with one sum after the other as the formulas are written, once with
// a layer's ten sums side by side as the Real6 code runs them. Then one
// recognition of a noisy sample, both stages and the tallies, exact and in
// double; and the compute of a whole threshold sweep beside the 40 beeps
// of 100 ms the operation screen sounds during it. Prints the ratios of
// the times at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "base/Random.h"
#include "bench/RatioReporter.h"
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

// The same computation in double, without the rounding.
struct PlainNetwork {
  double W_ih[kInputs][kHidden], W_ho[kHidden][kOutputs], bias_h[kHidden], bias_o[kOutputs];
  double hidden_out[kHidden], bp_out[kOutputs], kh_in[kHidden], kh_out[kOutputs];
  double kh_weights[kHidden][kOutputs];
  bool kh_decided;
};

PlainNetwork Plain(const NetworkState& net) {
  PlainNetwork p{};
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) p.W_ih[i][h] = net.W_ih[i][h].Value();
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) p.W_ho[h][o] = net.W_ho[h][o].Value();
  for (int h = 0; h < kHidden; ++h) p.bias_h[h] = net.bias_h[h].Value();
  for (int o = 0; o < kOutputs; ++o) p.bias_o[o] = net.bias_o[o].Value();
  return p;
}

double PlainActivation(double x) {
  if (x < -30.0) return -1.0;
  if (x > 30.0) return 1.0;
  const double e = std::exp(-x);
  return (1.0 - e) / (e + 1.0);
}

void PlainForwardAndCompetition(PlainNetwork& n, const Pattern& input, double Uref) {
  for (int h = 0; h < kHidden; ++h) {
    double s = n.bias_h[h];
    for (int i = 0; i < kInputs; ++i) s = s + n.W_ih[i][h] * input[i];
    n.hidden_out[h] = PlainActivation(s);
  }
  for (int o = 0; o < kOutputs; ++o) {
    double s = n.bias_o[o];
    for (int h = 0; h < kHidden; ++h) s = s + n.W_ho[h][o] * n.hidden_out[h];
    n.bp_out[o] = PlainActivation(s);
  }
  for (int i = 0; i < kHidden; ++i) n.kh_in[i] = n.hidden_out[i];
  double best = -1000.0;
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    double sum = n.bias_o[j] * n.bias_o[j];
    for (int i = 0; i < kHidden; ++i) sum = sum + n.W_ho[i][j] * n.W_ho[i][j];
    const double length = std::sqrt(sum);
    if (length == 0.0) {
      for (int i = 0; i < kHidden; ++i) n.kh_weights[i][j] = 0.0;
      n.kh_out[j] = 0.0;
      continue;
    }
    double input_sum = n.bias_o[j] / length;
    for (int i = 0; i < kHidden; ++i) n.kh_weights[i][j] = n.W_ho[i][j] / length;
    for (int i = 0; i < kHidden; ++i) input_sum = input_sum + n.kh_weights[i][j] * n.kh_in[i];
    n.kh_out[j] = input_sum;
    if (n.kh_out[j] >= best) {
      best = n.kh_out[j];
      winner = j;
    }
  }
  n.kh_decided = winner >= 0 && best >= Uref;
  if (n.kh_decided)
    for (int j = 0; j < kOutputs; ++j) n.kh_out[j] = j == winner ? 1.0 : -1.0;
}

// The same in double with the loops in the order the Real6 code runs them:
// the ten sums of a layer side by side.
void PlainSideBySide(PlainNetwork& n, const Pattern& input, double Uref) {
  double s[kHidden];
  for (int h = 0; h < kHidden; ++h) s[h] = n.bias_h[h];
  for (int i = 0; i < kInputs; ++i) {
    const double x = input[i];
    for (int h = 0; h < kHidden; ++h) s[h] = s[h] + n.W_ih[i][h] * x;
  }
  for (int h = 0; h < kHidden; ++h) n.hidden_out[h] = PlainActivation(s[h]);
  double t[kOutputs];
  for (int o = 0; o < kOutputs; ++o) t[o] = n.bias_o[o];
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) t[o] = t[o] + n.W_ho[h][o] * n.hidden_out[h];
  for (int o = 0; o < kOutputs; ++o) n.bp_out[o] = PlainActivation(t[o]);

  for (int i = 0; i < kHidden; ++i) n.kh_in[i] = n.hidden_out[i];
  double sum[kOutputs], length[kOutputs], net[kOutputs];
  for (int j = 0; j < kOutputs; ++j) sum[j] = n.bias_o[j] * n.bias_o[j];
  for (int i = 0; i < kHidden; ++i)
    for (int j = 0; j < kOutputs; ++j) sum[j] = sum[j] + n.W_ho[i][j] * n.W_ho[i][j];
  for (int j = 0; j < kOutputs; ++j) length[j] = std::sqrt(sum[j]);
  for (int j = 0; j < kOutputs; ++j) net[j] = length[j] == 0.0 ? 0.0 : n.bias_o[j] / length[j];
  for (int i = 0; i < kHidden; ++i)
    for (int j = 0; j < kOutputs; ++j) n.kh_weights[i][j] = length[j] == 0.0 ? 0.0 : n.W_ho[i][j] / length[j];
  for (int i = 0; i < kHidden; ++i)
    for (int j = 0; j < kOutputs; ++j) net[j] = net[j] + n.kh_weights[i][j] * n.kh_in[i];
  double best = -1000.0;
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    n.kh_out[j] = net[j];
    if (length[j] != 0.0 && net[j] >= best) {
      best = net[j];
      winner = j;
    }
  }
  n.kh_decided = winner >= 0 && best >= Uref;
  if (n.kh_decided)
    for (int j = 0; j < kOutputs; ++j) n.kh_out[j] = j == winner ? 1.0 : -1.0;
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
  PlainNetwork plain = Plain(net);
  int d = 0;
  for (auto _ : state) {
    PlainForwardAndCompetition(plain, net.patterns[d], 0.0);
    benchmark::DoNotOptimize(plain.kh_out);
    d = (d + 1) % kDigits;
  }
}
BENCHMARK(BM_PlainDouble);

void BM_PlainDoubleSideBySide(benchmark::State& state) {
  const NetworkState net = TrainedLike();
  PlainNetwork plain = Plain(net);
  int d = 0;
  for (auto _ : state) {
    PlainSideBySide(plain, net.patterns[d], 0.0);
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
// the pass and the competition as the formulas are written, the
// decisions and the tallies.
void BM_RecognitionPlainDouble(benchmark::State& state) {
  const NetworkState net = TrainedLike();
  PlainNetwork plain = Plain(net);
  Random rng = Random::Fixed(2);
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(kNoise) * 0.54));
  int acer_bp = 0, duvi_bp = 0, erro_bp = 0, acer_kh = 0, duvi_kh = 0, erro_kh = 0;
  auto tally = [](int decision, int digit, int& acer, int& duvi, int& erro) {
    ++(decision < 0 ? duvi : decision == digit ? acer : erro);
  };
  int d = 0;
  for (auto _ : state) {
    Pattern sample = net.patterns[d];
    int position[kInputs];
    for (int i = 0; i < k; ++i) {
      int p;
      bool repeat;
      do {
        p = rng.Uniform(kInputs);
        repeat = false;
        for (int j = 0; j < i; ++j) repeat = repeat || position[j] == p;
      } while (repeat);
      position[i] = p;
    }
    for (int i = 0; i < k; ++i) sample[position[i]] = static_cast<std::int8_t>(-sample[position[i]]);
    PlainForwardAndCompetition(plain, sample, 0.0);
    int above = 0, bp = -1, kh = -1;
    for (int o = 0; o < kOutputs; ++o)
      if (plain.bp_out[o] > 0.0) ++above, bp = o;
    if (above != 1) bp = -1;
    if (plain.kh_decided)
      for (int o = 0; o < kOutputs; ++o)
        if (plain.kh_out[o] > 0.0) kh = o;
    tally(bp, d, acer_bp, duvi_bp, erro_bp);
    tally(kh, d, acer_kh, duvi_kh, erro_kh);
    benchmark::DoNotOptimize(acer_bp + duvi_bp + erro_bp + acer_kh + duvi_kh + erro_kh);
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
                               {"BM_SweepCompute/real_time", "BM_SweepBeeps/iterations:1/real_time", Clock::Real}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
