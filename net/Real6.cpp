#include "net/Real6.h"

#include <cmath>
#include <cstdio>

#include "net/RunError.h"

namespace alg {

namespace {
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
}  // namespace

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
  const std::uint64_t bits = (field >> 39 << 63) |
                             (static_cast<std::uint64_t>(e - 129 + 1023) << 52) |
                             ((field & kFractionMask) << 13);
  return Real6(Exact{}, std::bit_cast<double>(bits));
}

Real6 Real6::Smallest() { return Real6(Exact{}, std::ldexp(1.0, -128)); }

Real6 Real6::Largest() { return Real6(Exact{}, std::ldexp(2.0 - std::ldexp(1.0, -39), 126)); }

void Real6::Overflow(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "real overflow (%.6Lg)", x);
  ThrowRunError(kRealOverflow, text);
}

}  // namespace alg
