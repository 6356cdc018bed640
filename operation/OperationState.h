// The operation screen's state: its settings, its 16-bit tallies and its
// working samples, with the noisy sample and one step of the threshold
// sweep on them. The screen and `algarismos sweep` run these very
// functions, so the same seed gives the same files.
#pragma once

#include <cstdint>
#include <string>

#include "base/Random.h"
#include "net/NetworkState.h"
#include "net/Recognition.h"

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

inline constexpr int kMaxSweepSamples = 32767;  // what the 16-bit sample counter can reach

// The digit's clean pattern with k distinct pixels inverted, positions
// drawn one after another (a repeat is drawn again), into op.samples[digit];
// the other nine samples are left as they are. A k above 54 (a noise level
// above 100, which no dialog accepts) inverts all 54 rather than drawing
// for ever.
// k is NoisyPixelCount(op.NoiseLevel), which the first form works out and
// the second takes from a caller that draws many samples of one level.
void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit);
void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit, int k);

// A noisy sample of digit, ForwardPass, BpDecision, CompetitiveStage with
// op.Uref, KhDecision, then the tallies of both stages and tot. The
// tallies are 16-bit: once tot is 32767 they stand still (the sample is
// still recognised) rather than wrap to negative counts, which an
// interactive test held long enough would otherwise reach; a sweep's step
// never gets there, as its count is at most 32767.
// The second form takes k, the noise's pixel count, as NoisySample does.
StageDecisions RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit);
StageDecisions RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit, int k);

// Step m (1..40) of the sweep: Uref = m / 20 - 1, the tallies at 0, then
// samples of random digits until tot equals count (1..32767; the counter
// could never stop at any other count).
void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count);

// The statistics files' line for the step just done, CR LF at the end:
// Uref with width 5 and 3 decimals, then correct, no decision, wrong.
std::string KhSweepLine(const OperationState& op);
std::string BpSweepLine(const OperationState& op);

}  // namespace alg
