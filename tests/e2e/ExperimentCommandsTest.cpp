// The experiment commands, the real binary on a network trained here:
// their files, the same bytes from the same seed whatever the number of
// jobs, and their mistakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/ShowCommand.h"
#include "e2e/TmuxSession.h"
#include "net/DataFiles.h"
#include "net/Experiments.h"
#include "net/Recognition.h"
#include "plot/Figure.h"
#include "plot/NetworkPicture.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;

// What one run left behind: its exit status and its two output streams, kept apart so that a test
// can demand that one of them is empty.
struct Outcome {
  int status;
  std::string out, err;
};

// One network is trained for the whole suite and shared by the tests, which read it but don't
// change it. GoogleTest makes a new fixture object for each test, so folder_ is fresh each time
// and no test sees another's files.
class ExperimentCommandsTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the training is paid for once and not per
  // test.
  static void SetUpTestSuite() {
    net_ = new NetworkState;
    LoadPatternFile(*net_, std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad");
    // The fixed seed and the 8 hidden neurons decide the weights. Expected texts further down,
    // such as the eight neurons in use and the row of numbers for digit 8, hold for this network,
    // so a change here means new literals there.
    Random rng = Random::Fixed(5);
    TrainFully(*net_, rng, 8);
  }
  static void TearDownTestSuite() { delete net_; }

  // The same state is saved twice and the name's ending decides what is written, the weights or
  // the digits. Both files share the base name NET, which lets tests leave out --patterns: the
  // commands then take NET.PAD beside NET.RED.
  void SetUp() override {
    SaveDataFile(*net_, Path("NET.RED"));
    SaveDataFile(*net_, Path("NET.PAD"));
  }

  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  Outcome Run(const std::vector<std::string>& args) {
    const std::string err = Path("stderr.txt"), out = Path("stdout.txt");
    std::vector<std::string> argv = {ALGARISMOS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // Standard error goes to a file and is read back at once, so a later Run that writes the same
    // file can't alter an Outcome already returned.
    const CommandResult r = RunCommand(argv, "/dev/null", err);
    return {r.status, r.out, test::ReadWholeFile(err)};
  }

  static NetworkState* net_;
  test::TempDirectory folder_;
};

// Null until SetUpTestSuite has run, so nothing may use it while the program's static objects are
// being set up.
NetworkState* ExperimentCommandsTest::net_ = nullptr;

// The pictures' libraries load only where a picture is drawn: the
// loader's own account (LD_DEBUG=libs) names none of PLplot, libpng,
// libsixel or zlib for a training run, a sweep or a table, and PLplot for
// a chart.
TEST_F(ExperimentCommandsTest, PicturesLibrariesLoadOnlyWhereAPictureIsDrawn) {
  // Runs the program under the loader's trace and returns the libraries it searched for, joined by
  // spaces in the order of the list below. An empty string means none of the four.
  auto loaded = [&](const std::vector<std::string>& args) {
    // env sets the variable and then starts the program, so the libraries of env itself, loaded
    // earlier, don't get into the log.
    std::vector<std::string> argv = {"env", "LD_DEBUG=libs", ALGARISMOS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // The loader writes its account to standard error, hence the file of its own.
    const CommandResult r = RunCommand(argv, "/dev/null", Path("loader.txt"));
    EXPECT_EQ(r.status, 0) << args[0];
    const std::string log = test::ReadWholeFile(Path("loader.txt"));
    std::string names;
    // The dot in "libz." keeps libzstd from being counted as zlib.
    for (const char* library : {"libplplot", "libpng", "libsixel", "libz."})
      if (log.find(std::string("find library=") + library) != std::string::npos)
        names += std::string(names.empty() ? "" : " ") + library;
    return names;
  };
  // These runs write tables, a network or JSON, but no picture. The sweep comes with both of its
  // statistics files, to show that writing them needs no drawing library either.
  const std::vector<std::string> drawingNothing[] = {
      {"sweep", "--net", Path("NET.RED"), "--patterns", Path("NET.PAD"), "--samples", "10", "--seed", "1", "--kh",
       Path("kh.txt"), "--bp", Path("bp.txt"), "--quiet"},
      {"noise", "--net", Path("NET.RED"), "--samples", "10", "--seed", "1", "--csv", Path("n.csv")},
      {"train", "--patterns", Path("NET.PAD"), "--hidden", "4", "--iterations", "50", "--seed", "3", "--out",
       Path("T.RED")},
      {"eval", "--net", Path("NET.RED"), "--patterns", Path("NET.PAD"), "--json"},
  };
  for (const auto& args : drawingNothing) EXPECT_EQ(loaded(args), "") << args[0];
  // The counter-check: it proves that the log's wording is still recognised. Without it, the empty
  // results above could come from a search that matches nothing.
  EXPECT_NE(loaded({"noise", "--net", Path("NET.RED"), "--samples", "10", "--seed", "1", "--plot", Path("n.png")})
                .find("libplplot"),
            std::string::npos);
}

TEST_F(ExperimentCommandsTest, NoiseCsvIsTheSameForOneAndManyJobsAndNamesItsSeed) {
  const Outcome one = Run({"noise", "--net", Path("NET.RED"), "--samples", "4", "--seed", "11", "--jobs", "1", "--csv",
                           Path("one.csv"), "--plot", Path("noise.png")});
  ASSERT_EQ(one.status, 0) << one.err;
  // Besides the five jobs, this run uses the --name=value spelling and leaves out --csv, so the
  // comparison below also shows that both spellings and both destinations give the same table.
  const Outcome many = Run({"noise", "--net=" + Path("NET.RED"), "--samples=4", "--seed=11", "--jobs=5"});
  ASSERT_EQ(many.status, 0) << many.err;
  const std::string csv = test::ReadWholeFile(Path("one.csv"));
  EXPECT_EQ(csv, many.out);
  // No --patterns was given, yet the comment must name NET.PAD, the file found beside the network.
  // uref=0 is the value used when the option is absent.
  EXPECT_TRUE(csv.starts_with("# algarismos noise net=" + Path("NET.RED") + " patterns=" + Path("NET.PAD") +
                              " uref=0 samples=4 seed=11\nk,digit,stage,correct,no_decision,wrong\n"))
      << csv.substr(0, 200);
  // 17 pixel counts x 11 rows (ten digits and all) x 2 stages, and the
  // clean digits all right.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 17 * 11 * 2);
  // At k = 0 no pixel is changed, so the ten digits at 4 samples each give 10 x 4 = 40 correct
  // answers in both stages. This holds because the suite's network has learned all its digits.
  EXPECT_NE(csv.find("\n0,all,bp,40,0,0\n0,all,kh,40,0,0\n"), std::string::npos);

  const std::string png = test::ReadWholeFile(Path("noise.png"));
  // Checked with ASSERT because the header is read up to byte 24 below: 8 bytes of signature, 8 of
  // chunk length and type, then width and height at 4 bytes each.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG stores numbers with the high byte first: 0x0320 is 800 and 0x01f4 is 500. The length 8 is
  // given because the literal contains zero bytes, at the first of which the string would
  // otherwise end.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x01\xf4", 8));  // 800 x 500
  EXPECT_NE(png.find("seed=11"), std::string::npos);
}

TEST_F(ExperimentCommandsTest, ConfusionAndHiddenWriteTheirTables) {
  // With --noise 0 the three samples of a digit are equal to the digit itself, so the whole count
  // of 3 falls in the digit's own column. A row has ten columns for the decided digits and one
  // more after them.
  const Outcome c = Run({"confusion", "--net", Path("NET.RED"), "--noise", "0", "--samples", "3", "--seed", "2"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("\nstage,digit,decided_0,"), std::string::npos);
  EXPECT_NE(c.out.find("\nbp,3,0,0,0,3,0,0,0,0,0,0,0\n"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("\nkh,9,0,0,0,0,0,0,0,0,0,3,0\n"), std::string::npos) << c.out;

  // The range 3..4 with one seed trains two networks, and each gives a row per stage: 2 x 2 rows
  // below the comment and the header.
  const Outcome h = Run({"hidden", "--patterns", Path("NET.PAD"), "--hidden", "3..4", "--seeds", "1", "--samples", "2",
                         "--seed", "4", "--csv", Path("hidden.csv"), "--plot", Path("hidden.png")});
  ASSERT_EQ(h.status, 0) << h.err;
  const std::string csv = test::ReadWholeFile(Path("hidden.csv"));
  EXPECT_NE(csv.find("\nhidden,run,seed,stage,correct,no_decision,wrong\n3,0,"), std::string::npos) << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 2 * 2);
  EXPECT_TRUE(fs::exists(Path("hidden.png")));
}

TEST_F(ExperimentCommandsTest, ConfusionOverAFolderCountsItsCleanDigits) {
  // The digits twice, and once shifted by one so that each is the next.
  fs::create_directory(Path("hands"));
  // A pattern file is ten digits of 54 bytes in order. Moving the first 54 bytes to the end puts
  // the picture of 1 in the place of 0, and so on, with the picture of 0 in the place of 9.
  const std::string digits = test::ReadWholeFile(Path("NET.PAD"));
  // The two endings differ in letter case, so the count of three files also shows that a folder's
  // files are picked without regard to case.
  for (const char* name : {"hands/a.pad", "hands/b.PAD"}) std::ofstream(Path(name), std::ios::binary) << digits;
  std::ofstream(Path("hands/c.pad"), std::ios::binary) << digits.substr(54) + digits.substr(0, 54);
  // Without noise each digit of each file is read once, so a row of the table adds up to 3, the
  // number of files.
  const Outcome c = Run({"confusion", "--net", Path("NET.RED"), "--patterns", Path("hands")});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find(" clean files=3 "), std::string::npos) << c.out;
  // In the place of 3, two files hold a 3 and the shifted one a 4: 2 in column 3 and 1 in column
  // 4.
  EXPECT_NE(c.out.find("\nbp,3,0,0,0,2,1,0,0,0,0,0,0\n"), std::string::npos) << c.out;
  // In the place of 9, the shifted file holds a 0, so the row has 1 in column 0 and 2 in column 9.
  EXPECT_NE(c.out.find("\nkh,9,1,0,0,0,0,0,0,0,0,2,0\n"), std::string::npos) << c.out;
  // No noise there; and a command of one file takes no folder of three.
  const Outcome noisy = Run({"confusion", "--net", Path("NET.RED"), "--patterns", Path("hands"), "--noise", "10"});
  EXPECT_EQ(noisy.status, 2);
  EXPECT_NE(noisy.err.find("no --noise, no --samples"), std::string::npos) << noisy.err;
  // noise works on a single pattern file. A folder is refused here because it holds three, and the
  // message gives that number.
  const Outcome one = Run({"noise", "--net", Path("NET.RED"), "--patterns", Path("hands")});
  EXPECT_EQ(one.status, 2);
  EXPECT_NE(one.err.find("holds 3 pattern files; this command reads one"), std::string::npos) << one.err;
}

TEST_F(ExperimentCommandsTest, ShowMissesDrawsTheDigitsAStageGotWrong) {
  // The digits as trained, and shifted by one: each of the latter is read
  // as the next digit.
  fs::create_directory(Path("hands"));
  // The same shift by 54 bytes as in the test before, which makes ten sure misses out of twenty
  // digits.
  const std::string digits = test::ReadWholeFile(Path("NET.PAD"));
  std::ofstream(Path("hands/a.pad"), std::ios::binary) << digits;
  std::ofstream(Path("hands/shifted.pad"), std::ios::binary) << digits.substr(54) + digits.substr(0, 54);
  const Outcome o =
      Run({"show", "--net", Path("NET.RED"), "--patterns", Path("hands"), "--misses", "--plot", Path("misses.png")});
  ASSERT_EQ(o.status, 0) << o.err;
  // a.pad is read without a mistake and shifted.pad is wrong ten times, at both stages alike: 10
  // of 20 for each.
  EXPECT_NE(o.out.find("): BP 10, BP+KH 10 of 20\n"), std::string::npos) << o.out;
  // The first band: seven of the shifted file's digits, each answered as
  // the next, the grid of digit 0 being digit 1's.
  EXPECT_NE(o.out.find("\nshifted:0  shifted:1  shifted:2"), std::string::npos) << o.out;
  // Below each name stand the answers of the two stages, so shifted:0 shows "1 1": both read the
  // picture of 1 that lies in the place of 0.
  EXPECT_NE(o.out.find("\n1 1        2 2        3 3"), std::string::npos) << o.out;
  // The top row of the grid expected under shifted:0. It starts at byte 54 of the unshifted file,
  // where digit 1 begins, and a byte of 1 is drawn as '#'.
  std::string one;
  for (int col = 0; col < kGridColumns; ++col) one += digits[std::size_t(54 + col)] == 1 ? '#' : '.';
  // The seventh answer, "7 7", is followed directly by a line break and that grid row, which fixes
  // both the width of the band and where the drawing starts.
  EXPECT_NE(o.out.find("3 3        4 4        5 5        6 6        7 7\n" + one), std::string::npos) << o.out;
  // A file without a miss isn't named, so no caption "a:" may appear.
  EXPECT_EQ(o.out.find("a:"), std::string::npos) << o.out;
  EXPECT_TRUE(fs::exists(Path("misses.png")));
  // NET.PAD lies beside the network, but --misses still wants --patterns to be given outright.
  const Outcome alone = Run({"show", "--net", Path("NET.RED"), "--misses"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--misses goes with a network file and --patterns"), std::string::npos) << alone.err;
}

TEST_F(ExperimentCommandsTest, PlotSweepDrawsTheSweepsFiles) {
  ASSERT_EQ(Run({"sweep", "--net", Path("NET.RED"), "--samples", "5", "--seed", "1", "--kh", Path("kh.txt"), "--bp",
                 Path("bp.txt")})
                .status,
            0);
  // Kept to compare with the file after it has been drawn, and to make the shortened copy below.
  const std::string kh = test::ReadWholeFile(Path("kh.txt"));
  const Outcome p = Run({"plot", "sweep", "--kh", Path("kh.txt"), "--bp", Path("bp.txt"), "--out", Path("s.png")});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(test::ReadWholeFile(Path("s.png")).substr(1, 3), "PNG");
  EXPECT_EQ(test::ReadWholeFile(Path("kh.txt")), kh);  // read, never touched

  // A statistics file cut short, and a trace without its columns.
  SaveFileBytes(Path("short.txt"), kh.substr(0, kh.size() / 2));
  // Half a statistics file ends too early, which is reported as error 100. c.png must not appear,
  // neither here nor in the next run, which asks for the same name.
  const Outcome cut = Run({"plot", "sweep", "--kh", Path("short.txt"), "--bp", Path("bp.txt"), "--out", Path("c.png")});
  EXPECT_EQ(cut.status, 100);
  EXPECT_NE(cut.err.find("Runtime error 100"), std::string::npos) << cut.err;
  EXPECT_FALSE(fs::exists(Path("c.png")));
  SaveFileBytes(Path("trace.csv"), "step,value\n1,2\n");
  // The trace is a well-formed table but lacks the columns that the curve needs. That is an error
  // of its own, 106, distinct from a file that is too short.
  const Outcome bad = Run({"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("c.png")});
  EXPECT_EQ(bad.status, 106) << bad.err;
  EXPECT_FALSE(fs::exists(Path("c.png")));
}

// The table goes to stdout without --plot, nowhere with --plot alone, and
// to stdout again with "--csv -"; a chart whose name ends in a type the
// program cannot write is refused before any work.
TEST_F(ExperimentCommandsTest, TheTableGoesWhereItIsAskedForAndChartsByType) {
  // Adds options to one fixed command. The seed stays the same, so the tables of two runs can be
  // compared byte for byte.
  auto confusion = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"confusion", "--net", Path("NET.RED"), "--samples", "2", "--seed", "4"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  };
  const Outcome table = confusion({});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(table.out.starts_with("# algarismos confusion net=")) << table.out.substr(0, 80);
  // A chart alone leaves standard output empty, so a script that asks for a picture gets no table
  // along with it.
  const Outcome chartOnly = confusion({"--plot", Path("c.png")});
  ASSERT_EQ(chartOnly.status, 0) << chartOnly.err;
  EXPECT_EQ(chartOnly.out, "");
  EXPECT_TRUE(fs::exists(Path("c.png")));
  // "-" asks for the table on standard output in spite of the chart. The name d.PNG also shows
  // that the type is recognised in capitals.
  const Outcome both = confusion({"--csv", "-", "--plot", Path("d.PNG")});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, table.out);
  EXPECT_EQ(test::ReadWholeFile(Path("d.PNG")).substr(1, 3), "PNG");
  // "-" stands for standard output and must not be taken as the name of a file.
  EXPECT_FALSE(fs::exists("-"));

  // A trace that can be drawn, so the refusal of plot curve below can come from nothing but the
  // chart's name.
  SaveFileBytes(Path("trace.csv"), "iteration,quadratic_error,hit\n1,0.5,1\n");
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"confusion", "--net", Path("NET.RED"), "--plot", Path("c.jpg")},
                                             {"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("c.jpg")}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args[0];
    // The message names the option that the user typed: plot calls the chart --out, confusion
    // calls it --plot.
    EXPECT_NE(o.err.find("--" + std::string(args[0] == "plot" ? "out" : "plot") + " " + Path("c.jpg") +
                         " is not a type of chart the program writes (it writes .png, .svg or .pdf)"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(Path("c.jpg")));
  }
}

TEST_F(ExperimentCommandsTest, PlotCurveReadsTheTraceByItsColumnNames) {
  // Bare comment lines before the run's, and the header in its own
  // order and spelling.
  std::string trace =
      "#\n# \n# algarismos train patterns=P.pad out=T.RED hidden=7 iterations=300 alfa=0.25 seed=9\n"
      "hit,quadratic error,iteration\n";
  // Each line follows the header's unusual order: hit, error, iteration. A reader that went by
  // position would take the hits, alternating 1 and 0, for the iteration numbers.
  for (int i = 1; i <= 300; ++i) trace += std::string(i % 2 ? "1" : "0") + ",0.5," + std::to_string(i) + "\n";
  SaveFileBytes(Path("trace.csv"), trace);
  const Outcome p = Run({"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("curve.png")});
  ASSERT_EQ(p.status, 0) << p.err;
  // The picture is searched as raw bytes. A PNG tEXt chunk holds its text uncompressed, after a
  // keyword that ends in a zero byte. That byte is added as a std::string, because a zero inside a
  // literal would cut the text short.
  const std::string png = test::ReadWholeFile(Path("curve.png"));
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The subtitle, also kept as the picture's description, says how the
  // network was trained.
  EXPECT_NE(png.find("tEXtDescription" + std::string(1, '\0') + "trace " + Path("trace.csv") +
                     ": 7 hidden neurons, ALFA 0.25, 300 iterations, seed 9"),
            std::string::npos);
}

TEST_F(ExperimentCommandsTest, ChartsNameTheFilesAsOnDiskAndTakeTheirTypeFromTheName) {
  // Saved in small letters and asked for as LOWER.PAD, so the program has to find the file
  // regardless of letter case and then report the name it found.
  SaveDataFile(*net_, Path("lower.pad"));
  const Outcome n = Run({"noise", "--net", Path("NET.RED"), "--patterns", Path("LOWER.PAD"), "--samples", "2", "--seed",
                         "3", "--plot", Path("n.svg")});
  ASSERT_EQ(n.status, 0) << n.err;
  const std::string svg = test::ReadWholeFile(Path("n.svg"));
  EXPECT_NE(svg.find("Description: net " + Path("NET.RED") + ", patterns " + Path("lower.pad") + ", Uref 0"),
            std::string::npos)
      << svg.substr(0, 600);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // The tables' comments name the files as on disk too.
  for (const char* command : {"noise", "confusion"}) {
    // The same mismatch of letter case, with the table sent to standard output so that its first
    // line can be checked.
    const Outcome t = Run({command, "--net", Path("NET.RED"), "--patterns", Path("LOWER.PAD"), "--samples", "1",
                           "--seed", "3", "--csv", "-"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_TRUE(t.out.starts_with("# algarismos " + std::string(command) + " net=" + Path("NET.RED") +
                                  " patterns=" + Path("lower.pad") + " "))
        << t.out.substr(0, 200);
  }

  // --percent: each row of the matrices in per cent of its digit's samples.
  const Outcome c = Run({"confusion", "--net", Path("NET.RED"), "--noise", "20", "--samples", "7", "--seed", "3",
                         "--percent", "--plot", Path("c.pdf"), "--csv", "-"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(test::ReadWholeFile(Path("c.pdf")).substr(0, 5), "%PDF-");
  std::istringstream rows(c.out);
  int seen = 0;
  for (std::string row; std::getline(rows, row);) {
    // Leaves out the comment and the header, so what remains is one row for each stage and digit.
    if (!row.starts_with("bp,") && !row.starts_with("kh,")) continue;
    double sum = 0;
    // Both prefixes are three characters long, so the search from index 3 finds the comma after
    // the digit. In "bp,3,14.3,..." the cells start at "14.3".
    std::istringstream cells(row.substr(row.find(',', 3) + 1));
    for (std::string cell; std::getline(cells, cell, ',');) {
      // The last character but one must be the point: each cell has exactly one decimal.
      EXPECT_EQ(cell[cell.size() - 2], '.') << row;
      sum += std::stod(cell);
    }
    // The cells are rounded, so a row needn't add up to 100 exactly: seven samples with seven
    // different answers would give 7 x 14.3 = 100.1.
    EXPECT_NEAR(sum, 100, 0.3) << row;
    ++seen;
  }
  // Two stages of ten digits each. Without this count, a table with no matching rows would pass
  // the loop unnoticed.
  EXPECT_EQ(seen, 20) << c.out;
}

// crossval on the three bundled hands: the same bytes on one thread and
// on four; each network's row gives its seed, with which train makes that
// network again from the other files; the means are the means of the
// runs; and every pattern file is guarded as an input.
TEST_F(ExperimentCommandsTest, CrossvalIsTheSameForAnyJobsAndItsNetworksTrainAgain) {
  const std::string samples = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/";
  // Copies, because later steps try to write over a pattern file and make links to one. The
  // bundled samples stay out of reach of both.
  for (const char* hand : {"DIGITOS.pad", "ANA.pad", "RUI.pad"}) fs::copy_file(samples + hand, Path(hand));
  // Two calls differ in the number of jobs and in the names of their outputs. Neither shows up in
  // the files, so these can be compared whole.
  auto crossval = [&](const std::string& jobs, const std::string& name) {
    return Run({"crossval",
                "--patterns",
                Path("DIGITOS.pad"),
                "--patterns",
                Path("ANA.pad"),
                "--patterns",
                Path("RUI.pad"),
                "--hidden",
                "5",
                "--iterations",
                "2000",
                "--seeds",
                "2",
                "--samples",
                "3",
                "--seed",
                "8",
                "--jobs",
                jobs,
                "--csv",
                Path(name + ".csv"),
                "--plot",
                Path(name + ".svg")});
  };
  const Outcome one = crossval("1", "one"), four = crossval("4", "four");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(four.status, 0) << four.err;
  const std::string csv = test::ReadWholeFile(Path("one.csv"));
  EXPECT_EQ(csv, test::ReadWholeFile(Path("four.csv")));
  EXPECT_EQ(test::ReadWholeFile(Path("one.svg")), test::ReadWholeFile(Path("four.svg")));
  EXPECT_TRUE(csv.starts_with("# algarismos crossval patterns=" + Path("DIGITOS.pad") + " patterns=" + Path("ANA.pad") +
                              " patterns=" + Path("RUI.pad") +
                              " hidden=5 iterations=2000 noise=10 uref=0 samples=3 seeds=2 seed=8\n"
                              "held_out,patterns,run,seed,test,stage,samples,correct,no_decision,wrong\n"))
      << csv.substr(0, 300);
  // Each set: 2 networks, their mean, low and high; then those of all;
  // 4 rows each (clean and noisy, bp and kh).
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 3 * 5 * 4 + 3 * 4);

  // The rows of ANA.pad held out, clean digits: run -> "stage,counts".
  std::map<std::string, std::vector<std::string>> ana;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    // ANA.pad was the second --patterns, so its rows start with 2. Cutting off this head leaves
    // eight fields, from the run to the wrong answers.
    const std::string head = "2," + Path("ANA.pad") + ",";
    if (!line.starts_with(head)) continue;
    std::vector<std::string> f;
    std::istringstream fields(line.substr(head.size()));
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    ASSERT_EQ(f.size(), 8u) << line;
    if (f[2] == "clean") ana[f[0]].insert(ana[f[0]].end(), {f[1], f[4] + "," + f[5] + "," + f[6] + "," + f[7]});
  }
  // Run 1 must have given both its clean rows before the indexes below are used.
  ASSERT_EQ(ana["1"].size(), 4u) << csv;
  // Read from the table and not worked out here: a user who wants the network back has just this
  // number to go by.
  const std::string seed = ana["1"][0];
  // The same training by hand: the two files not held out, in the order given to crossval, with
  // the same hidden neurons and iterations and the seed from the row.
  ASSERT_EQ(Run({"train", "--patterns", Path("DIGITOS.pad"), "--patterns", Path("RUI.pad"), "--hidden", "5",
                 "--iterations", "2000", "--seed", seed, "--out", Path("AGAIN.RED"), "--quiet"})
                .status,
            0);
  NetworkState again;
  LoadNetworkFile(again, Path("AGAIN.RED"));
  // Loading the patterns after the network replaces the digits and keeps the weights, so the new
  // network is tested on the hand it wasn't trained on.
  LoadPatternFile(again, Path("ANA.pad"));
  Tallies clean;
  for (int d = 0; d < kDigits; ++d) {
    // The threshold 0 matches the uref=0 in crossval's comment. Another value could move answers
    // between decided and undecided.
    const StageDecisions decided = DecideSample(again, again.patterns[d], 0.0L);
    clean.bp.Add(decided.bp, d);
    clean.kh.Add(decided.kh, d);
  }
  // Builds the text in the table's own order. The leading 10 is the samples column, since a clean
  // test reads each of the held-out file's ten digits once.
  auto counts = [](const StageTally& t) {
    return "10," + std::to_string(t.acer) + "," + std::to_string(t.duvi) + "," + std::to_string(t.erro);
  };
  EXPECT_EQ(ana["1"][1], counts(clean.bp));
  EXPECT_EQ(ana["1"][3], counts(clean.kh));
  // The mean of the correct answers over the two networks.
  const double mean = (std::stod(ana["0"][1].substr(3)) + std::stod(ana["1"][1].substr(3))) / 2;
  // An exact comparison will do, because half the sum of two whole numbers has no rounding: 9 and
  // 10 give 9.5.
  EXPECT_EQ(std::stod(ana["mean"][1].substr(3)), mean) << ana["mean"][1];

  // The comment and the held-out column name the files as they are on
  // disk, as every chart does.
  ASSERT_EQ(Run({"crossval", "--patterns", Path("ana.PAD"), "--patterns", Path("rui.pad"), "--iterations", "1",
                 "--seeds", "1", "--samples", "1", "--seed", "1", "--csv", Path("cased.csv")})
                .status,
            0);
  // The files were asked for as ana.PAD and rui.pad, so the spelling on disk can't have been
  // copied from the command line. hidden=10 is the value used without --hidden.
  const std::string cased = test::ReadWholeFile(Path("cased.csv"));
  EXPECT_TRUE(cased.starts_with("# algarismos crossval patterns=" + Path("ANA.pad") + " patterns=" + Path("RUI.pad") +
                                " hidden=10"))
      << cased.substr(0, 200);
  EXPECT_NE(cased.find("\n1," + Path("ANA.pad") + ",0,"), std::string::npos) << cased.substr(0, 400);
  EXPECT_NE(cased.find("\n2," + Path("RUI.pad") + ",0,"), std::string::npos) << cased.substr(0, 400);

  // Fewer than two files, an output over the second of them, and one file
  // named twice: as written, in another letter case, through a symbolic
  // and a hard link, each pair named as given.
  const std::string pad = test::ReadWholeFile(Path("ANA.pad"));
  fs::create_symlink(Path("ANA.pad"), Path("LINKED.pad"));
  fs::create_hard_link(Path("ANA.pad"), Path("HARD.pad"));
  // Makes a command and the complaint it should meet. RUI.pad stands between the two names, so
  // comparing neighbours alone wouldn't find the pair.
  auto twice = [&](const std::string& first, const std::string& second) {
    return std::pair{
        std::vector<std::string>{"crossval", "--patterns", Path(first), "--patterns", Path("RUI.pad"), "--patterns",
                                 Path(second), "--iterations", "1", "--seeds", "1", "--samples", "1", "--csv",
                                 Path("twice.csv")},
        "algarismos crossval: --patterns " + Path(first) + " and --patterns " + Path(second) + " name the same file"};
  };
  for (const auto& [args, complaint] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"crossval", "--patterns", Path("ANA.pad")}, "algarismos crossval: two --patterns files or more"},
           {{"crossval", "--patterns", Path("RUI.pad"), "--patterns", Path("ANA.pad"), "--csv", Path("ana.PAD")},
            "--csv " + Path("ana.PAD") + " is the pattern file"},
           twice("ANA.pad", "ANA.pad"),
           {{"crossval", "--patterns", Path("RUI.pad"), "--patterns", Path("ANA.pad"), "--patterns", Path("HARD.pad"),
             "--iterations", "1", "--seeds", "1", "--samples", "1", "--csv", Path("twice.csv")},
            "algarismos crossval: --patterns " + Path("ANA.pad") + " and --patterns " + Path("HARD.pad") +
                " name the same file"},
           twice("ANA.pad", "ana.PAD"),
           twice("LINKED.pad", "ANA.pad"),
           twice("ANA.pad", "HARD.pad")}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(complaint), std::string::npos) << o.err;
    // A refused run must not even create its output file.
    EXPECT_FALSE(fs::exists(Path("twice.csv")));
  }
  EXPECT_EQ(test::ReadWholeFile(Path("ANA.pad")), pad);
}

// The "all" rows of crossval, with two files and three seeds: at each
// seed the mean over the two files, then the mean, low and high of those
// over the seeds. A file name with a double quote is one CSV field.
TEST_F(ExperimentCommandsTest, CrossvalsAllIsTheMeanOverTheFilesAtEachSeed) {
  const std::string samples = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/";
  fs::copy_file(samples + "ANA.pad", Path("ANA.pad"));
  // The quote in the name forces the table to quote that field. The other file's name needs none,
  // so both forms are checked.
  fs::copy_file(samples + "RUI.pad", Path("R\"UI.pad"));
  const Outcome o =
      Run({"crossval", "--patterns", Path("ANA.pad"), "--patterns", Path("R\"UI.pad"), "--hidden", "3", "--iterations",
           "300", "--seeds", "3", "--samples", "2", "--seed", "4", "--csv", Path("x.csv"), "--quiet"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string csv = test::ReadWholeFile(Path("x.csv"));
  // The CSV rule: the field is put in quotes and each quote inside is doubled, so R"UI.pad ends as
  // R""UI.pad".
  std::string quoted = "\"";
  for (char c : Path("R\"UI.pad")) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += "\"";
  // The lines are matched by these whole beginnings, so the quoted name needn't be parsed. The
  // rows over all files leave the name empty, hence the two commas.
  const std::string heads[] = {"1," + Path("ANA.pad") + ",", "2," + quoted + ",", "all,,"};
  // Of each file (and of all): run -> "test stage" -> the three counts.
  std::map<std::string, std::map<std::string, std::vector<double>>> rows[3];
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);)
    for (int h = 0; h < 3; ++h) {
      if (!line.starts_with(heads[h])) continue;
      std::vector<std::string> f;
      std::istringstream fields(line.substr(heads[h].size()));
      for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
      ASSERT_EQ(f.size(), 8u) << line;
      // f[4], the number of samples, is left out. f[5] to f[7] are correct, undecided and wrong,
      // stored under the run and a key such as "clean bp".
      rows[h][f[0]][f[2] + " " + f[3]] = {std::stod(f[5]), std::stod(f[6]), std::stod(f[7])};
    }
  // The sizes are checked first because operator[] of a map adds an empty entry for a missing key,
  // and indexing its empty vector would be undefined.
  ASSERT_EQ(rows[0].size(), 6u) << csv;  // 3 runs, mean, low, high
  ASSERT_EQ(rows[1].size(), 6u) << csv;
  // Over all files there are just mean, low and high, with no row for a single seed.
  ASSERT_EQ(rows[2].size(), 3u) << csv;
  for (const char* kind : {"clean bp", "clean kh", "noisy bp", "noisy kh"})
    for (std::size_t outcome = 0; outcome < 3; ++outcome) {
      // The files are averaged first, at each seed, and the extremes are taken from those
      // averages. Counts of 10 and 6 at one seed enter as 8, so low can be above the worst single
      // run.
      std::vector<double> perSeed;
      for (const char* run : {"0", "1", "2"})
        perSeed.push_back((rows[0][run][kind][outcome] + rows[1][run][kind][outcome]) / 2);
      const double mean = (perSeed[0] + perSeed[1] + perSeed[2]) / 3;
      // A mean of three can be an endless fraction, which the table rounds, so a small relative
      // error is allowed: 0.0001 at a mean of 9. Low and high are halves of whole numbers and are
      // compared exactly.
      EXPECT_NEAR(rows[2]["mean"][kind][outcome], mean, 1e-5 * (1 + mean)) << kind << " " << outcome;
      EXPECT_EQ(rows[2]["low"][kind][outcome], *std::min_element(perSeed.begin(), perSeed.end())) << kind;
      EXPECT_EQ(rows[2]["high"][kind][outcome], *std::max_element(perSeed.begin(), perSeed.end())) << kind;
    }
}

// What a PDF chart says, as poppler reads it: its text top to bottom, and
// its document information.
std::string PdfText(const std::string& path) { return RunCommand({"pdftotext", path, "-"}).out; }
// pdfinfo prints a field to a line, its name followed by its value. The charts' subtitle is looked
// for under Keywords.
std::string PdfInfo(const std::string& path) { return RunCommand({"pdfinfo", path}).out; }

// The lines of a chart's legend, in their order.
std::vector<std::string> Legend(const std::string& pdfText) {
  // A line has to match an entry in full, so axis labels and titles don't count and "BP " can't
  // match a BP+KH line. Order and repeats are kept, so a swapped or doubled entry fails the
  // comparison.
  std::vector<std::string> legend;
  std::istringstream in(pdfText);
  for (std::string line; std::getline(in, line);)
    for (const char* stage : {"BP ", "BP+KH "})
      for (const char* outcome : {"correct", "no decision", "wrong"})
        if (line == std::string(stage) + outcome) legend.push_back(line);
  return legend;
}

TEST_F(ExperimentCommandsTest, CrossvalFoldsHoldOutGroupsOfFilesFromAFolder) {
  const std::string samples = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/";
  fs::create_directory(Path("hands"));
  // The first hand comes twice, as h1 and h4. Two copies with equal bytes are still two files,
  // unlike the links in the earlier test, and so are accepted.
  const char* hands[] = {"DIGITOS.pad", "ANA.pad", "RUI.pad", "DIGITOS.pad"};
  for (int k = 0; k < 4; ++k) fs::copy_file(samples + hands[k], Path("hands/h" + std::to_string(k + 1) + ".pad"));
  // The seed is fixed, so runs with different folds can be compared with each other.
  auto crossval = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {
        "crossval", "--patterns", Path("hands"), "--hidden", "4", "--iterations", "500", "--seeds",
        "1",        "--samples",  "2",           "--seed",   "3", "--jobs",       "2"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  };
  // Folds of one file are the files themselves.
  const Outcome files = crossval({}), ones = crossval({"--folds", "4"});
  ASSERT_EQ(files.status, 0) << files.err;
  ASSERT_EQ(ones.status, 0) << ones.err;
  // The first line is left out of the comparison because it differs: one of the two names folds=4.
  EXPECT_EQ(ones.out.substr(ones.out.find('\n')), files.out.substr(files.out.find('\n')));
  EXPECT_NE(ones.out.find(" folds=4 "), std::string::npos) << ones.out.substr(0, 300);

  // Two folds of two: the first held out is h1 and h2, tested on both
  // files' digits by a network trained on h3 and h4 alone.
  const Outcome two = crossval({"--folds", "2"});
  ASSERT_EQ(two.status, 0) << two.err;
  // A group is written as the path of its first file, two dots and the name of its last. The 0
  // after it picks the first run.
  const std::string head = "1," + Path("hands/h1.pad") + "..h2.pad,0,";
  const auto row = two.out.find("\n" + head);
  ASSERT_NE(row, std::string::npos) << two.out;
  // The extra 1 steps over the line break with which the search for the row began.
  std::istringstream fields(two.out.substr(row + 1 + head.size()));
  std::string seed, test, stage, count, correct, undecided, wrong;
  // The last field is read up to the line break, since no comma follows it.
  for (std::string* f : {&seed, &test, &stage, &count, &correct, &undecided, &wrong})
    std::getline(fields, *f, f == &wrong ? '\n' : ',');
  // Two files of ten clean digits are tested together, which gives 20 samples, where a fold of one
  // file gives 10.
  EXPECT_EQ(test + "," + stage + "," + count, "clean,bp,20");
  // The fold's network made again from the two files that weren't held out, with the seed printed
  // in its row.
  ASSERT_EQ(Run({"train", "--patterns", Path("hands/h3.pad"), "--patterns", Path("hands/h4.pad"), "--hidden", "4",
                 "--iterations", "500", "--seed", seed, "--out", Path("FOLD.RED"), "--quiet"})
                .status,
            0);
  NetworkState again;
  LoadNetworkFile(again, Path("FOLD.RED"));
  // One tally over both held-out files. Each load replaces the digits and keeps the weights, so
  // the counts add up to the 20 of the row.
  StageTally bp;
  for (const char* held : {"hands/h1.pad", "hands/h2.pad"}) {
    LoadPatternFile(again, Path(held));
    for (int d = 0; d < kDigits; ++d) bp.Add(DecideSample(again, again.patterns[d], 0.0L).bp, d);
  }
  EXPECT_EQ(correct + "," + undecided + "," + wrong,
            std::to_string(bp.acer) + "," + std::to_string(bp.duvi) + "," + std::to_string(bp.erro));
  // Folds must be of equal size, and 4 files can't be shared out among 3.
  const Outcome three = crossval({"--folds", "3"});
  EXPECT_EQ(three.status, 2);
  EXPECT_NE(three.err.find("--folds 3 does not divide the 4 pattern files"), std::string::npos) << three.err;
}

TEST_F(ExperimentCommandsTest, EveryChartListsTheStagesInOneOrderAndTheSweepNamesItsRun) {
  ASSERT_EQ(Run({"sweep", "--net", Path("NET.RED"), "--noise", "20", "--samples", "5", "--seed", "1", "--kh",
                 Path("kh.txt"), "--bp", Path("bp.txt"), "--plot", Path("sweep.pdf")})
                .status,
            0);
  // Here the chart is made from the two statistics files. The network and the noise are named for
  // the subtitle alone: the comparison further down needs the same options to get the same text.
  const Outcome p = Run({"plot", "sweep", "--kh", Path("kh.txt"), "--bp", Path("bp.txt"), "--out", Path("plot.pdf"),
                         "--net", Path("NET.RED"), "--noise", "20"});
  ASSERT_EQ(p.status, 0) << p.err;
  const Outcome n = Run({"noise", "--net", Path("NET.RED"), "--samples", "2", "--seed", "1", "--plot", Path("n.pdf")});
  ASSERT_EQ(n.status, 0) << n.err;
  const Outcome h = Run({"hidden", "--patterns", Path("NET.PAD"), "--hidden", "3..4", "--seeds", "1", "--samples", "2",
                         "--seed", "4", "--plot", Path("h.pdf")});
  ASSERT_EQ(h.status, 0) << h.err;
  // A second file with the same digits, because crossval takes no fewer than two. What the network
  // learns doesn't matter here.
  SaveDataFile(*net_, Path("OTHER.PAD"));
  const Outcome x = Run({"crossval", "--patterns", Path("NET.PAD"), "--patterns", Path("OTHER.PAD"), "--iterations",
                         "100", "--seeds", "1", "--samples", "1", "--seed", "1", "--plot", Path("x.pdf")});
  ASSERT_EQ(x.status, 0) << x.err;

  const std::vector<std::string> all = {"BP correct",    "BP no decision",    "BP wrong",
                                        "BP+KH correct", "BP+KH no decision", "BP+KH wrong"};
  // Five charts from four drawing commands and plot sweep must agree. A chart that sorted its
  // entries in its own way would fail by name.
  for (const char* chart : {"sweep.pdf", "plot.pdf", "n.pdf", "h.pdf", "x.pdf"})
    EXPECT_EQ(Legend(PdfText(Path(chart))), all) << chart;

  // The subtitle (the PDF's keywords) says what the sweep ran on.
  EXPECT_NE(PdfInfo(Path("sweep.pdf"))
                .find("Keywords:        net " + Path("NET.RED") + ", patterns " + Path("NET.PAD") +
                      ", noise 20% (11 pixels), 5 samples per threshold, seed 1\n"),
            std::string::npos)
      << PdfInfo(Path("sweep.pdf"));
  // Patterns and seed are absent, since plot wasn't told them. The 5 samples weren't given either,
  // so they come from the files. 20% of the 54 cells is 10.8, shown as 11 pixels.
  EXPECT_NE(PdfInfo(Path("plot.pdf"))
                .find("Keywords:        net " + Path("NET.RED") + ", noise 20% (11 pixels), 5 samples per threshold\n"),
            std::string::npos)
      << PdfInfo(Path("plot.pdf"));
  // The chart is drawn from what the files hold.
  const Outcome again = Run({"plot", "sweep", "--kh", Path("kh.txt"), "--bp", Path("bp.txt"), "--out",
                             Path("again.pdf"), "--net", Path("NET.RED"), "--noise", "20"});
  ASSERT_EQ(again.status, 0) << again.err;
  // The visible text is compared, not the bytes of the PDF.
  EXPECT_EQ(PdfText(Path("again.pdf")), PdfText(Path("plot.pdf")));
}

// A trace shorter than the window of 100 has no average and no hit rate to
// draw, so the legend does not list them.
TEST_F(ExperimentCommandsTest, APlotCurveOfFewIterationsListsOnlyWhatItDraws) {
  // One length below the window of 100 and one above it. Both rounds use the same file names, and
  // the second overwrites the first.
  for (const int iterations : {50, 300}) {
    std::string trace = "iteration,digit,alfa,quadratic_error,hit\n";
    for (int i = 1; i <= iterations; ++i) trace += std::to_string(i) + ",3,0.5,0.25," + (i % 2 ? "1" : "0") + "\n";
    SaveFileBytes(Path("trace.csv"), trace);
    const Outcome o = Run({"plot", "curve", "--trace", Path("trace.csv"), "--out", Path("c.pdf")});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string text = PdfText(Path("c.pdf"));
    // The error of each iteration needs no window, so it is listed in both rounds.
    EXPECT_NE(text.find("quadratic error"), std::string::npos) << text;
    // Comparing the two truth values checks both directions: the entry has to be there for 300
    // iterations and absent for 50.
    EXPECT_EQ(text.find("average of 100") != std::string::npos, iterations >= 100) << iterations << "\n" << text;
    EXPECT_EQ(text.find("hits in 100") != std::string::npos, iterations >= 100) << iterations << "\n" << text;
  }
}

TEST_F(ExperimentCommandsTest, ShowDrawsTheWeightsAsAPictureAndAsNumbers) {
  // The picture alone, as every --plot: no text on standard output.
  const Outcome plot = Run({"show", Path("NET.RED"), "--patterns", Path("NET.PAD"), "--plot", Path("w.svg")});
  ASSERT_EQ(plot.status, 0) << plot.err;
  EXPECT_NE(test::ReadWholeFile(Path("w.svg"))
                .find("<title>What the hidden neurons of " + Path("NET.RED") + " learned</title>"),
            std::string::npos);
  EXPECT_EQ(plot.out, "");
  // The same command without --plot writes the numbers to standard output instead.
  const Outcome s = Run({"show", Path("NET.RED"), "--patterns", Path("NET.PAD")});
  ASSERT_EQ(s.status, 0) << s.err;
  // Not a terminal: plain numbers, no colours.
  EXPECT_EQ(s.out.find('\x1b'), std::string::npos);
  EXPECT_NE(
      s.out.find("\ninput weights of the hidden neurons in use, their grids row by row from the top:\n  h1 (bias "),
      std::string::npos)
      << s.out;
  EXPECT_NE(s.out.find("\nwhat each hidden neuron answers to each digit:\n"), std::string::npos);

  // Kept because one of the mistakes below names this file as the chart to write.
  const std::string pad = test::ReadWholeFile(Path("NET.PAD"));
  // In order: a pattern file has no weights to draw, a chart may not replace the pattern file in
  // use, and .gif isn't a type that can be written.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } mistakes[] = {
      {{"show", Path("NET.PAD"), "--plot", Path("x.png")}, "--plot goes with a network file"},
      {{"show", Path("NET.RED"), "--plot", Path("NET.PAD")}, "NET.PAD"},
      {{"show", Path("NET.RED"), "--plot", Path("x.gif")}, "it writes .png, .svg or .pdf"},
  };
  for (const auto& m : mistakes) {
    const Outcome o = Run(m.args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(m.message), std::string::npos) << o.err;
  }
  EXPECT_FALSE(fs::exists(Path("x.png")));
  EXPECT_EQ(test::ReadWholeFile(Path("NET.PAD")), pad);
}

TEST_F(ExperimentCommandsTest, ShowColoursTheMapsOnATerminal) {
  TmuxSession tmux(80, 25);
  // Saved in the session's own folder, where the bare name NET.RED of the command is looked up.
  SaveDataFile(*net_, tmux.folder() + "/NET.RED");
  // Both variables are emptied so that the settings of whoever runs the tests can't bring in full
  // RGB colours or turn colours off. The expected cells are entries of the 256-colour palette.
  tmux.Start("tmux-256color", {"COLORTERM=", "NO_COLOR="}, "show NET.RED");
  ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.ErrorOutput();
  const Capture screen = tmux.Screen();
  // Finds the line with the neurons' names wherever it was printed. Screen rows count from 1, so 0
  // is free to mean not found.
  int names = 0;
  for (int row = 1; row <= 25 && !names; ++row)
    if (screen.Text(1, row, 12) == "  h1     h2 ") names = row;
  ASSERT_GT(names, 0) << screen.Dump();
  // The first cell of h1's map: row 0 of its grid above, row 1 below, in
  // the 256 colours nearest the scale's.
  const NetworkWeights w = WeightsInUse(*net_);
  // The palette entry expected for one input cell of the first hidden neuron: its weight, divided
  // by the scale of the input weights, goes through the colour scale to the nearest entry.
  auto entry = [&](int input) {
    return NearestPaletteEntry(DivergingRgb(static_cast<double>(net_->W_ih[input][0] / w.inputScale)));
  };
  const SeenCell& cell = screen.At(3, names + 1);
  // The upper half block shows two cells of the grid in one character: its foreground is the upper
  // cell, its background the lower.
  EXPECT_EQ(cell.glyph, "\u2580");
  EXPECT_EQ(cell.fg, entry(0)) << screen.Dump();
  // A row of the grid has six cells, so input 6 is the first cell of the second row.
  EXPECT_EQ(cell.bg, entry(6));
  // Input 53 is row 8, column 5, as 8 x 6 + 5 = 53. At two rows to a line it falls on the fifth
  // line of the map. Nine rows leave the lower half of that line without a cell, so just the
  // foreground is checked.
  EXPECT_EQ(screen.At(3 + 5, names + 5).fg, entry(53));  // the last cell of the grid, alone on its line
}

TEST_F(ExperimentCommandsTest, ShowDrawsPatternsAndSummarisesTheNetwork) {
  const Outcome pad = Run({"show", Path("NET.PAD")});
  ASSERT_EQ(pad.status, 0) << pad.err;
  EXPECT_NE(pad.out.find("digit 0    digit 1    digit 2    digit 3    digit 4\n.####.    ..##..    .####."),
            std::string::npos)
      << pad.out;
  const Outcome red = Run({"show", Path("NET.RED"), "--patterns", Path("NET.PAD")});
  ASSERT_EQ(red.status, 0) << red.err;
  // The count matches the 8 hidden neurons that the suite's network is trained with.
  EXPECT_NE(red.out.find("hidden neurons in use: 8 (1 2 3 4 5 6 7 8)\n"), std::string::npos) << red.out;
  EXPECT_NE(red.out.find("\n  7        7      7\n"), std::string::npos) << red.out;
  // The ten numbers belong to the digits 0 to 9: 0 at the digit 8 itself, and the star on 3, the
  // smallest of the others, at 9.
  EXPECT_NE(red.out.find("  8    6  29  16   5  32  16  13  24   0   3*\n"), std::string::npos) << red.out;
}

TEST_F(ExperimentCommandsTest, MistakesGiveTheUsageAndExitTwoWritingNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The bad value or missing option is the point of each case, so the file names are short and
  // bare. In the case with ./n.png, the network and the chart are one file in two spellings, which
  // a comparison of the texts would miss.
  const std::vector<Case> cases = {
      {{"noise"}, "algarismos noise: --net FILE is missing"},
      {{"noise", "--net", "NET.RED", "--uref", "2"}, "algarismos noise: --uref needs a number from -1 to 1, not '2'"},
      {{"noise", "--net", "NET.RED", "--csv", "NET.PAD"}, "--csv NET.PAD is the pattern file"},
      {{"confusion", "--net", "NET.RED", "--noise", "31", "--csv", "out.csv"}, "--noise needs a number from 0 to 30"},
      {{"confusion", "--net", "NET.RED", "--jobs", "0", "--csv", "out.csv"}, "--jobs needs a whole number from 1"},
      {{"hidden", "--patterns", "NET.PAD", "--hidden", "5..2", "--csv", "out.csv"},
       "--hidden needs a whole number from 1 to 10 or a range"},
      {{"hidden", "--net", "NET.RED"}, "algarismos hidden: unknown option --net"},
      {{"plot"}, "algarismos plot: sweep or curve is missing"},
      {{"plot", "bars"}, "algarismos plot: unknown picture 'bars'"},
      {{"plot", "sweep", "--kh", "a", "--bp", "b"}, "algarismos plot: --out FILE is missing"},
      {{"plot", "sweep", "--kh", "a", "--bp", "b", "--out", "n.png", "--net", "./n.png"},
       "--out n.png is the network file"},
      {{"plot", "sweep", "--kh", "a", "--bp", "b", "--out", "n.png", "--noise", "many"}, "--noise needs a number"},
      {{"show"}, "algarismos show: the file to show is missing"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.args[0] << " " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // A wrong command line is answered with the usage as well as the message.
    EXPECT_NE(o.err.find("usage:\n"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(Path("out.csv")));
  }
  // The command line is correct here but the file isn't there. The exit status is again 2, now as
  // the number of the runtime error, and the table isn't begun.
  const Outcome missing = Run({"noise", "--net", Path("GONE.RED"), "--csv", Path("out.csv")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("Runtime error 2: " + Path("GONE.RED")), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(Path("out.csv")));
  // A folder that is not there stops the run before its work.
  const Outcome folder = Run({"hidden", "--patterns", Path("NET.PAD"), "--csv", Path("gone/h.csv")});
  // A missing folder has its own number, 3, unlike the missing file above.
  EXPECT_EQ(folder.status, 3);
  EXPECT_NE(folder.err.find("Runtime error 3: " + Path("gone/h.csv")), std::string::npos) << folder.err;
  // Help that was asked for is a success: it goes to standard output with status 0, where the
  // usage after a mistake goes to standard error.
  const Outcome help = Run({"hidden", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("algarismos hidden --patterns FILE"), std::string::npos);
}

}  // namespace
}  // namespace alg::e2e
