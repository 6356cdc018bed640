#include "net/Training.h"

#include <array>
#include <bit>
#include <cstdint>

#include "base/RunError.h"
#include "net/ForwardPass.h"
#include "net/Rows.h"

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

TrainingState ContinueTraining(Real6 alfaBase) {
  TrainingState t;
  t.HiddenCount = kHidden;
  t.AlfaBase = alfaBase;
  t.ALFA = t.AlfaBase;
  return t;
}

namespace {

// The windows of the input-weight update (below). kWindowLow and
// kWindowHigh (net/Lanes.h) bound the weights, these the steps.
constexpr double kStepLow = 0x1p-63;
constexpr double kStepHigh = 0x1p112;

// The rows of the input weights in double, the range tested on every term
// (kChecked) or not; returns the lanes of each row left for the long
// double, lane j as bit j, in later.
template <class L, bool kChecked>
[[gnu::always_inline]] inline unsigned InputWeightRows(NetworkState& net, const Pattern& x, const double* plus,
                                                       const double* minus, const std::uint64_t* magnitude,
                                                       const KeptLanes<L>& kept,
                                                       std::array<std::uint16_t, kInputs>& later) {
  unsigned anyLater = 0;
  for (int i = 0; i < kInputs; ++i) {
    const std::int8_t xi = x[i];
    if (xi == 1 || xi == -1) {
      const double* p = xi == 1 ? plus : minus;
      later[i] = static_cast<std::uint16_t>(StepOrDefer<L>(
          net.W_ih[i],
          [&](std::size_t h, auto w, auto& unsure) ALG_INLINE {
            using D = decltype(w);
            if constexpr (kChecked)
              return lanes::AddProductTerm(w, lanes::Load<D>(p + h), unsure);
            else
              return lanes::AddStepInWindow(w, lanes::Load<D>(p + h), lanes::Load<lanes::BitsOf<D>>(magnitude + h),
                                            unsure);
          },
          kept));
    } else {
      later[i] = static_cast<std::uint16_t>(~kept.bits & 0x3FF);
    }
    anyLater |= later[i];
  }
  return anyLater;
}

// The hidden error sums again as the formulas order them, neuron by
// neuron and term by term, in long double: only after an overflow, so that
// its message names the value the formulas reach first (the row of ten
// side by side reaches a later neuron's first when its term comes
// earlier). Every value is the same in either order.
[[noreturn]] void HiddenSumsOverflowInFormulaOrder(const NetworkState& net, const std::array<Real6, kOutputs>& delta_o,
                                                   const RunError& seen) {
  for (int h = 0; h < kHidden; ++h) {
    Real6 s = 0.0L;
    for (int o = 0; o < kOutputs; ++o) s = s + delta_o[o] * net.W_ho[h][o];
  }
  throw seen;
}

// The range test can go from the 540 terms when the weights and the
// steps lie in windows where no term can leave the range. With w =
// W_ih[i][h] and P the long double product ALFA x delta_h[h] (its product
// by x[i] = +-1 exact), the formula stores the Real6 of v, w + P rounded
// at 64 bits:
// - the weights: w is 0 or has a magnitude from kWindowLow = 2^-88 to
//   kWindowHigh = 2^112, as ForwardPass has just seen (weightsInWindow) on
//   these very weights. Every path that writes an input weight: InitWeights
//   and a network file's load (before any iteration), this loop (each
//   weight once, after reading it) and the long double terms after it (on
//   the values the loop kept). None runs between the forward pass and the
//   loop, so the window is checked afresh every iteration and need not be
//   kept by any writer;
// - the steps: the double product p = ALFA x delta_h[h] is 0 or has a
//   magnitude from kStepLow = 2^-63 to kStepHigh = 2^112, checked here for
//   the ten. p is 0 exactly when P is (a product of two Real6 is 0 or at
//   least 2^-256, nowhere near double's underflow), and both round the same
//   product, within 2^-53 and 2^-64 of it: so P is 0 or 2^-64 <= |P| < 2^113;
// - below: w, 40 bits and at least 2^-88, is a multiple of 2^-127; so is
//   P, 64 bits and at least 2^-64; so is their sum, and its rounding at 64
//   bits (exact below 2^-64, else a multiple of a last bit of at least
//   2^-127). v is 0 or at least 2^-127 in magnitude, and so is its Real6:
//   never the 2^-128 or less that InRange sends to the long double. The
//   double sum d of w and p (53 bits, at least 2^-63: a multiple of
//   2^-115) is a multiple of 2^-127 likewise;
// - above: |v| <= (2^112 + 2^113)(1 + 2^-64) < 2^114, far below the largest
//   Real6 (about 2^127).
// A term shown is v's Real6 (AddStepInWindow's proof in net/Lanes.h,
// which needs d normal and far from the largest double), and InRange's
// test could only pass: AddStepInWindow leaves it out, with a cheaper test
// of its own for the rounding. Outside either window every term is tested
// as before (AddProductTerm). The margins are wide (2^39 and
// more above the smallest Real6, 2^-13 below the largest). Either upper end
// at the largest Real6 lets an overflow through unseen; the lower ends let
// a sum below 2^-128 through only both at 2^-128 together (with one of them
// kept, such a sum is a cancellation, |d| < |p|, that AddStepInWindow
// sends to the long double), and the test of the windows fails then.
// What an iteration that may overflow writes, as it was before: the
// input weights (before an update outside the windows) and the output
// weights and the biases (before an iteration that OutputSideBounded
// cannot clear).
struct KeptWeights {
  decltype(NetworkState::W_ih) W_ih;
  decltype(NetworkState::W_ho) W_ho;
  decltype(NetworkState::bias_h) bias_h;
  decltype(NetworkState::bias_o) bias_o;
  bool inputKept = false, outputsKept = false;
};

template <class L>
[[gnu::always_inline]] inline void UpdateInputWeightsIn(NetworkState& net, const Pattern& x,
                                                        const std::array<Real6, kHidden>& delta_h, Real6 alfaReal,
                                                        int hidden, bool weightsInWindow,
                                                        KeptWeights* keptOutside = nullptr) {
  const long double alfa = alfaReal;
  // W_ih[i][h] + (ALFA x delta_h[h]) x x[i]. For an element of +-1 the
  // last product is exact, and the long double product ALFA x delta_h[h]
  // with its sign changed is the long double product ALFA x (-delta_h[h]),
  // so the formula is W + ALFA x (delta_h[h] x x[i]): a Real6 plus the long
  // double product of two Real6, AddProductTerm's case. An element of any
  // other value (a pattern file may hold any byte) goes the long double
  // way, as does any term AddProductTerm cannot show.
  // The double products ALFA x delta_h[h] and their negatives, made once.
  std::array<double, kHidden> plus, minus;
  std::array<std::uint64_t, kHidden> magnitude;  // of the steps' bits
  for (int h = 0; h < kHidden; ++h) {
    plus[h] = alfaReal.Value() * delta_h[h].Value();
    minus[h] = -plus[h];
    magnitude[h] = std::bit_cast<std::uint64_t>(plus[h]) & ~lanes::kSign;
  }
  // A row of ten in double without a branch: an unsure term keeps its
  // weight, as does a neuron not in use, and the unsure ones (and the rows
  // of other elements) are done in long double after the loop, in row and
  // lane order, so an overflow stops at the value the formulas in their
  // order stop at (no term shown in double overflows).
  const KeptLanes<L> kept = LanesFrom<L>(hidden);
  bool stepsInWindow = true;
  for (const double step : plus) {
    const double m = step < 0 ? -step : step;
    stepsInWindow = stepsInWindow && (m == 0.0 || (m >= kStepLow && m <= kStepHigh));
  }
  // Inside the windows no term can overflow (above); outside them one
  // may, and a caller that takes the iteration back keeps the weights.
  if (keptOutside && !(weightsInWindow && stepsInWindow)) {
    keptOutside->W_ih = net.W_ih;
    keptOutside->inputKept = true;
  }
  std::array<std::uint16_t, kInputs> later;
  const unsigned anyLater =
      weightsInWindow && stepsInWindow
          ? InputWeightRows<L, false>(net, x, plus.data(), minus.data(), magnitude.data(), kept, later)
          : InputWeightRows<L, true>(net, x, plus.data(), minus.data(), magnitude.data(), kept, later);
  if (anyLater)
    for (int i = 0; i < kInputs; ++i)
      for (unsigned lanes = later[i]; lanes; lanes &= lanes - 1) {
        const int h = std::countr_zero(lanes);
        auto& w = net.W_ih[i][h];
        w = w + (alfa * delta_h[h]) * static_cast<long double>(x[i]);
      }
}

// kOutputSideSum and kOutputSideStep bound an iteration that cannot
// overflow. Let A = |ALFA| and M the largest magnitude of an output weight
// or output bias (all ten rows, a neuron not in use with its zeros), and
// let the forward pass have seen the input weights and hidden biases in
// their window (at most kWindowHigh = 2^112). Every output y and hidden
// output z is an activation, |y|, |z| <= 1, so |delta_o| =
// |(1 - y^2) / 2 (t - y)| <= 1, and with M + A <= kOutputSideSum = 2^123:
// - an output bias or weight becomes at most (M + A)(1 + 2^-39) < 2^124
//   (its step ALFA x delta_o (x z) at most A; two roundings);
// - a hidden error sum, ten such terms times |delta_o| <= 1, rounded after
//   each, stays below 11 (M + A) < 2^127, inside the range (the largest
//   real is (2 - 2^-39) 2^126), and so does delta_h = (s / 2)(1 - z^2);
// - with also A (M + A) <= kOutputSideStep = 2^108, a step ALFA x delta_h
//   is below 11 x 2^108 < 2^112 = kStepHigh: an input weight's update is
//   inside the windows whenever it is not a tiny step (where the step
//   rounds away, no overflow either), and a hidden bias (at most 2^112)
//   becomes less than 2^113;
// - the error is at most 40.
// So nothing the iteration writes overflows, and nothing needs keeping.
// The two sums are taken in double, rounded up by at most 2^-53 of
// themselves; the margins above are far wider.
constexpr double kOutputSideSum = 0x1p123;
constexpr double kOutputSideStep = 0x1p108;

template <class L>
[[gnu::always_inline]] inline bool OutputSideBounded(const NetworkState& net, double alfa) {
  using namespace lanes;
  using DW = typename L::DW;
  std::array<DW, L::kParts> high{};
  D2 high2{};
  auto widen = [&](const std::array<Real6, 10>& row) ALG_INLINE {
#pragma GCC unroll 4
    for (std::size_t k = 0; k < L::kParts; ++k) {
      const DW m = Abs(Load<DW>(&row[k * L::kWide]));
      high[k] = m > high[k] ? m : high[k];
    }
    const D2 m2 = Abs(Load<D2>(&row[8]));
    high2 = m2 > high2 ? m2 : high2;
  };
  for (const auto& row : net.W_ho) widen(row);
  widen(net.bias_o);
  double m = high2[0] > high2[1] ? high2[0] : high2[1];
  for (std::size_t k = 0; k < L::kParts; ++k)
    for (std::size_t j = 0; j < L::kWide; ++j) m = high[k][j] > m ? high[k][j] : m;
  const double a = alfa < 0 ? -alfa : alfa;
  const double sum = m + a;
  return sum <= kOutputSideSum && a * sum <= kOutputSideStep;
}

// Every formula as long double computes it, each stored value rounded to a
// Real6 once; a product inside a formula, such as ALFA x delta_o[o], is not
// stored. The 640 weight updates and the hidden sums go through double
// where a bound shows the same Real6 (see AddProductTerm and
// AddTwoProductsTerm in net/Lanes.h), and through long double where it
// cannot.
template <class L>
[[gnu::always_inline]] inline ErrorTerms TrainOnPatternIn(NetworkState& net, const Pattern& x, int digit,
                                                          TrainingState& t, KeptWeights* keptOutside) {
  std::array<Real6, kOutputs> target;
  target.fill(-1.0L);
  t.TrainDigit = digit;
  target[t.TrainDigit] = 1.0L;
  const bool weightsInWindow = ForwardPass(net, x);
  const std::array<Real6, kOutputs> y = net.bp_out;
  const std::array<Real6, kHidden> z = net.hidden_out;
  const long double alfa = t.ALFA;
  // Nothing is written before this point (an overflow of the forward pass
  // leaves every weight as it was); a caller that takes an overflowing
  // iteration back keeps what comes next unless it cannot overflow.
  if (keptOutside && !(weightsInWindow && OutputSideBounded<L>(net, t.ALFA.Value()))) {
    keptOutside->W_ho = net.W_ho;
    keptOutside->bias_h = net.bias_h;
    keptOutside->bias_o = net.bias_o;
    keptOutside->outputsKept = true;
  }

  // The deltas in double (lanes::OutputDelta), unsure lanes in long double.
  std::array<Real6, kOutputs> delta_o;
  {
    const RowInDouble<L> r = TermsOfRow<L>(y, [&](std::size_t o, auto yo, auto& unsure) ALG_INLINE {
      return lanes::OutputDelta(yo, lanes::Load<decltype(yo)>(&target[o]), unsure);
    });
    StoreRow(delta_o, r);
    for (unsigned bits = lanes::TopBits(r.u, r.u2); bits; bits &= bits - 1) {
      const int o = std::countr_zero(bits);
      delta_o[o] = ((1.0L - y[o] * y[o]) * 0.5L) * (target[o] - y[o]);
    }
  }
  std::array<double, kOutputs> alfaDeltaO;  // the double products ALFA x delta_o[o]
  for (int o = 0; o < kOutputs; ++o) alfaDeltaO[o] = t.ALFA.Value() * delta_o[o].Value();

  // The output biases first, all ten in double (a Real6 plus the long
  // double product ALFA x delta_o[o]: AddProductTerm's case). When all are
  // shown, none overflows, and the rows alone can stop the iteration, in
  // their order; otherwise biases and rows go in the formulas' order.
  const RowInDouble<L> biases = TermsOfRow<L>(net.bias_o, [&](std::size_t o, auto b, auto& unsure) ALG_INLINE {
    return lanes::AddProductTerm(b, lanes::Load<decltype(b)>(&alfaDeltaO[o]), unsure);
  });
  const bool biasesShown = !lanes::AnyTop(biases.u, biases.u2);
  if (biasesShown) StoreRow(net.bias_o, biases);
  // A row of ten weights side by side: all ten in double, the row again in long
  // double when any of them is unsure (so an overflow stops the iteration
  // at the same value as the formulas in their order).
  for (int j = 0; j < kOutputs; ++j) {
    if (!biasesShown) net.bias_o[j] = net.bias_o[j] + alfa * delta_o[j];
    if (j < t.HiddenCount)
      StepOfTerms<L>(
          net.W_ho[j],
          [&](std::size_t o, auto w, auto& unsure) ALG_INLINE {
            return lanes::AddTwoProductsTerm(w, lanes::Load<decltype(w)>(&alfaDeltaO[o]), z[j].Value(), unsure);
          },
          [&](std::size_t o, Real6 w) { return Real6(w + (alfa * delta_o[o]) * z[j]); });
  }

  // With the hidden-to-output weights just updated; a row of zeros (a
  // neuron not in use) gives 0.
  // The ten sums side by side, each term s + delta_o[o] x W_ho[h][o] a
  // Real6 plus the long double product of two Real6: AddProductTerm's case.
  // The lanes take hidden neurons side by side: the weights by output unit.
  std::array<std::array<double, kHidden>, kOutputs> weightsByOutput;
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) weightsByOutput[o][h] = net.W_ho[h][o].Value();
  std::array<Real6, kHidden> delta_h{};
  try {
    for (int o = 0; o < kOutputs; ++o)
      StepOfTerms<L>(
          delta_h,
          [&](std::size_t h, auto s, auto& unsure) ALG_INLINE {
            using D = decltype(s);
            return lanes::AddProductTerm(s, D(lanes::Load<D>(&weightsByOutput[o][h]) * delta_o[o].Value()), unsure);
          },
          [&](std::size_t h, Real6 s) { return Real6(s + delta_o[o] * net.W_ho[h][o]); });
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) throw;
    HiddenSumsOverflowInFormulaOrder(net, delta_o, e);
  }
  // delta_h = (s / 2)(1 - z^2) in double (lanes::HiddenDelta), unsure
  // lanes in long double.
  {
    const std::array<Real6, kHidden> sums = delta_h;
    const RowInDouble<L> r = TermsOfRow<L>(sums, [&](std::size_t h, auto s, auto& unsure) ALG_INLINE {
      return lanes::HiddenDelta(s, lanes::Load<decltype(s)>(&z[h]), unsure);
    });
    StoreRow(delta_h, r);
    for (unsigned bits = lanes::TopBits(r.u, r.u2); bits; bits &= bits - 1) {
      const int h = std::countr_zero(bits);
      delta_h[h] = (sums[h] * 0.5L) * (1.0L - z[h] * z[h]);
    }
  }

  UpdateInputWeightsIn<L>(net, x, delta_h, t.ALFA, t.HiddenCount, weightsInWindow, keptOutside);
  // The hidden biases' steps, the double products ALFA x delta_h[h].
  std::array<double, kHidden> plus;
  for (int h = 0; h < kHidden; ++h) plus[h] = t.ALFA.Value() * delta_h[h].Value();
  const KeptLanes<L> kept = LanesFrom<L>(t.HiddenCount);
  // The hidden biases as the input weights: AddProductTerm's case, in
  // double without a branch, the lanes it cannot show after, in order.
  const unsigned biasesLater = StepOrDefer<L>(
      net.bias_h,
      [&](std::size_t h, auto b, auto& unsure)
          ALG_INLINE { return lanes::AddProductTerm(b, lanes::Load<decltype(b)>(&plus[h]), unsure); },
      kept);
  for (unsigned bits = biasesLater; bits; bits &= bits - 1) {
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
  return {delta_o, delta_h};
}

ALG_TARGET_AVX512 void UpdateInputWeights512(NetworkState& net, const Pattern& x,
                                             const std::array<Real6, kHidden>& delta_h, Real6 alfa, int hidden,
                                             bool weightsInWindow) {
  UpdateInputWeightsIn<lanes::Layout512>(net, x, delta_h, alfa, hidden, weightsInWindow);
}
ALG_TARGET_AVX2 void UpdateInputWeights256(NetworkState& net, const Pattern& x,
                                           const std::array<Real6, kHidden>& delta_h, Real6 alfa, int hidden,
                                           bool weightsInWindow) {
  UpdateInputWeightsIn<lanes::Layout256>(net, x, delta_h, alfa, hidden, weightsInWindow);
}
void UpdateInputWeights128(NetworkState& net, const Pattern& x, const std::array<Real6, kHidden>& delta_h, Real6 alfa,
                           int hidden, bool weightsInWindow) {
  UpdateInputWeightsIn<lanes::Layout128>(net, x, delta_h, alfa, hidden, weightsInWindow);
}

ALG_TARGET_AVX512 ErrorTerms TrainOnPattern512(NetworkState& net, const Pattern& x, int digit, TrainingState& t,
                                               KeptWeights* keptOutside) {
  return TrainOnPatternIn<lanes::Layout512>(net, x, digit, t, keptOutside);
}
ALG_TARGET_AVX2 ErrorTerms TrainOnPattern256(NetworkState& net, const Pattern& x, int digit, TrainingState& t,
                                             KeptWeights* keptOutside) {
  return TrainOnPatternIn<lanes::Layout256>(net, x, digit, t, keptOutside);
}
ErrorTerms TrainOnPattern128(NetworkState& net, const Pattern& x, int digit, TrainingState& t,
                             KeptWeights* keptOutside) {
  return TrainOnPatternIn<lanes::Layout128>(net, x, digit, t, keptOutside);
}

ErrorTerms TrainOnPatternOnPath(NetworkState& net, const Pattern& x, int digit, TrainingState& t,
                                KeptWeights* keptOutside) {
  return OnActivePath(TrainOnPattern512, TrainOnPattern256, TrainOnPattern128)(net, x, digit, t, keptOutside);
}

}  // namespace

void UpdateInputWeights(NetworkState& net, const Pattern& x, const std::array<Real6, kHidden>& delta_h, Real6 alfa,
                        int hidden, bool weightsInWindow) {
  OnActivePath(UpdateInputWeights512, UpdateInputWeights256, UpdateInputWeights128)(net, x, delta_h, alfa, hidden,
                                                                                    weightsInWindow);
}

ErrorTerms TrainOnPattern(NetworkState& net, const Pattern& x, int digit, TrainingState& t) {
  return TrainOnPatternOnPath(net, x, digit, t, nullptr);
}

void TrainIteration(NetworkState& net, Random& rng, TrainingState& t) {
  const int digit = rng.Uniform(kDigits);
  TrainOnPattern(net, net.patterns[digit], digit, t);
}

// What an iteration writes before it can overflow, kept only where it can
// overflow at all: the output biases and weights and the hidden biases
// unless OutputSideBounded shows that nothing overflows (with the input
// weights in their window), the input weights outside the windows of
// their update (UpdateInputWeightsIn: inside them every term stays below
// 2^114, and so does a hidden bias with its step). Nothing after the
// hidden biases can overflow (the error is at most 40).
bool TrainIterationOrNone(NetworkState& net, Random& rng, TrainingState& t) {
  const int digit = rng.Uniform(kDigits);
  thread_local KeptWeights kept;
  kept.inputKept = kept.outputsKept = false;
  try {
    TrainOnPatternOnPath(net, net.patterns[digit], digit, t, &kept);
    return true;
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) throw;
  }
  if (kept.inputKept) net.W_ih = kept.W_ih;
  if (kept.outputsKept) {
    net.W_ho = kept.W_ho;
    net.bias_h = kept.bias_h;
    net.bias_o = kept.bias_o;
  }
  return false;
}

Real6 QuadraticError(const std::array<Real6, kOutputs>& y, int digit) {
  Real6 sum = 0.0L;
  for (int o = 0; o < kOutputs; ++o) {
    const long double e = (o == digit ? 1.0L : -1.0L) - y[std::size_t(o)];
    sum = sum + e * e;
  }
  return sum;
}

Real6 StretchedAlfa(Real6 alfaBase, long n, long total) {
  return alfaBase * (1.0L - static_cast<long double>(n) / (static_cast<long double>(total) + 1.0L));
}

std::optional<int16_t> AdvanceIteration(TrainingState& t) {
  ++t.Iteration;
  t.ALFA = t.AlfaBase * (1.0L - static_cast<long double>(t.Iteration) / (kTrainingIterations + 1.0L));
  if ((t.Iteration - 1) % kHitWindow != 0) return std::nullopt;
  const int16_t closed = t.HitCount;
  t.HitCount = 0;
  return closed;
}

}  // namespace alg
