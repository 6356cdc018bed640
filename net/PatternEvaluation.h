// Everything both decision stages compute for one pattern, kept side by
// side: what `algarismos eval` prints for each clean digit and what the
// workbench shows for the grid being drawn, from the one function.
#pragma once

#include <array>

#include "net/Decisions.h"
#include "net/NetworkState.h"

namespace alg {

struct PatternEvaluation {
  std::array<Real6, kHidden> hidden_out;  // the hidden neurons' outputs
  std::array<Real6, kOutputs> bp_out;     // the network's outputs
  Decision bp;                            // the network's decision
  std::array<Real6, kOutputs> kh_net;     // the competitive stage's net inputs
  std::array<Real6, kOutputs> kh_out;     // its outputs: +1/-1 when it decided, else kh_net
  bool kh_decided = false;
  Decision kh;  // its decision
};

// ForwardPass, BpDecision, CompetitiveStage with Uref and KhDecision on
// pattern, the net inputs kept before the decision overwrites them. The
// pass's values stay in net as they would after a recognition.
PatternEvaluation EvaluatePattern(NetworkState& net, const Pattern& pattern, Real6 Uref);

// The number of cells where two patterns differ.
int HammingDistance(const Pattern& a, const Pattern& b);

}  // namespace alg
