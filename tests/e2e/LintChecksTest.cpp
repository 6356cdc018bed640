// Two of scripts/lint.sh's checks, run on scratch copies: the floors of
// the includes (scripts/check-floors.sh, with the floors this build
// wrote) and the length of commit subjects (scripts/check-subjects.sh,
// in a scratch repository).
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

const fs::path kSource = ALGARISMOS_SOURCE_DIR;

CommandResult RunShell(const std::string& command) { return RunCommand({"sh", "-c", command + " 2>&1"}); }

// The floors' folders of the tree (the .cpp and .h files alone), copied
// under root, with the script that checks them.
void CopyFloors(const fs::path& root) {
  std::ifstream floors(ALGARISMOS_FLOORS);
  for (std::string line; std::getline(floors, line);) {
    const fs::path folder = line.substr(0, line.find(':'));
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const fs::path ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const fs::path to = root / fs::relative(entry.path(), kSource);
      fs::create_directories(to.parent_path());
      fs::copy_file(entry.path(), to);
    }
  }
}

std::string ReadText(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

std::string CheckFloors(const fs::path& root) {
  return ShellQuote((kSource / "scripts/check-floors.sh").string()) + " " + ShellQuote(ALGARISMOS_FLOORS) + " " +
         ShellQuote(root.string());
}

// The tree as it is passes; an include of a floor above, or beside (one
// the folder does not stand on), planted in a .cpp, a header or a
// sub-folder, fails and is named with its line.
TEST(FloorsCheck, TheTreePassesAndAPlantedIncludeAboveOrBesideFails) {
  test::ScratchFolder scratch("alg-e2e-floors");
  CopyFloors(scratch.path());
  const CommandResult clean = RunShell(CheckFloors(scratch.path()));
  EXPECT_EQ(clean.status, 0) << clean.out;

  struct Plant {
    const char* file;
    const char* include;
    const char* named;
  };
  const Plant plants[] = {
      {"net/Decisions.cpp", "program/Program.h", "net/Decisions.cpp:1: net includes program/Program.h"},
      {"base/FileNames.h", "net/Real6.h", "base/FileNames.h:1: base includes net/Real6.h"},
      {"plot/Figure.cpp", "graphics/Framebuffer.h", "plot/Figure.cpp:1: plot includes graphics/Framebuffer.h"},
      {"app/main/main.cpp", "tests/support/TempDirectory.h", "app/main/main.cpp:1: app includes tests/"},
  };
  for (const Plant& p : plants) {
    const fs::path file = scratch.path() / p.file;
    const std::string text = ReadText(file);
    std::ofstream(file) << "#include \"" << p.include << "\"\n" << text;
    const CommandResult r = RunShell(CheckFloors(scratch.path()));
    EXPECT_EQ(r.status, 1) << p.file << "\n" << r.out;
    EXPECT_NE(r.out.find(p.named), std::string::npos) << r.out;
    std::ofstream(file) << text;
  }
}

// Subjects after the first commit named are held to 72 characters
// (characters, so an accented one counts once); before it, and where the
// commit or git itself is missing, nothing is checked.
TEST(SubjectsCheck, SubjectsAfterTheFirstNamedAreAtMost72Characters) {
  test::ScratchFolder scratch("alg-e2e-subjects");
  const std::string root = ShellQuote(scratch.path().string());
  fs::create_directories(scratch.path() / "scripts");
  fs::copy_file(kSource / "scripts/check-subjects.sh", scratch.path() / "scripts/check-subjects.sh");
  const std::string check = "LC_ALL=C " + root + "/scripts/check-subjects.sh";
  const std::string git = "git -C " + root + " -c user.name=t -c user.email=t@t.invalid ";

  EXPECT_EQ(RunShell(check + " HEAD").status, 0) << "outside a git checkout";
  const std::string longOld(80, 'o');
  const std::string accented = std::string(71, 'a') + "\xC3\xA7";  // 72 characters, 73 bytes
  ASSERT_EQ(RunShell("git init -q " + root + " && " + git + "commit -q --allow-empty -m " + longOld + " && " + git +
                     "tag first && " + git + "commit -q --allow-empty -m " + accented)
                .status,
            0);
  const CommandResult fits = RunShell(check + " first");
  EXPECT_EQ(fits.status, 0) << fits.out;
  EXPECT_EQ(RunShell(check + " 0123456789abcdef0123456789abcdef01234567").status, 0) << "not in the history";

  const std::string tooLong(73, 'x');
  ASSERT_EQ(RunShell(git + "commit -q --allow-empty -m " + tooLong).status, 0);
  const CommandResult over = RunShell(check + " first");
  EXPECT_EQ(over.status, 1) << over.out;
  EXPECT_NE(over.out.find("73 characters"), std::string::npos) << over.out;
  EXPECT_EQ(over.out.find(longOld), std::string::npos) << over.out;
}

}  // namespace
}  // namespace alg::e2e
