// Small hand-made networks whose decisions are known in advance, on ten
// patterns that lie 10 pixels apart: digit d has ink on elements 5d+1 ..
// 5d+5 and background elsewhere. Hidden neuron h matches digit h's
// pattern (net input 10 for it, -10 for any other, so about +-0.9999);
// output unit o listens to one hidden neuron only.
#pragma once

#include <string>

#include "net/DataFiles.h"
#include "net/NetworkState.h"

namespace alg::test {

enum class HandNetwork {
  Correct,  // output d listens to hidden d: both stages answer d
  Wrong,    // output d+1 listens to hidden d: both stages answer d+1 (9 -> 0)
  Never,    // every weight 0: no output above 0, no unit in the competition
};

inline PatternSet BlockPatterns() {
  PatternSet set{};
  for (int d = 0; d < kDigits; ++d) {
    set[d].fill(kBackground);
    for (int k = 5 * d; k < 5 * d + 5; ++k) set[d][k] = kInk;
  }
  return set;
}

inline void MakeHandNetwork(NetworkState& net, HandNetwork kind) {
  net = NetworkState{};
  net.patterns = BlockPatterns();
  if (kind == HandNetwork::Never) return;
  for (int h = 0; h < kHidden; ++h) {
    for (int i = 0; i < kInputs; ++i) net.W_ih[i][h] = net.patterns[h][i];
    net.bias_h[h] = -44.0L;
    net.W_ho[h][kind == HandNetwork::Correct ? h : (h + 1) % kOutputs] = 2.0L;
  }
}

// NAME.RED and NAME.PAD of the network, in the current directory.
inline void SaveHandNetwork(HandNetwork kind, const std::string& base) {
  NetworkState net;
  MakeHandNetwork(net, kind);
  SaveDataFile(net, base + ".RED");
  SaveDataFile(net, base + ".PAD");
}

}  // namespace alg::test
