// One training iteration (a random digit, the forward pass, the output and
// hidden updates, the error and the hit test) with the 6-byte rounding of
// every stored value, against the same iteration in plain double, and,
// where the FANN library was found at build time, against one incremental
// fann_train step of a 54-10-10 float network with the same symmetric
// sigmoid; and against the yardsticks (bench/Yardsticks.h), the same
// iteration in plain float and double built for AVX2 at -O3. Prints the
// ratios of the times at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "base/Random.h"
#include "bench/RatioReporter.h"
#include "bench/Yardsticks.h"
#include "net/ForwardPass.h"
#include "net/Training.h"

#ifdef ALGARISMOS_WITH_FANN
#include <fann.h>
#endif

namespace alg {
namespace {

PatternSet RandomPatterns(Random& rng) {
  PatternSet set;
  for (Pattern& p : set)
    for (std::int8_t& cell : p) cell = rng.Uniform(2) ? kInk : kBackground;
  return set;
}

void BM_TrainIterationReal6(benchmark::State& state) {
  Random rng = Random::Fixed(11);
  NetworkState net;
  net.patterns = RandomPatterns(rng);
  TrainingState t = StartTraining(net, rng, kHidden);
  const TrainingState fresh = t;
  for (auto _ : state) {
    TrainIteration(net, rng, t);
    AdvanceIteration(t);
    if (TrainingDone(t)) t = fresh;  // the schedule again; the weights go on learning
    benchmark::DoNotOptimize(net.bias_o);
  }
}
BENCHMARK(BM_TrainIterationReal6);

// The same iteration in double, the formulas in the same order.
struct PlainTraining {
  double W_ih[kInputs][kHidden], W_ho[kHidden][kOutputs], bias_h[kHidden], bias_o[kOutputs];
  double alfa = 0.5;
  int hits = 0;
};

double PlainActivation(double x) {
  if (x < -30.0) return -1.0;
  if (x > 30.0) return 1.0;
  const double e = std::exp(-x);
  return (1.0 - e) / (e + 1.0);
}

void PlainIteration(PlainTraining& n, const PatternSet& patterns, Random& rng, double& quadError) {
  const int digit = rng.Uniform(kDigits);
  const Pattern& x = patterns[digit];
  double target[kOutputs], y[kOutputs], z[kHidden], delta_o[kOutputs], delta_h[kHidden];
  for (int o = 0; o < kOutputs; ++o) target[o] = o == digit ? 1.0 : -1.0;
  for (int h = 0; h < kHidden; ++h) {
    double s = n.bias_h[h];
    for (int i = 0; i < kInputs; ++i) s += n.W_ih[i][h] * x[i];
    z[h] = PlainActivation(s);
  }
  for (int o = 0; o < kOutputs; ++o) {
    double s = n.bias_o[o];
    for (int h = 0; h < kHidden; ++h) s += n.W_ho[h][o] * z[h];
    y[o] = PlainActivation(s);
  }
  for (int o = 0; o < kOutputs; ++o) delta_o[o] = ((1.0 - y[o] * y[o]) * 0.5) * (target[o] - y[o]);
  for (int j = 0; j < kOutputs; ++j) {
    n.bias_o[j] += n.alfa * delta_o[j];
    for (int o = 0; o < kOutputs; ++o) n.W_ho[j][o] += (n.alfa * delta_o[o]) * z[j];
  }
  for (int h = 0; h < kHidden; ++h) {
    double s = 0.0;
    for (int o = 0; o < kOutputs; ++o) s += delta_o[o] * n.W_ho[h][o];
    delta_h[h] = (s * 0.5) * (1.0 - z[h] * z[h]);
  }
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) n.W_ih[i][h] += (n.alfa * delta_h[h]) * x[i];
  for (int h = 0; h < kHidden; ++h) n.bias_h[h] += n.alfa * delta_h[h];
  quadError = 0.0;
  int positives = 0;
  for (int o = 0; o < kOutputs; ++o) {
    quadError += (target[o] - y[o]) * (target[o] - y[o]);
    positives += y[o] > 0.0;
  }
  n.hits += positives == 1 && y[digit] > 0.0;
}

void BM_TrainIterationDouble(benchmark::State& state) {
  Random rng = Random::Fixed(11);
  NetworkState net;
  net.patterns = RandomPatterns(rng);
  StartTraining(net, rng, kHidden);
  PlainTraining plain;
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) plain.W_ih[i][h] = net.W_ih[i][h].Value();
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) plain.W_ho[h][o] = net.W_ho[h][o].Value();
  for (int h = 0; h < kHidden; ++h) plain.bias_h[h] = net.bias_h[h].Value();
  for (int o = 0; o < kOutputs; ++o) plain.bias_o[o] = net.bias_o[o].Value();
  int iteration = 1;
  double quadError = 0.0;
  for (auto _ : state) {
    PlainIteration(plain, net.patterns, rng, quadError);
    iteration = iteration == kTrainingIterations ? 1 : iteration + 1;
    plain.alfa = 0.5 * (1.0 - iteration / 20001.0);
    benchmark::DoNotOptimize(quadError);
  }
}
BENCHMARK(BM_TrainIterationDouble);

// The yardsticks, from the same starting weights and patterns.
template <class T>
void BM_TrainIterationAvx2(benchmark::State& state) {
  if (!yardstick::Runs()) {
    state.SkipWithError("the processor has no AVX2 and FMA");
    return;
  }
  Random rng = Random::Fixed(11);
  NetworkState net;
  net.patterns = RandomPatterns(rng);
  StartTraining(net, rng, kHidden);
  auto plain = std::make_unique<yardstick::Network<T>>();
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) plain->W_ih[i][h] = static_cast<T>(net.W_ih[i][h].Value());
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) plain->W_ho[h][o] = static_cast<T>(net.W_ho[h][o].Value());
  for (int h = 0; h < kHidden; ++h) plain->bias_h[h] = static_cast<T>(net.bias_h[h].Value());
  for (int o = 0; o < kOutputs; ++o) plain->bias_o[o] = static_cast<T>(net.bias_o[o].Value());
  for (int d = 0; d < kDigits; ++d)
    for (int i = 0; i < kInputs; ++i) plain->x[d][i] = static_cast<T>(net.patterns[d][i]);
  int iteration = 1;
  for (auto _ : state) {
    yardstick::Iteration(*plain, rng.Uniform(kDigits));
    iteration = iteration == kTrainingIterations ? 1 : iteration + 1;
    plain->alfa = static_cast<T>(0.5 * (1.0 - iteration / 20001.0));
    benchmark::DoNotOptimize(plain->quad_error);
  }
}
BENCHMARK(BM_TrainIterationAvx2<float>)->Name("BM_TrainIterationFloatAvx2");
BENCHMARK(BM_TrainIterationAvx2<double>)->Name("BM_TrainIterationDoubleAvx2");

#ifdef ALGARISMOS_WITH_FANN
// FANN's symmetric sigmoid is tanh(steepness x); steepness 0.5 makes it
// the network's activation. fann_train is one incremental step on one
// sample, which is what an iteration is.
void BM_TrainIterationFann(benchmark::State& state) {
  Random rng = Random::Fixed(11);
  const PatternSet patterns = RandomPatterns(rng);
  fann* ann = fann_create_standard(3, kInputs, kHidden, kOutputs);
  fann_set_activation_function_hidden(ann, FANN_SIGMOID_SYMMETRIC);
  fann_set_activation_function_output(ann, FANN_SIGMOID_SYMMETRIC);
  fann_set_activation_steepness_hidden(ann, 0.5f);
  fann_set_activation_steepness_output(ann, 0.5f);
  fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
  fann_set_learning_rate(ann, 0.5f);
  fann_randomize_weights(ann, -0.5f, 0.5f);
  fann_type inputs[kDigits][kInputs], targets[kDigits][kOutputs];
  for (int d = 0; d < kDigits; ++d) {
    for (int i = 0; i < kInputs; ++i) inputs[d][i] = static_cast<fann_type>(patterns[d][i]);
    for (int o = 0; o < kOutputs; ++o) targets[d][o] = o == d ? 1.0f : -1.0f;
  }
  int iteration = 1;
  for (auto _ : state) {
    const int digit = rng.Uniform(kDigits);
    fann_train(ann, inputs[digit], targets[digit]);
    iteration = iteration == kTrainingIterations ? 1 : iteration + 1;
    fann_set_learning_rate(ann, 0.5f * (1.0f - static_cast<float>(iteration) / 20001.0f));
    benchmark::ClobberMemory();
  }
  fann_destroy(ann);
}
BENCHMARK(BM_TrainIterationFann);
#endif

}  // namespace
}  // namespace alg

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  alg::RatioReporter reporter({{"BM_TrainIterationReal6", "BM_TrainIterationDouble"},
                               {"BM_TrainIterationReal6", "BM_TrainIterationFann"},
                               {"BM_TrainIterationFann", "BM_TrainIterationDouble"},
                               {"BM_TrainIterationReal6", "BM_TrainIterationFloatAvx2"},
                               {"BM_TrainIterationReal6", "BM_TrainIterationDoubleAvx2"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
