// The command blocks (```sh) of the README and of the pages in docs/ run
// as written: each document's blocks top to bottom, one shell each, in a
// fresh folder of that document's own that holds the bundled sample
// files, with the built program first on the PATH. The line `algarismos`
// alone, the interactive program, is left out (it needs a terminal; the
// tmux tests drive it). The blocks of the repository's own scripts
// (building, installing) are ```bash, and the synopses ```text.
#include <gtest/gtest.h>

#include <algorithm>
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

// The text of every block fenced as ```sh, in the order of the file; a
// fence may be indented, as in a list item, and so may the block's lines
// (by as much as its fence).
std::vector<std::string> ShellBlocks(const std::string& markdown) {
  std::vector<std::string> blocks;
  std::istringstream in(markdown);
  std::string line, block;
  std::size_t indent = 0;
  bool inside = false, wanted = false;
  while (std::getline(in, line)) {
    const std::size_t text = line.find_first_not_of(' ');
    const bool fence = text != std::string::npos && line.compare(text, 3, "```") == 0;
    if (fence) {
      if (inside && wanted) blocks.push_back(block);
      wanted = !inside && line.substr(text) == "```sh";
      indent = text;
      inside = !inside;
      block.clear();
    } else if (inside) {
      const std::string command = line.substr(std::min({indent, line.find_first_not_of(' '), line.size()}));
      if (command != "algarismos") block += command + "\n";
    }
  }
  return blocks;
}

TEST(Readme, ShellBlocksAreFoundIndentedAndWithoutTheInteractiveProgram) {
  const std::string markdown =
      "```sh\nalgarismos samples\nalgarismos\n```\n"
      "```bash\nscripts/run.sh\n```\n"
      "- a list item:\n\n  ```sh\n  algarismos eval\n\n    --json\n  ```\n"
      "```text\nalgarismos [--seed S]\n```\n";
  EXPECT_EQ(ShellBlocks(markdown), (std::vector<std::string>{"algarismos samples\n", "algarismos eval\n\n  --json\n"}));
}

// Runs every ```sh block of one document of the source folder in the
// current folder, which is `folder`.
void RunBlocksOf(const std::string& document, const fs::path& folder) {
  const std::string source = ALGARISMOS_SOURCE_DIR;
  const std::vector<std::string> blocks = ShellBlocks(test::ReadWholeFile(source + "/" + document));
  const std::string path = fs::path(ALGARISMOS_BINARY).parent_path().string() + ":" + std::getenv("PATH");
  // A fresh folder as a new user has it: the samples copied by the program.
  ASSERT_EQ(RunCommand({"env", "PATH=" + path, "algarismos", "samples"}, "/dev/null").status, 0);
  for (const std::string& block : blocks) {
    const std::string err = (folder / ".stderr").string();
    const CommandResult r = RunCommand({"env", "PATH=" + path, "sh", "-euc", block}, "/dev/null", err);
    EXPECT_EQ(r.status, 0) << document << ":\n" << block << test::ReadWholeFile(err);
  }
  EXPECT_FALSE(fs::exists(folder / "-")) << document << " left a file that names a stream";
}

TEST(Readme, EveryCommandBlockRunsAsWritten) {
  const std::string source = ALGARISMOS_SOURCE_DIR;
  std::vector<std::string> documents = {"README.md"};
  for (const fs::directory_entry& e : fs::directory_iterator(source + "/docs"))
    if (e.path().extension() == ".md") documents.push_back("docs/" + e.path().filename().string());
  int withBlocks = 0;
  for (const std::string& document : documents) {
    withBlocks += !ShellBlocks(test::ReadWholeFile(source + "/" + document)).empty();
    test::TempDirectory folder;
    RunBlocksOf(document, folder.path());
    // The first session of the README, and the experiments' pictures.
    if (document == "README.md") {
      EXPECT_TRUE(fs::exists(folder.path() / "lab" / "noise.png"));
    }
    if (document == "docs/experiments.md") {
      for (const char* made : {"trace.csv", "curve.png", "hidden.png", "KH.TXT"})
        EXPECT_TRUE(fs::exists(folder.path() / made)) << made;
    }
  }
  EXPECT_GE(withBlocks, 3) << "the README, the commands and the experiments have blocks to run";
}

}  // namespace
}  // namespace alg::e2e
