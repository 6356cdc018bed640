// Training on the digits of several people: a list of pattern sets, one
// set per hand, and the training iteration over them. Each iteration
// draws one of the sets, then one of its digits, both uniformly; with one
// set no set is drawn, so a run is the very run on that set alone, byte
// for byte.
#pragma once

#include <span>

#include "base/Random.h"
#include "net/NetworkState.h"
#include "net/Training.h"

namespace alg {

// The set an iteration trains on, drawn from sets (not empty) before its
// TrainIteration, which then draws the digit: net.patterns becomes that
// set. Returns its index, 0 for a single set.
int DrawTrainingSet(NetworkState& net, Random& rng, std::span<const PatternSet> sets);

// A run of iterations (at most 20000) from fresh starting weights, as the
// training screen runs it when no key is pressed, on the sets.
void TrainOnSets(NetworkState& net, Random& rng, int hidden, int iterations, std::span<const PatternSet> sets);

}  // namespace alg
