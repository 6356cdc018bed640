// Yardsticks: one training iteration as a user would write it for this
// shape in plain float and in plain double, built for AVX2 with fused
// multiply-adds at -O3 (bench/CMakeLists.txt), nothing rounded to the
// 6-byte reals. They show what the exact arithmetic costs against the
// fastest plain code, not a goal.
#pragma once

#include <cstdint>

namespace alg::yardstick {

inline constexpr int kInputs = 54, kHidden = 10, kOutputs = 10, kDigits = 10;

template <class T>
struct Network {
  alignas(32) T W_ih[kInputs][kHidden];
  alignas(32) T W_ho[kHidden][kOutputs];
  alignas(32) T bias_h[kHidden];
  alignas(32) T bias_o[kOutputs];
  alignas(32) T x[kDigits][kInputs];  // the patterns, -1 and 1
  T alfa = T(0.5);
  int hits = 0;
  T quad_error = 0;
};

// Whether the processor runs the yardsticks' build (AVX2 and FMA).
bool Runs();

// One iteration on the digit's pattern.
void Iteration(Network<float>& n, int digit);
void Iteration(Network<double>& n, int digit);

}  // namespace alg::yardstick
