#include "net/CompetitiveStage.h"

#include <cmath>

namespace alg {

// Every unit's sums take their terms in the formula's order, rounded after
// each one; the ten units are independent, so their sums advance side by
// side (term i of every unit before term i + 1): the same values, with the
// roundings of ten units in flight at once. As in ForwardPass, a step of
// ten terms (or ten quotients) is done in double, and again in long double
// when that is unsure. The winner is then chosen in unit order, which is
// what makes a tie go to the higher unit.
ALG_WIDE_VECTORS int CompetitiveNetInputs(NetworkState& net, Real6* best_out) {
  net.kh_in = net.hidden_out;

  // Length of each unit's weight vector: its bias and its ten weights.
  std::array<Real6, kOutputs> sum;
  for (int j = 0; j < kOutputs; ++j) sum[j] = net.bias_o[j] * net.bias_o[j];
  for (int i = 0; i < kHidden; ++i) {
    const auto& w = net.W_ho[i];
    StepOfTerms(
        sum,
        [&](std::size_t j, auto sj, auto& u) ALG_INLINE {
          const auto wj = lanes::Load<decltype(sj)>(&w[j]);
          return lanes::AddProductTerm(sj, decltype(sj)(wj * wj), u);
        },
        [&](std::size_t j, Real6 sj) { return sj + w[j] * w[j]; });
  }
  std::array<Real6, kOutputs> length;
  for (int j = 0; j < kOutputs; ++j) length[j] = std::sqrt(static_cast<long double>(sum[j]));

  // The normalised vectors and the net inputs. A unit of length 0 has no
  // direction: weights 0.0, net input 0.0, and no part in the choice. (Its
  // weights are divided by 1, and the quotients then replaced by 0.0.)
  std::array<Real6, kOutputs> input, divisor;
  for (int j = 0; j < kOutputs; ++j) input[j] = length[j] == 0.0L ? 0.0L : net.bias_o[j] / length[j];
  for (int j = 0; j < kOutputs; ++j) divisor[j] = length[j] == 0.0L ? Real6(1.0L) : length[j];
  for (int i = 0; i < kHidden; ++i) {
    const auto& w = net.W_ho[i];
    StepOfTerms(
        net.kh_weights[i],
        [&](std::size_t j, auto k, auto& u) ALG_INLINE {
          using D = decltype(k);
          return lanes::Quotient(lanes::Load<D>(&w[j]), lanes::Load<D>(&divisor[j]), u);
        },
        [&](std::size_t j, Real6) { return w[j] / divisor[j]; });
  }
  for (int j = 0; j < kOutputs; ++j)
    if (length[j] == 0.0L)
      for (int i = 0; i < kHidden; ++i) net.kh_weights[i][j] = 0.0L;
  for (int i = 0; i < kHidden; ++i) {
    const auto& k = net.kh_weights[i];
    const Real6 x = net.kh_in[i];
    StepOfTerms(
        input,
        [&](std::size_t j, auto nj, auto& u) ALG_INLINE {
          using D = decltype(nj);
          return lanes::AddProductTerm(nj, D(lanes::Load<D>(&k[j]) * x.Value()), u);
        },
        [&](std::size_t j, Real6 nj) { return nj + k[j] * x; });
  }
  net.kh_out = input;

  // Below every possible net input: unit-length weights over inputs in
  // -1..1 stay within +-sqrt(11).
  Real6 best = -1000.0L;
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    if (length[j] == 0.0L) continue;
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
