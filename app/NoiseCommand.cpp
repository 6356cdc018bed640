/*
 * Measures how recognition holds up as pixels are flipped, and writes the tallies as a CSV table
 * and, if asked, a chart. The options fill one settings object, the network and the patterns go
 * into one NetworkState, and the measured curve feeds both outputs. Mistakes on the command line
 * return early with an exit code, before any file is loaded.
 */
#include "app/NoiseCommand.h"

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

constexpr OptionSpec kNoiseOptions[] = {
    kNetOption,
    kPatternsOption,
    kUrefOption,
    {"samples", true, "N", TrMark("noisy samples of each digit at each number of pixels, 1 to 1000000 (default 100)")},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    kPlotOption,
    kQuietOption,
};

}  // namespace

// Only views the option table and the usage text, so both need static storage.
const CommandHelp kNoiseCommand = {"algarismos noise", kNoiseUsage, kNoiseOptions};

int RunNoiseCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  ExperimentOptions o;
  if (const auto done = StartCommand(args, kNoiseCommand, parsed, o, ReadExperimentOptions)) return *done;
  if (const auto code = SayMissingPatterns(kNoiseCommand.who, parsed, o.netFile, o.patternFile)) return *code;

  // Both files load into the same state, the network first.
  NetworkState net;
  WithFileAdvice(kNoiseCommand.who, parsed, [&] {
    SayFileNote(LoadNetworkFile(net, o.netFile));
    SayFileNote(LoadPatternFile(net, o.patternFile));
  });
  ProgressBar progress("noise", Tr("runs"), std::chrono::seconds(1), o.quiet);
  const NoiseCurve curve = WithNumbersOf(o.netFile, [&] {
    return MeasureNoiseCurve(net, o.Uref, o.samples, o.seed, o.jobs,
                             [&](int done, int total) { progress.Show(done, total); });
  });

  const std::string parameters = Parameters("noise", o, false);
  std::string csv = "# " + parameters + "\nk,digit,stage,correct,no_decision,wrong\n";
  for (int k = 0; k <= kMaxFlippedPixels; ++k) {
    // The loop runs one past the last digit: d == kDigits is the extra row named "all", taken from
    // Overall(k). For k = 3 it gives "3,all,bp" and "3,all,kh".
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

  if (!o.plotFile.empty()) {
    Figure f;
    f.title = {Tr("Recognition against flipped pixels"),
               TrFill("net {net}, patterns {patterns}, Uref {uref}, {samples} samples per digit and k, seed {seed}",
                      {{"net", NameOnDisk(o.netFile)},
                       {"patterns", NameOnDisk(o.patternFile)},
                       {"uref", FormatSetting(o.Uref)},
                       {"samples", std::to_string(o.samples)},
                       {"seed", std::to_string(o.seed)}})};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    LinePanel p;
    p.xLabel = Tr("pixels flipped (k)");
    p.yLabel = Tr("samples (%)");
    // Half a step of margin on each side keeps the points at the first and last k off the frame.
    p.xMin = -0.5;
    p.xMax = kMaxFlippedPixels + 0.5;
    p.xTick = 2;
    PercentAxis(p);
    std::vector<Series> s = OutcomeLines({Outcome::Correct, Outcome::Undecided, Outcome::Wrong});
    for (int k = 0; k <= kMaxFlippedPixels; ++k) {
      const Tallies t = curve.Overall(k);
      // The bp total also divides the kh counts, so both stages must have tallied the same number
      // of samples.
      const int n = t.bp.Total();
      // Paired with the series by position alone: bp then kh, each in the order of outcomes asked
      // of OutcomeLines.
      const int v[6] = {t.bp.acer, t.bp.duvi, t.bp.erro, t.kh.acer, t.kh.duvi, t.kh.erro};
      for (int i = 0; i < 6; ++i) {
        s[i].x.push_back(k);
        s[i].y.push_back(Percent(v[i], n));
      }
    }
    p.series = std::move(s);
    f.lines.push_back(std::move(p));
    // Saved before the table, so a chart that throws leaves the table unwritten.
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

}  // namespace alg
