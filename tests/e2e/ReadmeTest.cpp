// The README's command blocks (```sh) run as written: top to bottom, one
// shell each, in a fresh folder that holds the bundled sample files, with
// the built program first on the PATH. The blocks of the repository's own
// scripts (building, installing) are ```bash, and the synopses ```text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

// The text of every block fenced as ```sh, in the order of the file.
std::vector<std::string> ShellBlocks(const std::string& markdown) {
  std::vector<std::string> blocks;
  std::istringstream in(markdown);
  std::string line, block;
  bool inside = false, wanted = false;
  while (std::getline(in, line)) {
    if (line.starts_with("```")) {
      if (inside && wanted) blocks.push_back(block);
      wanted = !inside && line == "```sh";
      inside = !inside;
      block.clear();
    } else if (inside) {
      block += line + "\n";
    }
  }
  return blocks;
}

TEST(Readme, EveryCommandBlockRunsAsWritten) {
  const std::string source = ALGARISMOS_SOURCE_DIR;
  const std::vector<std::string> blocks = ShellBlocks(test::ReadWholeFile(source + "/README.md"));
  ASSERT_FALSE(blocks.empty());
  test::TempDirectory folder;
  const std::string path = fs::path(ALGARISMOS_BINARY).parent_path().string() + ":" + std::getenv("PATH");
  // A fresh folder as a new user has it: the samples copied by the program.
  ASSERT_EQ(RunCommand({"env", "PATH=" + path, "algarismos", "samples"}, "/dev/null").status, 0);
  for (const std::string& block : blocks) {
    const std::string err = (folder.path() / ".stderr").string();
    const CommandResult r = RunCommand({"env", "PATH=" + path, "sh", "-euc", block}, "/dev/null", err);
    EXPECT_EQ(r.status, 0) << block << test::ReadWholeFile(err);
  }
  // What the experiments block makes, and nothing left that names a stream.
  for (const char* made : {"trace.csv", "curve.png", "hidden.png", "crossval.png", "KH.TXT"})
    EXPECT_TRUE(fs::exists(folder.path() / made)) << made;
  EXPECT_FALSE(fs::exists(folder.path() / "-"));
}

}  // namespace
}  // namespace alg::e2e
