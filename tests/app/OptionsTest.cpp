/*
 * Checks the way from a batch command's words to typed values. ParseOptions matches the words
 * against a table of OptionSpec and stores their text in a ParsedOptions; the readers then turn
 * that text into seeds, counts, ranges, reals and file names, or return a Complaint that says what
 * is wrong. The table of readers fills in the stored text itself, so parsing plays no part there.
 * The last tests cover the suggestions for mistyped names and the help that CommandUsage builds
 * from option tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExperimentSupport.h"
#include "app/Options.h"
#include "net/Training.h"
#include "plot/Figure.h"

namespace alg {
namespace {

// seed and sed share the beginning se, so --s could mean either while --see can only mean seed.
// --help and --version are not listed here, yet the parser knows them.
constexpr OptionSpec kSpecs[] = {{"net", true}, {"seed", true}, {"sed", true}, {"json", false}};

struct Parsed {
  std::optional<std::string> complaint;
  ParsedOptions options;
};

// argv points into the strings of words, which end with this call, while the tests read the
// options after it; ParsedOptions therefore has to hold text of its own.
Parsed Parse(std::vector<std::string> words) {
  static char command[] = "cmd";
  std::vector<char*> argv{command};
  for (auto& w : words) argv.push_back(w.data());
  Parsed p;
  p.complaint = ParseOptions(argv, kSpecs, p.options);
  return p;
}

TEST(OptionsTest, ValuesInBothFormsFlagsAndHelp) {
  const Parsed p = Parse({"--net", "A.RED", "--seed=7", "--json", "--help"});
  ASSERT_FALSE(p.complaint) << *p.complaint;
  EXPECT_EQ(p.options.Get("net"), "A.RED");
  EXPECT_EQ(p.options.Get("seed"), "7");
  EXPECT_TRUE(p.options.Has("json"));
  EXPECT_TRUE(p.options.help);
  EXPECT_EQ(p.options.Get("missing", "x"), "x");
}

TEST(OptionsTest, EveryMistakeIsNamed) {
  // A word with two dashes is not taken as the value of the option before it, so --net --json
  // leaves --net without one. In -hx the h is known and the complaint names x alone: letters after
  // a single dash are read one by one.
  const struct {
    std::vector<std::string> words;
    const char* complaint;
  } cases[] = {
      {{"--net"}, "option --net needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--json=1"}, "option --json takes no value"},
      {{"--help=1"}, "option --help takes no value"},
      {{"--seed", "1", "--seed=2"}, "option --seed given twice"},
      {{"--net", "--json"}, "option --net needs a value"},  // the value forgotten
      {{"--s=1"}, "option --s is ambiguous (--seed, --sed)"},
      {{"-x"}, "unknown option -x"},
      {{"-hx"}, "unknown option -x"},
      {{"--version=1"}, "option --version takes no value"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.words);
    ASSERT_TRUE(p.complaint) << c.complaint;
    EXPECT_EQ(*p.complaint, c.complaint);
  }
}

// An option that repeats keeps every value in order, under any spelling
// of its name, while one that does not is still refused a second time;
// its help says it may be given more than once.
TEST(OptionsTest, ARepeatedOptionKeepsEveryValue) {
  // The last true lets patterns repeat; out leaves that field at its default and may be given
  // once.
  constexpr OptionSpec kRepeating[] = {{"patterns", true, "FILE", "a file", Need::Required, true}, {"out", true}};
  static char command[] = "cmd";
  auto parse = [&](std::vector<std::string> words, ParsedOptions& out) {
    std::vector<char*> argv{command};
    for (auto& w : words) argv.push_back(w.data());
    return ParseOptions(argv, kRepeating, out);
  };
  ParsedOptions p;
  // --pat is a unique beginning of patterns, so its value joins the others under the full name,
  // and the second A.pad is kept as a value of its own.
  ASSERT_FALSE(parse({"--patterns", "A.pad", "--out", "x", "--pat=B.pad", "--patterns", "A.pad"}, p));
  EXPECT_EQ(p.All("patterns"), (std::vector<std::string>{"A.pad", "B.pad", "A.pad"}));
  EXPECT_EQ(p.Get("patterns"), "A.pad");
  EXPECT_EQ(p.All("out"), std::vector<std::string>{"x"});
  EXPECT_TRUE(p.All("none").empty());
  std::vector<std::string> files;
  EXPECT_FALSE(ReadFileNames(p, "patterns", files));
  EXPECT_EQ(files.size(), 3u);
  ParsedOptions empty;
  // An empty value after the equals sign passes ParseOptions, which asks only that there be one;
  // ReadFileNames is what refuses it.
  ASSERT_FALSE(parse({"--patterns", "A.pad", "--patterns="}, empty));
  EXPECT_EQ(*ReadFileNames(empty, "patterns", files), "--patterns needs a file name");
  ParsedOptions twice;
  EXPECT_EQ(*parse({"--out", "x", "--out", "y"}, twice), "option --out given twice");
  EXPECT_NE(CommandUsage({"cmd", "", kRepeating}).find("a file (required; may be given more than once)"),
            std::string::npos);
}

TEST(OptionsTest, ShortHelpAndVersion) {
  // A lone dash is a value rather than an option, and --vers below is enough to name --version.
  const Parsed p = Parse({"-h", "-V", "--net", "-"});
  ASSERT_FALSE(p.complaint) << *p.complaint;
  EXPECT_TRUE(p.options.help);
  EXPECT_TRUE(p.options.version);
  EXPECT_EQ(p.options.Get("net"), "-");  // standard output, as a value
  EXPECT_TRUE(Parse({"--vers"}).options.version);
}

TEST(OptionsTest, ParsesAgainAfterAnEarlierRunAndKeepsOperands) {
  // The result is dropped: what matters is that a second parse follows a first in the same process
  // and must not carry on from where that one stopped.
  Parse({"--net", "x"});
  // The first operand ends the options, so --net and y after rest are kept as operands.
  const Parsed p = Parse({"--seed", "3", "rest", "--net", "y"});
  ASSERT_FALSE(p.complaint);
  EXPECT_EQ(p.options.Get("seed"), "3");
  EXPECT_EQ(p.options.operands, (std::vector<std::string>{"rest", "--net", "y"}));
}

TEST(OptionsTest, AUniqueBeginningNamesTheOption) {
  const Parsed p = Parse({"--n", "A.RED", "--see=3", "--j"});
  ASSERT_FALSE(p.complaint) << *p.complaint;
  EXPECT_EQ(p.options.Get("net"), "A.RED");
  EXPECT_EQ(p.options.Get("seed"), "3");
  EXPECT_TRUE(p.options.Has("json"));
  // Shortened and full names count as the same option, and the complaints give the full name.
  EXPECT_EQ(*Parse({"--n=1", "--net=2"}).complaint, "option --net given twice");
  EXPECT_EQ(*Parse({"--n"}).complaint, "option --net needs a value");
  EXPECT_EQ(*Parse({"--j=1"}).complaint, "option --json takes no value");
}

TEST(OptionsTest, AValueStartingWithDashesOnlyAfterTheEqualsSign) {
  // After a space, -5 is still a value because it has one dash; --json as a value needs the equals
  // sign, and then does not set the flag.
  const Parsed p = Parse({"--net=--json", "--seed", "-5"});
  ASSERT_FALSE(p.complaint) << *p.complaint;
  EXPECT_EQ(p.options.Get("net"), "--json");
  EXPECT_EQ(p.options.Get("seed"), "-5");
  EXPECT_FALSE(p.options.Has("json"));
}

TEST(OptionsTest, SeedsCoverTheGeneratorsWholeRange) {
  EXPECT_EQ(ParseSeed("0"), 0u);
  // This is 2 to the power 64 less 1. One more must be refused rather than wrap round to 0, and so
  // must a sign or a blank after the digits.
  EXPECT_EQ(ParseSeed("18446744073709551615"), 18446744073709551615u);
  for (const char* bad : {"", "-1", "18446744073709551616", "+3", "0x10", "7 "}) EXPECT_FALSE(ParseSeed(bad)) << bad;
}

TEST(OptionsTest, WholeNumbersInRange) {
  EXPECT_EQ(ParseWholeNumber("20000", 1, 20000), 20000);
  EXPECT_EQ(ParseWholeNumber("-3", -5, 5), -3);
  for (const char* bad : {"", "20001", "0", "1.5", "12abc", " 3"}) EXPECT_FALSE(ParseWholeNumber(bad, 1, 20000)) << bad;
}

// Every reader on its option's text: the value it sets, or its complaint;
// an absent option leaves the value alone.
TEST(OptionsTest, ReadersTakeTheirRangeAndNameWhatIsWrong) {
  using Reader = std::function<Complaint(const ParsedOptions&, std::string&)>;
  // Turns a reader of Real6 into a Reader. The value starts at 99, so 99.000000 in the table means
  // that a refused text left it alone; to_string writes six decimals, hence 0.250000 for 0.25.
  auto real = [](std::function<Complaint(const ParsedOptions&, Real6&)> read) -> Reader {
    return [read](const ParsedOptions& p, std::string& shown) {
      Real6 v = 99.0L;
      auto c = read(p, v);
      shown = std::to_string(static_cast<double>(v.Value()));
      return c;
    };
  };
  const Reader seed = [](const ParsedOptions& p, std::string& shown) {
    std::optional<std::uint64_t> v;
    auto c = ReadSeed(p, v);
    shown = v ? std::to_string(*v) : "none";
    return c;
  };
  // -7 lies outside 1 to 32767, so finding it afterwards shows that a refused text wrote nothing.
  const Reader count = [](const ParsedOptions& p, std::string& shown) {
    int v = -7;
    auto c = ReadCount(p, "samples", 1, 32767, v);
    shown = std::to_string(v);
    return c;
  };
  // A single number sets both ends, 4 giving 4..4. After 5..2 both must still be -7, so the reader
  // may not store the first end before it has checked the pair.
  const Reader range = [](const ParsedOptions& p, std::string& shown) {
    int a = -7, b = -7;
    auto c = ReadCountRange(p, "hidden", 1, 10, a, b);
    shown = std::to_string(a) + ".." + std::to_string(b);
    return c;
  };
  // This reader writes straight into shown, and the table expects the name there even when its
  // type is refused, as with chart.jpg.
  const Reader picture = [](const ParsedOptions& p, std::string& shown) {
    auto c = ReadPictureName(p, "plot", shown);
    return c;
  };
  const Reader noise = real(ReadNoise), uref = real(ReadUref);
  const Reader alfa = real([](const ParsedOptions& p, Real6& v) { return ReadReal(p, "alfa", v); });
  // read refers to the readers above, which outlive the table. complaint need only occur within
  // the reader's message, so some rows give just the telling part.
  const struct {
    const char* name;
    const Reader& read;
    std::string text;
    std::string value;      // what the reader leaves
    const char* complaint;  // nullptr: taken
  } cases[] = {
      {"seed", seed, "18446744073709551615", "18446744073709551615", nullptr},
      {"seed", seed, "9223372036854775808", "9223372036854775808", nullptr},
      {"seed", seed, "18446744073709551616", "none",
       "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {"seed", seed, "-1", "none", "--seed needs a whole number"},
      {"noise", noise, "30", "30.000000", nullptr},
      {"noise", noise, "0", "0.000000", nullptr},
      {"noise", noise, "30.5", "99.000000", "--noise needs a number from 0 to 30, not '30.5'"},
      {"noise", noise, "1e300", "99.000000", "--noise needs a number from 0 to 30, not '1e300'"},
      {"noise", noise, "", "99.000000", "--noise needs a number from 0 to 30, not ''"},
      {"uref", uref, "-1", "-1.000000", nullptr},
      {"uref", uref, "2", "99.000000", "--uref needs a number from -1 to 1, not '2'"},
      {"uref", uref, "0,5", "99.000000", "--uref needs a number from -1 to 1, not '0,5'"},
      {"alfa", alfa, "0.25", "0.250000", nullptr},
      {"alfa", alfa, "fast", "99.000000", "--alfa needs a number, not 'fast'"},
      {"alfa", alfa, "1e40", "99.000000", "--alfa 1e40 is beyond the range of the network's reals"},
      {"samples", count, "32767", "32767", nullptr},
      {"samples", count, "0", "-7", "--samples needs a whole number from 1 to 32767, not '0'"},
      {"samples", count, "12abc", "-7", "not '12abc'"},
      {"hidden", range, "4", "4..4", nullptr},
      {"hidden", range, "2..6", "2..6", nullptr},
      {"hidden", range, "5..2", "-7..-7", "--hidden needs a whole number from 1 to 10 or a range"},
      {"hidden", range, "0..3", "-7..-7", "not '0..3'"},
      {"plot", picture, "chart.PNG", "chart.PNG", nullptr},
      {"plot", picture, "chart.jpg", "chart.jpg",
       "--plot chart.jpg is not a type of chart the program writes (it writes .png, .svg or .pdf)"},
      {"plot", picture, "slides.Pdf", "slides.Pdf", nullptr},
      {"plot", picture, "chart", "chart", "is not a type of chart"},
      {"plot", picture, "", "", "--plot needs a file name"},
  };
  for (const auto& c : cases) {
    ParsedOptions given;
    // The text goes in under the option's full name without ParseOptions, so a reader can be given
    // any text, even an empty one.
    given.values[c.name] = c.text;
    std::string shown;
    const Complaint complaint = c.read(given, shown);
    EXPECT_EQ(shown, c.value) << c.name << " " << c.text;
    if (c.complaint == nullptr) {
      EXPECT_FALSE(complaint) << c.name << " " << c.text << ": " << *complaint;
    } else {
      ASSERT_TRUE(complaint) << c.name << " " << c.text;
      EXPECT_NE(complaint->find(c.complaint), std::string::npos) << *complaint;
    }
    std::string untouched = "kept";
    EXPECT_FALSE(c.read(ParsedOptions{}, untouched)) << c.name;
  }
}

// A mistyped name is offered the one it is close to, and nothing when
// none is or two are.
TEST(OptionsTest, CloseNamesOfMistypedWords) {
  const std::vector<std::string> commands = {"samples", "eval", "sweep", "show", "noise", "train", "terminal"};
  // eavl has four letters and may be one change away; it reaches eval because two swapped
  // neighbours count as one. sw and ter are unique beginnings, while s begins samples, sweep and
  // show alike.
  const struct {
    const char* word;
    const char* close;  // nullptr: none
  } cases[] = {
      {"evl", "eval"},    {"eavl", "eval"},  {"sweeep", "sweep"}, {"smaples", "samples"},
      {"trian", "train"}, {"sw", "sweep"},   {"ter", "terminal"}, {"xyzzy", nullptr},
      {"s", nullptr},     {"shwe", nullptr}, {"", nullptr},       {"nose", "noise"},
  };
  for (const auto& c : cases) {
    const auto close = CloseName(c.word, commands);
    if (c.close == nullptr) {
      EXPECT_FALSE(close) << c.word << " -> " << *close;
    } else {
      EXPECT_EQ(close.value_or("(none)"), c.close) << c.word;
    }
  }
  // Words of five letters or more may be two apart, shorter ones one; two
  // names equally close are no suggestion, unless a closer one follows.
  const std::vector<std::string> options = {"alfa", "seen", "seek", "seed", "samples"};
  // alpha reaches alfa by two changes, f for p and h dropped, which five letters allow; alph needs
  // two as well but has only four letters. seex is one change from seen, seek and seed, so none is
  // offered, while seedd is nearer to seed than to the others.
  const struct {
    const char* word;
    const char* close;
  } near[] = {
      {"alpha", "alfa"}, {"alph", nullptr}, {"seex", nullptr}, {"seedd", "seed"}, {"sam", "samples"},
  };
  for (const auto& c : near)
    EXPECT_EQ(CloseName(c.word, options).value_or("(none)"), c.close ? c.close : "(none)") << c.word;
}

// The marks of an option's help stand for the values the program uses.
TEST(OptionsTest, TheHelpsMarksGiveTheProgramsOwnValues) {
  constexpr OptionSpec kMarked[] = {{"plot", true, "FILE", "a chart: {pictures}"},
                                    {"alfa", true, "A", "the rate (default {alfa})"}};
  const std::string usage = CommandUsage({"cmd", "", kMarked});
  EXPECT_NE(usage.find("a chart: " + PictureTypesText()), std::string::npos) << usage;
  EXPECT_NE(usage.find("the rate (default " + FormatSetting(kDefaultAlfaBase) + ")"), std::string::npos) << usage;
  EXPECT_EQ(usage.find('{'), std::string::npos) << usage;
}

// Each command's --help names every option of its table, and says of each
// that takes a value its default or that it is required; its lines fit
// an 80-column terminal.
TEST(OptionsTest, EveryCommandsHelpListsEachOptionWithItsDefault) {
  std::vector<const CommandHelp*> helps;
  for (const BatchCommand& c : BatchCommands()) helps.insert(helps.end(), c.helps.begin(), c.helps.end());
  // Keeps the loop below from passing on an empty or much shortened table.
  ASSERT_GE(helps.size(), 10u);
  for (const CommandHelp* command : helps) {
    const std::string usage = CommandUsage(*command);
    EXPECT_NE(usage.find("-h, --help"), std::string::npos) << command->who;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << command->who << ":\n" << line;
    EXPECT_EQ(usage.find('{'), std::string::npos) << command->who << ": a mark left in\n" << usage;
    for (const OptionSpec& o : command->options) {
      // The blank at the end makes the whole name match, so that an option cannot be found inside
      // a longer one that begins with it.
      const std::string line = "--" + std::string(o.name) + (o.value ? " " + std::string(o.value) : "") + " ";
      EXPECT_NE(usage.find(line), std::string::npos) << command->who << " " << line;
      ASSERT_NE(o.help, nullptr) << command->who << " --" << o.name;
      if (o.hasValue) {
        EXPECT_TRUE(std::string(o.help).find("default") != std::string::npos || o.need == Need::Required)
            << command->who << " --" << o.name << ": " << o.help;
      }
    }
  }
}

}  // namespace
}  // namespace alg
