/*
 * Trains networks over a range of hidden sizes and reports how well they recognise noisy digits.
 * RunHiddenCommand has the options read, loads the patterns once and leaves the whole measurement
 * to MeasureHiddenSizes. The list of runs it returns feeds two outputs: a CSV with one row for BP
 * and one for KH per run and, when a plot file was named, a chart of the mean and range for each
 * size. The options come first because they fix the sizes, seeds and noise and judge the output
 * names before the long work starts.
 */
#include "app/HiddenCommand.h"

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

constexpr int kDefaultSeeds = 3, kDefaultHiddenSamples = 50;

constexpr OptionSpec kHiddenOptions[] = {
    {"patterns", true, "FILE", TrMark("the pattern file"), Need::Required},
    {"hidden", true, "H", TrMark("the hidden sizes: one, 1 to 10, or a range such as 2..6 (default 1..10)")},
    {"seeds", true, "N", TrMark("networks trained for each size, each from its own seed, 1 to 1000 (default 3)")},
    kNoiseOption,
    kUrefOption,
    {"samples", true, "N", TrMark("noisy samples of each digit for each network, 1 to 1000000 (default 50)")},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    kPlotOption,
    kQuietOption,
};

}  // namespace

const CommandHelp kHiddenCommand = {"algarismos hidden", kHiddenUsage, kHiddenOptions};

namespace {

// hidden's options: the experiments' and its own.
struct HiddenOptions {
  ExperimentOptions o;
  int seeds = kDefaultSeeds, low = 1, high = kHidden;
};

Complaint ReadHiddenOptions(const ParsedOptions& parsed, HiddenOptions& h) {
  // Set before the shared reader runs: afterwards it would replace the number that --samples gave.
  h.o.samples = kDefaultHiddenSamples;
  if (auto c = ReadExperimentOptions(parsed, h.o)) return c;
  if (auto c = ReadCount(parsed, "seeds", 1, 1000, h.seeds)) return c;
  return ReadCountRange(parsed, "hidden", 1, kHidden, h.low, h.high);
}

}  // namespace

int RunHiddenCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  HiddenOptions options;
  if (const auto done = StartCommand(args, kHiddenCommand, parsed, options, ReadHiddenOptions)) return *done;
  ExperimentOptions& o = options.o;
  const int seeds = options.seeds, low = options.low, high = options.high;

  NetworkState patterns;
  WithFileAdvice(kHiddenCommand.who, parsed, [&] { SayFileNote(LoadPatternFile(patterns, o.patternFile)); });
  // The noise is a percentage of the 54 pixels but is applied as a whole number of them: 10 gives
  // 5.
  const int k = NoisyPixelCount(o.NoiseLevel);
  ProgressBar progress("hidden", Tr("runs"), std::chrono::seconds(1), o.quiet);
  const std::vector<HiddenRun> runs =
      MeasureHiddenSizes(patterns.patterns, low, high, seeds, k, o.Uref, o.samples, o.seed, o.jobs,
                         [&](int done, int total) { progress.Show(done, total); });

  // The range and seed count are appended here because the shared Parameters does not know them;
  // the same text opens the CSV and goes into the picture's Comment.
  const std::string parameters = Parameters("hidden", o, true, false) + " hidden=" + std::to_string(low) + ".." +
                                 std::to_string(high) + " seeds=" + std::to_string(seeds);
  std::string csv = "# " + parameters + "\nhidden,run,seed,stage,correct,no_decision,wrong\n";
  for (const HiddenRun& r : runs) {
    const std::string head =
        std::to_string(r.hidden) + "," + std::to_string(r.seedIndex) + "," + std::to_string(r.seed);
    csv += head + ",bp";
    TallyColumns(csv, r.tallies.bp);
    csv += "\n" + head + ",kh";
    TallyColumns(csv, r.tallies.kh);
    csv += "\n";
  }

  if (!o.plotFile.empty()) {
    Figure f;
    f.title = {Tr("Recognition against hidden neurons"),
               TrFill("patterns {patterns}, {seeds} seeds per size, noise {noise}% ({pixels} pixels), Uref {uref}, "
                      "{samples} samples per digit, seed {seed}",
                      {{"patterns", NameOnDisk(o.patternFile)},
                       {"seeds", std::to_string(seeds)},
                       {"noise", FormatSetting(o.NoiseLevel)},
                       {"pixels", std::to_string(k)},
                       {"uref", FormatSetting(o.Uref)},
                       {"samples", std::to_string(o.samples)},
                       {"seed", std::to_string(o.seed)}})};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    LinePanel p;
    p.xLabel = Tr("hidden neurons");
    p.yLabel = Tr("samples (%), mean and range over seeds");
    // Half a size of margin on both sides: 1..10 is drawn from 0.5 to 10.5, and a single size
    // still gets an axis of width 1.
    p.xMin = low - 0.5;
    p.xMax = high + 0.5;
    p.xTick = 1;  // the sizes are whole numbers
    PercentAxis(p);
    // Each stage's correct, no decision and wrong, BP's first.
    std::vector<Series> s = OutcomeLines({Outcome::Correct, Outcome::Undecided, Outcome::Wrong});
    for (int h = low; h <= high; ++h) {
      std::array<std::vector<double>, 6> shares;  // in the order of s
      for (const HiddenRun& r : runs) {
        if (r.hidden != h) continue;
        const int n = r.tallies.bp.Total();
        // These six must stay in the order of the series in s, as only the index ties a count to
        // its line. BP's total divides KH's counts too, so KH's shares hold only while both stages
        // tally equally many samples.
        const int v[6] = {r.tallies.bp.acer, r.tallies.bp.duvi, r.tallies.bp.erro,
                          r.tallies.kh.acer, r.tallies.kh.duvi, r.tallies.kh.erro};
        for (int i = 0; i < 6; ++i) shares[static_cast<std::size_t>(i)].push_back(Percent(v[i], n));
      }
      for (std::size_t i = 0; i < 6; ++i) {
        // SpreadOf needs at least one value, so runs must hold a run for each size from low to
        // high.
        const Spread spread = SpreadOf(shares[i]);
        s[i].x.push_back(h);
        s[i].y.push_back(spread.mean);
        s[i].low.push_back(spread.low);
        s[i].high.push_back(spread.high);
      }
    }
    p.series = std::move(s);
    f.lines.push_back(std::move(p));
    // The chart is saved before the table is written, so a chart that fails to save ends the
    // command without a table.
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

}  // namespace alg
