// The answers of the two decision stages: a digit, or no decision.
#pragma once

#include <optional>

#include "net/NetworkState.h"

namespace alg {

// A digit 0..9, or std::nullopt for no decision.
using Decision = std::optional<int>;

// The network's answer: the one output strictly above 0; none when no
// output or more than one is above 0.
Decision BpDecision(const NetworkState& net);

// The competitive stage's answer: its winner when kh_decided, else none.
Decision KhDecision(const NetworkState& net);

}  // namespace alg
