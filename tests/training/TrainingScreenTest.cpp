// The training screen on the headless device with a fixed seed: what it
// shows where, its keys and its pace, checked against the same iterations
// run bare (StartTraining, TrainIteration, AdvanceIteration) with the same
// seed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Random.h"
#include "base/RunError.h"
#include "console/HeadlessDevice.h"
#include "console/Popups.h"
#include "graphics/GraphicsScreen.h"
#include "net/DataFiles.h"
#include "net/NetworkState.h"
#include "net/Training.h"
#include "program/Program.h"
#include "support/ScreenProbe.h"
#include "training/TrainingScreen.h"

namespace alg {
namespace {

using test::AttrAt;
using test::RunHasAttr;
using test::TextAt;

const std::string kSamplePatterns = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad";

// A headless device that lets the test look at every poll of the keyboard:
// poll n comes right after iteration n's display step.
struct WatchedDevice : HeadlessDevice {
  std::function<void(int poll, const Screen&)> onPoll = [](int, const Screen&) {};
  int polls = 0;
  bool KeyPressed(const Screen& s) override {
    onPoll(++polls, s);
    return HeadlessDevice::KeyPressed(s);
  }
  bool WaitForKey(const Screen& s, unsigned ms) override {
    onPoll(++polls, s);
    return HeadlessDevice::WaitForKey(s, ms);
  }
  // The screen whenever a key byte is read.
  std::vector<Screen> reads;
  uint8_t ReadKey(const Screen& s) override {
    reads.push_back(s);
    return HeadlessDevice::ReadKey(s);
  }
};

struct Rig {
  WatchedDevice device;
  Console console{device};
  PopupStack popups;
  NetworkState net;
  Random rng = Random::Fixed(7);
  GraphicsScreen graphics{console};
  Program program{console, popups, net, rng};
  TrainingDisplay display{graphics, TrainingPace{0, 0}};
  Rig() {
    ResetScreen(console.screen);
    LoadDataFile(net, kSamplePatterns);
  }
  const Screen& screen() const { return console.screen; }
};

// The same run without a screen: iterations 1..n with the same seed, the
// base rate replaced after iteration alfaAfter when asked.
struct Bare {
  NetworkState net;
  Random rng = Random::Fixed(7);
  TrainingState t;
  std::vector<int> hitsAt100;  // the hit count of every window of 100
  explicit Bare(int hidden) {
    LoadDataFile(net, kSamplePatterns);
    t = StartTraining(net, rng, hidden);
  }
  void Run(int n, int alfaAfter = -1, long double alfa = 0) {
    while (n-- > 0) {
      const int done = t.Iteration;
      TrainIteration(net, rng, t);
      if (auto h = AdvanceIteration(t)) hitsAt100.push_back(*h);
      if (done == alfaAfter) t.AlfaBase = alfa;
    }
  }
};

std::string Value(const Screen& s, int row) { return TextAt(s, 44, row, 7); }

// The hit-rate field and its "%" as they read after a window of 100.
std::string HitField(int hits) {
  std::string f = FormatReal(hits, 4, 2);
  f.resize(6, ' ');
  return f + "%";
}

// The error graph's points: the only white pixels of the graphics screen.
int PlottedPoints(const GraphicsScreen& g) {
  int n = 0;
  for (int y = 0; y < g.fb.height; ++y)
    for (int x = 0; x < g.fb.width; ++x) n += g.fb.At(x, y) == 15;
  return n;
}

TEST(TrainingScreen, TextsColoursAndValuesAtTheirPlaces) {
  Rig rig;
  Bare bare(4);
  Screen after1, after3;
  rig.device.onPoll = [&](int n, const Screen& s) {
    if (n == 1) after1 = s;
    if (n == 3) after3 = s;
  };
  rig.device.Idle(2);
  rig.device.Type("\x1b");
  TrainNetwork(rig.program, rig.display, 4);
  bare.Run(1);

  const Screen& s = after1;
  const struct {
    int col, row;
    std::string text;
    uint8_t attr;
  } cells[] = {
      {20, 3, "       ****  MODO DE TREINAMENTO ****    ", 0x50},
      {20, 4, "       ------------------------------    ", 0x50},
      {20, 22, "        <ESC> - Termina Treinamento      ", 0x50},
      {20, 23, "        <A>   - Altera Valor de Alfa     ", 0x50},
      {20, 6, "┌", 0x50},
      {34, 6, " Informacoes ", 0x74},
      {60, 20, "┘", 0x50},
      {23, 8, "Camada Escondida  :   4", 0x70},
      {49, 8, "Neuronios", 0x70},
      {23, 10, "No. de Iteracoes  :  1  ", 0x70},
      {23, 12, "Taxa Treinamento  :  0.5000", 0x70},
      {23, 14, "Taxa de Acerto    :  0.00  %", 0x70},
      {23, 16, "Erro Quadratico   :  " + FormatReal(bare.t.QuadError, 6, 4), 0x70},
      {23, 18, "Entrada da Rede   :  " + std::to_string(bare.t.TrainDigit), 0x70},
      {45, 18, std::string(15, ' '), 0x77},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(TextAt(s, c.col, c.row, int(c.text.size()) - (c.text[0] == '\xE2' ? 2 : 0)), c.text)
        << c.col << "," << c.row;
    EXPECT_EQ(AttrAt(s, c.col, c.row), c.attr) << c.col << "," << c.row;
  }
  EXPECT_TRUE(RunHasAttr(s, 21, 7, 39, 0x70));
  EXPECT_EQ(CursorColumn(s) + s.left, 45);  // after the digit, hidden in grey on grey
  EXPECT_EQ(CursorRow(s) + s.top, 18);

  // The third iteration: its number and rate, the error and digit of its own.
  bare.Run(2);
  EXPECT_EQ(Value(after3, 10), "3      ");
  EXPECT_EQ(Value(after3, 12), FormatReal(0.5L * (1 - 3.0L / 20001), 6, 4) + " ");
  EXPECT_EQ(Value(after3, 16), FormatReal(bare.t.QuadError, 6, 4) + " ");
  EXPECT_EQ(TextAt(after3, 44, 18, 1), std::to_string(bare.t.TrainDigit));
}

TEST(TrainingScreen, HitRateChangesAfterEveryHundredAndTheEndAt20000) {
  Rig rig;
  Bare bare(10);
  std::string at99, at100, at199, at200, at19999;
  rig.device.onPoll = [&](int n, const Screen& s) {
    if (n == 99) at99 = TextAt(s, 44, 14, 7);
    if (n == 100) at100 = TextAt(s, 44, 14, 7);
    if (n == 199) at199 = TextAt(s, 44, 14, 7);
    if (n == 200) at200 = TextAt(s, 44, 14, 7);
    if (n == 19999) at19999 = Value(s, 10);
  };
  TrainNetwork(rig.program, rig.display, 10);
  bare.Run(20000);

  ASSERT_GE(bare.hitsAt100.size(), 2u);
  EXPECT_EQ(at99, "0.00  %");
  EXPECT_EQ(at100, HitField(bare.hitsAt100[0]));
  EXPECT_EQ(at199, at100);
  const std::string second = FormatReal(bare.hitsAt100[1], 4, 2);
  EXPECT_EQ(at200.substr(0, second.size()), second);
  EXPECT_EQ(at19999, "19999  ");
  EXPECT_EQ(rig.device.polls, 19999);  // no look at the keys after the last iteration

  // Redrawn: the labels, the values blank, the hit rate 0.00.
  const Screen& s = rig.screen();
  EXPECT_EQ(TextAt(s, 23, 10, 37), "No. de Iteracoes  :                  ");
  EXPECT_EQ(TextAt(s, 23, 14, 28), "Taxa de Acerto    :  0.00  %");
  EXPECT_EQ(TextAt(s, 23, 16, 37), "Erro Quadratico   :                  ");
  // The very network the bare iterations make.
  EXPECT_EQ(NetworkFileBytes(rig.net), NetworkFileBytes(bare.net));
}

TEST(TrainingScreen, AnErrorOfTenOrMoreLeavesNoDigitBehind) {
  // Find, in the bare run, an iteration whose error is 10 or more followed
  // by one below 10, and look at the screen after the second.
  Bare bare(10);
  int wide = 0;
  for (int n = 1; n < 20000 && !wide; ++n) {
    const long double before = bare.t.QuadError;
    bare.Run(1);
    if (n > 1 && before >= 10 && bare.t.QuadError < 10) wide = n;
  }
  ASSERT_GT(wide, 0);
  Rig rig;
  std::string shown;
  rig.device.onPoll = [&](int n, const Screen& s) {
    if (n == wide) shown = Value(s, 16);
  };
  rig.device.Idle(unsigned(wide));
  rig.device.Type("\x1b");
  TrainNetwork(rig.program, rig.display, 10);
  EXPECT_EQ(shown, FormatReal(bare.t.QuadError, 6, 4) + " ");
}

TEST(TrainingScreen, GThenEscClosesTheGraphAndEnds) {
  Rig rig;
  Bare bare(10);
  bool openAt12 = false;
  Screen at11, at15;
  rig.device.onPoll = [&](int n, const Screen& s) {
    if (n == 11) at11 = s;
    if (n == 12) openAt12 = rig.graphics.open;
    if (n == 15) at15 = s;
  };
  rig.device.Idle(9);
  rig.device.Type("G");
  rig.device.Idle(5);
  rig.device.Type("\x1b");
  TrainNetwork(rig.program, rig.display, 10);
  bare.Run(16);
  EXPECT_TRUE(openAt12);
  EXPECT_TRUE(at11.cells == at15.cells);  // the graph writes nothing on the text screen
  EXPECT_FALSE(rig.graphics.open);
  EXPECT_EQ(TextAt(rig.screen(), 20, 3, 41), "       ****  MODO DE TREINAMENTO ****    ");
  EXPECT_EQ(TextAt(rig.screen(), 23, 14, 28), "Taxa de Acerto    :  0.00  %");
  EXPECT_EQ(NetworkFileBytes(rig.net), NetworkFileBytes(bare.net));
}

TEST(TrainingScreen, GXGOpensAFreshGraph) {
  Rig rig;
  std::string opens;  // o: open at a poll, t: the text screen back whole
  int pointsAt7 = 0, pointsAt15 = 0;
  rig.device.onPoll = [&](int n, const Screen& s) {
    if (n == 7) pointsAt7 = PlottedPoints(rig.graphics);
    if (n == 15) pointsAt15 = PlottedPoints(rig.graphics);
    const char now = rig.graphics.open                                                     ? 'o'
                     : TextAt(s, 20, 3, 41) == "       ****  MODO DE TREINAMENTO ****    " ? 't'
                                                                                           : '?';
    if (opens.empty() || opens.back() != now) opens += now;
  };
  rig.device.Idle(3);
  rig.device.Type("G");
  rig.device.Idle(3);
  rig.device.Type("X");
  rig.device.Idle(3);
  rig.device.Type("g");
  rig.device.Idle(3);
  rig.device.Type("\x1b");
  TrainNetwork(rig.program, rig.display, 10);
  EXPECT_EQ(opens, "toto");
  // Each graph holds the points after the iteration that opened it (5 and
  // 13), none of the first graph's in the second.
  EXPECT_EQ(pointsAt7, 2);
  EXPECT_EQ(pointsAt15, 2);
  EXPECT_FALSE(rig.graphics.open);
}

TEST(TrainingScreen, AlfaDialogSetsTheBaseFromTheIterationAfterNext) {
  const struct {
    const char* typed;
    long double alfa;
    const char* shown;
  } cases[] = {
      {"0.1", 0.1L, "0.10"},
      {"0,3", 0.3L, "0.30"},          // the decimal comma of a Portuguese screen
      {"x\r0,25", 0.25L, "0.25"},     // no number: asked again, not taken as 0
      {"1e39\r0,25", 0.25L, "0.25"},  // beyond the reals: asked again
      {"0.1.2\r", 0.5L, "0.50"},      // asked again, then left empty
      {"", 0.5L, "0.50"},             // an empty line keeps the rate
      {"1.25", 1.25L, "1.25"},
  };
  for (const auto& c : cases) {
    Rig rig;
    Bare bare(10);
    std::string rateAt7, bottomAt7;
    rig.device.onPoll = [&](int n, const Screen& s) {
      if (n == 7) {
        rateAt7 = Value(s, 12);
        bottomAt7 = TextAt(s, 33, 25, 12);
      }
    };
    rig.device.Idle(4);
    rig.device.Type("A");
    rig.device.Type(c.typed);
    rig.device.Type("\r");
    rig.device.Idle(3);
    rig.device.Type("\x1b");
    TrainNetwork(rig.program, rig.display, 10);
    bare.Run(9, 5, c.alfa);
    EXPECT_EQ(bottomAt7, std::string("ALFA =  ") + c.shown) << c.typed;
    EXPECT_EQ(AttrAt(rig.screen(), 33, 25), 0x0F);
    // Iteration 6 still ran with the rate of before; 7 with the new base.
    EXPECT_EQ(rateAt7, FormatReal(c.alfa * (1 - 7.0L / 20001), 6, 4) + " ") << c.typed;
    EXPECT_EQ(NetworkFileBytes(rig.net), NetworkFileBytes(bare.net)) << c.typed;
    EXPECT_EQ(rig.popups.PopupCount, 0);
  }

  // The dialog as it waits for the first character: its box over the hint
  // lines, the prompt, the cursor where the typing goes.
  Rig rig;
  rig.device.Type("A1\r\x1b");
  TrainNetwork(rig.program, rig.display, 10);
  ASSERT_GE(rig.device.reads.size(), 2u);
  const Screen& s = rig.device.reads[1];
  EXPECT_EQ(TextAt(s, 21, 20, 40), "┌──────────────── ALFA ────────────────┐");
  EXPECT_EQ(TextAt(s, 22, 21, 13), " NOVO ALFA = ");
  EXPECT_TRUE(RunHasAttr(s, 21, 20, 40, 0x1F));
  EXPECT_TRUE(RunHasAttr(s, 22, 21, 38, 0x1F));
  EXPECT_EQ(s.cursorX + 1, 35);
  EXPECT_EQ(s.cursorY + 1, 21);
  EXPECT_EQ(s.attr, 0x0F);
}

// A base rate so large that an iteration would leave the range of the
// reals: that iteration is not taken, the run stops after the one before
// with the network it left, and a box says why, in either display (the
// smaller rate takes a few iterations to overflow, so that the graph G
// opens first).
TEST(TrainingScreen, AnIterationThatWouldOverflowIsNotTaken) {
  const struct {
    const char* keys;
    long double alfa;
  } cases[] = {{"A1e30\r", 1e30L}, {"A1e19\rG", 1e19L}};
  for (const auto& c : cases) {
    // The bare run with the same seed: the network after the last
    // iteration that stays in range, and the number of the one that does
    // not.
    Bare bare(10);
    bare.Run(5, 5, c.alfa);
    std::string good;
    int failed = 0;
    for (int n = 6; failed == 0 && n < 100; ++n) {
      good = NetworkFileBytes(bare.net);
      try {
        bare.Run(1);
      } catch (const RunError& e) {
        ASSERT_EQ(e.code, kRealOverflow);
        failed = n;
      }
    }
    ASSERT_GT(failed, 0) << c.keys;
    Rig rig;
    bool graphShown = false;
    rig.device.onPoll = [&](int, const Screen&) { graphShown = graphShown || rig.graphics.open; };
    rig.device.Idle(4);
    rig.device.Type(c.keys);
    rig.device.Idle(200);
    rig.device.Type(" ");  // the box's key; no ESC: the run has stopped
    TrainNetwork(rig.program, rig.display, 10);
    EXPECT_EQ(rig.device.KeysLeft(), 0u) << c.keys;
    EXPECT_EQ(NetworkFileBytes(rig.net), good) << c.keys;
    const std::string box =
        "│Iteracao " + std::to_string(failed) + " nao dada, treino parado (codigo 205: estouro de real) │";
    const Screen& s = rig.device.reads.back();
    EXPECT_NE(TextAt(s, 1, 13, 80).find(box), std::string::npos) << TextAt(s, 1, 13, 80);
    EXPECT_EQ(TextAt(s, 20, 3, 41), "       ****  MODO DE TREINAMENTO ****    ") << c.keys;
    EXPECT_EQ(graphShown, c.keys[std::string_view(c.keys).size() - 1] == 'G') << c.keys;
    EXPECT_FALSE(rig.graphics.open) << c.keys;
    // The box is gone again for the save's questions.
    EXPECT_EQ(TextAt(rig.screen(), 23, 16, 21), "Erro Quadratico   :  ") << c.keys;
  }
}

TEST(TrainingScreen, LowerCaseAndExtendedKeysActAsTheirLetters) {
  const uint8_t kHome = 71, kF7 = 65;
  const struct {
    const char* name;
    std::function<void(HeadlessDevice&)> keys;
    bool graph;
    const char* bottom;
  } cases[] = {
      {"g", [](HeadlessDevice& d) { d.Type("g"); }, true, "            "},
      {"Home", [](HeadlessDevice& d) { d.TypeExtended(kHome); }, true, "            "},
      {"a", [](HeadlessDevice& d) { d.Type("a0.2\r"); }, false, "ALFA =  0.20"},
      {"F7",
       [](HeadlessDevice& d) {
         d.TypeExtended(kF7);
         d.Type("0.3\r");
       },
       false, "ALFA =  0.30"},
  };
  for (const auto& c : cases) {
    Rig rig;
    bool graph = false;
    rig.device.onPoll = [&](int, const Screen&) { graph = graph || rig.graphics.open; };
    rig.device.Idle(2);
    c.keys(rig.device);
    rig.device.Idle(3);
    rig.device.Type("\x1b");
    TrainNetwork(rig.program, rig.display, 10);
    EXPECT_EQ(graph, c.graph) << c.name;
    EXPECT_EQ(TextAt(rig.screen(), 33, 25, 12), c.bottom) << c.name;
    EXPECT_EQ(rig.device.KeysLeft(), 0u) << c.name;
  }
}

TEST(TrainingScreen, WaitsForThePaceOfEachDisplay) {
  const struct {
    TrainingPace pace;
    unsigned long waited, waits;
  } cases[] = {
      // 9 iterations of text display, then G; 20 of graph display, then ESC.
      {{1000, 50}, 9 * 1 + 20 * 20, 29},
      // A rate that does not divide a second: the waits keep to the
      // deadlines (334 + 333 + 333 ms) instead of adding up roundings.
      {{3, 3}, 9 * 1000 / 3 + 20 * 1000 / 3 + 1, 29},
      {{0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.display.pace = c.pace;
    rig.device.Idle(9);
    rig.device.Type("G");
    rig.device.Idle(20);
    rig.device.Type("\x1b");
    TrainNetwork(rig.program, rig.display, 10);
    EXPECT_EQ(rig.device.waited, c.waited) << c.pace.text;
    EXPECT_EQ(rig.device.waits, c.waits) << c.pace.text;
    EXPECT_EQ(rig.device.polls, 31) << c.pace.text;
  }
}

// Past the plot's last column (iteration origin + 561) the graph shows
// nothing new: the run goes on at the statistics' pace, with the same
// iterations in the same order.
TEST(TrainingScreen, PastTheFullGraphTheTextPace) {
  Rig rig;
  rig.display.pace = TrainingPace{1000, 50};
  rig.device.Type("G");  // at the first poll, after iteration 1
  rig.device.Idle(700);
  rig.device.Type("\x1b");
  TrainNetwork(rig.program, rig.display, 10);
  // The graph opens at iteration 2; the waits after iterations 2..562 come
  // before a plotted point (20 ms each), the 139 after them at 1 ms.
  EXPECT_EQ(rig.device.waits, 700u);
  EXPECT_EQ(rig.device.waited, 561u * 20 + 139u * 1);
  Bare bare(10);
  bare.Run(702);
  EXPECT_EQ(rig.net.W_ho[3][4], bare.net.W_ho[3][4]);
  EXPECT_EQ(rig.net.bias_o[9], bare.net.bias_o[9]);
}

TEST(TrainingScreen, PaceStartsAfreshInsteadOfHurrying) {
  HeadlessDevice d;
  Console c(d);
  PaceSchedule pace;
  EXPECT_FALSE(PacedKeyWaiting(c, pace, 10));
  EXPECT_EQ(d.waited, 100u);
  d.Delay(30);  // a slow step: the next wait is shorter
  PacedKeyWaiting(c, pace, 10);
  EXPECT_EQ(d.waited, 170u);
  d.Delay(1000);  // a stall: no rush of steps to catch up
  PacedKeyWaiting(c, pace, 10);
  PacedKeyWaiting(c, pace, 10);
  EXPECT_EQ(d.waited, 270u);
  d.Type("k");
  EXPECT_TRUE(PacedKeyWaiting(c, pace, 10));  // a key ends the wait at once
  EXPECT_EQ(d.waited, 270u);
}

}  // namespace
}  // namespace alg
