/*
 * Turns parsed command-line options into the checked settings of an experiment run, and supplies
 * the loading, table and message helpers around such a run. Both public option readers go through
 * ReadOptionsOf, which expands pattern folders, fills defaults and judges the output names against
 * the inputs. The judged outputs stay in the settings, and WriteTable saves through them, so the
 * options must be read before a table is written. A reader that returns no complaint has
 * succeeded. SayMissingPatterns and FileAdvice turn file lookups and sizes into hints for the
 * user.
 */
#include "app/ExperimentSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/FileNames.h"
#include "base/Files.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"

namespace alg {

// An empty name is a complaint here, whereas ReadOptionsOf hands empty names to Judge for outputs
// that were not asked for.
std::optional<std::string> CheckOutputNames(RunOutputs& outputs, std::initializer_list<RunFile> names,
                                            std::initializer_list<RunFile> inputs) {
  for (const RunFile& out : names)
    if (out.name.empty()) return TrFill("{option} needs a file name", {{"option", out.role}});
  return outputs.Judge(std::span(names.begin(), names.size()), std::span(inputs.begin(), inputs.size()));
}

Complaint ExpandPatternFolders(std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    // With an error code the test does not throw: a name that is missing or cannot be examined
    // counts as no folder and stays in the list as a file.
    std::error_code failed;
    if (!std::filesystem::is_directory(name, failed)) {
      files.push_back(name);
      continue;
    }
    std::vector<std::string> inside = RegularFilesIn(
        name, std::size_t(-1), [](std::string_view entry) { return DataKindOfName(entry) == DataKind::PatternFile; });
    if (inside.empty())
      return TrFill("--patterns {folder} is a folder without a pattern file (*.pad)", {{"folder", name}});
    // Byte order makes the result independent of the listing order, so "10.pad" comes before
    // "2.pad". Only the entries of one folder are sorted; the names given keep their own order.
    std::sort(inside.begin(), inside.end());
    for (const std::string& entry : inside) files.push_back(name.back() == '/' ? name + entry : name + "/" + entry);
  }
  // Replaced only once every folder has been expanded, so a complaint leaves the caller's names
  // untouched.
  names = std::move(files);
  return std::nullopt;
}

// The result runs parallel to the names: sets[k] comes from files[k], and a file named twice fills
// two places.
std::vector<PatternSet> LoadPatternSets(const std::vector<std::string>& files) {
  std::vector<PatternSet> sets(files.size());
  // Each file read once, a folder's files in the folder looked up once.
  FileReads reads;
  // One scratch network serves all the files; its patterns are copied out before the next turn
  // reads over them.
  NetworkState net;
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::uint64_t fileSize = 0;
    const std::string_view bytes = reads.Read(files[k], kPatternFileSize, &fileSize);
    ReadPatternBytes(net, bytes);
    sets[k] = net.patterns;
    SayFileNote(PatternFileNote(files[k], bytes, fileSize));
  }
  return sets;
}

void WriteStandardOutput(const std::string& text) { SaveTarget::Judge(std::string(kStandardOutput)).Save(text); }

void SayFileNote(const std::string& note) {
  if (!note.empty()) std::fprintf(stderr, "%s\n", TrFill("algarismos: warning: {note}", {{"note", note}}).c_str());
}

// Returns the exit code once the message is printed, or nothing when the run may go on. It speaks
// only of a name derived from the network's, never of one given with --patterns.
std::optional<int> SayMissingPatterns(std::string_view who, const ParsedOptions& parsed, const std::string& netFile,
                                      const std::string& patternFile) {
  // A missing network is said by its own load.
  if (parsed.Has("patterns") || netFile.empty() || !LookUpFileName(netFile).found) return std::nullopt;
  const FileLookup found = LookUpFileName(patternFile);
  if (found.found || found.ambiguous) return std::nullopt;
  std::fprintf(stderr, "%s\n%s\n", RunErrorLine(RunError(kFileNotFound, patternFile)).c_str(),
               TrFill("{command}: the pattern file is looked for by the network's name ({patterns} for {net}); "
                      "--patterns FILE names another",
                      {{"command", who}, {"patterns", patternFile}, {"net", netFile}})
                   .c_str());
  return kFileNotFound;
}

namespace {

// A file's size in bytes, or nothing when it cannot be told.
std::optional<std::uintmax_t> SizeOf(const std::string& name) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(LookUpFileName(name).path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace

// Matches the name in the error against the option values to learn which option supplied it; empty
// when none did or no hint fits.
std::string FileAdvice(const RunError& error, const ParsedOptions& parsed) {
  const std::string& name = error.detail;
  std::string option;
  // The first match wins, so a name given to both --net and --patterns is treated as a network.
  for (const char* o : {"net", "from", "patterns"})
    for (const std::string& given : parsed.All(o))
      if (given == name && option.empty()) option = o;
  if (option.empty()) return {};
  const bool network = option != "patterns";
  if (error.code == kFileNotFound && !LookUpFileName(name).found) {
    // For a missing --net DIGITS this tries DIGITS.RED, for --patterns DIGITS it tries DIGITS.PAD.
    const FileLookup there = LookUpFileName(name + (network ? ".RED" : ".PAD"));
    if (there.found && !there.ambiguous)
      return TrFill("{file} is there: --{option} takes the file's whole name",
                    {{"file", there.path}, {"option", option}});
    return {};
  }
  // An unknown size compares unequal to any number, so a file that cannot be measured gets no
  // advice.
  if (error.code != kReadPastEnd || !network || SizeOf(name) != std::uintmax_t{kPatternFileSize}) return {};
  std::string advice = TrFill(
      "{file} is {size} bytes, the size of a pattern file, not of a network file ({network})",
      {{"file", name}, {"size", std::to_string(kPatternFileSize)}, {"network", std::to_string(kNetworkFileSize)}});
  for (const std::string& other : parsed.All("patterns"))
    if (SizeOf(other) == std::uintmax_t{kNetworkFileSize})
      return advice +
             TrFill(", and --patterns {other} has a network file's size: the two look swapped", {{"other", other}});
  return advice;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Drops the carriage return getline leaves: "a\r\nb\n" gives "a" and "b", with no empty line
    // at the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string NameOnDisk(const std::string& name) { return LookUpFileName(name).path; }

// Multiplying by 100.0 first keeps the division in floating point: 3 of 8 gives 37.5.
double Percent(int part, int total) { return total > 0 ? 100.0 * part / total : 0.0; }

// Four significant digits without trailing zeros: 0.25 stays "0.25", 0.123456 becomes "0.1235".
std::string FormatSetting(long double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lg", v);
  return text;
}

namespace {

// Whether a command reads the digits of many pattern files, or of one.
enum class PatternFiles { One, Many };

// Stops at the first complaint, leaving the later settings as they were.
Complaint ReadOptionsOf(const ParsedOptions& parsed, ExperimentOptions& o, PatternFiles files) {
  o.quiet = parsed.Has("quiet");
  if (auto c = ReadFileName(parsed, "net", o.netFile)) return c;
  // A default only: the first --patterns file replaces it below. Without --patterns, patternFiles
  // stays empty and patternFile alone holds the name.
  if (!o.netFile.empty()) o.patternFile = PatternFileNameFor(o.netFile);
  if (auto c = ReadFileNames(parsed, "patterns", o.given)) return c;
  o.patternFiles = o.given;
  if (auto c = ExpandPatternFolders(o.patternFiles)) return c;
  if (files == PatternFiles::One && o.patternFiles.size() > 1)
    return TrFill("--patterns {patterns} holds {count} pattern files; this command reads one",
                  {{"patterns", o.given.front()}, {"count", std::to_string(o.patternFiles.size())}});
  if (!o.patternFiles.empty()) o.patternFile = o.patternFiles.front();
  if (auto c = ReadUref(parsed, o.Uref)) return c;
  if (auto c = ReadNoise(parsed, o.NoiseLevel)) return c;
  if (auto c = ReadCount(parsed, "samples", 1, 1000000, o.samples)) return c;
  std::optional<std::uint64_t> seed;
  if (auto c = ReadSeed(parsed, seed)) return c;
  // Without --seed one is drawn: the outputs name it, so the run can be
  // repeated.
  o.seed = seed ? *seed : ClockSeed();
  if (auto c = ReadJobs(parsed, o.jobs)) return c;
  if (parsed.Has("csv")) {
    if (auto c = ReadFileName(parsed, "csv", o.csvFile)) return c;
  } else if (!parsed.Has("plot")) {
    o.csvFile = kStandardOutput;  // a chart alone keeps the table off the terminal
  }
  if (auto c = ReadFileName(parsed, "plot", o.plotFile)) return c;
  const RunFile outputs[] = {{"--csv", o.csvFile}, {"--plot", o.plotFile}};
  std::vector<RunFile> inputs = {{"network", o.netFile}, {"pattern", o.patternFile}};
  // Starts at 1 because patternFile already stands for the first entry.
  for (std::size_t i = 1; i < o.patternFiles.size(); ++i) inputs.push_back({"pattern", o.patternFiles[i]});
  if (auto c = o.outputs.Judge(outputs, inputs)) return c;
  return ReadPictureName(parsed, "plot", o.plotFile);
}

}  // namespace

Complaint ReadExperimentOptions(const ParsedOptions& parsed, ExperimentOptions& o) {
  return ReadOptionsOf(parsed, o, PatternFiles::One);
}

Complaint ReadManyFilesExperimentOptions(const ParsedOptions& parsed, ExperimentOptions& o) {
  return ReadOptionsOf(parsed, o, PatternFiles::Many);
}

void WriteTable(ExperimentOptions& o, const std::string& csv) {
  if (!o.csvFile.empty()) o.outputs.Save(o.csvFile, csv);
}

std::string Parameters(const char* command, const ExperimentOptions& o, bool withNoise, bool withNet) {
  std::string p = std::string("algarismos ") + command;
  if (withNet) p += " net=" + NameOnDisk(o.netFile);
  p += " patterns=" + NameOnDisk(o.patternFile);
  if (withNoise) p += " noise=" + FormatSetting(o.NoiseLevel);
  p += " uref=" + FormatSetting(o.Uref) + " samples=" + std::to_string(o.samples) + " seed=" + std::to_string(o.seed);
  return p;
}

// Needs at least one value. Low and high start from the first value, not from 0, which would hold
// the low down: 90, 95 and 100 give mean 95, low 90, high 100.
Spread SpreadOf(const std::vector<double>& values) {
  Spread s{0, values.front(), values.front()};
  for (double v : values) {
    s.mean += v;
    s.low = std::min(s.low, v);
    s.high = std::max(s.high, v);
  }
  s.mean /= static_cast<double>(values.size());
  return s;
}

// Each count brings its own leading comma, so the cells continue a row already begun: 90, 7 and 3
// append ",90,7,3". The caller ends the row.
void TallyColumns(std::string& csv, const StageTally& t) {
  csv += "," + std::to_string(t.acer) + "," + std::to_string(t.duvi) + "," + std::to_string(t.erro);
}

}  // namespace alg
