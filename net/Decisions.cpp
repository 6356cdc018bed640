#include "net/Decisions.h"

namespace alg {

Decision BpDecision(const NetworkState& net) {
  Decision decision;
  int above = 0;
  for (int o = 0; o < kOutputs; ++o) {
    if (net.bp_out[o] > 0.0L) {
      ++above;
      decision = o;
    }
  }
  return above == 1 ? decision : std::nullopt;
}

Decision KhDecision(const NetworkState& net) {
  if (!net.kh_decided) return std::nullopt;
  for (int o = 0; o < kOutputs; ++o)
    if (net.kh_out[o] > 0.0L) return o;
  return std::nullopt;
}

}  // namespace alg
