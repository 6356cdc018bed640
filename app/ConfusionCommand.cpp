/*
 * Runs a saved network over digit patterns, counts for each true digit what each of two stages
 * decided, and reports the counts as a CSV table and, on request, a picture. One pattern file is
 * measured on noisy samples by MeasureConfusion; several files are measured here, each clean digit
 * evaluated once. Both ways fill the same Confusion, and o.samples ends up as the total of a row,
 * so the table and the picture are built by common code afterwards. The options must be read and
 * the files loaded before either measurement.
 */
#include "app/ConfusionCommand.h"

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
#include "net/PatternEvaluation.h"
#include "net/Training.h"
#include "plot/Figure.h"

namespace alg {

namespace {

constexpr OptionSpec kConfusionOptions[] = {
    kNetOption,
    {"patterns", true, "FILE",
     TrMark("its pattern file (default: the network's name with .PAD); a folder of them (its *.pad files), or several "
            "--patterns, gives the matrix of all their clean digits"),
     Need::Optional, true},
    kNoiseOption,
    kUrefOption,
    {"samples", true, "N", TrMark("noisy samples of each digit, 1 to 1000000 (default 100)")},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    kPlotOption,
    {"percent", false, nullptr,
     TrMark("each row in per cent of its digit's samples, in the table with one decimal (default: counts)")},
    kQuietOption,
};

}  // namespace

const CommandHelp kConfusionCommand = {"algarismos confusion", kConfusionUsage, kConfusionOptions};

int RunConfusionCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  ExperimentOptions o;
  // A value here means the command has already ended, and it is the exit code to hand back.
  if (const auto done = StartCommand(args, kConfusionCommand, parsed, o, ReadManyFilesExperimentOptions)) return *done;
  if (const auto code = SayMissingPatterns(kConfusionCommand.who, parsed, o.netFile, o.patternFile)) return *code;

  NetworkState net;
  // Many files: the clean digits of them all, each decided once.
  const bool many = o.patternFiles.size() > 1;
  // Refused before any file is loaded: the clean count uses neither option, and o.samples is
  // overwritten with the number of files further down.
  if (many && (parsed.Has("noise") || parsed.Has("samples")))
    return CommandMistake(kConfusionCommand,
                          Tr("over many pattern files the matrix counts their clean digits: no --noise, no --samples"));
  std::vector<PatternSet> sets;
  WithFileAdvice(kConfusionCommand.who, parsed, [&] {
    SayFileNote(LoadNetworkFile(net, o.netFile));
    if (many)
      sets = LoadPatternSets(o.patternFiles);
    else
      SayFileNote(LoadPatternFile(net, o.patternFile));
  });
  // Used only with a single pattern file, for the measurement and the picture's subtitle.
  const int k = NoisyPixelCount(o.NoiseLevel);
  Confusion c;
  if (many) {
    for (const PatternSet& set : sets) {
      // Only the patterns change from file to file, so one loaded network judges them all.
      net.patterns = set;
      for (int d = 0; d < kDigits; ++d) {
        const PatternEvaluation e = WithNumbersOf(o.netFile, [&] { return EvaluatePattern(net, set[d], o.Uref); });
        // The row is the true digit, the column the decided one. A stage that decides nothing
        // counts in the extra column kDigits, after the last digit: an 8 taken for a 3 adds to
        // [8][3], an undecided 8 to [8][kDigits].
        ++c.bp[d][std::size_t(e.bp ? *e.bp : kDigits)];
        ++c.kh[d][std::size_t(e.kh ? *e.kh : kDigits)];
      }
    }
    // Each file added one to every row, so the number of files is the row total that share()
    // divides by: 3 of 12 files give 25.0.
    o.samples = int(o.patternFiles.size());
  } else {
    ProgressBar progress("confusion", Tr("runs"), std::chrono::seconds(1), o.quiet);
    c = WithNumbersOf(o.netFile, [&] {
      return MeasureConfusion(net, k, o.Uref, o.samples, o.seed, o.jobs,
                              [&](int done, int total) { progress.Show(done, total); });
    });
  }

  // --percent: each row in per cent of its digit's samples, in the table
  // with one decimal, in the picture whole ("<1" for a few samples).
  const bool percent = parsed.Has("percent");
  // The 100.0 keeps the division out of integers: 3 of 200 is 1.5, not 1.
  auto share = [&](int n) { return 100.0 * n / o.samples; };
  std::string parameters = Parameters("confusion", o, true) + (percent ? " percent" : "");
  // Replaces the general parameter line, since noise and seed play no part in a clean count.
  if (many) {
    parameters = "algarismos confusion net=" + NameOnDisk(o.netFile);
    for (const std::string& g : o.given) parameters += " patterns=" + NameOnDisk(g);
    parameters +=
        " clean files=" + std::to_string(o.samples) + " uref=" + FormatSetting(o.Uref) + (percent ? " percent" : "");
  }
  std::string csv = "# " + parameters + "\nstage,digit";
  for (int d = 0; d < kDigits; ++d) csv += ",decided_" + std::to_string(d);
  csv += ",no_decision\n";
  for (const auto& [stage, m] : {std::pair{"bp", &c.bp}, std::pair{"kh", &c.kh}})
    for (int d = 0; d < kDigits; ++d) {
      csv += std::string(stage) + "," + std::to_string(d);
      // Walks the digits and then the undecided column, the order of the header above.
      for (int n : (*m)[d]) {
        char cell[16];
        std::snprintf(cell, sizeof cell, ",%.1f", share(n));
        csv += percent ? std::string(cell) : "," + std::to_string(n);
      }
      csv += "\n";
    }

  if (!o.plotFile.empty()) {
    Figure f;
    f.title = {
        percent ? Tr("Confusion matrices (per cent of each true digit)") : Tr("Confusion matrices"),
        many ? TrFill("net {net}, the clean digits of {files} pattern files, Uref {uref}",
                      {{"net", NameOnDisk(o.netFile)},
                       {"files", std::to_string(o.samples)},
                       {"uref", FormatSetting(o.Uref)}})
             : TrFill(
                   "net {net}, noise {noise}% ({pixels} pixels), Uref {uref}, {samples} samples per digit, seed {seed}",
                   {{"net", NameOnDisk(o.netFile)},
                    {"noise", FormatSetting(o.NoiseLevel)},
                    {"pixels", std::to_string(k)},
                    {"uref", FormatSetting(o.Uref)},
                    {"samples", std::to_string(o.samples)},
                    {"seed", std::to_string(o.seed)}})};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    for (const auto& [stage, m] : {std::pair{"BP", &c.bp}, std::pair{"BP+KH", &c.kh}}) {
      MatrixPanel p;
      p.title = stage;
      p.xLabel = Tr("decided digit (- no decision)");
      p.yLabel = Tr("true digit");
      for (int d = 0; d < kDigits; ++d) p.columns.push_back(std::to_string(d));
      p.columns.push_back("-");
      for (int d = 0; d < kDigits; ++d) {
        p.rows.push_back(std::to_string(d));
        std::vector<double> value;
        std::vector<std::string> text;
        for (int n : (*m)[d]) {
          value.push_back(static_cast<double>(n) / o.samples);
          const long whole = std::lround(share(n));
          // Zero is tested first so that an empty cell stays blank instead of reading "<1". Of 500
          // samples, 2 are 0.4 per cent, rounded to 0 and shown as "<1"; 3 are 0.6 and shown as
          // "1".
          text.push_back(n == 0 ? "" : !percent ? std::to_string(n) : whole == 0 ? "<1" : std::to_string(whole));
        }
        p.value.push_back(std::move(value));
        p.text.push_back(std::move(text));
      }
      f.matrices.push_back(std::move(p));
    }
    // Saved ahead of the table, so a picture that fails with an error leaves the table unwritten.
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

}  // namespace alg
