#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/RunError.h"
#include "net/DataFiles.h"
#include "operation/OperationState.h"
#include "operation/SweepFiles.h"
#include "support/NetTestSupport.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

// Digit d's pattern: background everywhere but ink at element d.
PatternSet OneInkEach() {
  PatternSet set{};
  for (int d = 0; d < kDigits; ++d) {
    set[d].fill(kBackground);
    set[d][d] = kInk;
  }
  return set;
}

// Networks set by hand, over OneInkEach. Hidden neuron (i + shift) mod 10
// copies element i and output unit o amplifies hidden neuron o, so digit
// d lights output (d + shift) mod 10 alone: hidden activations are
// +-Activation(1) = +-0.46, and so are the competition's net inputs.
NetworkState Deciding(int shift) {
  NetworkState net;
  net.patterns = OneInkEach();
  for (int i = 0; i < kHidden; ++i) net.W_ih[i][(i + shift) % kHidden] = 1.0L;
  for (int o = 0; o < kOutputs; ++o) net.W_ho[o][o] = 4.0L;
  return net;
}

// No weights, the same bias on every output: every output is Activation(b),
// and every competitive unit has the net input +-1 (a ten-way tie).
NetworkState SameOutputs(long double bias) {
  NetworkState net;
  net.patterns = OneInkEach();
  net.bias_o.fill(bias);
  return net;
}

// The deciding network with a large negative bias on every output: no
// output is above 0, but the competition still points at the digit.
NetworkState BpSilentKhRight() {
  NetworkState net = Deciding(0);
  net.bias_o.fill(-10.0L);
  return net;
}

int Differences(const Pattern& a, const Pattern& b) {
  int n = 0;
  for (int k = 0; k < kInputs; ++k) n += a[k] != b[k];
  return n;
}

std::vector<int> Tallies(const OperationState& op) {
  return {op.acer_bp, op.duvi_bp, op.erro_bp, op.acer_kh, op.duvi_kh, op.erro_kh, op.tot};
}

TEST(RecognitionTest, NoiseLevelInvertsExactlyKDistinctPixels) {
  const struct {
    long double noise;
    int k;
  } cases[] = {{0, 0},
               {1, 1},
               {2, 1},
               {10, 5},
               {11, 6},
               {20, 11},
               {25, 14},
               {30, 16},
               // levels seen before, after others: the count kept is the last level's only
               {20, 11},
               {10, 5},
               {0, 0}};
  NetworkState net;
  net.patterns = OneInkEach();
  Random rng = Random::Fixed(5);
  for (const auto& c : cases) {
    EXPECT_EQ(NoisyPixelCount(c.noise), c.k) << "noise " << c.noise;
    OperationState op;
    op.NoiseLevel = c.noise;
    for (int n = 0; n < 200; ++n) {
      const int digit = n % kDigits;
      const PatternSet before = op.samples;
      NoisySample(net, rng, op, digit);
      ASSERT_EQ(Differences(op.samples[digit], net.patterns[digit]), c.k) << "noise " << c.noise;
      for (int other = 0; other < kDigits; ++other)
        if (other != digit) {
          ASSERT_EQ(op.samples[other], before[other]) << "noise " << c.noise;
        }
    }
  }
  // Beyond what any dialog accepts: every pixel, rather than no end.
  OperationState op;
  op.NoiseLevel = 200.0L;
  NoisySample(net, rng, op, 4);
  EXPECT_EQ(Differences(op.samples[4], net.patterns[4]), kInputs);
}

TEST(RecognitionTest, DecisionsAndTalliesOfHandMadeNetworks) {
  const struct {
    const char* what;
    NetworkState net;
    long double Uref;
    int bp_shift, kh_shift;    // the decision is digit + shift; -1: no decision
    std::vector<int> tallies;  // after the ten digits once each
  } cases[] = {
      {"right", Deciding(0), 0.0L, 0, 0, {10, 0, 0, 10, 0, 0, 10}},
      {"always wrong", Deciding(3), 0.0L, 3, 3, {0, 0, 10, 0, 0, 10, 10}},
      {"nothing above 0, Uref above all", SameOutputs(-1.0L), -0.5L, -1, -1, {0, 10, 0, 0, 10, 0, 10}},
      {"everything above 0, Uref above all", SameOutputs(1.0L), 1.5L, -1, -1, {0, 10, 0, 0, 10, 0, 10}},
      {"only the competition right", BpSilentKhRight(), -1.0L, -1, 0, {0, 10, 0, 10, 0, 0, 10}},
  };
  for (const auto& c : cases) {
    NetworkState net = c.net;
    Random rng = Random::Fixed(1);
    OperationState op;
    op.Uref = c.Uref;
    for (int d = 0; d < kDigits; ++d) {
      const StageDecisions r = RecognizeSample(net, rng, op, d);
      const Decision bp = c.bp_shift < 0 ? Decision() : Decision((d + c.bp_shift) % kDigits);
      const Decision kh = c.kh_shift < 0 ? Decision() : Decision((d + c.kh_shift) % kDigits);
      EXPECT_EQ(r.bp, bp) << c.what << ", digit " << d;
      EXPECT_EQ(r.kh, kh) << c.what << ", digit " << d;
      EXPECT_EQ(op.samples[d], net.patterns[d]) << c.what << ": no noise";
    }
    EXPECT_EQ(Tallies(op), c.tallies) << c.what;
  }
}

TEST(RecognitionTest, TalliesCarryOnAcrossNetworksAndRuns) {
  // Two samples right in both stages, one the network leaves undecided and
  // the competition gets right; then one more, wrong in both.
  NetworkState right = Deciding(0), silent = BpSilentKhRight(), wrong = Deciding(1);
  Random rng = Random::Fixed(2);
  OperationState op;
  op.Uref = -1.0L;
  RecognizeSample(right, rng, op, 3);
  RecognizeSample(right, rng, op, 5);
  RecognizeSample(silent, rng, op, 7);
  EXPECT_EQ(Tallies(op), (std::vector<int>{2, 1, 0, 3, 0, 0, 3}));
  RecognizeSample(wrong, rng, op, 4);
  EXPECT_EQ(Tallies(op), (std::vector<int>{2, 1, 1, 3, 0, 1, 4}));
}

// A sweep's step as it has always run: one RecognizeSample after another.
void StepOneAtATime(NetworkState& net, Random& rng, OperationState& op, int m, int count) {
  op.Uref = static_cast<long double>(m) / 20.0L - 1.0L;
  op.acer_bp = op.duvi_bp = op.erro_bp = op.acer_kh = op.duvi_kh = op.erro_kh = op.tot = 0;
  const int k = NoisyPixelCount(op.NoiseLevel);
  do RecognizeSample(net, rng, op, rng.Uniform(kDigits), k);
  while (op.tot != count);
}

// SweepStep takes its samples by twos where it can: the same counts,
// samples, working fields and draws as one at a time, with an odd count,
// with a weight outside the input layer's window (one at a time again),
// and with outputs that overflow for some samples and not others (hidden
// neurons 0 and 1 are 1 where elements 0 and 1 are inked, else 0; both
// inked overflow every output), where the first sample stops in its
// forward pass or else in its competition (the lengths of the output
// weights overflow): an overflow comes no later, the outputs' sums being
// unable to overflow once the lengths did not.
TEST(RecognitionTest, SweepStepByTwosIsOneAtATime) {
  NetworkState trained;
  Random weights = Random::Fixed(9);
  for (auto& row : trained.W_ih)
    for (Real6& w : row) w = (weights.Uniform(2001) - 1000) / 700.0L;
  for (auto& row : trained.W_ho)
    for (Real6& w : row) w = (weights.Uniform(2001) - 1000) / 700.0L;
  for (Pattern& p : trained.patterns)
    for (std::int8_t& cell : p) cell = weights.Uniform(2) ? kInk : kBackground;
  NetworkState outside = trained;
  outside.W_ih[5][3] = 0x1p120L;
  NetworkState overflowing;
  overflowing.patterns = OneInkEach();
  overflowing.W_ih[0][0] = overflowing.W_ih[1][1] = 40.0L;  // activation 1 inked, 0 not
  overflowing.bias_h[0] = overflowing.bias_h[1] = 40.0L;
  for (int o = 0; o < kOutputs; ++o) overflowing.W_ho[0][o] = overflowing.W_ho[1][o] = 0x1.8p126L;
  const struct {
    const char* what;
    const NetworkState& net;
    int count;
  } cases[] = {{"trained, 7", trained, 7},
               {"trained, 8", trained, 8},
               {"a weight outside", outside, 5},
               {"overflowing", overflowing, 9}};
  std::set<std::string> stops;  // the overflows' messages
  for (const auto& c : cases)
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      NetworkState netA = c.net, netB = c.net;
      Random rngA = Random::Fixed(seed), rngB = Random::Fixed(seed);
      OperationState opA, opB;
      opA.NoiseLevel = opB.NoiseLevel = 30.0L;
      std::string stopA, stopB;
      try {
        StepOneAtATime(netA, rngA, opA, 21, c.count);
      } catch (const RunError& e) {
        stopA = e.detail;
      }
      try {
        SweepStep(netB, rngB, opB, 21, c.count);
      } catch (const RunError& e) {
        stopB = e.detail;
      }
      const std::string what = std::string(c.what) + ", seed " + std::to_string(seed);
      if (!stopA.empty()) stops.insert(stopA);
      EXPECT_EQ(stopB, stopA) << what;
      EXPECT_EQ(Tallies(opB), Tallies(opA)) << what;
      EXPECT_EQ(opB.samples, opA.samples) << what;
      EXPECT_EQ(netB.hidden_out, netA.hidden_out) << what;
      EXPECT_EQ(netB.bp_out, netA.bp_out) << what;
      EXPECT_EQ(netB.kh_in, netA.kh_in) << what;
      EXPECT_EQ(netB.kh_weights, netA.kh_weights) << what;
      EXPECT_EQ(netB.kh_out, netA.kh_out) << what;
      EXPECT_EQ(netB.kh_decided, netA.kh_decided) << what;
      EXPECT_EQ(rngB.Uniform(1000000), rngA.Uniform(1000000)) << what;
    }
  EXPECT_GE(stops.size(), 2u) << "an overflow in the forward pass and one in the competition";
}

TEST(RecognitionTest, SweepLines) {
  OperationState op;
  op.acer_kh = 7, op.duvi_kh = 0, op.erro_kh = 12345;
  op.acer_bp = 1, op.duvi_bp = 22, op.erro_bp = 333;
  const struct {
    long double Uref;
    const char *kh, *bp;
  } cases[] = {
      {-0.95L, "-0.950 7 0 12345\r\n", "-0.950 1 22 333\r\n"},
      {0.0L, "0.000 7 0 12345\r\n", "0.000 1 22 333\r\n"},
      {0.05L, "0.050 7 0 12345\r\n", "0.050 1 22 333\r\n"},
      {1.0L, "1.000 7 0 12345\r\n", "1.000 1 22 333\r\n"},
  };
  for (const auto& c : cases) {
    op.Uref = c.Uref;
    EXPECT_EQ(KhSweepLine(op), c.kh);
    EXPECT_EQ(BpSweepLine(op), c.bp);
  }
}

// The threshold of line m as the files print it: m / 20 - 1 in thousandths.
std::string UrefText(int m) {
  const int thousandths = 50 * m - 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%s%d.%03d", thousandths < 0 ? "-" : "", std::abs(thousandths) / 1000,
                std::abs(thousandths) % 1000);
  return text;
}

class SweepFilesTest : public test::TempFolder {
 protected:
  // The 40 lines of a statistics file, each checked for its CR LF, its
  // threshold and tallies that add up to count.
  std::vector<std::vector<int>> Lines(const std::string& name, int count) {
    const std::string text = ReadBytes(Path(name));
    std::vector<std::vector<int>> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << name << ": the last line has no CR LF";
      if (end == std::string::npos) break;
      const std::string line = text.substr(start, end - start);
      start = end + 2;
      const int m = static_cast<int>(lines.size()) + 1;
      EXPECT_EQ(line.substr(0, line.find(' ')), UrefText(m)) << name << " line " << m;
      std::istringstream fields(line.substr(line.find(' ')));
      std::vector<int> tallies(3, -1);
      fields >> tallies[0] >> tallies[1] >> tallies[2];
      EXPECT_TRUE(fields.eof() && !fields.fail()) << name << " line " << m << ": " << line;
      EXPECT_EQ(tallies[0] + tallies[1] + tallies[2], count) << name << " line " << m;
      EXPECT_EQ(line.find('\n'), std::string::npos) << name << " line " << m;
      lines.push_back(tallies);
    }
    EXPECT_EQ(lines.size(), 40u) << name;
    return lines;
  }

  // A sweep of the deciding network at the given noise; both ways of
  // writing give the same bytes.
  void Sweep(int count, long double noise, std::uint64_t seed, const SweepHooks& hooks = {}) {
    for (SweepWriting writing : {SweepWriting::AsStepsFinish, SweepWriting::WholeAtEnd}) {
      NetworkState net = Deciding(0);
      Random rng = Random::Fixed(seed);
      OperationState op;
      op.NoiseLevel = noise;
      const bool first = writing == SweepWriting::AsStepsFinish;
      SweepFiles files(SaveTarget::Judge(Path(first ? "kh.txt" : "kh2.txt")),
                       SaveTarget::Judge(Path(first ? "bp.txt" : "bp2.txt")), writing);
      PerformanceSweepSteps(net, rng, op, count, files, first ? hooks : SweepHooks{});
      EXPECT_EQ(op.Uref, Real6(1.0L));
      EXPECT_EQ(op.tot, count);
      EXPECT_EQ(op.acer_kh + op.duvi_kh + op.erro_kh, count);
    }
    EXPECT_EQ(test::Difference(ReadBytes(Path("kh2.txt")), ReadBytes(Path("kh.txt"))), "");
    EXPECT_EQ(test::Difference(ReadBytes(Path("bp2.txt")), ReadBytes(Path("bp.txt"))), "");
  }
};

TEST_F(SweepFilesTest, FortyLinesOfThresholdAndTallies) {
  Sweep(50, 20.0L, 9);
  const auto kh = Lines("kh.txt", 50), bp = Lines("bp.txt", 50);
  // The competition's threshold climbs past every net input (at most
  // Activation(1) here): from always deciding to never.
  ASSERT_EQ(kh.size(), 40u);
  EXPECT_EQ(kh.front()[1], 0);
  EXPECT_EQ(kh.back()[1], 50);
  // Noise 20 flips 11 pixels: the network's own decision goes wrong or
  // undecided often, but not always.
  int right = 0;
  for (const auto& line : bp) right += line[0];
  EXPECT_GT(right, 0);
  EXPECT_LT(right, 40 * 50);
}

TEST_F(SweepFilesTest, ACountOfOne) {
  Sweep(1, 10.0L, 4);
  for (const char* name : {"kh.txt", "bp.txt"})
    for (const auto& line : Lines(name, 1)) {
      std::vector<int> sorted = line;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::vector<int>{0, 0, 1})) << name;
    }
}

// Over the files of an earlier sweep: those stay whole while the steps'
// lines reach the partial files beside them, which take their place at
// the end.
TEST_F(SweepFilesTest, LinesAreOnDiskAsEachStepFinishes) {
  WriteBytes(Path("kh.txt"), "an older sweep\r\n");
  WriteBytes(Path("bp.txt.partial"), "what a stopped sweep left\r\n");
  std::vector<int> before, after;
  SweepHooks hooks;
  hooks.beforeStep = [&](int m) { before.push_back(m); };
  hooks.afterStep = [&](int m) {
    after.push_back(m);
    // Step m's lines come after this hook; those of the steps before are there.
    const std::string kh = ReadBytes(Path("kh.txt.partial")), bp = ReadBytes(Path("bp.txt.partial"));
    EXPECT_EQ(std::count(kh.begin(), kh.end(), '\n'), m - 1);
    EXPECT_EQ(std::count(bp.begin(), bp.end(), '\n'), m - 1);
    EXPECT_EQ(ReadBytes(Path("kh.txt")), "an older sweep\r\n");
    EXPECT_FALSE(fs::exists(Path("bp.txt")));
  };
  Sweep(3, 0.0L, 1, hooks);
  std::vector<int> steps(40);
  for (int m = 1; m <= 40; ++m) steps[m - 1] = m;
  EXPECT_EQ(before, steps);
  EXPECT_EQ(after, steps);
  Lines("kh.txt", 3);
  EXPECT_FALSE(fs::exists(Path("kh.txt.partial")) || fs::exists(Path("bp.txt.partial")));
}

// A statistics file replaced while the sweep ran is kept: the lines go
// beside it, the other file is put in place all the same, and the sweep
// ends saying where.
TEST_F(SweepFilesTest, AFileReplacedMeanwhileIsKeptAndTheLinesGoBeside) {
  WriteBytes(Path("kh.txt"), "old\r\n");
  OperationState op;
  SweepFiles files(SaveTarget::Judge(Path("kh.txt")), SaveTarget::Judge(Path("bp.txt")), SweepWriting::AsStepsFinish);
  files.Append(op);
  WriteBytes(Path("newer.txt"), "newer\r\n");
  ASSERT_EQ(::rename(Path("newer.txt").c_str(), Path("kh.txt").c_str()), 0);
  try {
    files.Finish();
    ADD_FAILURE() << "no run-time error";
  } catch (const SavedElsewhere& e) {
    EXPECT_EQ(e.detail, Path("kh.txt") + " changed while the command ran; the result is in " + Path("kh.txt.1"));
  }
  EXPECT_EQ(ReadBytes(Path("kh.txt")), "newer\r\n");
  EXPECT_EQ(ReadBytes(Path("kh.txt.1")), "0.000 0 0 0\r\n");
  EXPECT_EQ(ReadBytes(Path("bp.txt")), "0.000 0 0 0\r\n");
  EXPECT_FALSE(fs::exists(Path("kh.txt.partial")) || fs::exists(Path("bp.txt.partial")));
}

// Stopped half way: the partial files are named, as the user is told.
TEST_F(SweepFilesTest, AStoppedSweepNamesItsPartialFiles) {
  ASSERT_EQ(::symlink("real-kh.txt", Path("kh.txt").c_str()), 0);
  OperationState op;
  SweepFiles files(SaveTarget::Judge(Path("kh.txt")), SaveTarget::Judge(Path("bp.txt")), SweepWriting::AsStepsFinish);
  files.Append(op);
  EXPECT_EQ(files.Partials(), (std::vector<std::string>{Path("real-kh.txt.partial"), Path("bp.txt.partial")}));
  EXPECT_EQ(ReadBytes(Path("real-kh.txt.partial")), "0.000 0 0 0\r\n");
  EXPECT_EQ(files.StoppedNote(), "algarismos: the sweep stopped before its end; the lines it wrote are in " +
                                     Path("real-kh.txt.partial") + " and " + Path("bp.txt.partial") + ", and " +
                                     Path("kh.txt") + " and " + Path("bp.txt") + " are as they were");
  files.Finish();
  EXPECT_EQ(files.Partials(), std::vector<std::string>{});
  EXPECT_EQ(files.StoppedNote(), "");
  // A device is written as the sweep goes: only the file has a partial one.
  SweepFiles one(SaveTarget::Judge(Path("k2.txt")), SaveTarget::Judge("/dev/null"), SweepWriting::AsStepsFinish);
  EXPECT_EQ(one.StoppedNote(), "algarismos: the sweep stopped before its end; the lines it wrote are in " +
                                   Path("k2.txt.partial") + ", and " + Path("k2.txt") + " is as it was");
  EXPECT_EQ(ReadBytes(Path("real-kh.txt")), "0.000 0 0 0\r\n");
}

TEST_F(SweepFilesTest, FilesThatCannotBeCreatedOrSaved) {
  // A folder that is not there stops the sweep when it is named, before
  // its work; otherwise the command's way has nothing on disk until the end.
  try {
    SaveTarget::Judge(Path("no/bp.txt"));
    ADD_FAILURE() << "no run-time error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kPathNotFound);
    EXPECT_EQ(e.detail, Path("no/bp.txt"));
  }
  struct stat st;
  OperationState op;
  SweepFiles files(SaveTarget::Judge(Path("kh2.txt")), SaveTarget::Judge(Path("bp2.txt")), SweepWriting::WholeAtEnd);
  files.Append(op);
  EXPECT_NE(::stat(Path("kh2.txt").c_str(), &st), 0);
  files.Finish();
  EXPECT_EQ(ReadBytes(Path("kh2.txt")), "0.000 0 0 0\r\n");
}

TEST(RecognitionTest, PatternFileNameFor) {
  const struct {
    const char *net, *patterns;
  } cases[] = {
      {"NET1.RED", "NET1.PAD"}, {"digitos.red", "digitos.PAD"},
      {"A.B.RED", "A.PAD"},     {"../v1.0/NET.RED", "../v1.0/NET.PAD"},
      {"NET", "NET.PAD"},       {"./NET", "./NET.PAD"},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternFileNameFor(c.net), c.patterns) << c.net;
}

}  // namespace
}  // namespace alg
