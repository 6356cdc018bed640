#include "app/ShowCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"

namespace alg {

namespace {

constexpr OptionSpec kOptions[] = {
    {"patterns", true, "FILE", "with a network file: its decisions on the clean digits of this pattern file (default: none, the summary alone)"},
    {"uref", true, "U", "the competitive stage's threshold for those decisions, -1 to 1 (default 0)"},
};

}  // namespace

const CommandHelp kShowCommand = {"algarismos show", kShowUsage, kOptions};

namespace {

int Usage(const std::string& complaint) { return CommandMistake(kShowCommand, complaint); }

// v right-aligned in width with decimals decimals.
std::string Fixed(long double v, int width, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%*.*Lf", width, decimals, v);
  return text;
}

std::string DecisionText(Decision d) { return d ? std::to_string(*d) : "-"; }

std::string NetworkText(const NetworkState& net) {
  const NetworkSummary s = SummariseNetwork(net);
  std::string out = "hidden neurons in use: " + std::to_string(s.hiddenInUse) + " (";
  bool first = true;
  for (int h = 0; h < kHidden; ++h)
    if (s.inUse[h]) {
      out += (first ? "" : " ") + std::to_string(h + 1);
      first = false;
    }
  out += ")\nweights of the neurons in use:\n";
  for (const auto& [name, r] : {std::pair{"W_ih  ", s.W_ih}, std::pair{"W_ho  ", s.W_ho},
                                std::pair{"bias_h", s.bias_h}, std::pair{"bias_o", s.bias_o}})
    out += "  " + std::string(name) + " " + Fixed(r.low, 9, 4) + " .." + Fixed(r.high, 9, 4) + "\n";
  out += "competitive prototypes (output weights scaled to length 1):\n  digit  bias";
  for (int h = 0; h < kHidden; ++h)
    if (s.inUse[h]) {
      char name[16];
      std::snprintf(name, sizeof name, " %6s", ("h" + std::to_string(h + 1)).c_str());
      out += name;
    }
  out += "\n";
  for (int o = 0; o < kOutputs; ++o) {
    out += "  " + std::to_string(o) + "   " + Fixed(s.prototypes[o][0], 7, 3);
    for (int h = 0; h < kHidden; ++h)
      if (s.inUse[h]) out += " " + Fixed(s.prototypes[o][1 + h], 6, 3);
    out += "\n";
  }
  out += "cosine similarity of the prototypes:\n      ";
  for (int b = 0; b < kOutputs; ++b) out += "     " + std::to_string(b);
  out += "\n";
  for (int a = 0; a < kOutputs; ++a) {
    out += "  " + std::to_string(a) + "   ";
    for (int b = 0; b < kOutputs; ++b) out += " " + Fixed(s.cosine[a][b], 5, 2);
    out += "\n";
  }
  return out;
}

}  // namespace

std::string PatternGridsText(const PatternSet& patterns) {
  // Two rows of five grids, '#' for ink and '.' for background.
  std::string out;
  for (int band = 0; band < 2; ++band) {
    for (int d = 5 * band; d < 5 * band + 5; ++d) out += "digit " + std::to_string(d) + (d % 5 < 4 ? "    " : "\n");
    for (int row = 0; row < kGridRows; ++row) {
      for (int d = 5 * band; d < 5 * band + 5; ++d) {
        for (int col = 0; col < kGridColumns; ++col)
          out += patterns[d][kGridColumns * row + col] == kInk ? '#' : '.';
        out += d % 5 < 4 ? "    " : "\n";
      }
    }
    if (band == 0) out += "\n";
  }
  return out;
}

std::string HammingText(const PatternSet& patterns) {
  const HammingMatrix m = PatternDistances(patterns);
  const int closest = ClosestDistance(m);
  std::string out = "pixels in which the digits differ (* the closest pairs, " + std::to_string(closest) + "):\n     ";
  for (int b = 0; b < kDigits; ++b) out += "  " + std::to_string(b) + " ";
  out.pop_back();
  out += "\n";
  for (int a = 0; a < kDigits; ++a) {
    out += "  " + std::to_string(a) + "  ";
    for (int b = 0; b < kDigits; ++b) {
      char cell[8];
      std::snprintf(cell, sizeof cell, " %2d%c", m[a][b], a != b && m[a][b] == closest ? '*' : ' ');
      out += cell;
    }
    while (out.back() == ' ') out.pop_back();
    out += "\n";
  }
  return out;
}

int RunShowCommand(std::span<char* const> args) {
  // The file comes first (show FILE --patterns P) or after the options;
  // the parser stops at the first operand, so a leading one is taken out.
  std::vector<char*> rest(args.begin(), args.end());
  std::string file;
  if (rest.size() > 1 && rest[1][0] != '-') {
    file = rest[1];
    rest.erase(rest.begin() + 1);
  }
  ParsedOptions parsed;
  if (const auto done = ParseCommand(rest, kShowCommand, parsed, true)) return *done;
  if (file.empty() && !parsed.operands.empty()) {
    file = parsed.operands.front();
    parsed.operands.erase(parsed.operands.begin());
  }
  if (file.empty()) return Usage("the file to show is missing");
  if (!parsed.operands.empty()) return Usage("unexpected argument '" + parsed.operands.front() + "'");
  Real6 Uref = 0.0L;
  if (auto c = ReadUref(parsed, Uref)) return Usage(*c);
  NetworkState net;
  std::string out;
  if (!IsNetworkFileName(file)) {
    if (parsed.Has("patterns")) return Usage("--patterns goes with a network file");
    LoadPatternFile(net, file);
    out = "pattern file " + file + "\n\n" + PatternGridsText(net.patterns) + "\n" + HammingText(net.patterns);
  } else {
    LoadNetworkFile(net, file);
    out = "network file " + file + "\n" + NetworkText(net);
    if (parsed.Has("patterns")) {
      const std::string patterns = parsed.Get("patterns");
      LoadPatternFile(net, patterns);
      out += "decisions on the clean digits of " + patterns + " (Uref " + FormatSetting(Uref) +
             "):\n  digit   BP  BP+KH\n";
      for (int d = 0; d < kDigits; ++d) {
        const StageDecisions s = DecideSample(net, net.patterns[d], Uref);
        char line[48];
        std::snprintf(line, sizeof line, "  %-5d %4s  %5s\n", d, DecisionText(s.bp).c_str(), DecisionText(s.kh).c_str());
        out += line;
      }
      out += HammingText(net.patterns);
    }
  }
  WriteTextOutput(std::string(kStandardOutput), out);
  return 0;
}

}  // namespace alg
