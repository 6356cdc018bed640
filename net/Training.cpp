#include "net/Training.h"

#include <array>
#include <bit>
#include <cstdint>

#include "net/ForwardPass.h"

namespace alg {

// The rows of ten side by side (net/Real6.h) hold a hidden layer's or an
// output layer's values alike, and the output biases are drawn in the
// hidden neurons' loop.
static_assert(kHidden == 10 && kOutputs == 10);

namespace {

// One drawn starting value: r = 0..1000, then the sign.
Real6 DrawWeight(Random& rng) {
  const int r = rng.Uniform(1001);
  const int sign = rng.Uniform(2);
  return sign == 0 ? static_cast<long double>(r) / 2000.0L : -static_cast<long double>(r) / 2000.0L;
}

}  // namespace

void InitWeights(NetworkState& net, Random& rng, int hidden) {
  rng.Reseed();
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) {
      const Real6 w = DrawWeight(rng);
      net.W_ih[i][h] = h < hidden ? w : Real6();
    }
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) {
      const Real6 w = DrawWeight(rng);
      net.W_ho[h][o] = h < hidden ? w : Real6();
    }
  for (int h = 0; h < kHidden; ++h) {
    const Real6 b = DrawWeight(rng);
    net.bias_h[h] = h < hidden ? b : Real6();
    net.bias_o[h] = DrawWeight(rng);  // all ten output biases are drawn values
  }
}

TrainingState StartTraining(NetworkState& net, Random& rng, int hidden, Real6 alfaBase) {
  InitWeights(net, rng, hidden);
  TrainingState t;
  t.HiddenCount = hidden;
  t.AlfaBase = alfaBase;
  t.ALFA = t.AlfaBase;
  rng.Reseed();
  return t;
}

// Every formula as long double computes it, each stored value rounded to a
// Real6 once; a product inside a formula, such as ALFA x delta_o[o], is not
// stored. The 640 weight updates and the hidden sums go through double
// where a bound shows the same Real6 (see AddProductTerm and
// AddTwoProductsTerm in net/Lanes.h), and through long double where it
// cannot.
ALG_WIDE_VECTORS void TrainIteration(NetworkState& net, Random& rng, TrainingState& t) {
  std::array<Real6, kOutputs> target;
  target.fill(-1.0L);
  t.TrainDigit = rng.Uniform(kDigits);
  target[t.TrainDigit] = 1.0L;
  const Pattern& x = net.patterns[t.TrainDigit];
  ForwardPass(net, x);
  const std::array<Real6, kOutputs> y = net.bp_out;
  const std::array<Real6, kHidden> z = net.hidden_out;
  const long double alfa = t.ALFA;

  // The deltas in double (lanes::OutputDelta), unsure lanes in long double.
  std::array<Real6, kOutputs> delta_o;
  {
    const RowInDouble r = TermsOfRow(y, [&](std::size_t o, auto yo, auto& unsure) ALG_INLINE {
      return lanes::OutputDelta(yo, lanes::Load<decltype(yo)>(&target[o]), unsure);
    });
    StoreRow(delta_o, r);
    for (unsigned bits = lanes::TopBits(r.u, r.u2); bits; bits &= bits - 1) {
      const int o = std::countr_zero(bits);
      delta_o[o] = ((1.0L - y[o] * y[o]) * 0.5L) * (target[o] - y[o]);
    }
  }
  std::array<double, kOutputs> alfa_delta_o;  // the double products ALFA x delta_o[o]
  for (int o = 0; o < kOutputs; ++o) alfa_delta_o[o] = t.ALFA.Value() * delta_o[o].Value();

  // The output biases first, all ten in double (a Real6 plus the long
  // double product ALFA x delta_o[o]: AddProductTerm's case). When all are
  // shown, none overflows, and the rows alone can stop the iteration, in
  // their order; otherwise biases and rows go in the formulas' order.
  const RowInDouble biases = TermsOfRow(net.bias_o, [&](std::size_t o, auto b, auto& unsure) ALG_INLINE {
    return lanes::AddProductTerm(b, lanes::Load<decltype(b)>(&alfa_delta_o[o]), unsure);
  });
  const bool biases_shown = !lanes::AnyTop(biases.u, biases.u2);
  if (biases_shown) StoreRow(net.bias_o, biases);
  // A row of ten weights side by side: all ten in double, the row again in long
  // double when any of them is unsure (so an overflow stops the iteration
  // at the same value as the formulas in their order).
  for (int j = 0; j < kOutputs; ++j) {
    if (!biases_shown) net.bias_o[j] = net.bias_o[j] + alfa * delta_o[j];
    if (j < t.HiddenCount)
      StepOfTerms(
          net.W_ho[j],
          [&](std::size_t o, auto w, auto& unsure) ALG_INLINE {
            return lanes::AddTwoProductsTerm(w, lanes::Load<decltype(w)>(&alfa_delta_o[o]), z[j].Value(), unsure);
          },
          [&](std::size_t o, Real6 w) { return Real6(w + (alfa * delta_o[o]) * z[j]); });
  }

  // With the hidden-to-output weights just updated; a row of zeros (a
  // neuron not in use) gives 0.
  // The ten sums side by side, each term s + delta_o[o] x W_ho[h][o] a
  // Real6 plus the long double product of two Real6: AddProductTerm's case.
  // The lanes take hidden neurons side by side: the weights by output unit.
  std::array<std::array<double, kHidden>, kOutputs> w_ho_by_o;
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) w_ho_by_o[o][h] = net.W_ho[h][o].Value();
  std::array<Real6, kHidden> delta_h{};
  for (int o = 0; o < kOutputs; ++o)
    StepOfTerms(
        delta_h,
        [&](std::size_t h, auto s, auto& unsure) ALG_INLINE {
          using D = decltype(s);
          return lanes::AddProductTerm(s, D(lanes::Load<D>(&w_ho_by_o[o][h]) * delta_o[o].Value()), unsure);
        },
        [&](std::size_t h, Real6 s) { return Real6(s + delta_o[o] * net.W_ho[h][o]); });
  // delta_h = (s / 2)(1 - z^2) in double (lanes::HiddenDelta), unsure
  // lanes in long double.
  {
    const std::array<Real6, kHidden> sums = delta_h;
    const RowInDouble r = TermsOfRow(sums, [&](std::size_t h, auto s, auto& unsure) ALG_INLINE {
      return lanes::HiddenDelta(s, lanes::Load<decltype(s)>(&z[h]), unsure);
    });
    StoreRow(delta_h, r);
    for (unsigned bits = lanes::TopBits(r.u, r.u2); bits; bits &= bits - 1) {
      const int h = std::countr_zero(bits);
      delta_h[h] = (sums[h] * 0.5L) * (1.0L - z[h] * z[h]);
    }
  }

  // W_ih[i][h] + (ALFA x delta_h[h]) x x[i]. For an element of +-1 the
  // last product is exact, and the long double product ALFA x delta_h[h]
  // with its sign changed is the long double product ALFA x (-delta_h[h]),
  // so the formula is W + ALFA x (delta_h[h] x x[i]): a Real6 plus the long
  // double product of two Real6, AddProductTerm's case. An element of any
  // other value (a pattern file may hold any byte) goes the long double
  // way, as does any term AddProductTerm cannot show.
  // The double products ALFA x delta_h[h] and their negatives, made once.
  std::array<double, kHidden> plus, minus;
  for (int h = 0; h < kHidden; ++h) {
    plus[h] = t.ALFA.Value() * delta_h[h].Value();
    minus[h] = -plus[h];
  }
  // A row of ten in double without a branch: an unsure term keeps its
  // weight, as does a neuron not in use, and the unsure ones (and the rows
  // of other elements) are done in long double after the loop, in row and
  // lane order, so an overflow stops at the value the formulas in their
  // order stop at (no term shown in double overflows).
  const KeptLanes kept = LanesFrom(t.HiddenCount);
  std::array<std::uint16_t, kInputs> later;
  unsigned any_later = 0;
  for (int i = 0; i < kInputs; ++i) {
    const std::int8_t xi = x[i];
    if (xi == 1 || xi == -1) {
      const double* p = xi == 1 ? plus.data() : minus.data();
      later[i] = static_cast<std::uint16_t>(StepOrDefer(
          net.W_ih[i],
          [&](std::size_t h, auto w, auto& unsure) ALG_INLINE {
            return lanes::AddProductTerm(w, lanes::Load<decltype(w)>(p + h), unsure);
          },
          kept));
    } else {
      later[i] = static_cast<std::uint16_t>(~kept.bits & 0x3FF);
    }
    any_later |= later[i];
  }
  if (any_later)
    for (int i = 0; i < kInputs; ++i)
      for (unsigned lanes = later[i]; lanes; lanes &= lanes - 1) {
        const int h = std::countr_zero(lanes);
        auto& w = net.W_ih[i][h];
        w = w + (alfa * delta_h[h]) * static_cast<long double>(x[i]);
      }
  // The hidden biases as the input weights: AddProductTerm's case, in
  // double without a branch, the lanes it cannot show after, in order.
  const unsigned biases_later = StepOrDefer(
      net.bias_h,
      [&](std::size_t h, auto b, auto& unsure) ALG_INLINE {
        return lanes::AddProductTerm(b, lanes::Load<decltype(b)>(&plus[h]), unsure);
      },
      kept);
  for (unsigned bits = biases_later; bits; bits &= bits - 1) {
    const int h = std::countr_zero(bits);
    net.bias_h[h] = net.bias_h[h] + alfa * delta_h[h];
  }

  // The error, a running sum of (target - y)^2 stored after every term,
  // in double (lanes::ErrorStep); again in long double when any step is
  // unsure.
  {
    double quad = 0.0;
    std::uint64_t unsure = 0;
    for (int o = 0; o < kOutputs; ++o) {
      quad = lanes::ErrorStep(quad, target[o].Value(), y[o].Value(), unsure);
    }
    if (!lanes::AnyTop(unsure)) {
      t.QuadError = Real6::OfExactly(quad);
    } else {
      t.QuadError = 0.0L;
      for (int o = 0; o < kOutputs; ++o) {
        const long double e = target[o] - y[o];
        t.QuadError = t.QuadError + e * e;
      }
    }
  }

  int positive = 0, which = -1;
  for (int o = 0; o < kOutputs; ++o)
    if (y[o] > 0.0L) {
      ++positive;
      which = o;
    }
  t.Hit = positive == 1 && which == t.TrainDigit;
  if (t.Hit) ++t.HitCount;
}

std::optional<int16_t> AdvanceIteration(TrainingState& t) {
  ++t.Iteration;
  t.ALFA = t.AlfaBase * (1.0L - static_cast<long double>(t.Iteration) / 20001.0L);
  if ((t.Iteration - 1) % kHitWindow != 0) return std::nullopt;
  const int16_t closed = t.HitCount;
  t.HitCount = 0;
  return closed;
}

}  // namespace alg
