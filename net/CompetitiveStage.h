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

// A sample's net inputs of the competition, its winner (or -1) and the
// winner's net input.
struct CompetitiveInputs {
  std::array<Real6, kOutputs> input;
  Real6 best;
  int winner = -1;
};

// The net inputs of two samples' hidden activations a and b at once, as
// two calls of CompetitiveNetInputs would make them. Writes kh_in (a's)
// and kh_weights, not kh_out; an overflow stops it before either sample's
// inputs, as the first call would stop. `held` says that this thread's
// last call of the stage (either form) was on this network, and that
// neither its output weights and biases nor its kh_weights have changed
// since: its normalised weights are then taken as they are, unchecked.
void CompetitiveNetInputsOfTwo(NetworkState& net, const std::array<Real6, kHidden>& a,
                               const std::array<Real6, kHidden>& b, CompetitiveInputs& ra, CompetitiveInputs& rb,
                               bool held = false);

// The decision of CompetitiveStage from a sample's net inputs made
// before (kh_weights already the normalised weights): kh_in its hidden
// activations, kh_out and kh_decided as CompetitiveStage leaves them.
void CompetitiveStage(NetworkState& net, Real6 Uref, const std::array<Real6, kHidden>& hidden,
                      const CompetitiveInputs& r);

// The whole stage for the sample ForwardPass has just run: the net inputs,
// then the decision. With a winner whose net input is at or above Uref,
// kh_out is +1 for the winner and -1 elsewhere and kh_decided is true;
// otherwise kh_decided is false and kh_out keeps the net inputs.
void CompetitiveStage(NetworkState& net, Real6 Uref);

}  // namespace alg
