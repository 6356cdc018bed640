#include "net/ForwardPass.h"

#include <cmath>

namespace alg {

Real6 Activation(Real6 x) {
  if (x < -30.0L) return -1.0L;
  if (x > 30.0L) return 1.0L;
  const long double e = std::exp(-static_cast<long double>(x));
  return (1.0L - e) / (e + 1.0L);
}

void ForwardPass(NetworkState& net, Pattern input) {
  for (int h = 0; h < kHidden; ++h) {
    Real6 s = net.bias_h[h];
    for (int i = 0; i < kInputs; ++i) s = s + net.W_ih[i][h] * input[i];
    net.hidden_out[h] = Activation(s);
  }
  for (int o = 0; o < kOutputs; ++o) {
    Real6 s = net.bias_o[o];
    for (int h = 0; h < kHidden; ++h) s = s + net.W_ho[h][o] * net.hidden_out[h];
    net.bp_out[o] = Activation(s);
  }
}

}  // namespace alg
