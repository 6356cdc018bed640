/*
 * Shows one file, chosen by its name: a pattern file as digit grids with their pixel distances, or
 * a network file as a summary, decisions and weight maps. RunShowCommand settles the options and
 * refuses wrong combinations before it loads anything, then takes one of three paths: the missed
 * digits, the pattern file or the network file. Each path collects its text in one string that is
 * written only at the end, so an error thrown while loading or deciding leaves no half report on
 * standard output. The text builders hold no state of their own; they read the NetworkState the
 * loaders filled, so loading has to come first.
 */
#include "app/ShowCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "base/FileNames.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "net/Recognition.h"
#include "plot/Figure.h"
#include "plot/NetworkPicture.h"

namespace alg {

namespace {

// The file itself is not marked as required here, because it may come as an operand instead of
// with --net; RunShowCommand checks for that.
constexpr OptionSpec kOptions[] = {
    {"net", true, "FILE", TrMark("the network file to show (default: FILE)")},
    {"patterns", true, "FILE",
     TrMark("with a network file: its decisions on the clean digits of this pattern file (default: none, the summary "
            "alone); "
            "with --misses also a folder of them (its *.pad files in the byte order of their names)")},
    {"misses", false, nullptr,
     TrMark("with a network file and --patterns: only the digits a stage got wrong or left undecided, each grid with "
            "both answers (--plot draws them)")},
    {"uref", true, "U", TrMark("the competitive stage's threshold for those decisions, -1 to 1 (default 0)")},
    {"plot", true, "FILE",
     TrMark(
         "with a network file: its weights as a picture, of the type its name ends in: {pictures}, instead of the text "
         "(default: none)")},
    {"no-color", false, nullptr,
     TrMark("the weight maps as plain numbers on a terminal too (so they are when standard output is no terminal or "
            "NO_COLOR is set)")},
};

}  // namespace

// ParseCommand and Usage both take this entry, so help and complaints speak from the same option
// table.
const CommandHelp kShowCommand = {"algarismos show", kShowUsage, kOptions};

namespace {

// Wrong options in RunShowCommand leave through here, which ties the complaint to this command's
// help and gives the exit status to return.
int Usage(const std::string& complaint) { return CommandMistake(kShowCommand, complaint); }

// v right-aligned in width with decimals decimals.
std::string Fixed(long double v, int width, int decimals) {
  // A longer number is cut at 47 characters instead of running over the buffer. A width of 0 means
  // no padding: Fixed(-0.5, 6, 2) is " -0.50", Fixed(-0.5, 0, 2) is "-0.50".
  char text[48];
  std::snprintf(text, sizeof text, "%*.*Lf", width, decimals, v);
  return text;
}

// The test asks whether there is a decision, not what it is, so a decided digit 0 prints as "0"
// and only an undecided one as "-".
std::string DecisionText(Decision d) { return d ? std::to_string(*d) : "-"; }

// Lays out what SummariseNetwork computes. Rows cover every output unit, columns only the hidden
// neurons in use, so the width of the prototype table changes with the network while its headings
// and cells skip the same neurons.
std::string NetworkText(const NetworkState& net) {
  const NetworkSummary s = SummariseNetwork(net);
  std::string out = TrFill("hidden neurons in use: {count}", {{"count", std::to_string(s.hiddenInUse)}}) + " (";
  // Keeps a blank from following the opening bracket: neurons 0 and 3 in use give "(1 4)", as the
  // printed numbers count from 1.
  bool first = true;
  for (int h = 0; h < kHidden; ++h)
    if (s.inUse[h]) {
      out += (first ? "" : " ") + std::to_string(h + 1);
      first = false;
    }
  out += std::string(")\n") + Tr("weights of the neurons in use:\n");
  // The names are padded to six characters so that the ranges line up.
  for (const auto& [name, r] : {std::pair{"W_ih  ", s.W_ih}, std::pair{"W_ho  ", s.W_ho}, std::pair{"bias_h", s.bias_h},
                                std::pair{"bias_o", s.bias_o}})
    out += "  " + std::string(name) + " " + Fixed(r.low, 9, 4) + " .." + Fixed(r.high, 9, 4) + "\n";
  out += Tr("competitive prototypes (output weights scaled to length 1):\n");
  out += "  digit  bias";
  for (int h = 0; h < kHidden; ++h)
    if (s.inUse[h]) {
      char name[16];
      // Seven columns with the leading blank, the same as each weight cell in the rows below; the
      // two widths have to change together.
      std::snprintf(name, sizeof name, " %6s", ("h" + std::to_string(h + 1)).c_str());
      out += name;
    }
  out += "\n";
  for (int o = 0; o < kOutputs; ++o) {
    // Element 0 of a prototype is the bias and the weight from hidden neuron h sits at 1 + h. Six
    // characters of label and seven of bias end under the heading's "bias".
    out += "  " + std::to_string(o) + "   " + Fixed(s.prototypes[o][0], 7, 3);
    for (int h = 0; h < kHidden; ++h)
      if (s.inUse[h]) out += " " + Fixed(s.prototypes[o][1 + h], 6, 3);
    out += "\n";
  }
  out += Tr("cosine similarity of the prototypes:\n");
  out += "      ";
  for (int b = 0; b < kOutputs; ++b) out += "     " + std::to_string(b);
  out += "\n";
  for (int a = 0; a < kOutputs; ++a) {
    out += "  " + std::to_string(a) + "   ";
    // Six columns a cell, like the heading's five blanks and a digit.
    for (int b = 0; b < kOutputs; ++b) out += " " + Fixed(s.cosine[a][b], 5, 2);
    out += "\n";
  }
  return out;
}

// The escape sequence that sets the foreground (38) or background (48)
// to a colour.
std::string Sgr(MapColours colours, int layer, std::uint32_t rgb) {
  // Returns only the parameters, without the introducer and the closing m, so that a caller can
  // join a foreground and a background in one sequence. 0xFF8000 on layer 48 gives
  // "48;2;255;128;0"; in the palette it is "48;5;" and the entry's number. Any value but
  // TrueColour takes the palette way, so None must not come this far.
  if (colours == MapColours::TrueColour)
    return std::to_string(layer) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ";" +
           std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
  return std::to_string(layer) + ";5;" + std::to_string(NearestPaletteEntry(rgb));
}

// Ends each coloured run, so that the colour does not spill into the blanks and text after it.
constexpr const char* kReset = "\x1b[0m";
constexpr const char* kUpperHalf = "\u2580";  // the upper half block: its top in the foreground colour

// A cell of a matrix map: three spaces in the value's colour.
std::string ColourCell(MapColours colours, double v) {
  return "\x1b[" + Sgr(colours, 48, DivergingRgb(v)) + "m   " + kReset;
}

// The input weight of hidden neuron h at row and column of its grid, on
// the scale -1..1.
double GridWeight(const NetworkState& net, const NetworkWeights& w, int h, int row, int column) {
  // The inputs are numbered row by row: with six columns, row 2 and column 3 is input 15. The
  // second index of W_ih is the hidden neuron, while in W_ho the hidden neuron is the first.
  return static_cast<double>(static_cast<long double>(net.W_ih[kGridColumns * row + column][h]) / w.inputScale);
}

// Draws the scales, the input grids, the output weights and, when patterns is not null, the
// neurons' answers. With no hidden neuron in use the grids and the answers are left out, and the
// output table shrinks to its bias column.
std::string ColourMapsText(const NetworkState& net, const NetworkWeights& w, const PatternSet* patterns,
                           MapColours colours) {
  std::string out = Tr("weights on two colour scales, blue below 0, white at 0, red above:\n");
  constexpr int kStrip = 21;  // cells of a scale from -1 to 1, the middle one 0
  const std::string input = Tr("input weights"), output = Tr("output weights");
  // The longer of the two translated names sets the column, so the padding computed below cannot
  // go negative.
  const std::size_t width = std::max(TextColumns(input), TextColumns(output));
  for (const auto& [name, scale] : {std::pair{input, w.inputScale}, std::pair{output, w.outputScale}}) {
    out += "  " + name + std::string(width - TextColumns(name), ' ') + " " + Fixed(-scale, 6, 2) + " ";
    // Cell 0 stands for -1, cell 10 for 0 and cell 20 for 1; the 2.0 keeps the division from being
    // done in integers.
    for (int i = 0; i < kStrip; ++i)
      out += "\x1b[" + Sgr(colours, 48, DivergingRgb(-1 + 2.0 * i / (kStrip - 1))) + "m " + kReset;
    out += " " + Fixed(scale, 0, 2) + "\n";
  }
  if (!w.hidden.empty()) {
    // Each grid in half blocks: two rows of cells to a line of text, so
    // that the cells come out about square; a map is six columns wide.
    out += Tr("input weights (each neuron's 6x9 grid) and biases:\n");
    out += " ";
    for (int h : w.hidden) {
      char name[16];
      // One blank and six columns, the width of the map beneath, so each label stands at its map's
      // left edge.
      std::snprintf(name, sizeof name, " %-6s", ("h" + std::to_string(h + 1)).c_str());
      out += name;
    }
    while (out.back() == ' ') out.pop_back();
    out += "\n";
    // Steps over two grid rows at a time. With nine rows the fifth line has only row 8 to show, in
    // its upper halves.
    for (int row = 0; row < kGridRows; row += 2) {
      out += " ";
      for (int h : w.hidden) {
        out += " ";
        for (int col = 0; col < kGridColumns; ++col) {
          // The foreground paints the upper half of the character and so the upper row; the
          // background paints the lower half and so the row after it.
          out += "\x1b[" + Sgr(colours, 38, DivergingRgb(GridWeight(net, w, h, row, col)));
          // Without a row below no background is set, and the lower half keeps the terminal's own
          // colour. Reading the row anyway would go past the end of the grid.
          if (row + 1 < kGridRows) out += ";" + Sgr(colours, 48, DivergingRgb(GridWeight(net, w, h, row + 1, col)));
          out += "m" + std::string(kUpperHalf);
        }
        out += kReset;
      }
      out += "\n";
    }
    out += " ";
    // The bias is printed as it is stored, not divided by the scale, in the seven columns its map
    // takes.
    for (int h : w.hidden) out += " " + Fixed(net.bias_h[h], 6, 2);
    out += "\n";
  }
  out += Tr("hidden to output weights (b: the output unit's bias):\n");
  out += "  unit";
  // Three columns a heading, because ColourCell draws three blanks.
  for (int h : w.hidden) out += Fixed(h + 1, 3, 0);
  out += "  b\n";
  for (int o = 0; o < kOutputs; ++o) {
    out += "  " + std::to_string(o) + "   ";
    for (int h : w.hidden) out += ColourCell(colours, static_cast<double>(net.W_ho[h][o] / w.outputScale));
    // The biases are divided by the same scale as the output weights, so equal colours in the b
    // column and the others mean equal values.
    out += ColourCell(colours, static_cast<double>(net.bias_o[o] / w.outputScale)) + "\n";
  }
  if (patterns && !w.hidden.empty()) {
    const auto answers = HiddenAnswers(net, *patterns);
    out += Tr("what each hidden neuron answers to each digit (-1 to 1 on the same colours):\n");
    out += "  digit";
    for (int h : w.hidden) out += Fixed(h + 1, 3, 0);
    out += "\n";
    for (int d = 0; d < kDigits; ++d) {
      out += "  " + std::to_string(d) + "    ";
      // The answers lie between -1 and 1 already and go to the colour scale undivided.
      for (int h : w.hidden) out += ColourCell(colours, static_cast<double>(answers[d][h]));
      out += "\n";
    }
  }
  return out;
}

// The same sections as ColourMapsText, in the same order and with the same ones left out when no
// hidden neuron is in use, but with the stored values themselves instead of shares of a scale.
std::string PlainMapsText(const NetworkState& net, const NetworkWeights& w, const PatternSet* patterns) {
  std::string out;
  if (!w.hidden.empty()) {
    out += Tr("input weights of the hidden neurons in use, their grids row by row from the top:\n");
    // Two neurons side by side.
    for (std::size_t k = 0; k < w.hidden.size(); k += 2) {
      // The bound covers an odd count: with five neurons in use the last pass starts at k = 4 and
      // prints one grid alone.
      for (std::size_t j = k; j < std::min(k + 2, w.hidden.size()); ++j) {
        const int h = w.hidden[j];
        const std::string head = TrFill("h{neuron} (bias {bias})",
                                        {{"neuron", std::to_string(h + 1)}, {"bias", Fixed(net.bias_h[h], 0, 2)}});
        // Two blanks and 40 columns match a grid row of two blanks, six numbers of six columns and
        // four blanks. The inner min keeps the unsigned subtraction from wrapping round when a
        // translated heading is longer than 40.
        out += "  " + head + std::string(40 - std::min<std::size_t>(40, TextColumns(head)), ' ');
      }
      while (out.back() == ' ') out.pop_back();
      out += "\n";
      for (int row = 0; row < kGridRows; ++row) {
        for (std::size_t j = k; j < std::min(k + 2, w.hidden.size()); ++j) {
          out += "  ";
          for (int col = 0; col < kGridColumns; ++col)
            out += Fixed(net.W_ih[kGridColumns * row + col][w.hidden[j]], 6, 2);
          out += "    ";
        }
        while (out.back() == ' ') out.pop_back();
        out += "\n";
      }
    }
  }
  // Ten neurons and the bias fit in 80 columns.
  out += Tr("hidden to output weights (rows: the output units; b: their biases):\n");
  // Three columns of label and seven for each number: with ten neurons and the bias 3 + 70 + 7 =
  // 80.
  out += "out";
  for (int h : w.hidden) out += Fixed(h + 1, 7, 0);
  out += "      b\n";
  for (int o = 0; o < kOutputs; ++o) {
    out += "  " + std::to_string(o);
    for (int h : w.hidden) out += Fixed(net.W_ho[h][o], 7, 2);
    out += Fixed(net.bias_o[o], 7, 2) + "\n";
  }
  if (patterns && !w.hidden.empty()) {
    const auto answers = HiddenAnswers(net, *patterns);
    out += Tr("what each hidden neuron answers to each digit:\n");
    out += "  digit";
    for (int h : w.hidden) out += Fixed(h + 1, 6, 0);
    out += "\n";
    for (int d = 0; d < kDigits; ++d) {
      out += "  " + std::to_string(d) + "    ";
      for (int h : w.hidden) out += Fixed(answers[d][h], 6, 2);
      out += "\n";
    }
  }
  return out;
}

}  // namespace

// The refusals are tested first, so COLORTERM cannot bring colours back once the terminal test,
// the option or NO_COLOR has ruled them out. Both pointers are tested before they are read, and
// COLORTERM has to match to the letter: "TrueColor" gives the palette.
MapColours ChooseMapColours(bool terminal, bool noColorOption, const char* noColor, const char* colorTerm) {
  if (!terminal || noColorOption || (noColor && *noColor)) return MapColours::None;
  if (colorTerm && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
    return MapColours::TrueColour;
  return MapColours::Palette256;
}

// Converts the colour and each of the 240 candidates to L*a*b* and keeps the closest. The whole
// search runs again for every coloured cell, as no result is stored.
int NearestPaletteEntry(std::uint32_t rgb) {
  // Nearest as the eye judges it, in CIE L*a*b*: by plain RGB distance
  // the scale's dark blue would come out teal.
  struct Lab {
    double lightness, a, b;
  };
  auto lab = [](int r, int g, int b) {
    // Undoes the sRGB transfer curve, which is straight near black and a power above that; the
    // matrix below holds only for linear light.
    auto linear = [](int c) {
      const double v = c / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double red = linear(r), green = linear(g), blue = linear(b);
    // D65 white.
    const double x = (0.4124 * red + 0.3576 * green + 0.1805 * blue) / 0.95047,
                 y = 0.2126 * red + 0.7152 * green + 0.0722 * blue,
                 z = (0.0193 * red + 0.1192 * green + 0.9505 * blue) / 1.08883;
    // Cube root, with a straight line near 0 where the root would be too steep. The pieces meet at
    // 216/24389, where both give 6/29.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    // White comes out with lightness 100 and with a and b close to 0, black with lightness 0.
    return Lab{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  static constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};  // the cube's six levels of each primary
  const Lab want =
      lab(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
  int best = 16;
  // Larger than any distance between two of these colours, so the first entry tried replaces it.
  double bestDistance = 1e300;
  // Entries 0 to 15 are passed over because terminals let their users redefine them, so their real
  // colours are not known.
  for (int entry = 16; entry < 256; ++entry) {
    // The ramp runs from 8 at entry 232 to 238 at entry 255. For a cube entry grey is negative and
    // goes unused.
    const int k = entry - 16, grey = 8 + 10 * (entry - 232);
    // The cube counts in base six with blue fastest: entry 110 has k = 94 = 2*36 + 3*6 + 4, which
    // is red 135, green 175, blue 215.
    const Lab c = entry < 232 ? lab(kLevels[k / 36], kLevels[k / 6 % 6], kLevels[k % 6]) : lab(grey, grey, grey);
    // The squared distance puts the entries in the same order as the distance itself, so no root
    // is taken.
    const double d = (c.lightness - want.lightness) * (c.lightness - want.lightness) + (c.a - want.a) * (c.a - want.a) +
                     (c.b - want.b) * (c.b - want.b);
    // On a tie the lower entry stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = entry;
    }
  }
  return best;
}

std::string WeightMapsText(const NetworkState& net, const PatternSet* patterns, MapColours colours) {
  // Worked out once for either renderer, so the plain and the coloured maps agree on which neurons
  // are in use.
  const NetworkWeights w = WeightsInUse(net);
  return colours == MapColours::None ? PlainMapsText(net, w, patterns) : ColourMapsText(net, w, patterns, colours);
}

std::string PatternGridsText(const PatternSet& patterns) {
  // Two rows of five grids, '#' for ink and '.' for background.
  std::string out;
  // Band 0 holds the digits 0 to 4, band 1 the digits 5 to 9. A line of text runs across all five
  // grids, so the rows are the outer loop and the digits the inner one.
  for (int band = 0; band < 2; ++band) {
    // Each label in a column of 11 characters ("digit 0" and four blanks).
    for (int d = 5 * band; d < 5 * band + 5; ++d) {
      const std::string label = TrFill("digit {digit}", {{"digit", std::to_string(d)}});
      out += label + (d % 5 < 4 ? std::string(11 - std::min<std::size_t>(10, TextColumns(label)), ' ') : "\n");
    }
    for (int row = 0; row < kGridRows; ++row) {
      for (int d = 5 * band; d < 5 * band + 5; ++d) {
        for (int col = 0; col < kGridColumns; ++col) out += patterns[d][kGridColumns * row + col] == kInk ? '#' : '.';
        out += d % 5 < 4 ? "    " : "\n";
      }
    }
    if (band == 0) out += "\n";
  }
  return out;
}

std::string HammingText(const PatternSet& patterns) {
  // The matrix is computed once; the star in the table and the number in the heading both come
  // from it.
  const HammingMatrix m = PatternDistances(patterns);
  const int closest = ClosestDistance(m);
  std::string out = TrFill("pixels in which the digits differ (* the closest pairs, {closest}):\n",
                           {{"closest", std::to_string(closest)}}) +
                    "     ";
  for (int b = 0; b < kDigits; ++b) out += "  " + std::to_string(b) + " ";
  out.pop_back();
  out += "\n";
  for (int a = 0; a < kDigits; ++a) {
    out += "  " + std::to_string(a) + "  ";
    for (int b = 0; b < kDigits; ++b) {
      char cell[8];
      // The diagonal compares a digit with itself and is 0. Leaving it out matters when two digits
      // have the same pixels: the closest distance is then 0 too, and only the real pairs should
      // be starred.
      std::snprintf(cell, sizeof cell, " %2d%c", m[a][b], a != b && m[a][b] == closest ? '*' : ' ');
      out += cell;
    }
    while (out.back() == ' ') out.pop_back();
    out += "\n";
  }
  return out;
}

namespace {

// A digit one of the stages did not read right.
struct Miss {
  std::string file;  // its pattern file, as named
  int digit;
  // Held in the record itself, because the loaded sets are gone when FindMisses returns.
  Pattern grid;
  StageDecisions said;
};

// Runs both stages on every digit of every file and keeps those that at least one stage failed.
// The result is in file order and by digit within a file, the order in which the text and the
// picture show it.
std::vector<Miss> FindMisses(NetworkState& net, const std::vector<std::string>& files, Real6 Uref) {
  std::vector<Miss> misses;
  // The sets are matched to their file names by position, so they have to come back in the order
  // of files.
  const std::vector<PatternSet> sets = LoadPatternSets(files);
  for (std::size_t k = 0; k < sets.size(); ++k)
    for (int d = 0; d < kDigits; ++d) {
      const StageDecisions s = DecideSample(net, sets[k][d], Uref);
      // An undecided answer is unequal to any digit and so counts as a miss.
      if (s.bp != d || s.kh != d) misses.push_back({files[k], d, sets[k][d], s});
    }
  return misses;
}

// A pattern file's name without its folders and extension: "H00121".
std::string Stem(const std::string& file) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  std::string name = file.substr(file.rfind('/') + 1);
  // Only the last dot counts: "a.b.pad" becomes "a.b". Without a dot the count is npos and nothing
  // is cut.
  return name.substr(0, name.rfind('.'));
}

constexpr int kMissesAcross = 7;       // grids in a band of the text, 11 columns each
constexpr std::size_t kMissLabel = 8;  // characters of a file's stem above its grid

std::string MissesText(const std::vector<Miss>& misses, std::size_t files, const std::string& net,
                       const std::string& from, Real6 Uref) {
  int bp = 0, kh = 0;
  for (const Miss& m : misses) {
    // The comparison adds 0 or 1. A digit both stages missed counts in both sums, so together they
    // can exceed the number of grids shown.
    bp += m.said.bp != m.digit;
    kh += m.said.kh != m.digit;
  }
  const std::string uref = FormatSetting(Uref), bpCount = std::to_string(bp), khCount = std::to_string(kh),
                    count = std::to_string(files), total = std::to_string(files * kDigits);
  std::string out =
      files == 1
          ? TrFill(
                "the digits {net} misses among the clean digits of 1 pattern file ({from}, Uref {uref}): BP {bp}, "
                "BP+KH {kh} of {total}\n",
                {{"net", net}, {"from", from}, {"uref", uref}, {"bp", bpCount}, {"kh", khCount}, {"total", total}})
          : TrFill(
                "the digits {net} misses among the clean digits of {count} pattern files ({from}, Uref {uref}): BP "
                "{bp}, BP+KH {kh} of {total}\n",
                {{"net", net},
                 {"from", from},
                 {"uref", uref},
                 {"bp", bpCount},
                 {"kh", khCount},
                 {"count", count},
                 {"total", total}});
  out += Tr("each: its file and digit, then what BP and BP+KH answered (- none)\n");
  // Pads to 11 characters and would cut a longer text. The longest label is eight characters of
  // stem, a colon and a digit, so a blank is left between neighbours; seven cells make 77 columns.
  auto cell = [](std::string text) {
    text.resize(11, ' ');
    return text;
  };
  // Sixteen misses come out in bands of 7, 7 and 2. With none the loop does not run and only the
  // two heading lines are printed.
  for (std::size_t at = 0; at < misses.size(); at += kMissesAcross) {
    const std::size_t end = std::min(misses.size(), at + kMissesAcross);
    std::string names, answers;
    for (std::size_t k = at; k < end; ++k) {
      names += cell(Stem(misses[k].file).substr(0, kMissLabel) + ":" + std::to_string(misses[k].digit));
      answers += cell(DecisionText(misses[k].said.bp) + " " + DecisionText(misses[k].said.kh));
    }
    for (std::string* line : {&names, &answers})
      while (!line->empty() && line->back() == ' ') line->pop_back();
    out += "\n" + names + "\n" + answers + "\n";
    for (int row = 0; row < kGridRows; ++row) {
      std::string line;
      for (std::size_t k = at; k < end; ++k) {
        std::string grid;
        for (int col = 0; col < kGridColumns; ++col)
          grid += misses[k].grid[std::size_t(kGridColumns) * std::size_t(row) + std::size_t(col)] == kInk ? '#' : '.';
        line += cell(grid);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }
  return out;
}

// The misses as a picture: a grid of ink for each, its file and digit
// under it and the two answers under those.
Figure MissesFigure(const std::vector<Miss>& misses, const std::string& title, const std::string& subtitle) {
  constexpr int kAcross = 10, kCellWidth = 96, kCellHeight = 150, kTop = 70;
  Figure f;
  f.title = {title, subtitle};
  // Rounds up, so 23 misses take three bands. At least one band is kept so that a picture without
  // misses still has a body below its title.
  const int bands = std::max<int>(1, int((misses.size() + kAcross - 1) / kAcross));
  f.width = kAcross * kCellWidth + 40;
  f.height = kTop + bands * kCellHeight;
  f.textSize = 0.55;
  for (std::size_t k = 0; k < misses.size(); ++k) {
    const Miss& m = misses[k];
    MatrixPanel p;
    for (int row = 0; row < kGridRows; ++row) {
      std::vector<double> values;
      // Ink is 1 and background 0, row by row from the top as in the text.
      for (int col = 0; col < kGridColumns; ++col)
        values.push_back(m.grid[std::size_t(kGridColumns) * std::size_t(row) + std::size_t(col)] == kInk ? 1.0 : 0.0);
      p.value.push_back(values);
    }
    p.title = Stem(m.file) + ": " + std::to_string(m.digit);
    p.note = "BP " + DecisionText(m.said.bp) + "  KH " + DecisionText(m.said.kh);
    const double column = double(k % kAcross), band = std::floor(double(k) / kAcross);
    // Panel positions are fractions of the figure. The 24 centres a grid 48 wide in its cell of
    // 96: miss 12 stands in column 2, so x0 = (20 + 192 + 24) / 1000 = 0.236 and x1 = 0.284.
    const double x0 = (20 + column * kCellWidth + 24) / f.width, x1 = x0 + 48.0 / f.width;
    // Heights count from the bottom, so later bands get a smaller top. The grid is 72 high for
    // nine rows and 48 wide for six columns, which makes its pixels square.
    const double top = f.height - kTop - band * kCellHeight - 8;
    p.box = Box{x0, x1, (top - 72) / f.height, top / f.height};
    f.matrices.push_back(std::move(p));
  }
  return f;
}

}  // namespace

// Works in a fixed order: find the one file to show, check the options against each other, judge
// the output name, and only then load and draw. A new check belongs before the first load.
int RunShowCommand(std::span<char* const> args) {
  // The file comes first (show FILE --patterns P) or after the options;
  // the parser stops at the first operand, so a leading one is taken out.
  std::vector<char*> rest(args.begin(), args.end());
  std::string file;
  // rest[0] is left in place for the parser, and a first argument with a leading dash is an
  // option, not the file.
  if (rest.size() > 1 && rest[1][0] != '-') {
    file = rest[1];
    rest.erase(rest.begin() + 1);
  }
  ParsedOptions parsed;
  // A result here means the parser has settled the run, and its status is returned as it is.
  if (const auto done = ParseCommand(rest, kShowCommand, parsed, true)) return *done;
  // An operand after the options is taken only when none came first; in "show A B" the B stays
  // behind and is refused below as unexpected.
  if (file.empty() && !parsed.operands.empty()) {
    file = parsed.operands.front();
    parsed.operands.erase(parsed.operands.begin());
  }
  // A file given both ways is refused even when the two names are equal.
  if (parsed.Has("net")) {
    if (!file.empty())
      return Usage(TrFill("--net {net} and {file}: one file to show", {{"net", parsed.Get("net")}, {"file", file}}));
    file = parsed.Get("net");
  }
  if (file.empty()) return Usage(Tr("the file to show is missing"));
  if (!parsed.operands.empty())
    return Usage(TrFill("unexpected argument '{word}'", {{"word", parsed.operands.front()}}));
  Real6 Uref = 0.0L;
  if (auto c = ReadUref(parsed, Uref)) return Usage(*c);
  NetworkState net;
  std::string out;
  const std::string patterns = parsed.Get("patterns");
  std::string plot;
  if (auto c = ReadPictureName(parsed, "plot", plot)) return Usage(*c);
  std::vector<std::string> patternFiles;
  if (parsed.Has("patterns")) patternFiles = {patterns};
  // A folder's name gives way to the names of its files in patternFiles, while patterns keeps the
  // name as it was typed, for the messages and titles.
  if (auto c = ExpandPatternFolders(patternFiles)) return Usage(*c);
  const bool misses = parsed.Has("misses");
  // The kind of file is judged by its name alone, so this is refused without opening anything.
  if (misses && (!IsNetworkFileName(file) || !parsed.Has("patterns")))
    return Usage(Tr("--misses goes with a network file and --patterns"));
  if (!misses && patternFiles.size() > 1)
    return Usage(TrFill("--patterns {patterns} holds {count} pattern files; without --misses show reads one",
                        {{"patterns", patterns}, {"count", std::to_string(patternFiles.size())}}));
  RunOutputs outputs;
  if (parsed.Has("plot")) {
    std::vector<RunFile> inputs = {{"network", file}};
    for (const std::string& p : patternFiles) inputs.push_back({"pattern", p});
    // Checked against every file that will be read, before any of the work, so a bad picture name
    // costs no computing.
    if (auto c = outputs.Judge(std::vector<RunFile>{{"--plot", plot}}, inputs)) return Usage(*c);
  }
  if (misses) {
    WithNumbersOf(file, [&] {
      SayFileNote(LoadNetworkFile(net, file));
      // The text and the picture are both made from this one list, so their digits and answers
      // agree.
      const std::vector<Miss> found = FindMisses(net, patternFiles, Uref);
      out = MissesText(found, patternFiles.size(), NameOnDisk(file), NameOnDisk(patterns), Uref);
      if (parsed.Has("plot"))
        SaveFigure(MissesFigure(found, TrFill("The digits {net} misses", {{"net", NameOnDisk(file)}}),
                                TrFill("clean digits of {patterns}, Uref {uref}: each grid, its file and digit, then "
                                       "the answers (- none)",
                                       {{"patterns", NameOnDisk(patterns)}, {"uref", FormatSetting(Uref)}})),
                   outputs.Target(plot));
    });
    // Here the text is written even with --plot, unlike the plain network view at the end.
    WriteStandardOutput(out);
    return 0;
  }
  if (!IsNetworkFileName(file)) {
    if (parsed.Has("patterns")) return Usage(TrFill("--{option} goes with a network file", {{"option", "patterns"}}));
    if (parsed.Has("plot")) return Usage(TrFill("--{option} goes with a network file", {{"option", "plot"}}));
    SayFileNote(LoadPatternFile(net, file));
    out = TrFill("pattern file {file}", {{"file", file}}) + "\n\n" + PatternGridsText(net.patterns) + "\n" +
          HammingText(net.patterns);
  } else {
    // An overflow names the network file whose weights caused it.
    WithNumbersOf(file, [&] {
      SayFileNote(LoadNetworkFile(net, file));
      // Fills net.patterns, which the figure, the decisions, the distances and the maps below all
      // read; it has to come before them.
      if (parsed.Has("patterns")) SayFileNote(LoadPatternFile(net, patterns));
      if (parsed.Has("plot")) {
        SaveFigure(NetworkFigure(net, NameOnDisk(file), parsed.Has("patterns") ? &net.patterns : nullptr,
                                 NameOnDisk(patterns)),
                   outputs.Target(plot));
      }
      out = TrFill("network file {file}", {{"file", file}}) + "\n" + NetworkText(net);
      // The only place that looks at the terminal and the environment; everything below is told
      // the outcome through colours.
      const MapColours colours = ChooseMapColours(::isatty(STDOUT_FILENO) == 1, parsed.Has("no-color"),
                                                  std::getenv("NO_COLOR"), std::getenv("COLORTERM"));
      if (parsed.Has("patterns")) {
        out += TrFill("decisions on the clean digits of {patterns} (Uref {uref}):\n",
                      {{"patterns", patterns}, {"uref", FormatSetting(Uref)}}) +
               "  digit   BP  BP+KH\n";
        for (int d = 0; d < kDigits; ++d) {
          const StageDecisions s = DecideSample(net, net.patterns[d], Uref);
          char line[48];
          // The widths put the right edges of the answers under "BP" and "BP+KH" in the heading,
          // at columns 12 and 19.
          std::snprintf(line, sizeof line, "  %-5d %4s  %5s\n", d, DecisionText(s.bp).c_str(),
                        DecisionText(s.kh).c_str());
          out += line;
        }
        out += HammingText(net.patterns);
      }
      out += WeightMapsText(net, parsed.Has("patterns") ? &net.patterns : nullptr, colours);
    });
  }
  // A picture alone keeps the text off the terminal, as every chart does.
  if (!parsed.Has("plot")) WriteStandardOutput(out);
  return 0;
}

}  // namespace alg
