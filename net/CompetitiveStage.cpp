#include "net/CompetitiveStage.h"

#include <array>
#include <cmath>
#include <cstring>

#include "base/RunError.h"
#include "net/Rows.h"

namespace alg {

namespace {

static_assert(kHidden == 10 && kOutputs == 10, "the stage's rows of ten side by side are the output units");

// What the output weights and biases give before any hidden activation
// comes in: each unit's length, its bias over its length, and the
// normalised weights. They are the same values for as long as W_ho and
// bias_o are the same bits, so the last ones a thread made are kept with
// the weights and biases they were made from, and made again only when
// those differ (a sweep or an experiment asks for thousands of samples of
// one network; training changes the weights at every iteration, and each
// thread keeps its own).
struct Normalised {
  std::array<std::array<Real6, kOutputs>, kHidden> W_ho;
  std::array<Real6, kOutputs> bias_o;
  std::array<bool, kOutputs> noDirection;  // length 0
  std::array<Real6, kOutputs> input;       // the bias over the length
  std::array<std::array<Real6, kOutputs>, kHidden> kh_weights;
  bool made = false;
};

// Every unit's sums take their terms in the formula's order, rounded after
// each one; the ten units are independent, so their sums advance side by
// side (term i of every unit before term i + 1): the same values, with the
// roundings of ten units in flight at once. As in ForwardPass, a step of
// ten terms (or ten quotients) is done in double, and again in long double
// when that is unsure.
template <class L>
[[gnu::always_inline]] inline void Normalise(const NetworkState& net, Normalised& n) {
  n.made = false;  // until the end: an overflow leaves nothing made
  // Length of each unit's weight vector: its bias and its ten weights.
  std::array<Real6, kOutputs> sum;
  for (int j = 0; j < kOutputs; ++j) sum[j] = net.bias_o[j] * net.bias_o[j];
  for (int i = 0; i < kHidden; ++i) {
    const auto& w = net.W_ho[i];
    StepOfTerms<L>(
        sum,
        [&](std::size_t j, auto sj, auto& u) ALG_INLINE {
          const auto wj = lanes::Load<decltype(sj)>(&w[j]);
          return lanes::AddProductTerm(sj, decltype(sj)(wj * wj), u);
        },
        [&](std::size_t j, Real6 sj) { return sj + w[j] * w[j]; });
  }
  std::array<Real6, kOutputs> length;
  for (int j = 0; j < kOutputs; ++j) length[j] = std::sqrt(static_cast<long double>(sum[j]));

  // The normalised vectors. A unit of length 0 has no direction: weights
  // 0.0, net input 0.0, and no part in the choice. (Its weights are
  // divided by 1, and the quotients then replaced by 0.0.)
  std::array<Real6, kOutputs> divisor;
  for (int j = 0; j < kOutputs; ++j) n.noDirection[j] = length[j] == 0.0L;
  for (int j = 0; j < kOutputs; ++j) n.input[j] = n.noDirection[j] ? 0.0L : net.bias_o[j] / length[j];
  for (int j = 0; j < kOutputs; ++j) divisor[j] = n.noDirection[j] ? Real6(1.0L) : length[j];
  for (int i = 0; i < kHidden; ++i) {
    const auto& w = net.W_ho[i];
    StepOfTerms<L>(
        n.kh_weights[i],
        [&](std::size_t j, auto k, auto& u) ALG_INLINE {
          using D = decltype(k);
          return lanes::Quotient(lanes::Load<D>(&w[j]), lanes::Load<D>(&divisor[j]), u);
        },
        [&](std::size_t j, Real6) { return w[j] / divisor[j]; });
  }
  for (int j = 0; j < kOutputs; ++j)
    if (n.noDirection[j])
      for (int i = 0; i < kHidden; ++i) n.kh_weights[i][j] = 0.0L;
  n.W_ho = net.W_ho;
  n.bias_o = net.bias_o;
  n.made = true;
}

// The same bits, not equal values: a comparison of values would take -0
// for +0, which need not give the same bits downstream, so the cache
// holds only while every byte is unchanged (a Real6 is one double, with
// no padding to compare).
bool SameBits(const NetworkState& net, const Normalised& n) {
  static_assert(sizeof(Real6) == sizeof(double));
  return n.made &&
         std::memcmp(&n.W_ho, &net.W_ho, sizeof n.W_ho) == 0 &&      // NOLINT(bugprone-suspicious-memory-comparison)
         std::memcmp(&n.bias_o, &net.bias_o, sizeof n.bias_o) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

// One term of the ten net inputs: the normalised weights of hidden
// neuron i times its activation x.
template <class L>
[[gnu::always_inline]] inline void NetInputStep(std::array<Real6, kOutputs>& input,
                                                const std::array<Real6, kOutputs>& k, Real6 x) {
  StepOfTerms<L>(
      input,
      [&](std::size_t j, auto nj, auto& u) ALG_INLINE {
        using D = decltype(nj);
        return lanes::AddProductTerm(nj, D(lanes::Load<D>(&k[j]) * x.Value()), u);
      },
      [&](std::size_t j, Real6 nj) { return nj + k[j] * x; });
}

// The winner, chosen in unit order, which is what makes a tie go to the
// higher unit. Below every possible net input: unit-length weights over
// inputs in -1..1 stay within +-sqrt(11). The comparisons are on the
// doubles: a Real6 is one exactly, and widening keeps the order.
int Winner(const Normalised& n, const std::array<Real6, kOutputs>& input, Real6* bestOut) {
  Real6 best = Real6::OfExactly(-1000.0);
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    if (n.noDirection[j]) continue;
    if (input[j].Value() >= best.Value()) {
      best = input[j];
      winner = j;
    }
  }
  *bestOut = best;
  return winner;
}

thread_local Normalised normalised;

// The net inputs, then the winner.
template <class L>
[[gnu::always_inline]] inline int CompetitiveNetInputsIn(NetworkState& net, Real6* bestOut) {
  net.kh_in = net.hidden_out;
  if (!SameBits(net, normalised)) Normalise<L>(net, normalised);
  const Normalised& n = normalised;
  net.kh_weights = n.kh_weights;
  std::array<Real6, kOutputs> input = n.input;
  for (int i = 0; i < kHidden; ++i) NetInputStep<L>(input, net.kh_weights[i], net.kh_in[i]);
  net.kh_out = input;
  return Winner(n, input, bestOut);
}

// Two samples' net inputs, their two chains of steps side by side: the
// normalised weights checked (and made) and copied once for both, or not
// at all when the caller holds them (the last call's, unchanged).
template <class L>
[[gnu::always_inline]] inline void CompetitiveNetInputsOfTwoIn(NetworkState& net, const std::array<Real6, kHidden>& a,
                                                               const std::array<Real6, kHidden>& b,
                                                               CompetitiveInputs& ra, CompetitiveInputs& rb,
                                                               bool held) {
  net.kh_in = a;
  if (!held) {
    if (!SameBits(net, normalised)) Normalise<L>(net, normalised);
    net.kh_weights = normalised.kh_weights;
  }
  const Normalised& n = normalised;
  ra.input = rb.input = n.input;
  for (int i = 0; i < kHidden; ++i) {
    ProductStepOfTwo<L>(ra.input, rb.input, net.kh_weights[i], a[i], b[i]);
  }
  ra.winner = Winner(n, ra.input, &ra.best);
  rb.winner = Winner(n, rb.input, &rb.best);
}

ALG_TARGET_AVX512 int CompetitiveNetInputs512(NetworkState& net, Real6* bestOut) {
  return CompetitiveNetInputsIn<lanes::Layout512>(net, bestOut);
}
ALG_TARGET_AVX2 int CompetitiveNetInputs256(NetworkState& net, Real6* bestOut) {
  return CompetitiveNetInputsIn<lanes::Layout256>(net, bestOut);
}
int CompetitiveNetInputs128(NetworkState& net, Real6* bestOut) {
  return CompetitiveNetInputsIn<lanes::Layout128>(net, bestOut);
}

int CompetitiveNetInputsOnPath(NetworkState& net, Real6* bestOut) {
  return OnActivePath(CompetitiveNetInputs512, CompetitiveNetInputs256, CompetitiveNetInputs128)(net, bestOut);
}

ALG_TARGET_AVX512 void CompetitiveNetInputsOfTwo512(NetworkState& net, const std::array<Real6, kHidden>& a,
                                                    const std::array<Real6, kHidden>& b, CompetitiveInputs& ra,
                                                    CompetitiveInputs& rb, bool held) {
  CompetitiveNetInputsOfTwoIn<lanes::Layout512>(net, a, b, ra, rb, held);
}
ALG_TARGET_AVX2 void CompetitiveNetInputsOfTwo256(NetworkState& net, const std::array<Real6, kHidden>& a,
                                                  const std::array<Real6, kHidden>& b, CompetitiveInputs& ra,
                                                  CompetitiveInputs& rb, bool held) {
  CompetitiveNetInputsOfTwoIn<lanes::Layout256>(net, a, b, ra, rb, held);
}
void CompetitiveNetInputsOfTwo128(NetworkState& net, const std::array<Real6, kHidden>& a,
                                  const std::array<Real6, kHidden>& b, CompetitiveInputs& ra, CompetitiveInputs& rb,
                                  bool held) {
  CompetitiveNetInputsOfTwoIn<lanes::Layout128>(net, a, b, ra, rb, held);
}

// The lengths again as the formulas order them, unit by unit and term by
// term, in long double: only after an overflow (the only values that can
// overflow are the sums of squares), so that its message names the value
// the formulas reach first.
[[noreturn]] void OverflowInFormulaOrder(const NetworkState& net, const RunError& seen) {
  for (int j = 0; j < kOutputs; ++j) {
    Real6 sum = net.bias_o[j] * net.bias_o[j];
    for (int i = 0; i < kHidden; ++i) sum = sum + net.W_ho[i][j] * net.W_ho[i][j];
  }
  throw seen;
}

}  // namespace

int CompetitiveNetInputs(NetworkState& net, Real6* bestOut) {
  try {
    return CompetitiveNetInputsOnPath(net, bestOut);
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) throw;
    OverflowInFormulaOrder(net, e);
  }
}

void CompetitiveNetInputsOfTwo(NetworkState& net, const std::array<Real6, kHidden>& a,
                               const std::array<Real6, kHidden>& b, CompetitiveInputs& ra, CompetitiveInputs& rb,
                               bool held) {
  try {
    OnActivePath(CompetitiveNetInputsOfTwo512, CompetitiveNetInputsOfTwo256, CompetitiveNetInputsOfTwo128)(
        net, a, b, ra, rb, held);
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) throw;
    OverflowInFormulaOrder(net, e);
  }
}

void CompetitiveStage(NetworkState& net, Real6 Uref, const std::array<Real6, kHidden>& hidden,
                      const CompetitiveInputs& r) {
  net.kh_in = hidden;
  net.kh_out = r.input;
  net.kh_decided = r.winner >= 0 && r.best.Value() >= Uref.Value();
  if (!net.kh_decided) return;
  for (int j = 0; j < kOutputs; ++j) net.kh_out[j] = Real6::OfExactly(j == r.winner ? 1.0 : -1.0);
}

void CompetitiveStage(NetworkState& net, Real6 Uref) {
  CompetitiveInputs r;
  r.winner = CompetitiveNetInputs(net, &r.best);
  r.input = net.kh_out;
  CompetitiveStage(net, Uref, net.kh_in, r);
}

}  // namespace alg
