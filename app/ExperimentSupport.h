// What the commands share beside their options: the checks of their
// output names, writing a text whole or to stdout, and what they say of
// the files they read; and what the four experiments share, their
// common options among it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Interactive.h"
#include "app/Options.h"
#include "app/ProgressBar.h"
#include "base/RunError.h"
#include "net/DataFiles.h"
#include "net/Real6.h"
#include "net/Recognition.h"

namespace alg {

// The output files' names: none empty, none one of the inputs, none the
// same file as another, none an existing network or pattern file. Without
// a complaint, outputs holds them judged, to be written when the work is
// done.
std::optional<std::string> CheckOutputNames(RunOutputs& outputs, std::initializer_list<RunFile> names,
                                            std::initializer_list<RunFile> inputs);

// Every --patterns value that names a folder replaced by the folder's
// pattern files (names ending in .pad, in any letter case), in the byte
// order of their names as `ls` lists them in the C locale; a file stays
// as it is. A folder without a pattern file is the complaint.
Complaint ExpandPatternFolders(std::vector<std::string>& names);

// The digits of every pattern file, each read once, one set a file in one
// array, in the order of the names.
std::vector<PatternSet> LoadPatternSets(const std::vector<std::string>& files);

// A text written to standard output as a save writes a stream.
void WriteStandardOutput(const std::string& text);

// A file read although it plainly is of another kind (PatternFileNote):
// the note once on stderr, "algarismos: warning: NOTE". Nothing for an
// empty note.
void SayFileNote(const std::string& note);

// Without --patterns, a command takes the pattern file of the network's
// name. When there is no such file: its run-time error line, then a line
// of who's saying where the file was looked for and how to name another;
// returns the exit code, 2. Nothing when it is there or --patterns was
// given.
std::optional<int> SayMissingPatterns(std::string_view who, const ParsedOptions& parsed, const std::string& netFile,
                                      const std::string& patternFile);

// What a command says after a run-time error of reading the file an
// option names (--net or --from a network file, --patterns a pattern
// file; told by the error's detail, the name as given) when the mistake
// is plain, or empty: a network file too short that has a pattern file's
// size (and, when --patterns names one of a network file's size, that the
// two look swapped); a name not found whose .RED (or .PAD for --patterns)
// is there, as the screens take a base name.
std::string FileAdvice(const RunError& error, const ParsedOptions& parsed);

// Runs work, which reads the files the options name; a run-time error it
// meets comes out with who's advice on it (AdvisedRunError) when there is
// some.
template <typename Work>
decltype(auto) WithFileAdvice(std::string_view who, const ParsedOptions& parsed, Work&& work) {
  try {
    return work();
  } catch (const RunError& e) {
    const std::string advice = FileAdvice(e, parsed);
    if (advice.empty()) throw;
    throw AdvisedRunError(e, std::string(who) + ": " + advice);
  }
}

// The lines of another command's text file, without their line ends (a
// carriage return before one too).
std::vector<std::string> TextLines(const std::string& text);

// A file's name as it is on disk, for a chart's subtitle and a CSV's
// comment: "DIGITOS.pad" for the "DIGITOS.PAD" that found it
// (LookUpFileName); the name as given when nothing is there.
std::string NameOnDisk(const std::string& name);

// A percentage of total, 0 when total is 0.
double Percent(int part, int total);

// A Real6 setting as the files show it: "0", "-0.25", "0.05".
std::string FormatSetting(long double v);

// ---- the experiments: noise, confusion, hidden and crossval ----

// Noisy samples of each digit, unless --samples says otherwise.
inline constexpr int kDefaultExperimentSamples = 100;

// What noise, confusion, hidden and crossval have in common: their
// options as read.
struct ExperimentOptions {
  std::string netFile, patternFile, csvFile, plotFile;
  std::vector<std::string> given;         // every --patterns as named, folders too
  std::vector<std::string> patternFiles;  // their files, the first also patternFile
  Real6 Uref = 0.0L;                      // the operation screen starts at 0
  Real6 NoiseLevel = 10.0L;               // confusion and hidden; noise goes through every k
  int samples = kDefaultExperimentSamples;
  std::uint64_t seed = 0;
  int jobs = 0;
  bool quiet = false;
  RunOutputs outputs;  // --csv and --plot, judged before the work
};

// The lines of the options they share, in the order of their tables.
inline constexpr OptionSpec kNetOption = {"net", true, "FILE", TrMark("the network file"), Need::Required};
inline constexpr OptionSpec kPatternsOption = {"patterns", true, "FILE",
                                               TrMark("its pattern file (default: the network's name with .PAD)")};
inline constexpr OptionSpec kNoiseOption = {
    "noise", true, "P",
    TrMark("per cent of the 54 pixels flipped, 0 to 30 as on the operation screen (default "
           "10: 5 pixels)")};
inline constexpr OptionSpec kUrefOption = {"uref", true, "U",
                                           TrMark("the competitive stage's threshold, -1 to 1 (default 0)")};
inline constexpr OptionSpec kSeedOption = {
    "seed", true, "S",
    TrMark("the random draws' seed, 0 to 2^64 - 1 (default: from the clock, named in "
           "the outputs)")};
inline constexpr OptionSpec kJobsOption = {"jobs", true, "J", TrMark("threads, 1 to 256 (default: one for each core)")};
inline constexpr OptionSpec kCsvOption = {
    "csv", true, "FILE",
    TrMark("the table as CSV, - for standard output (default: standard output, none with "
           "--plot)")};
inline constexpr OptionSpec kPlotOption = {
    "plot", true, "FILE", TrMark("the chart, 800x500, of the type its name ends in: {pictures} (default: none)")};
inline constexpr OptionSpec kQuietOption = {"quiet", false, nullptr, TrMark("no progress bar")};

// The options every experiment reads; the pattern file defaults to the
// network's when there is one (hidden and crossval train their own). A
// --patterns folder stands for its pattern files: a command of one file
// refuses a folder of several, one of many files (confusion, crossval)
// reads its options with ReadManyFilesExperimentOptions.
Complaint ReadExperimentOptions(const ParsedOptions& parsed, ExperimentOptions& o);
Complaint ReadManyFilesExperimentOptions(const ParsedOptions& parsed, ExperimentOptions& o);

// The table, when it was asked for (or no chart was).
void WriteTable(ExperimentOptions& o, const std::string& csv);

// The run's parameters, as the CSV's comment line and the PNG's text:
// "algarismos noise net=... patterns=... uref=0 samples=100 seed=1".
std::string Parameters(const char* command, const ExperimentOptions& o, bool withNoise, bool withNet = true);

// The mean of some values (not none) and their range: of the runs'
// counts or shares.
struct Spread {
  double mean = 0, low = 0, high = 0;
};
Spread SpreadOf(const std::vector<double>& values);

// A stage's tally as three CSV columns after a comma: ",correct,no
// decision,wrong".
void TallyColumns(std::string& csv, const StageTally& t);

}  // namespace alg
