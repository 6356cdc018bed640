#include "training/TrainingScreen.h"

#include <cmath>
#include <string>

#include "base/ParseReal.h"
#include "base/RunError.h"
#include "console/Frames.h"
#include "console/LineEditor.h"
#include "console/Popups.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/Training.h"
#include "training/ErrorGraph.h"

namespace alg {

namespace {

// The keys the loop acts on, as upper-cased key bytes.
constexpr uint8_t kEscKey = 27;
constexpr uint8_t kGraphKey = 'G';
constexpr uint8_t kAlfaKey = 'A';
// TrainKey before any key: the text display.
constexpr uint8_t kNoKey = 0;

// The information window's interior, whose positions the loop writes at:
// every value starts at its column 24, after a 21-character label.
constexpr int kValueColumn = 24;
constexpr int kIterationRow = 4, kAlfaRow = 6, kHitRow = 8, kErrorRow = 10, kDigitRow = 12;

// The statistics of the iteration just done (text display), with the
// counters advanced in between as the screen has always shown them: the
// iteration and its ALFA, then the hit rate of the window that ended, the
// error and the digit.
void ShowStatistics(Screen& s, TrainingState& t) {
  s.attr = 0x70;
  GotoXY(s, kValueColumn, kIterationRow);
  WriteInt(s, t.Iteration);
  GotoXY(s, kValueColumn, kAlfaRow);
  WriteReal(s, t.ALFA, 6, 4);
  GotoXY(s, kValueColumn, kHitRow);
  if (const std::optional<int16_t> hits = AdvanceIteration(t)) WriteReal(s, *hits, 4, 2);
  GotoXY(s, kValueColumn, kErrorRow);
  WriteReal(s, t.QuadError, 6, 4);
  // An error of 10 or more is seven characters wide; the rest of the row
  // is blanked so that a shorter one after it leaves no stray digit.
  ClearToEol(s);
  GotoXY(s, kValueColumn, kDigitRow);
  WriteInt(s, t.TrainDigit);
  // Grey on grey hides the cursor.
  s.attr = 0x77;
  ClearToEol(s);
}

// Key A: a new base rate typed in a pop-up above the hint lines, with a
// decimal point or a comma. A text that is no number, or a number beyond
// the range of the reals, is asked again (it would stop the learning
// unseen, or the program); an empty line keeps the rate. The base
// shows on the bottom row until the screen is cleared.
void AlfaDialog(Program& p, TrainingState& t, int hidden) {
  Screen& s = p.console.screen;
  OpenPopup(s, p.popups, 21, 20, 40, 3, Tr(s, TextId::AlfaTitle), kWhiteOnBlue, kWhiteOnBlue);
  for (;;) {
    s.attr = kWhiteOnBlue;
    ClearWindow(s);
    GotoXY(s, 2, 1);
    Write(s, Tr(s, TextId::AlfaPrompt));
    s.attr = 0x0F;
    const std::string text = ReadLine(p.console, 12);
    if (text.empty()) break;
    // A number beyond the range of the reals cannot be the rate either.
    if (const std::optional<long double> v = ParseTypedReal(text); v && std::fabs(*v) <= Real6::Largest()) {
      t.AlfaBase = *v;
      break;
    }
  }
  ClosePopup(s, p.popups);
  SetWindow(s, 1, 1, 80, 25);
  s.attr = 0x0F;
  GotoXY(s, 33, 25);
  Write(s, std::string(Tr(s, TextId::AlfaStatus)) + FormatReal(t.AlfaBase, 4, 2));
  DrawTrainingScreen(s, hidden);
}

// An iteration that would leave the range of the reals (a huge base
// rate) is not taken: the weights and the loop's values go back to the
// last good iteration, and the run stops there, said in a box, with that
// network to save as after ESC.
bool IterationTaken(Program& p, TrainingState& t) {
  const TrainingState kept = t;
  if (TrainIterationOrNone(p.net, p.rng, t)) return true;
  t = kept;
  return false;
}

void SayOverflowStop(Console& c, const TrainingState& t, int hidden) {
  DrawTrainingScreen(c.screen, hidden);
  const Screen& s = c.screen;
  ShowErrorBox(c, TrWith(s, TextId::OverflowStopped, std::to_string(t.Iteration)) +
                      std::string(Tr(s, TextId::FailureCode)) + std::to_string(kRealOverflow) + ": " +
                      std::string(SaveErrorWords(s, kRealOverflow)) + ")");
  DrawTrainingScreen(c.screen, hidden);
}

}  // namespace

void DrawTrainingScreen(Screen& s, int hidden) {
  // The title, its underline and the key hints in the 41 columns from 20.
  constexpr std::size_t kLineWidth = 41;
  SetWindow(s, 1, 1, 80, 25);
  s.attr = 0x50;
  const std::string title = Centred(Tr(s, TextId::TrainingTitle), kLineWidth);
  GotoXY(s, 20, 3);
  Write(s, title);
  GotoXY(s, 20, 4);
  Write(s, UnderlineOf(title));
  GotoXY(s, 20, 22);
  Write(s, PaddedTo(Tr(s, TextId::TrainingEscHint), kLineWidth));
  GotoXY(s, 20, 23);
  Write(s, PaddedTo(Tr(s, TextId::TrainingAlfaHint), kLineWidth));

  s.attr = 0x70;
  SetWindow(s, 20, 6, 60, 20);
  DrawFrame(s, Tr(s, TextId::InfoTitle), FrameStyles[0], 0x74, 0x50);
  ClearWindow(s);
  // A label, blanks up to the colon, then the value from kValueColumn.
  const auto label = [&](int row, TextId id) {
    GotoXY(s, 3, row);
    Write(s, PaddedTo(Tr(s, id), kValueColumn - 6) + ":  ");
  };
  label(2, TextId::InfoHidden);
  WriteInt(s, hidden, 2);
  GotoXY(s, 29, 2);
  Write(s, Tr(s, TextId::InfoNeurons));
  label(4, TextId::InfoIterations);
  label(6, TextId::InfoRate);
  label(8, TextId::InfoHits);
  GotoXY(s, kValueColumn, kHitRow);
  WriteReal(s, 0, 4, 2);
  GotoXY(s, 30, 8);
  Write(s, "%");
  label(10, TextId::InfoError);
  label(12, TextId::InfoInput);
}

bool PacedKeyWaiting(Console& c, PaceSchedule& pace, unsigned rate) {
  if (rate == 0) {
    pace.running = false;
    return KeyPressed(c);
  }
  const auto now = c.device.Now();
  if (!pace.running || pace.rate != rate) pace = PaceSchedule{rate, now, 0, true};
  ++pace.steps;
  auto due = pace.start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::nanoseconds(pace.steps * 1'000'000'000LL / rate));
  if (now > due + kPaceSlack) {
    pace = PaceSchedule{rate, now, 0, true};
    due = now;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  if (left <= 0) return KeyPressed(c);
  return c.device.WaitForKey(c.screen, unsigned(left));
}

void TrainNetwork(Program& p, const TrainingDisplay& display, int hidden) {
  Console& c = p.console;
  Screen& s = c.screen;
  ErrorGraph graph(display.graphics);
  TrainingState t = StartTraining(p.net, p.rng, hidden);
  uint8_t TrainKey = kNoKey;
  bool ending = false;
  graph.GraphPending = true;
  PaceSchedule pace;
  DrawTrainingScreen(s, hidden);

  for (;;) {
    if (!IterationTaken(p, t)) {
      CloseErrorGraph(graph);
      SayOverflowStop(c, t, hidden);
      return;
    }
    if (TrainKey == kGraphKey) {
      PlotErrorPoint(graph, t.QuadError, t.Iteration);
      AdvanceIteration(t);
    } else {
      ShowStatistics(s, t);
    }

    if (TrainingDone(t)) {
      CloseErrorGraph(graph);
      DrawTrainingScreen(s, hidden);
      graph.GraphPending = true;
      return;
    }

    // At most one key byte an iteration: an extended key's 0 and its scan
    // code act in two iterations, the 0 as any other key and the scan code
    // as the character of that code (Home, 71, as G; F7, 65, as A).
    // The graph's pace while the next iteration's point (t.Iteration is
    // the next one by now) is still plotted; past the plot's last column
    // there is nothing to watch, and the run goes on at the statistics'
    // pace.
    const bool watched = TrainKey == kGraphKey && !ErrorGraphPastPlot(graph, t.Iteration);
    if (!PacedKeyWaiting(c, pace, watched ? display.pace.graph : display.pace.text)) continue;
    TrainKey = UpCase(ReadKey(c));
    if (TrainKey != kGraphKey) {
      CloseErrorGraph(graph);
      DrawTrainingScreen(s, hidden);
    }
    if (TrainKey == kAlfaKey) AlfaDialog(p, t, hidden);
    if (TrainKey == kEscKey) ending = true;
    if (TrainKey != kGraphKey) graph.GraphPending = true;
    // A key, and above all the dialog's typing, takes its own time: the
    // pace starts again from now rather than catching up.
    pace.running = false;
    if (ending) return;
  }
}

}  // namespace alg
