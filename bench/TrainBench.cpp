// One training iteration (a random digit, the forward pass, the output and
// hidden updates, the error and the hit test) with the 6-byte rounding of
// every stored value, against the yardsticks (bench/Yardsticks.h), the
// same iteration in plain double and float built at -O3 for this
// processor, and, where the FANN library was found at build time, against
// one incremental fann_train step of a 54-10-10 float network with the
// same symmetric sigmoid. Prints the ratios of the times at the end.
#include <benchmark/benchmark.h>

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

// The yardsticks (bench/Yardsticks.h), from the same starting weights and
// patterns.
template <class T>
void BM_TrainIterationPlain(benchmark::State& state) {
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
  yardstick::Draws draws(11);
  constexpr double kFall = 0.5 / (kTrainingIterations + 1.0);  // the rate's fall an iteration
  int iteration = 1;
  for (auto _ : state) {
    yardstick::Iteration(*plain, draws.Uniform<kDigits>());
    iteration = iteration == kTrainingIterations ? 1 : iteration + 1;
    plain->alfa = static_cast<T>(0.5 - iteration * kFall);
    benchmark::DoNotOptimize(plain->quad_error);
  }
}
BENCHMARK(BM_TrainIterationPlain<double>)->Name("BM_TrainIterationDouble");
BENCHMARK(BM_TrainIterationPlain<float>)->Name("BM_TrainIterationFloat");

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
                               {"BM_TrainIterationReal6", "BM_TrainIterationFloat"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
