#include "net/CompetitiveStage.h"

#include <cmath>

namespace alg {

int CompetitiveNetInputs(NetworkState& net, Real6* best_out) {
  net.kh_in = net.hidden_out;
  // Below every possible net input: unit-length weights over inputs in
  // -1..1 stay within +-sqrt(11).
  Real6 best = -1000.0L;
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    Real6 sum = net.bias_o[j] * net.bias_o[j];
    for (int i = 0; i < kHidden; ++i) sum = sum + net.W_ho[i][j] * net.W_ho[i][j];
    const Real6 length = std::sqrt(static_cast<long double>(sum));
    if (length == 0.0L) {  // no direction: out of the competition
      for (int i = 0; i < kHidden; ++i) net.kh_weights[i][j] = 0.0L;
      net.kh_out[j] = 0.0L;
      continue;
    }
    const Real6 nb = net.bias_o[j] / length;
    for (int i = 0; i < kHidden; ++i) net.kh_weights[i][j] = net.W_ho[i][j] / length;
    Real6 input = nb;
    for (int i = 0; i < kHidden; ++i) input = input + net.kh_weights[i][j] * net.kh_in[i];
    net.kh_out[j] = input;
    if (net.kh_out[j] >= best) {
      best = net.kh_out[j];
      winner = j;
    }
  }
  *best_out = best;
  return winner;
}

void CompetitiveStage(NetworkState& net, const Pattern& /*sample*/, Real6 Uref) {
  Real6 best;
  const int winner = CompetitiveNetInputs(net, &best);
  net.kh_decided = winner >= 0 && best >= Uref;
  if (!net.kh_decided) return;
  for (int j = 0; j < kOutputs; ++j) net.kh_out[j] = j == winner ? 1.0L : -1.0L;
}

}  // namespace alg
