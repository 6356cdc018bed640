// The terms of the network's sums done in double, on one value or on a
// vector of lanes alike: D is double or a vector of doubles, and every
// operation below is the same on each lane. Each formula returns the Real6
// that the same expression in long double gives (the program's arithmetic,
// one rounding to 40 bits per stored value), or marks `unsure` where it
// cannot show that; its proof stands above it. net/Real6.h wraps them for
// single values; the layers run them four lanes at a time.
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
// A row of ten neurons is taken as lanes 0-3, 4-7 and 8-9: two vectors of
// four and one of two (see kWide). Without AVX2 the compiler splits the
// four-lane vectors into pairs itself. Everything here is inlined: no vector ever
// crosses a call, so the files that use the vectors build with -Wno-psabi
// (GCC's note that a vector argument's ABI differs with AVX).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

// For the lambdas that take vectors of lanes: inlined into the function
// built for AVX2 as into the other, never called across the two builds.
#define ALG_INLINE __attribute__((always_inline))

// The functions that run the ten sums side by side are built twice, for
// 2 lanes of double (any x86-64) and for 4 (AVX2), the loader picking the
// one the processor runs. AVX2 brings no fused multiply-add: every product
// and sum stays rounded as the bounds say.
#define ALG_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))

namespace alg::lanes {

using D4 = double __attribute__((vector_size(32)));
using U4 = std::uint64_t __attribute__((vector_size(32)));
using D2 = double __attribute__((vector_size(16)));
using U2 = std::uint64_t __attribute__((vector_size(16)));

template <class D> struct BitsOfT;
template <> struct BitsOfT<double> { using type = std::uint64_t; };
template <> struct BitsOfT<D4> { using type = U4; };
template <> struct BitsOfT<D2> { using type = U2; };
template <class D> using BitsOf = typename BitsOfT<D>::type;

// The bits of a value and back: a vector cast reinterprets lanes as they
// are (std::bit_cast of vectors trips the undefined-behaviour sanitizer).
template <class D> [[gnu::always_inline]] inline BitsOf<D> Bits(D d) {
  if constexpr (std::is_same_v<D, double>)
    return std::bit_cast<std::uint64_t>(d);
  else
    return (BitsOf<D>)d;
}
template <class D> [[gnu::always_inline]] inline D Value(BitsOf<D> u) {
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

template <class D> [[gnu::always_inline]] inline D Abs(D d) { return Value<D>(Bits(d) & ~kSign); }

// d rounded to 40 bits, halves away from zero, on its bit pattern.
template <class D> [[gnu::always_inline]] inline BitsOf<D> RoundedBits(D d) { return (Bits(d) + kHalf) & ~kDropped; }

// A rounded value stands as it is when it is 0 or inside the range. At
// 2^-128 itself the value before rounding may have been below 2^-128,
// which stores 0; below it, and above the largest value (an overflow,
// whose message needs the long double), the long double way decides. So
// does infinity or a not-a-number: their magnitude bits lie above all.
// The top bit of `unsure` is set where a rounded value is 2^-128 or below
// (but not 0), or above the largest Real6.
template <class D> [[gnu::always_inline]] inline D InRange(BitsOf<D> rounded, BitsOf<D>& unsure) {
  const BitsOf<D> m = rounded & ~kSign;
  unsure |= ((m - (kSmallestBits + 1)) | (kLargestBits - m)) & (0 - m);
  return Value<D>(rounded);
}

// The Real6 of a long double value known to lie within `error` of d: when
// d - error and d + error round alike, so does everything between them.
// (The two ends are computed in double, each within u|d +- error| of the
// end itself: the bounds below leave room for that.)
template <class D> [[gnu::always_inline]] inline D RoundWithin(D d, D error, BitsOf<D>& unsure) {
  const BitsOf<D> low = RoundedBits(d - error), high = RoundedBits(d + error);
  const BitsOf<D> differ = low ^ high;
  unsure |= differ | (0 - differ);
  return InRange<D>(low, unsure);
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
template <class D> [[gnu::always_inline]] inline D AddExactTermRounded(D s, D t, BitsOf<D>& unsure) {
  const D d = s + t;
  const BitsOf<D> inexact = (Bits(D((d - s) - t)) | Bits(D((d - t) - s))) & ~kSign;
  const BitsOf<D> off_halfway = (Bits(d) & kDropped) ^ kHalf;
  unsure |= (off_halfway - 1) & (0 - inexact);
  return Value<D>(RoundedBits(d));
}
template <class D> [[gnu::always_inline]] inline D AddExactTerm(D s, D t, BitsOf<D>& unsure) {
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
template <class D> [[gnu::always_inline]] inline void Widen(D w, D& low, D& high) {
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
template <class D> [[gnu::always_inline]] inline D AddProductTerm(D s, D p, BitsOf<D>& unsure) {
  const D d = s + p;
  return RoundWithin(d, D((Abs(d) + Abs(p)) * kFourU), unsure);
}

// s + (a x b) x c as long double computes it, ab the double product a x b
// of two Real6 and c a Real6. The double products give q within
// 2u(1 + 2u)|q| of abc and the double sum d within u(1 + 2u)|d| of s + q;
// the long double products and sum add 2^-11 times as much. So the long
// double sum lies within 1.002u (|d| + 2|q|) <= 2.004u (|d| + |q|) of d;
// the bound taken is kFourU (|d| + |q|).
template <class D> [[gnu::always_inline]] inline D AddTwoProductsTerm(D s, D ab, double c, BitsOf<D>& unsure) {
  const D q = ab * c;
  const D d = s + q;
  return RoundWithin(d, D((Abs(d) + Abs(q)) * kFourU), unsure);
}

// a / b, b not 0: both quotients round the same exact quotient, the double
// one within u|q| of it, so the long double one lies within 1.001 u|q| of
// q; the bound taken is kFourU |q|.
template <class D> [[gnu::always_inline]] inline D Quotient(D a, D b, BitsOf<D>& unsure) {
  const D q = a / b;
  return RoundWithin(q, D(Abs(q) * kFourU), unsure);
}

// Whether the top bit of any lane is set.
[[gnu::always_inline]] inline bool AnyTop(std::uint64_t u) { return (u >> 63) != 0; }
// Lanes 0-7 of a row go in parts of kWide lanes, lanes 8-9 as a pair.
// clang refuses vectors of four in the build for any x86-64 (their ABI
// differs with AVX), inlined or not, so with clang the parts are pairs.
#if defined(__clang__)
using DW = D2;
using UW = U2;
[[gnu::always_inline]] inline U2 Pair(U2 a) { return a; }
#else
using DW = D4;
using UW = U4;
[[gnu::always_inline]] inline U2 Pair(U4 a) { return __builtin_shufflevector(a, a, 0, 1) | __builtin_shufflevector(a, a, 2, 3); }
#endif
inline constexpr std::size_t kWide = sizeof(DW) / sizeof(double);
inline constexpr std::size_t kParts = 8 / kWide;
// The loops over the parts carry `#pragma GCC unroll`: unrolled, the parts'
// arrays live in registers (left as loops, in memory: a quarter slower).

// Of a row's flags: all in one pair, its sign bits by movmskpd (SSE2, in
// every x86-64).
[[gnu::always_inline]] inline bool AnyTop(const std::array<UW, kParts>& a, U2 c) {
  UW r = a[0];
  #pragma GCC unroll 4
  for (std::size_t k = 1; k < kParts; ++k) r |= a[k];
  return _mm_movemask_pd((__m128d)(Pair(r) | c)) != 0;
}

// The lanes of a row whose top bit is set, lane j as bit j.
[[gnu::always_inline]] inline unsigned TopBits(U2 a) { return static_cast<unsigned>(_mm_movemask_pd((__m128d)a)); }
[[gnu::always_inline]] inline unsigned TopBits(const std::array<UW, kParts>& a, U2 c) {
  unsigned bits = TopBits(c) << 8;
  #pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) {
#if defined(__clang__)
    bits |= TopBits(a[k]) << (2 * k);
#else
    bits |= (TopBits(__builtin_shufflevector(a[k], a[k], 0, 1)) | TopBits(__builtin_shufflevector(a[k], a[k], 2, 3)) << 2)
            << (4 * k);
#endif
  }
  return bits;
}

template <class V> [[gnu::always_inline]] inline V Load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V> [[gnu::always_inline]] inline void Store(void* p, V v) { std::memcpy(p, &v, sizeof v); }

// Where the top bit of `keep` is set, old; elsewhere new (on vectors).
template <class D> [[gnu::always_inline]] inline D Blend(D new_value, D old_value, BitsOf<D> keep) {
  using S = std::conditional_t<std::is_same_v<D, D4>, long long __attribute__((vector_size(32))),
                               long long __attribute__((vector_size(16)))>;
  const BitsOf<D> all = (BitsOf<D>)((S)keep >> 63);
  return Value<D>((Bits(new_value) & ~all) | (Bits(old_value) & all));
}

}  // namespace alg::lanes
