/*
 * Judges the ten clean digits of one or more pattern files with both decision stages of a network
 * and prints the answers. The options are read first, then the network and the pattern sets are
 * loaded, and only then is a digit evaluated, so a file that fails to load stops the run before a
 * result is printed. Each set is put in turn into the one loaded NetworkState, and its ten results
 * become a FileRows block. The collected blocks go to a single printer: JSON when asked for, a
 * table of outputs for one file, a summary of tallies for several.
 */
#include "app/EvalCommand.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/PatternEvaluation.h"

namespace alg {

namespace {

struct EvalOptions {
  std::string netFile;
  std::string patternFile;                // the first
  // given keeps a folder under the name it was typed with, for the summary's heading; files holds
  // what it expands to, and its order is the order of the sets and of the results.
  std::vector<std::string> given, files;  // every --patterns as named, and their files
  Real6 Uref = 0.0L;
  bool json = false;
};

// What the two stages computed for one clean pattern.
struct EvalRow : PatternEvaluation {
  int digit;
};

constexpr OptionSpec kOptions[] = {
    {"net", true, "FILE", TrMark("the network file"), Need::Required},
    {"patterns", true, "FILE",
     TrMark("the pattern file, or a folder of them (its *.pad files in the byte order of their names); with more than "
            "one file, a summary of both stages over all their digits"),
     Need::Required, true},
    {"uref", true, "U", TrMark("the competitive stage's threshold, -1 to 1 (default 0)")},
    {"json", false, nullptr, TrMark("one JSON object with the exact values instead of the table (every file's)")},
};

// Reads the parsed options; a complaint when they are wrong.
Complaint ReadOptions(const ParsedOptions& parsed, EvalOptions& options) {
  options.json = parsed.Has("json");
  // The first complaint ends the reading; the caller then has only partly filled options, which it
  // must not use.
  if (auto c = ReadFileName(parsed, "net", options.netFile)) return c;
  if (auto c = ReadFileNames(parsed, "patterns", options.given)) return c;
  options.files = options.given;
  if (auto c = ExpandPatternFolders(options.files)) return c;
  // front() needs at least one file; --patterns is Need::Required in the table above.
  options.patternFile = options.files.front();
  return ReadUref(parsed, options.Uref);
}

// EvaluatePattern returns only the base part, so that is assigned through a cast and the digit
// added after it. digit indexes net.patterns: it must lie in 0 to kDigits - 1, and the wanted set
// must already be in net.
EvalRow Evaluate(NetworkState& net, int digit, Real6 Uref) {
  EvalRow row{};
  static_cast<PatternEvaluation&>(row) = EvaluatePattern(net, net.patterns[digit], Uref);
  row.digit = digit;
  return row;
}

// Seventeen significant digits let a reader get the same double back, which the exact values of
// --json need: 0.1 held as a double comes out as 0.10000000000000001.
std::string Number(Real6 r) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", r.Value());
  return text;
}

// A setting as %g writes it.
std::string Shortest(Real6 r) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", r.Value());
  return text;
}

// none stands for an undecided stage: null in the JSON, a dash in the table. The test asks whether
// a decision is held, not what it is, so digit 0 gives "0" and not none.
std::string DecisionText(Decision d, const char* none) { return d ? std::to_string(*d) : std::string(none); }

// The separator goes before each value but the first, so no comma is left before the closing
// bracket, which JSON forbids.
template <std::size_t N>
std::string JsonList(const std::array<Real6, N>& values) {
  std::string out = "[";
  for (std::size_t k = 0; k < N; ++k) out += (k ? ", " : "") + Number(values[k]);
  return out + "]";
}

using FileRows = std::array<EvalRow, kDigits>;

// One file's ten objects, each line indented by indent.
void PrintJsonRows(const FileRows& rows, const char* indent) {
  // The comma after an object hangs on r.digit and not on a position, so the rows must stand in
  // digit order with kDigits - 1 last, or the list is malformed.
  for (const EvalRow& r : rows) {
    std::printf(
        "%s{\"digit\": %d, \"bp\": %s, \"kh\": %s, \"kh_decided\": %s,\n"
        "%s \"hidden_out\": %s,\n%s \"bp_out\": %s,\n%s \"kh_net\": %s,\n%s \"kh_out\": %s}%s\n",
        indent, r.digit, DecisionText(r.bp, "null").c_str(), DecisionText(r.kh, "null").c_str(),
        r.kh_decided ? "true" : "false", indent, JsonList(r.hidden_out).c_str(), indent, JsonList(r.bp_out).c_str(),
        indent, JsonList(r.kh_net).c_str(), indent, JsonList(r.kh_out).c_str(), r.digit + 1 < kDigits ? "," : "");
  }
}

// A name as a JSON string.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The shape depends on the number of files: one file puts "patterns" at the top level, several go
// under "files", each with its name. A program that reads this output has to expect both.
void PrintJson(const EvalOptions& options, const std::vector<FileRows>& files) {
  if (files.size() == 1) {
    std::printf("{\"uref\": %s, \"patterns\": [\n", Number(options.Uref).c_str());
    PrintJsonRows(files.front(), "  ");
    std::printf("]}\n");
    return;
  }
  std::printf("{\"uref\": %s, \"files\": [\n", Number(options.Uref).c_str());
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::printf("  {\"name\": %s, \"patterns\": [\n", JsonString(NameOnDisk(options.files[k])).c_str());
    PrintJsonRows(files[k], "    ");
    std::printf("  ]}%s\n", k + 1 < files.size() ? "," : "");
  }
  std::printf("]}\n");
}

// Correct, undecided and wrong answers of one stage.
struct Tally {
  // Each Add raises exactly one of the three counts, so their sum is the number of answers added.
  int correct = 0, undecided = 0, wrong = 0;
  void Add(Decision d, int digit) {
    if (!d)
      ++undecided;
    else if (*d == digit)
      ++correct;
    else
      ++wrong;
  }
};

// Over many files: per digit and in all, correct, undecided and wrong for
// both stages.
void PrintSummary(const EvalOptions& options, const std::vector<FileRows>& files) {
  // Index kDigits holds the totals: the innermost loop adds each row twice, once under its digit
  // and once there. With 12 files a digit's three counts sum to 12 for each stage, and those of
  // the last line to 120.
  std::array<Tally, kDigits + 1> bp{}, kh{};
  for (const FileRows& rows : files)
    for (const EvalRow& r : rows)
      for (const int at : {r.digit, kDigits}) {
        bp[std::size_t(at)].Add(r.bp, r.digit);
        kh[std::size_t(at)].Add(r.kh, r.digit);
      }
  std::string from;
  for (const std::string& g : options.given) from += (from.empty() ? "" : ", ") + NameOnDisk(g);
  std::printf("%s\n", TrFill("network {net}, {count} pattern files ({files}), Uref {uref}",
                             {{"net", options.netFile},
                              {"count", std::to_string(files.size())},
                              {"files", from},
                              {"uref", Shortest(options.Uref)}})
                          .c_str());
  // TRANSLATORS: two headings over the columns below, BP+KH at column 37.
  std::fputs(Tr("        BP (the network)             BP+KH (the competitive stage)\n"), stdout);
  // TRANSLATORS: the columns end at 5, 15, 25, 33, 43, 53 and 61.
  std::fputs(Tr("digit   correct undecided   wrong   correct undecided   wrong\n"), stdout);
  for (std::size_t d = 0; d <= kDigits; ++d) {
    // TRANSLATORS: at most five letters, ASCII.
    const std::string label = d < kDigits ? std::to_string(d) : Tr("all");
    std::printf("%5s %9d %9d %7d %9d %9d %7d\n", label.c_str(), bp[d].correct, bp[d].undecided, bp[d].wrong,
                kh[d].correct, kh[d].undecided, kh[d].wrong);
  }
  // A double, so that the shares keep their fraction: 90 correct of 120 digits give 75.0.
  // Undecided answers stay in the divisor and lower the share just as wrong ones do.
  const double total = double(files.size()) * kDigits;
  char bpShare[32], khShare[32];
  std::snprintf(bpShare, sizeof bpShare, "%.1f", 100.0 * bp[kDigits].correct / total);
  std::snprintf(khShare, sizeof khShare, "%.1f", 100.0 * kh[kDigits].correct / total);
  // xgettext:no-c-format
  std::printf("%s\n", TrFill("correct: BP {bp} %, BP+KH {kh} % of {count} digits",
                             {{"bp", bpShare}, {"kh", khShare}, {"count", std::to_string(files.size() * kDigits)}})
                          .c_str());
}

void PrintTable(const EvalOptions& options, const std::array<EvalRow, kDigits>& rows) {
  std::printf("%s\n",
              TrFill("network {net}, patterns {patterns}, Uref {uref}",
                     {{"net", options.netFile}, {"patterns", options.patternFile}, {"uref", Shortest(options.Uref)}})
                  .c_str());
  // TRANSLATORS: the digit's column five wide, then the answers' columns.
  std::fputs(Tr("digit  BP  KH "), stdout);
  // A heading takes eleven characters, as does each value below with its space and %10.6f; the
  // columns stay aligned as long as the index has one digit.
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
  // A value here means the command is already over, and it is the exit code.
  if (const auto done = StartCommand(args, kEvalCommand, parsed, options, ReadOptions)) return *done;
  NetworkState net;
  // The names decide nothing here: --net is a network file and
  // --patterns a pattern file whatever they are called.
  std::vector<PatternSet> sets;
  WithFileAdvice(kEvalCommand.who, parsed, [&] {
    SayFileNote(LoadNetworkFile(net, options.netFile));
    sets = LoadPatternSets(options.files);
  });
  std::vector<FileRows> files;
  files.reserve(sets.size());
  for (const PatternSet& set : sets) {
    // Evaluate takes its digit from net.patterns, so the set has to be there first. The network is
    // loaded once and serves all the sets.
    net.patterns = set;
    FileRows rows;
    for (int d = 0; d < kDigits; ++d)
      rows[d] = WithNumbersOf(options.netFile, [&] { return Evaluate(net, d, options.Uref); });
    files.push_back(rows);
  }
  // --json is asked first, whatever the number of files; PrintJson tells one file from several
  // itself.
  if (options.json)
    PrintJson(options, files);
  else if (files.size() == 1)
    PrintTable(options, files.front());
  else
    PrintSummary(options, files);
  return 0;
}

}  // namespace alg
