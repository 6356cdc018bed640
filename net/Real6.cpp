#include "net/Real6.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/RunError.h"

namespace alg {

namespace {
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
}  // namespace

// On the extended format's bits: a 64-bit significand with an explicit
// leading 1, then 15 exponent bits (bias 16383) and the sign.
double Real6::NarrowExactly(long double x) {
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  const int biased = signExponent & 0x7FFF;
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

  // The same value as a double: exponent e - 129, the fraction bits below
  // the leading 1 at the top of the double's 52-bit field.
  const std::uint64_t bits = (std::uint64_t{signExponent} >> 15 << 63) |
                             (static_cast<std::uint64_t>(e - 129 + 1023) << 52) | ((kept & kFractionMask) << 13);
  return std::bit_cast<double>(bits);
}

Real6Bytes Real6::Bytes() const {
  Real6Bytes b{};
  if (value_ == 0.0) return b;
  const auto bits = std::bit_cast<std::uint64_t>(value_);
  const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023 + 129;
  // The 40-bit field: the sign on top, then the 39 fraction bits.
  const std::uint64_t field = (bits >> 63 << 39) | ((bits >> 13) & kFractionMask);
  b[0] = static_cast<std::uint8_t>(e);
  for (int k = 0; k < 5; ++k) b[1 + k] = static_cast<std::uint8_t>(field >> (8 * k));
  return b;
}

Real6 Real6::FromBytes(const Real6Bytes& b) {
  const int e = b[0];
  if (e == 0) return Real6();
  std::uint64_t field = 0;
  for (int k = 0; k < 5; ++k) field |= std::uint64_t{b[1 + k]} << (8 * k);
  const std::uint64_t bits =
      (field >> 39 << 63) | (static_cast<std::uint64_t>(e - 129 + 1023) << 52) | ((field & kFractionMask) << 13);
  return Real6(Exact{}, std::bit_cast<double>(bits));
}

Real6 Real6::Smallest() { return Real6(Exact{}, std::ldexp(1.0, -128)); }

Real6 Real6::Largest() { return Real6(Exact{}, std::ldexp(2.0 - std::ldexp(1.0, -39), 126)); }

void Real6::Overflow(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "value %.6Lg", x);  // RunErrorLine adds "real overflow"
  ThrowRunError(kRealOverflow, text);
}

}  // namespace alg
