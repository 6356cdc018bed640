#include "app/SweepCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/ProgressBar.h"
#include "net/DataFiles.h"
#include "base/FileNames.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "operation/OperationMode.h"
#include "operation/SweepFiles.h"

namespace alg {

namespace {

constexpr OptionSpec kOptions[] = {
    {"net", true, "FILE", "the network file", Need::Required},
    {"patterns", true, "FILE", "its pattern file (default: the network's name with .PAD)"},
    {"noise", true, "P", "per cent of the 54 pixels inverted in each sample, 0 to 30 (default 0)"},
    {"samples", true, "N", "samples at each threshold, 1 to 32767", Need::Required},
    {"seed", true, "S", "the random draws' seed, 0 to 2^64 - 1 (default: the time of day)"},
    {"kh", true, "FILE", "the competitive stage's statistics file", Need::Required},
    {"bp", true, "FILE", "the network's statistics file", Need::Required},
    {"quiet", false, nullptr, "no progress bar"},
};

struct SweepOptions {
  std::string net_file, pattern_file, kh_file, bp_file;
  Real6 NoiseLevel = 0.0L;  // the operation screen starts at 0
  int count = 0;
  std::optional<std::uint64_t> seed;
  bool quiet = false;
};

Complaint ReadOptions(const ParsedOptions& parsed, SweepOptions& o) {
  o.quiet = parsed.Has("quiet");
  if (auto c = ReadFileName(parsed, "net", o.net_file)) return c;
  o.pattern_file = PatternFileNameFor(o.net_file);
  if (auto c = ReadFileName(parsed, "patterns", o.pattern_file)) return c;
  if (auto c = ReadNoise(parsed, o.NoiseLevel)) return c;
  if (auto c = ReadCount(parsed, "samples", 1, kMaxSweepSamples, o.count)) return c;
  if (auto c = ReadSeed(parsed, o.seed)) return c;
  o.kh_file = parsed.Get("kh");
  o.bp_file = parsed.Get("bp");
  if (o.kh_file.empty()) return "--kh needs a file name";
  if (o.bp_file.empty()) return "--bp needs a file name";
  const RunFile outputs[] = {{"--kh", o.kh_file}, {"--bp", o.bp_file}};
  const RunFile inputs[] = {{"network", o.net_file}, {"pattern", o.pattern_file}};
  if (auto complaint = CheckRunFiles(outputs, inputs)) return complaint;
  return std::nullopt;
}

}  // namespace

const CommandHelp kSweepCommand = {"algarismos sweep", kSweepUsage, kOptions};

int RunSweepCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto done = ParseCommand(args, kSweepCommand, parsed)) return *done;
  SweepOptions o;
  if (const auto complaint = ReadOptions(parsed, o)) return CommandMistake(kSweepCommand, *complaint);

  // As the operation screen enters: a fixed seed, or the time of day.
  Random rng = o.seed ? Random::Fixed(*o.seed) : Random::TimeOfDay();
  NetworkState net;
  EnterOperation(net, rng, o.net_file, o.pattern_file);

  OperationState op;
  op.NoiseLevel = o.NoiseLevel;
  // A script reads the files when the command has ended: each is written
  // whole at the end, so a failed run never leaves half a file behind.
  SweepFiles files(o.kh_file, o.bp_file, SweepWriting::WholeAtEnd);
  ProgressBar progress("sweep", "steps", {}, o.quiet);
  progress.Show(0, kSweepSteps);
  SweepHooks hooks;
  hooks.afterStep = [&](int m) { progress.Show(m, kSweepSteps); };
  WithNumbersOf(o.net_file, [&] { PerformanceSweepSteps(net, rng, op, o.count, files, hooks); });
  return 0;
}

}  // namespace alg
