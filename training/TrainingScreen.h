// The training screen and its loop: InitWeights, then iteration after
// iteration with the statistics in the "Informacoes" window or one point
// of the error graph each, the keys G (graph), A (a new base rate), ESC
// (stop) and any other (back to the statistics), until ESC or the 20000th
// iteration. The arithmetic is net/Training.h's; this adds the screen, the
// keys and the pace.
#pragma once

#include <chrono>

#include "graphics/GraphicsScreen.h"
#include "program/Program.h"

namespace alg {

// How many training iterations a second the training screen runs, in its
// text display and in its graph display; 0 is full speed. The defaults
// make both watchable: about 20 s for a whole run in the text display, and
// a graph that fills its 500 iterations' width in about 10 s.
struct TrainingPace {
  unsigned text = 1000;
  unsigned graph = 50;
};

// What the training screen needs beyond the program's context: the
// graphics screen its error graph is drawn on and the pace of its two
// displays. The shell hands it to the training activity.
struct TrainingDisplay {
  GraphicsScreen& graphics;  // the graphics screen of the error graph
  TrainingPace pace{};       // the training screen's iterations per second
};

// The training screen: the title and the key hints on magenta, the
// framed information window with its labels, the hidden count and a hit
// rate of 0.00. Leaves the information window's interior (21,7)-(59,19) as
// the current window, CurrentAttr 0x70.
void DrawTrainingScreen(Screen& s, int hidden);

// Trains the network of p.net on its loaded patterns with hidden neurons
// in use (1..10). Returns after ESC or 20000 iterations with the text
// training screen shown (never the graph). Between iterations it waits
// for the pace of the display shown (display.pace; 0 for none), the
// graph's only while its points are plotted, and a key ends the wait at
// once.
void TrainNetwork(Program& p, const TrainingDisplay& display, int hidden);

// The schedule of a paced loop: step n after a start is due at start +
// n / rate, so the rate holds however long the steps themselves take.
struct PaceSchedule {
  unsigned rate = 0;                            // steps a second the schedule was made for
  std::chrono::steady_clock::time_point start;  // when it started
  long long steps = 0;                          // steps due since then
  bool running = false;                         // false: the next wait starts afresh
};

// Waits until the next step of the schedule is due at rate steps a second
// (none at 0) or a key comes, and returns whether a key is waiting. A new
// rate, or a loop that has fallen more than kPaceSlack behind (the
// terminal stalled), starts the schedule afresh instead of hurrying.
inline constexpr std::chrono::milliseconds kPaceSlack{100};
bool PacedKeyWaiting(Console& c, PaceSchedule& pace, unsigned rate);

}  // namespace alg
