// A whole program context on the headless device with what the training
// activity takes besides it: a graphics screen on the same console and
// the training screen's default pace.
#pragma once

#include <string_view>

#include "graphics/GraphicsScreen.h"
#include "support/HeadlessProgram.h"
#include "training/TrainingScreen.h"

namespace alg::test {

struct HeadlessTraining : HeadlessProgram {
  explicit HeadlessTraining(std::string_view keys = {}) : HeadlessProgram(keys) {}

  GraphicsScreen graphics{console};
  TrainingDisplay display{graphics};
};

}  // namespace alg::test
