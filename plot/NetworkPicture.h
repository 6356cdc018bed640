// What a network learned, as pictures: each hidden neuron in use as a 6x9
// map of its 54 input weights, the hidden-to-output weights as a matrix,
// all on one diverging colour scale, and with the digits what each hidden
// neuron answers to each of them.
#pragma once

#include <string>
#include <vector>

#include "net/NetworkState.h"
#include "plot/Figure.h"

namespace alg {

// The neurons a picture of the network shows and the ranges of its two
// colour scales: the scale's -1 and 1 stand for minus and plus the
// largest size of a weight of the group (1 for a group all 0), so that
// every input map is drawn to one measure and the output weights, often
// several times larger, to another.
struct NetworkWeights {
  std::vector<int> hidden;      // the hidden neurons in use, 0-based, in order
  long double inputScale = 1;   // their input weights and biases
  long double outputScale = 1;  // their weights to the output units, and the output biases
};
NetworkWeights WeightsInUse(const NetworkState& net);

// What each hidden neuron answers to each digit's pattern:
// [digit][hidden neuron], -1 to 1, the activations of a forward pass.
std::vector<std::vector<long double>> HiddenAnswers(const NetworkState& net, const PatternSet& patterns);

// The figure of a network file: the title names netName and the count of
// hidden neurons in use. With patterns, it adds the ten digits of
// patternsName and what every hidden neuron answers to them.
Figure NetworkFigure(const NetworkState& net, const std::string& netName, const PatternSet* patterns = nullptr,
                     const std::string& patternsName = {});

}  // namespace alg
