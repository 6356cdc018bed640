// algarismos import, run as a user runs it on files the test makes, and on
// the real UCI digits where the set-up has taken them out of Debian's
// package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/TmuxSession.h"
#include "handwriting/DigitFixtures.h"
#include "handwriting/Hands.h"
#include "net/DataFiles.h"
#include "support/TempDirectory.h"

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;
using test::Drawing;

struct Outcome {
  int status;
  std::string err;
};

class ImportCommandTest : public test::TempFolder {
 protected:
  Outcome Import(std::vector<std::string> args) {
    const std::string errFile = Path("stderr.txt");
    args.insert(args.begin(), {"env", "-C", folder_, ALGARISMOS_BINARY, "import"});
    const CommandResult r = RunCommand(args, "/dev/null", errFile);
    return {r.status, ReadBytes(errFile)};
  }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    WriteBytes(Path(name), bytes);
  }
};

const Drawing kSeven = {"######", ".....#", "....#.", "...#..", "..#...", "..#...", ".#....", ".#....", ".#...."};

std::string SevenRecord() {
  std::string record;
  for (const std::string& row : kSeven)
    for (const char c : row) record += c == '#' ? '\x01' : '\xff';
  return record;
}

TEST_F(ImportCommandTest, DigitsOfEveryFormatBecomeHandsInTheOrderRead) {
  // The ten digits twice: once from a gzip UCI file, once as IDX sevens;
  // then one more 3 in a picture, left over.
  std::string uci;
  std::array<int, 64> counts{};
  for (int d = 0; d < kDigits; ++d) {
    counts[std::size_t(9 + d)] = 16;  // one block inked, further right for each digit
    uci += test::UciLine(counts, d);
  }
  Write("in/uci.csv.gz", test::Gzipped(uci));
  Write("in/images", test::IdxPictures(std::vector<std::string>(10, test::IdxBytes(kSeven)), 9, 6));
  Write("in/labels.gz", test::Gzipped(test::IdxDigits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
  Write("in/pics/3/a.png", test::Png(kSeven));

  const Outcome o = Import({"in/uci.csv.gz", "in/images", "in/labels.gz", "in/pics", "--out", "hands", "--quiet"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("in/uci.csv.gz: 10 digits, uci-8x8"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("left over      0     0     0     1     0     0     0     0     0     0       1"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("wrote 2 hands, H00001.pad to H00002.pad, into hands"), std::string::npos) << o.err;
  std::string sevens;
  for (int d = 0; d < kDigits; ++d) sevens += SevenRecord();
  EXPECT_EQ(ReadBytes(Path("hands/H00002.pad")), sevens);
  const std::string first = ReadBytes(Path("hands/H00001.pad"));
  ASSERT_EQ(first.size(), std::size_t(kPatternFileSize));
  EXPECT_NE(first.substr(0, 54), first.substr(54, 54));  // the UCI digits, each its own
  EXPECT_FALSE(fs::exists(Path("hands/H00003.pad")));

  // The same input, the same bytes; a folder of hands already is refused.
  ASSERT_EQ(Import({"in/uci.csv.gz", "in/images", "in/labels.gz", "in/pics", "--out", "again", "--quiet"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("again/H00001.pad")), first);
  // At most one hand: the second's digits are left over, and said why.
  const Outcome one =
      Import({"in/uci.csv.gz", "in/images", "in/labels.gz", "in/pics", "--out", "one", "--limit", "1", "--quiet"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(ReadBytes(Path("one/H00001.pad")), first);
  EXPECT_FALSE(fs::exists(Path("one/H00002.pad")));
  EXPECT_NE(one.err.find("left over      1     1     1     2     1     1     1     1     1     1      11\n"),
            std::string::npos)
      << one.err;
  EXPECT_NE(one.err.find("left over: digits beyond the --limit of 1 hand\n"), std::string::npos) << one.err;
  const Outcome twice = Import({"in/uci.csv.gz", "--out", "hands"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("--out hands already holds a pattern file"), std::string::npos) << twice.err;
}

TEST_F(ImportCommandTest, AWrongOrDamagedFileStopsItAndNothingIsWritten) {
  std::array<int, 64> counts{};
  Write("good.csv", test::UciLine(counts, 1));
  Write("bad.csv", test::UciLine(counts, 1) + "1,2\n");
  Write("notes.txt", "just some words\n");
  Write("images", test::IdxPictures({test::IdxBytes(kSeven)}, 9, 6));
  Write("labels", test::IdxDigits({1, 2}));
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"good.csv", "bad.csv"}, 106, "Runtime error 106: bad.csv line 2: 2 numbers, not 65: invalid number"},
      {{"good.csv", "notes.txt"}, 106, "notes.txt: not a file of digits the import reads"},
      {{"images"}, 106, "images: an IDX file of pictures without its file of digits"},
      {{"images", "labels"}, 106, "images has 1 pictures, labels 2 digits"},
      {{"good.csv", "--format", "uci-32x32"}, 106, "good.csv: no row of 32 0s and 1s"},
      {{"missing.csv"}, 2, "Runtime error 2: missing.csv: file not found"},
      {{"good.csv", "--threshold", "0"}, 2, "--threshold needs a number above 0 to 1, not '0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", "hands"});
    const Outcome o = Import(args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(Path("hands")));
  }
}

// The test part of the UCI optical digits, as scripts/setup.sh takes it
// out of Debian's python3-sklearn (ALGARISMOS_UCI_DIGITS names another).
std::string UciDigitsFile() {
  const char* named = std::getenv("ALGARISMOS_UCI_DIGITS");
  return named && *named ? named : std::string(ALGARISMOS_SOURCE_DIR) + "/build/datasets/uci-digits.csv.gz";
}

TEST_F(ImportCommandTest, TheUciDigitsMakeHandsThatANearestNeighbourTellsApart) {
  const std::string uci = UciDigitsFile();
  if (!fs::exists(uci)) {
    // Under CI the set-up has run: a missing file is a fault there.
    if (std::getenv("CI")) FAIL() << uci << " is missing: scripts/setup.sh extracts it";
    GTEST_SKIP() << uci << " is missing: scripts/setup.sh extracts it";
  }
  const Outcome o = Import({uci, "--out", "uci", "--quiet"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("read         178   182   177   183   181   182   181   179   174   180    1797"),
            std::string::npos)
      << o.err;
  std::vector<PatternSet> hands;
  for (int k = 1;; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "uci/H%05d.pad", k);
    if (!fs::exists(Path(name))) break;
    NetworkState net;
    ReadPatternBytes(net, ReadBytes(Path(name)));
    hands.push_back(net.patterns);
  }
  ASSERT_EQ(hands.size(), 174u);
  // Knowing the first 120 hands, the nearest grid by Hamming distance
  // names at least 88.7% of the last 54 hands' digits: what a quick crop
  // and average of the same file reached.
  const std::span<const PatternSet> known(hands.data(), 120);
  int right = 0;
  for (std::size_t k = 120; k < hands.size(); ++k)
    for (int d = 0; d < kDigits; ++d) right += NearestDigit(known, hands[k][std::size_t(d)]) == d;
  EXPECT_GE(right, 479) << right << " of 540";  // 479 / 540 = 88.7%
}

}  // namespace
}  // namespace alg::e2e
