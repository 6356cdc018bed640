#include "app/ExperimentSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/Files.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"

namespace alg {

std::optional<std::string> CheckOutputNames(RunOutputs& outputs, std::initializer_list<RunFile> names,
                                            std::initializer_list<RunFile> inputs) {
  for (const RunFile& out : names)
    if (out.name.empty()) return out.role + " needs a file name";
  return outputs.Judge(std::span(names.begin(), names.size()), std::span(inputs.begin(), inputs.size()));
}

Complaint ExpandPatternFolders(std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    std::error_code failed;
    if (!std::filesystem::is_directory(name, failed)) {
      files.push_back(name);
      continue;
    }
    std::vector<std::string> inside = RegularFilesIn(name, std::size_t(-1), [](std::string_view entry) {
      const auto dot = entry.rfind('.');
      return dot != std::string_view::npos && SameNameIgnoringCase(entry.substr(dot), ".pad");
    });
    if (inside.empty()) return "--patterns " + name + " is a folder without a pattern file (*.pad)";
    std::sort(inside.begin(), inside.end());
    for (const std::string& entry : inside) files.push_back(name.back() == '/' ? name + entry : name + "/" + entry);
  }
  names = std::move(files);
  return std::nullopt;
}

std::vector<PatternSet> LoadPatternSets(const std::vector<std::string>& files) {
  std::vector<PatternSet> sets;
  sets.reserve(files.size());
  NetworkState net;
  for (const std::string& file : files) {
    SayFileNote(LoadPatternFile(net, file));
    sets.push_back(net.patterns);
  }
  return sets;
}

void WriteStandardOutput(const std::string& text) { SaveTarget::Judge(std::string(kStandardOutput)).Save(text); }

void SayFileNote(const std::string& note) {
  if (!note.empty()) std::fprintf(stderr, "algarismos: warning: %s\n", note.c_str());
}

std::optional<int> SayMissingPatterns(std::string_view who, const ParsedOptions& parsed, const std::string& netFile,
                                      const std::string& patternFile) {
  // A missing network is said by its own load.
  if (parsed.Has("patterns") || netFile.empty() || !LookUpFileName(netFile).found) return std::nullopt;
  const FileLookup found = LookUpFileName(patternFile);
  if (found.found || found.ambiguous) return std::nullopt;
  std::fprintf(stderr,
               "%s\n%.*s: the pattern file is looked for by the network's name (%s for %s); --patterns FILE "
               "names another\n",
               RunErrorLine(RunError(kFileNotFound, patternFile)).c_str(), int(who.size()), who.data(),
               patternFile.c_str(), netFile.c_str());
  return kFileNotFound;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string NameOnDisk(const std::string& name) { return LookUpFileName(name).path; }

double Percent(int part, int total) { return total > 0 ? 100.0 * part / total : 0.0; }

std::string FormatSetting(long double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lg", v);
  return text;
}

}  // namespace alg
