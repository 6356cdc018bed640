#include "app/SamplesCommand.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "base/FileNames.h"
#include "base/Files.h"
#include "base/RunError.h"
#include "net/DataFiles.h"

#ifndef ALGARISMOS_SAMPLES_FROM_PROGRAM
#define ALGARISMOS_SAMPLES_FROM_PROGRAM "../share/algarismos"
#endif

namespace alg {

namespace {

struct SampleFile {
  const char* name;
  int size;           // the bytes of its format; a shorter file is damaged
  const char* about;  // what it is, after the name in the report
};

constexpr SampleFile kSampleFiles[] = {
    {"DIGITOS.pad", kPatternFileSize, TrMark("the ten digits, a pattern file")},
    {"DIGITOS.RED", kNetworkFileSize, TrMark("a network trained on them")},
    {"ANA.pad", kPatternFileSize, TrMark("the ten digits in a second hand, a pattern file")},
    {"RUI.pad", kPatternFileSize, TrMark("the ten digits in a third hand, a pattern file")},
};

// A folder and a name in it as the user will read them: "DIGITOS.pad"
// for the current folder, "lab/DIGITOS.pad" otherwise.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A word as sh reads it back: as it is when it is plain, else in single
// quotes.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_./+-") == std::string::npos;
  if (plain) return word;
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The lines that say what to run next in the folder.
std::string NextSteps(const std::string& folder) {
  std::string out = Tr("next:\n");
  if (folder != ".") out += "  cd " + ShellWord(folder) + "\n";
  out +=
      Tr("  algarismos                        draw, train and test on screen; its menus\n"
         "                                    list DIGITOS\n"
         "  algarismos show DIGITOS.pad       the ten digits as text\n"
         "  algarismos eval --net DIGITOS.RED --patterns DIGITOS.pad\n"
         "  algarismos noise --net DIGITOS.RED --seed 1 --plot noise.png\n"
         "  algarismos crossval --patterns DIGITOS.pad --patterns ANA.pad \\\n"
         "      --patterns RUI.pad\n"
         "  man algarismos                    every command, key and file\n");
  return out;
}

}  // namespace

std::string BundledSamplesFolder() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) ThrowRunError(kPathNotFound, "/proc/self/exe");
  return (program.parent_path() / ALGARISMOS_SAMPLES_FROM_PROGRAM).lexically_normal().string();
}

std::string CopySamples(const std::string& from, const std::string& into) {
  // Every sample whole before anything is written.
  std::vector<std::string> contents;
  for (const SampleFile& sample : kSampleFiles) {
    const std::string path = from + "/" + sample.name;
    std::string bytes = LoadFileBytes(path);
    if (bytes.size() < std::size_t(sample.size)) ThrowRunError(kReadPastEnd, path);
    contents.push_back(std::move(bytes));
  }
  std::string report;
  if (MakeFolder(into)) report += TrFill("made the folder {folder}\n", {{"folder", into}});
  for (std::size_t i = 0; i < std::size(kSampleFiles); ++i) {
    const SampleFile& sample = kSampleFiles[i];
    const std::string target = InFolder(into, sample.name);
    // The program finds names without regard to case: "digitos.red"
    // already stands for DIGITOS.RED, and a second spelling beside it
    // would leave neither of them meant.
    const FileLookup there = LookUpFileName(target);
    if (there.ambiguous) {
      report += TrFill("kept {file} out: names differing from it only in case are already there\n", {{"file", target}});
    } else if (there.found && there.path != target) {
      report += TrFill("kept {file} (it stands for {sample})\n", {{"file", there.path}, {"sample", sample.name}});
    } else if (there.found || !SaveNewFile(target, contents[i])) {
      report += TrFill("kept {file} (already there)\n", {{"file", target}});
    } else {
      report += TrFill("copied {file} ({about})\n", {{"file", target}, {"about", Tr(sample.about)}});
    }
  }
  return report + NextSteps(into);
}

const CommandHelp kSamplesCommand = {"algarismos samples", kSamplesUsage, {}};

int RunSamplesCommand(std::span<char* const> args) {
  // The folder comes first (samples DIR --lang pt) or after the options;
  // the parser stops at the first operand, so a leading one is taken out.
  std::vector<char*> rest(args.begin(), args.end());
  std::optional<std::string> folder;
  if (rest.size() > 1 && rest[1][0] != '-') {
    folder = rest[1];
    rest.erase(rest.begin() + 1);
  }
  ParsedOptions parsed;
  if (const auto done = ParseCommand(rest, kSamplesCommand, parsed, true)) return *done;
  // One folder at most: with a leading one taken out, any operand left is
  // one too many.
  const std::vector<std::string>& more = parsed.operands;
  const std::size_t allowed = folder ? 0 : 1;
  if (more.size() > allowed)
    return CommandMistake(kSamplesCommand, TrFill("unexpected argument '{word}'", {{"word", more[allowed]}}));
  const std::string into = folder ? *folder : more.empty() ? "." : more.front();
  if (into.empty()) return CommandMistake(kSamplesCommand, Tr("the folder's name is empty"));
  const std::string report = CopySamples(BundledSamplesFolder(), into);
  std::fputs(report.c_str(), stdout);
  return 0;
}

}  // namespace alg
