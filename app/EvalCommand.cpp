#include "app/EvalCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
#include "net/CompetitiveStage.h"
#include "net/DataFiles.h"
#include "net/Decisions.h"
#include "net/ForwardPass.h"
#include "base/ParseReal.h"
#include "base/RunError.h"

namespace alg {

namespace {

struct EvalOptions {
  std::string net_file;
  std::string pattern_file;
  Real6 Uref = 0.0L;
  bool json = false;
};

// What the two stages computed for one clean pattern.
struct EvalRow {
  int digit;
  Decision bp, kh;
  bool kh_decided;
  std::array<Real6, kHidden> hidden_out;
  std::array<Real6, kOutputs> bp_out, kh_net, kh_out;
};

constexpr OptionSpec kEvalOptions[] = {
    {"net", true}, {"patterns", true}, {"uref", true}, {"json", false}};

// Reads the parsed options; a complaint when they are wrong.
std::optional<std::string> ReadOptions(const ParsedOptions& parsed, EvalOptions& options) {
  if (!parsed.operands.empty()) return "unexpected argument '" + parsed.operands.front() + "'";
  options.net_file = parsed.Get("net");
  options.pattern_file = parsed.Get("patterns");
  options.json = parsed.Has("json");
  if (parsed.Has("uref")) {
    const std::string value = parsed.Get("uref");
    const auto u = ParseReal(value);
    if (!u) return "--uref needs a number, not '" + value + "'";
    try {
      options.Uref = *u;
    } catch (const RunError&) {
      return "--uref " + value + " is beyond the range of the network's reals";
    }
  }
  if (options.net_file.empty()) return "--net FILE is missing";
  if (options.pattern_file.empty()) return "--patterns FILE is missing";
  return std::nullopt;
}

EvalRow Evaluate(NetworkState& net, int digit, Real6 Uref) {
  EvalRow row{};
  row.digit = digit;
  const Pattern& sample = net.patterns[digit];
  ForwardPass(net, sample);
  row.hidden_out = net.hidden_out;
  row.bp_out = net.bp_out;
  row.bp = BpDecision(net);
  // The stage in its two halves, to keep the net inputs its decision
  // overwrites.
  Real6 best;
  CompetitiveNetInputs(net, &best);
  row.kh_net = net.kh_out;
  CompetitiveStage(net, Uref);
  row.kh_decided = net.kh_decided;
  row.kh_out = net.kh_out;
  row.kh = KhDecision(net);
  return row;
}

std::string Number(Real6 r) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", r.Value());
  return text;
}

std::string DecisionText(Decision d, const char* none) {
  return d ? std::to_string(*d) : std::string(none);
}

template <std::size_t N>
std::string JsonList(const std::array<Real6, N>& values) {
  std::string out = "[";
  for (std::size_t k = 0; k < N; ++k) out += (k ? ", " : "") + Number(values[k]);
  return out + "]";
}

void PrintJson(const EvalOptions& options, const std::array<EvalRow, kDigits>& rows) {
  std::printf("{\"uref\": %s, \"patterns\": [\n", Number(options.Uref).c_str());
  for (const EvalRow& r : rows) {
    std::printf(
        "  {\"digit\": %d, \"bp\": %s, \"kh\": %s, \"kh_decided\": %s,\n"
        "   \"hidden_out\": %s,\n   \"bp_out\": %s,\n   \"kh_net\": %s,\n   \"kh_out\": %s}%s\n",
        r.digit, DecisionText(r.bp, "null").c_str(), DecisionText(r.kh, "null").c_str(),
        r.kh_decided ? "true" : "false", JsonList(r.hidden_out).c_str(), JsonList(r.bp_out).c_str(),
        JsonList(r.kh_net).c_str(), JsonList(r.kh_out).c_str(), r.digit + 1 < kDigits ? "," : "");
  }
  std::printf("]}\n");
}

void PrintTable(const EvalOptions& options, const std::array<EvalRow, kDigits>& rows) {
  std::printf("network %s, patterns %s, Uref %g\n", options.net_file.c_str(), options.pattern_file.c_str(),
              options.Uref.Value());
  std::printf("digit  BP  KH ");
  for (int o = 0; o < kOutputs; ++o) std::printf("  bp_out[%d]", o);
  std::printf("\n");
  for (const EvalRow& r : rows) {
    std::printf("%5d %3s %3s ", r.digit, DecisionText(r.bp, "-").c_str(), DecisionText(r.kh, "-").c_str());
    for (Real6 v : r.bp_out) std::printf(" %10.6f", v.Value());
    std::printf("\n");
  }
}

}  // namespace

int RunEvalCommand(std::span<char* const> args) {
  constexpr const char* kWho = "algarismos eval";
  ParsedOptions parsed;
  if (const auto complaint = ParseOptions(args, kEvalOptions, parsed)) return UsageMistake(kWho, *complaint, kEvalUsage);
  if (parsed.help) return PrintUsage(kEvalUsage);
  EvalOptions options;
  if (const auto complaint = ReadOptions(parsed, options)) return UsageMistake(kWho, *complaint, kEvalUsage);
  NetworkState net;
  // The names decide nothing here: --net is a network file and
  // --patterns a pattern file whatever they are called.
  LoadNetworkFile(net, options.net_file);
  LoadPatternFile(net, options.pattern_file);
  std::array<EvalRow, kDigits> rows;
  for (int d = 0; d < kDigits; ++d) rows[d] = WithNumbersOf(options.net_file, [&] { return Evaluate(net, d, options.Uref); });
  if (options.json)
    PrintJson(options, rows);
  else
    PrintTable(options, rows);
  return 0;
}

}  // namespace alg
