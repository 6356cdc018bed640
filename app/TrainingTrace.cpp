/*
 * Turns a training run into comma-separated text and reads such text back. A writer puts
 * TraceComment first, then TraceHeader, then one AddTraceRow for each iteration, with the same
 * withSet for header and rows. ReadTrace goes the other way and keeps the comment as plain text,
 * which ReadTraceComment can then split into a TraceRun. The header and its lookup both follow
 * kTraceColumns, but AddTraceRow spells the column order in its own format string, so a change to
 * the table must be made there too.
 */
#include "app/TrainingTrace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "base/ParseReal.h"
#include "base/RunError.h"

namespace alg {

namespace {

// Must stay two words with one blank between them: ReadTraceComment joins the first two words of a
// comment that way to compare.
constexpr std::string_view kCommentStart = "algarismos train";
// The comment's keys.
constexpr std::string_view kPatternsKey = "patterns", kHiddenKey = "hidden", kFromKey = "from",
                           kIterationsKey = "iterations", kAlfaKey = "alfa", kSeedKey = "seed";

std::string_view NameOf(TraceColumn column) {
  for (const TraceColumnName& c : kTraceColumns)
    if (c.column == column) return c.name;
  return {};
}

std::string Lowered(std::string text) {
  // The unsigned char matters: std::tolower is undefined for negative values, which bytes above
  // 127 would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A header's name as the schema spells it: lower case, underscores for
// blanks, no blanks around it.
std::string Normalised(const std::string& name) {
  const auto first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
  // A name of blanks alone has no first position and becomes empty, which matches no column. "
  // Quadratic error " becomes "quadratic_error".
  std::string out = first == std::string::npos ? std::string() : Lowered(name.substr(first, last - first + 1));
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

// An empty field between commas is kept, but one after the last comma is not: "1,,2" gives three
// fields, "1,2," gives two.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

std::optional<bool> ParseHit(const std::string& text) {
  if (text == "1" || text == "true" || text == "yes") return true;
  if (text == "0" || text == "false" || text == "no") return false;
  return std::nullopt;
}

// The characters that would end a word or the line, or start a quoted
// value.
constexpr std::string_view kQuoted = " \t\n\r\"";

// " key=value": the value as it is, or, when it holds a blank, a line end
// or a double quote, in double quotes with \" \\ \n \r for those four.
std::string Word(std::string_view key, const std::string& value) {
  std::string word = " " + std::string(key) + "=";
  // A backslash alone does not bring quotes: a\b is written bare, and Words takes a backslash
  // outside quotes literally, so it still comes back unchanged.
  if (value.find_first_of(kQuoted) == std::string::npos) return word + value;
  word += '"';
  for (const char c : value) {
    if (c == '"' || c == '\\' || c == '\n' || c == '\r') word += '\\';
    word += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
  }
  return word + '"';
}

// The comment's words between blanks, a quoted part of one read back as
// Word wrote it.
std::vector<std::string> Words(const std::string& comment) {
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from word being empty, so that a word of just "" still counts as one.
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < comment.size(); ++i) {
    const char c = comment[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted && c == '\\' && i + 1 < comment.size()) {
      // Stepping over the escaped character here keeps an escaped quote from ending the quoted
      // part.
      const char next = comment[++i];
      word += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to push it; a quote left open also ends here.
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

std::string TraceComment(const TraceRun& run) {
  std::string line = "# " + std::string(kCommentStart);
  for (const std::string& p : run.patterns) line += Word(kPatternsKey, p);
  // When both are set, from wins and hidden is not written.
  line += run.from.empty() ? Word(kHiddenKey, run.hidden) : Word(kFromKey, run.from);
  line += Word(kIterationsKey, run.iterations) + Word(kAlfaKey, run.alfa) + Word(kSeedKey, run.seed) + "\n";
  return line;
}

std::string TraceHeader(bool withSet) {
  std::string line;
  for (const TraceColumnName& c : kTraceColumns) {
    if (c.column == TraceColumn::Set && !withSet) continue;
    line += (line.empty() ? "" : ",") + std::string(c.name);
  }
  return line + "\n";
}

void AddTraceRow(std::string& trace, const TraceRow& row, bool withSet) {
  // The longest int takes 11 characters, so with comma and terminator 13 of the 16 are used.
  char set[16] = "";
  if (withSet) std::snprintf(set, sizeof set, "%d,", row.set);
  char line[112];
  // Set 2, digit 7 at iteration 1 with alfa 0.5, error 0.25 and a hit gives "1,2,7,0.5,0.25,1";
  // without the set, "1,7,0.5,0.25,1".
  std::snprintf(line, sizeof line, "%d,%s%d,%.17g,%.17g,%d\n", row.iteration, set, row.digit, row.alfa,
                row.quadraticError, row.hit ? 1 : 0);
  trace += line;
}

Trace ReadTrace(const std::string& text, const std::string& name) {
  const std::vector<std::string> lines = TextLines(text);
  Trace trace;
  std::size_t at = 0;
  for (; at < lines.size() && (lines[at].empty() || lines[at][0] == '#'); ++at)
    if (trace.comment.empty() && lines[at].find_first_not_of("# ") != std::string::npos)
      trace.comment = lines[at].substr(lines[at].find_first_not_of("# "));
  if (at >= lines.size()) throw RunError(kReadPastEnd, name);

  // Where each column of the schema is, -1 when it is not there.
  constexpr std::size_t kColumns = std::size(kTraceColumns);
  std::array<int, kColumns> where;
  where.fill(-1);
  const std::vector<std::string> header = Fields(lines[at]);
  // The first of two equal header names wins, since a place once filled is not overwritten.
  for (std::size_t i = 0; i < header.size(); ++i)
    for (std::size_t c = 0; c < kColumns; ++c)
      if (where[c] < 0 && Normalised(header[i]) == kTraceColumns[c].name) where[c] = static_cast<int>(i);
  auto column = [&](TraceColumn wanted) {
    for (std::size_t c = 0; c < kColumns; ++c)
      if (kTraceColumns[c].column == wanted) return where[c];
    return -1;
  };
  const int iteration = column(TraceColumn::Iteration), set = column(TraceColumn::Set),
            digit = column(TraceColumn::Digit), alfa = column(TraceColumn::Alfa),
            error = column(TraceColumn::QuadraticError), hit = column(TraceColumn::Hit);
  if (iteration < 0 || error < 0 || hit < 0)
    throw RunError(kInvalidNumber, name + " (no " + std::string(NameOf(TraceColumn::Iteration)) + ", " +
                                       std::string(NameOf(TraceColumn::QuadraticError)) + " and " +
                                       std::string(NameOf(TraceColumn::Hit)) + " columns)");
  trace.withSet = set >= 0;
  // The rightmost column in use; absent ones are -1 and do not raise it. A row may lack fields
  // beyond it, as nothing reads them.
  const int need = std::max({iteration, set, digit, alfa, error, hit});

  for (std::size_t i = at + 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string> f = Fields(lines[i]);
    const std::string place = name + " line " + std::to_string(i + 1);
    // Must come before any call of field, which indexes without a check.
    if (static_cast<int>(f.size()) <= need) throw RunError(kInvalidNumber, place);
    auto field = [&](int index) { return f[static_cast<std::size_t>(index)]; };
    TraceRow row;
    const auto n = ParseWholeNumber(field(iteration), 0, 1000000000);
    const auto e = ParseReal(field(error));
    const auto h = ParseHit(field(hit));
    // An absent column gets a filled optional, so the single test below rejects only fields that
    // were there and failed to parse.
    const auto s = set >= 0 ? ParseWholeNumber(field(set), 1, 1000000) : std::optional<long>(1);
    const auto d = digit >= 0 ? ParseWholeNumber(field(digit), 0, 9) : std::optional<long>(0);
    const auto a = alfa >= 0 ? ParseReal(field(alfa)) : std::optional<long double>(0);
    if (!n || !e || !h || !s || !d || !a) throw RunError(kInvalidNumber, place);
    row.iteration = static_cast<int>(*n);
    row.set = static_cast<int>(*s);
    row.digit = static_cast<int>(*d);
    row.alfa = static_cast<double>(*a);
    row.quadraticError = static_cast<double>(*e);
    row.hit = *h;
    trace.rows.push_back(row);
  }
  // A header with no rows gives the same error as a text with no header.
  if (trace.rows.empty()) throw RunError(kReadPastEnd, name);
  return trace;
}

std::optional<TraceRun> ReadTraceComment(const std::string& comment) {
  const std::vector<std::string> words = Words(comment);
  // Tests the size first, as words[1] needs two words. The comparison is case-sensitive, unlike
  // that of the keys.
  if (words.size() < 2 || words[0] + " " + words[1] != kCommentStart) return std::nullopt;
  TraceRun run;
  for (const std::string& w : words) {
    const auto eq = w.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first "=", so a value may hold more of them: "patterns=a=b.pad" gives
    // "a=b.pad".
    const std::string key = Lowered(w.substr(0, eq)), value = w.substr(eq + 1);
    // Patterns add up in the order written, which keeps set numbers matching; for the other keys a
    // later word replaces an earlier one.
    if (key == kPatternsKey) run.patterns.push_back(value);
    if (key == kHiddenKey) run.hidden = value;
    if (key == kFromKey) run.from = value;
    if (key == kAlfaKey || key == "alpha") run.alfa = value;
    if (key == kSeedKey) run.seed = value;
    if (key == kIterationsKey) run.iterations = value;
  }
  // Keys that did not occur leave their fields empty, and unknown keys are passed over.
  return run;
}

}  // namespace alg
