// The two-layer network's forward pass: 54 inputs, 10 hidden neurons and
// 10 output units, each with a bias and the bipolar sigmoid.
#pragma once

#include "net/NetworkState.h"

namespace alg {

// The bipolar sigmoid (1 - e^-x) / (1 + e^-x) = tanh(x / 2), clamped to -1
// below -30 and +1 above +30; the boundaries themselves use the formula.
// Its derivative in terms of its value y is 0.5 * (1 - y^2).
Real6 Activation(Real6 x);

// Runs one pattern (a copy of it) through the network: writes hidden_out
// for all ten hidden neurons, then bp_out. Reads W_ih, W_ho, bias_h,
// bias_o. A hidden neuron whose weights and bias are all 0.0 (one above the
// trained count) gets activation 0 and adds nothing to the outputs.
// Returns true only when every input weight and hidden bias lies in the
// input layer's window (net/Lanes.h: 0, or a magnitude from 2^-88 to
// 2^112); false says nothing (a sum in double it could not show stops the
// look at the window).
bool ForwardPass(NetworkState& net, Pattern input);

// Two patterns through the network as ForwardPass(net, a) and then
// ForwardPass(net, b) would run them, a's outputs left in hiddenA and outA,
// b's in net, when both are shown in double with every input weight in
// the window: the sweep's samples by twos. False when not (hidden_out and
// bp_out then hold anything: run the patterns one at a time). An overflow
// of either throws; its message may not be the one of the two patterns
// run one at a time, which is the caller's to give. windowShown: an
// earlier call of this network, its input weights and hidden biases
// unchanged since, returned true (so they lie in the window, and are not
// looked at again).
bool ForwardPasses(NetworkState& net, const Pattern& a, const Pattern& b, std::array<Real6, kHidden>& hiddenA,
                   std::array<Real6, kOutputs>& outA, bool windowShown = false);

}  // namespace alg
