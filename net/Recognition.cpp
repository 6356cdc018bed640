#include "net/Recognition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "net/CompetitiveStage.h"
#include "net/ForwardPass.h"

namespace alg {

int NoisyPixelCount(Real6 NoiseLevel) {
  // nearbyint rounds in the current mode, which is to nearest, ties to even.
  // It saves and restores the floating-point state, which costs as much as
  // a third of a sample's noise: a caller drawing many samples of one
  // level works the count out once.
  return static_cast<int>(std::nearbyintl(NoiseLevel * 0.54L));
}

Pattern NoisyPattern(const Pattern& clean, Random& rng, int k) {
  Pattern sample = clean;
  k = std::min(k, kInputs);
  // The pixels drawn so far, pixel p as bit p: a pixel drawn again is
  // drawn anew, so that k different pixels change.
  static_assert(kInputs <= 64);
  std::uint64_t drawn = 0;
  for (int i = 0; i < k; ++i) {
    int p;
    do {
      p = rng.Uniform(kInputs);
    } while ((drawn >> p) & 1);
    drawn |= std::uint64_t{1} << p;
    sample[p] = static_cast<std::int8_t>(-sample[p]);
  }
  return sample;
}

StageDecisions DecideSample(NetworkState& net, const Pattern& sample, Real6 Uref) {
  ForwardPass(net, sample);
  const Decision bp = BpDecision(net);
  CompetitiveStage(net, Uref);
  return {bp, KhDecision(net)};
}

Outcome OutcomeOf(Decision d, int digit) {
  if (!d) return Outcome::Undecided;
  return *d == digit ? Outcome::Correct : Outcome::Wrong;
}

void StageTally::Add(Decision d, int digit) { CountOutcome(OutcomeOf(d, digit), acer, duvi, erro); }

void StageTally::Add(const StageTally& other) {
  acer += other.acer;
  duvi += other.duvi;
  erro += other.erro;
}

void Tallies::Add(const Tallies& other) {
  bp.Add(other.bp);
  kh.Add(other.kh);
}

}  // namespace alg
