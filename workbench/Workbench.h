// The digit workbench behind `algarismos draw`: one 6x9 grid, drawn with
// the keys or the mouse, for each of the ten digits; beside it, at every
// change, what the network and the competitive stage make of the grid
// (when a network is loaded) and how far the grid is from each stored
// digit. S saves the ten digits as a pattern file. With a network, T
// teaches it one training step on the grid toward the digit shown, and
// shows what the step did; Z takes steps back, G saves the network. ESC
// leaves, asking first when the digits or the network differ from what
// was loaded or last saved.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/NetworkState.h"
#include "net/PatternEvaluation.h"
#include "net/Training.h"
#include "program/Program.h"

namespace alg {

// The screen's geometry, 1-based absolute. The grid's cells are two
// columns wide and one row high, as on the operation screen.
constexpr int kBenchGridLeft = 2;  // first column of the grid's column 1
constexpr int kBenchGridTop = 5;   // row of the grid's row 1
constexpr int kBenchTableTop = 5;  // row of digit 0 in the table
constexpr int kBenchDigitColumn = 15;
constexpr int kBenchBpBarColumn = 17;     // 21 cells, -1 to +1, 0 in the middle
constexpr int kBenchBpValueColumn = 39;   // 7 characters
constexpr int kBenchKhBarColumn = 48;     // 21 cells, -2 to +2, 0 in the middle
constexpr int kBenchKhValueColumn = 70;   // 7 characters
constexpr int kBenchDistanceColumn = 78;  // 3 characters
constexpr int kBenchBarCells = 21;
constexpr int kBenchHiddenColumn = 21;  // hidden neuron h (0..9) from column 21 + 6h
constexpr int kBenchHiddenRow = 16;     // shaded cells; their values on the row below
constexpr int kBenchBpDecisionRow = 19;
constexpr int kBenchKhDecisionRow = 20;
constexpr int kBenchStatusColumn = 40;  // Uref on row 19, the noise level on row 20
constexpr int kBenchChangedRow = 22;
constexpr int kBenchNetChangedColumn = 40;  // the network's notice, beside the digits'
constexpr int kBenchHandRow = 3;            // "Mao 3/54", over the digit's name
constexpr int kBenchHandFileRow = 23;       // the hand's file, under the notices

// The step's panel, over rows 15..23 while the grid is the one of the
// last step: its line; the hidden neurons h1..h10 named over their maps
// (hidden neuron h, 0..9, from column 12 + 7h, six columns wide, rows
// 17..21: two rows of the grid to a row of the screen), the maps' legend
// on their left; each neuron's output and error term on the rows below,
// one number format a row. The outputs' error terms go in the table,
// each on its digit's row, in the column of the net inputs' values.
constexpr int kStepLineRow = 15;
constexpr int kStepDecisionColumn = 56;
constexpr int kStepColumn = 12;
constexpr int kStepPitch = 7;
constexpr int kStepNeuronRow = 16;
constexpr int kStepMapRow = 17;
constexpr int kStepHiddenRow = 22;
constexpr int kStepHiddenTermRow = 23;
constexpr int kStepOutputTermColumn = kBenchKhValueColumn;  // 7 characters, its heading on row 4
// Where the hardware cursor rests while the panel is shown: a black cell.
constexpr int kStepCursorColumn = 1, kStepCursorRow = 23;

// Colours of the workbench.
constexpr uint8_t kBenchTitleAttr = 0x30;           // black on cyan: title and legend
constexpr uint8_t kBenchTextAttr = 0x0F;            // white on black: labels, values
constexpr uint8_t kBenchDimAttr = 0x07;             // light grey on black: scales, axes
constexpr uint8_t kBenchBackgroundCell = 0x44;      // red block: a cell holding -1
constexpr uint8_t kBenchInkCell = 0x77;             // light grey block: any other value
constexpr uint8_t kBenchCursorOnBackground = 0x4F;  // "[]" on red
constexpr uint8_t kBenchCursorOnInk = 0x70;         // "[]" on light grey
constexpr uint8_t kBenchCurrentDigitAttr = 0x1F;    // white on blue: the digit drawn
constexpr uint8_t kBenchBpFill = 0x30;              // cyan: the network's output bars
constexpr uint8_t kBenchKhFill = 0x60;              // brown: the competitive net input bars
constexpr uint8_t kBenchUrefMark = 0x0D;            // light magenta: Uref on the net input bars
constexpr uint8_t kBenchHiddenAttr = 0x17;          // light grey on blue: the hidden outputs
constexpr uint8_t kBenchChangedAttr = 0x0E;         // yellow: the digits are not saved
constexpr uint8_t kBenchDialogAttr = 0x1F;          // white on blue: the settings pop-ups
constexpr uint8_t kBenchStepAttr = 0x0E;            // yellow: the step's line
// The maps' colours, for a weight that went up or down by less than half
// the step's largest move, or by at least that; black for one that stayed.
constexpr uint8_t kMovedUpLittle = 0x1, kMovedUpMost = 0x3;      // blue, cyan
constexpr uint8_t kMovedDownLittle = 0x5, kMovedDownMost = 0x4;  // magenta, red

// What a step changes: the network's weights and biases.
struct NetworkWeights {
  std::array<std::array<Real6, kHidden>, kInputs> W_ih{};
  std::array<std::array<Real6, kOutputs>, kHidden> W_ho{};
  std::array<Real6, kHidden> bias_h{};
  std::array<Real6, kOutputs> bias_o{};
};

// One training step taken with T: what it was taken on and what it
// computed. Z rebuilds the weights before a step by taking the steps
// again from the last checkpoint below it, so that a long session keeps
// a few hundred bytes a step rather than a network.
struct WorkbenchStep {
  Pattern pattern{};                            // the grid it was taken on
  int digit = 0;                                // toward this digit
  ErrorTerms terms;                             // delta_o and delta_h as the step used them
  Real6 errorBefore = 0.0L, errorAfter = 0.0L;  // the grid's quadratic error
};
constexpr std::size_t kStepsPerCheckpoint = 64;

// What T and G need beyond the network: the base rate of a step and the
// pattern file the digits came from, which G never writes over.
struct TeachingSetup {
  Real6 AlfaBase = kDefaultAlfaBase;
  std::string patternFile;
};

// Hands to page through with PgUp and PgDn (draw --patterns FOLDER): each
// pattern file's name and digits, the first the one shown first; with
// none or one, no paging.
struct HandPages {
  std::vector<std::string> files;
  std::vector<PatternSet> sets;
};

struct WorkbenchState {
  PatternSet grids{};                       // the ten digits being drawn
  PatternSet stored{};                      // the ten digits as loaded or last saved
  int digit = 0;                            // the digit on the grid, 0..9
  int row = 1, column = 1;                  // the cursor, 1..9 and 1..6
  bool withNetwork = false;                 // a network is loaded: its panel is shown
  Real6 Uref = 0.0L;                        // the competitive stage's threshold
  Real6 NoiseLevel = 0.0L;                  // per cent of the 54 cells the noise key flips, 0..30
  bool dragging = false;                    // the left button is held since a press on the grid
  int8_t dragValue = kInk;                  // what the press made of its cell, painted by the drag
  PatternEvaluation seen{};                 // the two stages on the grid (with a network)
  std::array<bool, kHidden> hiddenInUse{};  // the hidden neurons the network was trained with
  TeachingSetup teaching;                   // the base rate of T, the file G protects
  std::vector<WorkbenchStep> steps;         // the steps taken, the last one last
  std::vector<NetworkWeights> checkpoints;  // [k]: the weights before step 64k (0-based)
  std::array<std::array<long double, kHidden>, kInputs> moved{};  // the last step's W_ih after minus before
  std::string savedNetwork;                                       // the network file's bytes as loaded or last saved
  bool networkChanged = false;                                    // NetworkUnsaved, as of the last drawing
  std::optional<int> stepFailure;  // the run-time error code of a step that could not be taken
  HandPages pages;                 // the hands PgUp and PgDn turn to
  std::size_t hand = 0;            // the hand shown, of pages
  bool extendedKey = false;        // the last byte was 0: the next is an extended key's scan code
  bool quit = false;
};

// Draws the whole screen for the state (its evaluation already made).
void DrawWorkbench(Screen& s, const WorkbenchState& w);

// The grid of the digit shown, and whether any digit differs from the
// stored ones.
Pattern& CurrentGrid(WorkbenchState& w);
bool Unsaved(const WorkbenchState& w);
// Whether the network differs from the one loaded or last saved with G.
bool NetworkUnsaved(const WorkbenchState& w, const NetworkState& net);
// The last step, while the grid and the digit are the ones it was taken
// on (its panel is shown then).
const WorkbenchStep* ShownStep(const WorkbenchState& w);

// The bar of value v on a scale of -range..+range: 21 cells, the middle one
// for 0, each half cell 1/20 of the range, the value's side filled from
// the middle out; a value beyond the scale fills its side and ends on an
// arrow. The cell holding mark (when given) shows it. Written at (column,
// row).
void DrawBar(Screen& s, int column, int row, long double v, long double range, uint8_t fill, const long double* mark);

// The shade of a hidden output y in -1..1: 0 (blank) to 4 (full block).
int HiddenShade(long double y);

// The screen's state for p.net (see Workbench), drawn.
WorkbenchState OpenWorkbench(Program& p, bool withNetwork, Real6 Uref, const TeachingSetup& teaching = {},
                             HandPages pages = {});
// What one key byte or mouse report does; the screen is drawn again
// unless it made w.quit.
void WorkbenchInput(Program& p, WorkbenchState& w, const InputEvent& e);

// The workbench on p.net: its patterns are the ten digits to start from
// (all background for blank grids), its weights the network when
// withNetwork. The mouse reporting is on while it runs. Leaves
// p.net.patterns as last saved and the weights as the steps left them.
void Workbench(Program& p, bool withNetwork, Real6 Uref, const TeachingSetup& teaching = {}, HandPages pages = {});

}  // namespace alg
