// The context every activity takes: the console, the pop-up stack, the
// network and the random generator. Built in one line by main() and by
// every test; nothing here is global. It sits on the floor that knows all
// of its members, above the console and the network, below the
// activities. What only the training screen uses (its graphics screen and
// its pace) the training activity takes as parameters of its own.
#pragma once

#include "base/Random.h"
#include "console/Device.h"
#include "console/Popups.h"
#include "net/NetworkState.h"

namespace alg {

struct Program {
  Console& console;    // the screen and the device that shows it
  PopupStack& popups;  // pop-up windows open now
  NetworkState& net;   // patterns, weights and the last pass's values
  Random& rng;         // the one pseudo-random generator
};

}  // namespace alg
