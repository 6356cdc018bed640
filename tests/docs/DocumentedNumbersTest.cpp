// The numbers the documentation quotes from the program's arithmetic, read
// out of the documents themselves and made again by the program's code, so
// that a document cannot drift from the program unnoticed: the 6-byte
// real's worked example and table, the sweep's and show's outputs, the
// noise levels' pixel counts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlotCommand.h"
#include "app/ShowCommand.h"
#include "app/SweepCommand.h"
#include "net/DataFiles.h"
#include "net/Real6.h"
#include "net/Recognition.h"
#include "plot/Figure.h"
#include "support/NetTestSupport.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using test::BytesFromHex;
using test::Hex;

const std::string kSource = ALGARISMOS_SOURCE_DIR;

// Empty text fails the test without ending it: the empty string still goes back to the caller,
// whose searches then find nothing.
std::string Document(const std::string& name) {
  const std::string text = test::ReadWholeFile(kSource + "/" + name);
  EXPECT_FALSE(text.empty()) << name << " not read";
  return text;
}

// The documents write a minus as U+2212 and a space inside big numbers.
std::string Plain(std::string s) {
  // U+2212 takes three bytes in UTF-8, hence the 3. "−1 234" comes out as "-1234", which strtod
  // and stoull can read whole.
  for (std::size_t at; (at = s.find("\u2212")) != std::string::npos;) s.replace(at, 3, "-");
  std::erase(s, ' ');
  return s;
}

// Every decimal digit of a double (a Real6 has at most 167 after the point).
std::string ExactDecimal(double v) {
  // 400 characters leave room to spare: a Real6 stays below 2^127, so a sign, 39 digits, the point
  // and 200 decimals make 241.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 200).ptr;
  std::string s(text, end);
  // With 200 decimals there is always a point, so the trimming stops there at the latest and the
  // zeros of a whole number stay: "100.000..." becomes "100." and then "100".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// The first match of `pattern` in `text`; fails the test when there is none.
std::smatch Find(const std::string& text, const std::string& pattern, const std::string& where) {
  // The match holds iterators into text, not copies, so the caller must keep that string alive and
  // unchanged while it uses the groups. Without a match the result is empty, which callers test
  // before they read a group.
  std::smatch m;
  EXPECT_TRUE(std::regex_search(text, m, std::regex(pattern))) << where << " no longer says: " << pattern;
  return m;
}

// The lines of the first ``` block after `marker`.
std::vector<std::string> BlockAfter(const std::string& text, const std::string& marker) {
  std::vector<std::string> lines;
  std::size_t at = text.find(marker);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no block after \"" << marker << "\"";
    return lines;
  }
  at = text.find("```", at);
  // The rest of the opening fence's line, such as a language word, is skipped; the block starts on
  // the next line.
  at = text.find('\n', at) + 1;
  const std::size_t end = text.find("```", at);
  std::istringstream block(text.substr(at, end - at));
  for (std::string line; std::getline(block, line);) lines.push_back(line);
  return lines;
}

TEST(DocumentedNumbersTest, TheRealsWorkedExampleIsWhatTheProgramStoresAndReads) {
  const std::string doc = Document("docs/file-formats.md");

  std::smatch m =
      Find(doc, "So ([0-9.]+) is stored as `([0-9A-F ]+)`, and reads back as\\s+([0-9.]+) ", "file-formats.md");
  // Find has already failed the test here, and the steps below need the value and the bytes of
  // this sentence.
  if (m.empty()) return;
  const long double value = std::strtold(m[1].str().c_str(), nullptr);
  const std::string bytes = m[2];
  EXPECT_EQ(Hex(Real6(value)), bytes);
  // The comparison is with the full decimal expansion of the value read back, so the document has
  // to quote every digit of it; a rounded figure fails.
  EXPECT_EQ(ExactDecimal(Real6::FromBytes(BytesFromHex(bytes)).Value()), m[3].str());

  // The steps: the exponent byte, and the rounded fraction in decimal and
  // in hexadecimal, as the program writes them into bytes 1 to 5.
  m = Find(doc, "so e = 129 [^=]+= (\\d+) = `([0-9A-F]{2})`", "file-formats.md");
  if (!m.empty()) {
    // The exponent is the first of the six bytes, so the hexadecimal the step quotes must also
    // open the stored bytes quoted earlier.
    EXPECT_EQ(std::stoi(m[1]), Real6(value).Bytes()[0]);
    EXPECT_EQ(m[2].str(), bytes.substr(0, 2));
  }
  m = Find(doc, "which rounds to\\s+([0-9 ]+) = `([0-9A-F ]+)`", "file-formats.md");
  if (!m.empty()) {
    const Real6Bytes b = Real6(value).Bytes();
    std::uint64_t field = 0;
    // Byte 5 is the most significant, so the loop runs downwards: bytes 1 to 5 of 00 00 00 00 20
    // give the field 2000000000 in hexadecimal.
    for (int i = 5; i >= 1; --i) field = field << 8 | b[i];
    // The decimal number is compared with the low 39 bits only, the hexadecimal one below with all
    // 40, so the two agree only while the top bit of byte 5 is 0.
    EXPECT_EQ(std::stoull(Plain(m[1])), field & ((std::uint64_t{1} << 39) - 1));
    EXPECT_EQ(std::stoull(Plain(m[2]), nullptr, 16), field);
  }

  // The table of more examples: each value stores as its bytes and reads
  // back as itself.
  const std::regex row("\\| ((?:\u2212)?[0-9.]+) \\| `([0-9A-F ]{17})` \\|");
  int rows = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), row); it != std::sregex_iterator(); ++it, ++rows) {
    // Plain must come before strtod, which does not know U+2212. The bytes keep their spaces: six
    // pairs and five spaces are the 17 characters the pattern asks for.
    const std::string text = Plain((*it)[1]), hex = (*it)[2];
    const double v = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(Hex(Real6(static_cast<long double>(v))), hex) << text;
    // Equality is exact, so the table can hold only values that the six bytes represent without
    // rounding.
    EXPECT_EQ(Real6::FromBytes(BytesFromHex(hex)).Value(), v) << hex;
  }
  // Were the table's layout to change, the loop would run no times and check nothing; this count
  // turns that into a failure.
  EXPECT_GE(rows, 3) << "the table of examples was not found";
}

TEST(DocumentedNumbersTest, TheRangeOfTheRealIsTheProgramsOwn) {
  const std::string doc = Document("docs/file-formats.md");
  const std::smatch m = Find(doc,
                             "smallest non-zero\\s+magnitude is 2\\^\u2212128 \\(about ([0-9.]+) \u00d7 "
                             "10\\^\u2212(\\d+)\\), the largest \\(2 \u2212 2\\^\u221239\\) \u00d7 2\\^126 "
                             "\\(about ([0-9.]+) \u00d7 10\\^(\\d+)\\)",
                             "file-formats.md");
  if (m.empty()) return;
  // Both limits fit a double exactly, the largest needing just 40 significant bits, so they are
  // compared without a tolerance.
  EXPECT_EQ(Real6::Smallest().Value(), std::ldexp(1.0, -128));
  EXPECT_EQ(Real6::Largest().Value(), std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
  char text[32];
  // The document must round to two decimals as printf does: 2^-128 prints as 2.94e-39, which is
  // matched by the groups 2.94 and 39.
  std::snprintf(text, sizeof text, "%.2e", Real6::Smallest().Value());
  EXPECT_EQ(text, m[1].str() + "e-" + m[2].str());
  std::snprintf(text, sizeof text, "%.2e", Real6::Largest().Value());
  EXPECT_EQ(text, m[3].str() + "e+" + m[4].str());
}

// Runs `algarismos sweep` with the arguments a document quotes, on the
// bundled network; returns the KH and BP files.
std::pair<std::string, std::string> Sweep(const std::string& quoted) {
  // The command writes KH.TXT and BP.TXT under relative names, and both are read into the returned
  // pair before this object is destroyed.
  test::TempDirectory folder;
  std::vector<std::string> args = {"sweep"};
  std::istringstream words(quoted);
  // Splitting at white space lets the quoted command run over a line end in the document. Only the
  // bare name of the bundled network is turned into its path; the other words go through as
  // quoted.
  for (std::string w; words >> w;) args.push_back(w == "DIGITOS.RED" ? kSource + "/samples/DIGITOS.RED" : w);
  for (const char* w : {"--kh", "KH.TXT", "--bp", "BP.TXT"}) args.push_back(w);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not grow or change from here until
  // the command returns.
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(RunSweepCommand(argv), 0) << quoted;
  return {test::ReadWholeFile("KH.TXT"), test::ReadWholeFile("BP.TXT")};
}

// Each quoted line of a statistics file is the file's line there ("..."
// stands for the lines left out).
void ExpectLinesOf(const std::string& file, const std::vector<std::string>& quoted, const std::string& where) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  // The cut drops the carriage return of a DOS line end; in a line without one, find gives npos
  // and substr keeps the whole line.
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  // A failed ASSERT leaves this helper only, and the test that called it goes on to its next
  // document.
  ASSERT_EQ(lines.size(), 40u);
  ASSERT_FALSE(quoted.empty()) << where;
  std::size_t at = 0;
  for (const std::string& q : quoted) {
    if (q == "...") {
      at = lines.size() - (quoted.size() - (&q - quoted.data()) - 1);
      continue;
    }
    ASSERT_LT(at, lines.size()) << where;
    EXPECT_EQ(lines[at++], q) << where;
  }
}

TEST(DocumentedNumbersTest, TheQuotedSweepsAreWhatTheSweepWrites) {
  const std::string formats = Document("docs/file-formats.md");
  std::smatch m = Find(formats, "first\\s+lines of the KH file of `algarismos sweep ([^`]+)`", "file-formats.md");
  if (!m.empty()) {
    // The whole match, m[0], serves as the marker, so the block compared is the first one after
    // the sentence that quotes the command.
    ExpectLinesOf(Sweep(m[1]).first, BlockAfter(formats, m[0]), "file-formats.md's KH lines");
  }

  const std::string commands = Document("docs/commands.md");
  m = Find(commands, "for example,? the KH file of\\s+`algarismos sweep ([^`]+)`", "commands.md");
  if (!m.empty()) {
    ExpectLinesOf(Sweep(m[1]).first, BlockAfter(commands, m[0]), "commands.md's KH lines");
  }
}

TEST(DocumentedNumbersTest, TheQuotedDistancesAreWhatShowPrints) {
  const std::string experiments = Document("docs/experiments.md");
  const std::size_t block = experiments.find("pixels in which the digits differ");
  ASSERT_NE(block, std::string::npos) << "experiments.md no longer quotes show's distances";
  // The excerpt starts at the phrase itself, perhaps in the middle of a line, and stops at the
  // closing fence. A cut first line still matches below, since it is looked for as a part of the
  // printed text.
  std::istringstream quoted(experiments.substr(block, experiments.find("```", block) - block));
  NetworkState net;
  LoadPatternFile(net, kSource + "/samples/DIGITOS.pad");
  const std::string printed = HammingText(net.patterns);
  int lines = 0;
  for (std::string line; std::getline(quoted, line); ++lines)
    if (line.find("...") == std::string::npos) {
      // The added newline makes a quoted line reach the end of the printed one, so a row cut short
      // at the right does not pass.
      EXPECT_NE(printed.find(line + "\n"), std::string::npos) << "show prints no line\n"
                                                              << line << "\nbut\n"
                                                              << printed;
    }
  EXPECT_GE(lines, 3);
}

TEST(DocumentedNumbersTest, TheQuotedPixelCountsAreTheNoiseLevelsOwn) {
  const std::string screens = Document("docs/screens.md");
  std::smatch m = Find(screens, "\\((\\d+)\\s+%\\s+inverts\\s+(\\d+)\\s+cells\\)", "screens.md");
  if (!m.empty()) {
    EXPECT_EQ(NoisyPixelCount(std::stoi(m[1])), std::stoi(m[2]));
  }
  const std::string experiments = Document("docs/experiments.md");
  m = Find(experiments, "\\((\\d+)\\s+gives\\s+(\\d+)\\s+pixels,\\s+(\\d+)\\s+gives\\s+(\\d+)\\)", "experiments.md");
  if (!m.empty()) {
    EXPECT_EQ(NoisyPixelCount(std::stoi(m[1])), std::stoi(m[2]));
    EXPECT_EQ(NoisyPixelCount(std::stoi(m[3])), std::stoi(m[4]));
  }
  m = Find(experiments, "flips\\s+exactly\\s+k\\s+=\\s+0\\.\\.(\\d+)\\s+distinct\\s+pixels", "experiments.md");
  if (!m.empty()) {
    // The document gives k as a range from 0, and its upper end must be the pixel count at level
    // 30.
    EXPECT_EQ(NoisyPixelCount(30), std::stoi(m[1]));
  }
}

// Runs a command of the program in-process, its words as typed.
int RunInProcess(std::vector<std::string> args, int (*command)(std::span<char* const>)) {
  // args is taken by value, so the command gets writable words that live until it returns.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return command(argv);
}

// A PNG's width and height, from its header chunk.
std::pair<int, int> PngSize(const std::string& png) {
  // A PNG opens with 8 bytes of signature and 8 of chunk length and type; width and height follow
  // at 16 and 20, four bytes each, so 24 bytes are the least that hold both.
  if (png.size() < 24) return {0, 0};
  auto word = [&](std::size_t at) {
    int v = 0;
    // The numbers are big-endian: 00 00 03 20 gives 800. Without the cast, a byte from 80 up could
    // be sign-extended and spoil the bits above it.
    for (std::size_t i = at; i < at + 4; ++i) v = v << 8 | static_cast<unsigned char>(png[i]);
    return v;
  };
  return {word(16), word(20)};
}

TEST(DocumentedNumbersTest, TheQuotedChartSizesAreTheChartsOwn) {
  const std::string experiments = Document("docs/experiments.md");
  std::smatch m = Find(experiments, "draws a chart, (\\d+)\\s+by\\s+(\\d+) pixels", "experiments.md");
  if (!m.empty()) {
    EXPECT_EQ(std::stoi(m[1]), kFigureWidth);
    EXPECT_EQ(std::stoi(m[2]), kFigureHeight);
  }
  test::TempDirectory folder;
  std::string trace = "iteration,digit,alfa,quadratic_error,hit\n";
  // Only the iteration changes from row to row; the first is "1,1,0.5,0.5,1".
  for (int i = 1; i <= 200; ++i) trace += std::to_string(i) + ",1,0.5,0.5,1\n";
  SaveFileBytes("trace.csv", trace);
  m = Find(experiments, "`plot curve` draws[^`]+`algarismos\\s+train --trace`\\),\\s+(\\d+)\\s+by\\s+(\\d+)\\s+pixels",
           "experiments.md");
  if (!m.empty()) {
    // ASSERT, because without a successful run there is no chart to measure.
    ASSERT_EQ(RunInProcess({"plot", "curve", "--trace", "trace.csv", "--out", "curve.png"}, RunPlotCommand), 0);
    EXPECT_EQ(PngSize(test::ReadWholeFile("curve.png")), std::pair(std::stoi(m[1]), std::stoi(m[2])));
  }
  m = Find(experiments,
           "draws them, (\\d+) pixels wide and as tall as the maps\\s+need \\((\\d+) for the bundled network, "
           "(\\d+) with\\s+`--patterns`\\)",
           "experiments.md");
  // The sentence quotes one width and two heights, so m[1] is used for both pictures, m[2] for the
  // network alone and m[3] for the one with patterns.
  if (!m.empty()) {
    const std::string net = kSource + "/samples/DIGITOS.RED", patterns = kSource + "/samples/DIGITOS.pad";
    ASSERT_EQ(RunInProcess({"show", net, "--plot", "alone.png"}, RunShowCommand), 0);
    ASSERT_EQ(RunInProcess({"show", net, "--patterns", patterns, "--plot", "with.png"}, RunShowCommand), 0);
    EXPECT_EQ(PngSize(test::ReadWholeFile("alone.png")), std::pair(std::stoi(m[1]), std::stoi(m[2])));
    EXPECT_EQ(PngSize(test::ReadWholeFile("with.png")), std::pair(std::stoi(m[1]), std::stoi(m[3])));
  }
}

}  // namespace
}  // namespace alg
