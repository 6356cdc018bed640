/*
 * Runs four experiments on digit recognition and reports each as CSV and, on request, as a chart:
 * flipped pixels, confusion matrices, sizes of the hidden layer, and pattern files held out of the
 * training. Each command parses its options, lets ReadCommon fill the shared ExperimentOptions and
 * judge the output names, then loads its files, measures and formats. In that order a wrong option
 * is reported before the long work starts. The same parameter line heads the CSV and goes into the
 * chart's text, so that either output tells how it was made.
 */
#include "app/ExperimentCommands.h"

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
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "net/PatternEvaluation.h"
#include "net/Training.h"
#include "plot/Figure.h"

namespace alg {

namespace {

// noise and confusion keep this number; hidden and crossval put their own into samples before they
// call ReadCommon.
constexpr int kDefaultSamples = 100;

// What the three commands have in common.
struct ExperimentOptions {
  // An empty csvFile or plotFile means that this output is not wanted, and nothing is written for
  // it.
  std::string netFile, patternFile, csvFile, plotFile;
  std::vector<std::string> given;         // every --patterns as named, folders too
  // Stays empty when --patterns is left out and patternFile comes from the network's name;
  // confusion then takes its single-file branch, as the size is not above 1.
  std::vector<std::string> patternFiles;  // their files, the first also patternFile
  Real6 Uref = 0.0L;                      // the operation screen starts at 0
  Real6 NoiseLevel = 10.0L;               // confusion and hidden; noise goes through every k
  int samples = kDefaultSamples;
  std::uint64_t seed = 0;
  int jobs = 0;
  bool quiet = false;
  // ReadCommon has it judge the names, and the commands later call Target and Save on the same
  // object, so it has to last for the whole run.
  RunOutputs outputs;  // --csv and --plot, judged before the work
};

// The lines of the options the three share, in the order of their tables.
constexpr OptionSpec kNetOption = {"net", true, "FILE", "the network file", Need::Required};
constexpr OptionSpec kPatternsOption = {"patterns", true, "FILE",
                                        "its pattern file (default: the network's name with .PAD)"};
constexpr OptionSpec kNoiseOption = {"noise", true, "P",
                                     "per cent of the 54 pixels flipped, 0 to 30 as on the operation screen (default "
                                     "10: 5 pixels)"};
constexpr OptionSpec kUrefOption = {"uref", true, "U", "the competitive stage's threshold, -1 to 1 (default 0)"};
constexpr OptionSpec kSeedOption = {"seed", true, "S",
                                    "the random draws' seed, 0 to 2^64 - 1 (default: from the clock, named in "
                                    "the outputs)"};
constexpr OptionSpec kJobsOption = {"jobs", true, "J", "threads, 1 to 256 (default: one for each core)"};
constexpr OptionSpec kCsvOption = {"csv", true, "FILE",
                                   "the table as CSV, - for standard output (default: standard output, none with "
                                   "--plot)"};
constexpr OptionSpec kPlotOption = {"plot", true, "FILE",
                                    "the chart, 800x500, of the type its name ends in: {pictures} (default: none)"};
constexpr OptionSpec kQuietOption = {"quiet", false, nullptr, "no progress bar"};

// Whether a command reads the digits of many pattern files (a --patterns
// folder), or of one.
enum class Files { One, Many };

// The options every one of the three reads; the pattern file defaults to
// the network's when there is one (hidden trains its own).
Complaint ReadCommon(const ParsedOptions& parsed, ExperimentOptions& o, Files files = Files::One) {
  o.quiet = parsed.Has("quiet");
  if (auto c = ReadFileName(parsed, "net", o.netFile)) return c;
  // This default has to come before --patterns is looked at: a file named there replaces it
  // further down, and without one it stands.
  if (!o.netFile.empty()) o.patternFile = PatternFileNameFor(o.netFile);
  if (auto c = ReadFileNames(parsed, "patterns", o.given)) return c;
  o.patternFiles = o.given;
  if (auto c = ExpandPatternFolders(o.patternFiles)) return c;
  // Counted after the folders are expanded, so a folder with a single pattern file is accepted and
  // one with several is refused, although both are one --patterns on the command line.
  if (files == Files::One && o.patternFiles.size() > 1)
    return "--patterns " + o.given.front() + " holds " + std::to_string(o.patternFiles.size()) +
           " pattern files; this command reads one";
  if (!o.patternFiles.empty()) o.patternFile = o.patternFiles.front();
  if (auto c = ReadUref(parsed, o.Uref)) return c;
  if (auto c = ReadNoise(parsed, o.NoiseLevel)) return c;
  // The upper limit also keeps later products within an int: crossval's kDigits * o.samples
  // reaches 10000000 at most.
  if (auto c = ReadCount(parsed, "samples", 1, 1000000, o.samples)) return c;
  // An optional, because 0 is a seed like any other: a plain integer could not tell --seed 0 from
  // no --seed.
  std::optional<std::uint64_t> seed;
  if (auto c = ReadSeed(parsed, seed)) return c;
  // Without --seed one is drawn: the outputs name it, so the run can be
  // repeated.
  o.seed = seed ? *seed : ClockSeed();
  if (auto c = ReadJobs(parsed, o.jobs)) return c;
  // Three cases: --csv says where the table goes, neither option sends it to standard output, and
  // --plot alone leaves csvFile empty, for which WriteTable writes nothing.
  if (parsed.Has("csv")) {
    if (auto c = ReadFileName(parsed, "csv", o.csvFile)) return c;
  } else if (!parsed.Has("plot")) {
    o.csvFile = kStandardOutput;  // a chart alone keeps the table off the terminal
  }
  if (auto c = ReadFileName(parsed, "plot", o.plotFile)) return c;
  // Outputs and inputs are handed to Judge together, so that an output can be held against the
  // files this run reads.
  const RunFile outputs[] = {{"--csv", o.csvFile}, {"--plot", o.plotFile}};
  std::vector<RunFile> inputs = {{"network", o.netFile}, {"pattern", o.patternFile}};
  // Starts at 1 because the first file is already in the list as patternFile. Without --patterns
  // the vector is empty and the loop does not run.
  for (std::size_t i = 1; i < o.patternFiles.size(); ++i) inputs.push_back({"pattern", o.patternFiles[i]});
  if (auto c = o.outputs.Judge(outputs, inputs)) return c;
  return ReadPictureName(parsed, "plot", o.plotFile);
}

// The table, when it was asked for (or no chart was).
void WriteTable(ExperimentOptions& o, const std::string& csv) {
  if (!o.csvFile.empty()) o.outputs.Save(o.csvFile, csv);
}

// The run's parameters, as the CSV's comment line and the PNG's text.
std::string Parameters(const char* command, const ExperimentOptions& o, bool withNoise, bool withNet = true) {
  // withNoise is false for the noise command, whose table has a row for each number of pixels, and
  // withNet is false for hidden, which loads no network. The seed is written even when it came
  // from the clock, since the run could not be repeated without it.
  std::string p = std::string("algarismos ") + command;
  if (withNet) p += " net=" + NameOnDisk(o.netFile);
  p += " patterns=" + NameOnDisk(o.patternFile);
  if (withNoise) p += " noise=" + FormatSetting(o.NoiseLevel);
  p += " uref=" + FormatSetting(o.Uref) + " samples=" + std::to_string(o.samples) + " seed=" + std::to_string(o.seed);
  return p;
}

// The mean of some values (not none) and their range: of the runs'
// counts or shares.
struct Spread {
  double mean = 0, low = 0, high = 0;
};
// values must hold at least one number, as front() gives the first low and high and the size is
// the divisor. 7, 9 and 8 give mean 8, low 7 and high 9.
Spread SpreadOf(const std::vector<double>& values) {
  Spread s{0, values.front(), values.front()};
  for (double v : values) {
    s.mean += v;
    s.low = std::min(s.low, v);
    s.high = std::max(s.high, v);
  }
  s.mean /= static_cast<double>(values.size());
  return s;
}

// Appends three fields, each with its comma in front, and no line end: the caller writes the head
// of the row before it and closes the line after it. Tallies of 95, 3 and 2 add ",95,3,2", in the
// order of the headings correct, no_decision and wrong.
void TallyColumns(std::string& csv, const StageTally& t) {
  csv += "," + std::to_string(t.acer) + "," + std::to_string(t.duvi) + "," + std::to_string(t.erro);
}

}  // namespace

// ---- noise ----

namespace {

constexpr OptionSpec kNoiseOptions[] = {
    kNetOption,
    kPatternsOption,
    kUrefOption,
    {"samples", true, "N", "noisy samples of each digit at each number of pixels, 1 to 1000000 (default 100)"},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    kPlotOption,
    kQuietOption,
};

}  // namespace

const CommandHelp kNoiseCommand = {"algarismos noise", kNoiseUsage, kNoiseOptions};

int RunNoiseCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto done = ParseCommand(args, kNoiseCommand, parsed)) return *done;
  ExperimentOptions o;
  if (auto c = ReadCommon(parsed, o)) return CommandMistake(kNoiseCommand, *c);
  // A value returned here is the exit code and ends the command before a file is loaded.
  if (const auto code = SayMissingPatterns(kNoiseCommand.who, parsed, o.netFile, o.patternFile)) return *code;

  NetworkState net;
  SayFileNote(LoadNetworkFile(net, o.netFile));
  SayFileNote(LoadPatternFile(net, o.patternFile));
  // Declared outside the measurement because the callback refers to it while the runs go on.
  ProgressBar progress("noise", "runs", std::chrono::seconds(1), o.quiet);
  const NoiseCurve curve = WithNumbersOf(o.netFile, [&] {
    return MeasureNoiseCurve(net, o.Uref, o.samples, o.seed, o.jobs,
                             [&](int done, int total) { progress.Show(done, total); });
  });

  const std::string parameters = Parameters("noise", o, false);
  std::string csv = "# " + parameters + "\nk,digit,stage,correct,no_decision,wrong\n";
  for (int k = 0; k <= kMaxFlippedPixels; ++k) {
    // The bound is inclusive on purpose: the step d == kDigits is no digit but the overall
    // tallies, labelled "all". Each k so gives eleven pairs of rows, bp and kh, and cells must not
    // be indexed with that last d.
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
    f.title = {"Recognition against flipped pixels", "net " + NameOnDisk(o.netFile) + ", patterns " +
                                                         NameOnDisk(o.patternFile) + ", Uref " + FormatSetting(o.Uref) +
                                                         ", " + std::to_string(o.samples) +
                                                         " samples per digit and k, seed " + std::to_string(o.seed)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    LinePanel p;
    p.xLabel = "pixels flipped (k)";
    p.yLabel = "samples (%)";
    // Half a unit on either side keeps the points at k = 0 and at the last k off the edges of the
    // panel.
    p.xMin = -0.5;
    p.xMax = kMaxFlippedPixels + 0.5;
    p.xTick = 2;
    PercentAxis(p);
    // The lines come as BP's three outcomes and then those of BP+KH. v below must list its counts
    // in that same order, or a line would be drawn under another's name.
    std::vector<Series> s = OutcomeLines({Outcome::Correct, Outcome::Undecided, Outcome::Wrong});
    for (int k = 0; k <= kMaxFlippedPixels; ++k) {
      const Tallies t = curve.Overall(k);
      // BP's total also divides the BP+KH counts, which relies on both stages having judged the
      // same samples.
      const int n = t.bp.Total();
      const int v[6] = {t.bp.acer, t.bp.duvi, t.bp.erro, t.kh.acer, t.kh.duvi, t.kh.erro};
      for (int i = 0; i < 6; ++i) {
        s[i].x.push_back(k);
        s[i].y.push_back(Percent(v[i], n));
      }
    }
    p.series = std::move(s);
    f.lines.push_back(std::move(p));
    // The chart is saved before the table is written, so if saving throws, the table is not
    // written either.
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

// ---- confusion ----

namespace {

// This table has a --patterns line of its own in place of kPatternsOption, because here a folder
// or several files are allowed.
constexpr OptionSpec kConfusionOptions[] = {
    kNetOption,
    {"patterns", true, "FILE",
     "its pattern file (default: the network's name with .PAD); a folder of them (its *.pad files), or several "
     "--patterns, gives the matrix of all their clean digits",
     Need::Optional, true},
    kNoiseOption,
    kUrefOption,
    {"samples", true, "N", "noisy samples of each digit, 1 to 1000000 (default 100)"},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    kPlotOption,
    {"percent", false, nullptr,
     "each row in per cent of its digit's samples, in the table with one decimal (default: counts)"},
    kQuietOption,
};

}  // namespace

const CommandHelp kConfusionCommand = {"algarismos confusion", kConfusionUsage, kConfusionOptions};

int RunConfusionCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto done = ParseCommand(args, kConfusionCommand, parsed)) return *done;
  ExperimentOptions o;
  // Files::Many lets more than one pattern file through, which ReadCommon refuses by default.
  if (auto c = ReadCommon(parsed, o, Files::Many)) return CommandMistake(kConfusionCommand, *c);
  if (const auto code = SayMissingPatterns(kConfusionCommand.who, parsed, o.netFile, o.patternFile)) return *code;

  NetworkState net;
  SayFileNote(LoadNetworkFile(net, o.netFile));
  // Many files: the clean digits of them all, each decided once.
  const bool many = o.patternFiles.size() > 1;
  // NoiseLevel and samples always hold a value, their defaults if nothing else, so only parsed.Has
  // can tell that the user asked for them. Over many files they would have no effect, and that is
  // said instead of passing them over.
  if (many && (parsed.Has("noise") || parsed.Has("samples")))
    return CommandMistake(kConfusionCommand,
                          "over many pattern files the matrix counts their clean digits: no --noise, no --samples");
  // 10 per cent of the 54 pixels would be 5.4; the option's own text counts that as 5 pixels. Only
  // the single-file branch flips pixels.
  const int k = NoisyPixelCount(o.NoiseLevel);
  Confusion c;
  if (many) {
    // The network stays the one loaded above; only its digits are exchanged from file to file. No
    // random numbers are drawn here, which is why the seed is missing from this branch's parameter
    // line.
    for (const PatternSet& set : LoadPatternSets(o.patternFiles)) {
      net.patterns = set;
      for (int d = 0; d < kDigits; ++d) {
        const PatternEvaluation e = WithNumbersOf(o.netFile, [&] { return EvaluatePattern(net, set[d], o.Uref); });
        // A row has one column more than there are digits: index kDigits counts the answers
        // without a decision. Each file adds exactly one to row d of each matrix.
        ++c.bp[d][std::size_t(e.bp ? *e.bp : kDigits)];
        ++c.kh[d][std::size_t(e.kh ? *e.kh : kDigits)];
      }
    }
    // Each file gave one sample of each digit, so the number of files takes the place of the
    // sample count. share and the chart divide by it, and the default of 100 would make their
    // percentages wrong.
    o.samples = int(o.patternFiles.size());
  } else {
    SayFileNote(LoadPatternFile(net, o.patternFile));
    ProgressBar progress("confusion", "runs", std::chrono::seconds(1), o.quiet);
    c = WithNumbersOf(o.netFile, [&] {
      return MeasureConfusion(net, k, o.Uref, o.samples, o.seed, o.jobs,
                              [&](int done, int total) { progress.Show(done, total); });
    });
  }

  // --percent: each row in per cent of its digit's samples, in the table
  // with one decimal, in the picture whole ("<1" for a few samples).
  const bool percent = parsed.Has("percent");
  // Reads o.samples at each call and therefore has to be used after the branch above has settled
  // it. With 12 files, a count of 9 gives 75.0.
  auto share = [&](int n) { return 100.0 * n / o.samples; };
  std::string parameters = Parameters("confusion", o, true) + (percent ? " percent" : "");
  // The common line names one pattern file, a noise level and a seed, none of which describe this
  // case. It is replaced by one with each --patterns as named, a folder staying a folder, and the
  // number of files behind them.
  if (many) {
    parameters = "algarismos confusion net=" + NameOnDisk(o.netFile);
    for (const std::string& g : o.given) parameters += " patterns=" + NameOnDisk(g);
    parameters +=
        " clean files=" + std::to_string(o.samples) + " uref=" + FormatSetting(o.Uref) + (percent ? " percent" : "");
  }
  std::string csv = "# " + parameters + "\nstage,digit";
  for (int d = 0; d < kDigits; ++d) csv += ",decided_" + std::to_string(d);
  csv += ",no_decision\n";
  // Pointers to the two matrices, so that the pairs do not copy them. The rows come out as bp for
  // digits 0 to 9, then kh for the same digits.
  for (const auto& [stage, m] : {std::pair{"bp", &c.bp}, std::pair{"kh", &c.kh}})
    for (int d = 0; d < kDigits; ++d) {
      csv += std::string(stage) + "," + std::to_string(d);
      // Goes through all the columns of the row, the last being the answers without a decision,
      // which matches the no_decision heading put after the decided_ ones.
      for (int n : (*m)[d]) {
        char cell[16];
        std::snprintf(cell, sizeof cell, ",%.1f", share(n));
        csv += percent ? std::string(cell) : "," + std::to_string(n);
      }
      csv += "\n";
    }

  if (!o.plotFile.empty()) {
    Figure f;
    f.title = {"Confusion matrices" + std::string(percent ? " (per cent of each true digit)" : ""),
               many ? "net " + NameOnDisk(o.netFile) + ", the clean digits of " + std::to_string(o.samples) +
                          " pattern files, Uref " + FormatSetting(o.Uref)
                    : "net " + NameOnDisk(o.netFile) + ", noise " + FormatSetting(o.NoiseLevel) + "% (" +
                          std::to_string(k) + " pixels), Uref " + FormatSetting(o.Uref) + ", " +
                          std::to_string(o.samples) + " samples per digit, seed " + std::to_string(o.seed)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    // The same walk as for the table, with the names the chart uses for the stages: BP for bp,
    // BP+KH for kh.
    for (const auto& [stage, m] : {std::pair{"BP", &c.bp}, std::pair{"BP+KH", &c.kh}}) {
      MatrixPanel p;
      p.title = stage;
      p.xLabel = "decided digit (- no decision)";
      p.yLabel = "true digit";
      for (int d = 0; d < kDigits; ++d) p.columns.push_back(std::to_string(d));
      p.columns.push_back("-");
      for (int d = 0; d < kDigits; ++d) {
        p.rows.push_back(std::to_string(d));
        std::vector<double> value;
        std::vector<std::string> text;
        for (int n : (*m)[d]) {
          // value is the share from 0 to 1 whether or not --percent is given; only the text in the
          // cell changes with the option. 9 of 12 give 0.75.
          value.push_back(static_cast<double>(n) / o.samples);
          // An empty cell means a count of zero, so a small share must not look like one: 1 of 300
          // is 0.33 per cent, rounds to 0 and shows as "<1", while 2 of 300 is 0.67 and shows as
          // 1. Without --percent the count itself is shown.
          const long whole = std::lround(share(n));
          text.push_back(n == 0 ? "" : !percent ? std::to_string(n) : whole == 0 ? "<1" : std::to_string(whole));
        }
        p.value.push_back(std::move(value));
        p.text.push_back(std::move(text));
      }
      f.matrices.push_back(std::move(p));
    }
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

// ---- hidden ----

namespace {

constexpr int kDefaultSeeds = 3, kDefaultHiddenSamples = 50;

// There is no --net here: the command trains its own networks from the pattern file, which is
// therefore required and has no default name.
constexpr OptionSpec kHiddenOptions[] = {
    {"patterns", true, "FILE", "the pattern file", Need::Required},
    {"hidden", true, "H", "the hidden sizes: one, 1 to 10, or a range such as 2..6 (default 1..10)"},
    {"seeds", true, "N", "networks trained for each size, each from its own seed, 1 to 1000 (default 3)"},
    kNoiseOption,
    kUrefOption,
    {"samples", true, "N", "noisy samples of each digit for each network, 1 to 1000000 (default 50)"},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    kPlotOption,
    kQuietOption,
};

}  // namespace

const CommandHelp kHiddenCommand = {"algarismos hidden", kHiddenUsage, kHiddenOptions};

int RunHiddenCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto done = ParseCommand(args, kHiddenCommand, parsed)) return *done;
  ExperimentOptions o;
  // Has to stand before ReadCommon, which reads --samples into the same field; set afterwards, it
  // would overwrite the number the user gave.
  o.samples = kDefaultHiddenSamples;
  // low and high start as the full range, so a command without --hidden measures each size from 1
  // to kHidden.
  int seeds = kDefaultSeeds, low = 1, high = kHidden;
  if (auto c = ReadCommon(parsed, o)) return CommandMistake(kHiddenCommand, *c);
  if (auto c = ReadCount(parsed, "seeds", 1, 1000, seeds)) return CommandMistake(kHiddenCommand, *c);
  if (auto c = ReadCountRange(parsed, "hidden", 1, kHidden, low, high)) return CommandMistake(kHiddenCommand, *c);

  // A NetworkState is needed because LoadPatternFile fills one, but only its ten digits are used.
  NetworkState patterns;
  SayFileNote(LoadPatternFile(patterns, o.patternFile));
  const int k = NoisyPixelCount(o.NoiseLevel);
  ProgressBar progress("hidden", "runs", std::chrono::seconds(1), o.quiet);
  const std::vector<HiddenRun> runs =
      MeasureHiddenSizes(patterns.patterns, low, high, seeds, k, o.Uref, o.samples, o.seed, o.jobs,
                         [&](int done, int total) { progress.Show(done, total); });

  // The two flags leave the network out of the line and put the noise level in. The sizes and the
  // number of seeds are added here because the shared options do not hold them.
  const std::string parameters = Parameters("hidden", o, true, false) + " hidden=" + std::to_string(low) + ".." +
                                 std::to_string(high) + " seeds=" + std::to_string(seeds);
  std::string csv = "# " + parameters + "\nhidden,run,seed,stage,correct,no_decision,wrong\n";
  for (const HiddenRun& r : runs) {
    // r.seed belongs to this one network, while o.seed in the comment line is the seed of the
    // whole command; seedIndex tells apart the networks of the same size.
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
    f.title = {"Recognition against hidden neurons",
               "patterns " + NameOnDisk(o.patternFile) + ", " + std::to_string(seeds) + " seeds per size, noise " +
                   FormatSetting(o.NoiseLevel) + "% (" + std::to_string(k) + " pixels), Uref " + FormatSetting(o.Uref) +
                   ", " + std::to_string(o.samples) + " samples per digit, seed " + std::to_string(o.seed)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    LinePanel p;
    p.xLabel = "hidden neurons";
    p.yLabel = "samples (%), mean and range over seeds";
    p.xMin = low - 0.5;
    p.xMax = high + 0.5;
    p.xTick = 1;  // the sizes are whole numbers
    PercentAxis(p);
    // BP correct, BP wrong, BP+KH correct, BP+KH wrong.
    std::vector<Series> s = OutcomeLines({Outcome::Correct, Outcome::Wrong});
    // Each size picks its runs out of the whole list, so their order in runs does not matter.
    // SpreadOf needs at least one value, so there must be a run for each size from low to high;
    // seeds is never below 1.
    for (int h = low; h <= high; ++h) {
      std::vector<double> bc, kc, bw, kw;
      for (const HiddenRun& r : runs) {
        if (r.hidden != h) continue;
        // Percentages are taken run by run, before the mean, because the range is to show how far
        // the single networks lie apart.
        const int n = r.tallies.bp.Total();
        bc.push_back(Percent(r.tallies.bp.acer, n));
        kc.push_back(Percent(r.tallies.kh.acer, n));
        bw.push_back(Percent(r.tallies.bp.erro, n));
        kw.push_back(Percent(r.tallies.kh.erro, n));
      }
      // The pairs tie each line to its values by name, since the vectors are declared in another
      // order than the lines. A change to the list given to OutcomeLines has to be followed here.
      for (auto [line, values] :
           {std::pair{&s[0], &bc}, std::pair{&s[1], &bw}, std::pair{&s[2], &kc}, std::pair{&s[3], &kw}}) {
        // Three seeds at 92, 95 and 98 per cent put the point at 95 with a range from 92 to 98.
        const Spread spread = SpreadOf(*values);
        line->x.push_back(h);
        line->y.push_back(spread.mean);
        line->low.push_back(spread.low);
        line->high.push_back(spread.high);
      }
    }
    p.series = std::move(s);
    f.lines.push_back(std::move(p));
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

}  // namespace alg

// ---- crossval ----

namespace alg {

namespace {

constexpr int kDefaultCrossSeeds = 3, kDefaultCrossSamples = 50;

constexpr OptionSpec kCrossvalOptions[] = {
    {"patterns", true, "FILE",
     "a pattern file, one person's digits, or a folder of them (its *.pad files in the byte order of their names): "
     "two or more, each held out in turn while the network trains on the others",
     Need::Required, true},
    {"hidden", true, "N", "hidden neurons, 1 to 10 (default 10)"},
    {"iterations", true, "N", "training iterations of each network, 1 to 20000 (default 20000)"},
    {"seeds", true, "K", "networks trained for each held-out file, each from its own seed, 1 to 1000 (default 3)"},
    kNoiseOption,
    kUrefOption,
    {"samples", true, "N", "noisy samples of each held-out digit for each network, 1 to 1000000 (default 50)"},
    kSeedOption,
    kJobsOption,
    kCsvOption,
    {"plot", true, "FILE", "the chart, 800x640, of the type its name ends in: {pictures} (default: none)"},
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
  // A file name may hold a comma, which would shift the columns after it. Quotes inside a quoted
  // field are doubled, so a"b becomes "a""b"; a name without special characters is returned as it
  // is.
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The two tests of a held-out set.
enum class HeldOutTest { Clean, Noisy };
// This order, clean before noisy, sets the order of the rows in the table and of the two panels in
// the chart.
constexpr HeldOutTest kHeldOutTests[] = {HeldOutTest::Clean, HeldOutTest::Noisy};

// The result refers into r and must not be kept longer than r.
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
    // One sum for each seed, found by seedIndex, which must therefore lie in 0 to seeds - 1. For a
    // single held-out set the sum is that network's own count; for set -1 it runs over all the
    // sets.
    std::vector<double> perSeed(static_cast<std::size_t>(seeds), 0.0);
    for (const HeldOutRun& r : runs)
      if (set < 0 || r.heldOut == set)
        perSeed[static_cast<std::size_t>(r.seedIndex)] += Counts(TallyOf(r, test, competitive))[outcome];
    // Averaging over the sets comes first, so the range shows the spread between seeds and not
    // between files. Two sets with 8 and 6 correct at one seed and 9 and 9 at the other give 7 and
    // 9: mean 8, low 7, high 9, though one set had only 6.
    if (set < 0)
      for (double& v : perSeed) v /= sets;
    out[static_cast<std::size_t>(outcome)] = SpreadOf(perSeed);
  }
  return out;
}

}  // namespace

const CommandHelp kCrossvalCommand = {"algarismos crossval", kCrossvalUsage, kCrossvalOptions};

int RunCrossvalCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto done = ParseCommand(args, kCrossvalCommand, parsed)) return *done;
  ExperimentOptions o;
  o.samples = kDefaultCrossSamples;
  int seeds = kDefaultCrossSeeds, hidden = kHidden, iterations = kTrainingIterations;
  if (auto c = ReadCommon(parsed, o, Files::Many)) return CommandMistake(kCrossvalCommand, *c);
  // Counts files and not --patterns options, so one folder that holds two pattern files is enough.
  if (o.patternFiles.size() < 2)
    return CommandMistake(kCrossvalCommand,
                          "two --patterns files or more are needed: each is held out while the network trains on the "
                          "others");
  // One file named twice (another spelling, a link) would test a held-out
  // copy on digits the network trained on: files are told apart by what
  // they are, as the outputs are.
  for (std::size_t i = 0; i < o.patternFiles.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (SameFile(o.patternFiles[j], o.patternFiles[i]))
        return CommandMistake(kCrossvalCommand, "--patterns " + o.patternFiles[j] + " and --patterns " +
                                                    o.patternFiles[i] +
                                                    " name the same file: held out, its digits would be tested on a "
                                                    "network trained on them");
  if (auto c = ReadCount(parsed, "seeds", 1, 1000, seeds)) return CommandMistake(kCrossvalCommand, *c);
  if (auto c = ReadCount(parsed, "hidden", 1, kHidden, hidden)) return CommandMistake(kCrossvalCommand, *c);
  if (auto c = ReadCount(parsed, "iterations", 1, kTrainingIterations, iterations))
    return CommandMistake(kCrossvalCommand, *c);

  std::vector<PatternSet> sets;
  for (const std::string& file : o.patternFiles) {
    // A fresh state for each file, so that nothing of the one before can carry over; only its
    // digits are kept. sets has the order of patternFiles, and a set's index later finds its name.
    NetworkState loaded;
    SayFileNote(LoadPatternFile(loaded, file));
    sets.push_back(loaded.patterns);
  }
  const int k = NoisyPixelCount(o.NoiseLevel);
  ProgressBar progress("crossval", "runs", std::chrono::seconds(1), o.quiet);
  // Each run is one network, trained without the set r.heldOut and tested on it, clean and with k
  // pixels flipped in each copy. heldOut counts from 0, like the index of sets.
  const std::vector<HeldOutRun> runs =
      MeasureHeldOutSets(sets, hidden, iterations, seeds, k, o.Uref, o.samples, o.seed, o.jobs,
                         [&](int done, int total) { progress.Show(done, total); });

  const int count = static_cast<int>(sets.size());
  // The spreads of each held-out set and of the mean over the sets (the
  // last), by test and stage, worked out once for the table and the chart.
  std::vector<std::array<std::array<std::array<Spread, 3>, 2>, 2>> spreads(static_cast<std::size_t>(count) + 1);
  // Returns a reference because the loop below fills the cells through it as well. A set equal to
  // count is valid and stands for the mean over all the sets, hence the extra element.
  auto spreadOf = [&](int set, HeldOutTest test, bool competitive) -> std::array<Spread, 3>& {
    return spreads[static_cast<std::size_t>(set)][test == HeldOutTest::Noisy ? 1 : 0][competitive ? 1 : 0];
  };
  // The last turn passes -1 to SpreadOver, its sign for all the sets together, and stores the
  // result at index count.
  for (int set = 0; set <= count; ++set)
    for (const HeldOutTest test : kHeldOutTests)
      for (const bool competitive : {false, true})
        spreadOf(set, test, competitive) = SpreadOver(runs, count, seeds, set == count ? -1 : set, test, competitive);
  std::string parameters = "algarismos crossval";
  for (const std::string& file : o.patternFiles) parameters += " patterns=" + NameOnDisk(file);
  parameters += " hidden=" + std::to_string(hidden) + " iterations=" + std::to_string(iterations) +
                " noise=" + FormatSetting(o.NoiseLevel) + " uref=" + FormatSetting(o.Uref) +
                " samples=" + std::to_string(o.samples) + " seeds=" + std::to_string(seeds) +
                " seed=" + std::to_string(o.seed);
  // For each held-out set its networks, one row per test and stage with
  // the network's seed (train --patterns with the other files and --seed
  // trains it again), then the mean of each count over the seeds and its
  // range; last the same for the mean over the sets ("all").
  std::string csv = "# " + parameters + "\nheld_out,patterns,run,seed,test,stage,samples,correct,no_decision,wrong\n";
  // head must fill the first four columns, held_out to seed, without a comma at its end. Each call
  // then adds four rows: clean bp, clean kh, noisy bp and noisy kh. counts supplies the three last
  // fields as text, since single runs give whole numbers and the means may not.
  auto addRows = [&](const std::string& head, auto&& counts) {
    for (const HeldOutTest test : kHeldOutTests)
      for (const bool competitive : {false, true}) {
        // The samples column is the divisor for the counts beside it: 10 for the clean test and,
        // with the default of 50 copies, 500 for the noisy one.
        csv += head + "," + (test == HeldOutTest::Clean ? "clean" : "noisy") + "," + (competitive ? "kh" : "bp") + "," +
               std::to_string(test == HeldOutTest::Clean ? kDigits : kDigits * o.samples);
        for (const std::string& c : counts(test, competitive)) csv += "," + c;
        csv += "\n";
      }
  };
  for (int set = 0; set <= count; ++set) {
    // The closing block has no networks of its own, only mean, low and high. Its "all," leaves the
    // name column empty; for the files the number starts at 1, while set starts at 0.
    const bool all = set == count;
    // The first two columns: the held-out set's number and name.
    const std::string heldOut =
        all ? "all," : std::to_string(set + 1) + "," + CsvField(NameOnDisk(o.patternFiles[set]));
    if (!all)
      for (const HeldOutRun& r : runs) {
        // Runs of the other sets are passed over, so the rows are grouped by held-out file
        // whatever the order of runs.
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
      // A pointer to one member of Spread, so that the same code writes the mean, the low and the
      // high rows.
      const auto part = spreadPart.second;
      // The word mean, low or high stands in the run column, and the comma after it leaves the
      // seed column empty, as these rows belong to no single network: the last block begins
      // "all,,mean,,clean,bp,10".
      addRows(heldOut + "," + spreadPart.first + ",", [&](HeldOutTest test, bool competitive) {
        std::vector<std::string> out;
        for (const Spread& spread : spreadOf(set, test, competitive)) out.push_back(MeanText(spread.*part));
        return out;
      });
    }
  }

  if (!o.plotFile.empty()) {
    Figure f;
    f.layout = PanelLayout::Stacked;
    f.height = kCrossvalChartHeight;
    f.textSize = 0.85;  // room for the legend's longest name beside the panels
    f.title = {"Digits of a hand left out of the training",
               "networks trained on the other files: " + std::to_string(hidden) + " hidden neurons, " +
                   std::to_string(iterations) + " iterations, " + std::to_string(seeds) +
                   (seeds == 1 ? " seed" : " seeds") + " from seed " + std::to_string(o.seed) + ", Uref " +
                   FormatSetting(o.Uref)};
    f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}, {"Comment", parameters}};
    // A group of six bars for each held-out set and one for their mean:
    // the network's three outcomes, then the competitive stage's.
    constexpr double kBarWidth = 0.13;
    // Both lists follow the order of Counts, because a single index, outcome, picks the kind of
    // bar, its name and its spread.
    constexpr Outcome kOutcomes[] = {Outcome::Correct, Outcome::Undecided, Outcome::Wrong};
    constexpr const char* kOutcomeNames[] = {"correct", "no decision", "wrong"};
    for (const HeldOutTest test : kHeldOutTests) {
      LinePanel p;
      p.title = test == HeldOutTest::Clean ? "its ten digits as drawn"
                                           : std::to_string(o.samples) + " noisy copies of each, " + std::to_string(k) +
                                                 " pixels flipped (noise " + FormatSetting(o.NoiseLevel) + "%)";
      p.xLabel = "held-out pattern file";
      p.yLabel = seeds == 1 ? "samples (%)" : "samples (%), mean and range";
      // A group's bars reach 0.39 to either side of its centre, so 0.6 leaves a margin before the
      // first group and after the last.
      p.xMin = -0.6;
      p.xMax = count + 0.6;
      p.yMin = 0;
      // A little over 100, so that a full bar does not touch the top of the panel.
      p.yMax = 104;
      p.yTick = 20;
      // The position after the last file belongs to the mean over the sets, as in spreads. The
      // files are labelled without their folders, to keep the names short under the bars.
      for (int set = 0; set <= count; ++set)
        p.xNames.emplace_back(set, set == count
                                       ? std::string("mean")
                                       : std::filesystem::path(NameOnDisk(o.patternFiles[set])).filename().string());
      // The legend's one order (OutcomeLines): BP's outcomes, then BP+KH's.
      for (const bool competitive : {false, true})
        for (int outcome = 0; outcome < 3; ++outcome) {
          // The legend once, on the first panel.
          const std::string name = test == HeldOutTest::Clean
                                       ? std::string(competitive ? "BP+KH " : "BP ") + kOutcomeNames[outcome]
                                       : std::string();
          Series s = OutcomeBars(name, kOutcomes[outcome], competitive, kBarWidth);
          // Six bars centred on the group's position: the steps run from -2.5 to 2.5, so the first
          // bar stands at -0.325, the last at 0.325, and the group is 0.78 wide. With one unit
          // between groups, 0.22 stays free.
          const double offset = ((competitive ? 3 : 0) + outcome - 2.5) * kBarWidth;
          // The same divisors as in the table's samples column. They put both tests on one scale:
          // a mean of 7 of 10 clean digits and one of 350 of 500 noisy copies both draw a bar of
          // 70.
          const double samples = test == HeldOutTest::Clean ? kDigits : kDigits * o.samples;
          for (int set = 0; set <= count; ++set) {
            const Spread& spread = spreadOf(set, test, competitive)[static_cast<std::size_t>(outcome)];
            s.x.push_back(set + offset);
            s.y.push_back(100.0 * spread.mean / samples);
            // low and high are the extremes over the seeds; with a single seed both equal the
            // mean, and the axis label then does not mention a range.
            s.low.push_back(100.0 * spread.low / samples);
            s.high.push_back(100.0 * spread.high / samples);
          }
          p.series.push_back(std::move(s));
        }
      f.lines.push_back(std::move(p));
    }
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
  WriteTable(o, csv);
  return 0;
}

}  // namespace alg
