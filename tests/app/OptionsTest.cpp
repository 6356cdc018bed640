#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace alg {
namespace {

constexpr OptionSpec kSpecs[] = {{"net", true}, {"seed", true}, {"sed", true}, {"json", false}};

struct Parsed {
  std::optional<std::string> complaint;
  ParsedOptions options;
};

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
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.words);
    ASSERT_TRUE(p.complaint) << c.complaint;
    EXPECT_EQ(*p.complaint, c.complaint);
  }
}

TEST(OptionsTest, ParsesAgainAfterAnEarlierRunAndKeepsOperands) {
  Parse({"--net", "x"});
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
  EXPECT_EQ(*Parse({"--n=1", "--net=2"}).complaint, "option --net given twice");
  EXPECT_EQ(*Parse({"--n"}).complaint, "option --net needs a value");
  EXPECT_EQ(*Parse({"--j=1"}).complaint, "option --json takes no value");
}

TEST(OptionsTest, AValueStartingWithDashesOnlyAfterTheEqualsSign) {
  const Parsed p = Parse({"--net=--json", "--seed", "-5"});
  ASSERT_FALSE(p.complaint) << *p.complaint;
  EXPECT_EQ(p.options.Get("net"), "--json");
  EXPECT_EQ(p.options.Get("seed"), "-5");
  EXPECT_FALSE(p.options.Has("json"));
}

TEST(OptionsTest, SeedsCoverTheGeneratorsWholeRange) {
  EXPECT_EQ(ParseSeed("0"), 0u);
  EXPECT_EQ(ParseSeed("18446744073709551615"), 18446744073709551615u);
  for (const char* bad : {"", "-1", "18446744073709551616", "+3", "0x10", "7 "}) EXPECT_FALSE(ParseSeed(bad)) << bad;
}

TEST(OptionsTest, WholeNumbersInRange) {
  EXPECT_EQ(ParseWholeNumber("20000", 1, 20000), 20000);
  EXPECT_EQ(ParseWholeNumber("-3", -5, 5), -3);
  for (const char* bad : {"", "20001", "0", "1.5", "12abc", " 3"}) EXPECT_FALSE(ParseWholeNumber(bad, 1, 20000)) << bad;
}

}  // namespace
}  // namespace alg
