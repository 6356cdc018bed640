#include "net/ForwardPass.h"

#include <bit>
#include <cmath>

#include "base/RunError.h"
#include "net/Rows.h"

namespace alg {

// The result is the formula's in long double, with the extended exp. The
// same formula in double comes first and stands whenever every value
// within a bound of it rounds to the same Real6:
// - an exp off by eta (relative) moves (1 - e) / (1 + e) by at most eta / 2,
//   its slope in e times e being at most 1/2;
// - each formula's three roundings add 3u or 3 * 2^-64 times its result q,
//   with u = 2^-53;
// - allowing eta = 2^-51 for the double exp and eta = 2^-60 for the extended
//   one (2 and 8 times one unit in the last place, which the C library
//   keeps to; the double exp of net/Lanes.h keeps to lanes::kExpError =
//   2.25u, a little over one unit), the two results are within 2^-51
//   (0.51 + 0.76 |q|) of each other; the bound taken,
//   kActivationError (1 + |q|) = 2^-51 (1 + |q|), with |q| <= 1 also covers
//   the roundings of q +- bound (each within 2^-53 (|q| + bound)). The
//   random arguments of the tests show it is not loose by much: 2^-55
//   (1 + |q|) fails them.
// x = 0 gives 0 either way: e^-0 is 1 exactly in both formats. Below -30
// and above 30 the result is -1 and 1 without a formula.
constexpr double kActivationError = 0x1p-51;
static_assert(lanes::kExpError <= kActivationError, "the double exp must keep within the activation's allowance");

namespace {

Real6 ActivationInLongDouble(Real6 x) {
  const long double e = std::exp(-static_cast<long double>(x));
  return (1.0L - e) / (e + 1.0L);
}

// The activation of every lane in double, the lanes it cannot show marked
// in `unsure` (but not those of -1, 1 and 0, which need no formula).
template <class D>
[[gnu::always_inline]] inline D ActivationLanes(D v, lanes::BitsOf<D>& unsure) {
  using namespace lanes;
  using U = BitsOf<D>;
  const D low = D{} - 30.0, high = D{} + 30.0;
  const U below = (U)(v < low), above = (U)(v > high), zero = (U)(v == D{});
  const D inside = v < low ? low : v > high ? high : v;  // the exp sees no argument beyond 30
  const D e = Exp(D(-inside));
  const D q = (1.0 - e) / (e + 1.0);
  U u{};
  const D fast = RoundWithin(q, D((1.0 + Abs(q)) * kActivationError), u);
  const U fixed = below | above | zero;
  unsure |= u & ~fixed;
  const D ends = Value<D>((Bits(D{} + 1.0) & (below | above)) | (below & kSign));  // -1, 1, or 0
  return Blend(fast, ends, fixed);
}

// The activations of a row of ten, each lane shown in double or done in
// long double.
template <class L>
[[gnu::always_inline]] inline void Activations(const std::array<Real6, 10>& sums, std::array<Real6, 10>& out) {
  using namespace lanes;
  std::array<typename L::UW, L::kParts> u{};
  U2 u2{};
#pragma GCC unroll 4
  for (std::size_t k = 0; k < L::kParts; ++k)
    Store(&out[k * L::kWide], ActivationLanes(Load<typename L::DW>(&sums[k * L::kWide]), u[k]));
  Store(&out[8], ActivationLanes(Load<D2>(&sums[8]), u2));
  if (!AnyTop(u, u2)) return;
  for (unsigned bits = TopBits(u, u2); bits; bits &= bits - 1) {
    const int j = std::countr_zero(bits);
    out[j] = ActivationInLongDouble(sums[j]);
  }
}

inline constexpr std::uint64_t kJustBelowHalf = lanes::kHalf - 1;  // the dropped bits just below a halfway point

#if !defined(__clang__)
// s + t as AddExactTermRounded (t = w x exact, s a Real6), for eight lanes
// in the 512-bit build, with the double sum truncated (rounded toward zero
// by the instruction's own rounding: nothing else changes mode) instead of
// rounded to nearest. Let v be the exact sum, 2^E <= |v| < 2^(E+1).
// Rounding to 40 bits, halves away from zero, is a step function of |v|
// whose steps are the halfway points m between neighbouring 40-bit values,
// m itself rounding up; every m has at most 41 significant bits, so it is
// a double and a long double. Truncation keeps every comparison with a
// double (|v| >= m exactly when trunc |v| >= m), and so d = trunc(v)
// rounds to 40 bits as v does (v = 0 gives +0, as to nearest). The long
// double sum V rounds v to nearest at 64 bits: that too keeps |v| >= m,
// but a v below m may round up onto m (a tie goes to m, even at 64 bits),
// whenever m - 2^(E-64) <= |v| < m: half the 64-bit spacing below m, which
// lies in v's binade (the lowest halfway point above 2^(E+1) is 2^(E-39)
// above it). Then V rounds away where v does not. The double below m is
// m - 2^(E-52), so such a v truncates to it: d's 13 dropped bits are
// kHalf - 1 (m's are kHalf), and those lanes are unsure. Every other
// lane's d rounds to 40 bits as V does. (This happens: 1 + (2^-40 - 2^-80)
// is 2^-80 below the halfway point 1 + 2^-40, rounds onto it at 64 bits
// and away to 1 + 2^-39, where the exact sum rounds to 1; the tests hold
// it.) Truncation never grows a magnitude and keeps multiples of 2^-127,
// so the window's bounds hold as they are (net/Lanes.h). Four operations
// on top of the sum and its rounding, against AddExactTermRounded's
// twelve.
// A pair as the first two lanes of eight, the others 0: a move of the
// pair's register clears the rest of its vector (the compiler's own
// widening goes through memory).
[[gnu::always_inline]] inline lanes::D8 Widened(lanes::D2 v) {
  lanes::D8 wide;
  asm("vmovapd\t%x1, %x0" : "=v"(wide) : "v"(v));
  return wide;
}
[[gnu::always_inline]] inline lanes::D8 AddExactTermTruncated(lanes::D8 s, lanes::D8 t, lanes::U8& unsure) {
  using namespace lanes;
  D8 d;
  // vaddpd with rounding toward zero for this one instruction, no
  // exceptions raised; the assembler's braces are written %{ %}.
  asm("vaddpd\t%{rz-sae%}, %2, %1, %0" : "=v"(d) : "v"(s), "v"(t));
  unsure |= ((Bits(d) & kDropped) ^ kJustBelowHalf) - 1;
  return Value<D8>(RoundedBits(d));
}
#endif

// The same truncated sums on the other paths, whose instructions have no
// rounding of their own: the processor's rounding mode (MXCSR) is set
// toward zero around the input layer's loop and set back after it. In the
// loop every floating-point operation is a sum, a product w x exact in
// any mode (40 bits by at most 8) or a comparison, which no mode changes.
// The mode is set by an instruction that may write any memory, so no load
// of a weight or bias (nor any sum made of them) goes before it; it is set
// back by one that reads the stored sums, so every sum is made before it
// and nothing made from them after it sees the mode.
[[gnu::always_inline]] inline unsigned RoundingTowardZero() {
  unsigned before;
  asm volatile("stmxcsr %0" : "=m"(before));
  const unsigned towardZero = before | 0x6000u;  // rounding control, bits 13 and 14
  asm volatile("ldmxcsr %0" : : "m"(towardZero) : "memory");
  return before;
}
template <class Sums>
[[gnu::always_inline]] inline void RoundingBack(unsigned before, Sums& stored) {
  asm volatile("ldmxcsr %1" : "+m"(stored) : "m"(before) : "memory");
}
template <class Sums>
[[gnu::always_inline]] inline void RoundingBack(unsigned before, Sums& stored, Sums& more) {
  asm volatile("ldmxcsr %2" : "+m"(stored), "+m"(more) : "m"(before) : "memory");
}
template <class D>
[[gnu::always_inline]] inline D AddExactTermTowardZero(D s, D t, lanes::BitsOf<D>& unsure) {
  using namespace lanes;
  const D d = s + t;  // rounded toward zero: RoundingTowardZero
  unsure |= ((Bits(d) & kDropped) ^ kJustBelowHalf) - 1;
  return Value<D>(RoundedBits(d));
}

// Whether the input weights seen by a row of sums (their smallest and
// largest magnitudes kept lane by lane in low and high, lanes 8-9 in low2
// and high2) and the hidden biases all lie inside the window.
template <class L>
[[gnu::always_inline]] inline bool WeightsInWindow(const NetworkState& net,
                                                   const std::array<typename L::DW, L::kParts>& low,
                                                   const std::array<typename L::DW, L::kParts>& high, lanes::D2 low2,
                                                   lanes::D2 high2) {
  double lo = lanes::kWindowHigh, hi = 0.0;
  for (std::size_t k = 0; k < L::kParts; ++k)
    for (std::size_t j = 0; j < L::kWide; ++j) {
      lo = low[k][j] < lo ? low[k][j] : lo;
      hi = high[k][j] > hi ? high[k][j] : hi;
    }
  for (std::size_t j = 0; j < 2; ++j) {
    lo = low2[j] < lo ? low2[j] : lo;
    hi = high2[j] > hi ? high2[j] : hi;
  }
  for (const Real6 b : net.bias_h) lanes::Widen(b.Value(), lo, hi);
  return lanes::InWindow(lo, hi);
}

// The input layer's sums in double, a row of ten side by side; true when
// every term is shown to be the long double's. With the weights inside
// the window (net/Lanes.h) no sum can leave the range, and the terms go
// without InRange's test (checked): the window itself is checked on the
// weights as they pass, off the sums' chain of dependencies, and the sums
// stand only when it holds.
template <class L, bool kChecked>
[[gnu::always_inline]] inline bool InputSums(const NetworkState& net, const Pattern& input,
                                             std::array<Real6, kHidden>& s) {
  using namespace lanes;
  using DW = typename L::DW;
  constexpr std::size_t kParts = L::kParts, kWide = L::kWide;
  std::array<DW, kParts> sw, low, high;
  std::array<typename L::UW, kParts> uw{};
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) {
    sw[k] = Load<DW>(&net.bias_h[k * kWide]);
    low[k] = DW{} + kWindowHigh;
    high[k] = DW{};
  }
  D2 s2 = Load<D2>(&net.bias_h[8]), low2 = D2{} + kWindowHigh, high2{};
  U2 u2{};
  // In the 512-bit build the last two lanes run as the first two of a
  // third vector of eight, the others 0 all along (0 + 0 x is 0, never
  // unsure): one truncated sum costs less than a pair's rounded one.
#if !defined(__clang__)
  constexpr bool kTruncated = !kChecked && std::is_same_v<DW, D8>;
  D8 tail{};
  U8 tailUnsure{};
  if constexpr (kTruncated) tail = Widened(s2);
#else
  constexpr bool kTruncated = false;
#endif
  // The other paths truncate in the rounding mode, set for the loop.
  constexpr bool kTowardZero = !kChecked && !kTruncated;
  [[maybe_unused]] unsigned mode = 0;
  if constexpr (kTowardZero) mode = RoundingTowardZero();
  for (int i = 0; i < kInputs; ++i) {
    const double x = input[i];
    const Real6* w = net.W_ih[i].data();
#pragma GCC unroll 4
    for (std::size_t k = 0; k < kParts; ++k) {
      const DW wk = Load<DW>(w + k * kWide);
      if constexpr (kChecked) {
        sw[k] = AddExactTerm(sw[k], DW(wk * x), uw[k]);
#if !defined(__clang__)
      } else if constexpr (kTruncated) {
        sw[k] = AddExactTermTruncated(sw[k], DW(wk * x), uw[k]);
        Widen(wk, low[k], high[k]);
#endif
      } else {
        sw[k] = AddExactTermTowardZero(sw[k], DW(wk * x), uw[k]);
        Widen(wk, low[k], high[k]);
      }
    }
    const D2 w2 = Load<D2>(w + 8);
    if constexpr (kChecked) {
      s2 = AddExactTerm(s2, D2(w2 * x), u2);
#if !defined(__clang__)
    } else if constexpr (kTruncated) {
      tail = AddExactTermTruncated(tail, D8(Widened(w2) * x), tailUnsure);
      Widen(w2, low2, high2);
#endif
    } else {
      s2 = AddExactTermTowardZero(s2, D2(w2 * x), u2);
      Widen(w2, low2, high2);
    }
  }
#if !defined(__clang__)
  if constexpr (kTruncated) {
    s2 = __builtin_shufflevector(tail, tail, 0, 1);
    uw[0] |= tailUnsure;
  }
#endif
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) Store(&s[k * kWide], sw[k]);
  Store(&s[8], s2);
  if constexpr (kTowardZero) RoundingBack(mode, s);
  if (AnyTop(uw, u2)) return false;
  if constexpr (kChecked) return true;
  return WeightsInWindow<L>(net, low, high, low2, high2);
}

// InputSums for two patterns at once (the window and the truncated sums
// of the 512-bit path as there): the weights are loaded and their window
// kept once, and each pattern's sums take their terms as InputSums does.
// True when every term of both is shown and the weights lie in the window.
// With kWindowShown the caller knows the weights to lie in the window
// (shown by an earlier call, nothing written since), and they are not
// looked at again.
template <class L, bool kWindowShown = false>
[[gnu::always_inline]] inline bool InputSumsOfTwo(const NetworkState& net, const Pattern& a, const Pattern& b,
                                                  std::array<Real6, kHidden>& sa, std::array<Real6, kHidden>& sb) {
  using namespace lanes;
  using DW = typename L::DW;
  constexpr std::size_t kParts = L::kParts, kWide = L::kWide;
  std::array<DW, kParts> swa, swb, low, high;
  std::array<typename L::UW, kParts> uw{};
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) {
    swa[k] = swb[k] = Load<DW>(&net.bias_h[k * kWide]);
    low[k] = DW{} + kWindowHigh;
    high[k] = DW{};
  }
  D2 s2a = Load<D2>(&net.bias_h[8]), s2b = s2a, low2 = D2{} + kWindowHigh, high2{};
  U2 u2{};
#if !defined(__clang__)
  constexpr bool kTruncated = std::is_same_v<DW, D8>;
  D8 tail{};
  U8 tailUnsure{};
  if constexpr (kTruncated) {
    // The two patterns' last two lanes as lanes 0-1 and 2-3 of one vector.
    tail = __builtin_shufflevector(Widened(s2a), Widened(s2b), 0, 1, 8, 9, 2, 3, 4, 5);
  }
#else
  constexpr bool kTruncated = false;
#endif
  // In vectors of four, the two patterns' last two lanes as one of them.
  constexpr bool kQuad = std::is_same_v<DW, D4>;
  D4 quad{};
  U4 quadUnsure{};
  if constexpr (kQuad) quad = __builtin_shufflevector(s2a, s2b, 0, 1, 2, 3);
  [[maybe_unused]] unsigned mode = 0;
  if constexpr (!kTruncated) mode = RoundingTowardZero();
  for (int i = 0; i < kInputs; ++i) {
    const double xa = a[i], xb = b[i];
    const Real6* w = net.W_ih[i].data();
#pragma GCC unroll 4
    for (std::size_t k = 0; k < kParts; ++k) {
      const DW wk = Load<DW>(w + k * kWide);
#if !defined(__clang__)
      if constexpr (kTruncated) {
        swa[k] = AddExactTermTruncated(swa[k], DW(wk * xa), uw[k]);
        swb[k] = AddExactTermTruncated(swb[k], DW(wk * xb), uw[k]);
      } else
#endif
      {
        swa[k] = AddExactTermTowardZero(swa[k], DW(wk * xa), uw[k]);
        swb[k] = AddExactTermTowardZero(swb[k], DW(wk * xb), uw[k]);
      }
      if constexpr (!kWindowShown) Widen(wk, low[k], high[k]);
    }
    const D2 w2 = Load<D2>(w + 8);
#if !defined(__clang__)
    if constexpr (kTruncated) {
      const D8 w4 = __builtin_shufflevector(Widened(w2), Widened(w2), 0, 1, 8, 9, 2, 3, 4, 5);
      const D8 x4 = D8{xa, xa, xb, xb, 0.0, 0.0, 0.0, 0.0};
      tail = AddExactTermTruncated(tail, D8(w4 * x4), tailUnsure);
    } else
#endif
        if constexpr (kQuad) {
      const D4 w4 = __builtin_shufflevector(w2, w2, 0, 1, 0, 1);
      const D4 x4 = {xa, xa, xb, xb};
      quad = AddExactTermTowardZero(quad, D4(w4 * x4), quadUnsure);
    } else {
      s2a = AddExactTermTowardZero(s2a, D2(w2 * xa), u2);
      s2b = AddExactTermTowardZero(s2b, D2(w2 * xb), u2);
    }
    if constexpr (!kWindowShown) Widen(w2, low2, high2);
  }
#if !defined(__clang__)
  if constexpr (kTruncated) {
    s2a = __builtin_shufflevector(tail, tail, 0, 1);
    s2b = __builtin_shufflevector(tail, tail, 2, 3);
    uw[0] |= tailUnsure;
  }
#endif
  if constexpr (kQuad) {
    s2a = __builtin_shufflevector(quad, quad, 0, 1);
    s2b = __builtin_shufflevector(quad, quad, 2, 3);
    uw[0] |= quadUnsure;
  }
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) {
    Store(&sa[k * kWide], swa[k]);
    Store(&sb[k * kWide], swb[k]);
  }
  Store(&sa[8], s2a);
  Store(&sb[8], s2b);
  if constexpr (!kTruncated) RoundingBack(mode, sa, sb);
  if (AnyTop(uw, u2)) return false;
  if constexpr (kWindowShown) return true;
  return WeightsInWindow<L>(net, low, high, low2, high2);
}

// Each neuron's running sum takes its terms in the formula's order and is
// rounded after each one. The ten sums of a layer are independent, so they
// advance side by side, term i of every neuron before term i + 1: the same
// values, computed with the ten roundings in flight at once. A step of ten
// terms is done in double (net/Lanes.h), which gives the long double's
// Real6 wherever it can tell; a step it is unsure of is done again from the
// sums before it, in long double.
// The hidden activations of the sums s, then the output layer.
template <class L>
[[gnu::always_inline]] inline void OutputLayer(NetworkState& net, const std::array<Real6, kHidden>& s) {
  Activations<L>(s, net.hidden_out);

  std::array<Real6, kOutputs> t = net.bias_o;
  for (int h = 0; h < kHidden; ++h) {
    const Real6 z = net.hidden_out[h];
    StepOfTerms<L>(
        t,
        [&](std::size_t o, auto to, auto& u) ALG_INLINE {
          using D = decltype(to);
          return lanes::AddProductTerm(to, D(lanes::Load<D>(&net.W_ho[h][o]) * z.Value()), u);
        },
        [&](std::size_t o, Real6 to) { return to + net.W_ho[h][o] * z; });
  }
  Activations<L>(t, net.bp_out);
}

template <class L>
[[gnu::always_inline]] inline bool ForwardPassIn(NetworkState& net, const Pattern& input) {
  // The input layer is all done in double first, with one flag for its 540
  // terms: unsure there is next to never, and then the whole layer is done
  // again, with the range checked on every term when the weights are
  // outside the window, and in long double when still unsure.
  std::array<Real6, kHidden> s;
  const bool inWindow = InputSums<L, false>(net, input, s);
  if (!inWindow && !InputSums<L, true>(net, input, s)) {
    s = net.bias_h;
    for (int i = 0; i < kInputs; ++i) {
      const long double x = input[i];
      for (int h = 0; h < kHidden; ++h) s[h] = s[h] + net.W_ih[i][h] * x;
    }
  }
  OutputLayer<L>(net, s);
  return inWindow;
}

// Two patterns through the same network: their input sums side by side,
// two chains of additions in flight where one waits on each rounding.
// Only where both are shown in double with the weights in the window;
// false leaves the rest to ForwardPass, one pattern after the other.
template <class L>
[[gnu::always_inline]] inline bool ForwardPassesIn(NetworkState& net, const Pattern& a, const Pattern& b,
                                                   std::array<Real6, kHidden>& hiddenA,
                                                   std::array<Real6, kOutputs>& outA, bool windowShown) {
  std::array<Real6, kHidden> sa, sb;
  if (!(windowShown ? InputSumsOfTwo<L, true>(net, a, b, sa, sb) : InputSumsOfTwo<L>(net, a, b, sa, sb))) return false;
  // The two output layers side by side too (an overflow anywhere sends
  // both patterns back one at a time, so the order of their steps here is
  // free).
  std::array<Real6, kHidden> hiddenB;
  Activations<L>(sa, hiddenA);
  Activations<L>(sb, hiddenB);
  std::array<Real6, kOutputs> ta = net.bias_o, tb = net.bias_o;
  for (int h = 0; h < kHidden; ++h) ProductStepOfTwo<L>(ta, tb, net.W_ho[h], hiddenA[h], hiddenB[h]);
  Activations<L>(ta, outA);
  Activations<L>(tb, net.bp_out);
  net.hidden_out = hiddenB;
  return true;
}

ALG_TARGET_AVX512 bool ForwardPass512(NetworkState& net, const Pattern& input) {
  return ForwardPassIn<lanes::Layout512>(net, input);
}
ALG_TARGET_AVX2 bool ForwardPass256(NetworkState& net, const Pattern& input) {
  return ForwardPassIn<lanes::Layout256>(net, input);
}
bool ForwardPass128(NetworkState& net, const Pattern& input) { return ForwardPassIn<lanes::Layout128>(net, input); }

ALG_TARGET_AVX512 bool ForwardPasses512(NetworkState& net, const Pattern& a, const Pattern& b,
                                        std::array<Real6, kHidden>& hiddenA, std::array<Real6, kOutputs>& outA,
                                        bool windowShown) {
  return ForwardPassesIn<lanes::Layout512>(net, a, b, hiddenA, outA, windowShown);
}
ALG_TARGET_AVX2 bool ForwardPasses256(NetworkState& net, const Pattern& a, const Pattern& b,
                                      std::array<Real6, kHidden>& hiddenA, std::array<Real6, kOutputs>& outA,
                                      bool windowShown) {
  return ForwardPassesIn<lanes::Layout256>(net, a, b, hiddenA, outA, windowShown);
}
bool ForwardPasses128(NetworkState& net, const Pattern& a, const Pattern& b, std::array<Real6, kHidden>& hiddenA,
                      std::array<Real6, kOutputs>& outA, bool windowShown) {
  return ForwardPassesIn<lanes::Layout128>(net, a, b, hiddenA, outA, windowShown);
}

}  // namespace

Real6 Activation(Real6 x) {
  lanes::U2 unsure{};
  const lanes::D2 v = lanes::D2{} + x.Value();
  const Real6 fast = Real6::OfExactly(ActivationLanes(v, unsure)[0]);
  return (unsure[0] >> 63) ? ActivationInLongDouble(x) : fast;
}

namespace {

bool ForwardPassOnPath(NetworkState& net, const Pattern& input) {
  return OnActivePath(ForwardPass512, ForwardPass256, ForwardPass128)(net, input);
}

// The sums again as the formulas order them, neuron by neuron and term by
// term, in long double: only after an overflow, so that its message names
// the value the formulas reach first (the rows side by side reach the
// overflow of a later neuron first when its term comes earlier). Every
// value is the same in either order, so the same sums overflow.
[[noreturn]] void OverflowInFormulaOrder(const NetworkState& net, const Pattern& input, const RunError& seen) {
  std::array<Real6, kHidden> z;
  for (int h = 0; h < kHidden; ++h) {
    Real6 s = net.bias_h[h];
    for (int i = 0; i < kInputs; ++i) s = s + net.W_ih[i][h] * static_cast<long double>(input[i]);
    z[h] = Activation(s);
  }
  for (int o = 0; o < kOutputs; ++o) {
    Real6 t = net.bias_o[o];
    for (int h = 0; h < kHidden; ++h) t = t + net.W_ho[h][o] * z[h];
  }
  throw seen;
}

}  // namespace

bool ForwardPass(NetworkState& net, Pattern input) {
  try {
    return ForwardPassOnPath(net, input);
  } catch (const RunError& e) {
    if (e.code != kRealOverflow) throw;
    OverflowInFormulaOrder(net, input, e);
  }
}

bool ForwardPasses(NetworkState& net, const Pattern& a, const Pattern& b, std::array<Real6, kHidden>& hiddenA,
                   std::array<Real6, kOutputs>& outA, bool windowShown) {
  return OnActivePath(ForwardPasses512, ForwardPasses256, ForwardPasses128)(net, a, b, hiddenA, outA, windowShown);
}

}  // namespace alg
