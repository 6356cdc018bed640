// The experiment commands' pictures: a figure of one or more panels (line
// charts with a legend, or matrices of coloured cells), drawn by PLplot's
// cairo devices as PNG, SVG or PDF and saved whole, with the run's seed
// and parameters in the file's own text fields.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Files.h"
#include "net/Recognition.h"

namespace alg {

inline constexpr int kFigureWidth = 800;
inline constexpr int kFigureHeight = 500;

// The kinds of picture a figure is written as, told apart by the ending of
// the file's name.
enum class PictureType { Png, Svg, Pdf };

struct PictureFormat {
  PictureType type;
  const char* extension;  // ".png": matched without regard to letter case
  const char* device;     // PLplot's device that draws it
};

// Every type of picture the program writes, the first the default.
inline constexpr PictureFormat kPictureFormats[] = {
    {PictureType::Png, ".png", "pngcairo"},
    {PictureType::Svg, ".svg", "svgcairo"},
    {PictureType::Pdf, ".pdf", "pdfcairo"},
};

// The type a file name asks for by its ending, or nothing when it ends in
// none of kPictureFormats' extensions.
std::optional<PictureType> PictureTypeOfName(std::string_view name);

// The writable types for a message: ".png, .svg or .pdf".
std::string PictureTypesText();

// A point's mark: the filled shapes for one stage, the open ones for the
// other, so that a chart printed in grey still tells its curves apart.
enum class Marker { None, Circle, Square, Triangle, Diamond, OpenCircle, OpenSquare, OpenTriangle, OpenDiamond };

enum class LineStyle { Solid, Dashed, Dotted };

// One curve: points joined by lines, with an optional spread (a bar from
// low to high at each point) and an optional mark at each point. Or, with
// a bar width, one bar from 0 to y at each point instead of the line.
struct Series {
  std::string name;       // in the legend
  std::uint32_t rgb = 0;  // 0xRRGGBB
  LineStyle style = LineStyle::Solid;
  double width = 2.0;  // of the line, in pixels
  Marker marker = Marker::None;
  std::vector<double> x, y;
  std::vector<double> low, high;  // empty, or one pair per point
  double barWidth = 0;            // in the x axis's units (linear axes only); 0 for a line
  bool hatched = false;           // a bar outlined and hatched, not filled
};

// A series of the given look.
inline Series Line(std::string name, std::uint32_t rgb, LineStyle style, Marker marker = Marker::None) {
  Series s;
  s.name = std::move(name);
  s.rgb = rgb;
  s.style = style;
  s.marker = marker;
  return s;
}

// Okabe and Ito's colours, which readers with any common colour-vision
// deficiency still tell apart.
inline constexpr std::uint32_t kOkabeOrange = 0xE69F00, kOkabeSkyBlue = 0x56B4E9, kOkabeBluishGreen = 0x009E73,
                               kOkabeYellow = 0xF0E442, kOkabeBlue = 0x0072B2, kOkabeVermillion = 0xD55E00,
                               kOkabeReddishPurple = 0xCC79A7;

// The curve of one outcome of one stage, the same in every chart: colour
// and mark by outcome (correct blue circles, undecided orange squares,
// wrong vermillion triangles), filled and whole for the network (BP),
// open and dashed for the competitive stage (BP+KH).
Series OutcomeLine(std::string name, Outcome outcome, bool competitive);
// The bars of one outcome of one stage: the colours of OutcomeLine,
// filled for the network, hatched for the competitive stage.
Series OutcomeBars(std::string name, Outcome outcome, bool competitive, double barWidth);

// The curves of the given outcomes of both stages, named "BP correct",
// "BP+KH no decision"..., in the one order of every chart's legend: the
// network's (BP) first, then the competitive stage's (BP+KH), each in the
// order of outcomes. The curve of stage s (0 BP, 1 BP+KH) and outcome i is
// at s * outcomes.size() + i.
std::vector<Series> OutcomeLines(std::initializer_list<Outcome> outcomes);

// Where a panel's frame sits on the page, in parts of the page's width and
// height from its bottom left corner.
struct Box {
  double x0, x1, y0, y1;
};

struct LinePanel {
  std::string title, xLabel, yLabel;
  // The frame's range: leave a little room beyond the data (points on the
  // frame are hidden by it).
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  bool logX = false, logY = false;  // logarithmic axes (their ranges above 0)
  // The step between numbered ticks, in decades on a logarithmic axis; 0
  // lets PLplot choose.
  double xTick = 0, yTick = 0;
  std::vector<Series> series;
  std::optional<Box> box;  // where the frame goes, instead of the figure's layout
  // Names under the x axis at these places, instead of its numbers (a bar
  // chart's groups).
  std::vector<std::pair<double, std::string>> xNames;
};

// The vertical axis a per cent: 0 to 100 with room beyond both, so that
// no point sits on the frame, and a number every 20.
void PercentAxis(LinePanel& p);

// How a matrix's values become colours.
enum class ColourScale {
  Shade,      // 0..1, white to dark blue: counts and shares
  Diverging,  // -1..1, blue through white (0) to red: weights
};

// A table of numbers as coloured cells.
struct MatrixPanel {
  std::string title;                 // under the cells
  std::string note;                  // a second line under the title
  std::string xLabel, yLabel;        // over the column names, left of the row names
  std::vector<std::string> columns;  // names along the top, or none
  std::vector<std::string> rows;     // names down the left side, or none
  ColourScale scale = ColourScale::Shade;
  std::vector<std::vector<double>> value;      // [row][column]: the cell's colour on the scale
  std::vector<std::vector<std::string>> text;  // [row][column]: written in the cell, or empty
  double textSize = 1.0;                       // of the cells' text, against the figure's
  bool grid = true;                            // thin lines between the cells
  std::optional<Box> box;
};

// A strip of the diverging scale from -1 to 1 with its numbers from low to
// high (the values that -1 and 1 stand for).
struct ColourBar {
  std::string label;
  double low = -1, high = 1;
  Box box;
};

enum class PanelLayout { SideBySide, Stacked };

struct Figure {
  std::vector<std::string> title;  // one or two lines over the panels
  std::vector<LinePanel> lines;
  std::vector<MatrixPanel> matrices;  // after the line panels
  std::vector<ColourBar> colourBars;
  // Free texts: each at a point of the page (parts of width and height),
  // centred on it.
  struct Label {
    std::string text;
    double x, y;
    double size = 1.0;
  };
  std::vector<Label> labels;
  PanelLayout layout = PanelLayout::SideBySide;
  std::vector<std::pair<std::string, std::string>> text;  // the file's text fields: keyword, value
  int width = kFigureWidth, height = kFigureHeight;
  double textSize = 1.0;  // of every text, against the charts' own
};

// The colours of the two matrix scales, exact: a cell of value v is
// filled with this colour whatever the picture type.
std::uint32_t ShadeRgb(double share);
std::uint32_t DivergingRgb(double v);

// The figure's bytes as a picture of the type. Throws RunError 1 when the
// PLplot device for the type is not installed. The text fields go into
// the picture: PNG tEXt chunks, the SVG's title and description, the
// PDF's document information; the title's second line goes in too, as
// the field "Description".
std::string RenderFigure(const Figure& figure, PictureType type = PictureType::Png);

// Writes the picture to a judged output (base/Files.h), of the type its
// name asks for (PNG when it names none); a file that cannot be written
// throws its run-time error.
void SaveFigure(const Figure& figure, SaveTarget& target);

// Where a data point of line panel index falls in the picture, in pixels
// from the top left: for tests and for nothing else.
std::pair<int, int> PanelPixel(const Figure& figure, int index, double x, double y);
// The centre of a cell of matrix panel index, in pixels from the top left.
std::pair<int, int> CellPixel(const Figure& figure, int index, int row, int column);

// The PNG with tEXt chunks added after its header chunk.
std::string AddPngText(const std::string& png, const std::vector<std::pair<std::string, std::string>>& text);

}  // namespace alg
