#include "workbench/Workbench.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/ParseReal.h"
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

constexpr std::string_view kTitle = "                     ****  BANCADA DOS ALGARISMOS  ****                  ";
constexpr std::string_view kUnderline = "                     ----------------------------------                  ";
// The arrows are the glyphs 0x1B, 0x1A, 0x19 and 0x18.
constexpr std::string_view kKeysLegend =
    " \x1B\x1A\x19\x18 movem  RET marca  TAB/Shift+TAB algarismo  mouse: clique, arraste  ";
constexpr std::string_view kCommandsLegend =
    "  <L>impa   <I>nverte   <R>uido   <N>ivel   <U>ref   <S>alva   ESC sai   ";
static_assert(kTitle.size() == 73 && kUnderline.size() == 73 && kKeysLegend.size() == 73 &&
              kCommandsLegend.size() == 73);

constexpr std::string_view kSaveTitle = " Salve padrao no arquivo ";
constexpr std::string_view kAbandonSave = "Desistir de salvar os padroes? (S/N)";
constexpr std::string_view kLeaveUnsaved = "Padroes nao salvos. Sair sem salvar? (S/N)";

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
  PutAt(s, 4, 24, kKeysLegend, kBenchTitleAttr);
  PutAt(s, 4, 25, kCommandsLegend, kBenchTitleAttr);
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
}

// The whole screen again after a change: the device sends the terminal
// only the cells that differ.
void Redraw(Program& p, WorkbenchState& w) {
  if (w.withNetwork) w.seen = EvaluatePattern(p.net, CurrentGrid(w), w.Uref);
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
    const std::optional<long double> v = ParseReal(text);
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

void OnKey(Program& p, WorkbenchState& w, uint8_t key) {
  Pattern& g = CurrentGrid(w);
  switch (UpCase(key)) {
    case kEsc:
      w.quit = !Unsaved(w) || AskYesNo(p.console, 18, 12, 63, 14, 2, kLeaveUnsaved);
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
  if (w.withNetwork) DrawHidden(s, w);
  DrawStatus(s, w);
  // The hardware cursor rests on a black cell, where it is hidden.
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  GotoXY(s, kScreenCols, 23);
  s.attr = kBlackCell;
}

WorkbenchState OpenWorkbench(Program& p, bool withNetwork, Real6 Uref) {
  WorkbenchState w;
  w.grids = p.net.patterns;
  w.stored = p.net.patterns;
  w.withNetwork = withNetwork;
  w.Uref = Uref;
  if (withNetwork) w.hiddenInUse = SummariseNetwork(p.net).inUse;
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

void Workbench(Program& p, bool withNetwork, Real6 Uref) {
  MouseReporting mouse(p.console.device);
  WorkbenchState w = OpenWorkbench(p, withNetwork, Uref);
  while (!w.quit) WorkbenchInput(p, w, ReadInput(p.console));
}

}  // namespace alg
