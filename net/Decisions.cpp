#include "net/Decisions.h"

namespace alg {

// A Real6 is a double exactly, so its sign shows in double as in long
// double, without the extended format's loads and compares.

// Counted without a branch per output: which outputs are above 0 changes
// from sample to sample, and mispredicted branches cost more than the
// count.
Decision BpDecision(const NetworkState& net) {
  int last = -1, above = 0;
  for (int o = 0; o < kOutputs; ++o) {
    const bool on = net.bp_out[o].Value() > 0.0;
    above += on ? 1 : 0;
    last = on ? o : last;
  }
  return above == 1 ? Decision(last) : std::nullopt;
}

Decision KhDecision(const NetworkState& net) {
  if (!net.kh_decided) return std::nullopt;
  for (int o = 0; o < kOutputs; ++o)
    if (net.kh_out[o].Value() > 0.0) return o;
  return std::nullopt;
}

}  // namespace alg
