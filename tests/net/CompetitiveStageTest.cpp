#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "net/CompetitiveStage.h"
#include "net/Decisions.h"
#include "net/ForwardPass.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

using test::Hex;

// Random output weights and biases, hidden activations in -1..1.
NetworkState RandomStage(std::uint64_t seed) {
  Random rng = Random::Fixed(seed);
  auto value = [&] { return (rng.Uniform(2001) - 1000) / 500.0L; };
  NetworkState net;
  for (auto& row : net.W_ho)
    for (Real6& w : row) w = value();
  for (Real6& b : net.bias_o) b = value();
  for (Real6& y : net.hidden_out) y = value() / 2;
  return net;
}

// Net inputs without a decision: a threshold above every possible input.
std::array<Real6, kOutputs> NetInputs(NetworkState net) {
  CompetitiveStage(net, 100.0L);
  EXPECT_FALSE(net.kh_decided);
  return net.kh_out;
}

TEST(CompetitiveStageTest, ColumnsHaveUnitLengthAndInputIsCopied) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    NetworkState net = RandomStage(seed);
    CompetitiveStage(net, 0.0L);
    EXPECT_EQ(net.kh_in, net.hidden_out);
    for (int j = 0; j < kOutputs; ++j) {
      // The unit's own bias over its length completes the vector.
      long double sum = net.bias_o[j] * net.bias_o[j];
      for (int i = 0; i < kHidden; ++i) sum += net.W_ho[i][j] * net.W_ho[i][j];
      const long double nb = net.bias_o[j] / std::sqrt(sum);
      long double squares = nb * nb;
      for (int i = 0; i < kHidden; ++i) squares += net.kh_weights[i][j] * net.kh_weights[i][j];
      EXPECT_NEAR(squares, 1.0L, 1e-10L) << "seed " << seed << " unit " << j;
    }
  }
}

TEST(CompetitiveStageTest, ScalingAUnitChangesNothing) {
  NetworkState net = RandomStage(11);
  const auto before = NetInputs(net);
  for (long double factor : {4.0L, 3.0L, 0.001L, 1000.0L}) {
    NetworkState scaled = net;
    scaled.bias_o[5] = scaled.bias_o[5] * factor;
    for (int i = 0; i < kHidden; ++i) scaled.W_ho[i][5] = scaled.W_ho[i][5] * factor;
    const auto after = NetInputs(scaled);
    for (int j = 0; j < kOutputs; ++j) EXPECT_NEAR(after[j], before[j], 1e-10L) << "factor " << factor << " unit " << j;
    if (factor == 4.0L) {
      EXPECT_EQ(Hex(after[5]), Hex(before[5]));  // a power of two scales exactly
    }
  }
}

// The threshold against the largest net input: equal decides, one Real6
// step above does not, and the net inputs stay the same either way.
TEST(CompetitiveStageTest, ThresholdAtTheBestNetInputDecides) {
  NetworkState net = RandomStage(21);
  const auto inputs = NetInputs(net);
  int winner = 0;
  for (int j = 1; j < kOutputs; ++j)
    if (inputs[j] >= inputs[winner]) winner = j;
  const Real6 best = inputs[winner];
  const Real6 above = best + std::fabs(best) * std::ldexp(1.0L, -38);  // two steps up
  ASSERT_GT(above, best);

  CompetitiveStage(net, best);
  EXPECT_TRUE(net.kh_decided);
  for (int j = 0; j < kOutputs; ++j) EXPECT_EQ(Hex(net.kh_out[j]), Hex(j == winner ? 1.0L : -1.0L)) << j;
  EXPECT_EQ(KhDecision(net), winner);

  CompetitiveStage(net, above);
  EXPECT_FALSE(net.kh_decided);
  EXPECT_EQ(net.kh_out, inputs);
  EXPECT_EQ(KhDecision(net), std::nullopt);
}

TEST(CompetitiveStageTest, TiesGoToTheHigherUnit) {
  const struct {
    std::vector<int> tied;  // units given the same best weight vector
    int winner;
  } kCases[] = {{{2, 7}, 7}, {{0, 9}, 9}, {{3, 4, 5}, 5}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9}};
  for (const auto& c : kCases) {
    NetworkState net;
    net.hidden_out.fill(0.5L);
    net.bias_o.fill(-1.0L);  // net input -1, below the tied units' 1.72
    for (int j : c.tied) {
      net.bias_o[j] = 0.25L;
      for (int i = 0; i < kHidden; ++i) net.W_ho[i][j] = 0.5L;
    }
    CompetitiveStage(net, -1.0L);
    EXPECT_EQ(KhDecision(net), c.winner) << c.tied.size() << " tied";
  }
}

// A unit with bias and weights all 0.0 (or so small that their squares
// vanish) has no direction and sits out the competition.
TEST(CompetitiveStageTest, ZeroLengthUnitsTakeNoPart) {
  const struct {
    const char* what;
    std::vector<int> zero;  // units whose vector is zero
    Real6 scale;            // 0.0, or a tiny value whose square underflows
    Real6 Uref;
    Decision expected;
  } kCases[] = {
      {"one zero unit among losers", {3}, 0.0L, -2.0L, 8},
      {"tiny weights count as zero", {3}, 1e-25L, -2.0L, 8},
      {"all but one zero", {0, 1, 2, 3, 4, 5, 6, 7, 9}, 0.0L, -2.0L, 8},
      {"all zero: nobody wins", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.0L, -1.0L, std::nullopt},
      {"all zero, even at the lowest threshold", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.0L, -1e30L, std::nullopt},
  };
  for (const auto& c : kCases) {
    NetworkState net;
    net.hidden_out.fill(-0.5L);
    // Every net input is negative (unit 8: -1.43, the others -1.87); a zero
    // unit counted as input 0 would beat them all.
    for (int j = 0; j < kOutputs; ++j) {
      net.bias_o[j] = -1.0L;
      for (int i = 0; i < kHidden; ++i) net.W_ho[i][j] = j == 8 ? 0.1L : 0.5L;
    }
    for (int j : c.zero) {
      net.bias_o[j] = c.scale;
      for (int i = 0; i < kHidden; ++i) net.W_ho[i][j] = c.scale;
    }
    CompetitiveStage(net, c.Uref);
    EXPECT_EQ(KhDecision(net), c.expected) << c.what;
    EXPECT_EQ(net.kh_decided, c.expected.has_value()) << c.what;
    for (int j : c.zero) {
      for (int i = 0; i < kHidden; ++i) EXPECT_EQ(Hex(net.kh_weights[i][j]), "00 00 00 00 00 00") << c.what;
      if (!c.expected) {
        EXPECT_EQ(Hex(net.kh_out[j]), "00 00 00 00 00 00") << c.what;
      }
    }
  }
}

TEST(DecisionsTest, BpTakesTheOneOutputAboveZero) {
  const struct {
    std::array<long double, kOutputs> bp_out;
    Decision expected;
  } kCases[] = {
      {{-0.9L, -0.9L, -0.9L, 0.8L, -0.9L, -0.9L, -0.9L, -0.9L, -0.9L, -0.9L}, 3},
      {{0.1L, -1, -1, -1, -1, -1, -1, -1, -1, 0}, 0},  // exactly 0 is not above
      {{-1, -1, -1, -1, -1, -1, -1, -1, -1, 1e-30L}, 9},
      {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, std::nullopt},  // none
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
      {{-1, 0.2L, -1, -1, -1, 0.9L, -1, -1, -1, -1}, std::nullopt},  // two
  };
  for (const auto& c : kCases) {
    NetworkState net;
    for (int o = 0; o < kOutputs; ++o) net.bp_out[o] = c.bp_out[o];
    EXPECT_EQ(BpDecision(net), c.expected);
  }
}

TEST(DecisionsTest, KhNeedsADecision) {
  NetworkState net;
  net.kh_out.fill(-1.0L);
  net.kh_out[6] = 1.0L;
  net.kh_decided = true;
  EXPECT_EQ(KhDecision(net), 6);
  // Raw net inputs, positive ones included, are no decision.
  net.kh_out.fill(0.5L);
  net.kh_decided = false;
  EXPECT_EQ(KhDecision(net), std::nullopt);
}

}  // namespace
}  // namespace alg
