// The forward pass written straight from its formulas, every term in long
// double and stored in a Real6: the reference the production code and the
// training iteration are checked against, bit for bit.
#pragma once

#include <cmath>

#include "net/NetworkState.h"

namespace alg::test {

inline Real6 StraightActivation(Real6 x) {
  if (x < -30.0L) return -1.0L;
  if (x > 30.0L) return 1.0L;
  const long double e = std::exp(-static_cast<long double>(x));
  return (1.0L - e) / (e + 1.0L);
}

inline void StraightForwardPass(NetworkState& net, Pattern input) {
  std::array<Real6, kHidden> s = net.bias_h;
  for (int i = 0; i < kInputs; ++i) {
    const long double x = input[i];
    for (int h = 0; h < kHidden; ++h) s[h] = s[h] + net.W_ih[i][h] * x;
  }
  for (int h = 0; h < kHidden; ++h) net.hidden_out[h] = StraightActivation(s[h]);

  std::array<Real6, kOutputs> t = net.bias_o;
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) t[o] = t[o] + net.W_ho[h][o] * net.hidden_out[h];
  for (int o = 0; o < kOutputs; ++o) net.bp_out[o] = StraightActivation(t[o]);
}

}  // namespace alg::test
