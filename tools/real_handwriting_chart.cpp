// The chart of docs/experiments.md, "Real handwriting", from the CSV that
// scripts/real-handwriting.sh writes:
//   real_handwriting_chart CSV OUT.png
// the share of the 540 test digits each method gets right against the
// training iterations: the mean over the seeds with their range, the
// nearest neighbour as one line across.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Files.h"
#include "plot/Figure.h"

namespace {

// Running sum and extremes of percentages. The starting low of 101 and high of -1 lie outside 0 to
// 100, so the first Add replaces both.
struct Spread {
  double sum = 0, low = 101, high = -1;
  int count = 0;
  void Add(double v) {
    sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
    ++count;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: real_handwriting_chart CSV OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  // Method, then iterations, then the spread over the seeds. The numeric inner key keeps the
  // points in rising order of iterations, which the series below rely on.
  std::map<std::string, std::map<long, Spread>> methods;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // Fields are taken by position; seed is read only to step past its column.
    std::istringstream fields(line);
    std::string method, iterations, seed, correct, undecided, wrong;
    std::getline(fields, method, ',');
    std::getline(fields, iterations, ',');
    std::getline(fields, seed, ',');
    std::getline(fields, correct, ',');
    std::getline(fields, undecided, ',');
    std::getline(fields, wrong, ',');
    // The share counts undecided digits against the method: 500 correct, 10 undecided and 30 wrong
    // give 500 / 540, about 92.6. std::stod throws on a field without a number, so a blank line
    // ends the run.
    const double total = std::stod(correct) + std::stod(undecided) + std::stod(wrong);
    methods[method][std::stol(iterations)].Add(100.0 * std::stod(correct) / total);
  }
  alg::LinePanel panel;
  panel.xLabel = "training iterations";
  panel.yLabel = "test digits correct (%)";
  panel.logX = true;
  panel.xMin = 1e4;
  panel.xMax = 4e6;
  panel.yMin = 50;
  panel.yMax = 100;
  panel.xTick = 1;
  panel.yTick = 10;
  // The first member must match the CSV's method column exactly. BP and BP+KH share a colour and
  // differ by dash and marker.
  const struct {
    const char* method;
    const char* name;
    std::uint32_t rgb;
    alg::LineStyle style;
    alg::Marker marker;
  } looks[] = {
      {"bp", "BP", alg::kOkabeBlue, alg::LineStyle::Solid, alg::Marker::Circle},
      {"kh", "BP+KH", alg::kOkabeBlue, alg::LineStyle::Dashed, alg::Marker::OpenCircle},
      {"fann", "FANN", alg::kOkabeVermillion, alg::LineStyle::Solid, alg::Marker::Triangle},
  };
  for (const auto& look : looks) {
    alg::Series s = alg::Line(look.name, look.rgb, look.style, look.marker);
    // operator[] adds an empty map for a method the CSV lacks, which leaves its series without
    // points.
    for (const auto& [iterations, spread] : methods[look.method]) {
      s.x.push_back(double(iterations));
      s.y.push_back(spread.sum / spread.count);
      // Absolute percentages, not distances from the mean: 90, 92 and 97 give y 93, low 90, high
      // 97.
      s.low.push_back(spread.low);
      s.high.push_back(spread.high);
    }
    panel.series.push_back(s);
  }
  // Looked up with find, so that without such rows no line is added.
  if (const auto nn = methods.find("1nn"); nn != methods.end() && !nn->second.empty()) {
    // Only the entry with the fewest iterations is used.
    const Spread& spread = nn->second.begin()->second;
    alg::Series s = alg::Line("1-NN", alg::kOkabeBluishGreen, alg::LineStyle::Dotted);
    // Factors rather than offsets give equal margins on the logarithmic axis: 10500 to about 3.81
    // million.
    s.x = {panel.xMin * 1.05, panel.xMax / 1.05};
    s.y = {spread.sum / spread.count, spread.sum / spread.count};
    panel.series.push_back(s);
  }
  alg::Figure figure;
  figure.title = {"Real handwriting: UCI digits, trained on 120 hands, tested on 54",
                  "on the same 6x9 grids: this network, FANN (float) on the same schedule, the nearest neighbour; mean "
                  "of 10 seeds, bars their range"};
  figure.lines.push_back(panel);
  alg::SaveTarget target = alg::SaveTarget::Judge(argv[2]);
  alg::SaveFigure(figure, target);
  return 0;
}
