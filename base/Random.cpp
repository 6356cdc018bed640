/*
 * Seeds the generator from a given number or the clock; a fixed one ignores Reseed.
 */
#include "base/Random.h"

#include <chrono>

namespace alg {

namespace {
std::uint64_t TimeOfDaySeed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch() / std::chrono::nanoseconds(1));
}
}  // namespace

Random::Random(std::uint64_t seed, bool fixed) : fixed_(fixed) { Seed(seed); }

Random Random::Fixed(std::uint64_t seed) { return Random(seed, true); }

Random Random::TimeOfDay() { return Random(TimeOfDaySeed(), false); }

void Random::Reseed() {
  if (!fixed_) Seed(TimeOfDaySeed());
}

void Random::Seed(std::uint64_t seed) {
  // Restarting from zero makes the sequence depend on seed alone, not on the numbers drawn before.
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

}  // namespace alg
