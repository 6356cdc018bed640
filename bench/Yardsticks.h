// Yardsticks: the network's work as a user would write it for this shape
// in plain float and double, nothing rounded to the 6-byte reals, built at
// -O3 for the processor the benchmarks run on, with fused multiply-adds
// (bench/CMakeLists.txt). They show what the exact arithmetic costs
// against fast plain code, not a goal:
// - one training iteration (the formulas in their order);
// - one forward pass and the competitive stage, the output weights made
//   unit length once for the network (as the program keeps them);
// - one recognition of a noisy sample (the noise, both stages, the
//   tallies) and a whole sweep of 40 thresholds, likewise.
#pragma once

#include <cstdint>

#include "base/Random.h"

namespace alg::yardstick {

inline constexpr int kInputs = 54, kHidden = 10, kOutputs = 10, kDigits = 10;

template <class T>
struct Network {
  alignas(64) T W_ih[kInputs][kHidden];
  alignas(64) T W_ho[kHidden][kOutputs];
  alignas(64) T bias_h[kHidden];
  alignas(64) T bias_o[kOutputs];
  alignas(64) T x[kDigits][kInputs];  // the patterns, -1 and 1
  T alfa = T(0.5);
  int hits = 0;
  T quad_error = 0;
};

// One iteration on the digit's pattern.
void Iteration(Network<float>& n, int digit);
void Iteration(Network<double>& n, int digit);

// A network for recognition in double, with what the competitive stage
// takes from the output layer made once by Normalise.
struct Recognizer {
  alignas(64) double W_ih[kInputs][kHidden];
  alignas(64) double W_ho[kHidden][kOutputs];
  alignas(64) double bias_h[kHidden];
  alignas(64) double bias_o[kOutputs];
  std::int8_t patterns[kDigits][kInputs];
  // Made by Normalise: unit-length weights, the bias over the length, and
  // whether a unit has a direction at all (length not 0).
  alignas(64) double kh_weights[kHidden][kOutputs];
  alignas(64) double kh_bias[kOutputs];
  bool direction[kOutputs];
  // Written by each pass.
  alignas(64) double hidden_out[kHidden];
  alignas(64) double bp_out[kOutputs];
  alignas(64) double kh_out[kOutputs];
  bool kh_decided = false;
};
void Normalise(Recognizer& r);

// The forward pass and the competitive stage: with the sums one after the
// other as the formulas are written, or a layer's ten sums side by side.
void ForwardAndCompetition(Recognizer& r, const std::int8_t* input, double Uref);
void ForwardAndCompetitionSideBySide(Recognizer& r, const std::int8_t* input, double Uref);

// Correct, undecided and wrong, of each stage.
struct Tallies {
  int bp[3] = {}, kh[3] = {};
};

// One noisy sample of the digit, k of its pixels inverted (the same draws
// as the program's), both decisions, tallied.
void Recognize(Recognizer& r, Random& rng, int digit, int k, double Uref, Tallies& t);

// The 40 thresholds m / 20 - 1 of a sweep, `samples` random digits each;
// returns the tallies of the last threshold, and adds every threshold's
// (the lines of the statistics files) to `lines` when it is not null.
Tallies Sweep(Recognizer& r, Random& rng, int k, int samples, Tallies* lines = nullptr);

}  // namespace alg::yardstick
