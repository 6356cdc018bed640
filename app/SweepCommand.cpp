#include "app/SweepCommand.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ProgressBar.h"
#include "net/DataFiles.h"
#include "base/FileNames.h"
#include "base/ParseReal.h"
#include "base/Random.h"
#include "operation/SweepFiles.h"
#include "base/RunError.h"

namespace alg {

namespace {

constexpr OptionSpec kSpecs[] = {{"net", true},  {"patterns", true}, {"noise", true}, {"samples", true},
                                 {"seed", true}, {"kh", true},       {"bp", true}};

constexpr long double kMaxNoise = 30.0L;  // what the noise dialog accepts, per cent

struct SweepOptions {
  std::string net_file, pattern_file, kh_file, bp_file;
  Real6 NoiseLevel = 0.0L;  // the operation screen starts at 0
  int count = 0;
  std::optional<std::uint64_t> seed;
};

std::optional<std::string> ReadOptions(std::span<char* const> args, SweepOptions& o, bool& help) {
  ParsedOptions parsed;
  if (auto complaint = ParseOptions(args, kSpecs, parsed)) return complaint;
  help = parsed.help;
  if (help) return std::nullopt;
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  for (const char* required : {"net", "samples", "kh", "bp"})
    if (!parsed.Has(required)) return "--" + std::string(required) + " is missing";

  o.net_file = parsed.Get("net");
  if (o.net_file.empty()) return "--net needs a file name";
  o.pattern_file = parsed.Get("patterns", PatternFileNameFor(o.net_file));
  if (o.pattern_file.empty()) return "--patterns needs a file name";

  if (parsed.Has("noise")) {
    // As the noise dialog takes it: a number held as a Real6, 0 to 30.
    const std::string text = parsed.Get("noise");
    const auto v = ParseReal(text);
    std::optional<Real6> noise;
    try {
      if (v) noise = *v;
    } catch (const RunError&) {  // beyond the range of the network's reals
    }
    if (!noise || *noise < 0.0L || *noise > kMaxNoise) return "--noise needs a number from 0 to 30, not '" + text + "'";
    o.NoiseLevel = *noise;
  }

  const std::string samples = parsed.Get("samples");
  const auto count = ParseWholeNumber(samples, 1, kMaxSweepSamples);
  if (!count) return "--samples needs a whole number from 1 to 32767, not '" + samples + "'";
  o.count = static_cast<int>(*count);

  if (parsed.Has("seed")) {
    const std::string text = parsed.Get("seed");
    o.seed = ParseSeed(text);
    if (!o.seed) return "--seed needs a whole number, not '" + text + "'";
  }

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

int RunSweepCommand(std::span<char* const> args) {
  SweepOptions o;
  bool help = false;
  if (const auto complaint = ReadOptions(args, o, help)) return UsageMistake("algarismos sweep", *complaint, kSweepUsage);
  if (help) return PrintUsage(kSweepUsage);

  // As the operation screen does on entry: reseed (from the time of day,
  // or not at all for a fixed seed), load the network, then its patterns.
  Random rng = o.seed ? Random::Fixed(*o.seed) : Random::TimeOfDay();
  rng.Reseed();
  NetworkState net;
  LoadNetworkFile(net, o.net_file);
  LoadPatternFile(net, o.pattern_file);

  OperationState op;
  op.NoiseLevel = o.NoiseLevel;
  // A script reads the files when the command has ended: each is written
  // whole at the end, so a failed run never leaves half a file behind.
  SweepFiles files(o.kh_file, o.bp_file, SweepWriting::WholeAtEnd);
  ProgressBar progress("sweep", "steps");
  progress.Show(0, kSweepSteps);
  SweepHooks hooks;
  hooks.afterStep = [&](int m) { progress.Show(m, kSweepSteps); };
  WithNumbersOf(o.net_file, [&] { PerformanceSweepSteps(net, rng, op, o.count, files, hooks); });
  return 0;
}

}  // namespace alg
