#include "app/SamplesCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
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
    {"DIGITOS.pad", kPatternFileSize, "the ten digits, a pattern file"},
    {"DIGITOS.RED", kNetworkFileSize, "a network trained on them"},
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

// The folder to copy into: there already (a link to a folder will do), or
// made now. Returns whether it was made.
bool PrepareFolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) ThrowRunError(kPathNotFound, folder);
    return false;
  }
  if (errno != ENOENT) ThrowRunError(FileErrorCode(errno, folder), folder);
  if (::mkdir(folder.c_str(), 0777) != 0) ThrowRunError(FileErrorCode(errno, folder), folder);
  return true;
}

// Writes bytes to a file of that name that this call creates; false when
// something (a file, a link, even a broken one) took the name meanwhile.
// A failed write removes the file it created.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    ThrowRunError(FileErrorCode(errno, path), path);
  }
  std::size_t put = 0;
  bool ok = true;
  while (ok && put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) put += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(path.c_str());
    ThrowRunError(kShortWrite, path);
  }
  return true;
}

// The lines that say what to run next in the folder.
std::string NextSteps(const std::string& folder) {
  std::string out = "next:\n";
  if (folder != ".") out += "  cd " + ShellWord(folder) + "\n";
  out +=
      "  algarismos                        draw, train and test on screen; its menus\n"
      "                                    list DIGITOS\n"
      "  algarismos show DIGITOS.pad       the ten digits as text\n"
      "  algarismos eval --net DIGITOS.RED --patterns DIGITOS.pad\n"
      "  algarismos noise --net DIGITOS.RED --seed 1 --plot noise.png\n"
      "  man algarismos                    every command, key and file\n";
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
  if (PrepareFolder(into)) report += "made the folder " + into + "\n";
  for (std::size_t i = 0; i < std::size(kSampleFiles); ++i) {
    const SampleFile& sample = kSampleFiles[i];
    const std::string target = InFolder(into, sample.name);
    // The program finds names without regard to case: "digitos.red"
    // already stands for DIGITOS.RED, and a second spelling beside it
    // would leave neither of them meant.
    const FileLookup there = LookUpFileName(target);
    if (there.ambiguous) {
      report += "kept " + target + " out: names differing from it only in case are already there\n";
    } else if (there.found && there.path != target) {
      report += "kept " + there.path + " (it stands for " + sample.name + ")\n";
    } else if (there.found || !WriteNewFile(target, contents[i])) {
      report += "kept " + target + " (already there)\n";
    } else {
      report += "copied " + target + " (" + sample.about + ")\n";
    }
  }
  return report + NextSteps(into);
}

const CommandHelp kSamplesCommand = {"algarismos samples", kSamplesUsage, {}};

int RunSamplesCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  if (const auto done = ParseCommand(args, kSamplesCommand, parsed, true)) return *done;
  if (parsed.operands.size() > 1)
    return CommandMistake(kSamplesCommand, "unexpected argument '" + parsed.operands[1] + "'");
  const std::string into = parsed.operands.empty() ? "." : parsed.operands.front();
  if (into.empty()) return CommandMistake(kSamplesCommand, "the folder's name is empty");
  const std::string report = CopySamples(BundledSamplesFolder(), into);
  std::fputs(report.c_str(), stdout);
  return 0;
}

}  // namespace alg
