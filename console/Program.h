// The context every activity takes: the console, the pop-up stack, the
// network, the random generator and the graphics screen. Built in one
// line by main() and by every test; nothing here is global.
#pragma once

#include "console/Device.h"

namespace alg {

struct PopupStack;
struct NetworkState;
class Random;
struct GraphicsScreen;

struct Program {
  Console& console;      // the screen and the device that shows it
  PopupStack& popups;    // pop-up windows open now
  NetworkState& net;     // patterns, weights and the last pass's values
  Random& rng;           // the one pseudo-random generator
  GraphicsScreen& graphics;  // the graphics screen of the error graph
};

}  // namespace alg
