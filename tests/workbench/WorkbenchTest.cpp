// The workbench on the headless device: the grid's keys and mouse, the
// noise key, leaving and saving, the network panel's decisions and Uref
// mark, the bars, and the training step with its panel, undo and save. A bench is fed its script up to the end, so the
// screen can be read there and the next keys typed on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/CellLook.h"
#include "console/KeyBytes.h"
#include "net/DataFiles.h"
#include "net/Training.h"
#include "support/HeadlessProgram.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"
#include "workbench/Workbench.h"

namespace alg {
namespace {

using test::AttrAt;
using test::HeadlessProgram;
using test::TextAt;
using Kind = MouseReport::Kind;

constexpr char kEscKey = '\x1b';

void BlankDigits(NetworkState& net) {
  for (Pattern& p : net.patterns) p.fill(kBackground);
}

void LoadBundled(NetworkState& net, bool network) {
  LoadPatternFile(net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad");
  if (network) LoadNetworkFile(net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.RED");
}

// The workbench's screen on a headless program, with the mouse on.
struct Bench {
  explicit Bench(HeadlessProgram& program, bool network = false, Real6 Uref = 0.0L, const TeachingSetup& teaching = {})
      : h(program), mouse(program.device), w(OpenWorkbench(program.program, network, Uref, teaching)) {}
  // Every key and report typed so far, or until the screen is left.
  void Feed() {
    while (h.device.KeysLeft() > 0 && !w.quit) WorkbenchInput(h.program, w, ReadInput(h.console));
  }
  HeadlessProgram& h;
  MouseReporting mouse;
  WorkbenchState w;
};

// The grid as the screen shows it (the cursor's cell by its colours too).
Pattern GridOnScreen(const Screen& s) {
  Pattern p{};
  for (int k = 0; k < kInputs; ++k) {
    const uint8_t a = AttrAt(s, kBenchGridLeft + 2 * (k % kGridColumns), kBenchGridTop + k / kGridColumns);
    p[std::size_t(k)] = a == kBenchInkCell || a == kBenchCursorOnInk ? kInk : kBackground;
  }
  return p;
}

Pattern BlankWith(std::initializer_list<int> inked) {
  Pattern p{};
  p.fill(kBackground);
  for (int k : inked) p[std::size_t(k)] = kInk;
  return p;
}

MouseReport At(Kind kind, int row, int column, int button = 0) {
  return {kind, button, kBenchGridLeft + 2 * (column - 1) + 1, kBenchGridTop + row - 1};
}

int Distance(const Screen& s, int digit) {
  return std::stoi(TextAt(s, kBenchDistanceColumn, kBenchTableTop + digit, 3));
}

TEST(Workbench, KeysMoveToggleAndGoFromDigitToDigit) {
  HeadlessProgram h;
  BlankDigits(h.net);
  Bench b(h);
  // Enter at (1,1); Right by scan code and space at (1,2); P moves down,
  // RET at (2,2); Up twice wraps to row 9, Left twice to column 6.
  h.device.Type("\r");
  h.device.TypeExtended(77);
  h.device.Type(" P\r");
  h.device.TypeExtended(72);
  h.device.Type("HKK\r");
  // TAB: digit 1 gets a cell; Shift+TAB: back to 0.
  h.device.Type("\t\r");
  h.device.TypeExtended(15);
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), kBenchGridLeft, 4, 11), "Algarismo 0");
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({0, 1, 7, 53}));
  EXPECT_EQ(AttrAt(h.screen(), kBenchGridLeft + 10, kBenchGridTop + 8), kBenchCursorOnInk);
  EXPECT_EQ(AttrAt(h.screen(), kBenchDigitColumn, kBenchTableTop), kBenchCurrentDigitAttr);
  EXPECT_EQ(Distance(h.screen(), 0), 4);
  EXPECT_EQ(Distance(h.screen(), 1), 4);  // all against the blank stored digits

  h.device.TypeExtended(15);
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), kBenchGridLeft, 4, 11), "Algarismo 9");
  h.device.Type("\t\t");
  b.Feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({53}));
}

TEST(Workbench, ClearInvertAndNoiseOfTheSetLevel) {
  HeadlessProgram h;
  LoadBundled(h.net, false);
  Bench b(h);
  h.device.Type("I");
  b.Feed();
  EXPECT_EQ(Distance(h.screen(), 0), 54);
  h.device.Type("L");
  b.Feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({}));

  // The noise level: 31 is refused and asked again, 20 flips 11 cells
  // (the operation screen's rule, k = 0.54 x level, ties to even).
  h.device.Type("\t\t\tN31\r20\r");
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), kBenchStatusColumn, kBenchKhDecisionRow, 24), "Ruido : 20% (11 pontos) ");
  for (int i = 0; i < 3; ++i) {
    const Pattern before = GridOnScreen(h.screen());
    h.device.Type("r");
    b.Feed();
    int flipped = 0;
    for (int k = 0; k < kInputs; ++k) flipped += GridOnScreen(h.screen())[std::size_t(k)] != before[std::size_t(k)];
    EXPECT_EQ(flipped, 11);
  }
  h.device.Type("n1\r\t");
  b.Feed();
  const Pattern before = GridOnScreen(h.screen());
  h.device.Type("r");
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), kBenchStatusColumn, kBenchKhDecisionRow, 24), "Ruido :  1% (1 ponto)   ");
  EXPECT_EQ(Distance(h.screen(), 4), 1);
  EXPECT_NE(GridOnScreen(h.screen()), before);
}

TEST(Workbench, MouseClickTogglesAndDragPaintsWhatThePressMade) {
  HeadlessProgram h;
  BlankDigits(h.net);
  Bench b(h);
  // Ink from (2,2) across (2,3) and (3,3), over an inked cell too.
  h.device.TypeMouse(At(Kind::Press, 2, 2));
  h.device.TypeMouse(At(Kind::Drag, 2, 3));
  h.device.TypeMouse(At(Kind::Drag, 3, 3));
  h.device.TypeMouse(At(Kind::Drag, 2, 2));
  h.device.TypeMouse(At(Kind::Release, 2, 2));
  // After the release a move paints nothing; a right click, a wheel turn
  // and a press beside the grid (and its drag) do nothing.
  h.device.TypeMouse(At(Kind::Drag, 9, 6));
  h.device.TypeMouse(At(Kind::Press, 9, 6, 2));
  h.device.TypeMouse(At(Kind::Press, 9, 5, 64));
  h.device.TypeMouse({Kind::Press, 0, kBenchGridLeft + 12, kBenchGridTop});
  h.device.TypeMouse(At(Kind::Drag, 9, 1));
  h.device.TypeMouse(At(Kind::Release, 9, 1));
  b.Feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({7, 8, 14}));

  // A press on ink takes it off, and the drag rubs out; the cursor
  // follows.
  h.device.TypeMouse(At(Kind::Press, 2, 3));
  h.device.TypeMouse(At(Kind::Drag, 3, 3));
  h.device.TypeMouse(At(Kind::Drag, 4, 3));
  b.Feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({7}));
  EXPECT_EQ(AttrAt(h.screen(), kBenchGridLeft + 4, kBenchGridTop + 3), kBenchCursorOnBackground);

  // A fast stroke comes as reports cells apart: the cells between are
  // painted too.
  h.device.Type("L");
  h.device.TypeMouse(At(Kind::Press, 1, 1));
  h.device.TypeMouse(At(Kind::Drag, 1, 4));
  h.device.TypeMouse(At(Kind::Drag, 5, 6));
  b.Feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({0, 1, 2, 3, 10, 16, 23, 29}));
}

// A press just beside the grid, on any side, is no cell's: column 1 (which
// would count as the grid's first column), the column after the sixth,
// the rows above and below. Presses on its four corners are.
TEST(Workbench, ClicksOnEverySideOfTheGridToggleNothing) {
  const int right = kBenchGridLeft + 2 * kGridColumns, bottom = kBenchGridTop + kGridRows;
  const struct {
    int x, y;
  } outside[] = {
      {kBenchGridLeft - 1, kBenchGridTop},
      {kBenchGridLeft - 1, bottom - 1},
      {right, kBenchGridTop},
      {right + 1, bottom - 1},
      {kBenchGridLeft, kBenchGridTop - 1},
      {right - 1, kBenchGridTop - 1},
      {kBenchGridLeft, bottom},
      {right - 1, bottom},
  };
  for (const auto& at : outside) {
    SCOPED_TRACE("press at column " + std::to_string(at.x) + ", row " + std::to_string(at.y));
    HeadlessProgram h;
    BlankDigits(h.net);
    Bench b(h);
    h.device.TypeMouse({Kind::Press, 0, at.x, at.y});
    h.device.TypeMouse(At(Kind::Drag, 2, 2));
    h.device.TypeMouse({Kind::Release, 0, at.x, at.y});
    b.Feed();
    EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({}));
    EXPECT_EQ(b.w.grids, h.net.patterns) << "no digit changed";
  }
  HeadlessProgram h;
  BlankDigits(h.net);
  Bench b(h);
  for (const auto& [x, y] : {std::pair{kBenchGridLeft, kBenchGridTop},
                             {right - 1, kBenchGridTop},
                             {kBenchGridLeft, bottom - 1},
                             {right - 1, bottom - 1}}) {
    h.device.TypeMouse({Kind::Press, 0, x, y});
    h.device.TypeMouse({Kind::Release, 0, x, y});
  }
  b.Feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({0, 5, 48, 53}));
}

TEST(Workbench, MouseReportingIsOnForTheScreenOnlyAndDialogsGetNoReports) {
  HeadlessProgram h;
  BlankDigits(h.net);
  // A click while the noise dialog reads its line is no typed text.
  h.device.Type("N1");
  h.device.TypeMouse(At(Kind::Press, 1, 1));
  h.device.Type("0\r");
  h.device.Type(std::string(1, kEscKey));
  Workbench(h.program, false, 0.0L);
  EXPECT_FALSE(h.device.mouseReporting);
  EXPECT_EQ(h.device.mouseSwitches, 2);
  EXPECT_EQ(TextAt(h.screen(), kBenchStatusColumn, kBenchKhDecisionRow, 11), "Ruido : 10%");
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({}));

  // Off again when the screen ends by an error (here the script's end).
  HeadlessProgram cut("\r");
  BlankDigits(cut.net);
  EXPECT_THROW(Workbench(cut.program, false, 0.0L), ScriptExhausted);
  EXPECT_FALSE(cut.device.mouseReporting);
  EXPECT_EQ(cut.device.mouseSwitches, 2);
}

TEST(Workbench, LeavingAsksOnlyWhenTheDigitsDifferFromTheStoredOnes) {
  for (const char* keys : {"\x1b", "\r\rII\x1b"}) {
    // Nothing changed, or a cell set and set back, a grid inverted twice.
    HeadlessProgram h(keys);
    LoadBundled(h.net, false);
    Workbench(h.program, false, 0.0L);
    EXPECT_EQ(h.device.KeysLeft(), 0u) << keys;
  }
  HeadlessProgram h;
  LoadBundled(h.net, false);
  Bench b(h);
  h.device.Type("\r");
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchChangedRow, 29), "Padroes alterados, nao salvos");
  // The question, read where the script ends in it (and asked again).
  h.device.Type("\x1b");
  EXPECT_THROW(b.Feed(), ScriptExhausted);
  EXPECT_EQ(TextAt(h.screen(), 20, 13, 42), "Padroes nao salvos. Sair sem salvar? (S/N)");
  // N (and Enter) stay, the screen whole again; S leaves.
  h.device.Type("\x1bn");
  b.Feed();
  EXPECT_FALSE(b.w.quit);
  EXPECT_EQ(TextAt(h.screen(), 20, 13, 9), "         ");
  h.device.Type("\x1b\r");
  b.Feed();
  EXPECT_FALSE(b.w.quit);
  h.device.Type("\x1bS");
  b.Feed();
  EXPECT_TRUE(b.w.quit);
}

TEST(Workbench, SavesTheTenDigitsThroughTheSaveDialog) {
  test::TempDirectory dir;
  HeadlessProgram h;
  BlankDigits(h.net);
  Bench b(h);
  // Digit 4 gets a cell; saved as novo.pad. Nothing is unsaved then.
  h.device.Type("\t\t\t\t\rSnovo\r");
  b.Feed();
  NetworkState back;
  LoadPatternFile(back, "novo.pad");
  PatternSet want{};
  for (Pattern& p : want) p.fill(kBackground);
  want[4][0] = kInk;
  EXPECT_EQ(back.patterns, want);
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchChangedRow, 29), std::string(29, ' '));
  EXPECT_EQ(Distance(h.screen(), 4), 0) << "the saved digits are the stored ones";

  // Again over it: the overwrite question, S replaces.
  h.device.Type("\rSnovo\rs");
  b.Feed();
  LoadPatternFile(back, "novo.pad");
  want[4][0] = kBackground;
  EXPECT_EQ(back.patterns, want);
  // An empty name asks before giving up; the change stays unsaved.
  h.device.Type("\rS\rs");
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchChangedRow, 29), "Padroes alterados, nao salvos");
  LoadPatternFile(back, "novo.pad");
  EXPECT_EQ(back.patterns, want);
  EXPECT_EQ(h.net.patterns, want) << "the stored digits are what was saved";
}

TEST(Workbench, NoDecisionIsNenhumAndUrefIsMarkedOnTheNetInputBars) {
  {
    // A network of zeros: every output 0, none above it; no competitive
    // unit has a direction; no hidden neuron is in use.
    HeadlessProgram h;
    BlankDigits(h.net);
    Bench b(h, true);
    EXPECT_EQ(TextAt(h.screen(), 2, kBenchBpDecisionRow, 22), "Decisao BP    : nenhum");
    EXPECT_EQ(TextAt(h.screen(), 2, kBenchKhDecisionRow, 22), "Decisao BP+KH : nenhum");
    EXPECT_EQ(TextAt(h.screen(), kBenchHiddenColumn, kBenchHiddenRow + 1, 5), "  -  ");
    EXPECT_EQ(TextAt(h.screen(), kBenchBpValueColumn, kBenchTableTop, 7), " 0.0000");
  }
  HeadlessProgram h;
  LoadBundled(h.net, true);
  Bench b(h, true);
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchKhDecisionRow, 17), "Decisao BP+KH : 0");
  EXPECT_EQ(TextAt(h.screen(), kBenchKhBarColumn + 10, kBenchTableTop + 3, 1), "║");
  // Uref 1: digit 0's best net input (0.67) no longer reaches it; the
  // mark stands at +1 on every bar.
  h.device.Type("U1\r");
  b.Feed();
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchKhDecisionRow, 22), "Decisao BP+KH : nenhum");
  EXPECT_EQ(TextAt(h.screen(), kBenchStatusColumn, kBenchBpDecisionRow, 13), "Uref  :  1.00");
  for (int d = 0; d < kDigits; ++d)
    EXPECT_EQ(TextAt(h.screen(), kBenchKhBarColumn + 15, kBenchTableTop + d, 1), "║") << d;
}

// Each cell of a bar as one letter: '.' empty, '|' the axis, '#' filled,
// '[' and ']' the left and the right half, '<' '>' the arrows, 'U' Uref.
std::string BarLetters(const Screen& s, uint8_t fill) {
  std::string out;
  for (int i = 0; i < kBenchBarCells; ++i) {
    const Cell c = s.At(i, 0);
    switch (c.ch) {
      case 0xFA:
        out += '.';
        break;
      case 0xB3:
        out += '|';
        break;
      case 0xDD:
        out += '[';
        break;
      case 0xDE:
        out += ']';
        break;
      case 0x10:
        out += '>';
        break;
      case 0x11:
        out += '<';
        break;
      case 0xBA:
        out += 'U';
        break;
      default:
        out += c.attr == fill ? '#' : '?';
    }
  }
  return out;
}

TEST(Workbench, BarsFillHalfCellsFromTheMiddle) {
  const long double one = 1.0L, minusHalf = -0.5L;
  const struct {
    long double v, range;
    const long double* mark;
    const char* letters;
  } cases[] = {
      {0.0L, 1.0L, nullptr, "..........|.........."},    {1.0L, 1.0L, nullptr, "..........|##########"},
      {0.55L, 1.0L, nullptr, "..........|#####[...."},   {-0.25L, 1.0L, nullptr, ".......]##|.........."},
      {0.02L, 1.0L, nullptr, "..........|.........."},   {1.5L, 1.0L, nullptr, "..........|#########>"},
      {-3.0L, 2.0L, nullptr, "<#########|.........."},   {0.3L, 2.0L, &one, "..........|#[..U....."},
      {0.3L, 2.0L, &minusHalf, "........U.|#[........"},
  };
  for (const auto& c : cases) {
    Screen s = test::FreshScreen();
    DrawBar(s, 1, 1, c.v, c.range, kBenchKhFill, c.mark);
    EXPECT_EQ(BarLetters(s, kBenchKhFill), c.letters) << double(c.v);
  }
}

bool ScreenHas(const Screen& s, const std::string& text) {
  for (int row = 1; row <= kScreenRows; ++row)
    if (TextAt(s, 1, row, kScreenCols).find(text) != std::string::npos) return true;
  return false;
}

// The weights of a network as its file holds them.
std::string Weights(const NetworkState& net) { return NetworkFileBytes(net); }

// T on digit 7 as drawn, at the base rate given: the network is
// TrainOnPattern's, the panel shows the step; TAB to 8 and T again; Z
// twice brings back the loaded network and a third does nothing.
TEST(Workbench, TeachingStepsAndTheirUndo) {
  HeadlessProgram h;
  LoadBundled(h.net, true);
  for (Pattern& p : h.net.patterns) p.fill(kBackground);
  const NetworkState loaded = h.net;
  Bench b(h, true, 0.0L, TeachingSetup{0.3L, ""});
  h.device.Type(std::string(7, '\t') + "\rM\rP\rP\rt");
  b.Feed();
  const Pattern seven = BlankWith({0, 1, 7, 13});
  NetworkState want = loaded;
  TrainingState t = ContinueTraining(0.3L);
  const ErrorTerms terms = TrainOnPattern(want, seven, 7, t);
  ASSERT_EQ(Weights(h.net), Weights(want));
  ASSERT_EQ(b.w.steps.size(), 1u);

  const Screen& s = h.screen();
  NetworkState after = want;
  const PatternEvaluation seen = EvaluatePattern(after, seven, 0.0L);
  const std::string line = "Passo 1, alvo 7  Erro quadratico " + FormatReal(t.QuadError, 0, 4) + " -> " +
                           FormatReal(QuadraticError(seen.bp_out, 7), 0, 4);
  EXPECT_EQ(TextAt(s, 2, kStepLineRow, int(line.size())), line);
  EXPECT_EQ(TextAt(s, kStepDecisionColumn, kStepLineRow, 5), "BP: " + std::to_string(*seen.bp));
  EXPECT_EQ(TextAt(s, 2, 3, 14), "Rede nao salva");
  for (int k = 0; k < kOutputs; ++k) {
    const int x = kStepColumn + kStepPitch * k;
    EXPECT_EQ(TextAt(s, x, kStepHiddenRow, 6), FormatReal(seen.hidden_out[std::size_t(k)], 6, 2)) << k;
    // The output's term on its digit's row, as the outputs are written.
    EXPECT_EQ(TextAt(s, kStepOutputTermColumn, kBenchTableTop + k, 7), FormatReal(terms.delta_o[std::size_t(k)], 7, 4))
        << k;
    // Six characters that read back as the hidden term, to their last
    // decimal.
    const std::string text = TextAt(s, x, kStepHiddenTermRow, 6);
    const long double v = terms.delta_h[std::size_t(k)], shown = std::stold(text);
    const int decimals = int(text.size() - text.find('.')) - 1;
    EXPECT_NEAR(double(shown), double(v), 0.5 * std::pow(10.0, -decimals) + 1e-12) << k << " '" << text << "'";
  }
  // The map of the neuron that moved most: the drawn cells one way, the
  // others the other, both in the strong colours; a weaker one's in the
  // weak colours. Cell (row r, column c) is the upper or lower half of
  // the screen cell at row 16 + r / 2.
  const auto size = [&](int k) { return std::fabs(static_cast<long double>(terms.delta_h[std::size_t(k)])); };
  int most = 0, least = 0;
  for (int k = 0; k < kHidden; ++k) {
    if (size(k) > size(most)) most = k;
    if (size(k) < size(least)) least = k;
  }
  ASSERT_GT(size(most), 2 * size(least));
  auto colour = [&](int neuron, int cell) {
    const uint8_t a = AttrAt(s, kStepColumn + kStepPitch * neuron + cell % kGridColumns, kStepMapRow + cell / 12);
    return (cell / kGridColumns) % 2 == 0 ? a & 0x0F : a >> 4;
  };
  const bool up = terms.delta_h[std::size_t(most)] > 0;
  for (int cell = 0; cell < kInputs; ++cell) {
    const bool ink = seven[std::size_t(cell)] == kInk;
    EXPECT_EQ(colour(most, cell), ink == up ? kMovedUpMost : kMovedDownMost) << cell;
    EXPECT_TRUE(colour(least, cell) == kMovedUpLittle || colour(least, cell) == kMovedDownLittle) << cell;
  }
  EXPECT_EQ(AttrAt(s, kStepColumn + kStepPitch * most, kStepMapRow + 4) >> 4, 0) << "below the ninth row";

  // A change of the grid hides the panel (its numbers are another
  // grid's); the step's target is the digit shown.
  h.device.Type("\tt");
  b.Feed();
  EXPECT_EQ(TextAt(s, 2, kStepLineRow, 15), "Passo 2, alvo 8");
  NetworkState second = want;
  TrainingState u = ContinueTraining(0.3L);
  Pattern blank{};
  blank.fill(kBackground);
  TrainOnPattern(second, blank, 8, u);
  EXPECT_EQ(Weights(h.net), Weights(second));
  h.device.Type("\r");
  b.Feed();
  EXPECT_EQ(TextAt(s, 2, kBenchBpDecisionRow, 10), "Decisao BP");
  EXPECT_EQ(TextAt(s, kBenchNetChangedColumn, kBenchChangedRow, 24), "Rede alterada, nao salva");

  h.device.Type("z");
  b.Feed();
  EXPECT_EQ(Weights(h.net), Weights(want));
  h.device.Type("\rZ");
  b.Feed();
  EXPECT_EQ(Weights(h.net), Weights(loaded));
  EXPECT_EQ(TextAt(s, kBenchNetChangedColumn, kBenchChangedRow, 24), std::string(24, ' '));
  h.device.Type("Z");
  b.Feed();
  EXPECT_EQ(Weights(h.net), Weights(loaded));
  EXPECT_EQ(h.net.patterns, loaded.patterns);
}

// The panel as a student reads it, with all ten neurons in use and with
// four: the cursor hidden on a black cell; the neurons named as show
// names them; every row labelled, its numbers in one format; the
// outputs' terms beside their digits; a swatch for each colour of the
// maps; under a neuron out of use its mark alone.
TEST(Workbench, StepPanelNamesItsNeuronsRowsAndColours) {
  const auto decimalsOf = [](const std::string& text) {
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : int(text.size() - point) - 1;
  };
  for (const int inUse : {kHidden, 4}) {
    SCOPED_TRACE(std::to_string(inUse) + " neurons in use");
    HeadlessProgram h;
    LoadBundled(h.net, true);
    for (std::size_t n = std::size_t(inUse); n < kHidden; ++n) {
      for (auto& row : h.net.W_ih) row[n] = 0.0L;
      h.net.W_ho[n].fill(0.0L);
      h.net.bias_h[n] = 0.0L;
    }
    Bench b(h, true);
    h.device.Type("\t\t\tt");
    b.Feed();
    ASSERT_EQ(b.w.steps.size(), 1u);
    const Screen& s = h.screen();
    EXPECT_TRUE(ForegroundIsBackground(s.At(s.cursorX, s.cursorY).attr))
        << "the cursor shows at " << s.cursorX + 1 << "," << s.cursorY + 1;

    EXPECT_EQ(TextAt(s, 2, kStepNeuronRow, 6), "Pesos:");
    EXPECT_EQ(TextAt(s, 2, kStepHiddenRow, 6), "saida ");
    EXPECT_EQ(TextAt(s, 2, kStepHiddenTermRow, 9), "δ oculto ");
    EXPECT_EQ(TextAt(s, kStepOutputTermColumn, 4, 7), "δ saida");
    const struct {
      uint8_t colour;
      const char* words;
    } legend[] = {{kMovedUpMost, "↑ muito"},
                  {kMovedUpLittle, "↑ pouco"},
                  {kMovedDownLittle, "↓ pouco"},
                  {kMovedDownMost, "↓ muito"}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.At(1, kStepMapRow - 1 + i).ch, 0xDB) << i;
      EXPECT_EQ(AttrAt(s, 2, kStepMapRow + i), legend[i].colour) << i;
      EXPECT_EQ(TextAt(s, 4, kStepMapRow + i, 8), std::string(legend[i].words) + " ") << i;
    }
    EXPECT_EQ(TextAt(s, 2, kStepMapRow + 4, 9), "preto: 0 ");

    std::set<int> termDecimals;
    for (int n = 0; n < kHidden; ++n) {
      const int x = kStepColumn + kStepPitch * n;
      const std::string name = "h" + std::to_string(n + 1);
      EXPECT_EQ(TextAt(s, x, kStepNeuronRow, 6), "  " + name + std::string(4 - name.size(), ' ')) << n;
      const std::string output = TextAt(s, x, kStepHiddenRow, 6), term = TextAt(s, x, kStepHiddenTermRow, 6);
      if (n >= inUse) {
        EXPECT_EQ(output + term, "   -     -  ") << name;
        continue;
      }
      EXPECT_EQ(decimalsOf(output), 2) << name << " '" << output << "'";
      EXPECT_EQ(term.find('e'), std::string::npos) << name << " '" << term << "'";
      termDecimals.insert(decimalsOf(term));
    }
    EXPECT_EQ(termDecimals.size(), 1u) << "the hidden terms in one format";
    for (int d = 0; d < kOutputs; ++d) {
      const std::string term = TextAt(s, kStepOutputTermColumn, kBenchTableTop + d, 7);
      EXPECT_TRUE(term.find('e') == std::string::npos && decimalsOf(term) == 4) << d << " '" << term << "'";
    }
  }
}

// The maps' colours, rows 17..21, as one string.
std::string MapColours(const Screen& s) {
  std::string out;
  for (int row = kStepMapRow; row < kStepMapRow + 5; ++row)
    for (int x = kStepColumn; x <= kScreenCols; ++x) out += char(AttrAt(s, x, row));
  return out;
}

// Seventy steps, past the first checkpoint after the first: each Z gives
// back the network and the panel of the step before, down to the loaded
// network.
TEST(Workbench, UndoGoesBackThroughEveryStepOfALongSession) {
  HeadlessProgram h;
  LoadBundled(h.net, true);
  Bench b(h, true, 0.0L, TeachingSetup{0.1L, ""});
  h.device.Type("\t\t\r");  // digit 2 with a cell more: its target is 2
  b.Feed();
  std::vector<std::string> weights = {Weights(h.net)}, maps = {""};
  for (int n = 1; n <= 70; ++n) {
    h.device.Type("T");
    b.Feed();
    weights.push_back(Weights(h.net));
    maps.push_back(MapColours(h.screen()));
  }
  EXPECT_NE(weights[70], weights[69]);
  for (int n = 69; n >= 0; --n) {
    h.device.Type("z");
    b.Feed();
    ASSERT_EQ(Weights(h.net), weights[std::size_t(n)]) << "back to " << n << " steps";
    if (n > 0) {
      ASSERT_EQ(MapColours(h.screen()), maps[std::size_t(n)]) << n;
    }
  }
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchBpDecisionRow, 10), "Decisao BP");
  // Steps on another grid, past the checkpoint once more, and one back.
  h.device.Type("\r");
  for (int n = 1; n <= 66; ++n) {
    h.device.Type("T");
    b.Feed();
    weights[std::size_t(n)] = Weights(h.net);
  }
  h.device.Type("Z");
  b.Feed();
  EXPECT_EQ(Weights(h.net), weights[65]);
}

// Without a network T, Z and G do nothing; with one, a step that
// overflows a real is not taken and says so.
TEST(Workbench, StepsNeedANetworkAndAnOverflowLeavesItAsItWas) {
  HeadlessProgram h("TZG\x1b");
  BlankDigits(h.net);
  Workbench(h.program, false, 0.0L);
  EXPECT_EQ(h.device.KeysLeft(), 0u);

  HeadlessProgram big;
  LoadBundled(big.net, true);
  const NetworkState loaded = big.net;
  Bench b(big, true, 0.0L, TeachingSetup{1e38L, ""});
  big.device.Type("IT");
  b.Feed();
  EXPECT_EQ(Weights(big.net), Weights(loaded));
  EXPECT_TRUE(b.w.steps.empty());
  EXPECT_EQ(TextAt(big.screen(), 2, kStepLineRow, 44), "Passo nao dado (codigo 205: estouro de real)");
  big.device.Type("\x1bs");
  b.Feed();
  EXPECT_TRUE(b.w.quit) << "the inverted digit 0 is unsaved; the network is not";
}

// G: the save dialog, its overwrite question, and the guard: a name that
// leads to the loaded pattern file is refused and asked again; the
// network's own file may be replaced once confirmed. ESC asks while a
// step is unsaved, not once it is saved.
TEST(Workbench, SavesTheNetworkButNeverOverThePatternFile) {
  test::TempDirectory dir;
  std::filesystem::copy_file(ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad", "DIGITOS.pad");
  std::filesystem::copy_file(ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.RED", "DIGITOS.RED");
  std::filesystem::create_symlink("DIGITOS.pad", "LINK.RED");
  const std::string patterns = test::ReadWholeFile("DIGITOS.pad");
  HeadlessProgram h;
  LoadPatternFile(h.net, "DIGITOS.pad");
  LoadNetworkFile(h.net, "DIGITOS.RED");
  Bench b(h, true, 0.0L, TeachingSetup{0.5L, "DIGITOS.pad"});
  h.device.Type("\t\rT\x1b");
  EXPECT_THROW(b.Feed(), ScriptExhausted);
  EXPECT_EQ(TextAt(h.screen(), 16, 13, 49), "Padroes e rede nao salvos. Sair sem salvar? (S/N)");
  // LINK.RED: refused before any question; then the network's own file.
  h.device.Type("\x1bnGLINK\r");
  EXPECT_THROW(b.Feed(), ScriptExhausted);
  ASSERT_EQ(b.w.steps.size(), 1u);
  EXPECT_TRUE(ScreenHas(h.screen(), "Erro ao gravar LINK.RED (codigo 5: acesso negado)"));
  h.device.Type("GDIGITOS\rs");
  b.Feed();
  EXPECT_EQ(test::ReadWholeFile("DIGITOS.pad"), patterns);
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.RED"));
  EXPECT_EQ(test::ReadWholeFile("DIGITOS.RED"), Weights(h.net));
  EXPECT_EQ(TextAt(h.screen(), 2, 3, 14), std::string(14, ' '));
  // Z undoes the saved step: the question again. With the digit's cell
  // set back, the network's question alone; with Z's step taken again
  // (the same grid, so the same network as saved), none.
  h.device.Type("Z\x1b");
  EXPECT_THROW(b.Feed(), ScriptExhausted);
  EXPECT_EQ(TextAt(h.screen(), 16, 13, 49), "Padroes e rede nao salvos. Sair sem salvar? (S/N)");
  h.device.Type("\x1bn\rZ\x1b");
  EXPECT_THROW(b.Feed(), ScriptExhausted);
  EXPECT_EQ(TextAt(h.screen(), 22, 13, 38), "Rede nao salva. Sair sem salvar? (S/N)");
  h.device.Type("\x1bn\rT\r\x1b");
  b.Feed();
  EXPECT_TRUE(b.w.quit);
}

// The guard of G goes by the loaded pattern file itself, whatever it is
// called: named like a network file, or reached through a link, it is
// refused and stays as it was.
TEST(Workbench, TheNetworksSaveKeepsThePatternFileWhateverItsName) {
  const struct {
    const char* patternFile;
    const char* link;   // a link of that name to it, or none
    const char* typed;  // at G's dialog
    const char* box;
  } cases[] = {
      {"PADROES.RED", nullptr, "PADROES", "Erro ao gravar PADROES.RED (codigo 5: acesso negado)"},
      {"digitos.txt", "LINK.RED", "LINK", "Erro ao gravar LINK.RED (codigo 5: acesso negado)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patternFile);
    test::TempDirectory dir;
    std::filesystem::copy_file(ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.pad", c.patternFile);
    if (c.link) std::filesystem::create_symlink(c.patternFile, c.link);
    const std::string patterns = test::ReadWholeFile(c.patternFile);
    HeadlessProgram h;
    LoadPatternFile(h.net, c.patternFile);
    LoadNetworkFile(h.net, ALGARISMOS_SOURCE_DIR "/samples/DIGITOS.RED");
    Bench b(h, true, 0.0L, TeachingSetup{0.5L, c.patternFile});
    h.device.Type(std::string("G") + c.typed + "\r");
    EXPECT_THROW(b.Feed(), ScriptExhausted);
    EXPECT_TRUE(ScreenHas(h.screen(), c.box));
    EXPECT_EQ(test::ReadWholeFile(c.patternFile), patterns);
  }
}

}  // namespace
}  // namespace alg

namespace alg {
namespace {

TEST(Workbench, PgUpAndPgDnPageThroughTheHandsOfAFolder) {
  HeadlessProgram h;
  HandPages pages;
  for (int k = 0; k < 3; ++k) {
    PatternSet set;
    for (Pattern& p : set) p.fill(kBackground);
    set[0][std::size_t(k)] = kInk;  // hand k: cell k of digit 0 inked
    pages.sets.push_back(set);
    pages.files.push_back("hands/H0000" + std::to_string(k + 1) + ".pad");
  }
  h.net.patterns = pages.sets[0];
  MouseReporting mouse(h.device);
  WorkbenchState w = OpenWorkbench(h.program, false, 0.0L, {}, pages);
  auto feed = [&] {
    while (h.device.KeysLeft() > 0 && !w.quit) WorkbenchInput(h.program, w, ReadInput(h.console));
  };
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchHandRow, 7), "Mao 1/3");
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchHandFileRow, 40), "hands/H00001.pad  (PgUp/PgDn: outra mao)");
  // PgDn twice, then a third time at the last hand: nothing more; PgUp back.
  h.device.TypeExtended(kScanPageDown);
  feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({1}));
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchHandRow, 7), "Mao 2/3");
  h.device.TypeExtended(kScanPageDown);
  h.device.TypeExtended(kScanPageDown);
  h.device.TypeExtended(kScanPageUp);
  feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({1}));
  EXPECT_EQ(w.teaching.patternFile, "hands/H00002.pad");
  // The extended keys whose codes are letters are no commands: Delete
  // (S) saves nothing, and PgUp (I) inverts nothing; the plain I does.
  h.device.TypeExtended(kScanDelete);
  feed();
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({1}));
  EXPECT_FALSE(Unsaved(w));
  // A changed hand is left only when the question says so.
  h.device.Type("I");
  h.device.TypeExtended(kScanPageUp);
  EXPECT_THROW(feed(), ScriptExhausted);
  EXPECT_EQ(TextAt(h.screen(), 16, 13, 50), "Padroes nao salvos. Mudar de mao sem salvar? (S/N)");
  // (Asked again, where the script ended in it.)
  h.device.TypeExtended(kScanPageUp);
  h.device.Type("n");
  feed();
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchHandRow, 7), "Mao 2/3");
  h.device.TypeExtended(kScanPageUp);
  h.device.Type("s");
  feed();
  EXPECT_EQ(TextAt(h.screen(), 2, kBenchHandRow, 7), "Mao 1/3");
  EXPECT_EQ(GridOnScreen(h.screen()), BlankWith({0}));
  EXPECT_FALSE(Unsaved(w));
}

}  // namespace
}  // namespace alg
