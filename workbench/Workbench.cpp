#include "workbench/Workbench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/Files.h"
#include "base/ParseReal.h"
#include "base/RunError.h"
#include "console/Frames.h"
#include "console/KeyBytes.h"
#include "console/Prompts.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "net/Recognition.h"

namespace alg {
namespace {

constexpr uint8_t kBlackCell = 0x00;  // the cleared screen, where the cursor hides
constexpr uint8_t kSpace = ' ';

// Glyphs of code page 437.
constexpr uint8_t kFullBlock = 0xDB, kLeftHalf = 0xDD, kRightHalf = 0xDE;
constexpr uint8_t kAxis = 0xB3, kUrefGlyph = 0xBA, kDot = 0xFA;
constexpr uint8_t kArrowRight = 0x10, kArrowLeft = 0x11;
constexpr uint8_t kShades[] = {' ', 0xB0, 0xB1, 0xB2, kFullBlock};
constexpr uint8_t kUpperHalf = 0xDF;  // a map's two cells: the upper one's colour over the lower one's
constexpr char kDelta = '\xEB';

constexpr std::string_view kTitle = "                     ****  BANCADA DOS ALGARISMOS  ****                  ";
constexpr std::string_view kUnderline = "                     ----------------------------------                  ";
// The arrows are the glyphs 0x1B, 0x1A, 0x19 and 0x18.
constexpr std::string_view kKeysLegend =
    " \x1B\x1A\x19\x18 movem  RET marca  TAB/Shift+TAB algarismo  mouse: clique, arraste  ";
constexpr std::string_view kCommandsLegend =
    "  <L>impa   <I>nverte   <R>uido   <N>ivel   <U>ref   <S>alva   ESC sai   ";
// With a network, the keys that teach it.
constexpr std::string_view kTeachingKeysLegend =
    " \x1B\x1A\x19\x18 RET mouse: desenho  TAB/Shift+TAB algarismo  <T>reina  <Z> desfaz  ";
constexpr std::string_view kTeachingCommandsLegend =
    "  <L>impa <I>nverte <R>uido <N>ivel <U>ref <S>alva <G>rava rede  ESC sai ";
static_assert(kTitle.size() == 73 && kUnderline.size() == 73 && kKeysLegend.size() == 73 &&
              kCommandsLegend.size() == 73 && kTeachingKeysLegend.size() == 73 && kTeachingCommandsLegend.size() == 73);

constexpr std::string_view kSaveTitle = " Salve padrao no arquivo ";
constexpr std::string_view kAbandonSave = "Desistir de salvar os padroes? (S/N)";
constexpr std::string_view kLeaveUnsaved = "Padroes nao salvos. Sair sem salvar? (S/N)";
constexpr std::string_view kNetSaveTitle = " Salve a rede no arquivo ";
constexpr std::string_view kAbandonNetSave = "Desistir de salvar a rede? (S/N)";
constexpr std::string_view kLeaveUnsavedNet = "Rede nao salva. Sair sem salvar? (S/N)";
constexpr std::string_view kLeaveUnsavedBoth = "Padroes e rede nao salvos. Sair sem salvar? (S/N)";

// The scales of the bars: the network's outputs lie in -1..1; the
// competitive stage's net inputs within +-sqrt(11), mostly within +-2.
constexpr long double kBpRange = 1.0L, kKhRange = 2.0L;

void PutAt(Screen& s, int column, int row, std::string_view text, uint8_t attr) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  PutString(s, column, row, text, attr);
}

std::string DecisionText(Decision d) { return d ? std::to_string(*d) : "nenhum"; }

// A network's value as the screen writes it: 7 characters, 4 decimals.
std::string ValueText(Real6 v) { return FormatReal(static_cast<long double>(v), 7, 4); }

std::string UrefLine(Real6 Uref) { return "Uref  : " + FormatReal(static_cast<long double>(Uref), 5, 2); }

std::string NoiseLine(Real6 NoiseLevel) {
  const int k = NoisyPixelCount(NoiseLevel);
  return "Ruido : " + FormatReal(static_cast<long double>(NoiseLevel), 2, 0) + "% (" + std::to_string(k) +
         (k == 1 ? " ponto) " : " pontos)");
}

void DrawGridCells(Screen& s, const WorkbenchState& w) {
  const Pattern& g = w.grids[std::size_t(w.digit)];
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridColumns; ++c) {
      const bool ink = g[std::size_t((r - 1) * kGridColumns + c - 1)] != kBackground;
      const int x = kBenchGridLeft + 2 * (c - 1), y = kBenchGridTop + r - 1;
      if (r == w.row && c == w.column) {
        PutString(s, x, y, "[]", ink ? kBenchCursorOnInk : kBenchCursorOnBackground);
      } else {
        PutChars(s, x, y, 2, ' ', ink ? kBenchInkCell : kBenchBackgroundCell);
      }
    }
}

void DrawHeaders(Screen& s, const WorkbenchState& w) {
  PutAt(s, 4, 1, kTitle, kBenchTitleAttr);
  PutAt(s, 4, 2, kUnderline, kBenchTitleAttr);
  PutAt(s, kBenchGridLeft, 4, "Algarismo " + std::to_string(w.digit), kBenchTextAttr);
  PutAt(s, kBenchDistanceColumn - 1, 3, "Dist", kBenchTextAttr);
  PutAt(s, 4, 24, w.withNetwork ? kTeachingKeysLegend : kKeysLegend, kBenchTitleAttr);
  PutAt(s, 4, 25, w.withNetwork ? kTeachingCommandsLegend : kCommandsLegend, kBenchTitleAttr);
  if (!w.withNetwork) {
    PutAt(s, kBenchBpBarColumn, 9, "Sem rede: com --net ARQUIVO.RED as saidas", kBenchDimAttr);
    PutAt(s, kBenchBpBarColumn, 10, "da rede e do estagio competitivo aparecem aqui.", kBenchDimAttr);
    return;
  }
  PutAt(s, kBenchBpBarColumn, 3, "Saidas da rede (BP)", kBenchTextAttr);
  PutAt(s, kBenchKhBarColumn, 3, "Entradas do BP+KH", kBenchTextAttr);
  PutAt(s, kBenchBpBarColumn, 4, "-1", kBenchDimAttr);
  PutAt(s, kBenchBpBarColumn + 10, 4, "0", kBenchDimAttr);
  PutAt(s, kBenchBpBarColumn + 19, 4, "+1", kBenchDimAttr);
  PutAt(s, kBenchKhBarColumn, 4, "-2", kBenchDimAttr);
  PutAt(s, kBenchKhBarColumn + 10, 4, "0", kBenchDimAttr);
  PutAt(s, kBenchKhBarColumn + 19, 4, "+2", kBenchDimAttr);
  PutAt(s, 2, kBenchHiddenRow, "Neuronios", kBenchTextAttr);
  PutAt(s, 2, kBenchHiddenRow + 1, "ocultos", kBenchTextAttr);
}

void DrawTable(Screen& s, const WorkbenchState& w) {
  const Pattern& g = w.grids[std::size_t(w.digit)];
  const long double uref = w.Uref;
  for (int d = 0; d < kDigits; ++d) {
    const int row = kBenchTableTop + d;
    PutAt(s, kBenchDigitColumn, row, std::to_string(d), d == w.digit ? kBenchCurrentDigitAttr : kBenchTextAttr);
    PutAt(s, kBenchDistanceColumn, row, FormatInt(HammingDistance(g, w.stored[std::size_t(d)]), 3), kBenchTextAttr);
    if (!w.withNetwork) continue;
    const std::size_t o = std::size_t(d);
    DrawBar(s, kBenchBpBarColumn, row, w.seen.bp_out[o], kBpRange, kBenchBpFill, nullptr);
    PutAt(s, kBenchBpValueColumn, row, ValueText(w.seen.bp_out[o]), kBenchTextAttr);
    DrawBar(s, kBenchKhBarColumn, row, w.seen.kh_net[o], kKhRange, kBenchKhFill, &uref);
    PutAt(s, kBenchKhValueColumn, row, ValueText(w.seen.kh_net[o]), kBenchTextAttr);
  }
}

void DrawHidden(Screen& s, const WorkbenchState& w) {
  for (int h = 0; h < kHidden; ++h) {
    const int x = kBenchHiddenColumn + 6 * h;
    if (!w.hiddenInUse[std::size_t(h)]) {
      PutAt(s, x, kBenchHiddenRow, std::string(5, char(kDot)), kBenchDimAttr);
      PutAt(s, x, kBenchHiddenRow + 1, "  -  ", kBenchDimAttr);
      continue;
    }
    const long double y = w.seen.hidden_out[std::size_t(h)];
    PutAt(s, x, kBenchHiddenRow, std::string(5, char(kShades[HiddenShade(y)])), kBenchHiddenAttr);
    PutAt(s, x, kBenchHiddenRow + 1, FormatReal(y, 5, 2), kBenchTextAttr);
  }
}

void DrawStatus(Screen& s, const WorkbenchState& w) {
  if (w.withNetwork) {
    PutAt(s, 2, kBenchBpDecisionRow, "Decisao BP    : " + DecisionText(w.seen.bp), kBenchTextAttr);
    PutAt(s, 2, kBenchKhDecisionRow, "Decisao BP+KH : " + DecisionText(w.seen.kh), kBenchTextAttr);
    PutAt(s, kBenchStatusColumn, kBenchBpDecisionRow, UrefLine(w.Uref), kBenchTextAttr);
    PutAt(s, kBenchStatusColumn + 15, kBenchBpDecisionRow, std::string(1, char(kUrefGlyph)), kBenchUrefMark);
    PutAt(s, kBenchStatusColumn + 17, kBenchBpDecisionRow, "nas barras", kBenchDimAttr);
  }
  PutAt(s, kBenchStatusColumn, kBenchKhDecisionRow, NoiseLine(w.NoiseLevel), kBenchTextAttr);
  if (Unsaved(w)) PutAt(s, 2, kBenchChangedRow, "Padroes alterados, nao salvos", kBenchChangedAttr);
  if (w.networkChanged)
    PutAt(s, kBenchNetChangedColumn, kBenchChangedRow, "Rede alterada, nao salva", kBenchChangedAttr);
  if (w.stepFailure) {
    std::string text = "Passo nao dado (codigo " + std::to_string(*w.stepFailure);
    if (const std::string_view words = SaveErrorWords(*w.stepFailure); !words.empty())
      text += ": " + std::string(words);
    PutAt(s, 2, kStepLineRow, text + ")", kBenchChangedAttr);
  }
}

// An error term in six characters: 0, one digit and its power of ten
// below 0.0001 ("-3e-07"), four decimals below 1 ("-.0123"), fewer above.
std::string TermText(long double v) {
  if (v == 0) return "     0";
  if (std::fabs(v) < 0.0001L) {
    char text[16];
    std::snprintf(text, sizeof text, "%6.0Le", v);
    // An exponent of three digits (below 1e-99) cannot be a Real6's.
    return text;
  }
  std::string t = FormatReal(v, 7, 4);
  if (t.size() == 7 && t.compare(1, 2, "0.") == 0) return t.substr(0, 1) + t.substr(2);
  for (int decimals = 3; decimals >= 0; --decimals) {
    t = FormatReal(v, 6, decimals);
    if (t.size() <= 6) return t;
  }
  return v < 0 ? "  -big" : "   big";
}

// The colour of a weight's move on its neuron's map: how far it went
// against the step's largest move.
uint8_t MoveColour(long double moved, long double most) {
  if (moved == 0) return kBlackCell;
  const bool far = 2 * std::fabs(moved) >= most;
  if (moved > 0) return far ? kMovedUpMost : kMovedUpLittle;
  return far ? kMovedDownMost : kMovedDownLittle;
}

// The last step's panel over the lower rows: its line with the grid's
// quadratic error before and after and both decisions now; each hidden
// neuron's map of how far its 54 input weights moved, its output now and
// its error term; the outputs' error terms, digit 0 first.
void DrawStep(Screen& s, const WorkbenchState& w, const WorkbenchStep& step) {
  const std::string line = "Passo " + std::to_string(w.steps.size()) + ", alvo " + std::to_string(step.digit) +
                           "  Erro quadratico " + FormatReal(step.errorBefore, 0, 4) + " -> " +
                           FormatReal(step.errorAfter, 0, 4);
  PutAt(s, 2, kStepLineRow, line, kBenchStepAttr);
  PutAt(s, kStepDecisionColumn, kStepLineRow, "BP: " + DecisionText(w.seen.bp), kBenchTextAttr);
  PutAt(s, kStepDecisionColumn + 11, kStepLineRow, "BP+KH: " + DecisionText(w.seen.kh), kBenchTextAttr);
  if (w.networkChanged) PutAt(s, 2, 3, "Rede nao salva", kBenchChangedAttr);

  const char* labels[] = {"Neuronios", "ocultos:", "pesos"};
  for (int k = 0; k < 3; ++k) PutAt(s, 2, kStepMapRow + k, labels[k], kBenchTextAttr);
  const uint8_t up = uint8_t(kMovedUpMost | kMovedUpLittle << 4),
                down = uint8_t(kMovedDownMost | kMovedDownLittle << 4);
  PutAt(s, 2, kStepMapRow + 3, std::string(1, char(kUpperHalf)), up);
  PutAt(s, 3, kStepMapRow + 3, " sobem", kBenchTextAttr);
  PutAt(s, 2, kStepMapRow + 4, std::string(1, char(kUpperHalf)), down);
  PutAt(s, 3, kStepMapRow + 4, " descem", kBenchTextAttr);
  PutAt(s, 2, kStepHiddenRow, "saida", kBenchTextAttr);
  PutAt(s, 2, kStepHiddenTermRow, std::string(1, kDelta) + " oculto", kBenchTextAttr);
  PutAt(s, 2, kStepOutputTermRow, std::string(1, kDelta) + " saida", kBenchTextAttr);

  long double most = 0;
  for (const auto& row : w.moved)
    for (const long double m : row) most = std::max(most, std::fabs(m));
  for (int h = 0; h < kHidden; ++h) {
    const int x = kStepColumn + kStepPitch * h;
    PutAt(s, x, kStepOutputTermRow, TermText(step.terms.delta_o[std::size_t(h)]), kBenchTextAttr);
    if (!w.hiddenInUse[std::size_t(h)]) {
      PutAt(s, x, kStepMapRow, std::string(kGridColumns, char(kDot)), kBenchDimAttr);
      PutAt(s, x, kStepHiddenRow, "   -  ", kBenchDimAttr);
      PutAt(s, x, kStepHiddenTermRow, "   -  ", kBenchDimAttr);
      continue;
    }
    for (int r = 0; r < kGridRows; r += 2)
      for (int c = 0; c < kGridColumns; ++c) {
        const auto moved = [&](int row) {
          return row < kGridRows ? w.moved[std::size_t(row) * kGridColumns + std::size_t(c)][std::size_t(h)] : 0.0L;
        };
        const uint8_t attr = uint8_t(MoveColour(moved(r), most) | MoveColour(moved(r + 1), most) << 4);
        s.At(x - 1 + c, kStepMapRow - 1 + r / 2) = Cell{kUpperHalf, attr};
      }
    PutAt(s, x, kStepHiddenRow, FormatReal(w.seen.hidden_out[std::size_t(h)], 6, 2), kBenchTextAttr);
    PutAt(s, x, kStepHiddenTermRow, TermText(step.terms.delta_h[std::size_t(h)]), kBenchTextAttr);
  }
  ++s.version;
}

// The whole screen again after a change: the device sends the terminal
// only the cells that differ.
void Redraw(Program& p, WorkbenchState& w) {
  if (w.withNetwork) {
    w.seen = EvaluatePattern(p.net, CurrentGrid(w), w.Uref);
    w.networkChanged = NetworkUnsaved(w, p.net);
  }
  DrawWorkbench(p.console.screen, w);
}

// The cell of the grid under a screen cell, if any.
struct GridCell {
  int row, column;
};
std::optional<GridCell> GridCellAt(int x, int y) {
  const int c = (x - kBenchGridLeft) / 2 + 1, r = y - kBenchGridTop + 1;
  if (x < kBenchGridLeft || c > kGridColumns || r < 1 || r > kGridRows) return std::nullopt;
  return GridCell{r, c};
}

int8_t& CellAt(WorkbenchState& w, int row, int column) {
  return CurrentGrid(w)[std::size_t((row - 1) * kGridColumns + column - 1)];
}

int8_t Toggled(int8_t v) { return v == kBackground ? kInk : kBackground; }

// Left button: a press toggles its cell and starts a drag that paints the
// press's value over every cell it passes; the release ends it. A fast
// drag is reported a few cells apart (the terminal sends the cells the
// pointer was seen in), so the cells on the line between two reports are
// painted too. Other buttons and the wheel do nothing.
void OnMouse(WorkbenchState& w, const MouseReport& m) {
  if (m.kind == MouseReport::Kind::Release) {
    w.dragging = false;
    return;
  }
  if (m.button != 0) return;
  const std::optional<GridCell> at = GridCellAt(m.column, m.row);
  if (!at) return;
  if (m.kind == MouseReport::Kind::Press) {
    int8_t& cell = CellAt(w, at->row, at->column);
    cell = Toggled(cell);
    w.dragging = true;
    w.dragValue = cell;
  } else {
    if (!w.dragging) return;
    const int dr = at->row - w.row, dc = at->column - w.column;
    const int steps = std::max(std::abs(dr), std::abs(dc));
    for (int i = 1; i <= steps; ++i) {
      const int r = w.row + int(std::lround(double(dr * i) / steps));
      const int c = w.column + int(std::lround(double(dc * i) / steps));
      CellAt(w, r, c) = w.dragValue;
    }
  }
  w.row = at->row;
  w.column = at->column;
}

void MoveCursor(WorkbenchState& w, uint8_t key) {
  switch (key) {
    case kScanUp:
      w.row = w.row == 1 ? kGridRows : w.row - 1;
      break;
    case kScanDown:
      w.row = w.row == kGridRows ? 1 : w.row + 1;
      break;
    case kScanLeft:
      w.column = w.column == 1 ? kGridColumns : w.column - 1;
      break;
    default:
      w.column = w.column == kGridColumns ? 1 : w.column + 1;
      break;
  }
}

// A setting's pop-up as the operation screen's: asks until a value in
// low..high (held as a Real6) is typed or the line is left empty.
void AskSetting(Program& p, std::string_view title, std::string_view prompt, long double low, long double high,
                Real6& value) {
  AskInPopup(p.console, p.popups, title, prompt, kBenchDialogAttr, [&](const std::string& text) {
    const std::optional<long double> v = ParseTypedReal(text);
    // A huge number is out of range before it could overflow the Real6.
    if (!v || std::fabs(*v) > 1e9L) return false;
    const Real6 held = *v;
    if (held < low || held > high) return false;
    value = held;
    return true;
  });
}

// S: the program's save dialog on the ten grids; an empty name may give
// up. What was saved becomes the stored digits.
void SaveGrids(Program& p, WorkbenchState& w) {
  NetworkState saved;
  saved.patterns = w.grids;
  if (!SaveDataDialog(p.console, kSaveTitle, ".pad", kAbandonSave, std::nullopt,
                      {"pattern", {}, [&] { return PatternFileBytes(saved); }}))
    return;
  w.stored = w.grids;
  p.net.patterns = w.grids;
}

NetworkWeights WeightsOf(const NetworkState& net) { return {net.W_ih, net.W_ho, net.bias_h, net.bias_o}; }

void PutWeights(NetworkState& net, const NetworkWeights& weights) {
  net.W_ih = weights.W_ih;
  net.W_ho = weights.W_ho;
  net.bias_h = weights.bias_h;
  net.bias_o = weights.bias_o;
}

// The weights before step k (0-based): the steps from the checkpoint at
// or below it taken again, each as it was taken (the same arithmetic on
// the same grid, so the same bytes).
NetworkWeights WeightsBefore(const WorkbenchState& w, std::size_t k) {
  NetworkState again;
  PutWeights(again, w.checkpoints[k / kStepsPerCheckpoint]);
  for (std::size_t j = k - k % kStepsPerCheckpoint; j < k; ++j) {
    TrainingState t = ContinueTraining(w.teaching.AlfaBase);
    TrainOnPattern(again, w.steps[j].pattern, w.steps[j].digit, t);
  }
  return WeightsOf(again);
}

// How far each input weight of net moved from before.
void NoteMoves(WorkbenchState& w, const NetworkState& net, const NetworkWeights& before) {
  for (std::size_t i = 0; i < kInputs; ++i)
    for (std::size_t h = 0; h < kHidden; ++h)
      w.moved[i][h] = static_cast<long double>(net.W_ih[i][h]) - static_cast<long double>(before.W_ih[i][h]);
}

// T: one training step on the grid toward the digit shown, worked out on
// a copy so that a step that overflows leaves the network as it was.
void TakeStep(Program& p, WorkbenchState& w) {
  WorkbenchStep step;
  step.pattern = CurrentGrid(w);
  step.digit = w.digit;
  NetworkState next = p.net;
  TrainingState t = ContinueTraining(w.teaching.AlfaBase);
  try {
    step.terms = TrainOnPattern(next, step.pattern, step.digit, t);
    step.errorAfter = QuadraticError(EvaluatePattern(next, step.pattern, w.Uref).bp_out, step.digit);
  } catch (const RunError& e) {
    w.stepFailure = e.code;
    return;
  }
  step.errorBefore = t.QuadError;
  const NetworkWeights before = WeightsOf(p.net);
  if (w.steps.size() % kStepsPerCheckpoint == 0) w.checkpoints.push_back(before);
  PutWeights(p.net, WeightsOf(next));
  NoteMoves(w, p.net, before);
  w.steps.push_back(step);
}

// Z: the weights as they were before the last step (the digits stay).
void UndoStep(Program& p, WorkbenchState& w) {
  if (w.steps.empty()) return;
  const std::size_t last = w.steps.size() - 1;
  PutWeights(p.net, WeightsBefore(w, last));
  w.steps.pop_back();
  if (last % kStepsPerCheckpoint == 0) w.checkpoints.pop_back();
  if (last > 0) NoteMoves(w, p.net, WeightsBefore(w, last - 1));
}

// G: the program's save dialog on the network, as a .RED file. A name
// that leads to the pattern file the digits came from is refused (access
// denied, and the name asked again); an existing network file, the
// loaded one too, is replaced once the overwrite is confirmed.
void SaveNetwork(Program& p, WorkbenchState& w) {
  const SaveJob job{"network", {{"pattern", w.teaching.patternFile}}, [&] { return NetworkFileBytes(p.net); }};
  if (!SaveDataDialog(p.console, kNetSaveTitle, ".RED", kAbandonNetSave, std::nullopt, job)) return;
  w.savedNetwork = NetworkFileBytes(p.net);
}

// ESC: leaves at once when nothing is unsaved, else asks first.
bool MayLeave(Program& p, WorkbenchState& w) {
  const bool digits = Unsaved(w), network = w.withNetwork && NetworkUnsaved(w, p.net);
  if (!digits && !network) return true;
  const std::string_view question = digits && network ? kLeaveUnsavedBoth : network ? kLeaveUnsavedNet : kLeaveUnsaved;
  const int width = int(question.size()) + 4;
  const int left = (kScreenCols - width) / 2 + 1;
  return AskYesNo(p.console, left, 12, left + width - 1, 14, 2, question);
}

void OnKey(Program& p, WorkbenchState& w, uint8_t key) {
  Pattern& g = CurrentGrid(w);
  w.stepFailure.reset();
  switch (UpCase(key)) {
    case kEsc:
      w.quit = MayLeave(p, w);
      break;
    case 'T':
      if (w.withNetwork) TakeStep(p, w);
      break;
    case 'Z':
      if (w.withNetwork) UndoStep(p, w);
      break;
    case 'G':
      if (w.withNetwork) SaveNetwork(p, w);
      break;
    case kScanUp:
    case kScanDown:
    case kScanLeft:
    case kScanRight:
      MoveCursor(w, UpCase(key));
      break;
    case kEnter:
    case kSpace: {
      int8_t& cell = CellAt(w, w.row, w.column);
      cell = Toggled(cell);
      break;
    }
    case kTab:
      w.digit = (w.digit + 1) % kDigits;
      break;
    case kScanShiftTab:
      w.digit = (w.digit + kDigits - 1) % kDigits;
      break;
    case 'L':
      g.fill(kBackground);
      break;
    case 'I':
      for (int8_t& v : g) v = Toggled(v);
      break;
    case 'R':
      g = NoisyPattern(g, p.rng, NoisyPixelCount(w.NoiseLevel));
      break;
    case 'N':
      AskSetting(p, " Ruido ", "  Valor entre 0 e 30% : ", 0.0L, 30.0L, w.NoiseLevel);
      break;
    case 'U':
      AskSetting(p, " UREF  ", "  Valor entre -1 e 1 : ", -1.0L, 1.0L, w.Uref);
      break;
    case 'S':
      SaveGrids(p, w);
      break;
    default:
      break;
  }
}

}  // namespace

Pattern& CurrentGrid(WorkbenchState& w) { return w.grids[std::size_t(w.digit)]; }

bool Unsaved(const WorkbenchState& w) { return w.grids != w.stored; }

bool NetworkUnsaved(const WorkbenchState& w, const NetworkState& net) {
  return w.withNetwork && NetworkFileBytes(net) != w.savedNetwork;
}

const WorkbenchStep* ShownStep(const WorkbenchState& w) {
  if (w.steps.empty()) return nullptr;
  const WorkbenchStep& last = w.steps.back();
  return last.digit == w.digit && last.pattern == w.grids[std::size_t(w.digit)] ? &last : nullptr;
}

int HiddenShade(long double y) {
  const long double level = std::nearbyint((y + 1.0L) * 2.0L);
  return level < 0 ? 0 : level > 4 ? 4 : int(level);
}

void DrawBar(Screen& s, int column, int row, long double v, long double range, uint8_t fill, const long double* mark) {
  constexpr int kMiddle = kBenchBarCells / 2;
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  // Half cells from the middle: 20 of them to either end.
  const long double halves = std::nearbyint(std::fabs(v) / range * 2.0L * kMiddle);
  const bool beyond = std::fabs(v) > range;
  const int n = beyond ? 2 * kMiddle : int(halves);
  const uint8_t halfColour = uint8_t(fill >> 4);
  for (int i = 0; i < kBenchBarCells; ++i) {
    // How many half cells of the value's side reach cell i.
    const int out = v >= 0 ? i - kMiddle : kMiddle - i;
    Cell cell{kDot, kBenchDimAttr};
    if (out == 0) {
      cell = {kAxis, kBenchDimAttr};
    } else if (out > 0 && 2 * out <= n) {
      cell = {' ', fill};
    } else if (out > 0 && 2 * out == n + 1) {
      cell = {v >= 0 ? kLeftHalf : kRightHalf, halfColour};
    }
    if (beyond && out == kMiddle) cell = {v >= 0 ? kArrowRight : kArrowLeft, uint8_t(fill | 0x0F)};
    s.At(column - 1 + i, row - 1) = cell;
  }
  if (mark != nullptr) {
    const long double at = std::nearbyint(*mark / range * kMiddle);
    if (std::fabs(at) <= kMiddle) {
      Cell& cell = s.At(column - 1 + kMiddle + int(at), row - 1);
      cell = {kUrefGlyph, uint8_t((cell.attr & 0x70) | (kBenchUrefMark & 0x0F))};
    }
  }
  ++s.version;
}

void DrawWorkbench(Screen& s, const WorkbenchState& w) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kBlackCell;
  ClearWindow(s);
  DrawHeaders(s, w);
  DrawGridCells(s, w);
  DrawTable(s, w);
  if (const WorkbenchStep* step = w.withNetwork && !w.stepFailure ? ShownStep(w) : nullptr) {
    DrawStep(s, w, *step);
  } else {
    if (w.withNetwork) DrawHidden(s, w);
    DrawStatus(s, w);
  }
  // The hardware cursor rests on a black cell, where it is hidden.
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  GotoXY(s, kScreenCols, 23);
  s.attr = kBlackCell;
}

WorkbenchState OpenWorkbench(Program& p, bool withNetwork, Real6 Uref, const TeachingSetup& teaching) {
  WorkbenchState w;
  w.grids = p.net.patterns;
  w.stored = p.net.patterns;
  w.withNetwork = withNetwork;
  w.Uref = Uref;
  w.teaching = teaching;
  if (withNetwork) {
    w.hiddenInUse = SummariseNetwork(p.net).inUse;
    w.savedNetwork = NetworkFileBytes(p.net);
  }
  Redraw(p, w);
  return w;
}

void WorkbenchInput(Program& p, WorkbenchState& w, const InputEvent& e) {
  if (e.mouse)
    OnMouse(w, *e.mouse);
  else
    OnKey(p, w, e.key);
  if (!w.quit) Redraw(p, w);
}

void Workbench(Program& p, bool withNetwork, Real6 Uref, const TeachingSetup& teaching) {
  MouseReporting mouse(p.console.device);
  WorkbenchState w = OpenWorkbench(p, withNetwork, Uref, teaching);
  while (!w.quit) WorkbenchInput(p, w, ReadInput(p.console));
}

}  // namespace alg
