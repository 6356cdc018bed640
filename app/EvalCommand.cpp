#include "app/EvalCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/PatternEvaluation.h"

namespace alg {

namespace {

struct EvalOptions {
  std::string netFile;
  std::string patternFile;
  Real6 Uref = 0.0L;
  bool json = false;
};

// What the two stages computed for one clean pattern.
struct EvalRow : PatternEvaluation {
  int digit;
};

constexpr OptionSpec kOptions[] = {
    {"net", true, "FILE", "the network file", Need::Required},
    {"patterns", true, "FILE", "the pattern file", Need::Required},
    {"uref", true, "U", "the competitive stage's threshold, -1 to 1 (default 0)"},
    {"json", false, nullptr, "one JSON object with the exact values instead of the table"},
};

// Reads the parsed options; a complaint when they are wrong.
Complaint ReadOptions(const ParsedOptions& parsed, EvalOptions& options) {
  options.json = parsed.Has("json");
  if (auto c = ReadFileName(parsed, "net", options.netFile)) return c;
  if (auto c = ReadFileName(parsed, "patterns", options.patternFile)) return c;
  return ReadUref(parsed, options.Uref);
}

EvalRow Evaluate(NetworkState& net, int digit, Real6 Uref) {
  EvalRow row{};
  static_cast<PatternEvaluation&>(row) = EvaluatePattern(net, net.patterns[digit], Uref);
  row.digit = digit;
  return row;
}

std::string Number(Real6 r) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", r.Value());
  return text;
}

std::string DecisionText(Decision d, const char* none) { return d ? std::to_string(*d) : std::string(none); }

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
  std::printf("network %s, patterns %s, Uref %g\n", options.netFile.c_str(), options.patternFile.c_str(),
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

const CommandHelp kEvalCommand = {"algarismos eval", kEvalUsage, kOptions};

int RunEvalCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  EvalOptions options;
  if (const auto done = StartCommand(args, kEvalCommand, parsed, options, ReadOptions)) return *done;
  NetworkState net;
  // The names decide nothing here: --net is a network file and
  // --patterns a pattern file whatever they are called.
  WithFileAdvice(kEvalCommand.who, parsed, [&] {
    SayFileNote(LoadNetworkFile(net, options.netFile));
    SayFileNote(LoadPatternFile(net, options.patternFile));
  });
  std::array<EvalRow, kDigits> rows;
  for (int d = 0; d < kDigits; ++d)
    rows[d] = WithNumbersOf(options.netFile, [&] { return Evaluate(net, d, options.Uref); });
  if (options.json)
    PrintJson(options, rows);
  else
    PrintTable(options, rows);
  return 0;
}

}  // namespace alg
