#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "console/Frames.h"
#include "console/Prompts.h"
#include "net/Recognition.h"
#include "workbench/StepPanel.h"
#include "workbench/Workbench.h"
#include "workbench/WorkbenchText.h"

namespace alg {

namespace bench {

void PutAt(Screen& s, int column, int row, std::string_view text, uint8_t attr) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  PutString(s, column, row, text, attr);
}

std::string DecisionText(Decision d) { return d ? std::to_string(*d) : "nenhum"; }

}  // namespace bench

using namespace bench;

namespace {

constexpr uint8_t kShades[] = {' ', 0xB0, 0xB1, 0xB2, kFullBlock};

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

// The scales of the bars: the network's outputs lie in -1..1; the
// competitive stage's net inputs within +-sqrt(11), mostly within +-2.
constexpr long double kBpRange = 1.0L, kKhRange = 2.0L;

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

}  // namespace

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
  const WorkbenchStep* step = w.withNetwork && !w.stepFailure ? ShownStep(w) : nullptr;
  const bool stepShown = step != nullptr;
  if (stepShown) {
    DrawStep(s, w, *step);
  } else {
    if (w.withNetwork) DrawHidden(s, w);
    DrawStatus(s, w);
  }
  // Which hand of a folder is shown, and its file's name.
  if (w.pages.sets.size() > 1) {
    PutAt(s, 2, kBenchHandRow, "Mao " + std::to_string(w.hand + 1) + "/" + std::to_string(w.pages.sets.size()),
          kBenchTextAttr);
    // Short of the last column, where the hidden cursor rests.
    if (!stepShown)
      PutAt(s, 2, kBenchHandFileRow, (w.pages.files[w.hand] + "  (PgUp/PgDn: outra mao)").substr(0, kScreenCols - 3),
            kBenchDimAttr);
  }
  // The hardware cursor rests on a black cell, where it is hidden.
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  if (stepShown)
    GotoXY(s, kStepCursorColumn, kStepCursorRow);
  else
    GotoXY(s, kScreenCols, 23);
  s.attr = kBlackCell;
}

}  // namespace alg
