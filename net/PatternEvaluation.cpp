#include "net/PatternEvaluation.h"

#include "net/CompetitiveStage.h"
#include "net/ForwardPass.h"

namespace alg {

PatternEvaluation EvaluatePattern(NetworkState& net, const Pattern& pattern, Real6 Uref) {
  PatternEvaluation e{};
  ForwardPass(net, pattern);
  e.hidden_out = net.hidden_out;
  e.bp_out = net.bp_out;
  e.bp = BpDecision(net);
  // The stage in its two halves, to keep the net inputs its decision
  // overwrites.
  Real6 best;
  CompetitiveNetInputs(net, &best);
  e.kh_net = net.kh_out;
  CompetitiveStage(net, Uref);
  e.kh_decided = net.kh_decided;
  e.kh_out = net.kh_out;
  e.kh = KhDecision(net);
  return e;
}

int HammingDistance(const Pattern& a, const Pattern& b) {
  int d = 0;
  for (int k = 0; k < kInputs; ++k) d += a[k] != b[k];
  return d;
}

}  // namespace alg
