// Recognising noisy digits with the network alone: the noise of a sample,
// both decision stages on it, and the one rule that tallies their
// answers. The operation screen, `algarismos sweep` and the experiments
// run these very functions, so the same seed gives the same answers.
#pragma once

#include <string>
#include <string_view>

#include "base/Random.h"
#include "net/Decisions.h"
#include "net/NetworkState.h"

namespace alg {

// k = NoiseLevel x 0.54 in long double, rounded to the nearest integer, a
// half to the even one: the number of pixels a sample inverts.
int NoisyPixelCount(Real6 NoiseLevel);

// A copy of clean with k distinct pixels inverted (all 54 when k is
// larger), the positions 1..54 drawn one after another, a repeat drawn
// again: the noise of every sample, on the screen and in the experiments.
Pattern NoisyPattern(const Pattern& clean, Random& rng, int k);

// Both decisions on one sample: ForwardPass, BpDecision, CompetitiveStage
// at Uref, KhDecision. Uses net's working fields.
struct StageDecisions {
  Decision bp, kh;
};
StageDecisions DecideSample(NetworkState& net, const Pattern& sample, Real6 Uref);

// What one decision on a sample of digit counts as: the one tally rule
// of both stages, on the screen and in the experiments.
enum class Outcome { Correct, Undecided, Wrong };
Outcome OutcomeOf(Decision d, int digit);

// Counts an outcome in the three counters of a stage.
template <typename Count>
void CountOutcome(Outcome o, Count& acer, Count& duvi, Count& erro) {
  switch (o) {
    case Outcome::Correct:
      ++acer;
      break;
    case Outcome::Undecided:
      ++duvi;
      break;
    case Outcome::Wrong:
      ++erro;
      break;
  }
}

// Correct, no decision and wrong answers of one stage.
struct StageTally {
  int acer = 0, duvi = 0, erro = 0;
  void Add(Decision d, int digit);
  void Add(const StageTally& other);
  int Total() const { return acer + duvi + erro; }
};

// The tallies of both stages over the same samples.
struct Tallies {
  StageTally bp, kh;
  void Add(const Tallies& other);
};

}  // namespace alg
