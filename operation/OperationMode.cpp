#include "operation/OperationMode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/ParseReal.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "console/FilePicker.h"
#include "console/Prompts.h"
#include "console/ScreenTexts.h"
#include "net/DataFiles.h"
#include "operation/PerformanceSweep.h"

namespace alg {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kBlackCell = 0x00;  // the cleared screen and message row

// The title, its underline, the keys' legend and the message row's
// headers from column 4, as wide as the line.
constexpr std::size_t kLineWidth = 73;

// The status lines stand from column 33 on rows 20, 21 and 22.
constexpr int kStatusColumn = 33;

// One member of the settings dialog.
struct SettingDialog {
  TextId title;
  TextId prompt;
  long double low, high;  // the accepted values, both included
  int statusRow;
};

constexpr std::array<SettingDialog, 3> kDialogs = {{
    {TextId::NoiseTitle, TextId::NoisePrompt, 0.0L, 30.0L, 20},
    {TextId::UrefTitle, TextId::UrefPrompt, -1.0L, 1.0L, 21},
    {TextId::ShowPatternTitle, TextId::ShowPatternPrompt, 0.0L, 1.0L, 22},
}};

const SettingDialog& DialogOf(Setting which) { return kDialogs[static_cast<std::size_t>(which)]; }

// The typed text as a value of the setting, held as a Real6; none when
// it is not a number or lies outside the range. A huge number is out of
// range before it could overflow the Real6.
std::optional<Real6> AcceptedValue(const SettingDialog& d, std::string_view text) {
  const std::optional<long double> v = ParseTypedReal(text);
  if (!v || std::fabs(*v) > 1e9L) return std::nullopt;
  const Real6 held = *v;
  const long double value = static_cast<long double>(held.Value());
  if (value < d.low || value > d.high) return std::nullopt;
  return held;
}

void Apply(OperationState& op, Setting which, Real6 v) {
  switch (which) {
    case Setting::Noise:
      op.NoiseLevel = v;
      break;
    case Setting::Uref:
      op.Uref = v;
      break;
    // The dialog accepts fractions too, so 0.7 is stored as 1. An accepted value can only become 0
    // or 1, the two states StatusLine and InteractiveTest tell apart.
    case Setting::ShowPattern:
      // To the nearest integer, a half to the even one: 0.5 gives 0.
      op.ShowPattern = static_cast<int16_t>(std::nearbyint(v.Value()));
      break;
  }
}

void WriteAt(Screen& s, int column, int row, uint8_t attr, std::string_view text) {
  s.attr = attr;
  GotoXY(s, column, row);
  Write(s, text);
}

void ClearMessageRow(Screen& s) {
  s.attr = kBlackCell;
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  GotoXY(s, 1, kMessageRow);
  Write(s, std::string(76, ' '));
}

// The tallies after the interactive test, from column 15 of the message row.
std::string TallyLine(const Screen& s, const OperationState& op) {
  const auto term = [&](TextId id, long n) { return std::string(Tr(s, id)) + std::to_string(n); };
  return term(TextId::TallyRight, op.acer_bp) + term(TextId::TallyUnsure, op.duvi_bp) +
         term(TextId::TallyWrongBp, op.erro_bp) + " " + term(TextId::TallyRight, op.acer_kh) +
         term(TextId::TallyUnsure, op.duvi_kh) + term(TextId::TallyWrongKh, op.erro_kh) +
         term(TextId::TallyTotal, op.tot);
}

// The pattern's status line, all three as wide as the widest, so that
// each covers the others.
std::string PatternStatus(const Screen& s, TextId id) {
  std::size_t width = 0;
  for (TextId each : {TextId::StatusPatternOff, TextId::StatusPatternOn, TextId::StatusPatternOnFirst})
    width = std::max(width, Tr(s, each).size());
  return PaddedTo(Tr(s, id), width);
}

}  // namespace

// Makes each cell, two columns wide, the window and clears it in the cell's colour: the first cell
// of grid 2 takes columns 27 and 28 of row 9. Elements run row by row, and any value other than
// kBackground shows as ink. The window stays on the last cell.
void DrawGrid(Screen& s, int grid, const Pattern& pattern) {
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridColumns; ++c) {
      const std::int8_t value = pattern[std::size_t((r - 1) * kGridColumns + c - 1)];
      s.attr = value == kBackground ? kOpBackgroundCell : kOpInkCell;
      SetWindow(s, 13 * grid + 2 * c - 1, r + 8, 13 * grid + 2 * c, r + 8);
      ClearWindow(s);
    }
}

std::string StatusLine(const Screen& s, const OperationState& op, Setting which) {
  switch (which) {
    case Setting::Noise:
      return std::string(Tr(s, TextId::StatusNoise)) +
             FormatReal(static_cast<long double>(op.NoiseLevel.Value()), 2, 0) + "%";
    case Setting::Uref: {
      // A negative threshold takes one character more; a blank after a
      // positive one covers what a negative one left.
      const std::string_view label = Tr(s, TextId::StatusUref);
      return PaddedTo(std::string(label) + FormatReal(static_cast<long double>(op.Uref.Value()), 4, 2),
                      label.size() + 5);
    }
    case Setting::ShowPattern:
      return PatternStatus(s, op.ShowPattern == 0 ? TextId::StatusPatternOff : TextId::StatusPatternOn);
  }
  return {};
}

void WriteStatusLine(Screen& s, const OperationState& op, Setting which) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  WriteAt(s, kStatusColumn, DialogOf(which).statusRow, kOpTextAttr, StatusLine(s, op, which));
}

void AskValue(Program& p, OperationState& op, Setting which) {
  Screen& s = p.console.screen;
  const SettingDialog& d = DialogOf(which);
  AskInPopup(p.console, p.popups, Tr(s, d.title), Tr(s, d.prompt), kOpDialogAttr, [&](const std::string& text) {
    const std::optional<Real6> v = AcceptedValue(d, text);
    if (v) Apply(op, which, *v);
    return v.has_value();
  });
  WriteStatusLine(s, op, which);
}

void InteractiveTest(Program& p, OperationState& op) {
  Console& c = p.console;
  Screen& s = c.screen;
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  WriteAt(s, 4, kMessageRow, kOpDialogAttr, Centred(Tr(s, TextId::OperationTestHeader), kLineWidth));
  for (;;) {
    uint8_t key;
    do key = ReadKey(c);
    while (key != kEsc && !(key >= '0' && key <= '9'));
    if (key == kEsc) break;
    const int digit = key - '0';
    const StageDecisions r = RecognizeSample(p.net, p.rng, op, digit);
    if (op.ShowPattern == 1) DrawGrid(s, 1, p.net.patterns[std::size_t(digit)]);
    DrawGrid(s, 2, op.samples[std::size_t(digit)]);
    DrawGrid(s, 3, r.bp ? p.net.patterns[std::size_t(*r.bp)] : op.BlankPattern);
    DrawGrid(s, 4, r.kh ? p.net.patterns[std::size_t(*r.kh)] : op.BlankPattern);
  }
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  WriteAt(s, 15, kMessageRow, kOpTextAttr, TallyLine(s, op));
  // The key that dismisses the tallies stays for the screen's key loop.
  while (!KeyPressed(c)) Delay(c, 10);
}

void DrawOperationScreen(Screen& s) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kBlackCell;
  ClearWindow(s);
  const OperationState fresh;
  const std::string title = Centred(Tr(s, TextId::OperationTitle), kLineWidth);
  WriteAt(s, 4, 1, kOpTitleAttr, title);
  WriteAt(s, 4, 2, kOpTitleAttr, UnderlineOf(title));
  WriteAt(s, 4, 25, kOpTitleAttr, PaddedTo(Tr(s, TextId::OperationLegend), kLineWidth));
  WriteAt(s, 18, 6, kOpTextAttr, Tr(s, TextId::GridPattern));
  WriteAt(s, 29, 6, kOpTextAttr, Tr(s, TextId::GridInput));
  WriteAt(s, kStatusColumn, 20, kOpTextAttr, StatusLine(s, fresh, Setting::Noise));
  WriteAt(s, kStatusColumn, 21, kOpTextAttr,
          std::string(Tr(s, TextId::StatusUref)) + FormatReal(static_cast<long double>(fresh.Uref.Value()), 4, 2));
  WriteAt(s, kStatusColumn, 22, kOpTextAttr, PatternStatus(s, TextId::StatusPatternOnFirst));
  WriteAt(s, 42, 6, kOpTextAttr, Tr(s, TextId::GridBp));
  WriteAt(s, 54, 6, kOpTextAttr, Tr(s, TextId::GridKh));
  for (int g = 1; g <= 4; ++g) DrawGrid(s, g, fresh.BlankPattern);
}

void OperationKeyLoop(Program& p, const std::string& netFile, const std::string& patternFile) {
  OperationState op;
  for (bool quit = false; !quit;) {
    switch (UpCase(ReadKey(p.console))) {
      case kEsc:
        quit = true;
        break;
      case 'O':
        InteractiveTest(p, op);
        break;
      case 'D':
        PerformanceSweep(p, op, netFile, patternFile);
        break;
      case 'R':
        AskValue(p, op, Setting::Noise);
        break;
      case 'U':
        AskValue(p, op, Setting::Uref);
        break;
      case 'P':
        AskValue(p, op, Setting::ShowPattern);
        break;
      default:
        break;
    }
    ClearMessageRow(p.console.screen);
  }
}

namespace {

void ClearScreen(Screen& s) {
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = kBlackCell;
  ClearWindow(s);
}

// The network's pattern file loaded: the one of its name, or the one the
// user picks after being told why that could not be read. Empty when the
// user gave up.
std::string LoadPatternsFor(Program& p, const std::string& networkFile) {
  std::string patternFile = PatternFileNameFor(networkFile);
  for (;;) {
    const std::string shown = ShownName(patternFile, p.console.screen.codePage).value_or(patternFile);
    try {
      ReadWait wait(p.console, shown);
      LoadPatternFile(p.net, patternFile, FifoWait::Refuse, wait.Hook());
      return patternFile;
    } catch (const RunError& e) {
      ClearScreen(p.console.screen);
      ShowLoadFailure(p.console, shown, e);
    }
    patternFile = PickFile(p.console, "PAD");
    if (patternFile.empty()) return {};
  }
}

}  // namespace

void OperationMode(Program& p) {
  Screen& s = p.console.screen;
  ClearScreen(s);
  // The picker lists network files only (*.red).
  const std::string name = PickFile(p.console, "red");
  if (name.empty()) return;
  p.rng.Reseed();
  const std::string shown = ShownName(name, p.console.screen.codePage).value_or(name);
  try {
    // A FIFO's bytes are waited for with the keyboard read: ESC gives up.
    ReadWait wait(p.console, shown);
    LoadNetworkFile(p.net, name, FifoWait::Refuse, wait.Hook());
  } catch (const RunError& e) {
    // A damaged or unreadable network: said, and back to the menu.
    ClearScreen(s);
    ShowLoadFailure(p.console, shown, e);
    return;
  }
  const std::string patternFile = LoadPatternsFor(p, name);
  if (patternFile.empty()) return;
  DrawOperationScreen(s);
  WithNumbersOf(name, [&] { OperationKeyLoop(p, name, patternFile); });
}

}  // namespace alg
