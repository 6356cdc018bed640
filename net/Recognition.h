// Recognising noisy digits: a noisy copy of a digit, both decision stages
// on it, the tallies, and one step of the threshold sweep, with no screen
// in them. The operation screen and `algarismos sweep` run these very
// functions, so the same seed gives the same files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "net/Decisions.h"
#include "net/NetworkState.h"
#include "net/Random.h"

namespace alg {

inline constexpr int kSweepSteps = 40;  // thresholds -0.95, -0.90, ..., 1.00

// The operation screen's settings, tallies and working samples, created
// when the screen is entered.
struct OperationState {
  Real6 NoiseLevel = 0.0L;  // per cent of the 54 pixels inverted in a sample, 0..30
  Real6 Uref = 0.0L;        // the competitive stage's threshold, -1..1
  int16_t ShowPattern = 1;  // 1: the "Padrao" grid shows the clean digit
  // Tallies: correct, no decision, wrong, for each stage; and the samples counted.
  int16_t acer_bp = 0, duvi_bp = 0, erro_bp = 0;
  int16_t acer_kh = 0, duvi_kh = 0, erro_kh = 0;
  int16_t tot = 0;
  Pattern BlankPattern = BlankPatternValue();  // all background: a stage's "no decision"
  PatternSet samples{};                        // the last noisy sample of each digit

  static constexpr Pattern BlankPatternValue() {
    Pattern p{};
    p.fill(kBackground);
    return p;
  }
};

// k = NoiseLevel x 0.54 in long double, rounded to the nearest integer, a
// half to the even one: the number of pixels a sample inverts.
int NoisyPixelCount(Real6 NoiseLevel);

// The digit's clean pattern with k distinct pixels inverted, positions
// drawn one after another (a repeat is drawn again), into op.samples[digit].
void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit);

// The two decisions on one sample.
struct Recognition {
  Decision bp, kh;
};

// A noisy sample of digit, ForwardPass, BpDecision, CompetitiveStage with
// op.Uref, KhDecision, then the tallies of both stages and tot.
Recognition RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit);

// Step m (1..40) of the sweep: Uref = m / 20 - 1, the tallies at 0, then
// samples of random digits until tot equals count (1..32767).
void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count);

// The statistics files' line for the step just done, CR LF at the end:
// Uref with width 5 and 3 decimals, then correct, no decision, wrong.
std::string KhSweepLine(const OperationState& op);
std::string BpSweepLine(const OperationState& op);

}  // namespace alg
