// algarismos sweep, the real binary on a network trained here.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/TmuxSession.h"
#include "net/DataFiles.h"
#include "net/Recognition.h"
#include "net/Training.h"
#include "operation/SweepFiles.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

// What one run of the command leaves behind: its exit status, what it printed on standard output,
// and its standard error read back from a file.
struct Outcome {
  int status;
  std::string out, err;
};

// The network is trained once for the whole suite and shared through net_, while googletest builds
// a new fixture for each test, so each has its own folder_. Code that needs to alter the network
// works on a copy; a change through net_ would carry over into the tests that run later.
class SweepCommandTest : public ::testing::Test {
 protected:
  // The bundled digits and a network trained on them for a few thousand
  // iterations: good enough to get most clean digits right, and noisy
  // samples wrong or undecided now and then.
  static void SetUpTestSuite() {
    net_ = new NetworkState;
    LoadPatternFile(*net_, std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad");
    // The fixed generator feeds both the start of the training and its iterations, so the tests do
    // not depend on a chance network.
    Random rng = Random::Fixed(3);
    TrainingState t = StartTraining(*net_, rng, 6);
    for (int n = 0; n < 3000; ++n) {
      TrainIteration(*net_, rng, t);
      AdvanceIteration(t);
    }
  }
  static void TearDownTestSuite() { delete net_; }

  // Both files come from the same state, and the calls differ only in the file name. The pair must
  // share the base name NET, because a run without --patterns looks for NET.PAD beside NET.RED.
  void SetUp() override {
    SaveDataFile(*net_, Path("NET.RED"));
    SaveDataFile(*net_, Path("NET.PAD"));
  }

  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  // Runs the binary with standard input from /dev/null. Successive calls in a test use the same
  // stderr.txt, so its text is copied into the Outcome before another run can replace it.
  Outcome Sweep(const std::vector<std::string>& args) {
    const std::string err = Path("stderr.txt");
    std::vector<std::string> argv = {ALGARISMOS_BINARY, "sweep"};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = RunCommand(argv, "/dev/null", err);
    return {r.status, r.out, test::ReadWholeFile(err)};
  }

  // The files of the screen's sweep for the same seed, made in this
  // process: the generator reseeded on entering the screen, then the 40
  // steps, each file written as its steps finish.
  std::pair<std::string, std::string> ScreenSweep(std::uint64_t seed, long double noise, int count) {
    // A copy, since the sweep takes the network by a name of its own and net_ must stay as trained
    // for the other tests.
    NetworkState net = *net_;
    Random rng = Random::Fixed(seed);
    rng.Reseed();
    OperationState op;
    op.NoiseLevel = noise;
    {
      // The inner block ends the life of files before the two results are read back; a read inside
      // it could come before they are complete.
      SweepFiles files(SaveTarget::Judge(Path("screen-kh")), SaveTarget::Judge(Path("screen-bp")),
                       SweepWriting::AsStepsFinish);
      PerformanceSweepSteps(net, rng, op, count, files);
    }
    return {test::ReadWholeFile(Path("screen-kh")), test::ReadWholeFile(Path("screen-bp"))};
  }

  static NetworkState* net_;
  test::TempDirectory folder_;
};

NetworkState* SweepCommandTest::net_ = nullptr;

// Counts CR LF pairs; "a\r\nb\n" gives 1. The bound is written k + 1 < size because size() - 1
// would wrap around to a huge number on an empty text.
int CrLfLines(const std::string& text) {
  int n = 0;
  for (std::size_t k = 0; k + 1 < text.size(); ++k) n += text[k] == '\r' && text[k + 1] == '\n';
  return n;
}

TEST_F(SweepCommandTest, ASeedGivesTheScreensFilesEveryTime) {
  // An existing file that is not a data file is replaced.
  test::WriteFile(Path("kh.txt"), "old contents\n");
  // The order matters: the seed's value must stay at index 7, where the last part of the test
  // replaces it.
  const std::vector<std::string> args = {"--net", Path("NET.RED"), "--noise", "20",   "--samples",
                                         "30",    "--seed",        "77",      "--kh", Path("kh.txt"),
                                         "--bp",  Path("bp.txt")};
  const Outcome first = Sweep(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "") << "no progress bar when stderr is not a terminal";
  const std::string kh = test::ReadWholeFile(Path("kh.txt")), bp = test::ReadWholeFile(Path("bp.txt"));
  EXPECT_EQ(CrLfLines(kh), 40);
  EXPECT_EQ(CrLfLines(bp), 40);
  // As many line feeds as CR LF pairs, so no line ends in a bare line feed.
  EXPECT_EQ(std::count(kh.begin(), kh.end(), '\n'), 40);
  // The first threshold is 1/20 - 1 = -0.950 and the fortieth is 40/20 - 1 = 1.000. The search for
  // the latter includes the preceding line end, so that it matches only at the start of a line.
  EXPECT_TRUE(kh.starts_with("-0.950 ")) << kh;
  EXPECT_TRUE(bp.ends_with("\r\n")) << bp;
  EXPECT_NE(bp.rfind("\r\n1.000 "), std::string::npos) << bp;

  // Seed, noise and sample count repeat those in args; change them together.
  const auto [screen_kh, screen_bp] = ScreenSweep(77, 20.0L, 30);
  EXPECT_EQ(kh, screen_kh);
  EXPECT_EQ(bp, screen_bp);

  // This run finds the statistics files of the first one in place and must replace them, not
  // append to them or refuse.
  ASSERT_EQ(Sweep(args).status, 0);
  EXPECT_EQ(test::ReadWholeFile(Path("kh.txt")), kh);
  EXPECT_EQ(test::ReadWholeFile(Path("bp.txt")), bp);

  // Another seed draws other samples.
  std::vector<std::string> other = args;
  other[7] = "78";
  ASSERT_EQ(Sweep(other).status, 0);
  EXPECT_NE(test::ReadWholeFile(Path("bp.txt")), bp);
}

TEST_F(SweepCommandTest, AFolderIsSweptOverItsCleanDigitsEachOnceAtEveryThreshold) {
  // The digits twice, and once shifted so that each is the next digit's.
  std::filesystem::create_directory(Path("hands"));
  const std::string digits = test::ReadWholeFile(Path("NET.PAD"));
  // A digit takes 54 bytes, ten of them 540. Moving the first 54 to the end puts digit 1's drawing
  // in place 0 and digit 0's in place 9, so a drawing recognised for what it shows counts as wrong
  // here.
  const std::string shifted = digits.substr(54) + digits.substr(0, 54);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the command starts.
  for (const auto& [name, bytes] :
       {std::pair{"hands/a.pad", digits}, std::pair{"hands/b.pad", digits}, std::pair{"hands/c.pad", shifted}})
    std::ofstream(Path(name), std::ios::binary) << bytes;
  // No --seed is needed: the expected counts below are worked out without a random generator.
  const Outcome o = Sweep({"--net", Path("NET.RED"), "--patterns", Path("hands"), "--kh", Path("KH.TXT"), "--bp",
                           Path("BP.TXT"), "--plot", Path("sweep.png")});
  ASSERT_EQ(o.status, 0) << o.err;
  // What the two stages decide on each of the 30 digits, at each threshold.
  std::string kh, bp;
  NetworkState net = *net_;
  for (int m = 1; m <= 40; ++m) {
    const Real6 Uref = static_cast<long double>(m) / 20.0L - 1.0L;
    // First index the stage, 0 for kh and 1 for bp; second the result, 0 right, 1 undecided, 2
    // wrong. For digit 3, a decision of 3 adds to column 0, none to column 1 and 7 to column 2.
    // Each stage's three counts add up to 30 at every threshold.
    int counts[2][3] = {};
    for (const std::string* file : {&digits, &digits, &shifted}) {
      // Replaces the patterns in the local copy, so the digits decided below are those of the file
      // at hand. The list names digits twice because a.pad and b.pad hold the same bytes.
      ReadPatternBytes(net, *file);
      for (int d = 0; d < kDigits; ++d) {
        const StageDecisions s = DecideSample(net, net.patterns[d], Uref);
        ++counts[0][!s.kh ? 1 : *s.kh == d ? 0 : 2];
        ++counts[1][!s.bp ? 1 : *s.bp == d ? 0 : 2];
      }
    }
    char line[64];
    for (int stage = 0; stage < 2; ++stage) {
      // The columns must follow the file's order: threshold, right, undecided, wrong. The longest
      // line, such as "-0.950 30 30 30" with its CR LF, has 17 characters and fits well.
      std::snprintf(line, sizeof line, "%5.3f %d %d %d\r\n", Uref.Value(), counts[stage][0], counts[stage][1],
                    counts[stage][2]);
      (stage == 0 ? kh : bp) += line;
    }
  }
  EXPECT_EQ(test::ReadWholeFile(Path("KH.TXT")), kh);
  EXPECT_EQ(test::ReadWholeFile(Path("BP.TXT")), bp);
  EXPECT_TRUE(std::filesystem::exists(Path("sweep.png")));
  // Its samples are the clean digits: no --samples, no --noise.
  const Outcome samples = Sweep({"--net", Path("NET.RED"), "--patterns", Path("hands"), "--samples", "10", "--kh",
                                 Path("K2.TXT"), "--bp", Path("B2.TXT")});
  EXPECT_EQ(samples.status, 2);
  EXPECT_NE(samples.err.find("--samples goes with one pattern file"), std::string::npos) << samples.err;
}

TEST_F(SweepCommandTest, WrongOptionsChangeNothing) {
  // A pattern file that the run does not use itself, so that the last case meets the refusal to
  // replace any such file and not the one about the run's own pattern file.
  fs::copy_file(Path("NET.PAD"), Path("other.pad"));
  const std::string net = Path("NET.RED");
  const std::string kh = Path("kh.txt"), bp = Path("bp.txt");
  const struct {
    std::vector<std::string> args;
    std::string complaint;
  } cases[] = {
      {{"--samples", "5", "--kh", kh, "--bp", bp}, "--net FILE is missing"},
      {{"--net", net, "--kh", kh, "--bp", bp}, "--samples N is missing"},
      {{"--net", net, "--samples", "5", "--bp", bp}, "--kh FILE is missing"},
      {{"--net", net, "--samples", "5", "--kh", kh, "--bp", bp, "extra"}, "unexpected argument 'extra'"},
      {{"--net", net, "--samples", "5", "--kh", kh, "--bp", bp, "--uref", "0"}, "unknown option --uref"},
      {{"--net", net, "--samples", "0", "--kh", kh, "--bp", bp},
       "--samples needs a whole number from 1 to 32767, not '0'"},
      {{"--net", net, "--samples", "32768", "--kh", kh, "--bp", bp}, "from 1 to 32767, not '32768'"},
      {{"--net", net, "--samples", "12abc", "--kh", kh, "--bp", bp}, "not '12abc'"},
      {{"--net", net, "--samples", "5", "--noise", "30.5", "--kh", kh, "--bp", bp},
       "--noise needs a number from 0 to 30, not '30.5'"},
      {{"--net", net, "--samples", "5", "--noise", "-0.5", "--kh", kh, "--bp", bp}, "not '-0.5'"},
      {{"--net", net, "--samples", "5", "--noise", "1e300", "--kh", kh, "--bp", bp}, "not '1e300'"},
      {{"--net", net, "--samples", "5", "--noise=", "--kh", kh, "--bp", bp}, "not ''"},
      {{"--net", net, "--samples", "5", "--seed", "x", "--kh", kh, "--bp", bp},
       "--seed needs a whole number from 0 to 18446744073709551615, not 'x'"},
      {{"--net", net, "--samples", "5", "--kh=", "--bp", bp}, "--kh needs a file name"},
      {{"--net", net, "--samples", "5", "--kh", kh, "--bp", kh}, "--kh and --bp name the same file"},
      {{"--net", net, "--samples", "5", "--kh", kh, "--bp", Path("./kh.txt")}, "name the same file"},
      {{"--net", net, "--samples", "5", "--kh", kh, "--bp", net}, "--bp " + net + " is the network file"},
      {{"--net", net, "--samples", "5", "--kh", Path("NET.PAD"), "--bp", bp}, "is the pattern file"},
      {{"--net", net, "--samples", "5", "--kh", kh, "--bp", Path("other.pad")},
       "would replace an existing pattern file"},
  };
  // The cases share one folder, and neither kh nor bp exists beforehand, so a file found after a
  // run was made by a refused command.
  for (const auto& c : cases) {
    const Outcome o = Sweep(c.args);
    EXPECT_EQ(o.status, 2) << c.complaint;
    EXPECT_NE(o.err.find("algarismos sweep: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.complaint), std::string::npos) << c.complaint << "\n" << o.err;
    EXPECT_NE(o.err.find("usage:"), std::string::npos) << c.complaint;
    EXPECT_FALSE(fs::exists(kh)) << c.complaint;
    EXPECT_FALSE(fs::exists(bp)) << c.complaint;
  }
  EXPECT_EQ(fs::file_size(Path("other.pad")), 540u);
}

TEST_F(SweepCommandTest, HelpAndFilesThatCannotBeRead) {
  const Outcome help = Sweep({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("algarismos sweep --net FILE"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  // The pattern file goes by the network's base name: NET2.PAD for NET2.RED.
  fs::copy_file(Path("NET.RED"), Path("NET2.RED"));
  const std::vector<std::string> outputs = {"--kh", Path("kh.txt"), "--bp", Path("bp.txt")};
  std::vector<std::string> args = {"--net", Path("NET2.RED"), "--samples", "3"};
  args.insert(args.end(), outputs.begin(), outputs.end());
  const Outcome missing = Sweep(args);
  // Wrong options end with 2 as well; the message is what tells the two apart.
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("Runtime error 2: " + Path("NET2.PAD")), std::string::npos) << missing.err;
  // ... and the user is told so, and how to name another.
  EXPECT_NE(missing.err.find("the pattern file is looked for by the network's name"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("--patterns FILE names another"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(Path("kh.txt")));

  // --patterns names it outright; a statistics file in a missing folder
  // is a run-time error before the sweep, and the other file is not
  // written either.
  args.insert(args.end(), {"--patterns", Path("NET.PAD")});
  ASSERT_EQ(Sweep(args).status, 0);
  // Index 7 is the value of --bp: four words for --net and --samples, then --kh, its file and
  // --bp. The --patterns pair was added at the end and shifts nothing.
  args[7] = Path("nowhere/bp.txt");
  fs::remove(Path("kh.txt"));
  const Outcome unwritable = Sweep(args);
  EXPECT_EQ(unwritable.status, 3);
  EXPECT_NE(unwritable.err.find("Runtime error 3: " + Path("nowhere/bp.txt")), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace alg::e2e
