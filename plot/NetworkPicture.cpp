/*
 * Turns a trained network, and optionally a set of digit patterns, into a Figure of coloured
 * matrices. WeightsInUse picks the hidden neurons to show and finds the largest input-side and
 * output-side sizes. NetworkFigure divides the weights by those scales to bring them into -1 to 1,
 * and lays the panels out in pixels that PixelBox converts to parts of the page. HiddenAnswers
 * supplies the table drawn under the digits when patterns are given. Nothing is drawn or saved
 * here, and the network passed in stays unchanged.
 */
#include "plot/NetworkPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Messages.h"
#include "net/Experiments.h"
#include "net/ForwardPass.h"

namespace alg {

namespace {

// The page, in pixels: the neurons' maps in rows of five on the left, the
// output weights and the colour bar on the right, the digits and the
// hidden neurons' answers under them.
constexpr int kPageWidth = 1060;
constexpr double kTop = 80;  // under the title's two lines
constexpr double kMapsLeft = 50, kSlotWidth = 112, kMapCell = 13;
constexpr double kMapRowHeight = 9 * kMapCell + 60;  // the map, its name and bias under it
constexpr int kMapsPerRow = 5;
constexpr double kInputBarLeft = 600;
constexpr double kOutputsLeft = 740, kOutputsTop = kTop + 40, kOutputCell = 20;
constexpr double kBarGap = 25, kBarWidth = 16;  // a colour bar beside its maps
constexpr double kDigitsLeft = 80, kDigitSlot = 58, kDigitCell = 6, kAnswerRow = 22;

// v with two decimals.
std::string Number(long double v) {
  char text[32];
  // The L in the format must match the long double argument. Small negative values keep their
  // sign: -0.004 becomes "-0.00".
  std::snprintf(text, sizeof text, "%.2Lf", v);
  return text;
}

// A box from pixels of the page, counted from its top left.
Box PixelBox(double left, double right, double top, double bottom, double height) {
  // Box counts y from the bottom, so the vertical edges swap and flip: on a page 500 high, a top
  // of 80 pixels becomes 1 - 80/500 = 0.84.
  return {left / kPageWidth, right / kPageWidth, 1 - bottom / height, 1 - top / height};
}

}  // namespace

// Lists the hidden neurons in use in rising order, with the largest absolute value on each side of
// them. The biases count towards the scales too, so a hidden bias of -4 beside weights no larger
// than 2 gives an input scale of 4, and those weights reach only half the colour range.
NetworkWeights WeightsInUse(const NetworkState& net) {
  const NetworkSummary s = SummariseNetwork(net);
  NetworkWeights w;
  long double input = 0, output = 0;
  auto size = [](Real6 v) { return std::fabs(static_cast<long double>(v)); };
  // Output biases count even when no hidden neuron is in use, because their column is drawn all
  // the same.
  for (int o = 0; o < kOutputs; ++o) output = std::max(output, size(net.bias_o[o]));
  for (int h = 0; h < kHidden; ++h) {
    if (!s.inUse[h]) continue;
    w.hidden.push_back(h);
    input = std::max(input, size(net.bias_h[h]));
    for (int i = 0; i < kInputs; ++i) input = std::max(input, size(net.W_ih[i][h]));
    for (int o = 0; o < kOutputs; ++o) output = std::max(output, size(net.W_ho[h][o]));
  }
  // A side whose values are all 0 keeps the struct's initial scale, since NetworkFigure divides by
  // it.
  if (input > 0) w.inputScale = input;
  if (output > 0) w.outputScale = output;
  return w;
}

// The result is indexed [digit][hidden neuron] and covers all kHidden neurons, so callers index it
// by the neuron's own number, not by its place among those in use.
std::vector<std::vector<long double>> HiddenAnswers(const NetworkState& net, const PatternSet& patterns) {
  // ForwardPass leaves its results in the state it is given, so it runs on a copy that is reused
  // for every digit.
  NetworkState work = net;
  std::vector<std::vector<long double>> out;
  for (int d = 0; d < kDigits; ++d) {
    ForwardPass(work, patterns[d]);
    std::vector<long double> row;
    for (int h = 0; h < kHidden; ++h) row.push_back(static_cast<long double>(work.hidden_out[h]));
    out.push_back(std::move(row));
  }
  return out;
}

// Null patterns leave out the digits and the answers, and patternsName is then unused. The
// matrices go in a fixed order that panel indices depend on: the n neuron maps, the output weights
// at index n, the digits, then the answers if there are any.
Figure NetworkFigure(const NetworkState& net, const std::string& netName, const PatternSet* patterns,
                     const std::string& patternsName) {
  const NetworkWeights w = WeightsInUse(net);
  const int n = static_cast<int>(w.hidden.size());
  const double inputScale = static_cast<double>(w.inputScale), outputScale = static_cast<double>(w.outputScale);
  // Rounds up to whole rows: 5 neurons take one row, 6 take two, none takes 0.
  const int mapRows = (n + kMapsPerRow - 1) / kMapsPerRow;
  const double outputsBottom = kOutputsTop + kOutputs * kOutputCell;
  // The upper part ends below whichever is taller, the maps or the output matrix with 50 pixels
  // for its title and note.
  const double upperBottom = std::max(kTop + mapRows * kMapRowHeight, outputsBottom + 50);
  const double digitsTop = upperBottom + 40;  // under a heading
  const double thumbTop = digitsTop + 20, thumbBottom = thumbTop + kGridRows * kDigitCell;
  const double answersTop = thumbBottom + 12, answersBottom = answersTop + std::max(n, 1) * kAnswerRow;
  // Rounded up to a whole pixel so that the page's integer height equals the height every PixelBox
  // call divides by; otherwise the boxes would be slightly off.
  const double height = std::ceil(patterns ? answersBottom + 50 : upperBottom + 10);

  Figure f;
  f.width = kPageWidth;
  f.height = static_cast<int>(height);
  f.textSize = 0.75;
  f.title = {
      TrFill("What the hidden neurons of {net} learned", {{"net", netName}}),
      TrFill(n == 1
                 ? TrMark("{count} hidden neuron in use; weights and biases in blue below 0, white at 0, red above")
                 : TrMark("{count} hidden neurons in use; weights and biases in blue below 0, white at 0, red above"),
             {{"count", std::to_string(n)}})};
  f.text = {{"Title", f.title[0]},
            {"Software", "algarismos"},
            {"Comment", "algarismos show " + netName + (patterns ? " patterns=" + patternsName : "")}};

  // Each neuron's 54 input weights on its grid, row by row from the top.
  for (int k = 0; k < n; ++k) {
    // k is the place on the page, h the index into the network's arrays. Names count from 1, so
    // index 0 is shown as "h1".
    const int h = w.hidden[static_cast<std::size_t>(k)];
    MatrixPanel m;
    m.title = "h" + std::to_string(h + 1);
    m.note = TrFill("bias {value}", {{"value", Number(net.bias_h[h])}});
    m.scale = ColourScale::Diverging;
    for (int row = 0; row < kGridRows; ++row) {
      std::vector<double> values;
      for (int col = 0; col < kGridColumns; ++col)
        values.push_back(static_cast<double>(net.W_ih[kGridColumns * row + col][h]) / inputScale);
      m.value.push_back(std::move(values));
    }
    const int mapRow = k / kMapsPerRow, mapColumn = k % kMapsPerRow;  // where map k stands among the maps
    // Map 7 stands in row 1, column 2: left 50 + 2 * 112 = 274, top 80 + 177 = 257.
    const double left = kMapsLeft + mapColumn * kSlotWidth, top = kTop + mapRow * kMapRowHeight;
    m.box = PixelBox(left, left + kGridColumns * kMapCell, top, top + kGridRows * kMapCell, height);
    f.matrices.push_back(std::move(m));
  }

  // The output units' weights from each hidden neuron in use, their bias
  // in the last column.
  MatrixPanel out;
  out.title = Tr("hidden to output weights");
  out.note = Tr("b: the output units' biases");
  out.xLabel = Tr("hidden neuron");
  out.yLabel = Tr("output unit (digit)");
  out.scale = ColourScale::Diverging;
  for (int h : w.hidden) out.columns.push_back(std::to_string(h + 1));
  // The bias column comes last here, so each row below must add its bias after the weights.
  out.columns.push_back("b");
  for (int o = 0; o < kOutputs; ++o) {
    out.rows.push_back(std::to_string(o));
    std::vector<double> values;
    for (int h : w.hidden) values.push_back(static_cast<double>(net.W_ho[h][o]) / outputScale);
    values.push_back(static_cast<double>(net.bias_o[o]) / outputScale);
    out.value.push_back(std::move(values));
  }
  // One column more than the neurons, for the biases: with 3 neurons the frame ends at 740 + 4 *
  // 20 = 820, and the colour bar beside it moves with n.
  const double outputsRight = kOutputsLeft + (n + 1) * kOutputCell;
  out.box = PixelBox(kOutputsLeft, outputsRight, kOutputsTop, outputsBottom, height);
  f.matrices.push_back(std::move(out));

  // Taking off the 60 pixels for name and bias ends the bar level with the last map's cells: two
  // rows give 80 + 354 - 60 = 374. Counting at least one row keeps the bar's height above 0 when
  // there are no maps.
  const double mapsBottom = kTop + std::max(mapRows, 1) * kMapRowHeight - 60;
  // The bar's ends are the same scale the cells were divided by, so its numbers read as real
  // weights.
  f.colourBars.push_back({Tr("input weights"), -inputScale, inputScale,
                          PixelBox(kInputBarLeft, kInputBarLeft + kBarWidth, kTop + 20, mapsBottom, height)});
  f.colourBars.push_back(
      {Tr("output weights"), -outputScale, outputScale,
       PixelBox(outputsRight + kBarGap, outputsRight + kBarGap + kBarWidth, kOutputsTop, outputsBottom, height)});

  if (patterns) {
    const double width = kDigits * kDigitSlot;
    f.labels.push_back({TrFill("the digits of {patterns} and what each hidden neuron answers to them (-1 to 1)",
                               {{"patterns", patternsName}}),
                        (kDigitsLeft + width / 2) / kPageWidth, 1 - (digitsTop - 5) / height});
    for (int d = 0; d < kDigits; ++d) {
      MatrixPanel digit;
      digit.xLabel = std::to_string(d);
      digit.grid = false;
      // The cell index is worked out as in the weight maps, so a pixel of the digit and the weight
      // that reads it stand at the same place in both.
      for (int row = 0; row < kGridRows; ++row) {
        std::vector<double> values;
        for (int col = 0; col < kGridColumns; ++col)
          values.push_back((*patterns)[d][kGridColumns * row + col] == kInk ? 1.0 : 0.0);
        digit.value.push_back(std::move(values));
      }
      // Centres the digit in its slot. The answers table spans the same kDigits slots, which puts
      // each of its columns under its digit.
      const double left = kDigitsLeft + d * kDigitSlot + (kDigitSlot - kGridColumns * kDigitCell) / 2;
      digit.box = PixelBox(left, left + kGridColumns * kDigitCell, thumbTop, thumbBottom, height);
      f.matrices.push_back(std::move(digit));
    }
    // One row per hidden neuron, one column per digit, under its pattern.
    const auto answers = HiddenAnswers(net, *patterns);
    // Answers are coloured as they are, without dividing by a scale, unlike the weights.
    MatrixPanel a;
    a.scale = ColourScale::Diverging;
    a.textSize = 0.75;
    for (int h : w.hidden) {
      a.rows.push_back("h" + std::to_string(h + 1));
      std::vector<double> values;
      std::vector<std::string> text;
      for (int d = 0; d < kDigits; ++d) {
        const long double v = answers[static_cast<std::size_t>(d)][static_cast<std::size_t>(h)];
        values.push_back(static_cast<double>(v));
        text.push_back(Number(v));
      }
      a.value.push_back(std::move(values));
      a.text.push_back(std::move(text));
    }
    // With no hidden neuron in use the table has no rows and is left out, though the page keeps
    // one row's height for it.
    if (!a.value.empty()) {
      a.box = PixelBox(kDigitsLeft, kDigitsLeft + width, answersTop, answersBottom, height);
      f.matrices.push_back(std::move(a));
    }
  }
  return f;
}

}  // namespace alg
