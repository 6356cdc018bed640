// The live plot of the quadratic error during training: a fixed layout of
// frames and texts, a plot area with two labelled axes, one pixel per
// iteration placed by its distance from the iteration that opened the
// graph and by its error. Opened lazily by the first point after each
// switch to the graph; every opening starts a new, empty graph.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/GraphicsScreen.h"

namespace alg {

// The link between the training loop and the graph.
struct ErrorGraph {
  GraphicsScreen& graphics;  // the graphics screen the graph is drawn on
  // The graph must be opened before the next point is plotted. The
  // training loop sets it at the start of training and after every key
  // other than G; PlotErrorPoint clears it.
  bool GraphPending = true;
  // The iteration at which the open graph was started; a point's
  // horizontal position is its distance from it. Set by PlotErrorPoint
  // alone, when it opens the graph: the training loop must not change it,
  // so a G pressed while the graph is shown leaves the graph, its origin
  // and its points as they are.
  uint16_t GraphOrigin = 0;
  // The points of the open graph that can be in sight (the first
  // kKeptPoints after the origin), for drawing it again after the window
  // changed its size.
  struct Point {
    long double err;
    uint16_t n;
  };
  std::vector<Point> points;

  explicit ErrorGraph(GraphicsScreen& g) : graphics(g) {}
};

// More than the plot's width holds at any 640-pixel mode (561 after the
// origin are in sight).
inline constexpr unsigned kKeptPoints = 1000;

// The three credit lines of the lower right frame (at most 37 characters each).
extern const char* const kErrorGraphCredits[3];

// Once per iteration in graph display, with the iteration's quadratic
// error and number: opens the graph first when GraphPending is true (the
// origin becomes n), then plots the point. A window that changed its size
// meanwhile gets the whole graph again, drawn afresh when the new size
// asks for another mode. Writes nothing on the text
// screen. When the graphics screen cannot be opened it writes
// " Graphics Error : <message>" and "Programa Abortado..." on the text
// screen at the cursor and throws ProgramAbort with exit code 1.
void PlotErrorPoint(ErrorGraph& g, long double err, uint16_t n);
// Whether the point of iteration n would fall right of the plot, past the
// last column in sight: the graph has nothing more to show until it is
// opened again. False while no graph is open.
bool ErrorGraphPastPlot(const ErrorGraph& g, uint16_t n);
// Back to the text mode (the text screen blank) when the graph is open;
// nothing otherwise. Redrawing the text screen is the caller's business.
void CloseErrorGraph(ErrorGraph& g);

// The steps of PlotErrorPoint.
void OpenErrorGraph(ErrorGraph& g);
void DrawGraphAxes(ErrorGraph& g, uint16_t origin);
void DrawErrorPoint(ErrorGraph& g, long double err, uint16_t n, uint16_t origin);

// Round(v): the nearest integer, a half going to the even one.
long RoundHalfEven(long double v);

}  // namespace alg
