#include "plot/Figure.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/Files.h"
#include "base/Messages.h"
#include "base/RunError.h"
#include "plot/Plplot.h"

namespace alg {

namespace {

// Colour map 0 of the figure: 0 the background, then the ink of axes and
// texts, the grid, white (texts on dark cells), the colour of the cell
// being filled, and one entry per series.
constexpr PLINT kBackgroundColour = 0, kInkColour = 1, kGridColour = 2, kWhiteColour = 3, kCellColour = 4,
                kFirstSeriesColour = 5;
constexpr PLINT kColourMapSize = 64;

// The texts' size against PLplot's default.
constexpr double kTextSize = 0.85;

// Room around the panels, in pixels of the page: the title's lines, the
// numbers and the label under and over a frame.
constexpr double kTitleLine = 25, kTitleRoom = 60, kSecondTitleLine = 20, kRoomAbove = 30, kRoomBelow = 60;

// The title takes the top of the page; panels share the rest, with room
// on their left for the numbers and the axis label and below for the
// same.
Box PanelBox(const Figure& f, int index) {
  const int lineCount = static_cast<int>(f.lines.size());
  const std::optional<Box>& placed = index < lineCount ? f.lines[static_cast<std::size_t>(index)].box
                                                       : f.matrices[static_cast<std::size_t>(index - lineCount)].box;
  if (placed) return *placed;
  const int n = static_cast<int>(f.lines.size() + f.matrices.size());
  const double pixel = 1.0 / f.height;
  const double top = 1 - (kTitleRoom + (f.title.size() > 1 ? kSecondTitleLine : 0)) * pixel;
  if (f.layout == PanelLayout::Stacked) {
    const double h = top / n;
    const double y1 = top - h * index;
    return {0.10, 0.74, y1 - h + kRoomBelow * pixel, y1 - kRoomAbove * pixel};
  }
  const double w = 0.98 / n;
  const double x0 = 0.02 + w * index;
  // A single line panel leaves the right of the page to its legend.
  const double right = n == 1 && !f.lines.empty() ? 0.74 : x0 + w - 0.02;
  return {x0 + 0.08, right, kRoomBelow * pixel, top - kRoomAbove * pixel};
}

// A matrix's frame: its box, less room over it for the column names and
// the label when the layout placed it.
Box MatrixFrame(const Figure& f, int index) {
  Box b = PanelBox(f, static_cast<int>(f.lines.size()) + index);
  if (!f.matrices[static_cast<std::size_t>(index)].box) b.y1 -= 20.0 / f.height;
  return b;
}

void SetColour(PLINT index, std::uint32_t rgb) { plscol0(index, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Fills the rectangle of world coordinates with the exact colour.
void FillRect(double x0, double x1, double y0, double y1, std::uint32_t rgb) {
  SetColour(kCellColour, rgb);
  plcol0(kCellColour);
  PLFLT xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  plfill(4, xs, ys);
}

// A colour between the anchors, at t from 0 (the first) to 1 (the last).
std::uint32_t Blend(std::span<const std::uint32_t> anchors, double t) {
  t = std::clamp(t, 0.0, 1.0) * static_cast<double>(anchors.size() - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(t), anchors.size() - 2);
  const double part = t - static_cast<double>(i);
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double a = (anchors[i] >> shift) & 0xFF, b = (anchors[i + 1] >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(a + (b - a) * part)) << shift;
  }
  return out;
}

// A value on a logarithmic axis is drawn at its logarithm; values at or
// below 0 at the bottom of the axis.
double Scaled(double v, bool log, double low) { return log ? std::log10(v > 0 ? v : low) : v; }

std::vector<double> Scaled(const std::vector<double>& v, bool log, double low) {
  std::vector<double> out;
  for (double x : v) out.push_back(Scaled(x, log, low));
  return out;
}

// The marks as characters of the text font (cairo draws them from it, the
// same in every picture type).
const char* MarkerGlyph(Marker m) {
  switch (m) {
    case Marker::None:
      return "";
    case Marker::Circle:
      return "\u25CF";
    case Marker::Square:
      return "\u25A0";
    case Marker::Triangle:
      return "\u25B2";
    case Marker::Diamond:
      return "\u25C6";
    case Marker::OpenCircle:
      return "\u25CB";
    case Marker::OpenSquare:
      return "\u25A1";
    case Marker::OpenTriangle:
      return "\u25B3";
    case Marker::OpenDiamond:
      return "\u25C7";
  }
  return "";
}

// The marks' size against the text's.
constexpr double kMarkerSize = 0.65;

// PLplot's line styles: 1 whole, 3 long dashes, 2 short ones.
PLINT StyleNumber(LineStyle s) { return s == LineStyle::Dashed ? 3 : s == LineStyle::Dotted ? 2 : 1; }

// PLplot's fill patterns: 0 solid, 3 lines at 45 degrees.
constexpr PLINT kSolidPattern = 0, kHatchPattern = 3;

// A series' bars, each from 0 to y centred on x, in the series' colour
// (already in colour map entry colour): filled, or outlined and hatched.
void DrawBars(const Series& s, const std::vector<double>& x, const std::vector<double>& y, PLINT colour) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double x0 = x[i] - s.barWidth / 2, x1 = x[i] + s.barWidth / 2;
    PLFLT xs[4] = {x0, x1, x1, x0}, ys[4] = {0, 0, y[i], y[i]};
    plcol0(colour);
    plwidth(1.0);
    if (s.hatched) {
      plpsty(kHatchPattern);
      plfill(4, xs, ys);
      plpsty(kSolidPattern);
      PLFLT outlineX[5] = {x0, x1, x1, x0, x0}, outlineY[5] = {0, 0, y[i], y[i], 0};
      plline(5, outlineX, outlineY);
    } else {
      plfill(4, xs, ys);
    }
  }
}

void DrawLinePanel(const LinePanel& p, const Box& b, PLINT& nextColour) {
  plvpor(b.x0, b.x1, b.y0, b.y1);
  plwind(Scaled(p.xMin, p.logX, p.xMin), Scaled(p.xMax, p.logX, p.xMin), Scaled(p.yMin, p.logY, p.yMin),
         Scaled(p.yMax, p.logY, p.yMin));
  plsxax(6, 0);  // iterations up to 20000 written out, not as x 10^4
  plwidth(1.0);
  plcol0(kGridColour);
  plbox(p.logX ? "gl" : "g", p.xTick, 0, p.logY ? "gl" : "g", p.yTick, 0);
  plcol0(kInkColour);
  const char* xAxis = !p.xNames.empty() ? "bc" : p.logX ? "bclnst" : "bcnst";
  plbox(xAxis, p.xTick, 0, p.logY ? "bclnstv" : "bcnstv", p.yTick, 0);
  for (const auto& [x, name] : p.xNames) plmtex("b", 1.5, (x - p.xMin) / (p.xMax - p.xMin), 0.5, name.c_str());
  plmtex("b", 3.0, 0.5, 0.5, p.xLabel.c_str());
  plmtex("l", p.logY ? 5.0 : 4.0, 0.5, 0.5, p.yLabel.c_str());
  if (!p.title.empty()) plmtex("t", 0.8, 0.5, 0.5, p.title.c_str());

  std::vector<PLINT> opts, colours, styles, symbolNumbers, boxPatterns;
  std::vector<PLFLT> widths, symbolScales;
  std::vector<const char*> names, symbols;
  for (const Series& s : p.series) {
    const PLINT colour = nextColour++;
    SetColour(colour, s.rgb);
    plcol0(colour);
    plwidth(s.width);
    pllsty(StyleNumber(s.style));
    const PLINT n = static_cast<PLINT>(s.x.size());
    std::vector<double> x = Scaled(s.x, p.logX, p.xMin), y = Scaled(s.y, p.logY, p.yMin);
    if (s.barWidth > 0) {
      DrawBars(s, x, y, colour);
    } else if (n > 1) {
      plline(n, x.data(), y.data());
    }
    pllsty(1);
    if (!s.low.empty()) {
      plwidth(1.0);
      // A bar's spread in the ink, which shows on its fill.
      if (s.barWidth > 0) plcol0(kInkColour);
      std::vector<double> low = Scaled(s.low, p.logY, p.yMin), high = Scaled(s.high, p.logY, p.yMin);
      plerry(n, x.data(), low.data(), high.data());
    }
    if (s.marker != Marker::None) {
      PLFLT defaultHeight, height;
      plgchr(&defaultHeight, &height);
      plschr(0, kMarkerSize * height / defaultHeight);
      plstring(n, x.data(), y.data(), MarkerGlyph(s.marker));
      plschr(0, height / defaultHeight);
    }
    // A curve with no points has no line in the legend.
    if (s.name.empty() || s.x.empty()) continue;
    opts.push_back(s.barWidth > 0 ? PL_LEGEND_COLOR_BOX
                                  : PL_LEGEND_LINE | (s.marker != Marker::None ? PL_LEGEND_SYMBOL : 0));
    boxPatterns.push_back(s.hatched ? kHatchPattern : 0);
    colours.push_back(colour);
    styles.push_back(StyleNumber(s.style));
    widths.push_back(s.width);
    names.push_back(s.name.c_str());
    symbols.push_back(MarkerGlyph(s.marker));
    symbolScales.push_back(kMarkerSize);
    symbolNumbers.push_back(1);
  }
  plwidth(1.0);
  if (names.empty()) return;
  std::vector<PLINT> textColours(names.size(), kInkColour);
  std::vector<PLFLT> boxScales(names.size(), 0.8), boxWidths(names.size(), 1.0);
  PLFLT legendWidth, legendHeight;
  // Outside the frame on its right, halfway up.
  pllegend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
           PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.07, kBackgroundColour, kInkColour, 1, 0, 0,
           static_cast<PLINT>(names.size()), opts.data(), 0.8, 0.75, 1.6, 0.0, textColours.data(), names.data(),
           colours.data(), boxPatterns.data(), boxScales.data(), boxWidths.data(), colours.data(), styles.data(),
           widths.data(), colours.data(), symbolScales.data(), symbolNumbers.data(), symbols.data());
}

void DrawMatrixPanel(const MatrixPanel& p, const Box& b) {
  const double columns = static_cast<double>(p.value.empty() ? 0 : p.value[0].size());
  const double rows = static_cast<double>(p.value.size());
  plvpor(b.x0, b.x1, b.y0, b.y1);
  plwind(0, columns, 0, rows);
  PLFLT defaultHeight, height;
  plgchr(&defaultHeight, &height);
  const double scale = height / defaultHeight;
  for (std::size_t r = 0; r < p.value.size(); ++r)
    for (std::size_t c = 0; c < p.value[r].size(); ++c) {
      const double v = p.value[r][c];
      const double y = rows - 1 - static_cast<double>(r), x = static_cast<double>(c);
      const std::uint32_t rgb = p.scale == ColourScale::Diverging ? DivergingRgb(v) : ShadeRgb(v);
      FillRect(x, x + 1, y, y + 1, rgb);
      if (r < p.text.size() && c < p.text[r].size() && !p.text[r][c].empty()) {
        // Dark cells get white text: a cell whose colour is dark by its
        // luminance.
        const double luminance = 0.2126 * ((rgb >> 16) & 0xFF) + 0.7152 * ((rgb >> 8) & 0xFF) + 0.0722 * (rgb & 0xFF);
        plcol0(luminance < 160 ? kWhiteColour : kInkColour);
        plschr(0, scale * p.textSize);
        plptex(x + 0.5, y + 0.5, 1, 0, 0.5, p.text[r][c].c_str());
        plschr(0, scale);
      }
    }
  if (p.grid) {
    plcol0(kGridColour);
    plbox("g", 1, 0, "g", 1, 0);
  }
  plcol0(kInkColour);
  plbox("bc", 1, 0, "bc", 1, 0);
  for (std::size_t c = 0; c < p.columns.size(); ++c)
    plmtex("t", 0.7, (static_cast<double>(c) + 0.5) / columns, 0.5, p.columns[c].c_str());
  for (std::size_t r = 0; r < p.rows.size(); ++r)
    plmtex("lv", 0.7, 1.0 - (static_cast<double>(r) + 0.5) / rows, 1.0, p.rows[r].c_str());
  if (!p.xLabel.empty()) plmtex("t", p.columns.empty() ? 0.8 : 2.2, 0.5, 0.5, p.xLabel.c_str());
  if (!p.yLabel.empty()) plmtex("l", p.rows.empty() ? 1.0 : 3.0, 0.5, 0.5, p.yLabel.c_str());
  if (!p.title.empty()) plmtex("b", 1.2, 0.5, 0.5, p.title.c_str());
  if (!p.note.empty()) plmtex("b", p.title.empty() ? 1.2 : 2.4, 0.5, 0.5, p.note.c_str());
}

void DrawColourBar(const ColourBar& bar) {
  constexpr int kSteps = 100;
  plvpor(bar.box.x0, bar.box.x1, bar.box.y0, bar.box.y1);
  plwind(0, 1, -1, 1);
  for (int i = 0; i < kSteps; ++i) {
    const double y0 = -1 + 2.0 * i / kSteps, y1 = -1 + 2.0 * (i + 1) / kSteps;
    FillRect(0, 1, y0, y1, DivergingRgb((y0 + y1) / 2));
  }
  plcol0(kInkColour);
  plbox("bc", 0, 0, "bc", 0, 0);
  plwind(0, 1, bar.low, bar.high);
  plbox("", 0, 0, "mstv", 0, 0);
  if (!bar.label.empty()) plmtex("r", 4.2, 0.5, 0.5, bar.label.c_str());
}

bool HasDevice(const char* wanted) {
  // The caller's arrays, their size going in and the count coming out.
  constexpr int kMostDevices = 128;
  const char* menuStore[kMostDevices];
  const char* deviceStore[kMostDevices];
  const char** menus = menuStore;
  const char** devices = deviceStore;
  int n = kMostDevices;
  plgFileDevs(&menus, &devices, &n);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(devices[i], wanted) == 0) return true;
  return false;
}

const PictureFormat& FormatOf(PictureType type) {
  for (const PictureFormat& f : kPictureFormats)
    if (f.type == type) return f;
  return kPictureFormats[0];
}

// A PNG chunk's CRC-32 (ISO 3309, the reflected polynomial 0xEDB88320),
// bit by bit: a picture has a few short chunks of text, no table is
// worth keeping for them.
std::uint32_t Crc(const std::string& typeAndData) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : typeAndData) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The SVG with a title (the field "Title") and a description (every
// field, one "keyword: value" line each) as the first things inside it.
std::string AddSvgText(const std::string& svg, const std::vector<std::pair<std::string, std::string>>& text) {
  const std::size_t open = svg.find("<svg");
  const std::size_t end = open == std::string::npos ? open : svg.find('>', open);
  if (end == std::string::npos) return svg;
  std::string inside;
  for (const auto& [keyword, value] : text)
    if (keyword == "Title") inside += "\n<title>" + XmlEscaped(value) + "</title>";
  std::string lines;
  for (const auto& [keyword, value] : text) lines += (lines.empty() ? "" : "\n") + XmlEscaped(keyword + ": " + value);
  if (!lines.empty()) inside += "\n<desc>" + lines + "</desc>";
  return svg.substr(0, end + 1) + inside + svg.substr(end + 1);
}

// A PDF text string: UTF-16 with its byte order mark, in hexadecimal, so
// that any name survives (a byte that is not UTF-8 becomes U+FFFD).
std::string PdfString(const std::string& utf8) {
  std::string out = "<FEFF";
  auto put = [&out](unsigned unit) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unit & 0xFFFF);
    out += hex;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    unsigned code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    bool good = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; good && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      good = (next >> 6) == 2;
      code = (code << 6) | (next & 0x3F);
    }
    if (!good || code > 0x10FFFF) {
      put(0xFFFD);
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
    i += static_cast<std::size_t>(length);
  }
  return out + ">";
}

// The whole number after key in text, from position at on, or -1.
long NumberAfter(const std::string& text, const std::string& key, std::size_t at) {
  const std::size_t k = text.find(key, at);
  if (k == std::string::npos) return -1;
  char* end = nullptr;
  const long v = std::strtol(text.c_str() + k + key.size(), &end, 10);
  return end == text.c_str() + k + key.size() ? -1 : v;
}

// The PDF with a document information dictionary, added the way PDF
// revises a file: a new object, a cross-reference section for it and a
// trailer pointing back at the previous one. A PDF whose last trailer is
// not a classic one is returned as it is.
std::string AddPdfInfo(const std::string& pdf, const std::vector<std::pair<std::string, std::string>>& text) {
  const std::size_t trailer = pdf.rfind("trailer");
  const std::size_t startxref = pdf.rfind("startxref");
  if (trailer == std::string::npos || startxref == std::string::npos || startxref < trailer) return pdf;
  const long size = NumberAfter(pdf, "/Size ", trailer), previous = NumberAfter(pdf, "startxref", startxref);
  const std::size_t root = pdf.find("/Root ", trailer);
  const std::size_t rootEnd = root == std::string::npos ? root : pdf.find('R', root + 6);
  if (size <= 0 || previous < 0 || rootEnd == std::string::npos || rootEnd > startxref) return pdf;
  std::string out = pdf;
  if (out.back() != '\n') out += '\n';
  const std::size_t object = out.size();
  out += std::to_string(size) + " 0 obj\n<<";
  for (const auto& [keyword, value] : text) {
    // PNG's keywords to PDF's names.
    const std::string name = keyword == "Comment"       ? "Subject"
                             : keyword == "Software"    ? "Creator"
                             : keyword == "Description" ? "Keywords"
                                                        : keyword;
    out += " /" + name + " " + PdfString(value);
  }
  out += " >>\nendobj\n";
  const std::size_t xref = out.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
  out += "xref\n" + std::to_string(size) + " 1\n" + entry;
  out += "trailer\n<< /Size " + std::to_string(size + 1) + " " + pdf.substr(root, rootEnd + 1 - root) + " /Info " +
         std::to_string(size) + " 0 R /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return out;
}

// PLplot keeps one plotting stream for the process.
std::mutex plplotLock;

}  // namespace

std::optional<PictureType> PictureTypeOfName(std::string_view name) {
  for (const PictureFormat& f : kPictureFormats) {
    const std::size_t n = std::strlen(f.extension);
    if (name.size() <= n) continue;
    bool same = true;
    for (std::size_t i = 0; i < n; ++i)
      same = same && std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) == f.extension[i];
    if (same) return f.type;
  }
  return std::nullopt;
}

std::string PictureTypesText() {
  std::string out;
  const std::size_t n = std::size(kPictureFormats);
  for (std::size_t i = 0; i < n; ++i)
    out += (i == 0       ? ""
            : i + 1 == n ? std::string(Tr(" or "))
                         : std::string(", ")) +
           std::string(kPictureFormats[i].extension);
  return out;
}

Series OutcomeLine(std::string name, Outcome outcome, bool competitive) {
  static constexpr std::uint32_t kRgb[] = {kOkabeBlue, kOkabeOrange, kOkabeVermillion};
  static constexpr Marker kFilled[] = {Marker::Circle, Marker::Square, Marker::Triangle};
  static constexpr Marker kOpen[] = {Marker::OpenCircle, Marker::OpenSquare, Marker::OpenTriangle};
  const auto i = static_cast<std::size_t>(outcome);
  return Line(std::move(name), kRgb[i], competitive ? LineStyle::Dashed : LineStyle::Solid,
              competitive ? kOpen[i] : kFilled[i]);
}

Series OutcomeBars(std::string name, Outcome outcome, bool competitive, double barWidth) {
  Series s = OutcomeLine(std::move(name), outcome, competitive);
  s.style = LineStyle::Solid;
  s.marker = Marker::None;
  s.barWidth = barWidth;
  s.hatched = competitive;
  return s;
}

std::vector<Series> OutcomeLines(std::initializer_list<Outcome> outcomes) {
  const char* const kWords[] = {Tr("correct"), Tr("no decision"), Tr("wrong")};
  std::vector<Series> lines;
  for (const bool competitive : {false, true})
    for (const Outcome o : outcomes)
      lines.push_back(OutcomeLine(std::string(competitive ? "BP+KH " : "BP ") + kWords[static_cast<std::size_t>(o)], o,
                                  competitive));
  return lines;
}

void PercentAxis(LinePanel& p) {
  p.yMin = -3;
  p.yMax = 104;
  p.yTick = 20;
}

std::uint32_t ShadeRgb(double share) {
  static constexpr std::uint32_t kShades[] = {0xFFFFFF, 0x08306B};
  return Blend(kShades, share);
}

std::uint32_t DivergingRgb(double v) {
  // Blue for negative, red for positive, white at 0: a scale that readers
  // with either common colour-vision deficiency still see as two hues.
  static constexpr std::uint32_t kAnchors[] = {0x053061, 0x2166AC, 0x92C5DE, 0xF7F7F7, 0xF4A582, 0xB2182B, 0x67001F};
  return Blend(kAnchors, (v + 1) / 2);
}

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

std::string RenderFigure(const Figure& f, PictureType type) {
  std::lock_guard guard(plplotLock);
  const PictureFormat& format = FormatOf(type);
  if (!HasDevice(format.device))
    throw RunError(
        1, std::string("PLplot's ") + format.device + " device is missing (Debian package plplot-driver-cairo)");
  const ScratchFile picture;
  plsdev(format.device);
  plsfnam(picture.Path().c_str());
  plspage(0, 0, f.width, f.height, 0, 0);
  plscmap0n(kColourMapSize);
  plscolbg(255, 255, 255);
  SetColour(kInkColour, 0x000000);
  SetColour(kGridColour, 0xDDDDDD);
  SetColour(kWhiteColour, 0xFFFFFF);
  plinit();
  pladv(0);
  const double textHeight = kTextSize * f.textSize;
  plvpor(0, 1, 0, 1);
  plwind(0, 1, 0, 1);
  plcol0(kInkColour);
  for (std::size_t i = 0; i < f.title.size(); ++i) {
    plschr(0, (i == 0 ? 1.0 : 0.8) * f.textSize);
    plptex(0.5, 1 - (kTitleLine * (static_cast<double>(i) + 0.9)) / f.height, 1, 0, 0.5, f.title[i].c_str());
  }
  for (const Figure::Label& l : f.labels) {
    plschr(0, textHeight * l.size);
    plptex(l.x, l.y, 1, 0, 0.5, l.text.c_str());
  }
  plschr(0, textHeight);

  PLINT nextColour = kFirstSeriesColour;
  int index = 0;
  for (const LinePanel& p : f.lines) DrawLinePanel(p, PanelBox(f, index++), nextColour);
  for (std::size_t m = 0; m < f.matrices.size(); ++m)
    DrawMatrixPanel(f.matrices[m], MatrixFrame(f, static_cast<int>(m)));
  for (const ColourBar& bar : f.colourBars) DrawColourBar(bar);
  plend();

  std::string bytes = picture.Bytes();
  // The subtitle says what the run was: the files and the parameters.
  std::vector<std::pair<std::string, std::string>> text = f.text;
  if (f.title.size() > 1) text.emplace_back("Description", f.title[1]);
  switch (type) {
    case PictureType::Png:
      if (bytes.size() < 8 || bytes.compare(1, 3, "PNG") != 0) throw RunError(kShortWrite, "the picture of the figure");
      return AddPngText(bytes, text);
    case PictureType::Svg:
      if (bytes.find("</svg>") == std::string::npos) throw RunError(kShortWrite, "the picture of the figure");
      return AddSvgText(bytes, text);
    case PictureType::Pdf:
      if (bytes.compare(0, 5, "%PDF-") != 0 || bytes.rfind("%%EOF") == std::string::npos)
        throw RunError(kShortWrite, "the picture of the figure");
      return AddPdfInfo(bytes, text);
  }
  return bytes;
}

void SaveFigure(const Figure& figure, SaveTarget& target) {
  target.Save(RenderFigure(figure, PictureTypeOfName(target.File().name).value_or(PictureType::Png)));
}

std::pair<int, int> PanelPixel(const Figure& f, int index, double x, double y) {
  const Box b = PanelBox(f, index);
  const LinePanel& p = f.lines[static_cast<std::size_t>(index)];
  auto along = [](double v, double low, double high, bool log) {
    return (Scaled(v, log, low) - Scaled(low, log, low)) / (Scaled(high, log, low) - Scaled(low, log, low));
  };
  const double nx = b.x0 + along(x, p.xMin, p.xMax, p.logX) * (b.x1 - b.x0);
  const double ny = b.y0 + along(y, p.yMin, p.yMax, p.logY) * (b.y1 - b.y0);
  return {static_cast<int>(std::lround(nx * f.width)), static_cast<int>(std::lround((1 - ny) * f.height))};
}

std::pair<int, int> CellPixel(const Figure& f, int index, int row, int column) {
  const Box b = MatrixFrame(f, index);
  const MatrixPanel& p = f.matrices[static_cast<std::size_t>(index)];
  const double rows = static_cast<double>(p.value.size()), columns = static_cast<double>(p.value[0].size());
  const double nx = b.x0 + (column + 0.5) / columns * (b.x1 - b.x0);
  const double ny = b.y1 - (row + 0.5) / rows * (b.y1 - b.y0);
  return {static_cast<int>(nx * f.width), static_cast<int>((1 - ny) * f.height)};
}

}  // namespace alg
