#include "training/ErrorGraph.h"

#include <cmath>
#include <string>

#include "base/Messages.h"
#include "base/RunError.h"
#include "console/Screen.h"
#include "console/ScreenTexts.h"

namespace alg {

const char* const kErrorGraphCredits[3] = {
    Tr(Language::Classic, TextId::GraphCredit1).data(),
    Tr(Language::Classic, TextId::GraphCredit2).data(),
    Tr(Language::Classic, TextId::GraphCredit3).data(),
};

namespace {

constexpr uint8_t kGraphFrameColour = kLightBlue;
constexpr uint8_t kGraphTitleColour = kYellow;
constexpr uint8_t kGraphLabelColour = kLightGrey;
constexpr uint8_t kGraphPointColour = kWhite;

// Round(f x v) of a screen size: all positions are fractions of the screen.
int At(long double f, int v) { return int(RoundHalfEven(f * v)); }

// The small stroked font, horizontal, magnification 4; on a 200-line
// screen left and centred on the y coordinate, elsewhere left and top.
void GraphTextStyle(Framebuffer& fb) {
  SetTextStyle(fb, TextDirection::Horizontal, 4);
  SetTextJustify(fb, TextAlign::Start, fb.MaxY() == 199 ? TextAlign::Centre : TextAlign::Start);
}

// The plot viewport (0,0)-(Round(0.6 maxX), Round(0.8 maxY)), clipping on.
void PlotViewport(Framebuffer& fb) { SetViewport(fb, 0, 0, At(0.6L, fb.MaxX()), At(0.8L, fb.MaxY()), true); }

int PlotWidth(const Framebuffer& fb) { return int(RoundHalfEven(0.6L * fb.MaxX() + 1.0L)); }
int PlotHeight(const Framebuffer& fb) { return int(RoundHalfEven(0.8L * fb.MaxY() + 1.0L)); }

}  // namespace

long RoundHalfEven(long double v) {
  // Far outside any screen: kept at a size that still converts.
  if (std::isnan(v)) return 0;
  if (v > 1e9L) return 1000000000L;
  if (v < -1e9L) return -1000000000L;
  return long(std::nearbyintl(v));
}

namespace {

// The fixed layout of frames and texts.
void DrawGraphLayout(Framebuffer& fb, Language language) {
  const auto text = [&](TextId id) { return std::string(Tr(language, id)); };
  SetColour(fb, kGraphFrameColour);
  const int mx = fb.MaxX(), my = fb.MaxY();
  DrawRectangle(fb, 0, 0, mx, my);
  DrawRectangle(fb, 0, 0, At(0.6L, mx), At(0.07L, my));
  DrawRectangle(fb, At(0.6L, mx), 0, mx, At(0.5L, my));
  DrawRectangle(fb, 0, At(0.93L, my), At(0.6L, mx), my);
  DrawRectangle(fb, At(0.6L, mx), At(0.5L, my), mx, my);
  GraphTextStyle(fb);
  SetColour(fb, kGraphTitleColour);
  DrawText(fb, At(0.01L, mx), At(0.965L, my), text(TextId::GraphTitle));
  DrawText(fb, At(0.01L, mx), At(0.035L, my), text(TextId::GraphHint));
  SetColour(fb, kGraphLabelColour);
  DrawText(fb, At(0.62L, mx), At(0.83L, my), text(TextId::GraphCredit1));
  DrawText(fb, At(0.62L, mx), At(0.91L, my), text(TextId::GraphCredit2));
  DrawText(fb, At(0.62L, mx), At(0.94L, my), text(TextId::GraphCredit3));
}

// The whole graph again on a fresh framebuffer: the layout, the axes and
// every point kept.
void RedrawErrorGraph(ErrorGraph& g) {
  DrawGraphLayout(g.graphics.fb, g.graphics.console.screen.language);
  DrawGraphAxes(g, g.GraphOrigin);
  for (const ErrorGraph::Point& p : g.points) DrawErrorPoint(g, p.err, p.n, g.GraphOrigin);
}

// The point's distance from the origin in 16 bits: the opening iteration
// itself comes out as 65535, far right of the plot.
uint16_t StepsFromOrigin(uint16_t n, uint16_t origin) { return uint16_t(n - origin - 1); }

// The column of a point k steps from the origin.
long PointColumn(const Framebuffer& fb, uint16_t k) {
  return RoundHalfEven((k * 0.8L / 499.0L + 0.1L) * PlotWidth(fb));
}

}  // namespace

void OpenErrorGraph(ErrorGraph& g) {
  GraphicsScreen& gs = g.graphics;
  if (const int code = OpenGraphics(gs); code != kGraphicsOk) {
    Screen& s = gs.console.screen;
    const std::string line = " Graphics Error : " + gs.message;
    Write(s, line);
    WriteLn(s);
    const std::string aborted(Tr(s, TextId::GraphAborted));
    Write(s, aborted);
    WriteLn(s);
    gs.console.device.Show(s);
    // The same line in the messages' language once the terminal is back.
    const std::string plain = GraphicsResultText(gs.result);
    const std::string said =
        TrFill(" Graphics Error : {message}",
               {{"message",
                 gs.message.starts_with(plain) ? Tr(plain.c_str()) + gs.message.substr(plain.size()) : gs.message}});
    throw ProgramAbort(1, said + "\n" + PageToUtf8(s.codePage, aborted) + "\n");
  }
  g.points.clear();
  DrawGraphLayout(gs.fb, gs.console.screen.language);
}

void DrawGraphAxes(ErrorGraph& g, uint16_t origin) {
  Framebuffer& fb = g.graphics.fb;
  const Language language = g.graphics.console.screen.language;
  GraphTextStyle(fb);
  SetColour(fb, kGraphLabelColour);
  PlotViewport(fb);
  const int w = PlotWidth(fb), h = PlotHeight(fb);
  DrawLine(fb, At(0.1L, w), At(0.1L, h), At(0.1L, w), At(0.9L, h));
  SetTextStyle(fb, TextDirection::Vertical, 4);
  DrawText(fb, At(0.05L, w), At(0.45L, h), std::string(Tr(language, TextId::GraphErrorAxis)));
  DrawLine(fb, At(0.1L, w), At(0.9L, h), At(0.9L, w), At(0.9L, h));
  SetTextStyle(fb, TextDirection::Horizontal, 4);
  DrawText(fb, At(0.35L, w), At(0.95L, h), std::string(Tr(language, TextId::GraphStepsAxis)));
  DrawText(fb, At(0.5L, w), At(0.9L, h), std::to_string(unsigned(origin) + 250));
  DrawText(fb, At(0.9L, w), At(0.9L, h), std::to_string(unsigned(origin) + 500));
  DrawText(fb, At(0.1L, w), At(0.5L, h), "2.5");
  DrawText(fb, At(0.1L, w), At(0.1L, h), "5");
}

void DrawErrorPoint(ErrorGraph& g, long double err, uint16_t n, uint16_t origin) {
  Framebuffer& fb = g.graphics.fb;
  PlotViewport(fb);
  const long double h = PlotHeight(fb);
  const long x = PointColumn(fb, StepsFromOrigin(n, origin));
  const long y = RoundHalfEven(h - (err * 0.8L / 5.0L + 0.1L) * h);
  PutPixel(fb, int(x), int(y), kGraphPointColour);
}

void PlotErrorPoint(ErrorGraph& g, long double err, uint16_t n) {
  if (g.GraphPending) {
    OpenErrorGraph(g);
    DrawGraphAxes(g, n);
    g.GraphOrigin = n;
    g.GraphPending = false;
  } else if (FollowWindow(g.graphics)) {
    RedrawErrorGraph(g);
  }
  DrawErrorPoint(g, err, n, g.GraphOrigin);
  if (StepsFromOrigin(n, g.GraphOrigin) < kKeptPoints) g.points.push_back({err, n});
  UpdateGraphics(g.graphics);
}

bool ErrorGraphPastPlot(const ErrorGraph& g, uint16_t n) {
  const Framebuffer& fb = g.graphics.fb;
  if (g.GraphPending || !g.graphics.open) return false;
  const uint16_t k = StepsFromOrigin(n, g.GraphOrigin);
  return k != 65535 && PointColumn(fb, k) > At(0.6L, fb.MaxX());
}

void CloseErrorGraph(ErrorGraph& g) {
  CloseGraphics(g.graphics);
  g.points.clear();
}

}  // namespace alg
