// The experiment commands, the real binary on a network trained here:
// their files, the same bytes from the same seed whatever the number of
// jobs, and their mistakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/TmuxSession.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

class ExperimentCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    net_ = new NetworkState;
    LoadPatternFile(*net_, std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad");
    Random rng = Random::Fixed(5);
    TrainFully(*net_, rng, 8);
  }
  static void TearDownTestSuite() { delete net_; }

  void SetUp() override {
    SaveDataFile(*net_, Path("NET.RED"));
    SaveDataFile(*net_, Path("NET.PAD"));
  }

  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  Outcome Run(const std::vector<std::string>& args) {
    const std::string err = Path("stderr.txt"), out = Path("stdout.txt");
    std::vector<std::string> argv = {ALGARISMOS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = RunCommand(argv, "/dev/null", err);
    return {r.status, r.out, test::ReadWholeFile(err)};
  }

  static NetworkState* net_;
  test::TempDirectory folder_;
};

NetworkState* ExperimentCommandsTest::net_ = nullptr;

TEST_F(ExperimentCommandsTest, NoiseCsvIsTheSameForOneAndManyJobsAndNamesItsSeed) {
  const Outcome one = Run({"noise", "--net", Path("NET.RED"), "--samples", "4", "--seed", "11", "--jobs", "1",
                           "--csv", Path("one.csv"), "--plot", Path("noise.png")});
  ASSERT_EQ(one.status, 0) << one.err;
  const Outcome many = Run({"noise", "--net=" + Path("NET.RED"), "--samples=4", "--seed=11", "--jobs=5"});
  ASSERT_EQ(many.status, 0) << many.err;
  const std::string csv = test::ReadWholeFile(Path("one.csv"));
  EXPECT_EQ(csv, many.out);
  EXPECT_TRUE(csv.starts_with("# algarismos noise net=" + Path("NET.RED") + " patterns=" + Path("NET.PAD") +
                              " uref=0 samples=4 seed=11\nk,digit,stage,correct,no_decision,wrong\n"))
      << csv.substr(0, 200);
  // 17 pixel counts x 11 rows (ten digits and all) x 2 stages, and the
  // clean digits all right.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 17 * 11 * 2);
  EXPECT_NE(csv.find("\n0,all,bp,40,0,0\n0,all,kh,40,0,0\n"), std::string::npos);

  const std::string png = test::ReadWholeFile(Path("noise.png"));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x01\xf4", 8));  // 800 x 500
  EXPECT_NE(png.find("seed=11"), std::string::npos);
}

TEST_F(ExperimentCommandsTest, ConfusionAndHiddenWriteTheirTables) {
  const Outcome c = Run({"confusion", "--net", Path("NET.RED"), "--noise", "0", "--samples", "3", "--seed", "2"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("\nstage,digit,decided_0,"), std::string::npos);
  EXPECT_NE(c.out.find("\nbp,3,0,0,0,3,0,0,0,0,0,0,0\n"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("\nkh,9,0,0,0,0,0,0,0,0,0,3,0\n"), std::string::npos) << c.out;

  const Outcome h = Run({"hidden", "--patterns", Path("NET.PAD"), "--hidden", "3..4", "--seeds", "1", "--samples",
                         "2", "--seed", "4", "--csv", Path("hidden.csv"), "--plot", Path("hidden.png")});
  ASSERT_EQ(h.status, 0) << h.err;
  const std::string csv = test::ReadWholeFile(Path("hidden.csv"));
  EXPECT_NE(csv.find("\nhidden,run,seed,stage,correct,no_decision,wrong\n3,0,"), std::string::npos) << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 2 * 2);
  EXPECT_TRUE(fs::exists(Path("hidden.png")));
}

TEST_F(ExperimentCommandsTest, PlotSweepDrawsTheSweepsFiles) {
  ASSERT_EQ(Run({"sweep", "--net", Path("NET.RED"), "--samples", "5", "--seed", "1", "--kh", Path("kh.txt"), "--bp",
                 Path("bp.txt")})
                .status,
            0);
  const std::string kh = test::ReadWholeFile(Path("kh.txt"));
  const Outcome p = Run({"plot", "sweep", "--kh", Path("kh.txt"), "--bp", Path("bp.txt"), "--out", Path("s.png")});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(test::ReadWholeFile(Path("s.png")).substr(1, 3), "PNG");
  EXPECT_EQ(test::ReadWholeFile(Path("kh.txt")), kh);  // read, never touched

  // A statistics file cut short, and a trace without its columns.
  SaveFileBytes(Path("short.txt"), kh.substr(0, kh.size() / 2));
  const Outcome cut = Run({"plot", "sweep", "--kh", Path("short.txt"), "--bp", Path("bp.txt"), "--out", Path("c.png")});
  EXPECT_EQ(cut.status, 100);
  EXPECT_NE(cut.err.find("Runtime error 100"), std::string::npos) << cut.err;
  EXPECT_FALSE(fs::exists(Path("c.png")));
  SaveFileBytes(Path("trace.csv"), "step,value\n1,2\n");
  const Outcome bad = Run({"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("c.png")});
  EXPECT_EQ(bad.status, 106) << bad.err;
  EXPECT_FALSE(fs::exists(Path("c.png")));
}

// The table goes to stdout without --plot, nowhere with --plot alone, and
// to stdout again with "--csv -"; a chart whose name ends in a type the
// program cannot write is refused before any work.
TEST_F(ExperimentCommandsTest, TheTableGoesWhereItIsAskedForAndChartsByType) {
  auto confusion = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"confusion", "--net", Path("NET.RED"), "--samples", "2", "--seed", "4"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  };
  const Outcome table = confusion({});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(table.out.starts_with("# algarismos confusion net=")) << table.out.substr(0, 80);
  const Outcome chartOnly = confusion({"--plot", Path("c.png")});
  ASSERT_EQ(chartOnly.status, 0) << chartOnly.err;
  EXPECT_EQ(chartOnly.out, "");
  EXPECT_TRUE(fs::exists(Path("c.png")));
  const Outcome both = confusion({"--csv", "-", "--plot", Path("d.PNG")});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, table.out);
  EXPECT_EQ(test::ReadWholeFile(Path("d.PNG")).substr(1, 3), "PNG");
  EXPECT_FALSE(fs::exists("-"));

  SaveFileBytes(Path("trace.csv"), "iteration,quadratic_error,hit\n1,0.5,1\n");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"confusion", "--net", Path("NET.RED"), "--plot", Path("c.jpg")},
           {"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("c.jpg")}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args[0];
    EXPECT_NE(o.err.find("--" + std::string(args[0] == "plot" ? "out" : "plot") + " " + Path("c.jpg") +
                         " is not a type of chart the program writes (it writes .png)"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(Path("c.jpg")));
  }
}

TEST_F(ExperimentCommandsTest, PlotCurveReadsTheTraceByItsColumnNames) {
  std::string trace = "# algarismos train seed=1\nhit,quadratic error,iteration\n";
  for (int i = 1; i <= 300; ++i) trace += std::string(i % 2 ? "1" : "0") + ",0.5," + std::to_string(i) + "\n";
  SaveFileBytes(Path("trace.csv"), trace);
  const Outcome p = Run({"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("curve.png")});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(test::ReadWholeFile(Path("curve.png")).substr(1, 3), "PNG");
}

TEST_F(ExperimentCommandsTest, ShowDrawsPatternsAndSummarisesTheNetwork) {
  const Outcome pad = Run({"show", Path("NET.PAD")});
  ASSERT_EQ(pad.status, 0) << pad.err;
  EXPECT_NE(pad.out.find("digit 0    digit 1    digit 2    digit 3    digit 4\n.####.    ..##..    .####."),
            std::string::npos)
      << pad.out;
  const Outcome red = Run({"show", Path("NET.RED"), "--patterns", Path("NET.PAD")});
  ASSERT_EQ(red.status, 0) << red.err;
  EXPECT_NE(red.out.find("hidden neurons in use: 8 (1 2 3 4 5 6 7 8)\n"), std::string::npos) << red.out;
  EXPECT_NE(red.out.find("\n  7        7      7\n"), std::string::npos) << red.out;
  EXPECT_NE(red.out.find("  8    6  29  16   5  32  16  13  24   0   3*\n"), std::string::npos) << red.out;
}

TEST_F(ExperimentCommandsTest, MistakesGiveTheUsageAndExitTwoWritingNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"noise"}, "algarismos noise: --net FILE is missing"},
      {{"noise", "--net", "NET.RED", "--uref", "2"}, "algarismos noise: --uref needs a number from -1 to 1, not '2'"},
      {{"noise", "--net", "NET.RED", "--csv", "NET.PAD"}, "--csv NET.PAD is the pattern file"},
      {{"confusion", "--net", "NET.RED", "--noise", "31", "--csv", "out.csv"}, "--noise needs a number from 0 to 30"},
      {{"confusion", "--net", "NET.RED", "--jobs", "0", "--csv", "out.csv"}, "--jobs needs a whole number from 1"},
      {{"hidden", "--patterns", "NET.PAD", "--hidden", "5..2", "--csv", "out.csv"}, "--hidden needs a whole number from 1 to 10 or a range"},
      {{"hidden", "--net", "NET.RED"}, "algarismos hidden: unknown option --net"},
      {{"plot"}, "algarismos plot: sweep or curve is missing"},
      {{"plot", "bars"}, "algarismos plot: unknown picture 'bars'"},
      {{"plot", "sweep", "--kh", "a", "--bp", "b"}, "algarismos plot: --out FILE is missing"},
      {{"show"}, "algarismos show: the file to show is missing"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.args[0] << " " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("usage:\n"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(Path("out.csv")));
  }
  const Outcome missing = Run({"noise", "--net", Path("GONE.RED"), "--csv", Path("out.csv")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("Runtime error 2: " + Path("GONE.RED")), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(Path("out.csv")));
  // A folder that is not there stops the run before its work.
  const Outcome folder = Run({"hidden", "--patterns", Path("NET.PAD"), "--csv", Path("gone/h.csv")});
  EXPECT_EQ(folder.status, 3);
  EXPECT_NE(folder.err.find("Runtime error 3: " + Path("gone/h.csv")), std::string::npos) << folder.err;
  const Outcome help = Run({"hidden", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("algarismos hidden --patterns FILE"), std::string::npos);
}

}  // namespace
}  // namespace alg::e2e
