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
#include <cstdint>
#include <limits>

#include "net/Lanes.h"

namespace alg {

// The six bytes of one Real6 as they lie in the file.
using Real6Bytes = std::array<std::uint8_t, 6>;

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

  // A double known to be a Real6 value already (the terms in double of
  // net/Lanes.h make them).
  static Real6 OfExactly(double v) { return Real6(Exact{}, v); }

 private:
  // Rounds x to 40 significant bits; returns it as a double.
  static double Narrow(long double x);
  static double NarrowExactly(long double x);
  [[noreturn]] static void Overflow(long double x);
  struct Exact {};
  constexpr Real6(Exact, double v) : value_(v) {}  // v is already a Real6 value

  double value_ = 0.0;  // always exactly a Real6 value
};

// ---- narrowing, kept inline: it runs after every term of every sum ----

static_assert(std::numeric_limits<long double>::digits == 64,
              "Real6 narrowing needs the 80-bit extended long double of x86");
static_assert(FLT_EVAL_METHOD == 0, "the terms in double need doubles rounded as doubles (SSE), not in x87 registers");

// The fast way goes through a double: the conversion to 53 bits rounds to
// nearest, and that is rounded again to 40 bits on its bit pattern (see
// net/Lanes.h). This gives the 40-bit rounding of x itself except where the double sits
// exactly on a 40-bit halfway point, which x may be just below, and where
// it is exactly 2^-128, which x may be just below too: those few, when the
// double is not x itself, go the exact way, on the extended format's bits.
inline double Real6::Narrow(long double x) {
  using lanes::kDropped, lanes::kHalf;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  constexpr int kSmallest = 1023 - 128, kLargest = 1023 + 126;  // double exponent fields

  const double d = static_cast<double>(x);
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (((bits & kDropped) == kHalf || (biased == kSmallest && (bits & kFraction) == 0)) &&
      static_cast<long double>(d) != x)
    return NarrowExactly(x);
  if (biased < kSmallest) return 0.0;  // includes 0 and -0
  const std::uint64_t rounded = (bits + kHalf) & ~kDropped;
  if (static_cast<int>((rounded >> 52) & 0x7FF) > kLargest) Overflow(x);  // includes infinity and NaN
  return std::bit_cast<double>(rounded);
}

// ---- terms in double ----
//
// A Real6 is a double exactly, and double arithmetic (SSE, no fused
// multiply-adds) is far cheaper than the extended format. The formulas of
// net/Lanes.h do one term of a sum in double and return the Real6 that the
// same expression in long double gives, whenever they can show that both
// round to it; with their flags made by integer arithmetic alone, the ten
// side-by-side sums of a layer run in vector registers. Where a term
// cannot be shown, it is marked unsure, and the caller does it again in
// long double. That is rare: for the weights of a trained network, next
// to never in the input layer, and a few steps of ten products in a
// hundred.

// Marked when a term of the step could not be shown equal (the top bit of
// `bits`, as in net/Lanes.h).
struct Unsure {
  std::uint64_t bits = 0;
  explicit operator bool() const { return (bits >> 63) != 0; }
};

// The formulas on single values, as the activation and the tests use them.
inline Real6 RoundedWithin(double d, double error, Unsure& unsure) {
  return Real6::OfExactly(lanes::RoundWithin(d, error, unsure.bits));
}
inline Real6 SumWithExactTerm(Real6 s, Real6 w, std::int8_t x, Unsure& unsure) {
  return Real6::OfExactly(lanes::AddExactTerm(s.Value(), w.Value() * x, unsure.bits));
}
inline Real6 SumWithProduct(Real6 s, Real6 a, Real6 b, Unsure& unsure) {
  return Real6::OfExactly(lanes::AddProductTerm(s.Value(), a.Value() * b.Value(), unsure.bits));
}
inline Real6 QuotientOf(Real6 a, Real6 b, Unsure& unsure) {
  return Real6::OfExactly(lanes::Quotient(a.Value(), b.Value(), unsure.bits));
}

}  // namespace alg
