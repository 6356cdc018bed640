// The training trace that `algarismos train --trace` writes and `plot
// curve` reads back: comment lines (#), the first naming the run
// ("# algarismos train patterns=P hidden=10 iterations=20000 alfa=0.5
// seed=1"), a header line naming the columns, then one row per
// iteration. Both sides take the columns' names and the comment's words
// from here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace alg {

// The columns in the order they are written.
enum class TraceColumn { Iteration, Set, Digit, Alfa, QuadraticError, Hit };
struct TraceColumnName {
  TraceColumn column;
  std::string_view name;  // in the header line
};
inline constexpr TraceColumnName kTraceColumns[] = {
    {TraceColumn::Iteration, "iteration"},
    {TraceColumn::Set, "set"},
    {TraceColumn::Digit, "digit"},
    {TraceColumn::Alfa, "alfa"},
    {TraceColumn::QuadraticError, "quadratic_error"},
    {TraceColumn::Hit, "hit"},
};

// One iteration of the run.
struct TraceRow {
  int iteration = 0;          // 1 for the first
  int set = 1;                // the pattern file it drew from, 1 for the first --patterns
  int digit = 0;              // the digit it trained
  double alfa = 0;            // the ALFA it used
  double quadraticError = 0;  // of its outputs before the updates
  bool hit = false;
};

// The run a trace comes from, as its first comment line names it.
struct TraceRun {
  std::vector<std::string> patterns;  // the pattern files, in the order of the set numbers
  std::string hidden;                 // the hidden neurons of fresh starting weights
  std::string from;                   // or the network file it went on from (then no hidden)
  std::string iterations, alfa, seed;
};

// The comment line, with its line end. The words are key=value, a
// pattern file's key once for each file; from= in place of hidden= for a
// run that went on from a network file. A value with a blank, a line end
// or a double quote in it is written in double quotes, with \" \\ \n \r
// for those four (patterns="my digits.pad"); any other as it is.
std::string TraceComment(const TraceRun& run);
// The header line, with its line end: every column, the set's only for a
// run on more than one pattern file (so that a run on one writes what it
// always wrote).
std::string TraceHeader(bool withSet);
// Adds one row, the reals with 17 significant digits (each 6-byte real
// comes back exactly).
void AddTraceRow(std::string& trace, const TraceRow& row, bool withSet);

// A trace read back.
struct Trace {
  std::string comment;  // the first comment line, without its "# "
  bool withSet = false;
  std::vector<TraceRow> rows;
};
// The trace in text, named name in its errors. The columns are found by
// their names, in any order and letter case, a blank standing for an
// underscore ("Quadratic error"); iteration, quadratic_error and hit must
// be there, the others take TraceRow's defaults when they are not, and
// other columns are left alone. A hit is 1, true or yes, or 0, false or
// no. No header, or no row: RunError 100; a header without the three
// columns, or a row that does not fit them: RunError 106.
Trace ReadTrace(const std::string& text, const std::string& name);

// The run of a comment written by TraceComment (any letter case in the
// keys, "alpha" for "alfa"); nothing for a comment of another kind.
std::optional<TraceRun> ReadTraceComment(const std::string& comment);

}  // namespace alg
