/*
 * Trains a small two-layer network by gradient steps and, separately, recognises digits with it,
 * in plain floating point. Training goes through Iteration, which changes the weights in the
 * Network it is given. Recognition works on a Recognizer, whose scaled weights Normalise must fill
 * before a first pass and again after a change to the output layer. Sweep draws digits and hands
 * them to Recognize, which inverts pixels, runs both stages and counts the outcomes. The two
 * stages share hidden_out, so the competition can only follow the hidden layer.
 */
#include "bench/Yardsticks.h"

#include <cmath>
#include <cstring>

namespace alg::yardstick {

namespace {

template <class T>
T Sigmoid(T x) {
  // Without this cutoff a large negative x would make the exponential infinite and the quotient
  // infinity over infinity, a NaN.
  if (x < T(-30)) return T(-1);
  if (x > T(30)) return T(1);
  const T e = std::exp(-x);
  return (T(1) - e) / (e + T(1));
}

template <class T>
void Step(Network<T>& n, int digit) {
  const T* x = n.x[digit];
  T z[kHidden], y[kOutputs], s[kHidden], t[kOutputs], delta_o[kOutputs], delta_h[kHidden];
  for (int h = 0; h < kHidden; ++h) s[h] = n.bias_h[h];
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) s[h] += n.W_ih[i][h] * x[i];
  for (int h = 0; h < kHidden; ++h) z[h] = Sigmoid(s[h]);
  for (int o = 0; o < kOutputs; ++o) t[o] = n.bias_o[o];
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) t[o] += n.W_ho[h][o] * z[h];
  for (int o = 0; o < kOutputs; ++o) y[o] = Sigmoid(t[o]);
  T quad = 0;
  int positive = 0;
  for (int o = 0; o < kOutputs; ++o) {
    const T e = (o == digit ? T(1) : T(-1)) - y[o];
    // The sigmoid's slope, written from its output, is (1 - y * y) / 2. With y = 0.5 and target 1,
    // e is 0.5 and the delta 0.75 * 0.5 * 0.5 = 0.1875.
    delta_o[o] = (T(1) - y[o] * y[o]) * T(0.5) * e;
    quad += e * e;
    positive += y[o] > 0;
  }
  T step_o[kOutputs];
  for (int o = 0; o < kOutputs; ++o) {
    step_o[o] = n.alfa * delta_o[o];
    n.bias_o[o] += step_o[o];
  }
  // The output weights updated row by row as they lie; each hidden
  // neuron's error is then the sum along its own updated row.
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) n.W_ho[h][o] += step_o[o] * z[h];
  for (int h = 0; h < kHidden; ++h) {
    T sum = 0;
    for (int o = 0; o < kOutputs; ++o) sum += delta_o[o] * n.W_ho[h][o];
    delta_h[h] = sum * T(0.5) * (T(1) - z[h] * z[h]);
  }
  T step_h[kHidden];
  // delta_h was summed from delta_o, not step_o, so the rate enters here once and not twice.
  for (int h = 0; h < kHidden; ++h) step_h[h] = n.alfa * delta_h[h];
  for (int i = 0; i < kInputs; ++i) {
    const T xi = x[i];
    for (int h = 0; h < kHidden; ++h) n.W_ih[i][h] += step_h[h] * xi;
  }
  for (int h = 0; h < kHidden; ++h) n.bias_h[h] += step_h[h];
  n.quad_error = quad;
  // A hit needs the digit's output to be the only positive one. Hits add up over calls, while
  // quad_error holds the last iteration alone.
  n.hits += positive == 1 && y[digit] > 0;
}

}  // namespace

void Iteration(Network<float>& n, int digit) { Step(n, digit); }
void Iteration(Network<double>& n, int digit) { Step(n, digit); }

void Normalise(Recognizer& r) {
  for (int j = 0; j < kOutputs; ++j) {
    double sum = r.bias_o[j] * r.bias_o[j];
    for (int i = 0; i < kHidden; ++i) sum += r.W_ho[i][j] * r.W_ho[i][j];
    const double length = std::sqrt(sum);
    // The bias counts in the length: a bias of 3 and a single weight of 4 give length 5, hence 0.6
    // and 0.8. A unit of length 0 gets zeros instead of a division by zero and is kept out of the
    // competition.
    r.direction[j] = length != 0.0;
    const double scale = r.direction[j] ? 1.0 / length : 0.0;
    r.kh_bias[j] = r.bias_o[j] * scale;
    for (int i = 0; i < kHidden; ++i) r.kh_weights[i][j] = r.W_ho[i][j] * scale;
  }
}

namespace {

// The winner over the units with a direction, a tie going to the higher.
void Competition(Recognizer& r, const double* net, double Uref) {
  // Below any possible sum: unit-length weights on hidden outputs within -1 and 1 stay under 4 in
  // size.
  double best = -1000.0;
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    r.kh_out[j] = net[j];
    if (r.direction[j] && net[j] >= best) {
      best = net[j];
      winner = j;
    }
  }
  // When undecided, kh_out keeps the raw sums, which may be positive, so readers must check
  // kh_decided first.
  r.kh_decided = winner >= 0 && best >= Uref;
  if (r.kh_decided)
    for (int j = 0; j < kOutputs; ++j) r.kh_out[j] = j == winner ? 1.0 : -1.0;
}

}  // namespace

void ForwardAndCompetition(Recognizer& r, const std::int8_t* input, double Uref) {
  for (int h = 0; h < kHidden; ++h) {
    double s = r.bias_h[h];
    for (int i = 0; i < kInputs; ++i) s += r.W_ih[i][h] * input[i];
    r.hidden_out[h] = Sigmoid(s);
  }
  for (int o = 0; o < kOutputs; ++o) {
    double s = r.bias_o[o];
    for (int h = 0; h < kHidden; ++h) s += r.W_ho[h][o] * r.hidden_out[h];
    r.bp_out[o] = Sigmoid(s);
  }
  double net[kOutputs];
  for (int j = 0; j < kOutputs; ++j) {
    double s = r.kh_bias[j];
    for (int i = 0; i < kHidden; ++i) s += r.kh_weights[i][j] * r.hidden_out[i];
    net[j] = s;
  }
  Competition(r, net, Uref);
}

void ForwardAndCompetitionSideBySide(Recognizer& r, const std::int8_t* input, double Uref) {
  double s[kHidden];
  for (int h = 0; h < kHidden; ++h) s[h] = r.bias_h[h];
  for (int i = 0; i < kInputs; ++i) {
    const double x = input[i];
    for (int h = 0; h < kHidden; ++h) s[h] += r.W_ih[i][h] * x;
  }
  for (int h = 0; h < kHidden; ++h) r.hidden_out[h] = Sigmoid(s[h]);
  double t[kOutputs];
  for (int o = 0; o < kOutputs; ++o) t[o] = r.bias_o[o];
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) t[o] += r.W_ho[h][o] * r.hidden_out[h];
  for (int o = 0; o < kOutputs; ++o) r.bp_out[o] = Sigmoid(t[o]);
  double net[kOutputs];
  for (int j = 0; j < kOutputs; ++j) net[j] = r.kh_bias[j];
  for (int i = 0; i < kHidden; ++i)
    for (int j = 0; j < kOutputs; ++j) net[j] += r.kh_weights[i][j] * r.hidden_out[i];
  Competition(r, net, Uref);
}

void Recognize(Recognizer& r, Draws& rng, int digit, int k, double Uref, Tallies& t) {
  std::int8_t sample[kInputs];
  std::memcpy(sample, r.patterns[digit], sizeof sample);
  // k distinct pixels inverted, a position drawn again while it is taken.
  std::uint64_t taken = 0;
  // k must not exceed kInputs, or the redraw would never end once all positions are taken.
  for (int i = 0; i < k; ++i) {
    int p;
    do p = rng.Uniform<kInputs>();
    while (taken >> p & 1);
    taken |= std::uint64_t{1} << p;
    sample[p] = static_cast<std::int8_t>(-sample[p]);
  }
  ForwardAndCompetitionSideBySide(r, sample, Uref);
  int above = 0, bp = -1, kh = -1;
  for (int o = 0; o < kOutputs; ++o)
    if (r.bp_out[o] > 0.0) ++above, bp = o;
  if (above != 1) bp = -1;
  if (r.kh_decided)
    for (int o = 0; o < kOutputs; ++o)
      if (r.kh_out[o] > 0.0) kh = o;
  // Slot 0 is correct, 1 undecided, 2 wrong: for digit 3, a bp of 7 counts in slot 2.
  ++t.bp[bp < 0 ? 1 : bp == digit ? 0 : 2];
  ++t.kh[kh < 0 ? 1 : kh == digit ? 0 : 2];
}

Tallies Sweep(Recognizer& r, Draws& rng, int k, int samples, Tallies* lines) {
  Tallies t;
  for (int m = 1; m <= 40; ++m) {
    t = Tallies();
    // Runs from -0.95 at m = 1 through 0 at m = 20 to 1 at m = 40.
    const double Uref = m / 20.0 - 1.0;
    for (int n = 0; n < samples; ++n) Recognize(r, rng, rng.Uniform<kDigits>(), k, Uref, t);
    if (lines) lines[m - 1] = t;
  }
  return t;
}

}  // namespace alg::yardstick
