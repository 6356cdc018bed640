#include "plot/Figure.h"

#include <plplot.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/Files.h"
#include "base/RunError.h"

namespace alg {

namespace {

// Colour map 0 of the figure: 0 the background, then the ink of axes and
// texts, the grid, white (texts on dark cells), and one entry per series.
constexpr PLINT kBackgroundColour = 0, kInkColour = 1, kGridColour = 2, kWhiteColour = 3, kFirstSeriesColour = 4;
constexpr PLINT kColourMapSize = 64;

// A panel's box in the page's normalised coordinates (0..1 from the
// bottom left), the axes' frame.
struct Box {
  double x0, x1, y0, y1;
};

// The title takes the top of the page; panels share the rest, with room
// on their left for the numbers and the axis label and below for the
// same.
Box PanelBox(const Figure& f, int index) {
  const int n = static_cast<int>(f.lines.size() + f.matrices.size());
  const double top = f.title.size() > 1 ? 0.84 : 0.88;
  if (f.layout == PanelLayout::Stacked) {
    const double h = (top - 0.02) / n;
    const double y1 = top - h * index;
    return {0.10, 0.74, y1 - h + 0.12, y1 - 0.06};
  }
  const double w = 0.98 / n;
  const double x0 = 0.02 + w * index;
  // A single line panel leaves the right of the page to its legend.
  const double right = n == 1 && !f.lines.empty() ? 0.74 : x0 + w - 0.02;
  return {x0 + 0.08, right, 0.12, top - 0.06};
}

void SetColour(PLINT index, std::uint32_t rgb) {
  plscol0(index, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A value on a logarithmic axis is drawn at its logarithm; values at or
// below 0 at the bottom of the axis.
double Scaled(double v, bool log, double low) { return log ? std::log10(v > 0 ? v : low) : v; }

std::vector<double> Scaled(const std::vector<double>& v, bool log, double low) {
  std::vector<double> out;
  for (double x : v) out.push_back(Scaled(x, log, low));
  return out;
}

void DrawLinePanel(const LinePanel& p, const Box& b, PLINT& nextColour) {
  plvpor(b.x0, b.x1, b.y0, b.y1);
  plwind(Scaled(p.xMin, p.logX, p.xMin), Scaled(p.xMax, p.logX, p.xMin), Scaled(p.yMin, p.logY, p.yMin),
         Scaled(p.yMax, p.logY, p.yMin));
  plsxax(6, 0);  // iterations up to 20000 written out, not as x 10^4
  plwidth(1.0);
  plcol0(kGridColour);
  plbox(p.logX ? "gl" : "g", 0, 0, p.logY ? "gl" : "g", 0, 0);
  plcol0(kInkColour);
  plbox(p.logX ? "bclnst" : "bcnst", 0, 0, p.logY ? "bclnstv" : "bcnstv", 0, 0);
  plmtex("b", 3.0, 0.5, 0.5, p.xLabel.c_str());
  plmtex("l", 4.0, 0.5, 0.5, p.yLabel.c_str());
  if (!p.title.empty()) plmtex("t", 0.8, 0.5, 0.5, p.title.c_str());

  std::vector<PLINT> opts, colours, styles;
  std::vector<PLFLT> widths;
  std::vector<const char*> names;
  for (const Series& s : p.series) {
    const PLINT colour = nextColour++;
    SetColour(colour, s.rgb);
    plcol0(colour);
    plwidth(s.width);
    pllsty(s.style == LineStyle::Dashed ? 3 : 1);
    const PLINT n = static_cast<PLINT>(s.x.size());
    std::vector<double> x = Scaled(s.x, p.logX, p.xMin), y = Scaled(s.y, p.logY, p.yMin);
    if (n > 1) plline(n, x.data(), y.data());
    pllsty(1);
    if (s.marks) {
      plssym(0, 1.2);
      plpoin(n, x.data(), y.data(), 17);  // a small filled dot
    }
    if (!s.low.empty()) {
      plwidth(1.0);
      std::vector<double> low = Scaled(s.low, p.logY, p.yMin), high = Scaled(s.high, p.logY, p.yMin);
      plerry(n, x.data(), low.data(), high.data());
    }
    if (s.name.empty()) continue;
    opts.push_back(PL_LEGEND_LINE);
    colours.push_back(colour);
    styles.push_back(s.style == LineStyle::Dashed ? 3 : 1);
    widths.push_back(s.width);
    names.push_back(s.name.c_str());
  }
  plwidth(1.0);
  if (names.empty()) return;
  std::vector<PLINT> textColours(names.size(), kInkColour);
  PLFLT legendWidth, legendHeight;
  // Outside the frame on its right, halfway up.
  pllegend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
           PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.05, kBackgroundColour, kInkColour, 1, 0, 0, static_cast<PLINT>(names.size()), opts.data(), 0.8,
           0.75, 1.6, 0.0, textColours.data(), names.data(), nullptr, nullptr, nullptr, nullptr, colours.data(),
           styles.data(), widths.data(), nullptr, nullptr, nullptr, nullptr);
}

void DrawMatrixPanel(const MatrixPanel& p, const Box& b) {
  const double columns = static_cast<double>(p.columns.size()), rows = static_cast<double>(p.rows.size());
  // The frame keeps square cells where the box allows.
  plvpor(b.x0, b.x1, b.y0, b.y1 - 0.04);
  plwind(0, columns, 0, rows);
  for (std::size_t r = 0; r < p.rows.size(); ++r)
    for (std::size_t c = 0; c < p.columns.size(); ++c) {
      const double share = p.share[r][c];
      const double y = rows - 1 - static_cast<double>(r), x = static_cast<double>(c);
      PLFLT xs[4] = {x, x + 1, x + 1, x}, ys[4] = {y, y, y + 1, y + 1};
      plcol1(share);
      plfill(4, xs, ys);
      if (!p.text[r][c].empty()) {
        plcol0(share > 0.55 ? kWhiteColour : kInkColour);
        plptex(x + 0.5, y + 0.35, 1, 0, 0.5, p.text[r][c].c_str());
      }
    }
  plcol0(kInkColour);
  plbox("bc", 1, 0, "bc", 1, 0);
  plcol0(kGridColour);
  plbox("g", 1, 0, "g", 1, 0);
  plcol0(kInkColour);
  for (std::size_t c = 0; c < p.columns.size(); ++c)
    plmtex("t", 0.7, (static_cast<double>(c) + 0.5) / columns, 0.5, p.columns[c].c_str());
  for (std::size_t r = 0; r < p.rows.size(); ++r)
    plmtex("lv", 0.7, 1.0 - (static_cast<double>(r) + 0.5) / rows, 1.0, p.rows[r].c_str());
  plmtex("t", 2.2, 0.5, 0.5, p.xLabel.c_str());
  plmtex("l", 2.4, 0.5, 0.5, p.yLabel.c_str());
  if (!p.title.empty()) plmtex("b", 1.2, 0.5, 0.5, p.title.c_str());
}

bool HasPngDevice() {
  // The caller's arrays, their size going in and the count coming out.
  constexpr int kMostDevices = 128;
  const char* menuStore[kMostDevices];
  const char* deviceStore[kMostDevices];
  const char** menus = menuStore;
  const char** devices = deviceStore;
  int n = kMostDevices;
  plgFileDevs(&menus, &devices, &n);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(devices[i], "pngcairo") == 0) return true;
  return false;
}

std::uint32_t Crc(const std::string& typeAndData) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
}

void PutBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// PLplot keeps one plotting stream for the process.
std::mutex plplotLock;

}  // namespace

std::string AddPngText(const std::string& png, const std::vector<std::pair<std::string, std::string>>& text) {
  constexpr std::size_t kAfterHeader = 8 + 8 + 13 + 4;  // signature, IHDR chunk
  if (png.size() < kAfterHeader) return png;
  std::string chunks;
  for (const auto& [keyword, value] : text) {
    const std::string body = "tEXt" + keyword + '\0' + value;
    PutBigEndian(chunks, static_cast<std::uint32_t>(body.size() - 4));
    chunks += body;
    PutBigEndian(chunks, Crc(body));
  }
  return png.substr(0, kAfterHeader) + chunks + png.substr(kAfterHeader);
}

std::string RenderFigure(const Figure& f) {
  std::lock_guard guard(plplotLock);
  if (!HasPngDevice())
    throw RunError(1, "PLplot's pngcairo device is missing (Debian package plplot-driver-cairo)");
  char name[] = "/tmp/algarismos-plot-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw RunError(FileErrorCode(errno, name), name);
  ::close(fd);

  plsdev("pngcairo");
  plsfnam(name);
  plspage(0, 0, f.width, f.height, 0, 0);
  plscmap0n(kColourMapSize);
  plscolbg(255, 255, 255);
  SetColour(kInkColour, 0x000000);
  SetColour(kGridColour, 0xDDDDDD);
  SetColour(kWhiteColour, 0xFFFFFF);
  // Colour map 1, for the matrices' cells: white to a dark blue.
  PLFLT at[2] = {0, 1}, red[2] = {1, 0.03}, green[2] = {1, 0.19}, blue[2] = {1, 0.42};
  plscmap1l(1, 2, at, red, green, blue, nullptr);
  plinit();
  pladv(0);
  plschr(0, 0.85);

  plvpor(0, 1, 0, 1);
  plwind(0, 1, 0, 1);
  plcol0(kInkColour);
  for (std::size_t i = 0; i < f.title.size(); ++i) {
    plschr(0, i == 0 ? 1.0 : 0.8);
    plptex(0.5, 0.955 - 0.05 * static_cast<double>(i), 1, 0, 0.5, f.title[i].c_str());
  }
  plschr(0, 0.85);

  PLINT nextColour = kFirstSeriesColour;
  int index = 0;
  for (const LinePanel& p : f.lines) DrawLinePanel(p, PanelBox(f, index++), nextColour);
  for (const MatrixPanel& p : f.matrices) DrawMatrixPanel(p, PanelBox(f, index++));
  plend();

  std::string png;
  try {
    png = LoadFileBytes(name);
  } catch (...) {
    ::unlink(name);
    throw;
  }
  ::unlink(name);
  if (png.size() < 8 || png.compare(1, 3, "PNG") != 0) throw RunError(kShortWrite, "the picture of the figure");
  return AddPngText(png, f.text);
}

void SaveFigure(const Figure& figure, const std::string& path) { SaveFileBytes(path, RenderFigure(figure)); }

std::pair<int, int> PanelPixel(const Figure& f, int index, double x, double y) {
  const Box b = PanelBox(f, index);
  const LinePanel& p = f.lines[static_cast<std::size_t>(index)];
  auto along = [](double v, double low, double high, bool log) {
    return (Scaled(v, log, low) - Scaled(low, log, low)) / (Scaled(high, log, low) - Scaled(low, log, low));
  };
  const double nx = b.x0 + along(x, p.xMin, p.xMax, p.logX) * (b.x1 - b.x0);
  const double ny = b.y0 + along(y, p.yMin, p.yMax, p.logY) * (b.y1 - b.y0);
  return {static_cast<int>(nx * f.width + 0.5), static_cast<int>((1 - ny) * f.height + 0.5)};
}

}  // namespace alg
