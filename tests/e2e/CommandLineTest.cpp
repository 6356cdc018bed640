#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "e2e/TmuxSession.h"

namespace alg::e2e {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunBinary(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  const std::string errFile = (std::filesystem::temp_directory_path() /
                               ("alg-e2e-cli-" + std::to_string(getpid()) + ".txt")).string();
  std::vector<std::string> argv = {"env"};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(ALGARISMOS_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  const CommandResult r = RunCommand(argv, "/dev/null", errFile);
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  std::filesystem::remove(errFile);
  return {r.status, r.out, err.str()};
}

TEST(CommandLine, HelpVersionAndBadArguments) {
  const struct {
    std::vector<std::string> args, env;
    int status;
    std::string inOut, inErr;  // texts expected in stdout and stderr
  } cases[] = {
      {{"--help"}, {}, 0, "usage: algarismos", ""},
      {{"--version"}, {}, 0, "algarismos 0.", ""},
      {{"--frobnicate"}, {}, 2, "", "unknown argument '--frobnicate'"},
      {{"--graphics=hologram"}, {}, 2, "", "unknown graphics 'hologram'"},
      {{}, {"ALGARISMOS_GRAPHICS=hologram"}, 2, "", "ALGARISMOS_GRAPHICS=hologram"},
      {{"--graphics=none", "extra"}, {}, 2, "", "unknown argument 'extra'"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunBinary(c.args, c.env);
    const std::string what = c.args.empty() ? c.env[0] : c.args[0];
    EXPECT_EQ(o.status, c.status) << what;
    EXPECT_NE(o.out.find(c.inOut), std::string::npos) << what << ": " << o.out;
    EXPECT_NE(o.err.find(c.inErr), std::string::npos) << what << ": " << o.err;
    if (c.status == 2) {
      EXPECT_NE(o.err.find("usage:"), std::string::npos) << what;
    }
    if (c.status == 0) {
      EXPECT_EQ(o.err, "") << what;
    }
  }
}

}  // namespace
}  // namespace alg::e2e
