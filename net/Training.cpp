#include "net/Training.h"

#include "net/ForwardPass.h"

namespace alg {

namespace {

// One drawn starting value: r = 0..1000, then the sign.
Real6 DrawWeight(Random& rng) {
  const int r = rng.Uniform(1001);
  const int sign = rng.Uniform(2);
  return sign == 0 ? static_cast<long double>(r) / 2000.0L : -static_cast<long double>(r) / 2000.0L;
}

}  // namespace

void InitWeights(NetworkState& net, Random& rng, int hidden) {
  rng.Reseed();
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) {
      const Real6 w = DrawWeight(rng);
      net.W_ih[i][h] = h < hidden ? w : Real6();
    }
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) {
      const Real6 w = DrawWeight(rng);
      net.W_ho[h][o] = h < hidden ? w : Real6();
    }
  for (int h = 0; h < kHidden; ++h) {
    const Real6 b = DrawWeight(rng);
    net.bias_h[h] = h < hidden ? b : Real6();
    net.bias_o[h] = DrawWeight(rng);  // all ten output biases are drawn values
  }
}

TrainingState StartTraining(NetworkState& net, Random& rng, int hidden) {
  InitWeights(net, rng, hidden);
  TrainingState t;
  t.HiddenCount = hidden;
  t.AlfaBase = 0.5L;
  t.ALFA = t.AlfaBase;
  rng.Reseed();
  return t;
}

// Every formula in long double, each stored value rounded to a Real6 once;
// a product inside a formula, such as ALFA x delta_o[o], is not stored.
void TrainIteration(NetworkState& net, Random& rng, TrainingState& t) {
  std::array<Real6, kOutputs> target;
  target.fill(-1.0L);
  t.TrainDigit = rng.Uniform(kDigits);
  target[t.TrainDigit] = 1.0L;
  const Pattern& x = net.patterns[t.TrainDigit];
  ForwardPass(net, x);
  const std::array<Real6, kOutputs> y = net.bp_out;
  const std::array<Real6, kHidden> z = net.hidden_out;
  const long double alfa = t.ALFA;

  std::array<Real6, kOutputs> delta_o;
  for (int o = 0; o < kOutputs; ++o) delta_o[o] = ((1.0L - y[o] * y[o]) * 0.5L) * (target[o] - y[o]);

  for (int j = 0; j < kOutputs; ++j) {
    net.bias_o[j] = net.bias_o[j] + alfa * delta_o[j];
    if (j < t.HiddenCount)
      for (int o = 0; o < kOutputs; ++o) net.W_ho[j][o] = net.W_ho[j][o] + (alfa * delta_o[o]) * z[j];
  }

  // With the hidden-to-output weights just updated; a row of zeros (a
  // neuron not in use) gives 0.
  std::array<Real6, kHidden> delta_h;
  for (int h = 0; h < kHidden; ++h) {
    delta_h[h] = 0.0L;
    for (int o = 0; o < kOutputs; ++o) delta_h[h] = delta_h[h] + delta_o[o] * net.W_ho[h][o];
    delta_h[h] = (delta_h[h] * 0.5L) * (1.0L - z[h] * z[h]);
  }

  for (int i = 0; i < kInputs; ++i) {
    const long double xi = x[i];
    for (int h = 0; h < t.HiddenCount; ++h) net.W_ih[i][h] = net.W_ih[i][h] + (alfa * delta_h[h]) * xi;
  }
  for (int h = 0; h < t.HiddenCount; ++h) net.bias_h[h] = net.bias_h[h] + alfa * delta_h[h];

  t.QuadError = 0.0L;
  for (int o = 0; o < kOutputs; ++o) {
    const long double e = target[o] - y[o];
    t.QuadError = t.QuadError + e * e;
  }

  int positive = 0, which = -1;
  for (int o = 0; o < kOutputs; ++o)
    if (y[o] > 0.0L) {
      ++positive;
      which = o;
    }
  t.Hit = positive == 1 && which == t.TrainDigit;
  if (t.Hit) ++t.HitCount;
}

std::optional<int16_t> AdvanceIteration(TrainingState& t) {
  ++t.Iteration;
  t.ALFA = t.AlfaBase * (1.0L - static_cast<long double>(t.Iteration) / 20001.0L);
  if ((t.Iteration - 1) % kHitWindow != 0) return std::nullopt;
  const int16_t closed = t.HitCount;
  t.HitCount = 0;
  return closed;
}

}  // namespace alg
