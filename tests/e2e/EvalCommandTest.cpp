// algarismos eval, run as a separate process on files the test makes.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "net/DataFiles.h"
#include "net/ForwardPass.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

// exit_code is -1 when the shell did not end by a normal exit.
struct Outcome {
  int exit_code;
  std::string out, err;
};

// SetUp writes three files made from one small network, and Eval runs the binary on them through
// the shell. The weights are chosen so that both decisions for pattern d are d, which lets the
// tests write the expected output down exactly.
class EvalCommandTest : public test::TempFolder {
 protected:
  // A network that recognises its own patterns: pattern d has ink only at
  // element d, hidden neuron h copies element h, and output unit o
  // amplifies hidden neuron o. Hidden activations are then +-Activation(1)
  // and the competition's net inputs the same.
  void SetUp() override {
    TempFolder::SetUp();
    NetworkState net;
    for (int h = 0; h < kHidden; ++h) net.W_ih[h][h] = 1.0L;
    for (int o = 0; o < kOutputs; ++o) net.W_ho[o][o] = 4.0L;
    for (int d = 0; d < kDigits; ++d) {
      // The fill has to come first, or it would wipe out the one inked element.
      net.patterns[d].fill(kBackground);
      net.patterns[d][d] = kInk;
    }
    // Names that mean the other kind: the options decide, not the names.
    WriteBytes(Path("weights.pad"), NetworkFileBytes(net));
    WriteBytes(Path("digits.red"), PatternFileBytes(net));
    // One byte short of a whole network file, so loading it as a network must fail, while as a
    // pattern file it is long enough.
    WriteBytes(Path("short.red"), NetworkFileBytes(net).substr(0, 3959));
  }

  // The arguments go into a shell command unquoted: blanks separate them, so one string can carry
  // several options, but no single argument or path may itself contain a blank. Both streams are
  // sent to files and read back after the run, replacing those of an earlier call.
  Outcome Eval(const std::string& arguments) {
    const std::string command =
        std::string(ALGARISMOS_BINARY) + " eval " + arguments + " >" + Path("out") + " 2>" + Path("err");
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(Path("out")), ReadBytes(Path("err"))};
  }

  std::string Net() { return "--net " + Path("weights.pad"); }
  std::string Patterns() { return "--patterns " + Path("digits.red"); }
};

// Rounds x to the 6-byte real first, so the text has that type's precision and not long double's.
// Seventeen significant digits are enough to tell any two doubles apart, and %g drops trailing
// zeros.
std::string Number(long double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", Real6(x).Value());
  return text;
}

TEST_F(EvalCommandTest, TableShowsBothDecisionsPerDigit) {
  const Outcome run = Eval(Net() + " " + Patterns());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (int d = 0; d < kDigits; ++d) {
    // The row starts with the digit and its two decisions, all equal to d for this network. The
    // figure 0.727894 is Activation(4 * Activation(1)): the hidden neuron gives Activation(1) and
    // the output weight multiplies it by 4. The other units get the same with the sign reversed.
    std::string row = "    " + std::to_string(d) + "   " + std::to_string(d) + "   " + std::to_string(d) + " ";
    for (int o = 0; o < kOutputs; ++o) row += o == d ? "   0.727894" : "  -0.727894";
    EXPECT_NE(run.out.find(row + "\n"), std::string::npos) << row << "\nin\n" << run.out;
  }

  // Above the best net input the competition decides nothing.
  const Outcome undecided = Eval(Net() + " " + Patterns() + " --uref 0.5");
  ASSERT_EQ(undecided.exit_code, 0) << undecided.err;
  // One row stands for the rest: the first decision on digit 7 is still 7, and only the second
  // turns into a dash.
  EXPECT_NE(undecided.out.find("\n    7   7   - "), std::string::npos) << undecided.out;
}

TEST_F(EvalCommandTest, ManyFilesGiveOneSummaryOfBothStages) {
  // A folder of the fixture's digits twice and once shifted by one, so
  // that every digit there is another's; a file of another kind beside.
  std::filesystem::create_directory(Path("hands"));
  const std::string digits = ReadBytes(Path("digits.red"));
  WriteBytes(Path("hands/b.pad"), digits);
  WriteBytes(Path("hands/A.PAD"), digits);
  WriteBytes(Path("hands/c.pad"), digits.substr(54) + digits.substr(0, 54));
  WriteBytes(Path("hands/notes.txt"), "not a pattern file");
  // Above the best net input the competition decides nothing.
  const Outcome run = Eval(Net() + " --patterns " + Path("hands") + " --uref 0.5");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(", 3 pattern files ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n    4         2         0       1         0         3       0\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n  all        20         0      10         0        30       0\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("correct: BP 66.7 %, BP+KH 0.0 % of 30 digits"), std::string::npos) << run.out;

  // The JSON names each file, in the byte order of the names.
  const Outcome json = Eval(Net() + " --patterns " + Path("hands") + " --json");
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const auto a = json.out.find("hands/A.PAD\""), b = json.out.find("hands/b.pad\""), c = json.out.find("hands/c.pad\"");
  EXPECT_TRUE(a != std::string::npos && a < b && b < c && c != std::string::npos) << json.out;
  EXPECT_NE(json.out.find("{\"digit\": 9, \"bp\": 0,"), std::string::npos) << json.out;

  std::filesystem::create_directory(Path("empty"));
  const Outcome empty = Eval(Net() + " --patterns " + Path("empty"));
  EXPECT_EQ(empty.exit_code, 2);
  EXPECT_NE(empty.err.find("is a folder without a pattern file"), std::string::npos) << empty.err;
}

TEST_F(EvalCommandTest, JsonGivesTheExactValues) {
  // The expected numbers come from the program's own Activation: a is what hidden neuron d gives
  // for its own pattern, and bp is what output unit d makes of it through the weight 4.
  const std::string a = Number(Activation(1.0L)), minus_a = Number(-Activation(1.0L));
  const std::string bp = Number(Activation(4 * Activation(1.0L))), minus_bp = Number(-Activation(4 * Activation(1.0L)));
  // Builds a JSON array of ten entries with on at index hot and off elsewhere; list(3, "1", "-1")
  // gives [-1, -1, -1, 1, -1, -1, -1, -1, -1, -1].
  auto list = [](int hot, const std::string& on, const std::string& off) {
    std::string out = "[";
    for (int k = 0; k < 10; ++k) out += (k ? ", " : "") + (k == hot ? on : off);
    return out + "]";
  };

  const Outcome decided = Eval(Net() + " " + Patterns() + " --json");
  ASSERT_EQ(decided.exit_code, 0) << decided.err;
  EXPECT_EQ(decided.out.rfind("{\"uref\": 0, \"patterns\": [\n", 0), 0u) << decided.out;
  const std::string three =
      "{\"digit\": 3, \"bp\": 3, \"kh\": 3, \"kh_decided\": true,\n"
      "   \"hidden_out\": " +
      list(3, a, minus_a) +
      ",\n"
      "   \"bp_out\": " +
      list(3, bp, minus_bp) +
      ",\n"
      "   \"kh_net\": " +
      list(3, a, minus_a) +
      ",\n"
      "   \"kh_out\": " +
      list(3, "1", "-1") + "},";
  EXPECT_NE(decided.out.find(three), std::string::npos) << three << "\nin\n" << decided.out;
  // Digit 9 is the last entry, so its brace is followed by the closing brackets and not by a
  // comma, as JSON requires.
  EXPECT_NE(decided.out.find("\"kh_out\": " + list(9, "1", "-1") + "}\n]}\n"), std::string::npos) << decided.out;

  const Outcome undecided = Eval(Net() + " " + Patterns() + " --json --uref 0.5");
  ASSERT_EQ(undecided.exit_code, 0) << undecided.err;
  EXPECT_EQ(undecided.out.rfind("{\"uref\": 0.5, ", 0), 0u) << undecided.out;
  // Without a winner kh is null rather than a digit, and kh_out below repeats the net inputs where
  // a decided competition shows 1 and -1.
  const std::string five = "{\"digit\": 5, \"bp\": 5, \"kh\": null, \"kh_decided\": false,";
  EXPECT_NE(undecided.out.find(five), std::string::npos) << undecided.out;
  EXPECT_NE(undecided.out.find("\"kh_net\": " + list(5, a, minus_a) + ",\n   \"kh_out\": " + list(5, a, minus_a)),
            std::string::npos)
      << undecided.out;
}

TEST_F(EvalCommandTest, BadFilesAndBadOptions) {
  // Exit code 2 stands both for a file not found and for a mistake in the options, so the start of
  // stderr has to tell the two apart: a runtime error in one case, the command's complaint and its
  // usage in the other.
  const struct {
    std::string arguments;
    int exit_code;
    std::string err;  // the start of stderr
  } kCases[] = {
      {"--net " + Path("missing.red") + " " + Patterns(), 2,
       "Runtime error 2: " + Path("missing.red") + ": file not found\n"},
      {"--net " + Path("short.red") + " " + Patterns(), 100,
       "Runtime error 100: " + Path("short.red") + ": file too short\n"},
      {Net() + " --patterns " + Path("nofolder/x.pad"), 3,
       "Runtime error 3: " + Path("nofolder/x.pad") + ": path not found\n"},
      {Net() + " --patterns " + Path("short.red"), 0, ""},  // 3959 bytes hold a whole pattern file
      {"--net=" + Path("weights.pad") + " --patterns=" + Path("digits.red") + " --uref=0.5", 0, ""},
      {Net(), 2, "algarismos eval: --patterns FILE is missing\nusage:\n"},
      {Patterns(), 2, "algarismos eval: --net FILE is missing\nusage:\n"},
      {Net() + " " + Patterns() + " --bogus", 2, "algarismos eval: unknown option --bogus\nusage:\n"},
      {Net() + " " + Patterns() + " --uref", 2, "algarismos eval: option --uref needs a value\nusage:\n"},
      {Net() + " " + Patterns() + " --uref 0,5", 2,
       "algarismos eval: --uref needs a number from -1 to 1, not '0,5'\nusage:\n"},
      {Net() + " " + Patterns() + " --uref 2", 2, "algarismos eval: --uref needs a number from -1 to 1, not '2'\n"},
      {Net() + " " + Patterns() + " --uref 1e39", 2, "algarismos eval: --uref needs a number from -1 to 1, not '1e39'"},
  };
  for (const auto& c : kCases) {
    const Outcome run = Eval(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.err;
    // Only as much of stderr as the row expects is compared. For the rows with exit code 0 that is
    // nothing, so they check the code alone.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.arguments;
    if (c.exit_code != 0) {
      EXPECT_EQ(run.out, "") << c.arguments;
    }
  }
}

// A plain mistake of files gets a line saying what was likely meant: a
// network file of a pattern file's size (the two swapped, when the other
// is a network file's size), a base name whose .RED or .PAD is there.
TEST_F(EvalCommandTest, AMistakenFileIsToldWhatItLooksLike) {
  WriteBytes(Path("NET.RED"), ReadBytes(Path("weights.pad")));
  WriteBytes(Path("DIG.pad"), ReadBytes(Path("digits.red")));
  const std::string digits = Path("digits.red"), tooShort = "Runtime error 100: " + digits + ": file too short\n";
  const std::string patternSize =
      "algarismos eval: " + digits + " is 540 bytes, the size of a pattern file, not of a network file (3960)";
  const struct {
    std::string arguments;
    int exit_code;
    std::string err;  // the whole of stderr
  } kCases[] = {
      {"--net " + digits + " --patterns " + Path("weights.pad"), 100,
       tooShort + patternSize + ", and --patterns " + Path("weights.pad") +
           " has a network file's size: the two look swapped\n"},
      {"--net " + digits + " " + Patterns(), 100, tooShort + patternSize + "\n"},
      {"--net " + Path("NET") + " " + Patterns(), 2,
       "Runtime error 2: " + Path("NET") + ": file not found\nalgarismos eval: " + Path("NET.RED") +
           " is there: --net takes the file's whole name\n"},
      {Net() + " --patterns " + Path("DIG"), 2,
       "Runtime error 2: " + Path("DIG") + ": file not found\nalgarismos eval: " + Path("DIG.pad") +
           " is there: --patterns takes the file's whole name\n"},
      // Nothing of the kind there: the error alone.
      {"--net " + Path("DIG") + " " + Patterns(), 2, "Runtime error 2: " + Path("DIG") + ": file not found\n"},
      {"--net " + Path("short.red") + " " + Patterns(), 100,
       "Runtime error 100: " + Path("short.red") + ": file too short\n"},
  };
  for (const auto& c : kCases) {
    const Outcome run = Eval(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

// A file of another kind is read as the formats allow, and the run says
// once, on stderr, what the file looks like; the results still go out.
TEST_F(EvalCommandTest, FilesOfAnotherKindAreNamedOnce) {
  std::string text;
  while (text.size() < 4000) text += "iteration,digit,alfa,quadratic_error,hit\n";
  WriteBytes(Path("trace.csv"), text);
  const struct {
    std::string arguments, note;
  } kCases[] = {
      {Net() + " --patterns " + Path("weights.pad"),
       Path("weights.pad") + " is 3960 bytes long, a network file's size"},
      {"--net " + Path("trace.csv") + " " + Patterns(), Path("trace.csv") + " looks like a text file, not a network"},
  };
  for (const auto& c : kCases) {
    const Outcome run = Eval(c.arguments);
    EXPECT_EQ(run.exit_code, 0) << c.arguments << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("algarismos: warning: " + c.note, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.out.find("digit"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace alg
