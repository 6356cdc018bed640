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

  // A uniform integer in 0..n-1, n >= 1, without modulo bias.
  int Uniform(int n);

 private:
  Random(std::uint64_t seed, bool fixed);
  void Seed(std::uint64_t seed);
  std::uint32_t Next();

  std::uint64_t state_ = 0;
  bool fixed_ = false;
};

}  // namespace alg
