/*
 * Sweeps the competitive stage's threshold over a network and counts, at each step, the correct,
 * undecided and wrong answers of both stages, for two statistics files and an optional chart.
 * ReadOptions checks the command line and judges the output names before any work. RunSweepCommand
 * then takes one of two ways: several pattern files go to SweepCleanDigits, which draws nothing at
 * random, and a single one goes through EnterOperation and PerformanceSweepSteps with noise and a
 * random generator. Both write through the targets held in SweepOptions, so the judging has to
 * come first.
 */
#include "app/SweepCommand.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/PlotCommand.h"
#include "app/ProgressBar.h"
#include "base/FileNames.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"
#include "operation/OperationEntry.h"
#include "operation/SweepFiles.h"
#include "plot/Figure.h"

namespace alg {

namespace {

// --samples is not marked as required, since only a sweep over one pattern file needs it;
// ReadOptions checks that case.
constexpr OptionSpec kOptions[] = {
    {"net", true, "FILE", TrMark("the network file"), Need::Required},
    {"patterns", true, "FILE",
     TrMark("its pattern file (default: the network's name with .PAD); a folder of them (its *.pad files) sweeps their "
            "clean digits instead, each once at every threshold")},
    {"noise", true, "P", TrMark("per cent of the 54 pixels inverted in each sample, 0 to 30 (default 0)")},
    {"samples", true, "N",
     TrMark("samples at each threshold, 1 to 32767; needed with one pattern file (default: none over a folder, whose "
            "clean digits are the samples)")},
    {"seed", true, "S", TrMark("the random draws' seed, 0 to 2^64 - 1 (default: the time of day)")},
    {"kh", true, "FILE", TrMark("the competitive stage's statistics file, - for standard output"), Need::Required},
    {"bp", true, "FILE", TrMark("the network's statistics file, - for standard output"), Need::Required},
    {"plot", true, "FILE",
     TrMark("the chart of the two files, 800x500, of the type its name ends in: {pictures} (default: none)")},
    {"quiet", false, nullptr, TrMark("no progress bar")},
};

struct SweepOptions {
  // patternFile keeps the name as it was given, for messages and the chart, even when patternFiles
  // holds the files of a folder.
  std::string netFile, patternFile, khFile, bpFile, plotFile;
  std::vector<std::string> patternFiles;  // a folder's; the one file else
  Real6 NoiseLevel = 0.0L;                // the operation screen starts at 0
  // Stays 0 over a folder, where --samples is refused and the number of digits takes its place.
  int count = 0;
  // Empty means that the generator starts from the time of day.
  std::optional<std::uint64_t> seed;
  bool quiet = false;
  RunOutputs outputs;  // --kh and --bp, judged before the work
};

// Fills o and returns the first complaint, or none. The steps build on each other: the network's
// name gives the default pattern file, that name is expanded, and the number of files decides
// which other options are allowed.
Complaint ReadOptions(const ParsedOptions& parsed, SweepOptions& o) {
  o.quiet = parsed.Has("quiet");
  if (auto c = ReadFileName(parsed, "net", o.netFile)) return c;
  // Set before --patterns is read, so the derived name stands when the option is absent.
  o.patternFile = PatternFileNameFor(o.netFile);
  if (auto c = ReadFileName(parsed, "patterns", o.patternFile)) return c;
  o.patternFiles = {o.patternFile};
  if (auto c = ExpandPatternFolders(o.patternFiles)) return c;
  // More than one file selects the clean sweep. It has no use for noise, a sample count or a seed,
  // so these are refused instead of being silently ignored.
  if (o.patternFiles.size() > 1) {
    for (const char* noisy : {"noise", "samples", "seed"})
      if (parsed.Has(noisy))
        return TrFill("--{option} goes with one pattern file: over a folder the sweep takes its clean digits",
                      {{"option", noisy}});
  } else if (!parsed.Has("samples")) {
    return TrFill("{option} is missing", {{"option", "--samples N"}});
  }
  if (auto c = ReadNoise(parsed, o.NoiseLevel)) return c;
  if (auto c = ReadCount(parsed, "samples", 1, kMaxSweepSamples, o.count)) return c;
  if (auto c = ReadSeed(parsed, o.seed)) return c;
  o.khFile = parsed.Get("kh");
  o.bpFile = parsed.Get("bp");
  // An option can be present and still carry an empty text, so this is tested apart from its
  // presence.
  if (o.khFile.empty()) return TrFill("--{option} needs a file name", {{"option", "kh"}});
  if (o.bpFile.empty()) return TrFill("--{option} needs a file name", {{"option", "bp"}});
  if (auto c = ReadFileName(parsed, "plot", o.plotFile)) return c;
  // Standard output is a stream like any other: one of the two may be
  // "-" or /dev/stdout, not both, which would mix them in one stream.
  const RunFile outputs[] = {{"--kh", o.khFile}, {"--bp", o.bpFile}, {"--plot", o.plotFile}};
  std::vector<RunFile> inputs = {{"network", o.netFile}};
  // Every pattern file of a folder is listed, so that Judge can hold the three output names
  // against each of them.
  for (const std::string& p : o.patternFiles) inputs.push_back({"pattern", p});
  if (auto complaint = o.outputs.Judge(outputs, inputs)) return complaint;
  return ReadPictureName(parsed, "plot", o.plotFile);
}

// One line of a statistics file: the threshold and the three counts.
std::string StatisticsLine(Real6 Uref, int correct, int undecided, int wrong) {
  // A threshold of 0.05 with 8 correct, 1 undecided and 1 wrong gives "0.050 8 1 1" and a carriage
  // return before the line feed. Negative thresholds are one character longer, so the columns are
  // split by blanks and not by position.
  char line[64];
  std::snprintf(line, sizeof line, "%5.3f %d %d %d\r\n", Uref.Value(), correct, undecided, wrong);
  return line;
}

// The error-reject curve of both stages: at each threshold, the share of
// the digits a stage decides, and its errors among them.
Figure ErrorRejectFigure(const std::vector<std::array<int, 6>>& steps, int total, const std::string& net,
                         const std::string& patterns) {
  // Each element of steps is one threshold, in sweep order. The threshold is not stored with the
  // counts but worked out again from the position, so steps must start at the first threshold and
  // have no gaps.
  LinePanel p;
  p.xLabel = "Uref";
  p.yLabel = Tr("per cent");
  p.xMin = -1.05;
  p.xMax = 1.05;
  p.xTick = 0.5;
  PercentAxis(p);
  Series bpAccepted = Line(Tr("BP decided"), kOkabeBlue, LineStyle::Solid, Marker::Circle);
  Series bpErrors = Line(Tr("BP wrong"), kOkabeVermillion, LineStyle::Solid, Marker::Triangle);
  Series khAccepted = Line(Tr("BP+KH decided"), kOkabeBlue, LineStyle::Dashed, Marker::OpenCircle);
  Series khErrors = Line(Tr("BP+KH wrong"), kOkabeVermillion, LineStyle::Dashed, Marker::OpenTriangle);
  for (std::size_t m = 0; m < steps.size(); ++m) {
    // The same formula as in SweepCleanDigits, whose m starts at 1 and not 0: element 0 is -0.95
    // and element 19 is 0. A change to one has to be made in the other.
    const double threshold = double(m + 1) / 20.0 - 1.0;
    const auto& s = steps[m];  // correct, undecided, wrong: KH, then BP
    // Decided means answered at all, right or wrong; the undecided count is what is left of the
    // total.
    const int khDecided = s[0] + s[2], bpDecided = s[3] + s[5];
    for (auto* series : {&bpAccepted, &bpErrors, &khAccepted, &khErrors}) series->x.push_back(threshold);
    bpAccepted.y.push_back(Percent(bpDecided, total));
    // The errors are a share of the decided digits, not of all. Of 100 digits with 60 correct, 30
    // undecided and 10 wrong, 70 per cent are decided and 10 of 70, about 14.3 per cent, are
    // wrong.
    bpErrors.y.push_back(Percent(s[5], bpDecided));
    khAccepted.y.push_back(Percent(khDecided, total));
    khErrors.y.push_back(Percent(s[2], khDecided));
  }
  // Copies the four curves, so their points have to be complete by now.
  p.series = {bpAccepted, bpErrors, khAccepted, khErrors};
  Figure f;
  f.title = {Tr("Error against reject: the share decided, and the wrong among them"),
             TrFill("net {net}, the clean digits of {patterns} ({count})",
                    {{"net", net}, {"patterns", patterns}, {"count", std::to_string(total)}})};
  f.text = {{"Title", f.title[0]}, {"Software", "algarismos"}};
  f.lines.push_back(p);
  return f;
}

// The sweep over many files' clean digits: each at every threshold.
void SweepCleanDigits(SweepOptions& o) {
  // Loads the network and all the pattern sets once, then asks for a decision on every digit at
  // every threshold. The work grows with the files times the steps.
  NetworkState net;
  SayFileNote(LoadNetworkFile(net, o.netFile));
  const std::vector<PatternSet> sets = LoadPatternSets(o.patternFiles);
  std::vector<std::array<int, 6>> steps;
  std::string kh, bp;
  ProgressBar progress("sweep", Tr("steps"), {}, o.quiet);
  for (int m = 1; m <= kSweepSteps; ++m) {
    progress.Show(m - 1, kSweepSteps);
    // Computed from m each time and not by adding 0.05, so rounding errors do not pile up: m = 1
    // gives -0.95 and m = 20 gives 0.
    Real6 Uref = static_cast<long double>(m) / 20.0L - 1.0L;
    // Starts from zero at each threshold; slots 0 to 2 are KH's correct, undecided and wrong,
    // slots 3 to 5 the same for BP.
    std::array<int, 6> counts{};
    for (const PatternSet& set : sets)
      for (int d = 0; d < kDigits; ++d) {
        const StageDecisions s = WithNumbersOf(o.netFile, [&] { return DecideSample(net, set[d], Uref); });
        // Whether there is a decision is tested before its value is read. A digit 7 that KH leaves
        // undecided and BP reads as 7 raises slots 1 and 3. Each digit adds one to either half, so
        // each half sums to the number of digits.
        ++counts[std::size_t(!s.kh ? 1 : *s.kh == d ? 0 : 2)];
        ++counts[std::size_t(!s.bp ? 4 : *s.bp == d ? 3 : 5)];
      }
    kh += StatisticsLine(Uref, counts[0], counts[1], counts[2]);
    bp += StatisticsLine(Uref, counts[3], counts[4], counts[5]);
    steps.push_back(counts);
  }
  progress.Show(kSweepSteps, kSweepSteps);
  // Both texts are saved after the last step, so a sweep that throws on the way has written no
  // statistics.
  o.outputs.Save(o.khFile, kh);
  o.outputs.Save(o.bpFile, bp);
  if (!o.plotFile.empty()) {
    // The total handed over is the number of digits behind each threshold, ten for each pattern
    // set, which makes the shares true percentages.
    Figure f = ErrorRejectFigure(steps, int(sets.size()) * kDigits, NameOnDisk(o.netFile), NameOnDisk(o.patternFile));
    f.text.push_back({"Comment", "algarismos sweep net=" + NameOnDisk(o.netFile) +
                                     " patterns=" + NameOnDisk(o.patternFile) + " clean"});
    SaveFigure(f, o.outputs.Target(o.plotFile));
  }
}

}  // namespace

const CommandHelp kSweepCommand = {"algarismos sweep", kSweepUsage, kOptions};

int RunSweepCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  SweepOptions o;
  if (const auto done = StartCommand(args, kSweepCommand, parsed, o, ReadOptions)) return *done;
  // Runs before anything is loaded, so a missing pattern file ends the command with its own
  // message and status.
  if (const auto code = SayMissingPatterns(kSweepCommand.who, parsed, o.netFile, o.patternFile)) return *code;
  // Has to come before the code below, which takes a single pattern file and a sample count.
  if (o.patternFiles.size() > 1) {
    SweepCleanDigits(o);
    return 0;
  }

  // As the operation screen enters: a fixed seed, or the time of day.
  Random rng = o.seed ? Random::Fixed(*o.seed) : Random::TimeOfDay();
  NetworkState net;
  // EnterOperation prepares net from both files and hands back notes, which are passed on before
  // the sweep starts.
  for (const std::string& note :
       WithFileAdvice(kSweepCommand.who, parsed, [&] { return EnterOperation(net, rng, o.netFile, o.patternFile); }))
    SayFileNote(note);

  OperationState op;
  op.NoiseLevel = o.NoiseLevel;
  // A script reads the files when the command has ended: each is written
  // whole at the end, so a failed run never leaves half a file behind.
  SweepFiles files(std::move(o.outputs.Target(o.khFile)), std::move(o.outputs.Target(o.bpFile)),
                   SweepWriting::WholeAtEnd);
  ProgressBar progress("sweep", Tr("steps"), {}, o.quiet);
  progress.Show(0, kSweepSteps);
  SweepHooks hooks;
  // Called with the number of the step just finished. It refers to progress, which therefore has
  // to outlive the sweep.
  hooks.afterStep = [&](int m) { progress.Show(m, kSweepSteps); };
  // The only step that computes. The statistics texts used for the chart below are ready only
  // after it returns.
  WithNumbersOf(o.netFile, [&] { PerformanceSweepSteps(net, rng, op, o.count, files, hooks); });
  if (!o.plotFile.empty()) {
    SweepChart chart;
    // A standard stream keeps the name it was given, such as "-", because there is no file on disk
    // to look up.
    chart.khName = IsStandardOutput(o.khFile) ? o.khFile : NameOnDisk(o.khFile);
    chart.bpName = IsStandardOutput(o.bpFile) ? o.bpFile : NameOnDisk(o.bpFile);
    chart.netFile = NameOnDisk(o.netFile);
    chart.patternFile = NameOnDisk(o.patternFile);
    chart.noiseLevel = o.NoiseLevel;
    chart.seed = o.seed;
    // Records the settings in the picture. The seed is left out when the time of day was used, so
    // a comment without one belongs to a run whose draws were not fixed by an option.
    chart.comment = "algarismos sweep net=" + chart.netFile + " patterns=" + chart.patternFile +
                    " noise=" + FormatSetting(o.NoiseLevel) + " samples=" + std::to_string(o.count) +
                    (o.seed ? " seed=" + std::to_string(*o.seed) : std::string()) + " kh=" + chart.khName +
                    " bp=" + chart.bpName;
    // The chart is drawn from the very texts the files got.
    SaveSweepChart(files.KhText(), files.BpText(), chart, o.outputs.Target(o.plotFile));
  }
  return 0;
}

}  // namespace alg
