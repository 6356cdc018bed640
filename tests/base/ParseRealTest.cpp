/*
 * Checks the two readers of real numbers against tables of accepted and refused texts: ParseReal
 * takes only a point as the decimal mark, ParseTypedReal a point or a comma. The last test changes
 * the process's numeric locale to show that ParseReal does not depend on it, and puts the old one
 * back before it ends.
 */
#include <stdlib.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/ParseReal.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

// The whole text must be a number: blanks may lead but not follow, and an exponent needs digits. A
// value too large for long double, such as 1e99999, is refused rather than read as infinity.
TEST(ParseRealTest, NumbersAndWhatIsNot) {
  const struct {
    const char* text;
    std::optional<long double> value;
  } kCases[] = {
      {"1", 1.0L},
      {"10", 10.0L},
      {"0.3", 0.3L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {"-2", -2.0L},
      {"+4", 4.0L},
      {"1e3", 1000.0L},
      {"2.5E-3", 2.5e-3L},
      {"1e+2", 100.0L},
      {"   0.10", 0.1L},
      {"-0.95", -0.95L},
      {"007", 7.0L},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1x", std::nullopt},
      {"1.2.3", std::nullopt},
      {"0,5", std::nullopt},
      {"1 ", std::nullopt},
      {"e3", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"- 1", std::nullopt},
      {"1e99999", std::nullopt},
  };
  // Compared exactly, so 0.3 must come out as the long double nearest to it; a value rounded to
  // double on the way would differ where long double is wider.
  for (const auto& c : kCases) EXPECT_EQ(ParseReal(c.text), c.value) << '"' << c.text << '"';
}

// What the screens read: the same numbers, and a comma as the decimal
// point, but never both marks.
TEST(ParseRealTest, TypedNumbersTakeADecimalComma) {
  const struct {
    const char* text;
    std::optional<long double> value;
  } kCases[] = {
      {"0,3", 0.3L},           {"-1,5", -1.5L},         {",5", 0.5L},           {"5,", 5.0L},
      {" 0,25", 0.25L},        {"2,5e-3", 2.5e-3L},     {"0.3", 0.3L},          {"7", 7.0L},
      {"1,2.3", std::nullopt}, {"1.2,3", std::nullopt}, {"1,,2", std::nullopt}, {"1,2,3", std::nullopt},
      {",", std::nullopt},     {"1, 5", std::nullopt},  {"x", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseTypedReal(c.text), c.value) << '"' << c.text << '"';
}

// Under a locale whose decimal separator is a comma, "0.5" is still a
// number and "0,5" still is not. The locale is built for the test when
// the machine has none installed.
TEST(ParseRealTest, IndependentOfTheLocale) {
  // Kept as a copy, because later setlocale calls may overwrite the string the pointer leads to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool found = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr;
  const test::ScratchFolder scratch("algarismos-locale");
  const std::string folder = scratch.path().string();
  if (!found && std::filesystem::exists("/usr/share/i18n/locales/pt_BR")) {
    if (std::system(("localedef -i pt_BR -f UTF-8 " + folder + "/pt_BR.UTF-8 >/dev/null 2>&1").c_str()) == 0) {
      ::setenv("LOCPATH", folder.c_str(), 1);
      // Asked again now that LOCPATH leads to the folder with the locale just built.
      found = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr;
    }
  }
  if (found) {
    // Makes sure the comma is really in force; otherwise the checks below would prove nothing.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ParseReal("0.5"), 0.5L);
    EXPECT_EQ(ParseReal("-1.25e1"), -12.5L);
    EXPECT_EQ(ParseReal("0,5"), std::nullopt);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  ::unsetenv("LOCPATH");
  // Last, because GTEST_SKIP returns from the test and would leave the locale and LOCPATH as they
  // were changed.
  if (!found) GTEST_SKIP() << "no locale with a decimal comma";
}

}  // namespace
}  // namespace alg
