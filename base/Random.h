// The program's one pseudo-random generator (a 32-bit permuted congruential
// generator). The interactive program seeds it from the time of day; tests
// and a fixed --seed give it a seed of their own, and then every run draws
// the same numbers.
#pragma once

#include <cstdint>

namespace alg {

class Random {
 public:
  // A generator with a fixed seed: Reseed() leaves its sequence running,
  // so a whole run is reproducible from the one seed.
  static Random Fixed(std::uint64_t seed);
  // A generator seeded from the time of day, and reseeded so by Reseed().
  static Random TimeOfDay();

  // The program's moments of "seed from the time of day" (when training
  // starts, when the operation screen is entered).
  void Reseed();

  // A uniform integer in 0..n-1, n >= 1, without modulo bias. Inline:
  // where n is a constant (a digit, a pixel), both remainders become
  // multiplications.
  int Uniform(int n) {
    // Draws below 2^32 mod n would make the smallest results a little more
    // likely; they are drawn again.
    const auto bound = static_cast<std::uint32_t>(n);
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
      const std::uint32_t r = Next();
      if (r >= threshold) return static_cast<int>(r % bound);
    }
  }

 private:
  static constexpr std::uint64_t kMultiplier = 6364136223846793005u;
  static constexpr std::uint64_t kIncrement = 1442695040888963407u;
  Random(std::uint64_t seed, bool fixed);
  void Seed(std::uint64_t seed);
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }

  std::uint64_t state_ = 0;
  bool fixed_ = false;
};

}  // namespace alg
