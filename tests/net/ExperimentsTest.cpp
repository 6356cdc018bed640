// The experiments' numbers on a hand-made network whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>

#include "net/Experiments.h"
#include "support/KnownNetworks.h"

namespace alg {
namespace {

using test::MatchingNetwork;
using test::StaircasePatterns;

TEST(ExperimentsTest, CleanDigitsOfTheMatchingNetworkAreAllRightInEveryCellOfKZero) {
  const NetworkState net = MatchingNetwork();
  // Threshold -1.0, 3 showings of each digit, seed 7, 2 threads. The threshold is low enough for
  // the competitive stage to decide on every clean digit.
  const NoiseCurve curve = MeasureNoiseCurve(net, -1.0L, 3, 7, 2);
  for (int d = 0; d < kDigits; ++d) {
    EXPECT_EQ(curve.cells[0][d].bp.acer, 3) << "digit " << d;
    EXPECT_EQ(curve.cells[0][d].kh.acer, 3) << "digit " << d;
  }
  for (int k = 0; k <= kMaxFlippedPixels; ++k) {
    // 3 showings of 10 digits make 30. Noise may change the answers but not their number, so a
    // wrong or undecided answer has to be counted too.
    EXPECT_EQ(curve.Overall(k).bp.Total(), 30);
    EXPECT_EQ(curve.Overall(k).kh.Total(), 30);
  }
}

TEST(ExperimentsTest, ConfusionWithoutNoiseIsDiagonal) {
  const Confusion c = MeasureConfusion(MatchingNetwork(), 0, -1.0L, 4, 1, 3);
  // Rows are the digit shown, columns the answer. The loop runs through kNoDecisionColumn, so a
  // stray undecided answer fails as well.
  for (int d = 0; d < kDigits; ++d)
    for (int col = 0; col <= kNoDecisionColumn; ++col) {
      EXPECT_EQ(c.bp[d][col], col == d ? 4 : 0) << d << "," << col;
      EXPECT_EQ(c.kh[d][col], col == d ? 4 : 0) << d << "," << col;
    }
  // A threshold above every net input leaves the competitive stage
  // undecided, the network's answers unchanged.
  const Confusion high = MeasureConfusion(MatchingNetwork(), 0, 1.0L, 2, 1, 3);
  for (int d = 0; d < kDigits; ++d) {
    EXPECT_EQ(high.bp[d][d], 2);
    EXPECT_EQ(high.kh[d][kNoDecisionColumn], 2);
  }
}

TEST(ExperimentsTest, ResultsDoNotDependOnTheNumberOfThreads) {
  const NetworkState net = MatchingNetwork();
  // Only the last argument, the thread count, differs. Equal cells mean that the noise a cell gets
  // follows from the seed and not from which thread runs it or when.
  const NoiseCurve one = MeasureNoiseCurve(net, 0.0L, 5, 42, 1), many = MeasureNoiseCurve(net, 0.0L, 5, 42, 6);
  for (int k = 0; k <= kMaxFlippedPixels; ++k)
    for (int d = 0; d < kDigits; ++d) {
      const Tallies &a = one.cells[k][d], &b = many.cells[k][d];
      EXPECT_EQ(std::tie(a.bp.acer, a.bp.duvi, a.kh.acer, a.kh.duvi),
                std::tie(b.bp.acer, b.bp.duvi, b.kh.acer, b.kh.duvi))
          << "k " << k << " digit " << d;
    }

  const auto serial = MeasureHiddenSizes(StaircasePatterns(), 2, 2, 2, 3, 0.0L, 2, 9, 1);
  const auto parallel = MeasureHiddenSizes(StaircasePatterns(), 2, 2, 2, 3, 0.0L, 2, 9, 4);
  ASSERT_EQ(serial.size(), 2u);
  for (std::size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(serial[i].seed, parallel[i].seed);
    // With exactly two results, 1 - i is the other one; the size check above has to stop the test
    // first if that changes. Each run needs a seed of its own, or the repeats would be copies.
    EXPECT_NE(serial[i].seed, serial[1 - i].seed);
    EXPECT_EQ(serial[i].tallies.bp.acer, parallel[i].tallies.bp.acer);
    EXPECT_EQ(serial[i].tallies.kh.erro, parallel[i].tallies.kh.erro);
    // 2 showings of 10 digits.
    EXPECT_EQ(serial[i].tallies.bp.Total(), 20);
  }
}

TEST(ExperimentsTest, AFailingRunStopsTheOthersAndIsRethrown) {
  // An exception that leaves a std::thread's function ends the program, so job 3's must be caught
  // where it runs and thrown again in the caller to be seen here.
  EXPECT_THROW(RunParallel(50, 4,
                           [](int i) {
                             if (i == 3) throw std::runtime_error("run 3");
                           }),
               std::runtime_error);
}

TEST(ExperimentsTest, HammingMatrixOfTheStaircaseAndItsClosestPairs) {
  const HammingMatrix m = PatternDistances(StaircasePatterns());
  for (int a = 0; a < kDigits; ++a)
    for (int b = 0; b < kDigits; ++b) EXPECT_EQ(m[a][b], std::abs(a - b));
  // The zeros on the diagonal must not count as pairs; neighbours such as 3 and 4 give the 1.
  EXPECT_EQ(ClosestDistance(m), 1);
}

TEST(ExperimentsTest, SummaryFindsTheNeuronsInUseAndUnitPrototypes) {
  NetworkState net = MatchingNetwork();
  // Neurons 3 and up lose incoming weights, outgoing weights and bias, which leaves 0, 1 and 2 in
  // use.
  for (int h = 3; h < kHidden; ++h) {
    for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = 0.0L;
    for (int o = 0; o < kOutputs; ++o) net.W_ho[h][o] = 0.0L;
    net.bias_h[h] = 0.0L;
  }
  const NetworkSummary s = SummariseNetwork(net);
  EXPECT_EQ(s.hiddenInUse, 3);
  EXPECT_TRUE(s.inUse[2]);
  EXPECT_FALSE(s.inUse[3]);
  // The cleared weights are 0.0 and lie between the extremes, so they move neither.
  EXPECT_EQ(s.W_ih.low, -5.0L);
  EXPECT_EQ(s.W_ih.high, 5.0L);
  EXPECT_EQ(s.bias_o.low, -8.0L);
  for (int o = 0; o < kOutputs; ++o) EXPECT_NEAR(static_cast<double>(s.cosine[o][o]), 1.0, 1e-12);
  // Units 0 and 1: bias -8, weights (+1, -1, -1) and (-1, +1, -1).
  EXPECT_NEAR(static_cast<double>(s.cosine[0][1]), (64.0 - 1 - 1 + 1) / 67.0, 1e-12);
}

}  // namespace
}  // namespace alg
