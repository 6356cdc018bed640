// scripts/run.sh, run on a copy of itself beside stand-ins for the set-up
// script, cmake and the program, which only note that they were called.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/TmuxSession.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteScript(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

class RunScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "scripts");
    fs::copy_file(fs::path(ALGARISMOS_SOURCE_DIR) / "scripts/run.sh", root_ / "scripts/run.sh");
    fs::create_directories(root_ / "samples");
    fs::copy_file(fs::path(ALGARISMOS_SOURCE_DIR) / "samples/DIGITOS.pad", root_ / "samples/DIGITOS.pad");
    const std::string note = " >> " + ShellQuote(Calls().string());
    WriteScript(root_ / "scripts/setup.sh", "echo setup" + note);
    WriteScript(root_ / "bin/cmake", "echo cmake \"$*\"" + note);
    WriteScript(root_ / "build/default/app/algarismos", "echo \"algarismos in $(pwd) $*\"" + note);
  }

  fs::path Calls() const { return root_ / "calls.txt"; }
  // The script under env with the stand-in cmake first on the PATH.
  std::vector<std::string> Env() const {
    return {"env", "PATH=" + (root_ / "bin").string() + ":" + std::getenv("PATH")};
  }

  test::ScratchFolder scratch_{"alg-e2e-run"};
  const fs::path root_ = scratch_.path();
};

// Without a terminal it says so at once, before installing or building.
TEST_F(RunScriptTest, NeedsATerminalBeforeItBuilds) {
  std::vector<std::string> argv = Env();
  argv.push_back((root_ / "scripts/run.sh").string());
  const std::string err = (root_ / "err.txt").string();
  const CommandResult r = RunCommand(argv, "/dev/null", err);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(ReadText(err).find("needs a terminal"), std::string::npos) << ReadText(err);
  EXPECT_FALSE(fs::exists(Calls())) << ReadText(Calls());
}

// On a terminal it builds the program alone and starts it in work/, with
// the samples copied there.
TEST_F(RunScriptTest, BuildsTheProgramAndStartsItInWork) {
  std::vector<std::string> argv = Env();
  argv.insert(argv.end(),
              {"script", "-qec", ShellQuote((root_ / "scripts/run.sh").string()) + " --seed 3", "/dev/null"});
  const CommandResult r = RunCommand(argv, "/dev/null");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadText(Calls()),
            "setup\n"
            "cmake --preset default\n"
            "cmake --build --preset default --target algarismos\n"
            "algarismos in " +
                fs::canonical(root_).string() + "/work --seed 3\n");
  EXPECT_TRUE(fs::exists(root_ / "work/DIGITOS.pad"));
}

}  // namespace
}  // namespace alg::e2e
