// The context every activity takes: the console, the pop-up stack, the
// network, the random generator and the graphics screen. Built in one
// line by main() and by every test; nothing here is global. It sits on
// the floor that knows all of its members, above the console, the
// graphics screen and the network, below the activities.
#pragma once

#include "base/Random.h"
#include "console/Device.h"
#include "console/Popups.h"
#include "graphics/GraphicsScreen.h"
#include "net/NetworkState.h"

namespace alg {

// How many training iterations a second the training screen runs, in its
// text display and in its graph display; 0 is full speed. The defaults
// make both watchable: about 20 s for a whole run in the text display, and
// a graph that fills its 500 iterations' width in about 10 s.
struct TrainingPace {
  unsigned text = 1000;
  unsigned graph = 50;
};

struct Program {
  Console& console;          // the screen and the device that shows it
  PopupStack& popups;        // pop-up windows open now
  NetworkState& net;         // patterns, weights and the last pass's values
  Random& rng;               // the one pseudo-random generator
  GraphicsScreen& graphics;  // the graphics screen of the error graph
  TrainingPace pace{};       // the training screen's iterations per second
};

}  // namespace alg
