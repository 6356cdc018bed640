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
#include <cstdint>
#include <cstring>
#include <limits>

namespace alg {

// The six bytes of one Real6 as they lie in the file.
using Real6Bytes = std::array<std::uint8_t, 6>;

class Real6 {
 public:
  constexpr Real6() = default;  // 0.0

  // Narrowing store: rounds x to the nearest Real6 (see above).
  Real6(long double x) : value_(Narrow(x)) {}  // NOLINT: implicit on purpose

  // Exact widening: every use of a Real6 in arithmetic is a long double.
  operator long double() const { return value_; }  // NOLINT: implicit on purpose

  // The value as a double (exact).
  double Value() const { return value_; }

  // The file's six bytes; 0.0 is six zero bytes.
  Real6Bytes Bytes() const;
  // Reads the file's six bytes; an exponent byte of 0 reads as 0.0.
  static Real6 FromBytes(const Real6Bytes& bytes);

  // The smallest and largest magnitudes: 2^-128 and (2 - 2^-39) * 2^126.
  static Real6 Smallest();
  static Real6 Largest();

 private:
  // Rounds x to 40 significant bits; returns it as a double.
  static double Narrow(long double x);
  [[noreturn]] static void Overflow(long double x);
  struct Exact {};
  constexpr Real6(Exact, double v) : value_(v) {}  // v is already a Real6 value

  double value_ = 0.0;  // always exactly a Real6 value
};

// ---- narrowing, kept inline: it runs after every term of every sum ----

static_assert(std::numeric_limits<long double>::digits == 64,
              "Real6 narrowing needs the 80-bit extended long double of x86");

inline double Real6::Narrow(long double x) {
  // The 80-bit extended format: a 64-bit significand with an explicit
  // leading 1, then 15 exponent bits (bias 16383) and the sign.
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
  const int biased = sign_exponent & 0x7FFF;
  if (biased == 0x7FFF) Overflow(x);  // infinity or not-a-number
  // Zero and the extended format's denormals are far below 2^-128.
  if (biased == 0 || significand == 0) return 0.0;

  int e = biased - 16383 + 129;  // the Real6 exponent byte
  if (e <= 0) return 0.0;

  // Keep the top 40 bits, add the next lower bit.
  std::uint64_t kept = (significand >> 24) + ((significand >> 23) & 1);
  if (kept >> 40) {  // 1.111...1 rounded up to 10.000...0
    kept >>= 1;
    ++e;
  }
  if (e > 255) Overflow(x);

  // The same value as a double: exponent e - 129, fraction bits below the
  // leading 1 moved to the top of the double's 52-bit field.
  const std::uint64_t fraction = kept & ((std::uint64_t{1} << 39) - 1);
  const std::uint64_t bits = (std::uint64_t{sign_exponent} >> 15 << 63) |
                             (static_cast<std::uint64_t>(e - 129 + 1023) << 52) |
                             (fraction << 13);
  return std::bit_cast<double>(bits);
}

}  // namespace alg
