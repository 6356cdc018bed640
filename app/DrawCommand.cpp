#include "app/DrawCommand.h"

#include <memory>
#include <optional>
#include <string>

#include "app/Interactive.h"
#include "app/Options.h"
#include "base/ParseReal.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "console/Popups.h"
#include "graphics/TerminalProbe.h"
#include "net/DataFiles.h"
#include "net/NetworkState.h"
#include "net/Training.h"
#include "workbench/Workbench.h"

namespace alg {
namespace {

struct DrawOptions {
  std::string netFile, patternFile;
  Real6 Uref = 0.0L;
  Real6 alfa = kDefaultAlfaBase;
  std::optional<std::uint64_t> seed;
};

constexpr OptionSpec kDrawOptions[] = {
    {"patterns", true}, {"net", true}, {"uref", true}, {"alfa", true}, {"seed", true}};

std::optional<std::string> ReadOptions(const ParsedOptions& parsed, DrawOptions& o) {
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  o.netFile = parsed.Get("net");
  o.patternFile = parsed.Get("patterns");
  if (parsed.Has("net") && o.netFile.empty()) return "--net needs a file name";
  if (parsed.Has("patterns") && o.patternFile.empty()) return "--patterns needs a file name";
  if (parsed.Has("uref")) {
    // As eval reads it, so that both compute with the same threshold.
    const std::string value = parsed.Get("uref");
    const auto u = ParseReal(value);
    if (!u) return "--uref needs a number, not '" + value + "'";
    try {
      o.Uref = *u;
    } catch (const RunError&) {
      return "--uref " + value + " is beyond the range of the network's reals";
    }
  }
  if (parsed.Has("alfa")) {
    // As train reads it, so that a step is train's first iteration.
    const std::string value = parsed.Get("alfa");
    const auto a = ParseReal(value);
    if (!a) return "--alfa needs a number, not '" + value + "'";
    try {
      o.alfa = *a;
    } catch (const RunError&) {
      return "--alfa " + value + " is beyond the range of the network's reals";
    }
  }
  if (parsed.Has("seed")) {
    const std::string text = parsed.Get("seed");
    o.seed = ParseSeed(text);
    if (!o.seed) return "--seed needs a whole number from 0 to 18446744073709551615, not '" + text + "'";
  }
  return std::nullopt;
}

}  // namespace

int RunDrawCommand(std::span<char* const> args) {
  constexpr const char* kWho = "algarismos draw";
  ParsedOptions parsed;
  if (const auto complaint = ParseOptions(args, kDrawOptions, parsed))
    return UsageMistake(kWho, *complaint, kDrawUsage);
  if (parsed.help) return PrintUsage(kDrawUsage);
  DrawOptions o;
  if (const auto complaint = ReadOptions(parsed, o)) return UsageMistake(kWho, *complaint, kDrawUsage);

  // The files first, so that a bad one is reported on a plain terminal.
  auto net = std::make_unique<NetworkState>();
  for (Pattern& p : net->patterns) p.fill(kBackground);
  if (!o.patternFile.empty()) LoadPatternFile(*net, o.patternFile);
  if (!o.netFile.empty()) LoadNetworkFile(*net, o.netFile);

  InteractiveOptions options;
  options.probeTerminal = [] {
    const TerminalCapabilities t = ParseProbeReply(ProbeTerminal("/dev/tty", ProbeTimeoutMs(), kKeyboardProbeQueries));
    return TerminalSetup{t.keyboardProtocol};
  };
  return RunInteractive(
      [&](Console& c) {
        PopupStack popups;
        Random rng = o.seed ? Random::Fixed(*o.seed) : Random::TimeOfDay();
        Program p{c, popups, *net, rng};
        Workbench(p, !o.netFile.empty(), o.Uref, TeachingSetup{o.alfa, o.patternFile});
      },
      options);
}

}  // namespace alg
