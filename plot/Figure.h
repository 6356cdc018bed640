// The experiment commands' pictures: a figure of one or more panels (line
// charts with a legend, or a matrix of shaded cells), drawn by PLplot's
// cairo PNG device and saved whole, with the run's seed and parameters in
// PNG text chunks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace alg {

inline constexpr int kFigureWidth = 800;
inline constexpr int kFigureHeight = 500;

enum class LineStyle { Solid, Dashed };

// One curve: points joined by lines, with an optional spread (a bar from
// low to high at each point) and an optional mark at each point.
struct Series {
  std::string name;  // in the legend
  std::uint32_t rgb = 0;  // 0xRRGGBB
  LineStyle style = LineStyle::Solid;
  double width = 2.0;  // of the line, in pixels
  bool marks = false;
  std::vector<double> x, y;
  std::vector<double> low, high;  // empty, or one pair per point
};

// A series of the given look, with marks at its points unless told not.
inline Series Line(std::string name, std::uint32_t rgb, LineStyle style, bool marks = true) {
  Series s;
  s.name = std::move(name);
  s.rgb = rgb;
  s.style = style;
  s.marks = marks;
  return s;
}

struct LinePanel {
  std::string title, xLabel, yLabel;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  bool logX = false, logY = false;  // logarithmic axes (their ranges above 0)
  std::vector<Series> series;
};

// A table of numbers as shaded cells: the darker, the larger the share.
struct MatrixPanel {
  std::string title, xLabel, yLabel;
  std::vector<std::string> columns;           // names along the top
  std::vector<std::string> rows;              // names down the left side
  std::vector<std::vector<double>> share;     // [row][column], 0..1: the cell's shade
  std::vector<std::vector<std::string>> text; // [row][column]: written in the cell
};

enum class PanelLayout { SideBySide, Stacked };

struct Figure {
  std::vector<std::string> title;  // one or two lines over the panels
  std::vector<LinePanel> lines;
  std::vector<MatrixPanel> matrices;  // after the line panels
  PanelLayout layout = PanelLayout::SideBySide;
  std::vector<std::pair<std::string, std::string>> text;  // PNG text chunks: keyword, value
  int width = kFigureWidth, height = kFigureHeight;
};

// The figure's PNG bytes. Throws RunError 1 when the cairo PNG device of
// PLplot is not installed.
std::string RenderFigure(const Figure& figure);

// Writes the PNG whole (a temporary file renamed over path); a file that
// cannot be written throws its run-time error.
void SaveFigure(const Figure& figure, const std::string& path);

// Where a data point of line panel index falls in the picture, in pixels
// from the top left: for tests and for nothing else.
std::pair<int, int> PanelPixel(const Figure& figure, int index, double x, double y);

// The PNG with tEXt chunks added after its header chunk.
std::string AddPngText(const std::string& png, const std::vector<std::pair<std::string, std::string>>& text);

}  // namespace alg
