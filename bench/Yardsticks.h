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
// What a user minding speed does beyond the formulas: the generator
// inline with the range of each draw known where it is drawn (no
// division), every loop over the weights in the order they lie in memory,
// the rate's schedule without a division, the noisy sample's pixels
// marked in a word.
#pragma once

#include <cstdint>

namespace alg::yardstick {

// The program's generator (base/Random.h, a 32-bit permuted congruential
// generator), written out inline: the same numbers from the same seed as
// Random::Fixed(seed). Uniform<N>() is Random::Uniform(N) with N known at
// compile time, so that both remainders become multiplications.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) {
    Next();
    state_ += seed;
    Next();
  }
  template <std::uint32_t N>
  int Uniform() {
    constexpr std::uint32_t threshold = (0u - N) % N;
    for (;;) {
      const std::uint32_t r = Next();
      if (r >= threshold) return static_cast<int>(r % N);
    }
  }

 private:
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005u + 1442695040888963407u;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  std::uint64_t state_ = 0;
};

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
void Recognize(Recognizer& r, Draws& rng, int digit, int k, double Uref, Tallies& t);

// The 40 thresholds m / 20 - 1 of a sweep, `samples` random digits each;
// returns the tallies of the last threshold, and adds every threshold's
// (the lines of the statistics files) to `lines` when it is not null.
Tallies Sweep(Recognizer& r, Draws& rng, int k, int samples, Tallies* lines = nullptr);

}  // namespace alg::yardstick
