// The bash completion script against the built program: bash completes
// the words typed so far, in a folder of a few files, as it does at TAB.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "app/CommandLine.h"
#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

// The completions bash offers for the words after the program's name, the
// last one being completed.
std::set<std::string> Complete(const fs::path& cwd, const std::vector<std::string>& words) {
  // Sourcing the script defines _algarismos. COMP_WORDS is then filled by hand with the program's
  // name at index 0, so the typed words start at index 1.
  std::string script = "source " + ShellQuote(std::string(ALGARISMOS_SOURCE_DIR) + "/completion/algarismos") +
                       "\nCOMP_WORDS=(algarismos";
  for (const std::string& w : words) script += " " + ShellQuote(w);
  // Since index 0 is the name, the last word's index equals words.size(): for eval, --net and an
  // empty word it is 3. The replies are printed one to a line, to be split again below.
  script += ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n_algarismos " + ShellQuote(ALGARISMOS_BINARY) +
            "\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  // env -C moves the child alone into cwd, so file names are completed there.
  const CommandResult r = RunCommand({"env", "-C", cwd.string(), "bash", "--norc", "-c", script}, "/dev/null");
  EXPECT_EQ(r.status, 0) << script;
  std::set<std::string> out;
  std::istringstream lines(r.out);
  // With no replies printf still prints one empty line. Dropping it gives an empty set, on which
  // the train --hidden case relies.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) out.insert(line);
  return out;
}

TEST(Completion, CommandsOptionsAndFiles) {
  test::TempDirectory dir;
  // These bare names and "sub" land in the current directory, while completion runs in dir.path().
  // The cases need both to be the same folder, so dir must exist first. The mixed letter case of
  // the endings checks that they match in either case.
  for (const char* name : {"A.RED", "b.red", "C.pad", "kh.txt"}) test::WriteFile(name);
  fs::create_directory("sub");
  using Set = std::set<std::string>;
  // Every command of the program's table, and nothing else.
  Set commands;
  // Taken from the program's own table, so a command added there but absent from the script fails
  // the first case.
  for (const BatchCommand& c : BatchCommands()) commands.emplace(c.name);
  // A lone "=" among the words stands for --net=, which bash splits into three words before
  // completing.
  const struct {
    std::vector<std::string> words;
    Set offered;  // all of these are offered
    Set not_offered;
    bool exactly = false;  // and nothing else
  } cases[] = {
      {{""}, commands, {}, true},
      {{"s"}, {"samples", "show", "sweep"}, {}, true},
      {{"--"}, {"--seed", "--text-pace", "--graphics", "--version"}, {"--net"}},
      {{"--seed", "1", "--"}, {"--graphics"}, {"--seed"}},
      {{"eval", "--"}, {"--net", "--patterns", "--uref", "--json"}, {}, true},
      {{"eval", "--json", "--net", "A.RED", "--"}, {"--patterns", "--uref"}, {}, true},
      {{"eval", "--net", ""}, {"A.RED", "b.red", "sub"}, {}, true},
      {{"eval", "--net", "=", ""}, {"A.RED", "b.red", "sub"}, {}, true},
      {{"eval", "--patterns", ""}, {"C.pad", "sub"}, {}, true},
      {{"show", ""}, {"A.RED", "b.red", "C.pad", "sub"}, {}, true},
      {{"samples", ""}, {"sub"}, {}, true},
      {{"import", ""}, {"A.RED", "b.red", "C.pad", "kh.txt", "sub"}, {}, true},
      {{"import", "C.pad", "--"}, {"--out", "--format", "--limit", "--threshold", "--quiet"}, {"--net"}},
      {{"plot", ""}, {"sweep", "curve"}, {}, true},
      {{"plot", "curve", "--"}, {"--trace", "--out"}, {"--kh", "--bp"}},
      {{"plot", "sweep", "--kh", "kh.txt", "--"}, {"--bp", "--out"}, {"--kh", "--trace"}},
      {{"sweep", "--kh", "k"}, {"kh.txt"}, {}, true},
      {{"terminal", "--graphics", "c"}, {"cells"}, {}, true},
      {{"terminal", "--graphics-dir", ""}, {"sub"}, {}, true},
      {{"train", "--hidden", ""}, {}, {}, true},
      // --patterns may come again, --out not.
      {{"train", "--patterns", "C.pad", "--out", "x.RED", "--"}, {"--patterns", "--trace"}, {"--out"}},
      {{"crossval", "--patterns", "C.pad", "--patterns", ""}, {"C.pad", "sub"}, {}, true},
      {{"crossval", "--patterns", "C.pad", "--"}, {"--patterns", "--seeds", "--iterations", "--plot"}, {"--net"}},
  };
  for (const auto& c : cases) {
    std::string typed;
    for (const std::string& w : c.words) typed += " " + w;
    SCOPED_TRACE("algarismos" + typed);
    const Set got = Complete(dir.path(), c.words);
    // Missing and unwanted words are reported one by one, while the comparison below also catches
    // extra ones.
    for (const std::string& w : c.offered) EXPECT_TRUE(got.count(w)) << w;
    for (const std::string& w : c.not_offered) EXPECT_FALSE(got.count(w)) << w;
    if (c.exactly) {
      EXPECT_EQ(got, c.offered);
    }
  }
}

}  // namespace
}  // namespace alg::e2e
