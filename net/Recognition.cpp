#include "net/Recognition.h"

#include <cmath>
#include <cstdio>

#include "net/CompetitiveStage.h"
#include "net/ForwardPass.h"

namespace alg {

int NoisyPixelCount(Real6 NoiseLevel) {
  // nearbyint rounds in the current mode, which is to nearest, ties to even.
  return static_cast<int>(std::nearbyintl(NoiseLevel * 0.54L));
}

void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit) {
  Pattern& sample = op.samples[digit];
  sample = net.patterns[digit];
  const int k = NoisyPixelCount(op.NoiseLevel);
  std::array<int, kInputs> position{};
  for (int i = 0; i < k; ++i) {
    int p;
    bool repeat;
    do {
      p = rng.Uniform(kInputs) + 1;
      repeat = false;
      for (int j = 0; j < i; ++j) repeat = repeat || position[j] == p;
    } while (repeat);
    position[i] = p;
  }
  for (int i = 0; i < k; ++i) sample[position[i] - 1] = static_cast<std::int8_t>(-sample[position[i] - 1]);
}

namespace {

void Tally(Decision d, int digit, int16_t& acer, int16_t& duvi, int16_t& erro) {
  if (!d)
    ++duvi;
  else if (*d == digit)
    ++acer;
  else
    ++erro;
}

std::string SweepLine(Real6 Uref, int16_t acer, int16_t duvi, int16_t erro) {
  char line[64];
  std::snprintf(line, sizeof line, "%5.3f %d %d %d\r\n", Uref.Value(), acer, duvi, erro);
  return line;
}

}  // namespace

Recognition RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit) {
  NoisySample(net, rng, op, digit);
  ForwardPass(net, op.samples[digit]);
  const Decision bp = BpDecision(net);
  CompetitiveStage(net, op.samples[digit], op.Uref);
  const Decision kh = KhDecision(net);
  Tally(bp, digit, op.acer_bp, op.duvi_bp, op.erro_bp);
  Tally(kh, digit, op.acer_kh, op.duvi_kh, op.erro_kh);
  ++op.tot;
  return {bp, kh};
}

void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count) {
  op.Uref = static_cast<long double>(m) / 20.0L - 1.0L;
  op.acer_bp = op.duvi_bp = op.erro_bp = 0;
  op.acer_kh = op.duvi_kh = op.erro_kh = 0;
  op.tot = 0;
  do RecognizeSample(net, rng, op, rng.Uniform(kDigits));
  while (op.tot != count);
}

std::string KhSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_kh, op.duvi_kh, op.erro_kh); }
std::string BpSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_bp, op.duvi_bp, op.erro_bp); }

}  // namespace alg
