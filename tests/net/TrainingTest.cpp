// The training arithmetic: the starting weights and their draws, one
// iteration against values worked out by hand, the neurons not in use, the
// hit test, the learning-rate schedule, and the iteration against a
// straightforward copy of its formulas over many random states.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "base/RunError.h"
#include "net/ForwardPass.h"
#include "net/StraightPass.h"
#include "net/Training.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

using test::BytesFromHex;
using test::Hex;

// Patterns of random ink, different for every digit.
PatternSet RandomPatterns(std::mt19937_64& rng) {
  PatternSet set;
  for (Pattern& p : set)
    for (std::int8_t& cell : p) cell = rng() % 2 ? kInk : kBackground;
  return set;
}

// A seed whose first draw of a digit is `digit`.
std::uint64_t SeedDrawing(int digit) {
  for (std::uint64_t seed = 1;; ++seed)
    if (Random::Fixed(seed).Uniform(kDigits) == digit) return seed;
}

TEST(TrainingTest, InitWeightsDrawsTwiceForEveryElementInOrder) {
  NetworkState net;
  Random rng = Random::Fixed(2024);
  InitWeights(net, rng, 3);

  // The same seed by hand: r = 0..1000, then the sign, for every element.
  Random replay = Random::Fixed(2024);
  auto drawn = [&](bool inUse) {
    const int r = replay.Uniform(1001);
    const int sign = replay.Uniform(2);
    EXPECT_LE(r, 1000);
    return inUse ? Real6((sign ? -r : r) / 2000.0L) : Real6();
  };
  int zeros = 0;
  auto expect = [&](Real6 got, Real6 want, const char* what, int k) {
    EXPECT_EQ(Hex(got), Hex(want)) << what << " element " << k;
    if (want == 0.0L) ++zeros;
  };
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < kHidden; ++h) expect(net.W_ih[i][h], drawn(h < 3), "W_ih", 10 * i + h);
  for (int h = 0; h < kHidden; ++h)
    for (int o = 0; o < kOutputs; ++o) expect(net.W_ho[h][o], drawn(h < 3), "W_ho", 10 * h + o);
  for (int h = 0; h < kHidden; ++h) {
    expect(net.bias_h[h], drawn(h < 3), "bias_h", h);
    expect(net.bias_o[h], drawn(true), "bias_o", h);
  }
  // 7 of 10 hidden neurons unused: 7 * (54 + 10 + 1) zeros, and only a few
  // drawn zeros among the others.
  EXPECT_GE(zeros, 7 * 65);
  EXPECT_LE(zeros, 7 * 65 + 5);

  // Every value of a neuron in use is r / 2000 for an integer r.
  for (int i = 0; i < kInputs; ++i)
    for (int h = 0; h < 3; ++h) {
      const long double r = net.W_ih[i][h] * 2000.0L;
      EXPECT_NEAR(r, std::round(r), 1e-6) << i << " " << h;
      EXPECT_LE(std::fabs(r), 1000.0L);
    }
}

// One iteration where every value can be worked out by hand: hidden neuron
// 1 saturated at +1 (bias 32), hidden neuron 2 at 0, every output's sum
// exactly 0 (bias_o = -a against W_ho[1][o] = a), so y = 0 and
// delta_o = +-0.5. Then bias_o = -a +- ALFA / 2 and W_ho[1][o] = a +-
// ALFA / 2; delta_h[1] = 0 (1 - z^2 = 0); delta_h[2] = 0.5 x the running
// sum of +-0.5 b, rounded after every term; W_ih[i][2] and bias_h[2] =
// ALFA x delta_h[2] (with the sign of the element). The bytes were worked
// out with exact fractions, rounding to 40 bits after every stored value.
TEST(TrainingTest, OneIterationByHand) {
  const struct {
    int digit;
    const char *alfa, *a, *b;
    const char *biasOwn, *biasOther, *whoOwn, *whoOther, *biasH2;
  } rows[] = {
      {3, "80 00 00 00 00 00", "7D CD CC CC CC 4C", "7F 9A 99 99 99 19", "7E 9A 99 99 99 19", "7F 33 33 33 33 B3",
       "7F 33 33 33 33 33", "7E 9A 99 99 99 99", "7F 9A 99 99 99 99"},
      {0, "7F 9A 99 99 99 19", "80 33 33 33 33 B3", "81 CD CC CC CC 0C", "80 9A 99 99 99 59", "80 CD CC CC CC 0C",
       "80 CD CC CC CC 8C", "80 9A 99 99 99 D9", "80 5D 8F C2 F5 A8"},
      {9, "73 E2 58 17 B7 51", "7F 00 00 00 00 00", "80 9A 99 99 99 99", "7E 8A 8E E4 F2 FF", "7F BB B8 8D 06 80",
       "7F BB B8 8D 06 00", "7E 8A 8E E4 F2 7F", "73 A9 6A 82 A8 7B"},
      // all weights 0: only the output biases move, by +-ALFA / 2
      {5, "80 00 00 00 00 00", "00 00 00 00 00 00", "00 00 00 00 00 00", "7F 00 00 00 00 00", "7F 00 00 00 00 80",
       "7F 00 00 00 00 00", "7F 00 00 00 00 80", "00 00 00 00 00 00"},
  };
  std::mt19937_64 patterns(5);
  for (const auto& row : rows) {
    SCOPED_TRACE("digit " + std::to_string(row.digit));
    const Real6 a = Real6::FromBytes(BytesFromHex(row.a)), b = Real6::FromBytes(BytesFromHex(row.b));
    NetworkState net;
    net.patterns = RandomPatterns(patterns);
    net.bias_h[0] = 32.0L;
    for (int o = 0; o < kOutputs; ++o) {
      net.bias_o[o] = -a;
      net.W_ho[0][o] = a;
      net.W_ho[1][o] = b;
    }
    TrainingState t;
    t.HiddenCount = 2;
    t.ALFA = Real6::FromBytes(BytesFromHex(row.alfa));
    Random rng = Random::Fixed(SeedDrawing(row.digit));
    TrainIteration(net, rng, t);

    ASSERT_EQ(t.TrainDigit, row.digit);
    EXPECT_EQ(Hex(t.QuadError), "84 00 00 00 00 20");  // 10: every output 0, no factor 1/2
    EXPECT_FALSE(t.Hit);                               // outputs of exactly 0 are not positive
    EXPECT_EQ(t.HitCount, 0);
    const Pattern& x = net.patterns[row.digit];
    const Real6 biasH2 = Real6::FromBytes(BytesFromHex(row.biasH2));
    for (int o = 0; o < kOutputs; ++o) {
      const bool own = o == row.digit;
      EXPECT_EQ(Hex(net.bias_o[o]), own ? row.biasOwn : row.biasOther) << "bias_o " << o;
      EXPECT_EQ(Hex(net.W_ho[0][o]), own ? row.whoOwn : row.whoOther) << "W_ho[1] " << o;
      EXPECT_EQ(Hex(net.W_ho[1][o]), Hex(b)) << "W_ho[2] " << o;  // z = 0: unchanged
    }
    EXPECT_EQ(Hex(net.bias_h[0]), "86 00 00 00 00 00");  // 32: delta_h is 0 at saturation
    EXPECT_EQ(Hex(net.bias_h[1]), row.biasH2);
    for (int i = 0; i < kInputs; ++i) {
      EXPECT_EQ(Hex(net.W_ih[i][0]), "00 00 00 00 00 00") << i;
      EXPECT_EQ(Hex(net.W_ih[i][1]), Hex(x[i] == kInk ? biasH2 : Real6(-biasH2))) << i;
    }
  }
}

TEST(TrainingTest, NeuronsNotInUseStayZeroWhileAllOutputBiasesMove) {
  std::mt19937_64 patterns(9);
  NetworkState net;
  net.patterns = RandomPatterns(patterns);
  Random rng = Random::Fixed(3);
  TrainingState t = StartTraining(net, rng, 3);
  const auto biasesBefore = net.bias_o;
  for (int n = 0; n < 3000; ++n) {
    TrainIteration(net, rng, t);
    AdvanceIteration(t);
  }
  for (int h = 3; h < kHidden; ++h) {
    for (int i = 0; i < kInputs; ++i) EXPECT_EQ(Hex(net.W_ih[i][h]), "00 00 00 00 00 00") << i << " " << h;
    for (int o = 0; o < kOutputs; ++o) EXPECT_EQ(Hex(net.W_ho[h][o]), "00 00 00 00 00 00") << h << " " << o;
    EXPECT_EQ(Hex(net.bias_h[h]), "00 00 00 00 00 00") << h;
  }
  for (int o = 0; o < kOutputs; ++o) EXPECT_NE(Hex(net.bias_o[o]), Hex(biasesBefore[o])) << o;
  for (int h = 0; h < 3; ++h) EXPECT_NE(net.bias_h[h], 0.0L) << h;
}

// The outputs are set by the output biases alone (all weights 0, so every
// hidden activation is 0): +40 gives +1, -40 gives -1, 0 gives exactly 0.
TEST(TrainingTest, HitOnlyWhenTheDigitsOutputIsTheOnePositive) {
  const int digit = 4;
  const struct {
    const char* what;
    std::array<int, kOutputs> bias;  // in units of 40
    bool hit;
  } rows[] = {
      {"only the digit positive", {-1, -1, -1, -1, 1, -1, -1, -1, -1, -1}, true},
      {"only another positive", {-1, -1, 1, -1, -1, -1, -1, -1, -1, -1}, false},
      {"two positive", {-1, -1, -1, -1, 1, -1, -1, -1, 1, -1}, false},
      {"none positive", {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, false},
      {"the digit exactly 0", {-1, -1, -1, -1, 0, -1, -1, -1, -1, -1}, false},
      {"the digit positive, another exactly 0", {0, -1, -1, -1, 1, -1, -1, -1, -1, -1}, true},
  };
  for (const auto& row : rows) {
    NetworkState net;
    for (int o = 0; o < kOutputs; ++o) net.bias_o[o] = 40.0L * row.bias[o];
    TrainingState t;
    t.HitCount = 7;
    Random rng = Random::Fixed(SeedDrawing(digit));
    TrainIteration(net, rng, t);
    ASSERT_EQ(t.TrainDigit, digit);
    EXPECT_EQ(t.Hit, row.hit) << row.what;
    EXPECT_EQ(t.HitCount, row.hit ? 8 : 7) << row.what;
  }
}

TEST(TrainingTest, ScheduleAndHitWindow) {
  NetworkState net;
  Random rng = Random::Fixed(1);
  TrainingState t = StartTraining(net, rng, 10);
  EXPECT_EQ(t.Iteration, 1);
  EXPECT_EQ(Hex(t.ALFA), "80 00 00 00 00 00");  // iteration 1 runs with the base itself
  const struct {
    int iteration;
    long double alfa;  // 0.5 x (20001 - n) / 20001
  } points[] = {{2, 0.4999500024998750062497L},
                {100, 0.4975001249937503124844L},
                {10000, 0.2500124993750312484376L},
                {20000, 0.0000249987500624968752L}};
  std::vector<int> closedAt;
  int next = 0;
  for (int n = 1; n < 20000; ++n) {
    t.HitCount = static_cast<int16_t>(n % 100 + 1);  // what the window would have counted
    const std::optional<int16_t> closed = AdvanceIteration(t);
    ASSERT_EQ(t.Iteration, n + 1);
    if (closed) {
      closedAt.push_back(n);
      EXPECT_EQ(*closed, 1) << n;  // n % 100 + 1 at a multiple of 100
      EXPECT_EQ(t.HitCount, 0);
    }
    EXPECT_FALSE(TrainingDone(t));
    if (next < static_cast<int>(std::size(points)) && t.Iteration == points[next].iteration) {
      EXPECT_NEAR(static_cast<long double>(t.ALFA), points[next].alfa, points[next].alfa * 0x1p-39L) << t.Iteration;
      ++next;
    }
  }
  EXPECT_EQ(next, 4);
  ASSERT_GE(closedAt.size(), 2u);
  EXPECT_EQ(closedAt[0], 100);  // the first figure after iteration 100, then after 200
  EXPECT_EQ(closedAt[1], 200);
  EXPECT_EQ(closedAt.size(), 199u);
  AdvanceIteration(t);
  EXPECT_TRUE(TrainingDone(t));

  // A new base enters at the next advance, not before.
  TrainingState u = StartTraining(net, rng, 10);
  AdvanceIteration(u);
  u.AlfaBase = 0.1L;
  EXPECT_NEAR(static_cast<long double>(u.ALFA), 0.5L * (1 - 2 / 20001.0L), 1e-11);
  AdvanceIteration(u);
  EXPECT_NEAR(static_cast<long double>(u.ALFA), 0.1L * (1 - 3 / 20001.0L), 1e-11);
}

// ---- the iteration written straight from its formulas ----

struct StraightRun {
  int HiddenCount = 10;
  Real6 ALFA;
  int TrainDigit = 0;
  Real6 QuadError;
  bool Hit = false;
  Real6 delta_o[kOutputs + 1], delta_h[kHidden + 1];  // the error terms, 1-based
};

void StraightIteration(NetworkState& net, Random& rng, StraightRun& run) {
  Real6 target[kOutputs + 1], delta_o[kOutputs + 1], delta_h[kHidden + 1], y[kOutputs + 1], z[kHidden + 1];
  for (int k = 1; k <= kOutputs; ++k) target[k] = -1.0L;
  run.TrainDigit = rng.Uniform(10);
  target[run.TrainDigit + 1] = 1.0L;
  const Pattern x = net.patterns[run.TrainDigit];
  test::StraightForwardPass(net, x);
  for (int o = 1; o <= kOutputs; ++o) y[o] = net.bp_out[o - 1];
  for (int h = 1; h <= kHidden; ++h) z[h] = net.hidden_out[h - 1];
  auto Wih = [&](int i, int h) -> Real6& { return net.W_ih[i - 1][h - 1]; };
  auto Who = [&](int h, int o) -> Real6& { return net.W_ho[h - 1][o - 1]; };
  const Real6 ALFA = run.ALFA;

  for (int o = 1; o <= kOutputs; ++o) delta_o[o] = ((1 - y[o] * y[o]) * 0.5L) * (target[o] - y[o]);
  for (int j = 1; j <= kOutputs; ++j) {
    net.bias_o[j - 1] = net.bias_o[j - 1] + ALFA * delta_o[j];
    if (j <= run.HiddenCount)
      for (int o = 1; o <= kOutputs; ++o) Who(j, o) = Who(j, o) + (ALFA * delta_o[o]) * z[j];
  }
  for (int h = 1; h <= kHidden; ++h) {
    delta_h[h] = 0.0L;
    for (int o = 1; o <= kOutputs; ++o) delta_h[h] = delta_h[h] + delta_o[o] * Who(h, o);
    delta_h[h] = (delta_h[h] * 0.5L) * (1 - z[h] * z[h]);
  }
  for (int i = 1; i <= kInputs; ++i)
    for (int h = 1; h <= run.HiddenCount; ++h)
      Wih(i, h) = Wih(i, h) + (ALFA * delta_h[h]) * static_cast<long double>(x[i - 1]);
  for (int h = 1; h <= run.HiddenCount; ++h) net.bias_h[h - 1] = net.bias_h[h - 1] + ALFA * delta_h[h];
  run.QuadError = 0.0L;
  for (int o = 1; o <= kOutputs; ++o) {
    const long double e = target[o] - y[o];
    run.QuadError = run.QuadError + e * e;
  }
  int positives = 0;
  for (int o = 1; o <= kOutputs; ++o) positives += y[o] > 0;
  run.Hit = positives == 1 && y[run.TrainDigit + 1] > 0;
  std::copy(std::begin(delta_o), std::end(delta_o), std::begin(run.delta_o));
  std::copy(std::begin(delta_h), std::end(delta_h), std::begin(run.delta_h));
}

// "" when the two networks' weights, biases and activations are the same
// bits, else the first that differs.
std::string WeightDifference(const NetworkState& got, const NetworkState& want) {
  auto differ = [](const char* name, int k, Real6 a, Real6 b) {
    if (std::bit_cast<std::uint64_t>(a.Value()) == std::bit_cast<std::uint64_t>(b.Value())) return std::string();
    return std::string(name) + "[" + std::to_string(k) + "] " + Hex(a) + " instead of " + Hex(b);
  };
  std::string d;
  for (int i = 0; i < kInputs && d.empty(); ++i)
    for (int h = 0; h < kHidden && d.empty(); ++h) d = differ("W_ih", 10 * i + h, got.W_ih[i][h], want.W_ih[i][h]);
  for (int h = 0; h < kHidden && d.empty(); ++h)
    for (int o = 0; o < kOutputs && d.empty(); ++o) d = differ("W_ho", 10 * h + o, got.W_ho[h][o], want.W_ho[h][o]);
  for (int k = 0; k < kHidden && d.empty(); ++k) d = differ("bias_h", k, got.bias_h[k], want.bias_h[k]);
  for (int k = 0; k < kOutputs && d.empty(); ++k) d = differ("bias_o", k, got.bias_o[k], want.bias_o[k]);
  for (int k = 0; k < kHidden && d.empty(); ++k) d = differ("hidden_out", k, got.hidden_out[k], want.hidden_out[k]);
  for (int k = 0; k < kOutputs && d.empty(); ++k) d = differ("bp_out", k, got.bp_out[k], want.bp_out[k]);
  return d;
}

// The input-weight update's windows: weights of 0 or 2^-88 to 2^112 (the
// forward pass's window), steps ALFA x delta_h of 0 or 2^-63 to 2^112.
// Row 0 holds w and row 1 -w, so that the forward pass itself neither
// overflows nor sees anything outside what w brings; every element is +1.
// At the windows' ends the update is the formulas'; beyond them it must be
// too: a step below 2^-128 onto a weight of 0 stores 0, a cancellation to
// 2^-130 stores 0, an update past the largest Real6 stops with the
// overflow. Lower ends at 2^-128, upper ends at the largest Real6, or no
// look at the steps, let one of these through unseen.
TEST(TrainingTest, InputWeightWindowsEndsAndBeyond) {
  // The sums past the largest Real6 are not on a halfway point, where the
  // double's bound would send them to the long double anyway.
  const struct {
    const char* what;
    long double w, alfa, delta;  // every hidden neuron alike
    bool overflows;
  } kCases[] = {
      {"at the bottom of both windows", std::ldexp(1.0L, -88), std::ldexp(1.0L, -40), -std::ldexp(1.0L, -23), false},
      {"at the top of both windows", std::ldexp(1.0L, 112), std::ldexp(1.0L, 56), std::ldexp(1.0L, 56), false},
      {"a step of 2^-140 onto 0 stores 0", 0.0L, std::ldexp(1.0L, -70), std::ldexp(1.0L, -70), false},
      {"2^-120 less (1 - 2^-10) 2^-120 stores 0", std::ldexp(1.0L, -120), std::ldexp(1 - 0x1p-5L, -60),
       -std::ldexp(1 + 0x1p-5L, -60), false},
      {"a weight of (2 - 2^-38) 2^126 and a step of 2^112 overflow", std::ldexp(2 - 0x1p-38L, 126),
       std::ldexp(1.0L, 56), std::ldexp(1.0L, 56), true},
      {"2^112 and a step of (2 - 2^-38) 2^126 overflow", std::ldexp(1.0L, 112), std::ldexp(1.0L, 63),
       std::ldexp(2 - 0x1p-38L, 63), true},
  };
  for (const auto& c : kCases) {
    NetworkState net;
    for (int h = 0; h < kHidden; ++h) {
      net.W_ih[0][h] = c.w;
      net.W_ih[1][h] = -c.w;
    }
    Pattern x;
    x.fill(kInk);
    const bool inWindow = ForwardPass(net, x);
    std::array<Real6, kHidden> delta;
    delta.fill(c.delta);
    const Real6 alfa = c.alfa;

    // The formulas in their order; an overflow stops the program, with
    // the value that overflowed in its message.
    NetworkState want = net;
    std::string wantOverflow, overflow;
    try {
      for (int i = 0; i < kInputs; ++i)
        for (int h = 0; h < kHidden; ++h)
          want.W_ih[i][h] = want.W_ih[i][h] + (static_cast<long double>(alfa) * delta[h]) * 1.0L;
    } catch (const RunError& e) {
      wantOverflow = e.detail;
    }
    ASSERT_EQ(!wantOverflow.empty(), c.overflows) << c.what;
    try {
      UpdateInputWeights(net, x, delta, alfa, kHidden, inWindow);
    } catch (const RunError& e) {
      overflow = e.detail;
    }
    EXPECT_EQ(overflow, wantOverflow) << c.what;
    if (!c.overflows) {
      EXPECT_EQ(WeightDifference(net, want), "") << c.what;
    }
  }
}

// Inside the windows a step is unsure only near a halfway point or where
// it cancels (lanes::AddStepInWindow). One term of each kind that the
// double sum d = w + ALFA x delta_h rounds the other way from the
// formula: the dropped bits of d at kHalf - 1 with the long double sum on
// the halfway point, d on the halfway point with the long double sum just
// below it, and a sum that cancels. Each goes wrong when the test that
// catches it is narrowed.
TEST(TrainingTest, InputWeightStepsNearHalfwayPointsAndCancelling) {
  const long double y = 4095 * 0x1p26L + 0x1p25L - 1;
  const struct {
    const char* what;
    long double w, alfa, delta;
  } kCases[] = {
      {"dropped bits kHalf - 1", (0x1p25L - 64) * 0x1p-78L, 1 + 0x1p-39L, 1 + y * 0x1p-39L},
      {"dropped bits kHalf", 0x1p-40L - 0x1p-62L, 0.5L, 2.0L},
      {"a sum that cancels", -1.0L, 1 + 0x1p-20L, 1 + 0x1p-35L},
  };
  for (const auto& c : kCases) {
    const Real6 w = c.w, alfa = c.alfa, delta = c.delta;
    ASSERT_EQ(static_cast<long double>(w), c.w) << c.what;  // the inputs are Real6 values
    ASSERT_EQ(static_cast<long double>(alfa), c.alfa) << c.what;
    ASSERT_EQ(static_cast<long double>(delta), c.delta) << c.what;
    const Real6 want = w + (static_cast<long double>(alfa) * delta) * 1.0L;
    const double d = w.Value() + alfa.Value() * delta.Value();
    ASSERT_NE(Hex(Real6(static_cast<long double>(d))), Hex(want))
        << c.what << ": the double sum must round the other way";

    NetworkState net;
    net.W_ih[0].fill(w);
    Pattern x;
    x.fill(kInk);
    ASSERT_TRUE(ForwardPass(net, x)) << c.what;  // inside the windows
    std::array<Real6, kHidden> deltas;
    deltas.fill(delta);
    UpdateInputWeights(net, x, deltas, alfa, kHidden, true);
    for (int h = 0; h < kHidden; ++h) EXPECT_EQ(Hex(net.W_ih[0][h]), Hex(want)) << c.what << ", neuron " << h;
  }
}

// The hidden error sums overflow: neuron 1's at its third term, neuron
// 0's at its sixth; the message names neuron 0's value, which the formulas
// reach first (hidden outputs 0 and output biases 0: every delta_o is
// +-0.5, and nothing else overflows).
TEST(TrainingTest, OverflowInTheHiddenErrorSumsNamesTheFormulasFirst) {
  NetworkState net;
  for (Pattern& p : net.patterns) p.fill(kInk);
  Random peek = Random::Fixed(3);
  const int digit = peek.Uniform(kDigits);
  for (int o = 0; o < kOutputs; ++o) {
    const long double sign = o == digit ? 1 : -1;  // every term delta_o[o] x W_ho[h][o] positive
    net.W_ho[0][o] = sign * 6e37L;
    net.W_ho[1][o] = sign * 1.6e38L;
  }
  auto overflow = [&](bool straight) {
    NetworkState copy = net;
    Random rng = Random::Fixed(3);
    try {
      if (straight) {
        StraightRun s;
        s.ALFA = 0.5L;
        StraightIteration(copy, rng, s);
      } else {
        TrainingState t;
        TrainIteration(copy, rng, t);
      }
    } catch (const RunError& e) {
      return e.detail;
    }
    return std::string("none");
  };
  const std::string want = overflow(true);
  EXPECT_NE(want, "none");
  EXPECT_EQ(overflow(false), want);
}

// Random states of several kinds: the starting weights of a run, weights
// like a trained network's, weights of few bits (sums land on halfway
// points), tiny weights near the bottom of the range; learning rates from
// the schedule's end to large ones, and one so large that the weights
// overflow; patterns with elements other than +-1.
// ALGARISMOS_LONG_SWEEP=100 in the environment runs a hundred times as many.
// An iteration that overflows is not taken: every weight and bias as it
// was. Here the input update overflows, after the output biases and the
// other input weights have changed: the hidden outputs are 0 (no weights),
// every output 0, the hidden errors -2 and -2^-120 (output weights of 1
// and of 2^-120), and ALFA 1.5 x 2^126 steps neuron 0's input weights by
// 3 x 2^126, beyond the largest real, and neuron 1's by 96.
TEST(TrainingTest, AnIterationThatOverflowsIsNotTaken) {
  NetworkState before;
  for (Pattern& p : before.patterns) p.fill(kInk);
  before.W_ho[0].fill(1.0L);
  before.W_ho[1].fill(0x1p-120L);
  NetworkState taken = before, notTaken = before;
  TrainingState t = ContinueTraining(0x1.8p126L), u = t;
  Random rng = Random::Fixed(1), other = Random::Fixed(1);
  try {
    TrainIteration(taken, other, u);
    ADD_FAILURE() << "the iteration must overflow";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kRealOverflow);
  }
  EXPECT_NE(taken.W_ih, before.W_ih);  // what TrainIterationOrNone takes back
  EXPECT_NE(taken.bias_o, before.bias_o);
  EXPECT_FALSE(TrainIterationOrNone(notTaken, rng, t));
  EXPECT_EQ(notTaken.W_ih, before.W_ih);
  EXPECT_EQ(notTaken.W_ho, before.W_ho);
  EXPECT_EQ(notTaken.bias_h, before.bias_h);
  EXPECT_EQ(notTaken.bias_o, before.bias_o);
  // In range, it is TrainIteration.
  NetworkState a = before, b = before;
  TrainingState ta = ContinueTraining(0.5L), tb = ta;
  Random ra = Random::Fixed(2), rb = Random::Fixed(2);
  EXPECT_TRUE(TrainIterationOrNone(a, ra, ta));
  TrainIteration(b, rb, tb);
  EXPECT_EQ(a.W_ih, b.W_ih);
  EXPECT_EQ(a.W_ho, b.W_ho);
  EXPECT_EQ(Hex(ta.QuadError), Hex(tb.QuadError));
}

// Overflows just past the bound under which an iteration keeps nothing
// (hidden outputs 0 and every output 0, so each delta_o is +-0.5, signed
// as the output weights of neuron 0 so that its hidden error sum grows;
// the output biases have changed by then): each must still be taken back.
TEST(TrainingTest, AnOverflowPastTheBoundIsTakenBack) {
  Random peek = Random::Fixed(3);
  const int digit = peek.Uniform(kDigits);
  const struct {
    const char* what;
    long double outputWeight, alfa;
    bool hugeInputWeights;  // two of neuron 0 cancelling, outside the window
  } cases[] = {
      // 5 x 2^125 in the hidden error sum, output weights 4 times the bound.
      {"the hidden error sum", 0x1p125L, 0x1p-20L, false},
      // a step 2.5 x 2^88 on the largest real: the output side bounded,
      // but the input weights are outside their window.
      {"an input weight outside the window", 0x1p44L, 0x1p44L, true},
      // a step 1.25 x 2^127 on an input weight of 0.
      {"an input weight's step", 0x1p63L, 0x1p63L, false},
  };
  for (const auto& c : cases) {
    NetworkState before;
    for (Pattern& p : before.patterns) p.fill(kInk);
    for (int o = 0; o < kOutputs; ++o) before.W_ho[0][o] = (o == digit ? 1 : -1) * c.outputWeight;
    if (c.hugeInputWeights) {
      before.W_ih[0][0] = Real6::Largest();
      before.W_ih[1][0] = -Real6::Largest();
    }
    NetworkState net = before, straight = before;
    TrainingState t = ContinueTraining(c.alfa), u = t;
    Random rng = Random::Fixed(3), other = Random::Fixed(3);
    EXPECT_THROW(TrainIteration(straight, other, u), RunError) << c.what;
    EXPECT_NE(straight.bias_o, before.bias_o) << c.what;  // written before the overflow
    EXPECT_FALSE(TrainIterationOrNone(net, rng, t)) << c.what;
    EXPECT_EQ(net.W_ih, before.W_ih) << c.what;
    EXPECT_EQ(net.W_ho, before.W_ho) << c.what;
    EXPECT_EQ(net.bias_h, before.bias_h) << c.what;
    EXPECT_EQ(net.bias_o, before.bias_o) << c.what;
  }
}

TEST(TrainingTest, IterationAgreesBitForBitWithTheFormulas) {
  const char* text = std::getenv("ALGARISMOS_LONG_SWEEP");
  const int factor = text && std::atoi(text) > 0 ? std::atoi(text) : 1;
  std::mt19937_64 rng(2718);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int overflows = 0, hits = 0;
  for (int n = 0; n < 240 * factor; ++n) {
    const int kind = n % 6;
    NetworkState net;
    for (Pattern& p : net.patterns)
      for (std::int8_t& cell : p)
        cell = static_cast<std::int8_t>(kind == 5 && uniform(0, 20) == 0 ? uniform(-128, 127) : uniform(0, 1) ? 1 : -1);
    const int hidden = uniform(1, 10);
    Random draws = Random::Fixed(static_cast<std::uint64_t>(n));
    if (kind == 0) {
      InitWeights(net, draws, hidden);
    } else {
      auto weight = [&](int h) -> Real6 {
        if (h >= hidden) return 0.0L;
        switch (kind) {
          case 2:
            return (uniform(0, 64) - 32) / 16.0L;
          case 3:  // near the bottom of the range
            return (uniform(0, 1) ? 1 : -1) * std::ldexp(1.0L + uniform(0, 1 << 30) / 0x1p30L, uniform(-127, -100));
          default:
            return (uniform(0, 4000) - 2000) / 700.0L;
        }
      };
      for (auto& row : net.W_ih)
        for (int h = 0; h < kHidden; ++h) row[h] = weight(h);
      for (int h = 0; h < kHidden; ++h)
        for (Real6& w : net.W_ho[h]) w = weight(h);
      for (int h = 0; h < kHidden; ++h) net.bias_h[h] = weight(h);
      for (Real6& b : net.bias_o) b = weight(0);
    }
    const long double alfas[] = {0.5L, 0.000025L, uniform(0, 1000) / 997.0L, 7.3L, kind == 4 ? 1e37L : 2.0L};
    const Real6 base = alfas[uniform(0, 4)];

    NetworkState mine = net, straight = net;
    Random rngMine = Random::Fixed(1000 + n), rngStraight = Random::Fixed(1000 + n);
    TrainingState t;
    t.HiddenCount = hidden;
    t.AlfaBase = t.ALFA = base;
    StraightRun s;
    s.HiddenCount = hidden;
    s.ALFA = base;
    for (int k = 0; k < 60; ++k) {
      std::optional<std::string> fail, failStraight;
      try {
        TrainIteration(mine, rngMine, t);
      } catch (const RunError& e) {
        fail = std::to_string(e.code) + " " + e.detail;
      }
      try {
        StraightIteration(straight, rngStraight, s);
      } catch (const RunError& e) {
        failStraight = std::to_string(e.code) + " " + e.detail;
      }
      ASSERT_EQ(fail, failStraight) << "state " << n << " iteration " << k;
      if (fail) {
        ++overflows;
        break;
      }
      ASSERT_EQ(WeightDifference(mine, straight), "") << "state " << n << " (kind " << kind << ") iteration " << k;
      ASSERT_EQ(t.TrainDigit, s.TrainDigit);
      ASSERT_EQ(Hex(t.QuadError), Hex(s.QuadError)) << "state " << n << " iteration " << k;
      ASSERT_EQ(t.Hit, s.Hit) << "state " << n << " iteration " << k;
      hits += s.Hit;
      AdvanceIteration(t);
      s.ALFA = t.AlfaBase * (1 - static_cast<long double>(t.Iteration) / 20001);
      ASSERT_EQ(Hex(t.ALFA), Hex(s.ALFA));
    }
  }
  EXPECT_GT(overflows, 0);
  EXPECT_GT(hits, 0);
}

// The workbench's step: TrainOnPattern on a copy of digit d's pattern is
// the iteration that drew d, its error terms are the formulas', and the
// quadratic error of the outputs before it is the iteration's.
TEST(TrainingTest, AStepOnAGivenPatternIsTheIterationOfItsDigit) {
  std::mt19937_64 patterns(11);
  for (const int hidden : {10, 4}) {
    NetworkState net;
    net.patterns = RandomPatterns(patterns);
    Random init = Random::Fixed(hidden);
    TrainingState t = StartTraining(net, init, hidden);
    for (int n = 0; n < 40; ++n) {
      NetworkState drawn = net, straight = net;
      TrainingState u = t;
      Random rng = Random::Fixed(100 + n), rngStraight = Random::Fixed(100 + n);
      StraightRun s;
      s.HiddenCount = hidden;
      s.ALFA = t.ALFA;
      StraightIteration(straight, rngStraight, s);
      TrainIteration(net, rng, t);
      const Pattern x = drawn.patterns[t.TrainDigit];
      drawn.patterns[t.TrainDigit].fill(0);  // the step reads x alone
      ForwardPass(drawn, x);
      const Real6 before = QuadraticError(drawn.bp_out, t.TrainDigit);
      const ErrorTerms terms = TrainOnPattern(drawn, x, t.TrainDigit, u);
      drawn.patterns = net.patterns;
      ASSERT_EQ(WeightDifference(drawn, net), "") << "iteration " << n;
      ASSERT_EQ(u.TrainDigit, t.TrainDigit);
      ASSERT_EQ(Hex(u.QuadError), Hex(t.QuadError));
      ASSERT_EQ(Hex(before), Hex(t.QuadError));
      ASSERT_EQ(u.HitCount, t.HitCount);
      for (int o = 0; o < kOutputs; ++o) ASSERT_EQ(Hex(terms.delta_o[o]), Hex(s.delta_o[o + 1])) << o;
      for (int h = 0; h < kHidden; ++h) ASSERT_EQ(Hex(terms.delta_h[h]), Hex(s.delta_h[h + 1])) << h;
      AdvanceIteration(t);
    }
  }
}

// train --from: going on with all ten neurons from a network trained with
// three is byte for byte going on with three.
TEST(TrainingTest, ContinuingWithTenNeuronsLeavesTheUnusedOnesAsTheyWere) {
  std::mt19937_64 patterns(13);
  NetworkState net;
  net.patterns = RandomPatterns(patterns);
  Random init = Random::Fixed(5);
  TrainingState three = StartTraining(net, init, 3);
  for (int n = 0; n < 500; ++n) {
    TrainIteration(net, init, three);
    AdvanceIteration(three);
  }
  NetworkState more = net;
  TrainingState all = ContinueTraining(three.ALFA);
  EXPECT_EQ(all.HiddenCount, kHidden);
  EXPECT_EQ(Hex(all.ALFA), Hex(three.ALFA));
  Random a = Random::Fixed(77), b = Random::Fixed(77);
  for (int n = 0; n < 500; ++n) {
    all.ALFA = three.ALFA;
    TrainIteration(net, a, three);
    TrainIteration(more, b, all);
    ASSERT_EQ(WeightDifference(more, net), "") << "iteration " << n;
    AdvanceIteration(three);
  }
}

}  // namespace
}  // namespace alg
