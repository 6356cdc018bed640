// scripts/run.sh, run on a copy of itself beside stand-ins for the set-up
// script, cmake and the program, which only note that they were called.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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
    WriteScript(root_ / "scripts/setup.sh", "echo setup \"$*\"" + note);
    WriteScript(root_ / "bin/cmake", "echo cmake \"$*\"" + note);
    WriteScript(root_ / "build/run/app/algarismos", "echo \"algarismos in $(pwd) $*\"" + note);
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

// On a terminal it installs what the program needs (not the tests' tools),
// builds the program alone, without the tests, and starts it in work/,
// with the samples copied there.
TEST_F(RunScriptTest, BuildsTheProgramAndStartsItInWork) {
  std::vector<std::string> argv = Env();
  argv.insert(argv.end(),
              {"script", "-qec", ShellQuote((root_ / "scripts/run.sh").string()) + " --seed 3", "/dev/null"});
  const CommandResult r = RunCommand(argv, "/dev/null");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadText(Calls()),
            "setup run\n"
            "cmake --preset run\n"
            "cmake --build --preset run --target algarismos\n"
            "algarismos in " +
                fs::canonical(root_).string() + "/work --seed 3\n");
  EXPECT_TRUE(fs::exists(root_ / "work/DIGITOS.pad"));
}

// scripts/setup.sh on a machine that has none of its packages, with
// stand-ins for dpkg-query, id and apt-get: what it would install.
class SetupScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "scripts");
    fs::copy_file(fs::path(ALGARISMOS_SOURCE_DIR) / "scripts/setup.sh", root_ / "scripts/setup.sh");
    WriteScript(root_ / "bin/dpkg-query", "exit 1");
    WriteScript(root_ / "bin/id", "echo 0");
    WriteScript(root_ / "bin/apt-get", "echo \"$*\" >> " + ShellQuote((root_ / "apt.txt").string()));
    // The package's files as dpkg-deb -x DEB DIR would unpack them.
    WriteScript(root_ / "bin/dpkg-deb",
                "d=\"$3/usr/lib/python3/dist-packages/sklearn/datasets/data\"; mkdir -p \"$d\"; echo uci > "
                "\"$d/digits.csv.gz\"");
  }

  // The packages apt-get was asked to install, as one line.
  std::string Installed(const std::vector<std::string>& args) {
    fs::remove(root_ / "apt.txt");
    std::vector<std::string> argv = {"env", "PATH=" + (root_ / "bin").string() + ":" + std::getenv("PATH"),
                                     (root_ / "scripts/setup.sh").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = RunCommand(argv, "/dev/null", (root_ / "err.txt").string());
    EXPECT_EQ(r.status, 0) << ReadText(root_ / "err.txt");
    std::string calls = ReadText(root_ / "apt.txt");
    std::replace(calls.begin(), calls.end(), '\n', ' ');
    const auto install = calls.find("install ");
    return install == std::string::npos ? std::string() : " " + calls.substr(install) + " ";
  }

  test::ScratchFolder scratch_{"alg-e2e-setup"};
  const fs::path root_ = scratch_.path();
};

TEST_F(SetupScriptTest, RunNeedsTheProgramsPackagesAndTheTestsTheRest) {
  const std::string run = Installed({"run"}), all = Installed({});
  for (const char* needed : {" g++ ", " cmake ", " libncurses-dev ", " libsixel-dev ", " hershey-fonts-data ",
                             " libplplot-dev ", " plplot-driver-cairo "}) {
    EXPECT_NE(run.find(needed), std::string::npos) << needed << " in" << run;
    EXPECT_NE(all.find(needed), std::string::npos) << needed << " in" << all;
  }
  for (const char* tool : {" libgtest-dev ", " libbenchmark-dev ", " libfann-dev ", " tmux ", " clang-tidy ",
                           " clang-format ", " lintian ", " poppler-utils "}) {
    EXPECT_EQ(run.find(tool), std::string::npos) << tool << " in" << run;
    EXPECT_NE(all.find(tool), std::string::npos) << tool << " in" << all;
  }
  // The tests' real digits, taken out of the package, only for the tests.
  EXPECT_EQ(ReadText(root_ / "build/datasets/uci-digits.csv.gz"), "uci\n");
}

}  // namespace
}  // namespace alg::e2e
