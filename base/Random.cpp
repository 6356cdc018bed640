/*
 * Each draw steps a 64-bit state linearly and scrambles its old value into 32 bits, which Uniform
 * then reduces to a range.
 */
#include "base/Random.h"

#include <chrono>

namespace alg {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005u;
constexpr std::uint64_t kIncrement = 1442695040888963407u;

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
  state_ = 0;
  Next();
  state_ += seed;
  // This second step multiplies the added seed through the state, so the first draw already
  // depends on it.
  Next();
}

std::uint32_t Random::Next() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rot = static_cast<std::uint32_t>(old >> 59);
  // Rotates right by rot, 0..31; when rot is 0 the mask makes the left shift 0 instead of an
  // undefined 32.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::Uniform(int n) {
  // Draws below 2^32 mod n would make the smallest results a little more
  // likely; they are drawn again.
  const auto bound = static_cast<std::uint32_t>(n);
  // Unsigned wraparound gives 2^32 mod bound: 6 for n = 10, which leaves a multiple of 10 accepted
  // values.
  const std::uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const std::uint32_t r = Next();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

}  // namespace alg
