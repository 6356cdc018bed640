#include <gtest/gtest.h>

#include "console/TooSmallNotice.h"

namespace alg {
namespace {

// The notice fits whatever is left of the terminal and names both sizes.
TEST(TooSmallNotice, FitsTheTerminalAndNamesItsSize) {
  const struct { int cols, rows; } sizes[] = {{79, 25}, {60, 20}, {30, 8}, {12, 4}, {1, 1}};
  for (const auto& z : sizes) {
    const auto lines = TooSmallNotice(z.cols, z.rows);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(int(lines.size()), z.rows) << z.cols << "x" << z.rows;
    std::string all;
    for (const auto& l : lines) {
      EXPECT_LE(int(l.size()), z.cols) << z.cols << "x" << z.rows << ": " << l;
      all += l + " ";
    }
    if (z.rows >= 8) {
      EXPECT_NE(all.find("80x25"), std::string::npos) << all;
      EXPECT_NE(all.find(std::to_string(z.cols) + "x" + std::to_string(z.rows)), std::string::npos) << all;
      EXPECT_NE(all.find("Ctrl+C"), std::string::npos) << all;
    }
  }
}

// Like every other text on the screen, the notice is Portuguese.
TEST(TooSmallNotice, SaysItInPortuguese) {
  std::string all;
  for (const auto& l : TooSmallNotice(200, 25)) all += l;
  EXPECT_EQ(all,
            "algarismos precisa de um terminal de pelo menos 80x25; este tem 200x25. "
            "Aumente a janela do terminal. Ctrl+C encerra o programa.");
}

// In the screens' language when one is asked for, wrapped the same way.
TEST(TooSmallNotice, SaysItInTheScreensLanguage) {
  const std::vector<std::string> lines = TooSmallNotice(40, 10, Language::En);
  std::string all;
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), 40u) << l;
    all += (all.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(all,
            "algarismos needs a terminal of at least 80x25; this one is 40x10. Make the terminal's window larger. "
            "Ctrl+C ends the program.");
}

}  // namespace
}  // namespace alg
