// Real6: the 6-byte real of the network, the training loop and the
// settings, in memory and in the network file.
//
// On disk, byte 0 is the exponent e (bias 129, 0 means the value 0) and
// bytes 1..5 a 40-bit field, least significant byte first, whose top bit
// is the sign and whose other 39 bits are the fraction f:
//   value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129),   e = 1..255.
//
// Arithmetic happens in long double (x86-64: 64-bit significand, exactly
// the extended format the program computes in). A Real6 widens to long
// double implicitly and exactly, and every assignment of a long double to
// a Real6 narrows it. So code reads like the formulas:
//   Real6 s = bias_h[h];
//   s = s + W_ih[i][h] * x;   // product and sum in long double, one rounding
// rounds a running sum after every term, as the program always has.
//
// Narrowing, from a long double:
//   1. an exponent e of 0 or less gives 0;
//   2. otherwise the 40 leading significand bits are kept, rounded by the
//      next lower bit (halves away from zero); a carry raises e;
//   3. e above 255 stops the program with run-time error 205.
// Every Real6 value is a double exactly, so a double holds it.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "net/Lanes.h"

namespace alg {

// The six bytes of one Real6 as they lie in the file.
using Real6Bytes = std::array<std::uint8_t, 6>;

struct Unsure;

class Real6 {
 public:
  constexpr Real6() = default;  // 0.0

  // Narrowing store: rounds x to the nearest Real6 (see above).
  Real6(long double x) : value_(Narrow(x)) {}  // NOLINT: implicit on purpose

  // Exact widening: every use of a Real6 in arithmetic is a long double.
  operator long double() const { return static_cast<long double>(value_); }  // NOLINT: implicit on purpose

  // The value as a double (exact).
  double Value() const { return value_; }

  // The file's six bytes; 0.0 is six zero bytes.
  Real6Bytes Bytes() const;
  // Reads the file's six bytes; an exponent byte of 0 reads as 0.0.
  static Real6 FromBytes(const Real6Bytes& bytes);

  // The smallest and largest magnitudes: 2^-128 and (2 - 2^-39) * 2^126.
  static Real6 Smallest();
  static Real6 Largest();

  // Rounding in double arithmetic, for the terms of the network's sums
  // (see the end of this file).
  friend Real6 RoundWithin(double d, double error, Unsure& unsure);
  friend Real6 AddExactTerm(Real6 s, Real6 w, std::int8_t x, Unsure& unsure);
  friend Real6 AddProductTermOf(Real6 s, double p, Unsure& unsure);
  friend Real6 Quotient(Real6 a, Real6 b, Unsure& unsure);

 private:
  // Rounds x to 40 significant bits; returns it as a double.
  static double Narrow(long double x);
  static double NarrowExactly(long double x);
  [[noreturn]] static void Overflow(long double x);
  struct Exact {};
  constexpr Real6(Exact, double v) : value_(v) {}  // v is already a Real6 value

  static std::uint64_t RoundedBits(double d);
  static Real6 InRange(std::uint64_t rounded, Unsure& unsure);

  double value_ = 0.0;  // always exactly a Real6 value
};

// ---- narrowing, kept inline: it runs after every term of every sum ----

static_assert(std::numeric_limits<long double>::digits == 64,
              "Real6 narrowing needs the 80-bit extended long double of x86");
static_assert(FLT_EVAL_METHOD == 0, "the terms in double need doubles rounded as doubles (SSE), not in x87 registers");

// The fast way goes through a double: the conversion to 53 bits rounds to
// nearest, and rounding that again to 40 bits, halves away from zero, is
// adding half of the last kept bit to the double's bit pattern (a carry
// runs into the exponent by itself) and clearing the 13 bits below it.
// This gives the 40-bit rounding of x itself except where the double sits
// exactly on a 40-bit halfway point, which x may be just below, and where
// it is exactly 2^-128, which x may be just below too: those few, when the
// double is not x itself, go the exact way, on the extended format's bits.
inline double Real6::Narrow(long double x) {
  constexpr std::uint64_t kDropped = (std::uint64_t{1} << 13) - 1;  // 52 - 39 fraction bits
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 12;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  constexpr int kSmallest = 1023 - 128, kLargest = 1023 + 126;  // double exponent fields

  const double d = static_cast<double>(x);
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (((bits & kDropped) == kHalf || (biased == kSmallest && (bits & kFraction) == 0)) && static_cast<long double>(d) != x)
    return NarrowExactly(x);
  if (biased < kSmallest) return 0.0;  // includes 0 and -0
  const std::uint64_t rounded = (bits + kHalf) & ~kDropped;
  if (static_cast<int>((rounded >> 52) & 0x7FF) > kLargest) Overflow(x);  // includes infinity and NaN
  return std::bit_cast<double>(rounded);
}


// ---- terms in double ----
//
// A Real6 is a double exactly, and double arithmetic (SSE, no fused
// multiply-adds) is far cheaper than the extended format. The helpers
// below do one term of a sum in double and return the Real6 that the same
// expression in long double gives, whenever they can show that both round
// to it; with their flags made by integer arithmetic alone, the ten
// side-by-side sums of a layer run in vector registers. Where a helper
// cannot show it, it marks `unsure`, and the caller does the whole step,
// all ten terms, again in long double. That is rare: for the weights of a
// trained network, next to never in the input layer, and a few steps of
// ten products in a hundred.

// The functions that run the ten sums side by side are built twice, for
// 2 lanes of double (any x86-64) and for 4 (AVX2), the loader picking the
// one the processor runs. AVX2 brings no fused multiply-add: every product
// and sum stays rounded as the bounds say.
#define ALG_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))

// Marked when a term of the step could not be shown equal. Only the top
// bit of `bits` counts, so that flags combine without branches or
// compares: for v below 2^63, 0 - v has the top bit set exactly when v is
// not 0, and v - 1 exactly when v is 0.
struct Unsure {
  std::uint64_t bits = 0;
  explicit operator bool() const { return (bits >> 63) != 0; }
};

// One step of a layer's ten side-by-side sums, in parts of lanes
// (net/Lanes.h): fast(j, the values before of sums j on, flags) does the
// term of those sums in double and returns their new values; when any of
// them is unsure, the whole step is done again from the values before it
// with exact(j, value before), the formula in long double.
template <class Fast, class Exact>
[[gnu::always_inline]] inline void StepOfTerms(std::array<Real6, 10>& sums, Fast fast, Exact exact) {
  using namespace lanes;
  std::array<DW, kParts> a;
  std::array<UW, kParts> u{};
  U2 u2{};
  #pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) a[k] = fast(k * kWide, Load<DW>(&sums[k * kWide]), u[k]);
  const D2 c = fast(std::size_t{8}, Load<D2>(&sums[8]), u2);
  if (!AnyTop(u, u2)) {
    #pragma GCC unroll 4
    for (std::size_t k = 0; k < kParts; ++k) Store(&sums[k * kWide], a[k]);
    Store(&sums[8], c);
    return;
  }
  const std::array<Real6, 10> before = sums;
  for (std::size_t j = 0; j < 10; ++j) sums[j] = exact(j, before[j]);
}

// d rounded to 40 bits, halves away from zero, on its bit pattern, as in
// Narrow: add half of the last kept bit, clear the 13 bits below it.
inline std::uint64_t Real6::RoundedBits(double d) { return lanes::RoundedBits(d); }

// A rounded value stands as it is when it is 0 or inside the range. At
// 2^-128 itself the value before rounding may have been below 2^-128,
// which stores 0; below it, and above the largest value (an overflow,
// whose message needs the long double), the long double way decides. So
// does infinity or a not-a-number: their magnitude bits lie above all.
// The magnitude's bits lie in the order of the values (net/Lanes.h).
inline Real6 Real6::InRange(std::uint64_t rounded, Unsure& unsure) {
  return Real6(Exact{}, lanes::InRange<double>(rounded, unsure.bits));
}

// The Real6 of a long double value known to lie within `error` of d: when
// d - error and d + error round alike, so does everything between them.
inline Real6 RoundWithin(double d, double error, Unsure& unsure) {
  return Real6(Real6::Exact{}, lanes::RoundWithin(d, error, unsure.bits));
}

// s + w * x where x is a pattern element: w has 40 significant bits and x
// at most 8, so the product is exact in a double as in long double, and
// the double sum d rounds the exact sum v to nearest at 53 bits where the
// long double sum rounds it at 64. The argument of Narrow holds for both:
// d's own 40-bit rounding is that of the long double sum, except where d
// sits on a 40-bit halfway point and is not v itself (at 2^-128, InRange
// defers). Whether d is v shows in the two differences (d - s) - t and
// (d - t) - s: both are 0 when the sum is exact; when it is not, the one
// that takes away the larger operand is computed exactly and is not 0.
// (The formula, on one value or on lanes: lanes::AddExactTerm.)
inline Real6 AddExactTerm(Real6 s, Real6 w, std::int8_t x, Unsure& unsure) {
  return Real6(Real6::Exact{}, lanes::AddExactTerm(s.value_, w.value_ * x, unsure.bits));
}

// s + a * b: the long double product of two 40-bit values rounds at 64
// bits, the double one at 53, so the two sums differ a little. With u =
// 2^-53, the double product p is within u|ab| of ab and the double sum d
// within u|d| of s + p; the long double product and sum add 2^-64 times
// as much. So the long double sum lies within 1.001 u (|d| + |p|) of d;
// the bound taken, 4u (|d| + |p|), also covers the rounding of d +- bound.
// AddProductTermOf takes the double product p = a * b made once for many
// sums.
inline Real6 AddProductTermOf(Real6 s, double p, Unsure& unsure) {
  return Real6(Real6::Exact{}, lanes::AddProductTerm(s.value_, p, unsure.bits));
}
inline Real6 AddProductTerm(Real6 s, Real6 a, Real6 b, Unsure& unsure) {
  return AddProductTermOf(s, a.Value() * b.Value(), unsure);
}

// a / b, b not 0: both quotients round the same exact quotient, the double
// one within u|d| of it, so the long double one lies within 1.001 u|d| of
// d; the bound taken is 4u|d|, as above.
inline Real6 Quotient(Real6 a, Real6 b, Unsure& unsure) {
  return Real6(Real6::Exact{}, lanes::Quotient(a.value_, b.value_, unsure.bits));
}

}  // namespace alg
