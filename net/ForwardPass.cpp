#include "net/ForwardPass.h"

#include <cmath>

namespace alg {

Real6 Activation(Real6 x) {
  if (x < -30.0L) return -1.0L;
  if (x > 30.0L) return 1.0L;
  const long double e = std::exp(-static_cast<long double>(x));
  return (1.0L - e) / (e + 1.0L);
}

// Each neuron's running sum takes its terms in the formula's order and is
// rounded after each one. The ten sums of a layer are independent, so they
// advance side by side, term i of every neuron before term i + 1: the same
// values, computed with the ten roundings in flight at once. A step of ten
// terms is done in double (net/Real6.h), which gives the long double's
// Real6 wherever it can tell; a step it is unsure of is done again from the
// sums before it, in long double.
void ForwardPass(NetworkState& net, Pattern input) {
  std::array<Real6, kHidden> s = net.bias_h;
  for (int i = 0; i < kInputs; ++i) {
    const std::array<Real6, kHidden> before = s;
    Unsure unsure;
    for (int h = 0; h < kHidden; ++h) s[h] = AddExactTerm(before[h], net.W_ih[i][h], input[i], unsure);
    if (unsure) {
      const long double x = input[i];  // the element's signed value, -1 or +1
      for (int h = 0; h < kHidden; ++h) s[h] = before[h] + net.W_ih[i][h] * x;
    }
  }
  for (int h = 0; h < kHidden; ++h) net.hidden_out[h] = Activation(s[h]);

  std::array<Real6, kOutputs> t = net.bias_o;
  for (int h = 0; h < kHidden; ++h) {
    const std::array<Real6, kOutputs> before = t;
    Unsure unsure;
    for (int o = 0; o < kOutputs; ++o) t[o] = AddProductTerm(before[o], net.W_ho[h][o], net.hidden_out[h], unsure);
    if (unsure)
      for (int o = 0; o < kOutputs; ++o) t[o] = before[o] + net.W_ho[h][o] * net.hidden_out[h];
  }
  for (int o = 0; o < kOutputs; ++o) net.bp_out[o] = Activation(t[o]);
}

}  // namespace alg
