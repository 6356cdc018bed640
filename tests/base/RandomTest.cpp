#include <gtest/gtest.h>

#include <vector>

#include "base/Random.h"

namespace alg {
namespace {

std::vector<int> Draws(Random& rng, int n, int count) {
  std::vector<int> out;
  for (int k = 0; k < count; ++k) out.push_back(rng.Uniform(n));
  return out;
}

TEST(RandomTest, AFixedSeedRepeatsItsSequenceAcrossReseeds) {
  Random a = Random::Fixed(42), b = Random::Fixed(42), c = Random::Fixed(43);
  const auto first = Draws(a, 54, 20);
  EXPECT_EQ(first, Draws(b, 54, 20));
  EXPECT_NE(first, Draws(c, 54, 20));
  // Reseeding a fixed generator continues its sequence rather than
  // restarting it or switching to the clock.
  Random d = Random::Fixed(42);
  Draws(d, 54, 20);
  d.Reseed();
  EXPECT_EQ(Draws(a, 54, 20), Draws(d, 54, 20));
}

TEST(RandomTest, UniformCoversItsRangeEvenly) {
  Random rng = Random::Fixed(7);
  for (int n : {1, 2, 10, 54}) {
    std::vector<int> counts(n);
    const int draws = 2000 * n;
    for (int k = 0; k < draws; ++k) {
      const int r = rng.Uniform(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
      ++counts[r];
    }
    for (int v = 0; v < n; ++v) EXPECT_NEAR(counts[v], 2000, 250) << "n " << n << " value " << v;
  }
}

// With n = 3 * 2^29, a plain "draw mod n" gives the values below 2^30
// three chances in four instead of two in three.
TEST(RandomTest, UniformHasNoModuloBias) {
  Random rng = Random::Fixed(99);
  const int n = 3 << 29;
  int low = 0;
  const int draws = 30000;
  for (int k = 0; k < draws; ++k) low += rng.Uniform(n) < (1 << 30);
  EXPECT_NEAR(static_cast<double>(low) / draws, 2.0 / 3.0, 0.02);
}

TEST(RandomTest, TimeOfDaySeedsDiffer) {
  Random a = Random::TimeOfDay();
  const auto first = Draws(a, 1 << 30, 4);
  a.Reseed();
  EXPECT_NE(first, Draws(a, 1 << 30, 4));
}

}  // namespace
}  // namespace alg
