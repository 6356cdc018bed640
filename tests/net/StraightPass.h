// The forward pass written straight from its formulas, neuron by neuron
// and term by term, every term in long double and stored in a Real6: the
// reference the production code and the training iteration are checked
// against, bit for bit, and for the value an overflow names.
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
  for (int h = 0; h < kHidden; ++h) {
    Real6 s = net.bias_h[h];
    for (int i = 0; i < kInputs; ++i) s = s + net.W_ih[i][h] * static_cast<long double>(input[i]);
    net.hidden_out[h] = StraightActivation(s);
  }
  for (int o = 0; o < kOutputs; ++o) {
    Real6 t = net.bias_o[o];
    for (int h = 0; h < kHidden; ++h) t = t + net.W_ho[h][o] * net.hidden_out[h];
    net.bp_out[o] = StraightActivation(t);
  }
}

}  // namespace alg::test
