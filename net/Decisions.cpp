#include "net/Decisions.h"

namespace alg {

// A Real6 is a double exactly, so its sign shows in double as in long
// double, without the extended format's loads and compares.

Decision BpDecision(const NetworkState& net) {
  Decision decision;
  int above = 0;
  for (int o = 0; o < kOutputs; ++o) {
    if (net.bp_out[o].Value() > 0.0) {
      ++above;
      decision = o;
    }
  }
  return above == 1 ? decision : std::nullopt;
}

Decision KhDecision(const NetworkState& net) {
  if (!net.kh_decided) return std::nullopt;
  for (int o = 0; o < kOutputs; ++o)
    if (net.kh_out[o].Value() > 0.0) return o;
  return std::nullopt;
}

}  // namespace alg
