#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/Random.h"
#include "base/RunError.h"
#include "net/Real6.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

using test::BytesFromHex;
using test::Hex;

// Narrowing a long double: one line per case, the bytes of the file.
struct StoreCase {
  const char* what;
  long double value;
  const char* bytes;
};

const StoreCase kStoreCases[] = {
    {"zero", 0.0L, "00 00 00 00 00 00"},
    {"negative zero", -0.0L, "00 00 00 00 00 00"},
    {"one", 1.0L, "81 00 00 00 00 00"},
    {"minus one", -1.0L, "81 00 00 00 00 80"},
    {"half", 0.5L, "80 00 00 00 00 00"},
    {"three", 3.0L, "82 00 00 00 00 40"},
    {"a tenth", 0.1L, "7D CD CC CC CC 4C"},
    {"minus a thousand", -1000.0L, "8A 00 00 00 00 FA"},
    {"tie rounds away from zero", 1.0L + std::ldexp(1.0L, -40), "81 01 00 00 00 00"},
    {"negative tie rounds away from zero", -1.0L - std::ldexp(1.0L, -40), "81 01 00 00 00 80"},
    {"just under a tie rounds down", 1.0L + std::ldexp(1.0L, -40) - std::ldexp(1.0L, -63), "81 00 00 00 00 00"},
    {"just under a tie, twice rounded up in a double", -1.0L - std::ldexp(1.0L, -40) + std::ldexp(1.0L, -60),
     "81 00 00 00 00 80"},
    {"only the next lower bit counts", 1.0L + std::ldexp(1.0L, -41) + std::ldexp(1.0L, -63), "81 00 00 00 00 00"},
    {"carry raises the exponent", 2.0L - std::ldexp(1.0L, -41), "82 00 00 00 00 00"},
    {"smallest magnitude", std::ldexp(1.0L, -128), "01 00 00 00 00 00"},
    {"largest magnitude", std::ldexp(2.0L - std::ldexp(1.0L, -39), 126), "FF FF FF FF FF 7F"},
    {"largest negative", -std::ldexp(2.0L - std::ldexp(1.0L, -39), 126), "FF FF FF FF FF FF"},
    {"below the smallest exponent", std::ldexp(1.0L, -129), "00 00 00 00 00 00"},
    // Underflow is decided before rounding: this would round up to 2^-128.
    {"just under the smallest", std::ldexp(1.0L, -128) * (1.0L - std::ldexp(1.0L, -64)), "00 00 00 00 00 00"},
    {"extended denormal", std::numeric_limits<long double>::denorm_min(), "00 00 00 00 00 00"},
};

TEST(Real6Test, StoresAsTheFileBytes) {
  for (const StoreCase& c : kStoreCases) EXPECT_EQ(Hex(Real6(c.value)), c.bytes) << c.what;
}

TEST(Real6Test, OverflowStopsWithError205) {
  const long double kOverflows[] = {
      std::ldexp(1.0L, 127),
      -std::ldexp(1.0L, 127),
      std::ldexp(2.0L - std::ldexp(1.0L, -40), 126),  // rounds up past the largest
      std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
  };
  for (long double x : kOverflows) {
    try {
      Real6 r = x;
      ADD_FAILURE() << "stored " << Hex(r) << " for " << x;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 205) << x;
    }
  }
}

// Reading the file bytes: the exact value, and the same bytes back.
struct ReadCase {
  const char* bytes;
  double value;
  const char* written;  // the bytes a store writes back
};

const ReadCase kReadCases[] = {
    {"81 00 00 00 00 00", 1.0, "81 00 00 00 00 00"},
    {"7D CD CC CC CC 4C", std::ldexp(1.0 + 0x4CCCCCCCCDp0 / 0x1p39, -4), "7D CD CC CC CC 4C"},
    {"8A 00 00 00 00 FA", -1000.0, "8A 00 00 00 00 FA"},
    {"01 00 00 00 00 80", -std::ldexp(1.0, -128), "01 00 00 00 00 80"},
    {"FF FF FF FF FF 7F", std::ldexp(2.0 - std::ldexp(1.0, -39), 126), "FF FF FF FF FF 7F"},
    {"00 00 00 00 00 00", 0.0, "00 00 00 00 00 00"},
    // Exponent byte 0 is 0.0 whatever follows it.
    {"00 FF FF FF FF FF", 0.0, "00 00 00 00 00 00"},
    {"00 01 00 00 00 80", 0.0, "00 00 00 00 00 00"},
};

TEST(Real6Test, ReadsTheFileBytes) {
  for (const ReadCase& c : kReadCases) {
    const Real6 r = Real6::FromBytes(BytesFromHex(c.bytes));
    EXPECT_EQ(r.Value(), c.value) << c.bytes;
    EXPECT_EQ(Hex(r), c.written) << c.bytes;
  }
  EXPECT_EQ(Real6::Smallest().Value(), std::ldexp(1.0, -128));
  EXPECT_EQ(Hex(Real6::Largest()), "FF FF FF FF FF 7F");
}

// A running sum stored in a Real6 rounds after every term, while the
// product and addition of one term are exact to extended precision.
TEST(Real6Test, RoundsOncePerStore) {
  const Real6 quarter_ulp = std::ldexp(1.0L, -41);
  Real6 s = 1.0L;
  for (int k = 0; k < 100; ++k) s = s + quarter_ulp;
  EXPECT_EQ(Hex(s), "81 00 00 00 00 00");

  // (1 + 2^-20)^2 = 1 + 2^-19 + 2^-40 is exact in extended precision; had
  // the product been stored first, its last bit would have rounded up.
  const Real6 a = 1.0L + std::ldexp(1.0L, -20);
  Real6 t = -1.0L;
  t = t + a * a;
  EXPECT_EQ(t.Value(), std::ldexp(1.0, -19) + std::ldexp(1.0, -40)) << Hex(t);
}

// An independent narrowing by floating-point steps, against the bit
// manipulation, over a sweep of random extended values.
long double ReferenceNarrow(long double x) {
  if (x == 0) return 0;
  int exponent;
  const long double m = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
  if (exponent - 1 + 129 <= 0) return 0;
  const long double scaled = std::ldexp(m, 40);  // [2^39, 2^40)
  long double kept = std::floor(scaled);
  if (scaled - kept >= 0.5L) kept += 1;
  return std::copysign(std::ldexp(kept, exponent - 40), x);
}

TEST(Real6Test, NarrowingAgreesWithAReferenceOverARandomSweep) {
  Random rng = Random::Fixed(20240601);
  for (int k = 0; k < 200000; ++k) {
    // Random significand bits (leading 1 set), exponent near the ends of
    // the range and in the middle, and a sign.
    std::uint64_t significand = std::uint64_t{1} << 63;
    for (int part = 0; part < 4; ++part) significand |= static_cast<std::uint64_t>(rng.Uniform(1 << 16)) << (16 * part);
    // A quarter of them exact ties; a quarter all ones in the kept bits,
    // where rounding up carries into the exponent; a quarter just below a
    // tie by less than a double's last bit (0 then twelve or more 1s
    // below the kept bits), where rounding through a double would land
    // on the tie.
    const std::uint64_t low24 = (std::uint64_t{1} << 24) - 1;
    if (k % 4 == 1) significand = (significand & ~low24) | (std::uint64_t{1} << 23);
    if (k % 4 == 2) significand |= ~low24;
    if (k % 4 == 3)
      significand = (significand & ~low24) | (low24 >> 1 & ~((std::uint64_t{1} << 10) - 1)) | (significand & 1023);
    const int band = rng.Uniform(3);
    const int exponent = band == 0 ? -130 + rng.Uniform(6) : band == 1 ? 121 + rng.Uniform(6) : rng.Uniform(200) - 100;
    long double x = std::ldexp(static_cast<long double>(significand), exponent - 63);
    if (rng.Uniform(2)) x = -x;

    const long double expected = ReferenceNarrow(x);
    if (std::fabs(expected) > static_cast<long double>(Real6::Largest())) {
      EXPECT_THROW(Real6{x}, RunError) << x;
      continue;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &x, 8);
    ASSERT_EQ(static_cast<long double>(Real6(x)), expected)
        << std::hex << "significand " << bits << " exponent " << std::dec << exponent;
  }
}

}  // namespace
}  // namespace alg
