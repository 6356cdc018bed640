// A written digit onto the 6x9 grid: cropped to its ink wherever it lies
// in the picture, its aspect kept, centred, each cell its area's mean ink.
#include <gtest/gtest.h>

#include "handwriting/Hands.h"
#include "handwriting/Resampling.h"

namespace alg {
namespace {

// A picture of width x height paper with a drawing ('#' full ink) at
// (left, top), each of its pixels made scale x scale.
Picture Place(const std::vector<std::string>& drawing, int width, int height, int left, int top, int scale = 1,
              int level = kFullInk) {
  Picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
  for (std::size_t y = 0; y < drawing.size() * std::size_t(scale); ++y)
    for (std::size_t x = 0; x < drawing[0].size() * std::size_t(scale); ++x)
      if (drawing[y / std::size_t(scale)][x / std::size_t(scale)] == '#')
        p.ink[(std::size_t(top) + y) * std::size_t(width) + std::size_t(left) + x] = std::uint8_t(level);
  return p;
}

std::string Rows(const std::optional<Pattern>& p) {
  if (!p) return "no pattern";
  std::string out;
  for (std::size_t k = 0; k < p->size(); ++k)
    out += std::string((*p)[k] == kInk ? "#" : ".") + (k % 6 == 5 ? "\n" : "");
  return out;
}

const std::string kBarAlone = "..##..\n..##..\n..##..\n..##..\n..##..\n..##..\n..##..\n..##..\n..##..\n";
const std::string kLyingBar = "......\n......\n......\n......\n######\n......\n......\n......\n......\n";
const std::vector<std::string> kSeven = {"######", ".....#", "....#.", "...#..", "..#...",
                                         "..#...", ".#....", ".#....", ".#...."};
const std::string kSevenRows = "######\n.....#\n....#.\n...#..\n..#...\n..#...\n.#....\n.#....\n.#....\n";

TEST(ResamplingTest, TheDigitKeepsItsAspectAndIsCentredWhereverItLies) {
  const std::vector<std::string> bar(27, "###");  // a "1": 3 pixels wide, 27 tall
  const std::vector<std::string> lying = {"############", "############"};
  const struct {
    const char* what;
    Picture picture;
    const std::string& grid;
  } cases[] = {
      // Stretched to the frame, the bar would fill every column.
      {"a tall bar in the picture's corner", Place(bar, 40, 40, 0, 0), kBarAlone},
      {"the same bar off to the right", Place(bar, 40, 40, 30, 5), kBarAlone},
      {"a bar lying down, at the bottom", Place(lying, 40, 40, 3, 38), kLyingBar},
      {"a seven, pixel for cell", Place(kSeven, 6, 9, 0, 0), kSevenRows},
      {"the seven three times as large, off centre", Place(kSeven, 50, 40, 31, 2, 3), kSevenRows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Rows(ResampleDigit(c.picture)), c.grid);
  }
  EXPECT_EQ(Rows(ResampleDigit(Picture{5, 5, std::vector<std::uint8_t>(25)})), "no pattern");
}

TEST(ResamplingTest, ACellIsInkFromTheThresholdsShareOfFullInk) {
  const std::vector<std::string> block(9, "######");
  const struct {
    int level;
    double threshold;
    bool ink;
  } cases[] = {
      {102, 0.4, true},  // 0.4 of 255
      {101, 0.4, false},
      {77, 0.3, true},
      {76, 0.3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const auto grid = ResampleDigit(Place(block, 6, 9, 0, 0, 1, c.level), c.threshold);
    ASSERT_TRUE(grid);
    for (const std::int8_t cell : *grid) EXPECT_EQ(cell, c.ink ? kInk : kBackground);
  }
}

TEST(HandsTest, HandKHoldsTheKthDigitOfEachClassAndTheRestIsCounted) {
  std::vector<WrittenDigit> digits;
  // Two rounds of the ten digits (digit d a bar of d + 1 + round pixels),
  // then a third 5 and a third 3 without ink.
  for (int round = 0; round < 2; ++round)
    for (int d = 0; d < kDigits; ++d) {
      const std::vector<std::string> bar(std::size_t(d + 1) + std::size_t(round), "#");
      digits.push_back({Place(bar, 3, 12, 1, 0), d});
    }
  digits.push_back({Place({"#"}, 3, 3, 1, 1), 5});
  digits.push_back({Picture{3, 3, std::vector<std::uint8_t>(9)}, 3});

  const Hands all = GroupIntoHands(digits, kDefaultInkThreshold);
  ASSERT_EQ(all.hands.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t d = 0; d < kDigits; ++d)
      EXPECT_EQ(all.hands[k][d], *ResampleDigit(digits[k * kDigits + d].picture)) << k << " " << d;
  EXPECT_EQ(all.read[5], 3);
  EXPECT_EQ(all.read[3], 3);
  EXPECT_EQ(all.blank[3], 1);
  EXPECT_EQ(all.leftOver[5], 1);
  EXPECT_EQ(all.leftOver[3], 0);

  const Hands one = GroupIntoHands(digits, kDefaultInkThreshold, 1);
  ASSERT_EQ(one.hands.size(), 1u);
  EXPECT_EQ(one.hands[0], all.hands[0]);
  EXPECT_EQ(one.leftOver[0], 1);
  EXPECT_EQ(one.leftOver[5], 2);
}

}  // namespace
}  // namespace alg
