// The terms of the network's sums done in double, against the same
// expressions in long double. A term that is not unsure must give the very
// same Real6, bit for bit (so never a negative zero either), and a term
// whose long double computation stops with an overflow must be unsure.
//
// The sweeps below run a few hundred thousand terms each; to run a hundred
// times as many, set ALGARISMOS_LONG_SWEEP=100 (any factor) in the
// environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "base/RunError.h"
#include "net/Real6.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

using test::Hex;

std::uint64_t Bits(Real6 r) { return std::bit_cast<std::uint64_t>(r.Value()); }

// The long double result, or nothing when it overflows.
template <class Term>
std::optional<Real6> General(const Term& term) {
  try {
    return term();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kRealOverflow);
    return std::nullopt;
  }
}

// ---- hand-picked terms with known answers ----

const long double kUlp = std::ldexp(1.0L, -39);  // the last bit of a Real6 in 1..2

struct ExactTermCase {
  const char* what;
  long double s, w;
  int x;
  bool unsure;           // the double cannot tell
  const char* expected;  // the long double result's bytes, or "overflow"
};

const ExactTermCase kExactTermCases[] = {
    {"exact halfway point rounds away from zero", 1.0L, kUlp / 2, 1, false, "81 01 00 00 00 00"},
    {"negative exact halfway point", -1.0L, kUlp / 2, -1, false, "81 01 00 00 00 80"},
    {"exact halfway point carries into the exponent", 2.0L - kUlp, kUlp / 2, 1, false, "82 00 00 00 00 00"},
    {"just above halfway, past the double's bits", 1.0L, kUlp / 2 * (1 + std::ldexp(1.0L, -20)), 1, true,
     "81 01 00 00 00 00"},
    {"just below halfway, past the double's bits", 1.0L, kUlp / 2 * (1 - std::ldexp(1.0L, -20)), 1, true,
     "81 00 00 00 00 00"},
    // 1 + 2^-40 - 2^-70 rounds to the halfway point in long double first.
    {"below halfway past the extended bits too", 1.0L, kUlp / 2 * (1 - std::ldexp(1.0L, -30)), 1, true,
     "81 01 00 00 00 00"},
    {"inexact but off halfway", 3.0L, std::ldexp(1.0L, -20) * (1 + kUlp), -1, false, "82 00 00 FC FF 3F"},
    {"a pattern byte other than +-1", 0.5L, 0.375L, 5, false, "82 00 00 00 00 18"},
    {"cancels to +0", 0.75L, 0.75L, -1, false, "00 00 00 00 00 00"},
    {"zero weight", -2.5L, 0.0L, -1, false, "82 00 00 00 00 A0"},
    {"sum below 2^-128 stores 0", std::ldexp(1.0L, -127), -std::ldexp(1.5L, -128), 1, true, "00 00 00 00 00 00"},
    {"sum of 2^-128 itself", std::ldexp(1.0L, -127), -std::ldexp(1.0L, -128), 1, true, "01 00 00 00 00 00"},
    {"overflow", std::ldexp(1.5L, 126), std::ldexp(1.0L, 126), 1, true, "overflow"},
};

TEST(Real6TermsTest, ExactTermsOnAndNearHalfwayPoints) {
  for (const ExactTermCase& c : kExactTermCases) {
    const Real6 s = c.s, w = c.w;
    ASSERT_EQ(static_cast<long double>(s), c.s) << c.what;  // the inputs are Real6 values
    ASSERT_EQ(static_cast<long double>(w), c.w) << c.what;
    const auto x = static_cast<std::int8_t>(c.x);
    const std::optional<Real6> general = General([&] { return Real6(s + w * static_cast<long double>(x)); });
    EXPECT_EQ(general ? Hex(*general) : "overflow", c.expected) << c.what;
    Unsure unsure;
    const Real6 fast = SumWithExactTerm(s, w, x, unsure);
    EXPECT_EQ(static_cast<bool>(unsure), c.unsure) << c.what;
    if (!unsure && general) {
      EXPECT_EQ(Bits(fast), Bits(*general)) << c.what;
    }
  }
}

// ---- random sweeps, with the cases that matter made often ----

int SweepFactor() {
  const char* text = std::getenv("ALGARISMOS_LONG_SWEEP");
  const int factor = text ? std::atoi(text) : 1;
  return factor > 0 ? factor : 1;
}

class Sweep {
 public:
  explicit Sweep(std::uint64_t seed) : rng_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return Int(0, 1) == 1; }

  // +-(1 + f / 2^39) * 2^e straight from the file bytes, e in -128..126;
  // the fraction is random, or, when shaped, often all ones, 0, or short.
  Real6 Value(int e, bool shaped = true) {
    e = std::clamp(e, -128, 126);
    std::uint64_t f = rng_() & ((std::uint64_t{1} << 39) - 1);
    const int shape = shaped ? Int(0, 9) : 9;
    if (shape == 0) f = (std::uint64_t{1} << 39) - 1;
    if (shape == 1) f = 0;
    if (shape == 2) f &= ~std::uint64_t{0} << Int(1, 38);  // fewer significant bits
    const std::uint64_t field = (std::uint64_t{Coin()} << 39) | f;
    Real6Bytes b{};
    b[0] = static_cast<std::uint8_t>(e + 129);
    for (int k = 0; k < 5; ++k) b[1 + k] = static_cast<std::uint8_t>(field >> (8 * k));
    return Real6::FromBytes(b);
  }

  // An exponent gap: the interesting ones (where the exact sum outgrows a
  // double, the extended format, the 40 bits) or any.
  int Gap() {
    static constexpr int kGaps[] = {0,  1,  2,  11, 12, 13, 14, 23, 24, 25, 26,
                                    38, 39, 40, 41, 52, 53, 54, 63, 64, 65, 66};
    const int gap = Coin() ? kGaps[Int(0, std::size(kGaps) - 1)] : Int(0, 70);
    return Coin() ? gap : -gap;
  }

  // A value near half the last bit of s (times 2^shift): (c 2^j + delta)
  // 2^(e - 40 - j) with c odd; it has at most 40 significant bits.
  Real6 NearHalf(Real6 s, int shift = 0) {
    const int e = std::ilogb(s.Value()) + shift;
    const int q = Int(0, 12), j = Int(0, 39 - q);
    const long double c = 2 * Int(0, (1 << q) / 2) + 1;
    const long double m = c * std::ldexp(1.0L, j) + Int(-1, 1);
    const long double v = (Coin() ? -1 : 1) * std::ldexp(m, e - 40 - j);
    if (std::fabs(v) < std::ldexp(1.0L, -128)) return Real6();
    return Real6(v);
  }

  // A pattern element: -1 or +1 as the program makes them, or now and then
  // any other byte a hand-made file may hold.
  std::int8_t Sign() { return static_cast<std::int8_t>(Coin() ? 1 : -1); }
  std::int8_t PatternByte() { return Int(0, 9) != 0 ? Sign() : static_cast<std::int8_t>(Int(-128, 127)); }

 private:
  std::mt19937_64 rng_;
};

// Counts the unsure terms; a sure one must be the long double's Real6.
struct Tally {
  long terms = 0, unsure = 0;

  bool Agrees(const Unsure& flag, Real6 fast, const std::optional<Real6>& general) {
    ++terms;
    if (flag) ++unsure;
    return flag || (general && Bits(fast) == Bits(*general));
  }
};

std::string Describe(std::initializer_list<Real6> operands, Real6 fast, const std::optional<Real6>& general) {
  std::ostringstream out;
  for (Real6 v : operands) out << "[" << Hex(v) << "] ";
  out << "gives " << Hex(fast) << " (" << std::hexfloat << fast.Value() << ") where long double gives "
      << (general ? Hex(*general) : "an overflow");
  return out.str();
}

TEST(Real6TermsTest, ExactTermsAgreeWithLongDouble) {
  Sweep rng(20240611);
  Tally tally, plain;
  const long n = 300000L * SweepFactor();
  for (long k = 0; k < n; ++k) {
    Real6 s, w;
    const int family = rng.Int(0, 7);
    const int es = rng.Int(-100, 100);
    switch (family) {
      case 0:  // plain random values, any gap between them, well inside the range
        s = rng.Value(es / 3, false);
        w = rng.Value(es / 3 - rng.Gap(), false);
        break;
      case 1:  // the same anywhere
        s = rng.Value(es);
        w = rng.Value(es - rng.Gap());
        break;
      case 2:  // on and around half the last bit of s
        s = rng.Value(std::max(es, -85));
        w = rng.NearHalf(s);
        break;
      case 3:  // all ones: rounding up carries into the exponent
        s = Real6(std::ldexp(rng.Coin() ? 2.0L - kUlp : kUlp - 2.0L, es));
        w = rng.Value(es - std::abs(rng.Gap()));
        break;
      case 4:  // nearly cancelling
        s = rng.Value(es);
        w = Real6(-static_cast<long double>(s) * (1 + rng.Int(-3, 3) * kUlp));
        break;
      case 5:  // at the bottom of the range
        s = rng.Value(rng.Int(-128, -110));
        w = rng.Coin() ? rng.Value(rng.Int(-128, -110))
                       : Real6(-static_cast<long double>(s) * (1 + rng.Int(-3, 3) * kUlp));
        break;
      case 6:  // at the top
        s = rng.Value(rng.Int(110, 126));
        w = rng.Value(rng.Int(100, 126));
        break;
      default:  // zeros
        s = rng.Coin() ? Real6() : rng.Value(es);
        w = rng.Coin() ? Real6() : rng.Value(es);
        break;
    }
    const std::int8_t x = family == 0 || family == 4 || family == 5 ? rng.Sign() : rng.PatternByte();
    if (family == 4 && x < 0) w = Real6(-static_cast<long double>(w));
    Unsure unsure;
    const Real6 fast = SumWithExactTerm(s, w, x, unsure);
    const auto general = General([&] { return Real6(s + w * static_cast<long double>(x)); });
    if (family == 0) plain.Agrees(unsure, fast, general);
    if (!tally.Agrees(unsure, fast, general)) {
      ADD_FAILURE() << "x " << int{x} << " " << Describe({s, w}, fast, general);
      return;
    }
  }
  // Halfway points are common, but an unsure one needs a sum that does not
  // fit in a double as well: plain terms of +-w are nearly always decided.
  EXPECT_LT(plain.unsure * 10000, plain.terms) << plain.unsure << " of " << plain.terms;
  EXPECT_GT(tally.unsure, 0);
}

TEST(Real6TermsTest, ProductTermsAgreeWithLongDouble) {
  Sweep rng(20240612);
  Tally tally, plain;
  const long n = 300000L * SweepFactor();
  for (long k = 0; k < n; ++k) {
    Real6 s, a, b;
    const int family = rng.Int(0, 7);
    const int ea = rng.Int(-60, 60), eb = rng.Int(-60, 60);
    switch (family) {
      case 0:  // plain random values, any gap between sum and product, well inside the range
        a = rng.Value(ea / 3, false);
        b = rng.Value(eb / 3, false);
        s = rng.Value(ea / 3 + eb / 3 + rng.Gap(), false);
        break;
      case 1:  // the same anywhere
        a = rng.Value(ea);
        b = rng.Value(eb);
        s = rng.Value(ea + eb + rng.Gap());
        break;
      case 2: {  // near half the last bit of s, through a product of long bits
        s = rng.Value(ea + eb);
        const int shift = rng.Int(-3, 3);
        a = rng.NearHalf(s, -shift);
        b = rng.Coin() ? Real6(std::ldexp(1.0L + std::ldexp(1.0L, -rng.Int(1, 39)), shift))
                       : Real6(std::ldexp(rng.Coin() ? 1.0L : -1.0L, shift));
        break;
      }
      case 3:  // the sum nearly cancels the product
        a = rng.Value(ea);
        b = rng.Value(eb);
        s = Real6(-(a * b) * (1 + rng.Int(-3, 3) * kUlp));
        break;
      case 4:  // squares, as in a vector's length
        a = rng.Value(ea);
        b = a;
        s = Real6(std::fabs(static_cast<long double>(rng.Value(2 * ea + rng.Gap()))));
        break;
      case 5:  // at the bottom of the range
        a = rng.Value(rng.Int(-70, -60));
        b = rng.Value(rng.Int(-70, -58));
        s = rng.Coin() ? rng.Value(rng.Int(-128, -115)) : Real6(-(a * b));
        break;
      case 6:  // at the top
        a = rng.Value(rng.Int(55, 64));
        b = rng.Value(rng.Int(55, 64));
        s = rng.Value(rng.Int(100, 126));
        break;
      default:  // zeros
        a = rng.Coin() ? Real6() : rng.Value(ea);
        b = rng.Coin() ? Real6() : rng.Value(eb);
        s = rng.Coin() ? Real6() : rng.Value(ea + eb);
        break;
    }
    Unsure unsure;
    const Real6 fast = SumWithProduct(s, a, b, unsure);
    const auto general = General([&] { return Real6(s + a * b); });
    if (family == 0) plain.Agrees(unsure, fast, general);
    if (!tally.Agrees(unsure, fast, general)) {
      ADD_FAILURE() << Describe({s, a, b}, fast, general);
      return;
    }
  }
  EXPECT_LT(plain.unsure * 100, plain.terms) << plain.unsure << " of " << plain.terms;
  EXPECT_GT(tally.unsure, 0);
}

// The input-weight update's terms inside its windows (weights 0 or 2^-88
// to 2^112, steps 0 or 2^-63 to 2^112), with the cheaper test of
// lanes::AddStepInWindow: near halfway points, cancelling, plain.
TEST(Real6TermsTest, StepsInsideTheWindowsAgreeWithLongDouble) {
  Sweep rng(20240617);
  Tally tally, plain;
  const long n = 300000L * SweepFactor();
  for (long k = 0; k < n; ++k) {
    Real6 s, a, b;
    const int family = rng.Int(0, 4);
    const int ea = rng.Int(-30, 30), eb = rng.Int(-30, 25);
    switch (family) {
      case 0:  // plain random values, the weight the larger, as in training
        a = rng.Value(ea, false);
        b = rng.Value(eb, false);
        s = rng.Value(std::clamp(ea + eb + std::abs(rng.Gap()) + 3, -88, 111), false);
        break;
      case 1: {  // near half the last bit of s, through a product of long bits
        s = rng.Value(rng.Int(-60, 100));
        const int shift = rng.Int(-3, 3);
        a = rng.NearHalf(s, -shift);
        b = rng.Coin() ? Real6(std::ldexp(1.0L + std::ldexp(1.0L, -rng.Int(1, 39)), shift))
                       : Real6(std::ldexp(rng.Coin() ? 1.0L : -1.0L, shift));
        break;
      }
      case 2:  // the weight nearly cancels the step
        a = rng.Value(ea);
        b = rng.Value(eb);
        s = Real6(-(a * b) * (1 + rng.Int(-3, 3) * kUlp));
        break;
      case 3:  // any gap between the weight and the step
        a = rng.Value(ea);
        b = rng.Value(eb);
        s = rng.Value(std::clamp(ea + eb + rng.Gap(), -88, 111));
        break;
      default:  // zeros
        a = rng.Coin() ? Real6() : rng.Value(ea);
        b = rng.Value(eb);
        s = rng.Coin() ? Real6() : rng.Value(ea + eb);
        break;
    }
    const double p = a.Value() * b.Value(), m = std::fabs(p);
    const double w = std::fabs(s.Value());
    if ((m != 0 && (m < 0x1p-63 || m > 0x1p112)) || (w != 0 && (w < lanes::kWindowLow || w > lanes::kWindowHigh)))
      continue;
    Unsure unsure;
    const Real6 fast =
        Real6::OfExactly(lanes::AddStepInWindow(s.Value(), p, std::bit_cast<std::uint64_t>(m), unsure.bits));
    const auto general = General([&] { return Real6(s + a * b); });
    if (family == 0) plain.Agrees(unsure, fast, general);
    if (!tally.Agrees(unsure, fast, general)) {
      ADD_FAILURE() << Describe({s, a, b}, fast, general);
      return;
    }
  }
  EXPECT_LT(plain.unsure * 100, plain.terms) << plain.unsure << " of " << plain.terms;
  EXPECT_GT(tally.unsure, 0);
}

TEST(Real6TermsTest, QuotientsAgreeWithLongDouble) {
  Sweep rng(20240613);
  Tally tally, plain;
  const long n = 300000L * SweepFactor();
  for (long k = 0; k < n; ++k) {
    Real6 a, b;
    const int family = rng.Int(0, 4);
    const int ea = rng.Int(-60, 60);
    switch (family) {
      case 0:  // plain random values well inside the range
        a = rng.Value(ea / 2, false);
        b = rng.Value(ea / 2 + rng.Gap(), false);
        break;
      case 1:  // anywhere
        a = rng.Value(ea);
        b = rng.Value(ea + rng.Gap());
        break;
      case 2:  // quotients at the ends of the range
        a = rng.Value(rng.Coin() ? rng.Int(-128, -100) : rng.Int(100, 126));
        b = rng.Value(rng.Coin() ? rng.Int(-128, -100) : rng.Int(100, 126));
        break;
      case 3:  // exact quotients: by a power of two, by 1
        a = rng.Value(ea);
        b = Real6(rng.Coin() ? 1.0L : std::ldexp(rng.Coin() ? 1.0L : -1.0L, rng.Int(-60, 60)));
        break;
      default:  // 0 over anything, also over a negative value: +0
        b = rng.Value(ea);
        break;
    }
    Unsure unsure;
    const Real6 fast = QuotientOf(a, b, unsure);
    const auto general = General([&] { return Real6(a / b); });
    if (family == 0) plain.Agrees(unsure, fast, general);
    if (!tally.Agrees(unsure, fast, general)) {
      ADD_FAILURE() << Describe({a, b}, fast, general);
      return;
    }
  }
  EXPECT_LT(plain.unsure * 100, plain.terms) << plain.unsure << " of " << plain.terms;
  EXPECT_GT(tally.unsure, 0);
}

// ---- the activation's exp and the training step's per-neuron values ----

// A Real6 from -1 to 1, most of them close to -1 or 1 as saturated units
// are: 1 - m 2^-j for a few bits m (whose products land on halfway points
// often), or random (`plain`), or a power of two, or 0.
Real6 UnitValue(Sweep& rng, bool* plain = nullptr) {
  const long double sign = rng.Coin() ? 1 : -1;
  const int kind = rng.Int(0, 4);
  if (plain) *plain = kind == 4;
  switch (kind) {
    case 0:
      return Real6(sign * (1 - rng.Int(0, 64) * std::ldexp(1.0L, -rng.Int(20, 40))));
    case 1:
      return Real6(sign * (1 - rng.Int(1, 1 << 20) * std::ldexp(1.0L, -rng.Int(20, 60))));
    case 2:
      return Real6(sign * std::ldexp(1.0L, -rng.Int(0, 128)));
    case 3:
      return rng.Int(0, 9) ? Real6(sign * rng.Int(0, 1 << 30) / 0x1p30L) : Real6();
    default:
      return Real6(sign * std::ldexp(1.0L + rng.Int(0, 1 << 30) / 0x1p30L, -rng.Int(1, 130)));
  }
}

TEST(Real6TermsTest, ExpKeepsItsBound) {
  Sweep rng(20240614);
  const long n = 300000L * SweepFactor();
  double worst = 0;
  for (long k = 0; k < n; ++k) {
    Real6 y;
    switch (rng.Int(0, 3)) {
      case 0:  // anywhere in -30..30
        y = Real6((rng.Int(0, 1 << 30) / 0x1p30L - 0.5L) * 60);
        break;
      case 1:  // where the whole number n of the reduction changes: r near +-ln2 / 2
        y = Real6((rng.Int(-87, 87) + 0.5L) * 0.69314718055994530942L / 2 * 2 +
                  rng.Int(-1000, 1000) * std::ldexp(1.0L, -rng.Int(20, 45)));
        break;
      case 2:  // small and tiny
        y = Real6((rng.Coin() ? 1 : -1) * std::ldexp(1.0L + rng.Int(0, 1 << 30) / 0x1p30L, -rng.Int(1, 128)));
        break;
      default:  // the ends
        y = Real6((rng.Coin() ? 30 : -30) - (rng.Coin() ? 1 : -1) * rng.Int(0, 3) * std::ldexp(1.0L, -35));
        break;
    }
    if (std::fabs(y.Value()) > 30) continue;
    const long double want = std::exp(static_cast<long double>(y));
    const double error = static_cast<double>(std::fabs(static_cast<long double>(lanes::Exp(y.Value())) - want) / want);
    worst = std::max(worst, error);
    ASSERT_LE(error, lanes::kExpError) << std::hexfloat << y.Value();
  }
  // Not loose by much either: the worst seen is above half the bound.
  EXPECT_GT(worst, lanes::kExpError / 2) << worst / lanes::kU << "u";
}

// 1 - y^2 as long double computes it, with the square rounded at 64 bits:
// equal to the double nearest it where y^2 >= 1/2 (there the difference is
// exact in long double), else within 2u + 2^-64.
TEST(Real6TermsTest, OneLessSquareKeepsTheLongDoubleRounding) {
  Sweep rng(20240615);
  const long n = 300000L * SweepFactor();
  for (long k = 0; k < n; ++k) {
    const Real6 y = k % 7 ? UnitValue(rng) : Real6(std::sqrt(0.5L) + rng.Int(-1000, 1000) * std::ldexp(1.0L, -40));
    const long double want = 1.0L - y * y;
    const double got = lanes::OneLessSquare(y.Value());
    if (y * y >= 0.5L)
      ASSERT_EQ(got, static_cast<double>(want)) << std::hexfloat << y.Value();
    else
      ASSERT_LE(std::fabs(static_cast<long double>(got) - want),
                static_cast<long double>(2 * lanes::kU + 0x1p-64) * want)
          << std::hexfloat << y.Value();
  }
}

TEST(Real6TermsTest, PerNeuronValuesAgreeWithLongDouble) {
  Sweep rng(20240616);
  Tally output, hidden, error, plain[3];
  const long n = 300000L * SweepFactor();
  for (long k = 0; k < n; ++k) {
    bool random = false;
    const Real6 y = UnitValue(rng, &random), target = rng.Coin() ? 1.0L : -1.0L;
    const Real6 s = rng.Coin() ? rng.Value(rng.Int(-20, 10), false) : rng.Value(rng.Int(-128, 126));
    const Real6 q = rng.Coin() ? Real6() : Real6(rng.Int(0, 1 << 20) / 0x1p14L);
    Unsure u1, u2, u3;
    const Real6 delta_o = Real6::OfExactly(lanes::OutputDelta(y.Value(), target.Value(), u1.bits));
    const Real6 delta_h = Real6::OfExactly(lanes::HiddenDelta(s.Value(), y.Value(), u2.bits));
    const Real6 step = Real6::OfExactly(lanes::ErrorStep(q.Value(), target.Value(), y.Value(), u3.bits));
    const long double e = target - y;
    const Real6 want_o = ((1.0L - y * y) * 0.5L) * (target - y), want_h = (s * 0.5L) * (1.0L - y * y),
                want_e = q + e * e;
    ASSERT_TRUE(output.Agrees(u1, delta_o, want_o)) << Describe({y, target}, delta_o, want_o);
    ASSERT_TRUE(hidden.Agrees(u2, delta_h, want_h)) << Describe({s, y}, delta_h, want_h);
    ASSERT_TRUE(error.Agrees(u3, step, want_e)) << Describe({q, target, y}, step, want_e);
    if (random) {
      plain[0].Agrees(u1, delta_o, want_o);
      plain[1].Agrees(u2, delta_h, want_h);
      plain[2].Agrees(u3, step, want_e);
    }
  }
  // Unsure only now and then for values of random bits.
  for (const Tally& t : plain) EXPECT_LT(t.unsure * 100, t.terms) << t.unsure << " of " << t.terms;
  for (const Tally* t : {&output, &hidden, &error}) EXPECT_GT(t->unsure, 0);
}

}  // namespace
}  // namespace alg
