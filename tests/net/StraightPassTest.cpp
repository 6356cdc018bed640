// ForwardPass and the competitive stage against a straightforward copy of
// them: every term in long double and stored in a Real6, neuron by neuron
// (unit by unit) and term by term, as the formulas are written. The two must agree bit for bit on every value they
// write, over many random networks and patterns, and stop with the same
// overflow (the same message) where one happens.
//
// ALGARISMOS_LONG_SWEEP=100 in the environment runs a hundred times as
// many networks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/RunError.h"
#include "net/CompetitiveStage.h"
#include "net/ForwardPass.h"
#include "net/StraightPass.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

using test::Hex;
using test::StraightActivation;
using test::StraightForwardPass;

// The stage with its choice, a unit of length 0 sitting the choice out.
int StraightCompetition(NetworkState& net, Real6 Uref) {
  net.kh_in = net.hidden_out;
  std::array<Real6, kOutputs> length, input;
  for (int j = 0; j < kOutputs; ++j) {
    Real6 sum = net.bias_o[j] * net.bias_o[j];
    for (int i = 0; i < kHidden; ++i) sum = sum + net.W_ho[i][j] * net.W_ho[i][j];
    length[j] = std::sqrt(static_cast<long double>(sum));
    input[j] = length[j] == 0.0L ? 0.0L : net.bias_o[j] / length[j];
    for (int i = 0; i < kHidden; ++i) net.kh_weights[i][j] = length[j] == 0.0L ? 0.0L : net.W_ho[i][j] / length[j];
    for (int i = 0; i < kHidden; ++i) input[j] = input[j] + net.kh_weights[i][j] * net.kh_in[i];
  }
  net.kh_out = input;

  Real6 best = -1000.0L;
  int winner = -1;
  for (int j = 0; j < kOutputs; ++j) {
    if (length[j] == 0.0L) continue;
    if (net.kh_out[j] >= best) {
      best = net.kh_out[j];
      winner = j;
    }
  }
  net.kh_decided = winner >= 0 && best >= Uref;
  if (net.kh_decided)
    for (int j = 0; j < kOutputs; ++j) net.kh_out[j] = j == winner ? 1.0L : -1.0L;
  return winner;
}

// Everything the passes write, as bits; "" when equal.
std::string Difference(const NetworkState& got, const NetworkState& want) {
  auto bits = [](Real6 r) { return std::bit_cast<std::uint64_t>(r.Value()); };
  auto differ = [&](const char* name, int k, Real6 a, Real6 b) {
    if (bits(a) == bits(b)) return std::string();
    return std::string(name) + "[" + std::to_string(k) + "] " + Hex(a) + " instead of " + Hex(b);
  };
  for (int k = 0; k < kHidden; ++k)
    for (const auto& d : {differ("hidden_out", k, got.hidden_out[k], want.hidden_out[k]),
                          differ("kh_in", k, got.kh_in[k], want.kh_in[k])})
      if (!d.empty()) return d;
  for (int k = 0; k < kOutputs; ++k)
    for (const auto& d :
         {differ("bp_out", k, got.bp_out[k], want.bp_out[k]), differ("kh_out", k, got.kh_out[k], want.kh_out[k])})
      if (!d.empty()) return d;
  for (int i = 0; i < kHidden; ++i)
    for (int j = 0; j < kOutputs; ++j) {
      const std::string d = differ("kh_weights", 10 * i + j, got.kh_weights[i][j], want.kh_weights[i][j]);
      if (!d.empty()) return d;
    }
  if (got.kh_decided != want.kh_decided) return "kh_decided";
  return "";
}

// Networks of many kinds: like trained ones, with few hidden neurons
// trained, with a wide spread of magnitudes, with values of few bits (sums
// land exactly on halfway points), near the bottom of the range, with units
// of length 0, and large enough to overflow in the competition or at once.
class Networks {
 public:
  explicit Networks(std::uint64_t seed) : rng_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  NetworkState Make(int kind) {
    NetworkState net;
    const int trained = kind == 1 ? Int(1, 9) : kHidden;
    auto fill = [&](Real6& r, int h) { r = h < trained ? Weight(kind) : Real6(); };
    for (auto& row : net.W_ih)
      for (int h = 0; h < kHidden; ++h) fill(row[h], h);
    for (int h = 0; h < kHidden; ++h)
      for (Real6& w : net.W_ho[h]) fill(w, h);
    for (int h = 0; h < kHidden; ++h) fill(net.bias_h[h], h);
    for (Real6& b : net.bias_o) b = Weight(kind);
    if (kind == 6) {  // output weights whose squares overflow
      for (auto& row : net.W_ho)
        for (Real6& w : row) w = Real6(w * std::ldexp(1.0L, Int(40, 66)));
    }
    if (kind == 5) {  // units without direction: all zero, or too small to square
      for (int n = Int(1, 3); n > 0; --n) {
        const int j = Int(0, kOutputs - 1);
        const bool tiny = Int(0, 1);
        net.bias_o[j] = tiny ? Real6(std::ldexp(1.0L, -70)) : Real6();
        for (auto& row : net.W_ho) row[j] = tiny ? Real6(-std::ldexp(1.0L, -66)) : Real6();
      }
    }
    for (Pattern& p : net.patterns)
      for (std::int8_t& cell : p)
        cell = static_cast<std::int8_t>(Int(0, 49) == 0 ? Int(-128, 127) : Int(0, 1) ? 1 : -1);
    return net;
  }

 private:
  Real6 Weight(int kind) {
    switch (kind) {
      case 0:
      case 1:
      case 5:
      case 6:
        return Real6((Int(0, 2000) - 1000) / 700.0L);
      case 2:
        return Real6((Int(0, 1) ? 1 : -1) * std::ldexp(1.0L + Int(0, 1 << 30) / 0x1p30L, Int(-30, 4)));
      case 3:
        return Real6((Int(0, 64) - 32) / 16.0L);
      case 4:
        return Real6((Int(0, 1) ? 1 : -1) * std::ldexp(1.0L + Int(0, 1 << 30) / 0x1p30L, Int(-128, -100)));
      default:
        return Real6((Int(0, 1) ? 1 : -1) * std::ldexp(1.0L + Int(0, 1 << 30) / 0x1p30L, Int(100, 126)));
    }
  }
  std::mt19937_64 rng_;
};

// The outcome of one run: the state, or the overflow's message.
struct Outcome {
  NetworkState net;
  std::optional<std::string> overflow;
  int winner = -2;
};

TEST(StraightPassTest, ForwardPassAndCompetitionAgreeBitForBit) {
  const char* text = std::getenv("ALGARISMOS_LONG_SWEEP");
  const int factor = text && std::atoi(text) > 0 ? std::atoi(text) : 1;
  const Real6 kUrefs[] = {-1.0L, -0.5L, 0.0L, 0.35L, 1.0L, 100.0L};
  Networks networks(77);
  int overflows = 0;
  for (int n = 0; n < 350 * factor; ++n) {
    const int kind = n % 8;
    const NetworkState start = networks.Make(kind);
    for (int d = 0; d < kDigits; ++d) {
      const Real6 Uref = kUrefs[(n + d) % std::size(kUrefs)];
      auto run = [&](bool straight) {
        Outcome out{start, std::nullopt};
        try {
          if (straight) {
            StraightForwardPass(out.net, start.patterns[d]);
            out.winner = StraightCompetition(out.net, Uref);
          } else {
            ForwardPass(out.net, start.patterns[d]);
            NetworkState copy = out.net;
            Real6 best;
            out.winner = CompetitiveNetInputs(copy, &best);
            CompetitiveStage(out.net, Uref);
          }
        } catch (const RunError& e) {
          out.overflow = std::to_string(e.code) + " " + e.detail;
        }
        return out;
      };
      const Outcome fast = run(false), straight = run(true);
      ASSERT_EQ(fast.overflow, straight.overflow) << "network " << n << " digit " << d;
      if (straight.overflow) {
        ++overflows;
        continue;
      }
      ASSERT_EQ(Difference(fast.net, straight.net), "") << "network " << n << " (kind " << kind << ") digit " << d;
      ASSERT_EQ(fast.winner, straight.winner) << "network " << n << " digit " << d;
    }
  }
  EXPECT_GT(overflows, 0);
}

// The pass and the straight one on one network: "" when they agree, the
// overflow included, else what differs.
std::string PassDifference(const NetworkState& start, const Pattern& input) {
  auto run = [&](bool straight) {
    Outcome out{start, std::nullopt};
    try {
      if (straight)
        StraightForwardPass(out.net, input);
      else
        ForwardPass(out.net, input);
    } catch (const RunError& e) {
      out.overflow = std::to_string(e.code) + " " + e.detail;
    }
    return out;
  };
  const Outcome fast = run(false), straight = run(true);
  if (fast.overflow != straight.overflow)
    return "overflow " + fast.overflow.value_or("none") + " instead of " + straight.overflow.value_or("none");
  return straight.overflow ? "" : Difference(fast.net, straight.net);
}

// An overflow's message names the first value the formulas reach, neuron
// by neuron and term by term, though the rows run side by side and reach
// another first: neuron (or unit) 1 overflows at its second or first
// term, neuron 0 only at a later one, and 0 comes first.
TEST(StraightPassTest, OverflowNamesTheValueTheFormulasReachFirst) {
  auto hidden = [](NetworkState& net) {
    for (auto& row : net.W_ih) {
      row[0] = 1e37L;
      row[1] = 1e38L;
    }
  };
  auto output = [](NetworkState& net) {
    net.bias_h.fill(100.0L);  // every hidden output 1
    for (auto& row : net.W_ho) {
      row[0] = 3e37L;
      row[1] = 1e38L;
    }
  };
  auto lengths = [](NetworkState& net) {  // hidden outputs 0: only the competition overflows
    for (auto& row : net.W_ho) row[0] = 5e18L;
    net.W_ho[0][1] = 2e19L;
  };
  const struct {
    const char* what;
    void (*make)(NetworkState&);
  } kCases[] = {{"hidden sums", hidden}, {"output sums", output}, {"the competition's lengths", lengths}};
  for (const auto& c : kCases) {
    NetworkState start;
    c.make(start);
    Pattern input;
    input.fill(kInk);
    auto overflow = [&](bool straight) {
      NetworkState net = start;
      try {
        if (straight) {
          StraightForwardPass(net, input);
          StraightCompetition(net, 0.0L);
        } else {
          ForwardPass(net, input);
          CompetitiveStage(net, 0.0L);
        }
      } catch (const RunError& e) {
        return e.detail;
      }
      return std::string("none");
    };
    const std::string want = overflow(true);
    EXPECT_NE(want, "none") << c.what;
    EXPECT_EQ(overflow(false), want) << c.what;
  }
}

// Hidden sums that land exactly on a 40-bit halfway point in double but
// not in fact: bias 1 plus 2^-40 (1 -+ 2^-20) is just below or above the
// halfway point 1 + 2^-40, which a double cannot tell apart; the long
// double can, and rounds down to 1 and up to 1 + 2^-39. Their activations
// differ, so the hidden outputs show which way each sum went.
TEST(StraightPassTest, SumsOnAHalfwayPointInDoubleTakeTheExactWay) {
  NetworkState net;
  Pattern input;
  input.fill(kInk);
  for (int h = 0; h < kHidden; ++h) {
    net.bias_h[h] = 1.0L;
    net.W_ih[h][h] = std::ldexp(1.0L + (h % 2 ? 1 : -1) * std::ldexp(1.0L, -20), -40);
  }
  EXPECT_EQ(PassDifference(net, input), "");
  ForwardPass(net, input);
  const Real6 down = Activation(1.0L), up = Activation(1.0L + 0x1p-39L);
  ASSERT_NE(Hex(down), Hex(up));
  for (int h = 0; h < kHidden; ++h) EXPECT_EQ(Hex(net.hidden_out[h]), Hex(h % 2 ? up : down)) << h;
}

// The input layer's window, 2^-88 to 2^112: weights at its ends pass with
// bytes of -128 (the largest products), and weights outside it, where sums
// of the input layer go below 2^-128 or overflow, must come out as the
// long double's (0, the overflow) too; a window reaching to the ends of
// the range lets them through unseen.
TEST(StraightPassTest, InputWindowEndsAndBeyond) {
  const long double kUlp = std::ldexp(1.0L, -39);
  const struct {
    const char* what;
    long double bias, first, second;  // every hidden neuron: bias, W_ih[0], W_ih[1]
    bool all;                         // the other rows alike (else 0)
    std::int8_t x;                    // every element
    bool overflows;
  } kCases[] = {
      {"at the top of the window", std::ldexp(1.0L, 112), std::ldexp(1.0L, 112), -std::ldexp(1.0L, 112), true, -128,
       false},
      {"at the bottom, cancelling to 2^-127", std::ldexp(1.0L, -88), std::ldexp(1.0L, -88) * (1 + kUlp),
       -std::ldexp(1.0L, -88), false, 1, false},
      {"above the window: the sums overflow", 0.0L, std::ldexp(1.5L, 124), std::ldexp(1.5L, 124), true, 127, true},
      {"below the window: a sum of 2^-139 stores 0", 0.0L, std::ldexp(1.0L, -100) * (1 + kUlp), -std::ldexp(1.0L, -100),
       false, 1, false},
      {"below the window: a sum of 2^-128 itself", std::ldexp(1.0L, -127), -std::ldexp(1.0L, -128), 0.0L, false, 1,
       false},
  };
  for (const auto& c : kCases) {
    NetworkState net;
    Pattern input;
    input.fill(c.x);
    for (int h = 0; h < kHidden; ++h) {
      net.bias_h[h] = c.bias;
      net.W_ih[0][h] = c.first;
      net.W_ih[1][h] = c.second;
      for (int i = 2; i < kInputs && c.all; ++i) net.W_ih[i][h] = i % 2 ? c.first : c.second;
    }
    EXPECT_EQ(PassDifference(net, input), "") << c.what;
    NetworkState copy = net;
    bool overflowed = false;
    try {
      ForwardPass(copy, input);
    } catch (const RunError&) {
      overflowed = true;
    }
    EXPECT_EQ(overflowed, c.overflows) << c.what;
  }
}

// The stage keeps what it made of the output weights and biases while they
// stay the same bits: a change of one bit in one of them, a network it saw
// before, and one it stopped on with an overflow in between, must all give
// what the stage made from scratch gives.
TEST(StraightPassTest, CompetitionAfterTheWeightsChange) {
  Networks networks(91);
  NetworkState first = networks.Make(0), second = networks.Make(0), overflowing = networks.Make(6);
  NetworkState changed = first;
  changed.W_ho[7][3] = Real6::FromBytes([&] {
    Real6Bytes b = first.W_ho[7][3].Bytes();
    b[1] ^= 1;  // the last bit
    return b;
  }());
  NetworkState changedBias = first;
  changedBias.bias_o[9] = -first.bias_o[9];
  const NetworkState* order[] = {&first, &changed, &first, &changedBias, &second, &overflowing, &first};
  for (const NetworkState* start : order) {
    NetworkState fast = *start, straight = *start;
    ForwardPass(fast, start->patterns[4]);
    StraightForwardPass(straight, start->patterns[4]);
    std::optional<std::string> fastOverflow, straightOverflow;
    try {
      CompetitiveStage(fast, 0.0L);
    } catch (const RunError& e) {
      fastOverflow = e.detail;
    }
    try {
      StraightCompetition(straight, 0.0L);
    } catch (const RunError& e) {
      straightOverflow = e.detail;
    }
    ASSERT_EQ(fastOverflow, straightOverflow);
    if (!straightOverflow) {
      EXPECT_EQ(Difference(fast, straight), "") << (start - &first);
    }
  }
}

// Arguments of the activation: anything from -30.5 to 30.5 in fine steps,
// and values of every magnitude down to 2^-128, with random fractions.
std::vector<Real6> ActivationArguments() {
  const char* text = std::getenv("ALGARISMOS_LONG_SWEEP");
  const int factor = text && std::atoi(text) > 0 ? std::atoi(text) : 1;
  std::mt19937_64 rng(31);
  std::vector<Real6> xs;
  for (int n = 0; n < 200000 * factor; ++n) {
    const long double sign = rng() % 2 ? 1 : -1;
    const long double fraction = 1 + static_cast<long double>(rng() % (std::uint64_t{1} << 39)) / 0x1p39L;
    if (n % 2) {
      xs.push_back(Real6(sign * fraction * std::ldexp(1.0L, static_cast<int>(rng() % 133) - 128)));
    } else {
      xs.push_back(Real6(sign * 30.5L * (fraction - 1)));
    }
  }
  return xs;
}

TEST(StraightPassTest, ActivationAgreesBitForBit) {
  for (Real6 x : ActivationArguments())
    ASSERT_EQ(std::bit_cast<std::uint64_t>(Activation(x).Value()),
              std::bit_cast<std::uint64_t>(StraightActivation(x).Value()))
        << Hex(x) << ": " << Hex(Activation(x)) << " instead of " << Hex(StraightActivation(x));
}

// The activation's double exp may stand in for the extended one when the
// two stay within 2^-51 + 2^-60 of e^-x: check that they are within 2^-52
// of each other.
TEST(StraightPassTest, DoubleAndExtendedExpAgreeClosely) {
  for (Real6 x : ActivationArguments()) {
    if (std::fabs(x.Value()) > 30) continue;
    const long double extended = std::exp(-static_cast<long double>(x));
    const auto plain = static_cast<long double>(std::exp(-x.Value()));
    ASSERT_LE(std::fabs(plain - extended), std::ldexp(extended, -52)) << Hex(x);
  }
}

}  // namespace
}  // namespace alg
