// A whole program context on the headless device, for scenario tests of
// the activities: keys from a script, a fresh network, a fixed seed.
#pragma once

#include <string_view>

#include "base/Random.h"
#include "console/HeadlessDevice.h"
#include "console/Popups.h"
#include "net/NetworkState.h"
#include "program/Program.h"

namespace alg::test {

struct HeadlessProgram {
  explicit HeadlessProgram(std::string_view keys = {}) : device(keys) { ResetScreen(console.screen); }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  HeadlessDevice device;
  Console console{device};
  PopupStack popups;
  NetworkState net;
  Random rng = Random::Fixed(1);
  Program program{console, popups, net, rng};

  Screen& screen() { return console.screen; }
};

}  // namespace alg::test
