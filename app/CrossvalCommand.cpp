#include "app/CrossvalCommand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "base/FileNames.h"
#include "base/Messages.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "net/Training.h"
#include "plot/Figure.h"

namespace alg {

namespace {

constexpr int kDefaultCrossSeeds = 3, kDefaultCrossSamples = 50;

constexpr OptionSpec kCrossvalOptions[] = {
    {"patterns", true, "FILE",
     TrMark(
         "a pattern file, one person's digits, or a folder of them (its *.pad files in the byte order of their names): "
         "two or more, each held out in turn while the network trains on the others"),
     Need::Required, true},
    {"hidden", true, "N", TrMark("hidden neurons, 1 to 10 (default 10)")},
    {"iterations", true, "N", TrMark("training iterations of each network, 1 to 20000 (default 20000)")},
    {"seeds", true, "K",
     TrMark("networks trained for each held-out file, each from its own seed, 1 to 1000 (default 3)")},
    {"folds", true, "K",
     TrMark(
         "hold out K groups of consecutive files instead of each file, K from 2 to the files' number and dividing it "
         "(default: each file alone)")},
    kNoiseOption,
    kUrefOption,
    {"samples", true, "N", TrMark("noisy samples of each held-out digit for each network, 1 to 1000000 (default 50)")},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    {"plot", true, "FILE", TrMark("the chart, 800x640, of the type its name ends in: {pictures} (default: none)")},
    kQuietOption,
};

// The chart's size: two panels one above the other.
constexpr int kCrossvalChartHeight = 640;

// A mean as the table gives it: whole when it is, else six digits.
std::string MeanText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// A field of the CSV, in double quotes when it holds one, a comma or a
// line end.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The two tests of a held-out set.
enum class HeldOutTest { Clean, Noisy };
constexpr HeldOutTest kHeldOutTests[] = {HeldOutTest::Clean, HeldOutTest::Noisy};

const StageTally& TallyOf(const HeldOutRun& r, HeldOutTest test, bool competitive) {
  const Tallies& t = test == HeldOutTest::Clean ? r.clean : r.noisy;
  return competitive ? t.kh : t.bp;
}

// The three counts of an outcome's tally in the order correct, no
// decision, wrong.
std::array<int, 3> Counts(const StageTally& t) { return {t.acer, t.duvi, t.erro}; }

// Mean and range over the seeds of each count, for one held-out set or,
// with set -1, for the mean over all the sets at each seed.
std::array<Spread, 3> SpreadOver(const std::vector<HeldOutRun>& runs, int sets, int seeds, int set, HeldOutTest test,
                                 bool competitive) {
  std::array<Spread, 3> out;
  for (int outcome = 0; outcome < 3; ++outcome) {
    std::vector<double> perSeed(static_cast<std::size_t>(seeds), 0.0);
    for (const HeldOutRun& r : runs)
      if (set < 0 || r.heldOut == set)
        perSeed[static_cast<std::size_t>(r.seedIndex)] += Counts(TallyOf(r, test, competitive))[outcome];
    if (set < 0)
      for (double& v : perSeed) v /= sets;
    out[static_cast<std::size_t>(outcome)] = SpreadOf(perSeed);
  }
  return out;
}

// crossval's options: the experiments' and its own.
struct CrossvalOptions {
  ExperimentOptions o;
  int seeds = kDefaultCrossSeeds, hidden = kHidden, iterations = kTrainingIterations;
  int folds = 0;     // --folds, 0 for each file alone
  int foldSize = 1;  // files held out together

  int Groups() const { return static_cast<int>(o.patternFiles.size()) / foldSize; }
  // What the table and the chart call held-out group g: its file, or its
  // first and last file.
  std::string GroupName(int g, bool shortName) const {
    auto name = [&](int k) {
      const std::string onDisk = NameOnDisk(o.patternFiles[static_cast<std::size_t>(k)]);
      return shortName ? std::filesystem::path(onDisk).filename().string() : onDisk;
    };
    if (foldSize == 1) return name(g);
    return name(g * foldSize) + ".." + std::filesystem::path(name(g * foldSize + foldSize - 1)).filename().string();
  }
};

Complaint ReadCrossvalOptions(const ParsedOptions& parsed, CrossvalOptions& x) {
  ExperimentOptions& o = x.o;
  o.samples = kDefaultCrossSamples;
  if (auto c = ReadManyFilesExperimentOptions(parsed, o)) return c;
  if (o.patternFiles.size() < 2)
    return Tr("two --patterns files or more are needed: each is held out while the network trains on the others");
  // One file named twice (another spelling, a link) would test a held-out
  // copy on digits the network trained on: files are told apart by what
  // they are, as the outputs are.
  if (const auto same = FirstSameFiles(o.patternFiles))
    return TrFill(
        "--patterns {first} and --patterns {second} name the same file: held out, its digits would be "
        "tested on a network trained on them",
        {{"first", o.patternFiles[same->first]}, {"second", o.patternFiles[same->second]}});
  if (auto c = ReadCount(parsed, "seeds", 1, 1000, x.seeds)) return c;
  const long files = static_cast<long>(o.patternFiles.size());
  if (auto c = ReadCount(parsed, "folds", 2, files, x.folds)) return c;
  if (x.folds > 0) {
    if (files % x.folds != 0)
      return TrFill("--folds {folds} does not divide the {count} pattern files into folds of one size",
                    {{"folds", std::to_string(x.folds)}, {"count", std::to_string(files)}});
    x.foldSize = static_cast<int>(files / x.folds);
  }
  if (auto c = ReadCount(parsed, "hidden", 1, kHidden, x.hidden)) return c;
  return ReadCount(parsed, "iterations", 1, kTrainingIterations, x.iterations);
}

// The spreads of each held-out set and of the mean over the sets (the
// last), by test and stage, worked out once for the table and the chart.
class HeldOutSpreads {
 public:
  HeldOutSpreads(const std::vector<HeldOutRun>& runs, int sets, int seeds)
      : spreads_(static_cast<std::size_t>(sets) + 1) {
    for (int set = 0; set <= sets; ++set)
      for (const HeldOutTest test : kHeldOutTests)
        for (const bool competitive : {false, true})
          At(set, test, competitive) = SpreadOver(runs, sets, seeds, set == sets ? -1 : set, test, competitive);
  }
  // Of set number sets: of the mean over the sets.
  const std::array<Spread, 3>& Of(int set, HeldOutTest test, bool competitive) const {
    return spreads_[static_cast<std::size_t>(set)][test == HeldOutTest::Noisy ? 1 : 0][competitive ? 1 : 0];
  }

 private:
  std::array<Spread, 3>& At(int set, HeldOutTest test, bool competitive) {
    return spreads_[static_cast<std::size_t>(set)][test == HeldOutTest::Noisy ? 1 : 0][competitive ? 1 : 0];
  }
  std::vector<std::array<std::array<std::array<Spread, 3>, 2>, 2>> spreads_;
};

// The run's parameters, as the CSV's comment line and the chart's text.
std::string CrossvalParameters(const CrossvalOptions& x) {
  const ExperimentOptions& o = x.o;
  std::string parameters = "algarismos crossval";
  for (const std::string& file : o.patternFiles) parameters += " patterns=" + NameOnDisk(file);
  parameters += " hidden=" + std::to_string(x.hidden) + " iterations=" + std::to_string(x.iterations) +
                " noise=" + FormatSetting(o.NoiseLevel) + " uref=" + FormatSetting(o.Uref) +
                " samples=" + std::to_string(o.samples) + " seeds=" + std::to_string(x.seeds) +
                (x.folds > 0 ? " folds=" + std::to_string(x.folds) : std::string()) + " seed=" + std::to_string(o.seed);
  return parameters;
}

// For each held-out set its networks, one row per test and stage with
// the network's seed (train --patterns with the other files and --seed
// trains it again), then the mean of each count over the seeds and its
// range; last the same for the mean over the sets ("all").
std::string CrossvalTable(const CrossvalOptions& x, const std::string& parameters, const std::vector<HeldOutRun>& runs,
                          const HeldOutSpreads& spreads) {
  const ExperimentOptions& o = x.o;
  const int count = x.Groups();
  std::string csv = "# " + parameters + "\nheld_out,patterns,run,seed,test,stage,samples,correct,no_decision,wrong\n";
  auto addRows = [&](const std::string& head, auto&& counts) {
    for (const HeldOutTest test : kHeldOutTests)
      for (const bool competitive : {false, true}) {
        csv += head + "," + (test == HeldOutTest::Clean ? "clean" : "noisy") + "," + (competitive ? "kh" : "bp") + "," +
               std::to_string((test == HeldOutTest::Clean ? kDigits : kDigits * o.samples) * x.foldSize);
        for (const std::string& c : counts(test, competitive)) csv += "," + c;
        csv += "\n";
      }
  };
  for (int set = 0; set <= count; ++set) {
    const bool all = set == count;
    // The first two columns: the held-out set's number and name.
    const std::string heldOut = all ? "all," : std::to_string(set + 1) + "," + CsvField(x.GroupName(set, false));
    if (!all)
      for (const HeldOutRun& r : runs) {
        if (r.heldOut != set) continue;
        addRows(heldOut + "," + std::to_string(r.seedIndex) + "," + std::to_string(r.seed),
                [&](HeldOutTest test, bool competitive) {
                  std::vector<std::string> out;
                  for (int n : Counts(TallyOf(r, test, competitive))) out.push_back(std::to_string(n));
                  return out;
                });
      }
    // (Named apart: a lambda cannot capture a structured binding here.)
    for (const auto& spreadPart :
         {std::pair{"mean", &Spread::mean}, std::pair{"low", &Spread::low}, std::pair{"high", &Spread::high}}) {
      const auto part = spreadPart.second;
      addRows(heldOut + "," + spreadPart.first + ",", [&](HeldOutTest test, bool competitive) {
        std::vector<std::string> out;
        for (const Spread& spread : spreads.Of(set, test, competitive)) out.push_back(MeanText(spread.*part));
        return out;
      });
    }
  }
  return csv;
}

// The chart: a panel for each test, in each a group of six bars for each
// held-out set and one for their mean.
Figure CrossvalChart(const CrossvalOptions& x, const std::string& parameters, const HeldOutSpreads& spreads) {
  const ExperimentOptions& o = x.o;
  const int count = x.Groups(), k = NoisyPixelCount(o.NoiseLevel);
  Figure f;
  f.layout = PanelLayout::Stacked;
  f.height = kCrossvalChartHeight;
  f.textSize = 0.85;  // room for the legend's longest name beside the panels
  f.title = {Tr("Digits of a hand left out of the training"),
             TrFill(x.seeds == 1 ? TrMark("networks trained on the other files: {hidden} hidden neurons, {iterations} "
                                          "iterations, {seeds} seed from seed {seed}, Uref {uref}")
                                 : TrMark("networks trained on the other files: {hidden} hidden neurons, {iterations} "
                                          "iterations, {seeds} seeds from seed {seed}, Uref {uref}"),
                    {{"hidden", std::to_string(x.hidden)},
                     {"iterations", std::to_string(x.iterations)},
                     {"seeds", std::to_string(x.seeds)},
                     {"seed", std::to_string(o.seed)},
                     {"uref", FormatSetting(o.Uref)}})};
  f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
  // A group's bars: the network's three outcomes, then the competitive
  // stage's.
  constexpr double kBarWidth = 0.13;
  constexpr Outcome kOutcomes[] = {Outcome::Correct, Outcome::Undecided, Outcome::Wrong};
  const char* const kOutcomeNames[] = {Tr("correct"), Tr("no decision"), Tr("wrong")};
  for (const HeldOutTest test : kHeldOutTests) {
    LinePanel p;
    p.title = test == HeldOutTest::Clean
                  ? std::string(Tr("its ten digits as drawn"))
                  : TrFill("{samples} noisy copies of each, {pixels} pixels flipped (noise {noise}%)",
                           {{"samples", std::to_string(o.samples)},
                            {"pixels", std::to_string(k)},
                            {"noise", FormatSetting(o.NoiseLevel)}});
    p.xLabel = Tr("held-out pattern file");
    p.yLabel = x.seeds == 1 ? Tr("samples (%)") : Tr("samples (%), mean and range");
    p.xMin = -0.6;
    p.xMax = count + 0.6;
    p.yMin = 0;
    p.yMax = 104;
    p.yTick = 20;
    for (int set = 0; set <= count; ++set)
      p.xNames.emplace_back(set, set == count ? std::string(Tr("mean")) : x.GroupName(set, true));
    // The legend's one order (OutcomeLines): BP's outcomes, then BP+KH's.
    for (const bool competitive : {false, true})
      for (int outcome = 0; outcome < 3; ++outcome) {
        // The legend once, on the first panel.
        const std::string name = test == HeldOutTest::Clean
                                     ? std::string(competitive ? "BP+KH " : "BP ") + kOutcomeNames[outcome]
                                     : std::string();
        Series s = OutcomeBars(name, kOutcomes[outcome], competitive, kBarWidth);
        const double offset = ((competitive ? 3 : 0) + outcome - 2.5) * kBarWidth;
        const double samples = (test == HeldOutTest::Clean ? kDigits : kDigits * o.samples) * x.foldSize;
        for (int set = 0; set <= count; ++set) {
          const Spread& spread = spreads.Of(set, test, competitive)[static_cast<std::size_t>(outcome)];
          s.x.push_back(set + offset);
          s.y.push_back(100.0 * spread.mean / samples);
          s.low.push_back(100.0 * spread.low / samples);
          s.high.push_back(100.0 * spread.high / samples);
        }
        p.series.push_back(std::move(s));
      }
    f.lines.push_back(std::move(p));
  }
  return f;
}

}  // namespace

const CommandHelp kCrossvalCommand = {"algarismos crossval", kCrossvalUsage, kCrossvalOptions};

int RunCrossvalCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  CrossvalOptions x;
  if (const auto done = StartCommand(args, kCrossvalCommand, parsed, x, ReadCrossvalOptions)) return *done;
  ExperimentOptions& o = x.o;

  std::vector<PatternSet> sets;
  WithFileAdvice(kCrossvalCommand.who, parsed, [&] { sets = LoadPatternSets(o.patternFiles); });
  ProgressBar progress("crossval", Tr("runs"), std::chrono::seconds(1), o.quiet);
  const std::vector<HeldOutRun> runs =
      MeasureHeldOutFolds(sets, x.foldSize, x.hidden, x.iterations, x.seeds, NoisyPixelCount(o.NoiseLevel), o.Uref,
                          o.samples, o.seed, o.jobs, [&](int done, int total) { progress.Show(done, total); });

  const HeldOutSpreads spreads(runs, x.Groups(), x.seeds);
  const std::string parameters = CrossvalParameters(x);
  const std::string csv = CrossvalTable(x, parameters, runs, spreads);
  if (!o.plotFile.empty()) SaveFigure(CrossvalChart(x, parameters, spreads), o.outputs.Target(o.plotFile));
  WriteTable(o, csv);
  return 0;
}

}  // namespace alg
