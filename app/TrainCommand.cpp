#include "app/TrainCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ProgressBar.h"
#include "net/DataFiles.h"
#include "base/ParseReal.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "net/Training.h"

namespace alg {

namespace {

constexpr OptionSpec kSpecs[] = {
    {"patterns", true}, {"out", true},  {"hidden", true},      {"iterations", true},
    {"seed", true},     {"alfa", true}, {"initial-out", true}, {"trace", true},
};

struct TrainOptions {
  std::string patterns, out, initialOut, trace;
  int hidden = 10;
  int iterations = kTrainingIterations;
  std::optional<std::uint64_t> seed;
  Real6 alfa = 0.5L;
};

int Mistake(const std::string& complaint) { return UsageMistake("algarismos train", complaint, kTrainUsage); }

// The options into their values; a complaint when one is wrong.
std::optional<std::string> ReadOptions(const ParsedOptions& parsed, TrainOptions& options) {
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  options.patterns = parsed.Get("patterns");
  options.out = parsed.Get("out");
  options.initialOut = parsed.Get("initial-out");
  options.trace = parsed.Get("trace");
  if (!parsed.Has("patterns") || options.patterns.empty()) return "--patterns FILE is missing";
  if (!parsed.Has("out") || options.out.empty()) return "--out FILE is missing";
  if (parsed.Has("initial-out") && options.initialOut.empty()) return "--initial-out needs a file name";
  if (parsed.Has("trace") && options.trace.empty()) return "--trace needs a file name";
  if (parsed.Has("hidden")) {
    const auto n = ParseWholeNumber(parsed.Get("hidden"), 1, kHidden);
    if (!n) return "--hidden needs a whole number from 1 to 10, not '" + parsed.Get("hidden") + "'";
    options.hidden = static_cast<int>(*n);
  }
  if (parsed.Has("iterations")) {
    const auto n = ParseWholeNumber(parsed.Get("iterations"), 1, kTrainingIterations);
    if (!n) return "--iterations needs a whole number from 1 to 20000, not '" + parsed.Get("iterations") + "'";
    options.iterations = static_cast<int>(*n);
  }
  if (parsed.Has("seed")) {
    options.seed = ParseSeed(parsed.Get("seed"));
    if (!options.seed)
      return "--seed needs a whole number from 0 to 18446744073709551615, not '" + parsed.Get("seed") + "'";
  }
  if (parsed.Has("alfa")) {
    const std::string text = parsed.Get("alfa");
    const auto a = ParseReal(text);
    if (!a) return "--alfa needs a number, not '" + text + "'";
    try {
      options.alfa = *a;
    } catch (const RunError&) {
      return "--alfa " + text + " is beyond the range of the network's reals";
    }
  }
  // Writing over the pattern file would destroy the user's digits, two
  // outputs of one file would leave only the last, and the trace is no
  // network file to put over one.
  const RunFile outputs[] = {{"--out", options.out, true}, {"--initial-out", options.initialOut, true},
                             {"--trace", options.trace}};
  const RunFile inputs[] = {{"pattern", options.patterns}};
  if (auto complaint = CheckRunFiles(outputs, inputs)) return complaint;
  return std::nullopt;
}

// One trace row: the iteration just done, its digit, the ALFA it used, its
// quadratic error and whether it was a hit. 17 significant digits give
// every Real6 back exactly.
void AddTraceRow(std::string& trace, int iteration, const TrainingState& t, Real6 alfa) {
  char row[96];
  std::snprintf(row, sizeof row, "%d,%d,%.17g,%.17g,%d\n", iteration, t.TrainDigit, alfa.Value(),
                t.QuadError.Value(), t.Hit ? 1 : 0);
  trace += row;
}

}  // namespace

int RunTrainCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto complaint = ParseOptions(args, kSpecs, parsed)) return Mistake(*complaint);
  if (parsed.help) return PrintUsage(kTrainUsage);
  TrainOptions options;
  if (const auto complaint = ReadOptions(parsed, options)) return Mistake(*complaint);

  NetworkState net;
  // --patterns is a pattern file whatever its name says.
  LoadPatternFile(net, options.patterns);
  Random rng = options.seed ? Random::Fixed(*options.seed) : Random::TimeOfDay();
  TrainingState t = StartTraining(net, rng, options.hidden);
  t.AlfaBase = options.alfa;
  t.ALFA = t.AlfaBase;
  const NetworkState initial = net;

  std::string trace;
  if (!options.trace.empty()) {
    trace.reserve(static_cast<std::size_t>(options.iterations) * 40);
    trace = "iteration,digit,alfa,quadratic_error,hit\n";
  }
  ProgressBar progress("train", "iterations");
  for (int n = 1; n <= options.iterations; ++n) {
    const Real6 alfa = t.ALFA;
    TrainIteration(net, rng, t);
    if (!options.trace.empty()) AddTraceRow(trace, n, t, alfa);
    AdvanceIteration(t);
    if (n % 256 == 0 || n == options.iterations) progress.Show(n, options.iterations);
  }

  SaveNetworkFile(net, options.out);
  if (!options.initialOut.empty()) SaveNetworkFile(initial, options.initialOut);
  if (!options.trace.empty()) SaveFileBytes(options.trace, trace);
  return 0;
}

}  // namespace alg
