/*
 * Draws noisy samples, has both stages decide on them and adds the outcomes to the tallies in the
 * caller's OperationState. SweepStep repeats RecognizeSample at one threshold; the line functions
 * then format the tallies it left, so they must run before the next step zeroes them.
 */
#include "operation/OperationState.h"

#include <cstdio>
#include <limits>

namespace alg {

void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit, int k) {
  op.samples[digit] = NoisyPattern(net.patterns[digit], rng, k);
}

void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit) {
  NoisySample(net, rng, op, digit, NoisyPixelCount(op.NoiseLevel));
}

namespace {

std::string SweepLine(Real6 Uref, int16_t acer, int16_t duvi, int16_t erro) {
  char line[64];
  // Width 5 is only a minimum: 0.05 gives "0.050", while -0.95 gives the six characters of
  // "-0.950".
  std::snprintf(line, sizeof line, "%5.3f %d %d %d\r\n", Uref.Value(), acer, duvi, erro);
  return line;
}

}  // namespace

StageDecisions RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit) {
  return RecognizeSample(net, rng, op, digit, NoisyPixelCount(op.NoiseLevel));
}

StageDecisions RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit, int k) {
  NoisySample(net, rng, op, digit, k);
  const StageDecisions d = DecideSample(net, op.samples[digit], op.Uref);
  if (op.tot < std::numeric_limits<int16_t>::max()) {
    CountOutcome(OutcomeOf(d.bp, digit), op.acer_bp, op.duvi_bp, op.erro_bp);
    CountOutcome(OutcomeOf(d.kh, digit), op.acer_kh, op.duvi_kh, op.erro_kh);
    ++op.tot;
  }
  return d;
}

void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count) {
  op.Uref = static_cast<long double>(m) / 20.0L - 1.0L;
  op.acer_bp = op.duvi_bp = op.erro_bp = 0;
  op.acer_kh = op.duvi_kh = op.erro_kh = 0;
  op.tot = 0;
  const int k = NoisyPixelCount(op.NoiseLevel);
  // The digit is drawn before its noise positions, and changing that order would change the files
  // a seed gives. The test follows the first sample, so a count of 0 would already be passed when
  // tot is 1.
  do RecognizeSample(net, rng, op, rng.Uniform(kDigits), k);
  while (op.tot != count);
}

std::string KhSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_kh, op.duvi_kh, op.erro_kh); }
std::string BpSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_bp, op.duvi_bp, op.erro_bp); }

}  // namespace alg
