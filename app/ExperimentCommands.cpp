#include "app/ExperimentCommands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "net/DataFiles.h"
#include "base/RunError.h"
#include "plot/Figure.h"

namespace alg {

namespace {

// Colours of the three outcomes, the same in every chart.
constexpr std::uint32_t kCorrectRgb = 0x1A9850, kUndecidedRgb = 0xE69F00, kWrongRgb = 0xD73027;
constexpr std::uint32_t kBpRgb = 0x2166AC, kKhRgb = 0xB2182B;

constexpr int kDefaultSamples = 100;

// What the three commands have in common.
struct ExperimentOptions {
  std::string net_file, pattern_file, csv_file, plot_file;
  Real6 Uref = 0.0L;        // the operation screen starts at 0
  Real6 NoiseLevel = 10.0L;  // confusion and hidden; noise goes through every k
  int samples = kDefaultSamples;
  std::uint64_t seed = 0;
  int jobs = 0;
};

int Usage(const char* command, const char* usage, const std::string& complaint) {
  return UsageMistake(std::string("algarismos ") + command, complaint, usage);
}

// The options every one of the three reads; needNet says whether --net is
// required (noise, confusion) or absent (hidden, which trains its own).
std::optional<std::string> ReadCommon(const ParsedOptions& parsed, bool needNet, ExperimentOptions& o) {
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  if (needNet) {
    if (!parsed.Has("net")) return "--net is missing";
    o.net_file = parsed.Get("net");
    if (o.net_file.empty()) return "--net needs a file name";
    o.pattern_file = parsed.Get("patterns", PatternFileNameFor(o.net_file));
  } else {
    if (!parsed.Has("patterns")) return "--patterns is missing";
    o.pattern_file = parsed.Get("patterns");
  }
  if (o.pattern_file.empty()) return "--patterns needs a file name";
  if (auto c = ReadUref(parsed, o.Uref)) return c;
  if (auto c = ReadNoise(parsed, o.NoiseLevel)) return c;
  if (auto c = ReadCount(parsed, "samples", 1, 1000000, o.samples)) return c;
  if (auto c = ReadSeed(parsed, o.seed)) return c;
  if (auto c = ReadJobs(parsed, o.jobs)) return c;
  if (parsed.Has("csv") && (o.csv_file = parsed.Get("csv")).empty()) return "--csv needs a file name";
  if (parsed.Has("plot") && (o.plot_file = parsed.Get("plot")).empty()) return "--plot needs a file name";
  const RunFile outputs[] = {{"--csv", o.csv_file}, {"--plot", o.plot_file}};
  const RunFile inputs[] = {{"network", o.net_file}, {"pattern", o.pattern_file}};
  return CheckRunFiles(outputs, inputs);
}

// The run's parameters, as the CSV's comment line and the PNG's text.
std::string Parameters(const char* command, const ExperimentOptions& o, bool withNoise, bool withNet = true) {
  std::string p = std::string("algarismos ") + command;
  if (withNet) p += " net=" + o.net_file;
  p += " patterns=" + o.pattern_file;
  if (withNoise) p += " noise=" + FormatSetting(o.NoiseLevel);
  p += " uref=" + FormatSetting(o.Uref) + " samples=" + std::to_string(o.samples) + " seed=" + std::to_string(o.seed);
  return p;
}

void TallyColumns(std::string& csv, const StageTally& t) {
  csv += "," + std::to_string(t.acer) + "," + std::to_string(t.duvi) + "," + std::to_string(t.erro);
}

}  // namespace

// ---- noise ----

int RunNoiseCommand(std::span<char* const> args) {
  static constexpr OptionSpec kSpecs[] = {{"net", true},  {"patterns", true}, {"uref", true}, {"samples", true},
                                          {"seed", true}, {"jobs", true},     {"csv", true},  {"plot", true}};
  ParsedOptions parsed;
  ExperimentOptions o;
  if (auto c = ParseOptions(args, kSpecs, parsed)) return Usage("noise", kNoiseUsage, *c);
  if (parsed.help) return PrintUsage(kNoiseUsage);
  if (auto c = ReadCommon(parsed, true, o)) return Usage("noise", kNoiseUsage, *c);

  NetworkState net;
  LoadNetworkFile(net, o.net_file);
  LoadPatternFile(net, o.pattern_file);
  if (!o.csv_file.empty()) CheckCanSave(o.csv_file);
  if (!o.plot_file.empty()) CheckCanSave(o.plot_file);
  ProgressBar progress("noise", "runs", std::chrono::seconds(1));
  const NoiseCurve curve = WithNumbersOf(o.net_file, [&] {
    return MeasureNoiseCurve(net, o.Uref, o.samples, o.seed, o.jobs,
                             [&](int done, int total) { progress.Show(done, total); });
  });

  const std::string parameters = Parameters("noise", o, false);
  std::string csv = "# " + parameters + "\nk,digit,stage,correct,no_decision,wrong\n";
  for (int k = 0; k <= kMaxFlippedPixels; ++k) {
    for (int d = 0; d <= kDigits; ++d) {
      const Tallies t = d < kDigits ? curve.cells[k][d] : curve.Overall(k);
      const std::string head = std::to_string(k) + "," + (d < kDigits ? std::to_string(d) : "all");
      csv += head + ",bp";
      TallyColumns(csv, t.bp);
      csv += "\n" + head + ",kh";
      TallyColumns(csv, t.kh);
      csv += "\n";
    }
  }

  if (!o.plot_file.empty()) {
    Figure f;
    f.title = {"Recognition against flipped pixels", "net " + o.net_file + ", patterns " + o.pattern_file +
                                                          ", Uref " + FormatSetting(o.Uref) + ", " +
                                                          std::to_string(o.samples) + " samples per digit and k, seed " +
                                                          std::to_string(o.seed)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    LinePanel p;
    p.xLabel = "pixels flipped (k)";
    p.yLabel = "samples (%)";
    p.xMin = 0;
    p.xMax = kMaxFlippedPixels;
    p.yMin = 0;
    p.yMax = 100;
    std::vector<Series> s = {Line("BP correct", kCorrectRgb, LineStyle::Solid),
                             Line("BP no decision", kUndecidedRgb, LineStyle::Solid),
                             Line("BP wrong", kWrongRgb, LineStyle::Solid),
                             Line("BP+KH correct", kCorrectRgb, LineStyle::Dashed),
                             Line("BP+KH no decision", kUndecidedRgb, LineStyle::Dashed),
                             Line("BP+KH wrong", kWrongRgb, LineStyle::Dashed)};
    for (int k = 0; k <= kMaxFlippedPixels; ++k) {
      const Tallies t = curve.Overall(k);
      const int n = t.bp.Total();
      const int v[6] = {t.bp.acer, t.bp.duvi, t.bp.erro, t.kh.acer, t.kh.duvi, t.kh.erro};
      for (int i = 0; i < 6; ++i) {
        s[i].x.push_back(k);
        s[i].y.push_back(Percent(v[i], n));
      }
    }
    p.series = std::move(s);
    f.lines.push_back(std::move(p));
    SaveFigure(f, o.plot_file);
  }
  WriteCsv(o.csv_file, csv);
  return 0;
}

// ---- confusion ----

int RunConfusionCommand(std::span<char* const> args) {
  static constexpr OptionSpec kSpecs[] = {{"net", true},     {"patterns", true}, {"noise", true},
                                          {"uref", true},    {"samples", true},  {"seed", true},
                                          {"jobs", true},    {"csv", true},      {"plot", true}};
  ParsedOptions parsed;
  ExperimentOptions o;
  if (auto c = ParseOptions(args, kSpecs, parsed)) return Usage("confusion", kConfusionUsage, *c);
  if (parsed.help) return PrintUsage(kConfusionUsage);
  if (auto c = ReadCommon(parsed, true, o)) return Usage("confusion", kConfusionUsage, *c);

  NetworkState net;
  LoadNetworkFile(net, o.net_file);
  LoadPatternFile(net, o.pattern_file);
  if (!o.csv_file.empty()) CheckCanSave(o.csv_file);
  if (!o.plot_file.empty()) CheckCanSave(o.plot_file);
  const int k = NoisyPixelCount(o.NoiseLevel);
  ProgressBar progress("confusion", "runs", std::chrono::seconds(1));
  const Confusion c = WithNumbersOf(o.net_file, [&] {
    return MeasureConfusion(net, k, o.Uref, o.samples, o.seed, o.jobs,
                            [&](int done, int total) { progress.Show(done, total); });
  });

  const std::string parameters = Parameters("confusion", o, true);
  std::string csv = "# " + parameters + "\nstage,digit";
  for (int d = 0; d < kDigits; ++d) csv += ",decided_" + std::to_string(d);
  csv += ",no_decision\n";
  for (const auto& [stage, m] : {std::pair{"bp", &c.bp}, std::pair{"kh", &c.kh}})
    for (int d = 0; d < kDigits; ++d) {
      csv += std::string(stage) + "," + std::to_string(d);
      for (int n : (*m)[d]) csv += "," + std::to_string(n);
      csv += "\n";
    }

  if (!o.plot_file.empty()) {
    Figure f;
    f.title = {"Confusion matrices", "net " + o.net_file + ", noise " + FormatSetting(o.NoiseLevel) + "% (" +
                                         std::to_string(k) + " pixels), Uref " + FormatSetting(o.Uref) + ", " +
                                         std::to_string(o.samples) + " samples per digit, seed " +
                                         std::to_string(o.seed)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    for (const auto& [stage, m] : {std::pair{"BP", &c.bp}, std::pair{"BP+KH", &c.kh}}) {
      MatrixPanel p;
      p.title = stage;
      p.xLabel = "decided digit (- no decision)";
      p.yLabel = "true digit";
      for (int d = 0; d < kDigits; ++d) p.columns.push_back(std::to_string(d));
      p.columns.push_back("-");
      for (int d = 0; d < kDigits; ++d) {
        p.rows.push_back(std::to_string(d));
        std::vector<double> share;
        std::vector<std::string> text;
        for (int n : (*m)[d]) {
          share.push_back(static_cast<double>(n) / o.samples);
          text.push_back(n ? std::to_string(n) : "");
        }
        p.share.push_back(std::move(share));
        p.text.push_back(std::move(text));
      }
      f.matrices.push_back(std::move(p));
    }
    SaveFigure(f, o.plot_file);
  }
  WriteCsv(o.csv_file, csv);
  return 0;
}

// ---- hidden ----

int RunHiddenCommand(std::span<char* const> args) {
  static constexpr OptionSpec kSpecs[] = {{"patterns", true}, {"hidden", true}, {"seeds", true}, {"noise", true},
                                          {"uref", true},     {"samples", true}, {"seed", true}, {"jobs", true},
                                          {"csv", true},      {"plot", true}};
  constexpr int kDefaultSeeds = 3, kDefaultHiddenSamples = 50;
  ParsedOptions parsed;
  ExperimentOptions o;
  o.samples = kDefaultHiddenSamples;
  if (auto c = ParseOptions(args, kSpecs, parsed)) return Usage("hidden", kHiddenUsage, *c);
  if (parsed.help) return PrintUsage(kHiddenUsage);
  if (auto c = ReadCommon(parsed, false, o)) return Usage("hidden", kHiddenUsage, *c);
  int seeds = kDefaultSeeds;
  if (auto c = ReadCount(parsed, "seeds", 1, 1000, seeds)) return Usage("hidden", kHiddenUsage, *c);
  int low = 1, high = kHidden;
  if (parsed.Has("hidden")) {
    // "4" or "2..6"
    const std::string text = parsed.Get("hidden");
    const auto dots = text.find("..");
    const auto a = ParseWholeNumber(text.substr(0, dots), 1, kHidden);
    const auto b = dots == std::string::npos ? a : ParseWholeNumber(text.substr(dots + 2), 1, kHidden);
    if (!a || !b || *a > *b)
      return Usage("hidden", kHiddenUsage, "--hidden needs a size 1 to 10 or a range such as 2..6, not '" + text + "'");
    low = static_cast<int>(*a);
    high = static_cast<int>(*b);
  }

  NetworkState patterns;
  LoadPatternFile(patterns, o.pattern_file);
  if (!o.csv_file.empty()) CheckCanSave(o.csv_file);
  if (!o.plot_file.empty()) CheckCanSave(o.plot_file);
  const int k = NoisyPixelCount(o.NoiseLevel);
  ProgressBar progress("hidden", "runs", std::chrono::seconds(1));
  const std::vector<HiddenRun> runs =
      MeasureHiddenSizes(patterns.patterns, low, high, seeds, k, o.Uref, o.samples, o.seed, o.jobs,
                         [&](int done, int total) { progress.Show(done, total); });

  const std::string parameters = Parameters("hidden", o, true, false) + " hidden=" + std::to_string(low) + ".." +
                                 std::to_string(high) + " seeds=" + std::to_string(seeds);
  std::string csv = "# " + parameters + "\nhidden,run,seed,stage,correct,no_decision,wrong\n";
  for (const HiddenRun& r : runs) {
    const std::string head = std::to_string(r.hidden) + "," + std::to_string(r.seedIndex) + "," +
                             std::to_string(r.seed);
    csv += head + ",bp";
    TallyColumns(csv, r.tallies.bp);
    csv += "\n" + head + ",kh";
    TallyColumns(csv, r.tallies.kh);
    csv += "\n";
  }

  if (!o.plot_file.empty()) {
    Figure f;
    f.title = {"Recognition against hidden neurons",
               "patterns " + o.pattern_file + ", " + std::to_string(seeds) + " seeds per size, noise " +
                   FormatSetting(o.NoiseLevel) + "% (" + std::to_string(k) + " pixels), Uref " +
                   FormatSetting(o.Uref) + ", " + std::to_string(o.samples) + " samples per digit, seed " +
                   std::to_string(o.seed)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    LinePanel p;
    p.xLabel = "hidden neurons";
    p.yLabel = "samples (%), mean and range over seeds";
    p.xMin = low - 0.5;
    p.xMax = high + 0.5;
    p.yMin = 0;
    p.yMax = 100;
    Series bpCorrect = Line("BP correct", kBpRgb, LineStyle::Solid);
    Series khCorrect = Line("BP+KH correct", kKhRgb, LineStyle::Solid);
    Series bpWrong = Line("BP wrong", kBpRgb, LineStyle::Dashed);
    Series khWrong = Line("BP+KH wrong", kKhRgb, LineStyle::Dashed);
    for (int h = low; h <= high; ++h) {
      struct Acc {
        double sum = 0, low = 101, high = -1;
        void Add(double v) {
          sum += v;
          low = std::min(low, v);
          high = std::max(high, v);
        }
      } bc, kc, bw, kw;
      for (const HiddenRun& r : runs) {
        if (r.hidden != h) continue;
        const int n = r.tallies.bp.Total();
        bc.Add(Percent(r.tallies.bp.acer, n));
        kc.Add(Percent(r.tallies.kh.acer, n));
        bw.Add(Percent(r.tallies.bp.erro, n));
        kw.Add(Percent(r.tallies.kh.erro, n));
      }
      for (auto [s, a] : {std::pair{&bpCorrect, &bc}, std::pair{&khCorrect, &kc}, std::pair{&bpWrong, &bw},
                          std::pair{&khWrong, &kw}}) {
        s->x.push_back(h);
        s->y.push_back(a->sum / seeds);
        s->low.push_back(a->low);
        s->high.push_back(a->high);
      }
    }
    p.series = {bpCorrect, khCorrect, bpWrong, khWrong};
    f.lines.push_back(std::move(p));
    SaveFigure(f, o.plot_file);
  }
  WriteCsv(o.csv_file, csv);
  return 0;
}

}  // namespace alg
