#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/TmuxSession.h"

namespace alg::e2e {
namespace {

// In its own session, without a controlling terminal: it says that it
// needs one, and exits with 1. Its options are those of a command.
TEST(TerminalCommand, WithoutATerminalAndWithBadOptions) {
  const std::string errFile =
      (std::filesystem::temp_directory_path() / ("alg-e2e-terminal-" + std::to_string(getpid()) + ".txt")).string();
  auto run = [&](std::vector<std::string> args) {
    std::vector<std::string> argv = {"setsid", "-w", ALGARISMOS_BINARY, "terminal"};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = RunCommand(argv, "/dev/null", errFile);
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    return std::make_tuple(r.status, r.out, err.str());
  };
  auto [status, out, err] = run({});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("algarismos terminal: needs a terminal"), std::string::npos) << err;

  std::tie(status, out, err) = run({"--help"});
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("algarismos terminal [--graphics=NAME]"), std::string::npos) << out;

  std::tie(status, out, err) = run({"--graphics=hologram"});
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("algarismos terminal: unknown graphics 'hologram'\nusage:"), std::string::npos) << err;
  std::tie(status, out, err) = run({"--colour"});
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("unknown option --colour"), std::string::npos) << err;
  std::filesystem::remove(errFile);
}

// In tmux, which answers the probe without graphics: the report names the
// window and tells that the graph uses character cells, and why.
TEST(TerminalCommand, ReportInTmux) {
  TmuxSession t;
  t.Start("tmux-256color", {}, "terminal");
  ASSERT_TRUE(t.WaitFor([](const Capture& c) { return c.Contains("why"); }, "the report"));
  ASSERT_EQ(t.WaitForExit(), 0);
  const Capture c = t.Screen();
  EXPECT_TRUE(c.Contains("TERM              tmux-256color")) << c.Dump();
  EXPECT_TRUE(c.Contains("window            80x25 cells")) << c.Dump();
  EXPECT_TRUE(c.Contains("probe             answered in")) << c.Dump();
  EXPECT_TRUE(c.Contains("graph             cells 640x200")) << c.Dump();
  EXPECT_TRUE(c.Contains("the terminal answered neither the kitty graphics query nor")) << c.Dump();
}

}  // namespace
}  // namespace alg::e2e
