#include "net/Training.h"

#include <algorithm>
#include <cmath>

#include "net/ForwardPass.h"
#include "net/Lanes.h"

namespace alg {

namespace {

// One drawn starting value: r = 0..1000, then the sign.
Real6 DrawWeight(Random& rng) {
  const int r = rng.Uniform(1001);
  const int sign = rng.Uniform(2);
  return sign == 0 ? static_cast<long double>(r) / 2000.0L : -static_cast<long double>(r) / 2000.0L;
}

// s + (a x b) x c as long double computes it, done in double where that
// can be shown to give the same Real6 (else `unsure` is marked). With u =
// 2^-53 and no subnormals (three Real6 factors stay within 2^-384..2^381),
// the double products give q within 2u(1 + 2u)|q| of abc and the double
// sum d within u(1 + 2u)|d| of s + q; the long double products and sum
// add 2^-11 times as much. So the long double sum lies within
// 1.002u (|d| + 2|q|) <= 2.004u (|d| + |q|) of d; the bound taken,
// 4u (|d| + |q|), also covers the rounding of d +- bound, as in
// AddProductTerm.
// On lanes (net/Lanes.h): ab holds the double products a x b.
template <class D>
[[gnu::always_inline]] inline D AddTwoProductsTerm(D s, D ab, double c, lanes::BitsOf<D>& unsure) {
  const D q = ab * c;
  const D d = s + q;
  return lanes::RoundWithin(d, D((lanes::Abs(d) + lanes::Abs(q)) * 0x1p-51), unsure);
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
// AddTwoProductsTerm), and through long double where it cannot.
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

  std::array<Real6, kOutputs> delta_o;
  for (int o = 0; o < kOutputs; ++o) delta_o[o] = ((1.0L - y[o] * y[o]) * 0.5L) * (target[o] - y[o]);
  std::array<double, kOutputs> alfa_delta_o;  // the double products ALFA x delta_o[o]
  for (int o = 0; o < kOutputs; ++o) alfa_delta_o[o] = t.ALFA.Value() * delta_o[o].Value();

  // A row of ten side by side: all ten in double, the row again in long
  // double when any of them is unsure (so an overflow stops the iteration
  // at the same value as the formulas in their order).
  for (int j = 0; j < kOutputs; ++j) {
    net.bias_o[j] = net.bias_o[j] + alfa * delta_o[j];
    if (j < t.HiddenCount)
      StepOfTerms(
          net.W_ho[j],
          [&](std::size_t o, auto w, auto& unsure) ALG_INLINE {
            return AddTwoProductsTerm(w, lanes::Load<decltype(w)>(&alfa_delta_o[o]), z[j].Value(), unsure);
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
  for (int h = 0; h < kHidden; ++h) delta_h[h] = (delta_h[h] * 0.5L) * (1.0L - z[h] * z[h]);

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
  for (int i = 0; i < kInputs; ++i) {
    const std::int8_t xi = x[i];
    auto& row = net.W_ih[i];
    if (xi == 1 || xi == -1) {
      // A whole row of ten in double, again in long double when any term
      // is unsure; a neuron not in use keeps its value.
      using namespace lanes;
      const double* p = xi == 1 ? plus.data() : minus.data();
      std::array<DW, kParts> w;
      std::array<UW, kParts> u{};
      U2 u2{};
      #pragma GCC unroll 4
      for (std::size_t k = 0; k < kParts; ++k)
        w[k] = AddProductTerm(Load<DW>(&row[k * kWide]), Load<DW>(p + k * kWide), u[k]);
      const D2 w2 = AddProductTerm(Load<D2>(&row[8]), Load<D2>(p + 8), u2);
      if (!AnyTop(u, u2)) {
        std::array<Real6, kHidden> fast;
        Real6* to = t.HiddenCount == kHidden ? row.data() : fast.data();
        #pragma GCC unroll 4
        for (std::size_t k = 0; k < kParts; ++k) Store(to + k * kWide, w[k]);
        Store(to + 8, w2);
        if (t.HiddenCount != kHidden) std::copy_n(fast.begin(), t.HiddenCount, row.begin());
        continue;
      }
    }
    for (int h = 0; h < t.HiddenCount; ++h) row[h] = row[h] + (alfa * delta_h[h]) * static_cast<long double>(xi);
  }
  for (int h = 0; h < t.HiddenCount; ++h) net.bias_h[h] = net.bias_h[h] + alfa * delta_h[h];

  t.QuadError = 0.0L;
  for (int o = 0; o < kOutputs; ++o) {
    const long double e = target[o] - y[o];
    t.QuadError = t.QuadError + e * e;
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
