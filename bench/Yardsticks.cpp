/*
 * Runs one incremental training step in plain float or double: forward pass, output update, hidden
 * update, then the error and the hit test. Both overloads of Iteration share one template, which
 * changes the caller's Network in place and uses alfa as the caller left it. Runs has to be asked
 * first, since a processor may lack the instructions.
 */
#include "bench/Yardsticks.h"

#include <cmath>

namespace alg::yardstick {

namespace {

template <class T>
T Sigmoid(T x) {
  // Past 30 the curve is flat; the cut also keeps exp from overflowing at large negative x, where
  // infinity over infinity would give NaN.
  if (x < T(-30)) return T(-1);
  if (x > T(30)) return T(1);
  const T e = std::exp(-x);
  return (T(1) - e) / (e + T(1));
}

template <class T>
void Step(Network<T>& n, int digit) {
  const T* x = n.x[digit];
  T target[kOutputs], z[kHidden], y[kOutputs], s[kHidden], t[kOutputs], delta_o[kOutputs], delta_h[kHidden];
  for (int o = 0; o < kOutputs; ++o) target[o] = o == digit ? T(1) : T(-1);
  for (int h = 0; h < kHidden; ++h) s[h] = n.bias_h[h];
  // With the inputs in the outer loop, the inner one runs along a contiguous row of W_ih and
  // advances all hidden sums together.
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) s[h] += n.W_ih[i][h] * x[i];
  for (int h = 0; h < kHidden; ++h) z[h] = Sigmoid(s[h]);
  for (int o = 0; o < kOutputs; ++o) t[o] = n.bias_o[o];
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) t[o] += n.W_ho[h][o] * z[h];
  for (int o = 0; o < kOutputs; ++o) y[o] = Sigmoid(t[o]);
  for (int o = 0; o < kOutputs; ++o) delta_o[o] = (T(1) - y[o] * y[o]) * T(0.5) * (target[o] - y[o]);
  for (int o = 0; o < kOutputs; ++o) n.bias_o[o] += n.alfa * delta_o[o];
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) n.W_ho[h][o] += n.alfa * delta_o[o] * z[h];
  for (int h = 0; h < kHidden; ++h) delta_h[h] = 0;
  // Reads W_ho after its update above, as PlainIteration in bench/TrainBench.cpp does; computing
  // this earlier would give different weights.
  for (int o = 0; o < kOutputs; ++o)
    for (int h = 0; h < kHidden; ++h) delta_h[h] += delta_o[o] * n.W_ho[h][o];
  for (int h = 0; h < kHidden; ++h) delta_h[h] = delta_h[h] * T(0.5) * (T(1) - z[h] * z[h]);
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) n.W_ih[i][h] += n.alfa * delta_h[h] * x[i];
  for (int h = 0; h < kHidden; ++h) n.bias_h[h] += n.alfa * delta_h[h];
  T quad = 0;
  int positive = 0;
  for (int o = 0; o < kOutputs; ++o) {
    quad += (target[o] - y[o]) * (target[o] - y[o]);
    positive += y[o] > 0;
  }
  n.quad_error = quad;
  // A hit needs the digit's output to be the only positive one, judged on the outputs from before
  // the update.
  n.hits += positive == 1 && y[digit] > 0;
}

}  // namespace

bool Runs() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

void Iteration(Network<float>& n, int digit) { Step(n, digit); }
void Iteration(Network<double>& n, int digit) { Step(n, digit); }

}  // namespace alg::yardstick
