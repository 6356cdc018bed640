#include "operation/OperationState.h"

#include <array>
#include <cstdio>
#include <limits>

#include "base/RunError.h"
#include "net/CompetitiveStage.h"
#include "net/Decisions.h"
#include "net/ForwardPass.h"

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

namespace {

// The rest of RecognizeSample once the sample's outputs are in net and
// its net inputs of the competition made (CompetitiveNetInputsOfTwo).
void DecideAndCount(NetworkState& net, OperationState& op, int digit, const CompetitiveInputs& inputs) {
  const Decision bp = BpDecision(net);
  CompetitiveStage(net, op.Uref, net.hidden_out, inputs);
  const Decision kh = KhDecision(net);
  if (op.tot < std::numeric_limits<int16_t>::max()) {
    CountOutcome(OutcomeOf(bp, digit), op.acer_bp, op.duvi_bp, op.erro_bp);
    CountOutcome(OutcomeOf(kh, digit), op.acer_kh, op.duvi_kh, op.erro_kh);
    ++op.tot;
  }
}

// Two samples as two RecognizeSample of random digits would take them, the
// forward passes of both side by side (ForwardPasses): the same draws, the
// same samples kept, decisions, counts and working fields, in the same
// order. False, with the generator as it was, where the passes cannot go
// side by side or stop on an overflow: the samples then go one at a time,
// which gives the overflow of the one the formulas reach first. `held`
// as CompetitiveNetInputsOfTwo's, and true after a pair (whose forward
// passes have then shown the input weights in their window too).
bool RecognizePair(NetworkState& net, Random& rng, OperationState& op, int k, bool& held) {
  const Random before = rng;
  const int a = rng.Uniform(kDigits);
  const Pattern sampleA = NoisyPattern(net.patterns[a], rng, k);
  const Random afterA = rng;
  const int b = rng.Uniform(kDigits);
  const Pattern sampleB = NoisyPattern(net.patterns[b], rng, k);
  std::array<Real6, kHidden> hiddenA;
  std::array<Real6, kOutputs> outA;
  bool both = false;
  try {
    both = ForwardPasses(net, sampleA, sampleB, hiddenA, outA, held);
  } catch (const RunError&) {
    both = false;
  }
  if (!both) {
    rng = before;
    return false;
  }
  const std::array<Real6, kHidden> hiddenB = net.hidden_out;
  const std::array<Real6, kOutputs> outB = net.bp_out;
  op.samples[a] = sampleA;
  net.hidden_out = hiddenA;
  net.bp_out = outA;
  CompetitiveInputs inputsA, inputsB;
  try {
    CompetitiveNetInputsOfTwo(net, hiddenA, hiddenB, inputsA, inputsB, held);
  } catch (...) {
    rng = afterA;  // where the sample's own stage stopped, one at a time
    throw;
  }
  held = true;
  DecideAndCount(net, op, a, inputsA);
  op.samples[b] = sampleB;
  net.hidden_out = hiddenB;
  net.bp_out = outB;
  DecideAndCount(net, op, b, inputsB);
  return true;
}

}  // namespace

void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count) {
  op.Uref = static_cast<long double>(m) / 20.0L - 1.0L;
  op.acer_bp = op.duvi_bp = op.erro_bp = 0;
  op.acer_kh = op.duvi_kh = op.erro_kh = 0;
  op.tot = 0;
  const int k = NoisyPixelCount(op.NoiseLevel);
  // By twos while two are still to come and counted. Nothing here writes
  // the weights and biases, and the competition of a sample alone
  // leaves its normalised weights as a pair's: after the first pair they
  // are held.
  bool held = false;
  do {
    if (count - op.tot >= 2 && op.tot <= std::numeric_limits<int16_t>::max() - 2 &&
        RecognizePair(net, rng, op, k, held))
      continue;
    RecognizeSample(net, rng, op, rng.Uniform(kDigits), k);
  } while (op.tot != count);
}

std::string KhSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_kh, op.duvi_kh, op.erro_kh); }
std::string BpSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_bp, op.duvi_bp, op.erro_bp); }

}  // namespace alg
