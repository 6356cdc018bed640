#include "app/PlotCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "app/TrainingTrace.h"
#include "base/FileNames.h"
#include "base/ParseReal.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"
#include "operation/OperationState.h"
#include "plot/Figure.h"

namespace alg {

namespace {

constexpr OptionSpec kSweepOptions[] = {
    {"kh", true, "FILE", TrMark("the competitive stage's statistics file of a sweep, only read"), Need::Required},
    {"bp", true, "FILE", TrMark("the network's statistics file of the same sweep, only read"), Need::Required},
    {"out", true, "FILE", TrMark("the chart, 800x500, of the type its name ends in: {pictures}"), Need::Required},
    {"net", true, "FILE",
     TrMark("the network the sweep ran on, only named in the subtitle (default: the files named)")},
    {"noise", true, "P",
     TrMark("the sweep's noise level, 0 to 30 per cent, named in the subtitle (default: none named)")},
};
constexpr OptionSpec kCurveOptions[] = {
    {"trace", true, "FILE", TrMark("a training trace of algarismos train --trace, only read"), Need::Required},
    {"out", true, "FILE", TrMark("the chart, 800x700, of the type its name ends in: {pictures}"), Need::Required},
};

}  // namespace

// A const at namespace scope would be local to this file; the extern declaration in the header is
// what lets other files link to it. The same object feeds ParseCommand and CommandUsage, so an
// option added to its table reaches both parsing and help.
const CommandHelp kPlotSweepCommand = {"algarismos plot", kPlotSweepUsage, kSweepOptions};
const CommandHelp kPlotCurveCommand = {"algarismos plot", kPlotCurveUsage, kCurveOptions};

namespace {

int Usage(const std::string& complaint) {
  return UsageMistake("algarismos plot", complaint, std::string(Tr(kPlotSweepUsage)) + Tr(kPlotCurveUsage));
}

// The words of a line between blanks.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (in >> field) fields.push_back(field);
  return fields;
}

// One line of a statistics file: Uref and the three counts.
struct SweepLine {
  double Uref;
  long acer, duvi, erro;
};

// The 40 lines of a statistics file's text; a missing line is a read
// past the end (100), a line that is not four numbers an invalid number
// (106), either named by the file's name.
std::vector<SweepLine> ParseStatistics(const std::string& text, const std::string& name) {
  const std::vector<std::string> lines = TextLines(text);
  if (lines.size() < static_cast<std::size_t>(kSweepSteps)) throw RunError(kReadPastEnd, name);
  std::vector<SweepLine> out;
  for (int m = 0; m < kSweepSteps; ++m) {
    const auto f = Fields(lines[m]);
    const auto u = f.size() == 4 ? ParseReal(f[0]) : std::nullopt;
    const auto a = f.size() == 4 ? ParseWholeNumber(f[1], 0, kMaxSweepSamples) : std::nullopt;
    const auto d = f.size() == 4 ? ParseWholeNumber(f[2], 0, kMaxSweepSamples) : std::nullopt;
    const auto e = f.size() == 4 ? ParseWholeNumber(f[3], 0, kMaxSweepSamples) : std::nullopt;
    if (!u || !a || !d || !e)
      throw RunError(kInvalidNumber, TrFill("{file} line {line}", {{"file", name}, {"line", std::to_string(m + 1)}}));
    out.push_back({static_cast<double>(*u), *a, *d, *e});
  }
  return out;
}

}  // namespace

void SaveSweepChart(const std::string& khText, const std::string& bpText, const SweepChart& chart, SaveTarget& out) {
  const std::vector<SweepLine> khLines = ParseStatistics(khText, chart.khName),
                               bpLines = ParseStatistics(bpText, chart.bpName);
  // The subtitle says what the sweep ran on when that is known, else which
  // files it wrote.
  std::string run;
  auto add = [&run](const std::string& part) { run += (run.empty() ? "" : ", ") + part; };
  if (!chart.netFile.empty()) add(TrFill("net {net}", {{"net", chart.netFile}}));
  if (!chart.patternFile.empty()) add(TrFill("patterns {patterns}", {{"patterns", chart.patternFile}}));
  if (chart.noiseLevel) {
    add(TrFill("noise {noise}% ({pixels} pixels)", {{"noise", FormatSetting(*chart.noiseLevel)},
                                                    {"pixels", std::to_string(NoisyPixelCount(*chart.noiseLevel))}}));
  }
  if (run.empty())
    add(TrFill("statistics files {kh} (BP+KH) and {bp} (BP)", {{"kh", chart.khName}, {"bp", chart.bpName}}));
  add(TrFill("{samples} samples per threshold",
             {{"samples", std::to_string(khLines[0].acer + khLines[0].duvi + khLines[0].erro)}}));
  if (chart.seed) add(TrFill("seed {seed}", {{"seed", std::to_string(*chart.seed)}}));
  Figure f;
  f.title = {Tr("Sweep of the threshold Uref"), run};
  f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", chart.comment}};
  LinePanel p;
  p.xLabel = Tr("threshold Uref");
  p.yLabel = Tr("samples (%)");
  // A little room beyond -1 and 1, so that no point sits on the frame.
  p.xMin = -1.06;
  p.xMax = 1.06;
  p.xTick = 0.5;
  PercentAxis(p);
  std::vector<Series> s = OutcomeLines({Outcome::Correct, Outcome::Undecided, Outcome::Wrong});
  for (int m = 0; m < kSweepSteps; ++m)
    for (int stage = 0; stage < 2; ++stage) {
      const SweepLine& l = stage == 0 ? bpLines[m] : khLines[m];
      const int n = static_cast<int>(l.acer + l.duvi + l.erro);
      const long v[3] = {l.acer, l.duvi, l.erro};
      for (int i = 0; i < 3; ++i) {
        s[3 * stage + i].x.push_back(l.Uref);
        s[3 * stage + i].y.push_back(Percent(static_cast<int>(v[i]), n));
      }
    }
  p.series = std::move(s);
  f.lines.push_back(std::move(p));
  SaveFigure(f, out);
}

namespace {

// What plot sweep reads: its files, the chart judged before it is drawn
// and the noise the sweep was made with, when given.
struct SweepPlotOptions {
  std::string kh, bp, out, net;
  RunOutputs outputs;
  std::optional<Real6> noiseLevel;
};

Complaint ReadSweepPlotOptions(const ParsedOptions& parsed, SweepPlotOptions& o) {
  for (auto [name, file] : {std::pair{"kh", &o.kh}, std::pair{"bp", &o.bp}, std::pair{"net", &o.net}})
    if (auto c = ReadFileName(parsed, name, *file)) return c;
  if (auto c = ReadFileName(parsed, "out", o.out)) return c;
  if (auto c = CheckOutputNames(o.outputs, {{"--out", o.out}}, {{"--kh", o.kh}, {"--bp", o.bp}, {"network", o.net}}))
    return c;
  if (auto c = ReadPictureName(parsed, "out", o.out)) return c;
  if (parsed.Has("noise")) {
    Real6 level = 0.0L;
    if (auto c = ReadNoise(parsed, level)) return c;
    o.noiseLevel = level;
  }
  return std::nullopt;
}

int PlotSweep(std::span<char* const> args) {
  ParsedOptions parsed;
  SweepPlotOptions o;
  if (const auto done = StartCommand(args, kPlotSweepCommand, parsed, o, ReadSweepPlotOptions)) return *done;

  SweepChart chart;
  chart.khName = NameOnDisk(o.kh);
  chart.bpName = NameOnDisk(o.bp);
  if (!o.net.empty()) chart.netFile = NameOnDisk(o.net);
  chart.noiseLevel = o.noiseLevel;
  chart.comment = "algarismos plot sweep kh=" + chart.khName + " bp=" + chart.bpName;
  SaveSweepChart(LoadFileBytes(o.kh), LoadFileBytes(o.bp), chart, o.outputs.Target(o.out));
  return 0;
}

// The training run's parameters in words, from a trace's first comment
// line (app/TrainingTrace.h): "10 hidden neurons, ALFA 0.5, seed 1",
// and the number of pattern files when there are several. A comment of
// another kind is shown as it is.
std::string TraceParameters(const std::string& comment) {
  const std::optional<TraceRun> run = ReadTraceComment(comment);
  if (!run) return comment;
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (run->patterns.size() > 1) add(TrFill("{count} pattern files", {{"count", std::to_string(run->patterns.size())}}));
  if (!run->hidden.empty()) {
    const char* form = run->hidden == "1" ? TrMark("{count} hidden neuron") : TrMark("{count} hidden neurons");
    add(TrFill(form, {{"count", run->hidden}}));
  }
  if (!run->from.empty()) add(TrFill("from {net}", {{"net", run->from}}));
  if (!run->alfa.empty()) add("ALFA " + run->alfa);
  if (!run->iterations.empty()) add(TrFill("{count} iterations", {{"count", run->iterations}}));
  if (!run->seed.empty()) add(TrFill("seed {seed}", {{"seed", run->seed}}));
  return out.empty() ? comment : out;
}

// What plot curve reads: the trace and the chart, judged before it is
// drawn.
struct CurvePlotOptions {
  std::string trace, out;
  RunOutputs outputs;
};

Complaint ReadCurvePlotOptions(const ParsedOptions& parsed, CurvePlotOptions& o) {
  if (auto c = ReadFileName(parsed, "trace", o.trace)) return c;
  if (auto c = ReadFileName(parsed, "out", o.out)) return c;
  if (auto c = CheckOutputNames(o.outputs, {{"--out", o.out}}, {{"--trace", o.trace}})) return c;
  return ReadPictureName(parsed, "out", o.out);
}

int PlotCurve(std::span<char* const> args) {
  constexpr int kWindow = 100;       // the moving average and the hit rate: as the training screen's window
  constexpr int kCurveHeight = 700;  // two panels, each as tall as most of a single chart
  ParsedOptions parsed;
  CurvePlotOptions o;
  if (const auto done = StartCommand(args, kPlotCurveCommand, parsed, o, ReadCurvePlotOptions)) return *done;
  const std::string &trace = o.trace, &out = o.out;
  RunOutputs& outputs = o.outputs;

  const Trace rows = ReadTrace(LoadFileBytes(trace), trace);
  const std::string& comment = rows.comment;

  Series raw = Line(Tr("quadratic error"), 0xB0B0B0, LineStyle::Solid);
  raw.width = 1.0;
  Series average =
      Line(TrFill("average of {count}", {{"count", std::to_string(kWindow)}}), kOkabeBlue, LineStyle::Solid);
  Series hits = Line(Tr("hits in 100"), kOkabeBluishGreen, LineStyle::Solid);
  double windowSum = 0, maxError = 0, minError = 0;
  std::vector<double> errors;
  int hitCount = 0;
  for (const TraceRow& row : rows.rows) {
    const double x = row.iteration, err = row.quadraticError;
    raw.x.push_back(x);
    raw.y.push_back(err);
    errors.push_back(err);
    maxError = std::max(maxError, err);
    if (err > 0 && (minError == 0 || err < minError)) minError = err;
    windowSum += err;
    if (errors.size() > static_cast<std::size_t>(kWindow)) windowSum -= errors[errors.size() - 1 - kWindow];
    if (errors.size() >= static_cast<std::size_t>(kWindow)) {
      average.x.push_back(x);
      average.y.push_back(windowSum / kWindow);
    }
    hitCount += row.hit ? 1 : 0;
    if (errors.size() % kWindow == 0) {
      hits.x.push_back(x);
      hits.y.push_back(100.0 * hitCount / kWindow);
      hitCount = 0;
    }
  }

  Figure f;
  f.layout = PanelLayout::Stacked;
  f.height = kCurveHeight;
  f.title = {Tr("Learning curve"), TrFill("trace {trace}", {{"trace", NameOnDisk(trace)}}) +
                                       (comment.empty() ? "" : ": " + TraceParameters(comment))};
  f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", "algarismos plot curve trace=" + trace}};
  const double last = raw.x.back();
  LinePanel e;
  e.xLabel = Tr("iteration");
  e.yLabel = Tr("quadratic error");
  // Logarithmic axes: the error falls by orders of magnitude, most of it
  // in the first few hundred iterations.
  // Their ranges reach a tenth of a decade beyond the data.
  e.logX = e.logY = true;
  e.xMin = 0.8;
  e.xMax = std::max(last, 10.0) * 1.25;
  e.xTick = 1;
  e.yMin = std::max(minError, maxError * 1e-6) / 1.25;
  e.yMax = maxError > 0 ? maxError * 1.25 : 1;
  if (!(e.yMin > 0) || e.yMin >= e.yMax) e.yMin = e.yMax / 1e6;
  // One number a decade while they fit, else one every second decade.
  e.yTick = std::log10(e.yMax / e.yMin) > 7 ? 2 : 1;
  e.series = {raw, average};
  LinePanel h;
  h.xLabel = Tr("iteration");
  h.yLabel = Tr("hits (%)");
  h.logX = true;
  h.xMin = e.xMin;
  h.xMax = e.xMax;
  h.xTick = 1;
  PercentAxis(h);
  h.series = {hits};
  f.lines = {e, h};
  SaveFigure(f, outputs.Target(out));
  return 0;
}

}  // namespace

int RunPlotCommand(std::span<char* const> args) {
  const std::string what = args.size() > 1 ? args[1] : "";
  if (what == "--help" || what == "-h")
    return PrintUsage(CommandUsage(kPlotSweepCommand) + CommandUsage(kPlotCurveCommand));
  if (what == "--version" || what == "-V") return PrintVersion();
  if (what == "sweep") return PlotSweep(args.subspan(1));
  if (what == "curve") return PlotCurve(args.subspan(1));
  return Usage(what.empty() ? std::string(Tr("sweep or curve is missing"))
                            : TrFill("unknown picture '{what}'", {{"what", what}}));
}

}  // namespace alg
