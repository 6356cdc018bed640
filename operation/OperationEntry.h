// How the sweep command enters the operation screen's state, with no
// screen: the generator, the network file and its pattern file.
#pragma once

#include <string>
#include <vector>

#include "base/Random.h"
#include "net/NetworkState.h"

namespace alg {

// The steps of entering the operation screen as the sweep command takes
// them: reseed the generator (from the time of day, or not at all for a
// fixed seed), load the network file, then its pattern file. A file that
// cannot be loaded throws its run-time error. Returns the files' kind
// notes (see PatternFileNote), those that are not empty. The screen takes
// the same steps one at a time (OperationMode), saying what fails.
std::vector<std::string> EnterOperation(NetworkState& net, Random& rng, const std::string& networkFile,
                                        const std::string& patternFile);

}  // namespace alg
