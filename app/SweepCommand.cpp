#include "app/SweepCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/ExperimentSupport.h"
#include "app/PlotCommand.h"
#include "app/ProgressBar.h"
#include "base/FileNames.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "operation/OperationEntry.h"
#include "operation/SweepFiles.h"

namespace alg {

namespace {

constexpr OptionSpec kOptions[] = {
    {"net", true, "FILE", "the network file", Need::Required},
    {"patterns", true, "FILE", "its pattern file (default: the network's name with .PAD)"},
    {"noise", true, "P", "per cent of the 54 pixels inverted in each sample, 0 to 30 (default 0)"},
    {"samples", true, "N", "samples at each threshold, 1 to 32767", Need::Required},
    {"seed", true, "S", "the random draws' seed, 0 to 2^64 - 1 (default: the time of day)"},
    {"kh", true, "FILE", "the competitive stage's statistics file, - for standard output", Need::Required},
    {"bp", true, "FILE", "the network's statistics file, - for standard output", Need::Required},
    {"plot", true, "FILE",
     "the chart of the two files, 800x500, of the type its name ends in: {pictures} (default: none)"},
    {"quiet", false, nullptr, "no progress bar"},
};

struct SweepOptions {
  std::string netFile, patternFile, khFile, bpFile, plotFile;
  Real6 NoiseLevel = 0.0L;  // the operation screen starts at 0
  int count = 0;
  std::optional<std::uint64_t> seed;
  bool quiet = false;
  RunOutputs outputs;  // --kh and --bp, judged before the work
};

Complaint ReadOptions(const ParsedOptions& parsed, SweepOptions& o) {
  o.quiet = parsed.Has("quiet");
  if (auto c = ReadFileName(parsed, "net", o.netFile)) return c;
  o.patternFile = PatternFileNameFor(o.netFile);
  if (auto c = ReadFileName(parsed, "patterns", o.patternFile)) return c;
  if (auto c = ReadNoise(parsed, o.NoiseLevel)) return c;
  if (auto c = ReadCount(parsed, "samples", 1, kMaxSweepSamples, o.count)) return c;
  if (auto c = ReadSeed(parsed, o.seed)) return c;
  o.khFile = parsed.Get("kh");
  o.bpFile = parsed.Get("bp");
  if (o.khFile.empty()) return "--kh needs a file name";
  if (o.bpFile.empty()) return "--bp needs a file name";
  if (auto c = ReadFileName(parsed, "plot", o.plotFile)) return c;
  // Standard output is a stream like any other: one of the two may be
  // "-" or /dev/stdout, not both, which would mix them in one stream.
  const RunFile outputs[] = {{"--kh", o.khFile}, {"--bp", o.bpFile}, {"--plot", o.plotFile}};
  const RunFile inputs[] = {{"network", o.netFile}, {"pattern", o.patternFile}};
  if (auto complaint = o.outputs.Judge(outputs, inputs)) return complaint;
  return ReadPictureName(parsed, "plot", o.plotFile);
}

}  // namespace

const CommandHelp kSweepCommand = {"algarismos sweep", kSweepUsage, kOptions};

int RunSweepCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  SweepOptions o;
  if (const auto done = StartCommand(args, kSweepCommand, parsed, o, ReadOptions)) return *done;
  if (const auto code = SayMissingPatterns(kSweepCommand.who, parsed, o.netFile, o.patternFile)) return *code;

  // As the operation screen enters: a fixed seed, or the time of day.
  Random rng = o.seed ? Random::Fixed(*o.seed) : Random::TimeOfDay();
  NetworkState net;
  for (const std::string& note :
       WithFileAdvice(kSweepCommand.who, parsed, [&] { return EnterOperation(net, rng, o.netFile, o.patternFile); }))
    SayFileNote(note);

  OperationState op;
  op.NoiseLevel = o.NoiseLevel;
  // A script reads the files when the command has ended: each is written
  // whole at the end, so a failed run never leaves half a file behind.
  SweepFiles files(std::move(o.outputs.Target(o.khFile)), std::move(o.outputs.Target(o.bpFile)),
                   SweepWriting::WholeAtEnd);
  ProgressBar progress("sweep", "steps", {}, o.quiet);
  progress.Show(0, kSweepSteps);
  SweepHooks hooks;
  hooks.afterStep = [&](int m) { progress.Show(m, kSweepSteps); };
  WithNumbersOf(o.netFile, [&] { PerformanceSweepSteps(net, rng, op, o.count, files, hooks); });
  if (!o.plotFile.empty()) {
    SweepChart chart;
    chart.khName = IsStandardOutput(o.khFile) ? o.khFile : NameOnDisk(o.khFile);
    chart.bpName = IsStandardOutput(o.bpFile) ? o.bpFile : NameOnDisk(o.bpFile);
    chart.netFile = NameOnDisk(o.netFile);
    chart.patternFile = NameOnDisk(o.patternFile);
    chart.noiseLevel = o.NoiseLevel;
    chart.seed = o.seed;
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
