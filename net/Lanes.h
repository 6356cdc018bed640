// The terms of the network's sums done in double, on one value or on a
// vector of lanes alike: D is double or a vector of doubles, and every
// operation below is the same on each lane. Each formula returns the Real6
// that the same expression in long double gives (the program's arithmetic,
// one rounding to 40 bits per stored value), or marks `unsure` where it
// cannot show that; its proof stands above it. net/Real6.h wraps them for
// single values.
//
// The bits. A Real6 is a double whose 13 lowest fraction bits are 0 (52 -
// 39), from 2^-128 up to (2 - 2^-39) * 2^126. Rounding a double to 40
// bits, halves away from zero, is adding half of the last kept bit (kHalf)
// to its bit pattern and clearing the 13 bits below it (kDropped): a carry
// runs into the exponent by itself. The magnitude bits (all but the sign)
// of doubles lie in the order of their values, so ranges of magnitudes
// are ranges of integers.
//
// The flags. Only the top bit of `unsure` counts, so that flags combine
// without branches or compares: for v below 2^63, 0 - v has the top bit
// set exactly when v is not 0, and v - 1 exactly when v is 0.
//
// The layers run them on rows of ten lanes (net/Rows.h). Everything here
// is inlined: no vector ever crosses a call, so the files that use the
// vectors build with -Wno-psabi (GCC's note that a vector argument's ABI
// differs with AVX).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace alg::lanes {

using D4 = double __attribute__((vector_size(32)));
using U4 = std::uint64_t __attribute__((vector_size(32)));
using D2 = double __attribute__((vector_size(16)));
using U2 = std::uint64_t __attribute__((vector_size(16)));
using D8 = double __attribute__((vector_size(64)));
using U8 = std::uint64_t __attribute__((vector_size(64)));

template <class D>
struct BitsOfT;
template <>
struct BitsOfT<double> {
  using type = std::uint64_t;
};
template <>
struct BitsOfT<D4> {
  using type = U4;
};
template <>
struct BitsOfT<D2> {
  using type = U2;
};
template <>
struct BitsOfT<D8> {
  using type = U8;
};
template <class D>
using BitsOf = typename BitsOfT<D>::type;

// The bits of a value and back: a vector cast reinterprets lanes as they
// are (std::bit_cast of vectors trips the undefined-behaviour sanitizer).
template <class D>
[[gnu::always_inline]] inline BitsOf<D> Bits(D d) {
  if constexpr (std::is_same_v<D, double>)
    return std::bit_cast<std::uint64_t>(d);
  else
    return (BitsOf<D>)d;
}
template <class D>
[[gnu::always_inline]] inline D Value(BitsOf<D> u) {
  if constexpr (std::is_same_v<D, double>)
    return std::bit_cast<double>(u);
  else
    return (D)u;
}

inline constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kDropped = (std::uint64_t{1} << 13) - 1;  // 52 - 39 fraction bits
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 12;
inline constexpr std::uint64_t kSmallestBits = std::bit_cast<std::uint64_t>(0x1p-128);
inline constexpr std::uint64_t kLargestBits = std::bit_cast<std::uint64_t>(0x1.fffffffffep126);

// The error bounds. u = 2^-53 is the unit roundoff of double (SSE, round
// to nearest, no subnormals anywhere near: Real6 values and their
// products stay within 2^-384..2^381), 2^-64 that of the extended format.
// Every bound below is a few u times the magnitudes at hand; kFourU is
// the one the product terms and the quotients take (their derivations
// show 1.001u to 2.004u, and the rest covers the roundings of the bound
// itself and of d +- bound, each within u of what it rounds).
inline constexpr double kU = 0x1p-53;
inline constexpr double kFourU = 4 * kU;
// kEightU is the bound of the per-neuron values whose derivations show
// up to about 4u (the deltas and the error in net/Training.cpp).
inline constexpr double kEightU = 8 * kU;

template <class D>
[[gnu::always_inline]] inline D Abs(D d) {
  return Value<D>(Bits(d) & ~kSign);
}

// d rounded to 40 bits, halves away from zero, on its bit pattern.
template <class D>
[[gnu::always_inline]] inline BitsOf<D> RoundedBits(D d) {
  return (Bits(d) + kHalf) & ~kDropped;
}

// A rounded value stands as it is when it is 0 or inside the range. At
// 2^-128 itself the value before rounding may have been below 2^-128,
// which stores 0; below it, and above the largest value (an overflow,
// whose message needs the long double), the long double way decides. So
// does infinity or a not-a-number: their magnitude bits lie above all.
// The top bit of `unsure` is set where a rounded value is 2^-128 or below
// (but not 0), or above the largest Real6.
template <class D>
[[gnu::always_inline]] inline D InRange(BitsOf<D> rounded, BitsOf<D>& unsure) {
  const BitsOf<D> m = rounded & ~kSign;
  unsure |= ((m - (kSmallestBits + 1)) | (kLargestBits - m)) & (0 - m);
  return Value<D>(rounded);
}

// The Real6 of a long double value known to lie within `error` of d: when
// d - error and d + error round alike, so does everything between them.
// (The two ends are computed in double, each within u|d +- error| of the
// end itself: the bounds below leave room for that.) The value returned
// is d's own rounding: d lies between the ends (error >= 0, and the
// roundings of d - error and d + error keep that order), and rounding to
// 40 bits keeps the order of values, so when the ends round alike d rounds
// with them. When they do not, the term is unsure and its value unused.
// d's rounding is ready two operations sooner than the ends', and a chain
// of steps (a sum's ten terms) goes on from it.
template <class D>
[[gnu::always_inline]] inline BitsOf<D> RoundedWithin(D d, D error, BitsOf<D>& unsure) {
  const BitsOf<D> low = RoundedBits(D(d - error)), high = RoundedBits(D(d + error));
  const BitsOf<D> differ = low ^ high;
  unsure |= differ | (0 - differ);
  return RoundedBits(d);
}
template <class D>
[[gnu::always_inline]] inline D RoundWithin(D d, D error, BitsOf<D>& unsure) {
  return InRange<D>(RoundedWithin(d, error, unsure), unsure);
}

// s + t with t = w * x, w a Real6 and x a pattern element: w has 40
// significant bits and x at most 8, so the product is exact in a double
// as in long double, and the double sum d rounds the exact sum v to
// nearest at 53 bits where the long double sum rounds it at 64. Rounding
// either again to 40 bits gives the 40-bit rounding of v itself (both
// keep more than 40 bits and round to nearest), except where the 53- or
// 64-bit sum sits exactly on a 40-bit halfway point that v is not on: v
// just below it rounds down, the halfway point up. At 53 bits that shows
// in d, and it is all that can go wrong at 53 bits that could not at 64;
// so only a d on a halfway point that is not v itself is unsure. Whether
// d is v shows in the two differences (d - s) - t and (d - t) - s: both
// are 0 when the sum is exact; when it is not, the one that takes away
// the larger operand is computed exactly and is not 0. The range is
// InRange's.
template <class D>
[[gnu::always_inline]] inline D AddExactTermRounded(D s, D t, BitsOf<D>& unsure) {
  const D d = s + t;
  const BitsOf<D> inexact = (Bits(D((d - s) - t)) | Bits(D((d - t) - s))) & ~kSign;
  const BitsOf<D> offHalfway = (Bits(d) & kDropped) ^ kHalf;
  unsure |= (offHalfway - 1) & (0 - inexact);
  return Value<D>(RoundedBits(d));
}
template <class D>
[[gnu::always_inline]] inline D AddExactTerm(D s, D t, BitsOf<D>& unsure) {
  return InRange<D>(Bits(AddExactTermRounded(s, t, unsure)), unsure);
}

// The input layer's window. When every non-zero input weight and hidden
// bias has a magnitude from kWindowLow = 2^-88 to kWindowHigh = 2^112 and
// the pattern elements are bytes (-128..127), no partial sum of a hidden
// neuron can leave the range, and InRange's test can be left out of the
// 540 terms:
// - below: a Real6 of 2^-88 or more is a multiple of 2^(-88 - 39) =
//   2^-127, and so are its products by whole numbers and their sums; a
//   rounding to 40 or 53 bits keeps a multiple of 2^-127 one (it is
//   either exact or rounds to a multiple of a last bit of at least
//   2^-127). So every double sum and every rounded sum is 0 or at least
//   2^-127 in magnitude: never 2^-128 or between it and 0;
// - above: with |bias| and every |w| at most 2^112 and |x| at most 128,
//   after k terms |s| <= (1 + 128 k) 2^112 (1 + 2^-39)^k (each term's two
//   roundings, to 53 and 40 bits, grow a magnitude by less than 2^-39):
//   for k = 54, below 6913 x 1.000001 x 2^112 < 2^125, a quarter of the
//   largest Real6.
// The long double sums are the same values term by term (each fast term
// is shown equal to its long double), so the bounds hold for them as well.
// The window's ends lie well inside the range: 2^39 times the smallest
// Real6, 2^-14 times the largest. With no margin (weights down to 2^-128
// and up to the largest Real6) sums fall below 2^-128 and overflow
// unseen: the window's tests fail then.
inline constexpr double kWindowLow = 0x1p-88;
inline constexpr double kWindowHigh = 0x1p112;

// Keeps the smallest non-zero and the largest magnitude of a weight seen:
// low and high start at kWindowHigh and 0. A weight of 0 has magnitude
// bits 0, which less one are all ones, a not-a-number: the comparison with
// it is false, so it leaves `low` as it was; any other magnitude less one
// is the double just below it, which compares below kWindowLow exactly
// when the magnitude does.
template <class D>
[[gnu::always_inline]] inline void Widen(D w, D& low, D& high) {
  const BitsOf<D> m = Bits(w) & ~kSign;
  const D below = Value<D>(m - 1);
  low = below < low ? below : low;
  const D magnitude = Value<D>(m);
  high = magnitude > high ? magnitude : high;
}
// Whether what Widen kept lies in the window.
[[gnu::always_inline]] inline bool InWindow(double low, double high) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(low) + 1) >= kWindowLow && high <= kWindowHigh;
}

// s + p with p the double product of two Real6 a and b: the long double
// product of two 40-bit values rounds at 64 bits, the double one at 53,
// so the two sums differ a little. The double product p is within u|ab|
// of ab and the double sum d within u|d| of s + p; the long double
// product and sum add 2^-64 times as much. So the long double sum lies
// within 1.001 u (|d| + |p|) of d; the bound taken is kFourU (|d| + |p|).
template <class D>
[[gnu::always_inline]] inline D AddProductTerm(D s, D p, BitsOf<D>& unsure) {
  const D d = s + p;
  return RoundWithin(d, D((Abs(d) + Abs(p)) * kFourU), unsure);
}

// s + P rounded at 64 bits, for the input-weight update inside its windows
// (net/Training.cpp): s a Real6 (the weight), P the long double product of
// two Real6 a and b (ALFA and delta_h, its sign changed or not) and p the
// double one, passed with its magnitude bits. In the windows no value
// comes near either end of the range (no InRange test), and a cheaper
// test than RoundWithin's does: the term is unsure only when
//   (1) |d| < |p|, d = s + p in double, or
//   (2) the 13 bits d drops when rounded to 40 bits are kHalf - 1 or
//       kHalf (kNearHalfwayLow and the kNearHalfwayCount values from it).
// Otherwise d rounded to 40 bits is v's rounding, v the long double sum:
// - let U be the last bit of d (2^(E-52) for 2^E <= |d| < 2^(E+1); in the
//   windows d is 0 or at least 2^-127, far from double's subnormals).
//   d = 0 with |p| <= |d| is s = p = 0, and v = 0. Else |p| <= |d| gives
//   p a last bit of at most U;
// - p rounds ab to 53 bits, P to 64: ab lies within half of p's last bit
//   (a quarter of it, below a power of two), p +- that half are 64-bit
//   values, and rounding keeps the order, so P lies between them too:
//   |P - p| <= U/2. d rounds s + p: |s + p - d| <= U/2. So s + P lies in
//   [d - U, d + U], whose ends are 53-bit values,
//   and v, its rounding at 64 bits, lies there too;
// - |d| is K g + m U with g = 2^13 U the 40-bit spacing, m the dropped
//   bits. For m <= 4094 |v| <= K g + 4095 U, below the halfway point
//   K g + 4096 U, and above the one below K g (at least 2^11 U away):
//   both round to K g. For m >= 4097 |v| >= K g + 4096 U, on or above the
//   halfway point, and at most (K + 1) g: both round away, to (K + 1) g.
//   (v has d's sign: |d| >= 2^52 U.)
// Only m = 4095 (v may reach the halfway point, and round away where d
// does not) and m = 4096 (d on it, v may be just below) are left, and
// both happen: the tests hold a term of each, which goes wrong when
// either value leaves the window. Where |p| > |d| (a sum that cancels),
// p's error is not bounded by d's last bit at all.
// Five operations on top of the sum and its rounding, against RoundWithin's
// ten.
inline constexpr std::uint64_t kNearHalfwayLow = kHalf - 1;
inline constexpr std::uint64_t kNearHalfwayCount = 2;
template <class D>
[[gnu::always_inline]] inline D AddStepInWindow(D s, D p, BitsOf<D> stepMagnitude, BitsOf<D>& unsure) {
  const D d = s + p;
  const BitsOf<D> b = Bits(d);
  // (2): the dropped bits less kNearHalfwayLow, modulo 2^13, below the
  // count; (1): the magnitude bits of d below those of p.
  unsure |= (((b - kNearHalfwayLow) & kDropped) - kNearHalfwayCount) | ((b & ~kSign) - stepMagnitude);
  return Value<D>(RoundedBits(d));
}

// s + (a x b) x c as long double computes it, ab the double product a x b
// of two Real6 and c a Real6. The double products give q within
// 2u(1 + 2u)|q| of abc and the double sum d within u(1 + 2u)|d| of s + q;
// the long double products and sum add 2^-11 times as much. So the long
// double sum lies within 1.002u (|d| + 2|q|) <= 2.004u (|d| + |q|) of d;
// the bound taken is kFourU (|d| + |q|).
template <class D>
[[gnu::always_inline]] inline D AddTwoProductsTerm(D s, D ab, double c, BitsOf<D>& unsure) {
  const D q = ab * c;
  const D d = s + q;
  return RoundWithin(d, D((Abs(d) + Abs(q)) * kFourU), unsure);
}

// a / b, b not 0: both quotients round the same exact quotient, the double
// one within u|q| of it, so the long double one lies within 1.001 u|q| of
// q; the bound taken is kFourU |q|.
template <class D>
[[gnu::always_inline]] inline D Quotient(D a, D b, BitsOf<D>& unsure) {
  const D q = a / b;
  return RoundWithin(q, D(Abs(q) * kFourU), unsure);
}

// e^y for |y| <= 30, y a Real6 (or 0), within kExpError = 2.25u
// (relative) of e^y itself; the activation's bound allows the double exp
// up to 2^-51 = 4u (net/ForwardPass.cpp).
// - Reduction: n = y log2(e) rounded to a whole number (adding and taking
//   away 1.5 x 2^52 rounds to nearest, |n| <= 44), r = y - n ln2 and
//   e^y = 2^n e^r, the scaling by 2^n exact. ln2 is kLn2High + kLn2Low,
//   kLn2High a multiple of 2^-41 (41 bits), the two together within 2^-102
//   of ln2. n is 0 below |y| = 0.34, and then r = y. Otherwise |y| >= 1/4, a
//   Real6 of 40 bits is a multiple of 2^-41, and so is n kLn2High, which
//   has at most 47 bits (exact); y - n kLn2High is a multiple of 2^-41
//   below 1 in magnitude (exact). Taking away n kLn2Low (its product within
//   2^-89) rounds once: the r computed is within u|r| + 2^-88 of y - n ln2,
//   and |r| <= R = ln2 / 2 + 2^-46 (n is the nearest whole number to y
//   log2(e) within 2.01u of it).
// - e^r is 1 + r + r^2 S(r), S(r) = 1/2 + r/3! + ... + r^11/13!: the terms
//   left out add at most R^14/14! x 1.03 = 0.054u of e^r. S by Horner from
//   the top, each coefficient 1/k! within u of itself (1/2 exact): with s_k
//   the sums of the terms from 1/k! on at R (s_2 = 0.5632), the error of
//   step k is at most R e_(k+1) + u(R s_(k+1) + s_k + 1/k!), which gives
//   e_2 = 0.765u. r^2 S rounds twice: within R^2 (e_2 + 2.0001u s_2) =
//   0.227u of r^2 S(r), 0.321u of e^r (>= e^-R = 0.7071). r + r^2 S rounds
//   within u|e^r - 1| <= 0.4143u e^r, 1 + it within u of the result.
// - In all, 1 + 0.4143 + 0.3211 + 0.0540 + 0.3466 (the reduction's r, by
//   the slope of e^r) = 2.136u, plus terms of the order of u^2; the bound
//   taken is kExpError = 2.25u.
// Every step is the same on each lane; no branch.
inline constexpr double kExpError = 2.25 * kU;
inline constexpr double kLn2High = 0x1.62e42fefa3p-1;
inline constexpr double kLn2Low = 0x1.3de6af278ece6p-42;
inline constexpr double kLog2e = 0x1.71547652b82fep+0;
template <class D>
[[gnu::always_inline]] inline D Exp(D y) {
  constexpr double kShifter = 0x1.8p52;
  const D t = y * kLog2e + kShifter;  // n in the last bits
  const D n = t - kShifter;
  const D r = (y - n * kLn2High) - n * kLn2Low;
  D s = r * 0x1.6124613a86d09p-33 + 0x1.1eed8eff8d898p-29;  // 1/13!, 1/12!
  s = s * r + 0x1.ae64567f544e4p-26;                        // 1/11!
  s = s * r + 0x1.27e4fb7789f5cp-22;
  s = s * r + 0x1.71de3a556c734p-19;
  s = s * r + 0x1.a01a01a01a01ap-16;
  s = s * r + 0x1.a01a01a01a01ap-13;
  s = s * r + 0x1.6c16c16c16c17p-10;
  s = s * r + 0x1.1111111111111p-7;
  s = s * r + 0x1.5555555555555p-5;
  s = s * r + 0x1.5555555555555p-3;  // 1/3!
  s = s * r + 0.5;
  const D p = 1.0 + (r + D(r * r) * s);
  const BitsOf<D> scale = (Bits(t) - std::bit_cast<std::uint64_t>(kShifter) + 1023) << 52;  // 2^n
  return p * Value<D>(scale);
}

// 1 - y^2 as long double computes it, for a Real6 y with |y| <= 1, within
// 2.001u of itself: the long double product y^2 rounds at 64 bits, which
// near |y| = 1 (a saturated unit) decides most of the difference, so its
// rounding is done here exactly.
// - y^2 = hi + lo exactly, hi the double product: y is split into its top
//   20 significant bits yh and the other 20, yl (multiples of 2^(e-19) and
//   2^(e-39), 2^e <= |y|). yh^2, yh yl and yl^2 are exact, and so is each
//   step of lo = ((yh^2 - hi) + 2 yh yl) + yl^2: the first a multiple of
//   2^(2e-52) below 2^(2e-16), the second of 2^(2e-57) below 2^(2e-37), the
//   last of 2^(2e-78) within 2^(2e-52) (half a unit of hi).
// - The long double square is hi + c with c the rounding of lo to a
//   multiple of 2^(E-63), 2^E <= y^2 < 2^(E+1): hi is a multiple of it with
//   an even last bit there, so rounding y^2 at 64 bits is rounding lo, ties
//   to even alike. Adding and taking away C = 1.5 x 2^(E-11) does it (the
//   last bit of C is 2^(E-63), C's count of them even). E is hi's exponent:
//   hi never rounds up to 2^(E+1) (no 40-bit square lies within 2^-54 of a
//   power of two below it: 2^80 - M^2 >= 2^41 - 1, and the squares nearest
//   below 2^79 are more than 2^40 away). y = 0 gives hi = lo = c = 0.
// - With hi >= 1/2, 1 - hi is exact and so is the long double 1 - (hi + c)
//   (at least 1/2): the one rounding of (1 - hi) - c is within u of it.
//   With hi < 1/2 the long double difference rounds once (2^-64) and the
//   double two times: within 2u + 2^-64 in all.
template <class D>
[[gnu::always_inline]] inline D OneLessSquare(D y) {
  const D hi = y * y;
  const D yh = Value<D>(Bits(y) & ~((std::uint64_t{1} << 33) - 1));
  const D yl = y - yh;
  const D lo = ((yh * yh - hi) + 2.0 * D(yh * yl)) + yl * yl;
  const D c =
      Value<D>(((Bits(hi) & (std::uint64_t{0x7FF} << 52)) - (std::uint64_t{11} << 52)) | (std::uint64_t{1} << 51));
  const D low64 = D(lo + c) - c;
  return D(1.0 - hi) - low64;
}

// The per-neuron values of a training step, each the long double
// formula's Real6 or marked unsure. delta_o = ((1 - y^2) / 2)(target -
// y): 1 - y^2 as OneLessSquare gives it, within 2.001u; the halving exact;
// target - y rounded at 64 bits, in double within u + 2^-64 of that; the
// product rounded at 64 and at 53 bits. So the double d lies within 4.01u
// |d| of the long double's, and the bound taken is kEightU |d| (it covers
// the roundings of d +- bound too). A product of 0 may be -0 (y = 1 with
// target -1), which the long double stores as 0: adding 0 makes it +0 and
// leaves every other value as it is.
template <class D>
[[gnu::always_inline]] inline D OutputDelta(D y, D target, BitsOf<D>& unsure) {
  const D d = D(D(OneLessSquare(y) * 0.5) * D(target - y)) + 0.0;
  return RoundWithin(d, D(Abs(d) * kEightU), unsure);
}
// delta_h = (s / 2)(1 - z^2): the halving exact (in double too), 1 - z^2
// within 2.001u, the product rounded at 64 and at 53 bits: within 3.01u
// |d|; the bound taken is kEightU |d|. A saturated unit (z = +-1) gives
// 0, made +0 as above.
template <class D>
[[gnu::always_inline]] inline D HiddenDelta(D s, D z, BitsOf<D>& unsure) {
  const D d = D(D(s * 0.5) * OneLessSquare(z)) + 0.0;
  return RoundWithin(d, D(Abs(d) * kEightU), unsure);
}
// One step of the error, q + (target - y)^2 stored: e = target - y rounded
// at 64 bits, in double within u + 2^-64 of it; its square rounded at 64
// bits, in double within 3.001u of the long double's; the sum rounded at
// 64 and 53 bits. So the double sum d lies within 3.01u (|d| + e^2) of the
// long double's; the bound taken is kEightU (|d| + e^2). Returns d rounded
// to 40 bits, the value shown whenever the step is (a chain of steps goes
// on from it without waiting for the check).
[[gnu::always_inline]] inline double ErrorStep(double q, double target, double y, std::uint64_t& unsure) {
  const double e = target - y;
  const double square = e * e;
  const double d = q + square;
  RoundWithin(d, (Abs(d) + square) * kEightU, unsure);
  return Value<double>(RoundedBits(d));
}

}  // namespace alg::lanes
