#include "app/TrainCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "app/ProgressBar.h"
#include "app/TrainingTrace.h"
#include "base/FileNames.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Training.h"
#include "net/TrainingSets.h"

namespace alg {

namespace {

constexpr OptionSpec kOptions[] = {
    {"patterns", true, "FILE",
     TrMark(
         "a pattern file, or a folder of them (its *.pad files in the byte order of their names); with several, each "
         "iteration draws one of them, then one of its digits, both at random"),
     Need::Required, true},
    {"out", true, "FILE", TrMark("the trained network's file"), Need::Required},
    {"hidden", true, "N", TrMark("hidden neurons, 1 to 10 (default 10); not with --from, whose network has its own")},
    {"from", true, "FILE",
     TrMark("a network file to go on training instead of random starting weights (default: none; its neurons never in "
            "use stay so)")},
    {"iterations", true, "N",
     TrMark(
         "iterations, 1 to 10000000 (default 20000); up to 20000 the screen's run, stopped early below it; above, the "
         "rate's decay stretched over all N: ALFA = A x (1 - n / (N + 1))")},
    {"seed", true, "S",
     TrMark("the random draws' seed, 0 to 2^64 - 1, for the same network every time (default: from the clock, named in "
            "the summary and the trace)")},
    {"alfa", true, "A",
     TrMark("the base learning rate, any number from -1.7e38 to 1.7e38 (a 6-byte real); 0 learns nothing "
            "(default {alfa})")},
    {"initial-out", true, "FILE", TrMark("also save the starting weights, a network file (default: none)")},
    {"trace", true, "FILE",
     TrMark(
         "a CSV file, one row per iteration: iteration, the pattern file's number (with more than one), digit, alfa, "
         "quadratic error, hit; - for standard output (default: none)")},
    {"trace-every", true, "K",
     TrMark("keep only every K-th row of the trace (iterations K, 2K, ...), 1 to 10000000, for long runs (default 1)")},
    {"quiet", false, nullptr, TrMark("no progress bar and no summary")},
};

struct TrainOptions {
  std::vector<std::string> given;     // the --patterns as named, folders too, for the trace's comment
  std::vector<std::string> patterns;  // one set of digits each, 1 for the first in the trace
  std::string out, initialOut, trace, from;
  int hidden = kHidden;
  int iterations = kTrainingIterations;
  int traceEvery = 1;
  std::optional<std::uint64_t> seed;
  Real6 alfa = kDefaultAlfaBase;
  bool quiet = false;
  RunOutputs outputs;  // judged before the training
};

// The options into their values; a complaint when one is wrong.
Complaint ReadOptions(const ParsedOptions& parsed, TrainOptions& options) {
  options.quiet = parsed.Has("quiet");
  if (auto c = ReadFileNames(parsed, "patterns", options.given)) return c;
  options.patterns = options.given;
  if (auto c = ExpandPatternFolders(options.patterns)) return c;
  if (auto c = ReadFileName(parsed, "out", options.out)) return c;
  if (auto c = ReadFileName(parsed, "initial-out", options.initialOut)) return c;
  if (auto c = ReadFileName(parsed, "trace", options.trace)) return c;
  if (auto c = ReadFileName(parsed, "from", options.from)) return c;
  if (!options.from.empty() && parsed.Has("hidden"))
    return Tr("--hidden cannot go with --from: the network has its own");
  if (auto c = ReadCount(parsed, "hidden", 1, kHidden, options.hidden)) return c;
  if (auto c = ReadCount(parsed, "iterations", 1, kMaxTrainingIterations, options.iterations)) return c;
  if (auto c = ReadCount(parsed, "trace-every", 1, kMaxTrainingIterations, options.traceEvery)) return c;
  if (auto c = ReadSeed(parsed, options.seed)) return c;
  if (auto c = ReadReal(parsed, "alfa", options.alfa)) return c;
  for (const char* network : {"out", "initial-out"})
    if (IsStandardOutput(parsed.Get(network)))
      return TrFill("--{option} needs a file name (a network file is not text for standard output)",
                    {{"option", network}});
  // Writing over the pattern file would destroy the user's digits, two
  // outputs of one file or stream would leave only the last, and the trace
  // is no network file to put over one.
  const RunFile outputs[] = {
      {"--out", options.out, "network"}, {"--initial-out", options.initialOut, "network"}, {"--trace", options.trace}};
  std::vector<RunFile> inputs;
  for (const std::string& p : options.patterns) inputs.push_back({"pattern", p});
  inputs.push_back({"--from", options.from});
  if (auto complaint = options.outputs.Judge(outputs, inputs)) return complaint;
  // The screens list *.PAD as patterns: a network under that name would be
  // offered for training and read as digits.
  for (const char* network : {"out", "initial-out"})
    if (DataFileExtension(parsed.Get(network)) == "PAD")
      return TrFill("--{option} {file} has a pattern file's extension; a network file's name ends in .RED",
                    {{"option", network}, {"file", parsed.Get(network)}});
  return std::nullopt;
}

}  // namespace

const CommandHelp kTrainCommand = {"algarismos train", kTrainUsage, kOptions};

int RunTrainCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  TrainOptions options;
  if (const auto done = StartCommand(args, kTrainCommand, parsed, options, ReadOptions)) return *done;

  NetworkState net;
  // --patterns is a pattern file whatever its name says.
  std::vector<PatternSet> sets;
  WithFileAdvice(kTrainCommand.who, parsed, [&] { sets = LoadPatternSets(options.patterns); });
  const bool severalSets = sets.size() > 1;
  // Without --seed a seed is drawn, and named, so that the run can be
  // repeated.
  const std::uint64_t seed = options.seed ? *options.seed : ClockSeed();
  Random rng = Random::Fixed(seed);
  if (!options.from.empty())
    WithFileAdvice(kTrainCommand.who, parsed, [&] { return LoadNetworkFile(net, options.from); });
  TrainingState t =
      options.from.empty() ? StartTraining(net, rng, options.hidden, options.alfa) : ContinueTraining(options.alfa);
  const NetworkState initial = net;

  std::string trace;
  if (!options.trace.empty()) {
    trace.reserve(static_cast<std::size_t>(options.iterations / options.traceEvery) * 40);
    // The run's parameters first, as on every CSV file of the program.
    trace =
        TraceComment({options.given, std::to_string(options.hidden), options.from, std::to_string(options.iterations),
                      FormatSetting(static_cast<long double>(options.alfa.Value())), std::to_string(seed)}) +
        TraceHeader(severalSets);
  }
  // The hits of the last kWindow iterations, for the summary.
  constexpr int kWindow = 100;
  std::array<bool, kWindow> lastHits{};
  int hitsInWindow = 0;
  ProgressBar progress("train", Tr("iterations"), {}, options.quiet);
  for (int n = 1; n <= options.iterations; ++n) {
    const Real6 alfa = t.ALFA;
    const int set = DrawTrainingSet(net, rng, sets);
    // An overflow names the iteration and its rate, which a too large
    // --alfa makes leave the range of the reals.
    try {
      TrainIteration(net, rng, t);
    } catch (const RunError& e) {
      if (e.code != kRealOverflow) throw;
      throw RunError(e.code, "iteration " + std::to_string(n) + ", ALFA " +
                                 FormatSetting(static_cast<long double>(alfa.Value())) + ": " + e.detail);
    }
    if (!options.trace.empty() && n % options.traceEvery == 0)
      AddTraceRow(trace, {n, set + 1, t.TrainDigit, alfa.Value(), t.QuadError.Value(), t.Hit}, severalSets);
    bool& slot = lastHits[static_cast<std::size_t>(n % kWindow)];
    hitsInWindow += (t.Hit ? 1 : 0) - (slot ? 1 : 0);
    slot = t.Hit;
    AdvanceIteration(t);
    // A run longer than the screen's decays over its whole length.
    if (options.iterations > kTrainingIterations) t.ALFA = StretchedAlfa(t.AlfaBase, n + 1L, options.iterations);
    if (n % 256 == 0 || n == options.iterations) progress.Show(n, options.iterations);
  }

  options.outputs.Save(options.out, NetworkFileBytes(net));
  std::string written = options.out;
  if (!options.initialOut.empty()) {
    options.outputs.Save(options.initialOut, NetworkFileBytes(initial));
    written += ", " + options.initialOut;
  }
  if (!options.trace.empty()) {
    options.outputs.Save(options.trace, trace);
    if (!IsStandardOutput(options.trace)) written += ", " + options.trace;
  }
  if (!options.quiet) {
    const int window = std::min(options.iterations, kWindow);
    char rate[16];
    std::snprintf(rate, sizeof rate, "%.0f", 100.0 * hitsInWindow / window);
    // "% in" is no conversion of printf: the text is filled by name.
    const std::string summary = TrFill(
        // xgettext:no-c-format
        "algarismos train: {iterations} iterations, hit rate {rate} % in the last {window}, seed {seed}, wrote "
        "{files}",
        {{"iterations", std::to_string(options.iterations)},
         {"rate", rate},
         {"window", std::to_string(window)},
         {"seed", std::to_string(seed)},
         {"files", written}});
    std::fprintf(stderr, "%s\n", summary.c_str());
  }
  return 0;
}

}  // namespace alg
