// A row of ten side-by-side values of a layer (ten hidden neurons or ten
// output units) in vectors of lanes, and the steps that run the formulas
// of net/Lanes.h on a whole row: the terms in double, the lanes they
// cannot show done again in long double. Only the files of the layers'
// sums include it.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "net/Real6.h"

// For the lambdas that take vectors of lanes: inlined into the function
// built for AVX2 as into the other, never called across the two builds.
#define ALG_INLINE __attribute__((always_inline))

// The functions that run the ten sums side by side are built twice, for
// 2 lanes of double (any x86-64) and for 4 (AVX2), the loader picking the
// one the processor runs. AVX2 brings no fused multiply-add: every product
// and sum stays rounded as the bounds say.
#define ALG_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))

namespace alg::lanes {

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
[[gnu::always_inline]] inline U2 Pair(U4 a) {
  return __builtin_shufflevector(a, a, 0, 1) | __builtin_shufflevector(a, a, 2, 3);
}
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
    bits |=
        (TopBits(__builtin_shufflevector(a[k], a[k], 0, 1)) | TopBits(__builtin_shufflevector(a[k], a[k], 2, 3)) << 2)
        << (4 * k);
#endif
  }
  return bits;
}

template <class V>
[[gnu::always_inline]] inline V Load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
[[gnu::always_inline]] inline void Store(void* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Where the top bit of `keep` is set, old; elsewhere new (on vectors).
template <class D>
[[gnu::always_inline]] inline D Blend(D newValue, D oldValue, BitsOf<D> keep) {
  using S = std::conditional_t<std::is_same_v<D, D4>, long long __attribute__((vector_size(32))),
                               long long __attribute__((vector_size(16)))>;
  const BitsOf<D> all = (BitsOf<D>)((S)keep >> 63);
  return Value<D>((Bits(newValue) & ~all) | (Bits(oldValue) & all));
}

}  // namespace alg::lanes

namespace alg {

// A row of ten side-by-side sums with their terms in double: fast(j, the
// values before of sums j on, flags) does the term of those sums in
// double and returns their new values, in parts of lanes (net/Lanes.h).
// Every row stepping goes through these two.
struct RowInDouble {
  std::array<lanes::DW, lanes::kParts> a;
  lanes::D2 c;
  std::array<lanes::UW, lanes::kParts> u{};
  lanes::U2 u2{};
};
template <class Fast>
[[gnu::always_inline]] inline RowInDouble TermsOfRow(const std::array<Real6, 10>& row, Fast fast) {
  using namespace lanes;
  RowInDouble r;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) r.a[k] = fast(k * kWide, Load<DW>(&row[k * kWide]), r.u[k]);
  r.c = fast(std::size_t{8}, Load<D2>(&row[8]), r.u2);
  return r;
}

// A row's values in double, stored as they are (the caller sees to the
// unsure lanes).
[[gnu::always_inline]] inline void StoreRow(std::array<Real6, 10>& row, const RowInDouble& r) {
#pragma GCC unroll 4
  for (std::size_t k = 0; k < lanes::kParts; ++k) lanes::Store(&row[k * lanes::kWide], r.a[k]);
  lanes::Store(&row[8], r.c);
}

// One step of a layer's ten side-by-side sums: when any term is unsure,
// the whole step is done again from the values before it with exact(j,
// value before), the formula in long double, in lane order (so an
// overflow stops at the value the formulas in their order stop at).
template <class Fast, class Exact>
[[gnu::always_inline]] inline void StepOfTerms(std::array<Real6, 10>& sums, Fast fast, Exact exact) {
  using namespace lanes;
  const RowInDouble r = TermsOfRow(sums, fast);
  if (!AnyTop(r.u, r.u2)) {
#pragma GCC unroll 4
    for (std::size_t k = 0; k < kParts; ++k) Store(&sums[k * kWide], r.a[k]);
    Store(&sums[8], r.c);
    return;
  }
  const std::array<Real6, 10> before = sums;
  for (std::size_t j = 0; j < 10; ++j) sums[j] = exact(j, before[j]);
}

// Lanes of a row that a step leaves alone: the top bit set in each.
struct KeptLanes {
  std::array<lanes::UW, lanes::kParts> w{};
  lanes::U2 c{};
  unsigned bits = 0;  // lane j as bit j
};
// Lanes from `first` on kept.
inline KeptLanes LanesFrom(int first) {
  KeptLanes kept;
  for (std::size_t j = 0; j < 10; ++j) {
    const std::uint64_t top = static_cast<int>(j) >= first ? lanes::kSign : 0;
    if (j < 8)
      kept.w[j / lanes::kWide][j % lanes::kWide] = top;
    else
      kept.c[j - 8] = top;
    if (top) kept.bits |= 1u << j;
  }
  return kept;
}

// One step of a row without a branch: unsure lanes and kept ones keep
// their values, the others take the term's; returns the unsure lanes
// that are not kept (lane j as bit j), for the caller to do in long
// double later, from the values kept.
template <class Fast>
[[gnu::always_inline]] inline unsigned StepOrDefer(std::array<Real6, 10>& row, Fast fast, const KeptLanes& kept) {
  using namespace lanes;
  const RowInDouble r = TermsOfRow(row, fast);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k)
    Store(&row[k * kWide], Blend(r.a[k], Load<DW>(&row[k * kWide]), r.u[k] | kept.w[k]));
  Store(&row[8], Blend(r.c, Load<D2>(&row[8]), r.u2 | kept.c));
  return TopBits(r.u, r.u2) & ~kept.bits;
}

}  // namespace alg
