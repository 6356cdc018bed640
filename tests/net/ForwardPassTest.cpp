#include <gtest/gtest.h>

#include <cmath>

#include "base/Random.h"
#include "net/ForwardPass.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

using test::Hex;

TEST(ActivationTest, ValuesAndClamps) {
  // Expected bytes: tanh(x / 2) to 80 digits, rounded to Real6.
  const struct {
    long double x;
    const char* bytes;
  } kCases[] = {
      {0.0L, "00 00 00 00 00 00"},   {1.0L, "7F B4 BA 9E 9A 6C"},  // 0.4621171572600...
      {-2.0L, "80 A8 A8 D5 F7 C2"},                                // -0.7615941559557...
      {0.5L, "7E D1 34 F5 CB 7A"},   {5.0L, "80 54 30 C1 92 7C"},  {-0.1L, "7C B0 29 27 A1 CC"},
      {30.0L, "81 00 00 00 00 00"},                                 // the formula: 0.99999999999981 rounds to 1
      {-30.0L, "81 00 00 00 00 80"}, {30.5L, "81 00 00 00 00 00"},  // clamped
      {-30.5L, "81 00 00 00 00 80"}, {1e30L, "81 00 00 00 00 00"}, {-1e30L, "81 00 00 00 00 80"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Hex(Activation(c.x)), c.bytes) << "Activation(" << c.x << ")";
}

// A network with hidden neurons 1..trained given random weights and the
// rest all 0.0, as training leaves them.
NetworkState TrainedLike(int trained, std::uint64_t seed) {
  Random rng = Random::Fixed(seed);
  auto weight = [&] { return (rng.Uniform(2001) - 1000) / 1000.0L; };
  NetworkState net;
  for (int h = 0; h < trained; ++h) {
    for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = weight();
    for (int o = 0; o < kOutputs; ++o) net.W_ho[h][o] = weight();
    net.bias_h[h] = weight();
  }
  for (Real6& b : net.bias_o) b = weight();
  for (Pattern& p : net.patterns)
    for (std::int8_t& cell : p) cell = rng.Uniform(2) ? kInk : kBackground;
  return net;
}

TEST(ForwardPassTest, ZeroNetworkGivesZeroEverywhere) {
  NetworkState net = TrainedLike(10, 1);
  for (auto& row : net.W_ih) row.fill(0.0L);
  for (auto& row : net.W_ho) row.fill(0.0L);
  net.bias_h.fill(0.0L);
  net.bias_o.fill(0.0L);
  net.hidden_out.fill(9.0L);
  net.bp_out.fill(9.0L);
  ForwardPass(net, net.patterns[3]);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(Hex(net.hidden_out[k]), "00 00 00 00 00 00") << k;
    EXPECT_EQ(Hex(net.bp_out[k]), "00 00 00 00 00 00") << k;
  }

  net.bias_o[6] = 1.0L;
  ForwardPass(net, net.patterns[3]);
  for (int o = 0; o < kOutputs; ++o)
    EXPECT_EQ(Hex(net.bp_out[o]), o == 6 ? "7F B4 BA 9E 9A 6C" : "00 00 00 00 00 00") << o;
}

// Hidden neurons above the trained count have activation 0 for every
// input and add nothing to the outputs, whatever their outgoing weights.
TEST(ForwardPassTest, UntrainedHiddenNeuronsAreSilent) {
  for (int trained : {1, 4, 9}) {
    NetworkState net = TrainedLike(trained, 100 + trained);
    NetworkState garbage = net;
    for (int h = trained; h < kHidden; ++h) garbage.W_ho[h].fill(123.25L);
    for (int d = 0; d < kDigits; ++d) {
      ForwardPass(net, net.patterns[d]);
      ForwardPass(garbage, net.patterns[d]);
      for (int h = 0; h < kHidden; ++h) {
        EXPECT_EQ(net.hidden_out[h].Value() == 0.0, h >= trained) << trained << " " << h;
      }
      for (int o = 0; o < kOutputs; ++o) EXPECT_EQ(Hex(garbage.bp_out[o]), Hex(net.bp_out[o])) << trained << " " << o;
    }
  }
}

// The running sum of a neuron is rounded after every term: 54 quarter-ulp
// terms each vanish, where a sum kept in extended precision would grow.
TEST(ForwardPassTest, RunningSumsRoundAfterEveryTerm) {
  NetworkState net;
  net.bias_h[0] = 1.0L;
  for (int i = 0; i < kInputs; ++i) net.W_ih[i][0] = std::ldexp(1.0L, -41);
  net.W_ho[0][2] = 1.0L;
  net.bias_o[2] = std::ldexp(1.0L, -43);  // far below an ulp of the output sum
  Pattern ink;
  ink.fill(kInk);
  ForwardPass(net, ink);
  EXPECT_EQ(Hex(net.hidden_out[0]), Hex(Activation(1.0L)));
  EXPECT_EQ(Hex(net.bp_out[2]), Hex(Activation(net.hidden_out[0] + std::ldexp(1.0L, -43))));
}

// Sums whose exact value lies just off a halfway point of the 40-bit
// values: the extended sum rounds onto it and away where the exact sum
// does not (1 + 2^-40 - 2^-80, 2^-80 below 1 + 2^-40), or both round
// alike beside it. The term is given to one neuron at a time, so that the
// lanes it runs in decide it alone, and each neuron takes the long
// double's sum.
TEST(ForwardPassTest, SumsBesideAHalfwayPointAreTheLongDoubles) {
  const long double justBelow = std::ldexp(1.0L, -40) - std::ldexp(1.0L, -80);  // 40 bits
  const struct {
    long double bias, weight;
    std::int8_t x;
  } cases[] = {
      {1.0L, justBelow, kInk},    // onto the halfway point and away: 1 + 2^-39
      {-1.0L, justBelow, -kInk},  // the same below 0
      {std::ldexp(1.0L, 30), std::ldexp(justBelow, 30), kInk},
      // 2^-60 below it: the extended sum is exact and rounds to 1, a
      // double sum to nearest would land on the halfway point.
      {1.0L, std::ldexp(1.0L, -40) - std::ldexp(1.0L, -60), kInk},
      {1.0L, std::ldexp(1.0L, -41), kInk},                          // a quarter of the spacing: 1
      {1.0L, std::ldexp(1.0L, -40) + std::ldexp(1.0L, -79), kInk},  // past the halfway point: 1 + 2^-39
  };
  for (const auto& c : cases)
    for (int h = 0; h < kHidden; ++h) {
      NetworkState net;
      net.bias_h.fill(c.bias);
      net.W_ih[7][h] = c.weight;
      Pattern input{};
      input[7] = c.x;
      ForwardPass(net, input);
      const Real6 sum = Real6(c.bias) + Real6(c.weight) * static_cast<long double>(c.x);
      EXPECT_EQ(Hex(net.hidden_out[h]), Hex(Activation(sum))) << "bias " << double(c.bias) << " neuron " << h;
    }
}

}  // namespace
}  // namespace alg
