#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TrainingTrace.h"

namespace alg {
namespace {

// The comment's words come back as they were written, whatever the file
// names hold; names without blanks, line ends or quotes are written as
// they are, so a trace of such names keeps its bytes.
TEST(TrainingTraceTest, TheCommentNamesEveryFileSoThatItReadsBack) {
  const struct {
    TraceRun run;
    const char* written;  // nullptr: only read back
  } cases[] = {
      {{{"DIGITOS.pad"}, "10", "", "20000", "0.5", "1"},
       "# algarismos train patterns=DIGITOS.pad hidden=10 iterations=20000 alfa=0.5 seed=1\n"},
      {{{"a/DIGITOS.pad", "ANA.pad"}, "", "OLD.RED", "5", "0.25", "7"},
       "# algarismos train patterns=a/DIGITOS.pad patterns=ANA.pad from=OLD.RED iterations=5 alfa=0.25 seed=7\n"},
      {{{"my digits.pad", "ANA.pad"}, "", "old net.RED", "5", "0.5", "2"},
       "# algarismos train patterns=\"my digits.pad\" patterns=ANA.pad from=\"old net.RED\" iterations=5 alfa=0.5 "
       "seed=2\n"},
      {{{"a\\b.pad", "say \"hi\".pad", "back\\ slash.pad", "tab\there.pad", "line\nend.pad", "x=y.pad"},
        "3",
        "",
        "9",
        "0.5",
        "3"},
       nullptr},
  };
  for (const auto& c : cases) {
    const std::string comment = TraceComment(c.run);
    if (c.written != nullptr) {
      EXPECT_EQ(comment, c.written);
    }
    EXPECT_EQ(comment.find('\n'), comment.size() - 1) << comment;
    // As ReadTrace hands it on: the line without "# " and its end.
    const auto run = ReadTraceComment(comment.substr(2, comment.size() - 3));
    ASSERT_TRUE(run) << comment;
    EXPECT_EQ(run->patterns, c.run.patterns) << comment;
    EXPECT_EQ(run->hidden, c.run.hidden) << comment;
    EXPECT_EQ(run->from, c.run.from) << comment;
    EXPECT_EQ(run->iterations, c.run.iterations) << comment;
    EXPECT_EQ(run->alfa, c.run.alfa) << comment;
    EXPECT_EQ(run->seed, c.run.seed) << comment;
  }
  EXPECT_FALSE(ReadTraceComment("algarismos noise patterns=DIGITOS.pad"));
}

// Columns found by their names in any order and letter case; a column
// named twice is read where it first stands, the other left alone.
TEST(TrainingTraceTest, ColumnsAreFoundByNameAndTheFirstOfTwinsCounts) {
  const struct {
    const char* text;
    int iteration, digit;
    double error;
    bool hit;
  } cases[] = {
      {"iteration,digit,alfa,quadratic_error,hit\n7,3,0.5,0.25,1\n", 7, 3, 0.25, true},
      {"HIT,Quadratic error,Iteration\nno,0.75,9\n", 9, 0, 0.75, false},
      {"iteration,quadratic_error,hit,hit\n4,0.5,1,0\n", 4, 0, 0.5, true},
      {"iteration,quadratic_error,hit,iteration,digit,digit\n5,0.5,0,6,2,8\n", 5, 2, 0.5, false},
  };
  for (const auto& c : cases) {
    const Trace t = ReadTrace(c.text, "t.csv");
    ASSERT_EQ(t.rows.size(), 1u) << c.text;
    EXPECT_EQ(t.rows[0].iteration, c.iteration) << c.text;
    EXPECT_EQ(t.rows[0].digit, c.digit) << c.text;
    EXPECT_EQ(t.rows[0].quadraticError, c.error) << c.text;
    EXPECT_EQ(t.rows[0].hit, c.hit) << c.text;
  }
}

}  // namespace
}  // namespace alg
