// The 16-bit counters at their limits: the operation screen's tallies stop
// at 32767 samples instead of wrapping to negative counts, and a sweep's
// step of 32767 samples still ends.
#include <gtest/gtest.h>

#include "base/Random.h"
#include "operation/OperationState.h"

namespace alg::test {
namespace {

int Sum(const OperationState& op, bool kh) {
  return kh ? op.acer_kh + op.duvi_kh + op.erro_kh : op.acer_bp + op.duvi_bp + op.erro_bp;
}

TEST(CounterLimits, TalliesStandStillAt32767Samples) {
  NetworkState net;
  Random rng = Random::Fixed(2);
  OperationState op;
  op.tot = 32765;
  op.acer_bp = op.duvi_kh = 32765;
  for (int i = 0; i < 5; ++i) RecognizeSample(net, rng, op, i);
  EXPECT_EQ(op.tot, 32767);
  EXPECT_EQ(Sum(op, false), 32767);
  EXPECT_EQ(Sum(op, true), 32767);
}

TEST(CounterLimits, ASweepStepOfTheLargestCountEnds) {
  NetworkState net;
  Random rng = Random::Fixed(2);
  OperationState op;
  SweepStep(net, rng, op, 40, 32767);
  EXPECT_EQ(op.tot, 32767);
  EXPECT_EQ(Sum(op, false), 32767);
  EXPECT_EQ(Sum(op, true), 32767);
}

}  // namespace
}  // namespace alg::test
