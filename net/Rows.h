// A row of ten side-by-side values of a layer (ten hidden neurons or ten
// output units) in vectors of lanes, and the steps that run the formulas
// of net/Lanes.h on a whole row: the terms in double, the lanes they
// cannot show done again in long double. Only the files of the layers'
// sums include it.
//
// A row is lanes 0-7 in parts of L::kWide lanes and lanes 8-9 as a pair,
// L one of the layouts below. Every function that runs rows is a template
// on L, always inlined into three entry points built for the three paths
// of net/LanePath.h (ALG_TARGET_*), and the layer's public function calls
// the entry point of the process's path. Nothing that handles a vector is
// ever called out of line: no vector crosses a call (so the library builds
// with -Wno-psabi, GCC's note that a vector argument's ABI differs with
// AVX), and no code built for one path runs on another.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "net/LanePath.h"
#include "net/Real6.h"

// For the lambdas that take vectors of lanes: inlined into each path's
// entry point, never called across the builds.
#define ALG_INLINE __attribute__((always_inline))

// The entry points' builds. None brings a fused multiply-add into the
// formulas: the project builds with -ffp-contract=off, so every product
// and sum stays rounded as the bounds say.
#define ALG_TARGET_AVX512 [[gnu::target("avx512f,avx512dq,avx512vl,avx512bw")]]
#define ALG_TARGET_AVX2 [[gnu::target("avx2")]]

namespace alg::lanes {

// Whether the top bit of any lane is set.
[[gnu::always_inline]] inline bool AnyTop(std::uint64_t u) { return (u >> 63) != 0; }

// The layouts: lanes 0-7 as one vector of eight, two of four, or four
// pairs (the path without AVX2: vectors of four split by the compiler
// into pairs run at a third of the speed of pairs written out). clang
// refuses vectors wider than a pair in the build for any x86-64 (their
// ABI differs with AVX), inlined or not, so with clang every path takes
// pairs.
template <class DWide, class UWide>
struct Layout {
  using DW = DWide;
  using UW = UWide;
  static constexpr std::size_t kWide = sizeof(DW) / sizeof(double);
  static constexpr std::size_t kParts = 8 / kWide;
};
#if defined(__clang__)
using Layout512 = Layout<D2, U2>;
using Layout256 = Layout<D2, U2>;
#else
using Layout512 = Layout<D8, U8>;
using Layout256 = Layout<D4, U4>;
#endif
using Layout128 = Layout<D2, U2>;
// The loops over the parts carry `#pragma GCC unroll`: unrolled, the parts'
// arrays live in registers (left as loops, in memory: a quarter slower).

// A vector's lanes folded into a pair by or.
[[gnu::always_inline]] inline U2 Pair(U2 a) { return a; }
[[gnu::always_inline]] inline U2 Pair(U4 a) {
  return __builtin_shufflevector(a, a, 0, 1) | __builtin_shufflevector(a, a, 2, 3);
}
[[gnu::always_inline]] inline U2 Pair(U8 a) {
  return Pair(U4(__builtin_shufflevector(a, a, 0, 1, 2, 3) | __builtin_shufflevector(a, a, 4, 5, 6, 7)));
}

// Of a row's flags: all in one pair, its sign bits by movmskpd (SSE2, in
// every x86-64).
template <class UW, std::size_t kParts>
[[gnu::always_inline]] inline bool AnyTop(const std::array<UW, kParts>& a, U2 c) {
  UW r = a[0];
#pragma GCC unroll 4
  for (std::size_t k = 1; k < kParts; ++k) r |= a[k];
  return _mm_movemask_pd((__m128d)(Pair(r) | c)) != 0;
}

// The lanes of a vector whose top bit is set, lane j as bit j.
[[gnu::always_inline]] inline unsigned TopBits(U2 a) { return static_cast<unsigned>(_mm_movemask_pd((__m128d)a)); }
[[gnu::always_inline]] inline unsigned TopBits(U4 a) {
  return TopBits(U2(__builtin_shufflevector(a, a, 0, 1))) | TopBits(U2(__builtin_shufflevector(a, a, 2, 3))) << 2;
}
[[gnu::always_inline]] inline unsigned TopBits(U8 a) {
  return TopBits(U4(__builtin_shufflevector(a, a, 0, 1, 2, 3))) | TopBits(U4(__builtin_shufflevector(a, a, 4, 5, 6, 7)))
                                                                      << 4;
}
// The same of a row.
template <class UW, std::size_t kParts>
[[gnu::always_inline]] inline unsigned TopBits(const std::array<UW, kParts>& a, U2 c) {
  constexpr std::size_t kWide = 8 / kParts;
  unsigned bits = TopBits(c) << 8;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kParts; ++k) bits |= TopBits(a[k]) << (kWide * k);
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
template <std::size_t kBytes>
struct SignedLanesT;
template <>
struct SignedLanesT<16> {
  using type = long long __attribute__((vector_size(16)));
};
template <>
struct SignedLanesT<32> {
  using type = long long __attribute__((vector_size(32)));
};
template <>
struct SignedLanesT<64> {
  using type = long long __attribute__((vector_size(64)));
};
template <class D>
[[gnu::always_inline]] inline D Blend(D newValue, D oldValue, BitsOf<D> keep) {
  using S = typename SignedLanesT<sizeof(D)>::type;
  const BitsOf<D> all = (BitsOf<D>)((S)keep >> 63);
  return Value<D>((Bits(newValue) & ~all) | (Bits(oldValue) & all));
}

}  // namespace alg::lanes

namespace alg {

// A row of ten side-by-side sums with their terms in double: fast(j, the
// values before of sums j on, flags) does the term of those sums in
// double and returns their new values, in parts of lanes (net/Lanes.h).
// Every row stepping goes through these two.
template <class L>
struct RowInDouble {
  std::array<typename L::DW, L::kParts> a;
  lanes::D2 c;
  std::array<typename L::UW, L::kParts> u{};
  lanes::U2 u2{};
};
template <class L, class Fast>
[[gnu::always_inline]] inline RowInDouble<L> TermsOfRow(const std::array<Real6, 10>& row, Fast fast) {
  using namespace lanes;
  RowInDouble<L> r;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < L::kParts; ++k)
    r.a[k] = fast(k * L::kWide, Load<typename L::DW>(&row[k * L::kWide]), r.u[k]);
  r.c = fast(std::size_t{8}, Load<D2>(&row[8]), r.u2);
  return r;
}

// A row's values in double, stored as they are (the caller sees to the
// unsure lanes).
template <class L>
[[gnu::always_inline]] inline void StoreRow(std::array<Real6, 10>& row, const RowInDouble<L>& r) {
#pragma GCC unroll 4
  for (std::size_t k = 0; k < L::kParts; ++k) lanes::Store(&row[k * L::kWide], r.a[k]);
  lanes::Store(&row[8], r.c);
}

// One step of a layer's ten side-by-side sums: when any term is unsure,
// the step goes again through the lanes in their order, each unsure one
// done from its value before with exact(j, value before), the formula in
// long double, and each other one taking its value in double, which is
// shown to be that same formula's: so an overflow (only an unsure lane
// can overflow) stops at the value the formulas in their order stop at,
// the lanes before it written and the others not, as when every lane is
// done again in long double. An unsure step has one unsure lane as a rule.
template <class L, class Fast, class Exact>
[[gnu::always_inline]] inline void StepOfTerms(std::array<Real6, 10>& sums, Fast fast, Exact exact) {
  const RowInDouble<L> r = TermsOfRow<L>(sums, fast);
  if (!lanes::AnyTop(r.u, r.u2)) {
    StoreRow(sums, r);
    return;
  }
  const unsigned unsure = lanes::TopBits(r.u, r.u2);
  std::array<Real6, 10> shown;
  StoreRow(shown, r);
  for (std::size_t j = 0; j < 10; ++j) {
    if (unsure >> j & 1)
      sums[j] = exact(j, sums[j]);
    else
      sums[j] = shown[j];
  }
}

// One term of two rows of ten sums, each sum j taking k[j] times the
// row's own x (xa, xb) as lanes::AddProductTerm: lanes 0-7 of each row in
// its own vectors, lanes 8-9 of both as one vector of four. When any lane
// is unsure, each row's step goes again from its values before, on its
// own, as StepOfTerms.
template <class L>
[[gnu::always_inline]] inline void ProductStep(std::array<Real6, 10>& s, const std::array<Real6, 10>& k, Real6 x) {
  StepOfTerms<L>(
      s,
      [&](std::size_t j, auto sj, auto& u) ALG_INLINE {
        using D = decltype(sj);
        return lanes::AddProductTerm(sj, D(lanes::Load<D>(&k[j]) * x.Value()), u);
      },
      [&](std::size_t j, Real6 sj) { return sj + k[j] * x; });
}
template <class L>
[[gnu::always_inline]] inline void ProductStepOfTwo(std::array<Real6, 10>& ia, std::array<Real6, 10>& ib,
                                                    const std::array<Real6, 10>& k, Real6 xa, Real6 xb) {
  if constexpr (L::kWide < 4) {
    ProductStep<L>(ia, k, xa);
    ProductStep<L>(ib, k, xb);
  } else {
    using namespace lanes;
    using DW = typename L::DW;
    using UW = typename L::UW;
    constexpr std::size_t kWide = L::kWide, kParts = L::kParts;
    std::array<DW, kParts> na, nb;
    std::array<UW, kParts> ua{}, ub{};
    U4 ut{};
#pragma GCC unroll 4
    for (std::size_t p = 0; p < kParts; ++p) {
      const DW kp = Load<DW>(&k[p * kWide]);
      na[p] = AddProductTerm(Load<DW>(&ia[p * kWide]), DW(kp * xa.Value()), ua[p]);
      nb[p] = AddProductTerm(Load<DW>(&ib[p * kWide]), DW(kp * xb.Value()), ub[p]);
    }
    const D2 k2 = Load<D2>(&k[8]);
    const D4 kt = __builtin_shufflevector(k2, k2, 0, 1, 0, 1);
    const D4 st = __builtin_shufflevector(Load<D2>(&ia[8]), Load<D2>(&ib[8]), 0, 1, 2, 3);
    const D4 xt = {xa.Value(), xa.Value(), xb.Value(), xb.Value()};
    const D4 nt = AddProductTerm(st, D4(kt * xt), ut);
    UW any = ua[0] | ub[0];
#pragma GCC unroll 4
    for (std::size_t p = 1; p < kParts; ++p) any |= ua[p] | ub[p];
    if (_mm_movemask_pd((__m128d)(Pair(any) | Pair(ut))) != 0) {
      ProductStep<L>(ia, k, xa);
      ProductStep<L>(ib, k, xb);
      return;
    }
#pragma GCC unroll 4
    for (std::size_t p = 0; p < kParts; ++p) {
      Store(&ia[p * kWide], na[p]);
      Store(&ib[p * kWide], nb[p]);
    }
    Store(&ia[8], D2(__builtin_shufflevector(nt, nt, 0, 1)));
    Store(&ib[8], D2(__builtin_shufflevector(nt, nt, 2, 3)));
  }
}

// Lanes of a row that a step leaves alone: the top bit set in each.
template <class L>
struct KeptLanes {
  std::array<typename L::UW, L::kParts> w{};
  lanes::U2 c{};
  unsigned bits = 0;  // lane j as bit j
};
// Lanes from `first` on kept.
template <class L>
[[gnu::always_inline]] inline KeptLanes<L> LanesFrom(int first) {
  KeptLanes<L> kept;
  for (std::size_t j = 0; j < 10; ++j) {
    const std::uint64_t top = static_cast<int>(j) >= first ? lanes::kSign : 0;
    if (j < 8)
      kept.w[j / L::kWide][j % L::kWide] = top;
    else
      kept.c[j - 8] = top;
    if (top) kept.bits |= 1u << j;
  }
  return kept;
}

// One step of a row without a branch: unsure lanes and kept ones keep
// their values, the others take the term's; returns the unsure lanes
// that are not kept (lane j as bit j), for the caller to do in long
// double later, from the values kept. Unsure lanes are rare: the flags
// are gathered into bits only when there is one.
template <class L, class Fast>
[[gnu::always_inline]] inline unsigned StepOrDefer(std::array<Real6, 10>& row, Fast fast, const KeptLanes<L>& kept) {
  using namespace lanes;
  const RowInDouble<L> r = TermsOfRow<L>(row, fast);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < L::kParts; ++k)
    Store(&row[k * L::kWide], Blend(r.a[k], Load<typename L::DW>(&row[k * L::kWide]), r.u[k] | kept.w[k]));
  Store(&row[8], Blend(r.c, Load<D2>(&row[8]), r.u2 | kept.c));
  return AnyTop(r.u, r.u2) ? TopBits(r.u, r.u2) & ~kept.bits : 0u;
}

}  // namespace alg
