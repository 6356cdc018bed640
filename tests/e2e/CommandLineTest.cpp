/*
 * Runs the built program as a separate process and checks what a caller sees of it: exit status,
 * standard output and standard error. The tests go through RunBinary, which starts the binary by
 * way of env, with /dev/null as its input, and returns the three as an Outcome. The statuses
 * expected are 0 for success, 2 for a mistake in the arguments or variables, 1 when the terminal
 * is lacking and 101 when standard output cannot be written. Temporary names carry the process id,
 * so that test processes running side by side do not share files.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Options.h"
#include "e2e/TmuxSession.h"

namespace alg::e2e {
namespace {

// What one run left behind. With an outFile given to RunBinary the program's output is in that
// file and not in out.
struct Outcome {
  int status;
  std::string out, err;
};

// The binary with args and env ("NAME=value" words); its standard output
// goes to outFile when one is given, else it is returned.
Outcome RunBinary(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  const std::string& outFile = "") {
  // Runs within one process reuse this name, which works because each run reads and removes the
  // file before the next one starts.
  const std::string errFile =
      (std::filesystem::temp_directory_path() / ("alg-e2e-cli-" + std::to_string(getpid()) + ".txt")).string();
  // env takes the NAME=value words that come first as variables for the program and runs the rest
  // as its command; with no such words it simply runs the command.
  std::vector<std::string> argv = {"env"};
  argv.insert(argv.end(), env.begin(), env.end());
  // The shell takes the word after the script as $0, here the binary, and the others as $@, so the
  // arguments reach the program without being parsed again; only outFile is written into the
  // script and needs quoting. Because of exec the program replaces the shell, and the status is
  // its own.
  if (!outFile.empty()) argv.insert(argv.end(), {"sh", "-c", "exec \"$0\" \"$@\" > " + ShellQuote(outFile)});
  argv.push_back(ALGARISMOS_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  const CommandResult r = RunCommand(argv, "/dev/null", errFile);
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  std::filesystem::remove(errFile);
  return {r.status, r.out, err.str()};
}

// Joins the words for failure messages; the program is given the separate words, never this text.
std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Every mistake: its complaint and the usage on stderr, exit 2, nothing on
// stdout; --help on the program and on every command.
TEST(CommandLine, HelpVersionAndBadArguments) {
  const struct {
    std::vector<std::string> args, env;
    int status;
    // An empty text is found in any string, so "" asks nothing of that stream here; the checks by
    // status further down still require the other stream to be empty or to hold the usage.
    std::string inOut, inErr;  // texts expected in stdout and stderr
  } cases[] = {
      {{"--help"}, {}, 0, "algarismos eval --net FILE", ""},
      {{"--version"}, {}, 0, "algarismos 0.", ""},
      {{"--version", "--help"}, {}, 0, "usage:\n       algarismos [--seed S]", ""},
      {{"eval", "--help"}, {}, 0, "usage:\n       algarismos eval --net FILE", ""},
      {{"-h"}, {}, 0, "algarismos CMD --help", ""},
      {{"-V"}, {}, 0, "algarismos 0.", ""},
      {{"sweep", "-h"}, {}, 0, "--samples N           samples at each threshold, 1 to 32767; needed", ""},
      {{"show", "--help"}, {}, 0, "--uref U", ""},
      {{"plot", "-h"}, {}, 0, "--trace FILE", ""},
      {{"hidden", "-V"}, {}, 0, "algarismos 0.", ""},
      {{"terminal", "--version"}, {}, 0, "algarismos 0.", ""},
      {{"-x"}, {}, 2, "", "algarismos: unknown option -x\n"},
      {{"eval", "-q"}, {}, 2, "", "algarismos eval: unknown option -q\n"},
      {{"--frobnicate"}, {}, 2, "", "algarismos: unknown option --frobnicate\nusage:\n"},
      {{"frobnicate"}, {}, 2, "", "algarismos: unknown command 'frobnicate'\n"},
      {{"--graphics=none", "extra"}, {}, 2, "", "algarismos: unexpected argument 'extra'\n"},
      {{"--graphics=hologram"}, {}, 2, "", "unknown graphics 'hologram'"},
      {{"--graphics", "hologram"}, {}, 2, "", "unknown graphics 'hologram'"},
      {{}, {"ALGARISMOS_GRAPHICS=hologram"}, 2, "", "ALGARISMOS_GRAPHICS=hologram"},
      {{"--graphics-dir"}, {}, 2, "", "algarismos: option --graphics-dir needs a value\n"},
      {{"--seed", "--text-pace=3"}, {}, 2, "", "algarismos: option --seed needs a value\n"},
      {{"--seed=1", "--seed=2"}, {}, 2, "", "algarismos: option --seed given twice\n"},
      {{"--seed=-1"}, {}, 2, "", "--seed needs a whole number"},
      {{"--text-pace", "fast"}, {}, 2, "", "--text-pace needs a whole number"},
      {{"--graph-pace=1.5"}, {}, 2, "", "--graph-pace needs a whole number"},
      {{}, {"ALGARISMOS_TEXT_PACE=-3"}, 2, "", "ALGARISMOS_TEXT_PACE needs a whole number"},
      {{}, {"ALGARISMOS_GRAPH_PACE=x"}, 2, "", "ALGARISMOS_GRAPH_PACE needs a whole number"},
      {{"--version=1"}, {}, 2, "", "algarismos: option --version takes no value\n"},
      {{"eval", "--json", "--json"}, {}, 2, "", "algarismos eval: option --json given twice\nusage:\n"},
      {{"eval", "--net=x.RED", "--patterns"}, {}, 2, "", "algarismos eval: option --patterns needs a value\n"},
      {{"eval", "--help", "--bogus"}, {}, 2, "", "algarismos eval: unknown option --bogus\n"},
      // A mistyped word: a few lines, with the close name when one is.
      {{"evl"}, {}, 2, "", "algarismos: unknown command 'evl'; did you mean 'eval'?\n"},
      {{"--sed", "3"}, {}, 2, "", "algarismos: unknown option --sed; did you mean --seed?\n"},
      {{"noise", "--sed", "3"}, {}, 2, "", "algarismos noise: unknown option --sed; did you mean --seed?\n"},
      {{"eval", "--jsn"}, {}, 2, "", "algarismos eval: unknown option --jsn; did you mean --json?\n"},
      {{"xyzzy"}, {}, 2, "", "algarismos: unknown command 'xyzzy'\n"},
      // draw and samples read their options as every command does.
      {{"draw", "--uref", "5"}, {}, 2, "", "algarismos draw: --uref needs a number from -1 to 1, not '5'\n"},
      {{"draw", "--seed", "x"}, {}, 2, "", "algarismos draw: --seed needs a whole number"},
      {{"draw", "--version"}, {}, 0, "algarismos 0.", ""},
      {{"draw", "--help"}, {}, 0, "--uref U              the competitive stage's threshold, -1 to 1", ""},
      {{"samples", "-V"}, {}, 0, "algarismos 0.", ""},
      {{"samples", "--bogus"}, {}, 2, "", "algarismos samples: unknown option --bogus\n"},
      {{"train", "--help"}, {}, 0, "the base learning rate, any number from -1.7e38", ""},
  };
  for (const auto& c : cases) {
    const Outcome o = RunBinary(c.args, c.env);
    // A case without arguments is named by its first variable, so a new case must have at least
    // one of the two.
    const std::string what = c.args.empty() ? c.env[0] : Join(c.args);
    EXPECT_EQ(o.status, c.status) << what;
    EXPECT_NE(o.out.find(c.inOut), std::string::npos) << what << ": " << o.out;
    EXPECT_NE(o.err.find(c.inErr), std::string::npos) << what << ": " << o.err;
    if (c.status == 2) {
      EXPECT_EQ(o.out, "") << what;
      // The leading newline in the text looked for means the usage cannot be the first thing
      // printed: the complaint has to stand on a line before it.
      EXPECT_NE(o.err.find("\nusage:\n       algarismos"), std::string::npos) << what << ": " << o.err;
      // The complaint stays in sight on a 25-row terminal, with the way
      // to the whole usage.
      EXPECT_LE(std::count(o.err.begin(), o.err.end(), '\n'), 10) << what << ": " << o.err;
      EXPECT_NE(o.err.find("--help"), std::string::npos) << what << ": " << o.err;
    }
    if (c.status == 0) {
      // A successful run must leave standard error empty, so a stray warning fails the case too.
      EXPECT_EQ(o.err, "") << what;
    }
  }
}

// An option beats its variable: a good option with a bad variable is
// taken (the program then stops only because there is no terminal).
// Every --help ends saying that an option may be shortened, and it may.
TEST(CommandLine, EveryHelpSaysOptionsMayBeShortened) {
  std::vector<std::vector<std::string>> helps = {{"--help"}};
  // The list comes from the program's own table, so a command added there is checked here without
  // a change to this test.
  for (const BatchCommand& c : BatchCommands()) helps.push_back({std::string(c.name), "--help"});
  for (const auto& args : helps) {
    const Outcome help = RunBinary(args);
    ASSERT_EQ(help.status, 0) << Join(args);
    EXPECT_TRUE(help.out.ends_with(kShortenedOptions)) << Join(args) << "\n" << help.out;
  }
  // --ne stands for --net and --pat for --patterns. The run evaluates the bundled files, so status
  // 0 shows that the shortened names were understood and their values used.
  const Outcome shortened = RunBinary({"eval", "--ne", std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.RED",
                                       "--pat", std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad"});
  EXPECT_EQ(shortened.status, 0) << shortened.err;
}

TEST(CommandLine, OptionWinsOverItsVariable) {
  // The case table above expects status 2 when ALGARISMOS_GRAPHICS=hologram comes without the
  // option. Reaching status 1 and the complaint about the terminal therefore shows that neither
  // bad variable was refused.
  const Outcome o =
      RunBinary({"--text-pace=0", "--graphics=cells"}, {"ALGARISMOS_TEXT_PACE=x", "ALGARISMOS_GRAPHICS=hologram"});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("needs a terminal"), std::string::npos) << o.err;
}

// Output that cannot be written is a failure, with its message on stderr.
TEST(CommandLine, OutputThatCannotBeWrittenFails) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("alg-e2e-full-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A network of zero weights and the bundled patterns.
  const std::string net = (dir / "ZERO.RED").string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the first run reads it.
  std::ofstream(net, std::ios::binary) << std::string(3960, '\0');
  const std::string patterns = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad";
  const std::vector<std::string> runs[] = {
      {"--help"},
      {"--version"},
      {"eval", "--help"},
      {"eval", "--net", net, "--patterns", patterns},
      {"eval", "--net", net, "--patterns", patterns, "--json"},
  };
  for (const auto& args : runs) {
    // The same command first writes to an ordinary file and must succeed, so that the failure
    // below can only come from the output.
    const Outcome written = RunBinary(args, {}, (dir / "out.txt").string());
    EXPECT_EQ(written.status, 0) << Join(args) << ": " << written.err;
    // On Linux /dev/full opens normally and refuses each write as if the disk were full, so the
    // program meets the error when its output is written, not when the shell opens the file.
    const Outcome full = RunBinary(args, {}, "/dev/full");
    EXPECT_EQ(full.status, 101) << Join(args);
    // rfind from position 0 can match only at the start, so the message must be the first thing on
    // standard error.
    EXPECT_EQ(full.err.rfind("Runtime error 101: standard output", 0), 0u) << Join(args) << ": " << full.err;
  }
  // The checks in the loop are EXPECTs, which do not end the test, so the folder is removed even
  // after a failed one.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace alg::e2e
