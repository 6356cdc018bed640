// algarismos train, run as a script runs it: the same seed gives the same
// bytes, and the same as the training functions give in this process; the
// starting weights and the trace; the options it refuses; the bundled
// sample network made again by its script.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "e2e/TmuxSession.h"
#include "net/CompetitiveStage.h"
#include "net/DataFiles.h"
#include "net/Decisions.h"
#include "net/ForwardPass.h"
#include "net/Training.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

const std::string kSamples = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class TrainCommand : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  struct Outcome {
    int status;
    std::string out, err;
  };
  // The program with these arguments, stderr not a terminal.
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {"env"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(ALGARISMOS_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = RunCommand(argv, "/dev/null", Path("stderr.txt"));
    return {r.status, r.out, ReadAll(Path("stderr.txt"))};
  }

  test::ScratchFolder scratch_{"alg-e2e-train"};
  const std::string folder_ = scratch_.path().string();
};

TEST_F(TrainCommand, SameSeedSameBytesAsTheTrainingFunctions) {
  const std::vector<std::string> args = {"train",    "--patterns", kSamples + "DIGITOS.pad", "--seed", "7",
                                         "--hidden", "3",          "--iterations",           "500",    "--alfa",
                                         "0.7"};
  auto withOut = [&](const std::string& name, std::vector<std::string> more = {}) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--out", Path(name)});
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const Outcome first = Run(withOut("one.net", {"--initial-out", Path("start.bin"), "--trace", Path("trace.csv")}));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  // No progress line when stderr is not a terminal: the summary alone.
  EXPECT_TRUE(first.err.starts_with("algarismos train: 500 iterations, hit rate ")) << first.err;
  EXPECT_TRUE(first.err.ends_with(" in the last 100, seed 7, wrote " + Path("one.net") + ", " + Path("start.bin") +
                                  ", " + Path("trace.csv") + "\n"))
      << first.err;
  const Outcome quiet = Run(withOut("two.RED", {"--quiet"}));
  ASSERT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  const std::string bytes = ReadAll(Path("one.net"));
  ASSERT_EQ(bytes.size(), 3960u);  // a network file whatever the name says
  EXPECT_TRUE(bytes == ReadAll(Path("two.RED")));

  // The same functions here: the starting weights, then 500 iterations.
  NetworkState net;
  LoadPatternFile(net, kSamples + "DIGITOS.pad");
  Random rng = Random::Fixed(7);
  TrainingState t = StartTraining(net, rng, 3, 0.7L);
  EXPECT_TRUE(NetworkFileBytes(net) == ReadAll(Path("start.bin")));
  int hits = 0;
  for (int n = 0; n < 500; ++n) {
    TrainIteration(net, rng, t);
    hits += t.Hit;
    AdvanceIteration(t);
  }
  EXPECT_TRUE(NetworkFileBytes(net) == bytes);
  // Hidden neurons 4..10 of the file are zeros.
  for (int h = 3; h < kHidden; ++h) EXPECT_EQ(net.bias_h[h], 0.0L);

  // The trace: the run's parameters, a header, then one row per iteration.
  std::istringstream trace(ReadAll(Path("trace.csv")));
  std::string line;
  std::getline(trace, line);
  EXPECT_EQ(line, "# algarismos train patterns=" + kSamples + "DIGITOS.pad hidden=3 iterations=500 alfa=0.7 seed=7");
  std::getline(trace, line);
  EXPECT_EQ(line, "iteration,digit,alfa,quadratic_error,hit");
  int rows = 0, traceHits = 0;
  while (std::getline(trace, line)) {
    ++rows;
    int iteration, digit, hit;
    double alfa, error;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%d", &iteration, &digit, &alfa, &error, &hit), 5) << line;
    EXPECT_EQ(iteration, rows);
    EXPECT_TRUE(digit >= 0 && digit <= 9) << line;
    EXPECT_TRUE(hit == 0 || hit == 1) << line;
    traceHits += hit;
    if (rows == 1) {
      EXPECT_EQ(alfa, Real6(0.7L).Value());  // iteration 1 runs with the base itself
    }
    if (rows == 500) {  // the last error, exactly: 17 digits
      EXPECT_EQ(error, t.QuadError.Value());
      EXPECT_EQ(digit, t.TrainDigit);
    }
  }
  EXPECT_EQ(rows, 500);
  EXPECT_EQ(traceHits, hits);
  // The summary's hit rate is that of the trace's last 100 rows.
  int lastHits = 0;
  std::istringstream again(ReadAll(Path("trace.csv")));
  for (int n = -2; std::getline(again, line); ++n)
    if (n >= 400) lastHits += line.back() == '1';
  EXPECT_NE(first.err.find("hit rate " + std::to_string(lastHits) + " % in the last 100"), std::string::npos)
      << first.err;
}

// Two pattern files: the trace names both, says which file each iteration
// drew from, and replayed (from the starting weights, each row's digit of
// its file trained in turn, no generator) gives the saved network byte
// for byte.
TEST_F(TrainCommand, TraceOfTwoFilesReplaysToTheSameNetwork) {
  const std::string a = kSamples + "DIGITOS.pad", b = kSamples + "ANA.pad";
  const Outcome run =
      Run({"train", "--patterns", a, "--patterns", b, "--hidden", "4", "--iterations", "400", "--seed", "3", "--out",
           Path("two.RED"), "--initial-out", Path("start.RED"), "--trace", Path("trace.csv"), "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;

  NetworkState net;
  LoadNetworkFile(net, Path("start.RED"));
  std::array<PatternSet, 2> sets;
  for (int s = 0; s < 2; ++s) {
    LoadPatternFile(net, s == 0 ? a : b);
    sets[s] = net.patterns;
  }
  TrainingState t;
  t.HiddenCount = 4;
  std::istringstream trace(ReadAll(Path("trace.csv")));
  std::string line;
  std::getline(trace, line);
  EXPECT_EQ(line, "# algarismos train patterns=" + a + " patterns=" + b + " hidden=4 iterations=400 alfa=0.5 seed=3");
  std::getline(trace, line);
  EXPECT_EQ(line, "iteration,set,digit,alfa,quadratic_error,hit");
  int rows = 0;
  std::array<int, 2> drawn{};
  while (std::getline(trace, line)) {
    int iteration, set, digit, hit;
    double alfa, error;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%lf,%lf,%d", &iteration, &set, &digit, &alfa, &error, &hit), 6)
        << line;
    ASSERT_EQ(iteration, ++rows);
    ASSERT_TRUE(set == 1 || set == 2) << line;
    ++drawn[set - 1];
    EXPECT_EQ(alfa, t.ALFA.Value()) << line;
    TrainOnPattern(net, sets[set - 1][digit], digit, t);
    EXPECT_EQ(error, t.QuadError.Value()) << line;
    EXPECT_EQ(hit, t.Hit ? 1 : 0) << line;
    AdvanceIteration(t);
  }
  EXPECT_EQ(rows, 400);
  // Both files drawn, about as often (400 fair draws: 200 +- 60 in all
  // but one run in 10^8).
  EXPECT_GT(drawn[0], 140);
  EXPECT_GT(drawn[1], 140);
  EXPECT_TRUE(NetworkFileBytes(net) == ReadAll(Path("two.RED")));
}

TEST_F(TrainCommand, AFolderIsItsPatternFilesInTheOrderOfTheirNames) {
  std::filesystem::create_directory(Path("hands"));
  std::filesystem::copy_file(kSamples + "ANA.pad", Path("hands/b.pad"));
  std::filesystem::copy_file(kSamples + "RUI.pad", Path("hands/A.PAD"));
  std::filesystem::copy_file(kSamples + "DIGITOS.pad", Path("hands/c.pad"));
  std::ofstream(Path("hands/notes.txt")) << "not a pattern file\n";
  const std::vector<std::string> run = {"train", "--seed", "3", "--iterations", "400", "--quiet"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = run;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  ASSERT_EQ(Run(with({"--patterns", Path("hands"), "--out", Path("folder.RED")})).status, 0);
  ASSERT_EQ(Run(with({"--patterns", Path("hands/A.PAD"), "--patterns", Path("hands/b.pad"), "--patterns",
                      Path("hands/c.pad"), "--out", Path("files.RED")}))
                .status,
            0);
  EXPECT_TRUE(ReadAll(Path("folder.RED")) == ReadAll(Path("files.RED")));
  // Each of the folder's files is an input no output may be.
  const Outcome onto = Run(with({"--patterns", Path("hands"), "--out", Path("n.RED"), "--trace", Path("hands/b.pad")}));
  EXPECT_EQ(onto.status, 2);
  EXPECT_NE(onto.err.find("--trace " + Path("hands/b.pad") + " is the pattern file"), std::string::npos) << onto.err;
  EXPECT_FALSE(std::filesystem::exists(Path("n.RED")));
}

// A folder of more hands than the process may hold files open: each is
// looked at and read in turn, and the network is the one an unlimited
// run makes.
TEST_F(TrainCommand, AFolderOfMoreHandsThanOpenFilesAllowed) {
  std::filesystem::create_directory(Path("many"));
  const char* hands[] = {"ANA.pad", "RUI.pad", "DIGITOS.pad"};
  for (int k = 0; k < 200; ++k)
    std::filesystem::copy_file(kSamples + hands[k % 3], Path("many/H" + std::to_string(1000 + k) + ".pad"));
  const std::vector<std::string> run = {"train", "--patterns",   Path("many"), "--seed",
                                        "5",     "--iterations", "300",        "--quiet"};
  auto limited = [&](const std::string& out) {
    std::vector<std::string> all = {"sh", "-c", "ulimit -n 40 && exec \"$0\" \"$@\"", ALGARISMOS_BINARY};
    all.insert(all.end(), run.begin(), run.end());
    all.insert(all.end(), {"--out", Path(out)});
    return all;
  };
  std::vector<std::string> unlimited = run;
  unlimited.insert(unlimited.end(), {"--out", Path("free.RED")});
  ASSERT_EQ(Run(unlimited).status, 0);
  const CommandResult r = RunCommand(limited("limited.RED"), "/dev/null", Path("stderr.txt"));
  EXPECT_EQ(r.status, 0) << ReadAll(Path("stderr.txt"));
  EXPECT_TRUE(ReadAll(Path("limited.RED")) == ReadAll(Path("free.RED")));
}

TEST_F(TrainCommand, ARunLongerThanTheScreensStretchesTheDecayAndTracesEveryKth) {
  const Outcome o = Run({"train", "--patterns", kSamples + "DIGITOS.pad", "--out", Path("long.RED"), "--seed", "1",
                         "--iterations", "30000", "--trace", Path("t.csv"), "--trace-every", "10000", "--quiet"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream trace(ReadAll(Path("t.csv")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u) << ReadAll(Path("t.csv"));
  EXPECT_EQ(lines[1], "iteration,digit,alfa,quadratic_error,hit");
  for (std::size_t k = 0; k < 3; ++k) {
    const long n = 10000 * long(k + 1);
    char alfa[40];
    std::snprintf(alfa, sizeof alfa, ",%.17g,", Real6(0.5L * (1.0L - n / 30001.0L)).Value());
    EXPECT_TRUE(lines[k + 2].starts_with(std::to_string(n) + ",")) << lines[k + 2];
    EXPECT_NE(lines[k + 2].find(alfa), std::string::npos) << lines[k + 2] << " lacks " << alfa;
  }
}

TEST_F(TrainCommand, RefusesBadOptionsAndWritesNothing) {
  const std::string pad = kSamples + "DIGITOS.pad", out = Path("x.RED");
  const struct {
    std::vector<std::string> args;
    std::string complaint;
  } cases[] = {
      {{"--out", out}, "--patterns FILE is missing"},
      {{"--patterns", pad}, "--out FILE is missing"},
      {{"--patterns", pad, "--out", out, "--hidden", "0"}, "--hidden needs a whole number from 1 to 10"},
      {{"--patterns", pad, "--out", out, "--hidden", "11"}, "--hidden needs"},
      {{"--patterns", pad, "--out", out, "--hidden", "2.5"}, "--hidden needs"},
      {{"--patterns", pad, "--out", out, "--iterations", "0"}, "--iterations needs a whole number from 1 to 10000000"},
      {{"--patterns", pad, "--out", out, "--iterations", "10000001"}, "--iterations needs"},
      {{"--patterns", pad, "--out", out, "--trace-every", "0"}, "--trace-every needs a whole number from 1"},
      {{"--patterns", pad, "--out", out, "--seed", "-1"}, "--seed needs a whole number"},
      {{"--patterns", pad, "--out", out, "--alfa", "fast"}, "--alfa needs a number, not 'fast'"},
      {{"--patterns", pad, "--out", out, "--alfa", "1e40"}, "--alfa 1e40 is beyond the range"},
      {{"--patterns", pad, "--out", out, "--speed", "9"}, "unknown option --speed"},
      {{"--patterns", pad, "--out", out, "--seed"}, "option --seed needs a value"},
      {{"--patterns", pad, "--out", out, "--out", out}, "option --out given twice"},
      {{"--patterns", pad, "--out", out, "extra"}, "unexpected argument 'extra'"},
      {{"--patterns", pad, "--out", kSamples + "../samples/DIGITOS.pad"},
       "--out " + kSamples + "../samples/DIGITOS.pad is the pattern file"},
      {{"--patterns", pad, "--out", kSamples + "digitos.PAD"},
       "--out " + kSamples + "digitos.PAD is the pattern file"},  // found in its case
      {{"--patterns", pad, "--out", out, "--trace", kSamples + "DIGITOS.RED"},
       "--trace " + kSamples + "DIGITOS.RED would replace an existing network file"},
      {{"--patterns", pad, "--out", out, "--trace", out}, "--out and --trace name the same file"},
      {{"--patterns", pad, "--out", out, "--from", kSamples + "DIGITOS.RED", "--hidden", "3"},
       "--hidden cannot go with --from"},
      {{"--patterns", pad, "--out", kSamples + "DIGITOS.RED", "--from", kSamples + "digitos.red"},
       "--out " + kSamples + "DIGITOS.RED is the --from file"},
      // A network under a pattern file's extension would be listed as patterns.
      {{"--patterns", pad, "--out", Path("NEW.pad")}, "--out " + Path("NEW.pad") + " has a pattern file's extension"},
      {{"--patterns", pad, "--out", out, "--initial-out", Path("START.PAD")}, "--initial-out " + Path("START.PAD")},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"train"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << c.complaint;
    EXPECT_NE(o.err.find("algarismos train: " + c.complaint), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("usage:"), std::string::npos) << c.complaint;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.complaint;
  }
  EXPECT_EQ(ReadAll(pad).size(), 540u);

  const Outcome help = Run({"train", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("algarismos train --patterns FILE [--patterns FILE ...] --out FILE"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// --from goes on from a network file's weights with all ten neurons, the
// draws starting at once; the trace names the network instead of a count.
TEST_F(TrainCommand, FromANetworkGoesOnFromItsWeights) {
  const Outcome o = Run({"train", "--patterns", kSamples + "DIGITOS.pad", "--from", kSamples + "DIGITOS.RED", "--out",
                         Path("more.RED"), "--iterations", "30", "--seed", "4", "--alfa", "0.2", "--trace", "-"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out.starts_with("# algarismos train patterns=" + kSamples + "DIGITOS.pad from=" + kSamples +
                                "DIGITOS.RED iterations=30 alfa=0.2 seed=4\n"))
      << o.out;
  NetworkState net;
  LoadPatternFile(net, kSamples + "DIGITOS.pad");
  LoadNetworkFile(net, kSamples + "DIGITOS.RED");
  Random rng = Random::Fixed(4);
  TrainingState t = ContinueTraining(0.2L);
  for (int n = 0; n < 30; ++n) {
    TrainIteration(net, rng, t);
    AdvanceIteration(t);
  }
  EXPECT_TRUE(NetworkFileBytes(net) == ReadAll(Path("more.RED")));
}

// "--trace -" is the trace on standard output, the summary staying on
// stderr; without --seed a seed is drawn and named, and gives the same
// network again. On a terminal the progress bar shows, and --quiet
// silences it and the summary.
TEST_F(TrainCommand, TraceOnStandardOutputTheSeedItDrewAndQuiet) {
  const std::vector<std::string> args = {"train", "--patterns", kSamples + "DIGITOS.pad", "--iterations", "300"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = args;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const Outcome drawn = Run(with({"--out", Path("a.RED"), "--trace", "-"}));
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_FALSE(std::filesystem::exists("-"));
  EXPECT_TRUE(drawn.out.starts_with("# algarismos train patterns=")) << drawn.out.substr(0, 100);
  EXPECT_NE(drawn.out.find("\niteration,digit,alfa,quadratic_error,hit\n1,"), std::string::npos);
  const auto at = drawn.err.find(", seed ");
  ASSERT_NE(at, std::string::npos) << drawn.err;
  const std::string seed = drawn.err.substr(at + 7, drawn.err.find(',', at + 7) - at - 7);
  EXPECT_NE(drawn.out.find(" seed=" + seed + "\n"), std::string::npos) << seed;
  EXPECT_TRUE(drawn.err.ends_with(", wrote " + Path("a.RED") + "\n")) << drawn.err;
  ASSERT_EQ(Run(with({"--out", Path("b.RED"), "--seed", seed, "--quiet"})).status, 0);
  EXPECT_TRUE(ReadAll(Path("a.RED")) == ReadAll(Path("b.RED")));

  // stdout and stderr on a terminal (script gives the command one).
  auto onTerminal = [&](const std::string& more) {
    std::string line;
    for (const std::string& word : with({"--out", Path("c.RED")})) line += " " + ShellQuote(word);
    return RunCommand({"script", "-qec", ShellQuote(ALGARISMOS_BINARY) + line + more, "/dev/null"}, "/dev/null",
                      Path("script.txt"));
  };
  const CommandResult shown = onTerminal("");
  ASSERT_EQ(shown.status, 0) << shown.out;
  EXPECT_NE(shown.out.find("train [#"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("algarismos train: 300 iterations"), std::string::npos) << shown.out;
  const CommandResult quiet = onTerminal(" --quiet");
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_EQ(quiet.out, "");
}

TEST_F(TrainCommand, RunTimeErrorsWriteNothing) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string line;
  } cases[] = {
      {{"--patterns", Path("none.pad"), "--out", Path("x.RED")}, 2, "Runtime error 2: " + Path("none.pad")},
      {{"--patterns", kSamples + "DIGITOS.pad", "--out", Path("no/x.RED"), "--iterations", "3"},
       3,
       "Runtime error 3: " + Path("no/x.RED")},
      // a base rate so large that the weights leave the range of the
      // reals: the iteration and its rate named, not the pattern file
      {{"--patterns", kSamples + "DIGITOS.pad", "--out", Path("x.RED"), "--alfa", "1e37", "--seed", "3"},
       205,
       "Runtime error 205: iteration 1, ALFA 1e+37: value "},
      {{"--patterns", kSamples + "DIGITOS.pad", "--out", Path("x.RED"), "--alfa", "1e19", "--seed", "3"},
       205,
       "Runtime error 205: iteration 2, ALFA 9.999e+18: value "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"train"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, c.status) << c.line;
    EXPECT_NE(o.err.find(c.line), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(Path("x.RED"))) << c.line;
  }
}

// The shipped sample network is what its script makes, and it knows all
// ten clean digits in both decisions.
TEST_F(TrainCommand, SampleNetworkIsWhatItsScriptMakes) {
  const CommandResult made =
      RunCommand({"env", std::string("ALGARISMOS=") + ALGARISMOS_BINARY,
                  std::string(ALGARISMOS_SOURCE_DIR) + "/scripts/make-sample-network.sh", Path("again.RED")},
                 "/dev/null", Path("stderr.txt"));
  ASSERT_EQ(made.status, 0) << ReadAll(Path("stderr.txt"));
  const std::string shipped = ReadAll(kSamples + "DIGITOS.RED");
  ASSERT_EQ(shipped.size(), 3960u);
  EXPECT_TRUE(ReadAll(Path("again.RED")) == shipped) << "run scripts/make-sample-network.sh";

  NetworkState net;
  LoadNetworkFile(net, kSamples + "DIGITOS.RED");
  LoadPatternFile(net, kSamples + "DIGITOS.pad");
  for (int d = 0; d < kDigits; ++d) {
    ForwardPass(net, net.patterns[d]);
    EXPECT_EQ(BpDecision(net), d);
    CompetitiveStage(net, 0.0L);
    EXPECT_EQ(KhDecision(net), d);
  }
}

}  // namespace
}  // namespace alg::e2e
