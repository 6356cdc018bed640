// Hand-made networks whose answers are known, for the tests of the
// experiments, the pictures and the show command.
#pragma once

#include "net/NetworkState.h"

namespace alg::test {

// Digit d has its first d pixels inked, the rest background: digits a and
// b differ in |a - b| pixels.
inline PatternSet StaircasePatterns() {
  PatternSet p;
  for (int d = 0; d < kDigits; ++d) {
    p[d].fill(kBackground);
    for (int i = 0; i < d; ++i) p[d][i] = kInk;
  }
  return p;
}

// Hidden neuron h matches digit h's pattern: its net input is 5 x (54 -
// 2 x distance) - 5 x 53, +5 on its own digit and -5 or less on every
// other. Output o takes +1 from hidden o and -1 from the rest, so only the
// right output is above 0 on a clean digit, and its competitive unit wins.
inline NetworkState MatchingNetwork() {
  NetworkState net;
  net.patterns = StaircasePatterns();
  for (int h = 0; h < kHidden; ++h) {
    for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = 5.0L * net.patterns[h][i];
    net.bias_h[h] = -5.0L * 53;
    for (int o = 0; o < kOutputs; ++o) net.W_ho[h][o] = h == o ? 1.0L : -1.0L;
  }
  for (int o = 0; o < kOutputs; ++o) net.bias_o[o] = -8.0L;
  return net;
}

// Hidden neurons 1 and 3 in use, their input weights up to 2 in size,
// their output weights up to 4.
inline NetworkState KnownWeights() {
  NetworkState net;
  net.W_ih[0][0] = 2.0L;    // h1, row 0 column 0: +1 on the input scale
  net.W_ih[6][0] = 1.0L;    // h1, row 1 column 0: +0.5
  net.W_ih[53][0] = -2.0L;  // h1, row 8 column 5: -1
  net.W_ih[10][2] = -1.0L;  // h3, row 1 column 4: -0.5
  net.bias_h[2] = 0.5L;
  net.W_ho[0][3] = -4.0L;  // h1 to digit 3: -1 on the output scale
  net.W_ho[2][7] = 2.0L;   // h3 to digit 7: +0.5
  net.bias_o[9] = 1.0L;    // digit 9's bias: +0.25
  for (int d = 0; d < kDigits; ++d) {
    net.patterns[d].fill(kBackground);
    for (int i = 0; i <= d; ++i) net.patterns[d][i] = kInk;
  }
  return net;
}

}  // namespace alg::test
