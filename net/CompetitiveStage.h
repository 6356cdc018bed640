// The competitive (winner-take-all) stage that decides beside the network's
// own outputs. Each output unit keeps the direction of its trained weight
// vector (its bias and its ten hidden-to-output weights) but not its
// length; the unit with the largest net input over the hidden activations
// of the last forward pass wins if that input reaches the threshold Uref.
//
// A unit whose weight vector has length 0 (bias and weights all 0.0, as
// only a hand-made network file can have) has no direction: it takes no
// part in the competition. Its kh_weights column is 0.0, its net input is
// reported as 0.0, it never wins, and when every unit is like that there
// is no decision. Nothing is ever divided by a zero length.
#pragma once

#include "net/NetworkState.h"

namespace alg {

// The net inputs of the competition: copies hidden_out into kh_in, writes
// the normalised weights into kh_weights and each unit's net input into
// kh_out. Returns the winner (0..9, ties to the higher unit), or -1 when
// no unit takes part; *best is then its net input.
int CompetitiveNetInputs(NetworkState& net, Real6* best);

// The whole stage for the sample ForwardPass has just run: the net inputs,
// then the decision. With a winner whose net input is at or above Uref,
// kh_out is +1 for the winner and -1 elsewhere and kh_decided is true;
// otherwise kh_decided is false and kh_out keeps the net inputs.
void CompetitiveStage(NetworkState& net, Real6 Uref);

}  // namespace alg
