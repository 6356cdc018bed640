// The terms of the network's sums done in double, on one value or on a
// vector of lanes alike: D is double or a vector of doubles, and every
// operation below is the same on each lane. net/Real6.h proves what they
// compute (a Real6 value, or a flag that it could not be shown) and uses
// them on single values; the layers run them four lanes at a time.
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

template <class D> [[gnu::always_inline]] inline D Abs(D d) { return Value<D>(Bits(d) & ~kSign); }

// d rounded to 40 bits, halves away from zero, on its bit pattern.
template <class D> [[gnu::always_inline]] inline BitsOf<D> RoundedBits(D d) { return (Bits(d) + kHalf) & ~kDropped; }

// The top bit of `unsure` is set where a rounded value is 2^-128 or below
// (but not 0), or above the largest Real6 (infinity, not-a-number).
template <class D> [[gnu::always_inline]] inline D InRange(BitsOf<D> rounded, BitsOf<D>& unsure) {
  const BitsOf<D> m = rounded & ~kSign;
  unsure |= ((m - (kSmallestBits + 1)) | (kLargestBits - m)) & (0 - m);
  return Value<D>(rounded);
}

// The rounding of what lies within `error` of d, when d - error and
// d + error round alike.
template <class D> [[gnu::always_inline]] inline D RoundWithin(D d, D error, BitsOf<D>& unsure) {
  const BitsOf<D> low = RoundedBits(d - error), high = RoundedBits(d + error);
  const BitsOf<D> differ = low ^ high;
  unsure |= differ | (0 - differ);
  return InRange<D>(low, unsure);
}

// s + t with t = w * x exact (x a pattern element): see AddExactTerm.
template <class D> [[gnu::always_inline]] inline D AddExactTerm(D s, D t, BitsOf<D>& unsure) {
  const D d = s + t;
  const BitsOf<D> inexact = (Bits(D((d - s) - t)) | Bits(D((d - t) - s))) & ~kSign;
  const BitsOf<D> off_halfway = (Bits(d) & kDropped) ^ kHalf;
  unsure |= (off_halfway - 1) & (0 - inexact);
  return InRange<D>(RoundedBits(d), unsure);
}

// s + p with p the double product of two Real6: see AddProductTerm.
template <class D> [[gnu::always_inline]] inline D AddProductTerm(D s, D p, BitsOf<D>& unsure) {
  const D d = s + p;
  return RoundWithin(d, D((Abs(d) + Abs(p)) * 0x1p-51), unsure);
}

// a / b, b not 0: see Quotient.
template <class D> [[gnu::always_inline]] inline D Quotient(D a, D b, BitsOf<D>& unsure) {
  const D q = a / b;
  return RoundWithin(q, D(Abs(q) * 0x1p-51), unsure);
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

template <class V> [[gnu::always_inline]] inline V Load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V> [[gnu::always_inline]] inline void Store(void* p, V v) { std::memcpy(p, &v, sizeof v); }

}  // namespace alg::lanes
