/*
 * Checks how the language is chosen from an option and an environment variable's value, both
 * passed in as arguments, so the tests never touch the real environment. A usable choice has no
 * complaint; a bad code yields one that names its source.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Language.h"

namespace alg {
namespace {

TEST(Language, TheOptionElseTheVariableElseClassic) {
  struct Case {
    std::optional<std::string> option;
    const char* variable;
    Language language;
  } cases[] = {
      {std::nullopt, nullptr, Language::Classic},
      {std::nullopt, "", Language::Classic},
      {std::nullopt, "en", Language::En},
      {std::nullopt, "PT", Language::Pt},
      {"pt", "en", Language::Pt},
      {"classic", "en", Language::Classic},
      {"En", nullptr, Language::En},
  };
  for (const Case& c : cases) {
    const LanguageChoice choice = ChooseLanguage(c.option, c.variable);
    // The complaint is dereferenced only when the expectation fails, which is when there is one.
    EXPECT_FALSE(choice.complaint) << *choice.complaint;
    EXPECT_EQ(choice.language, c.language) << c.option.value_or("-") << " " << (c.variable ? c.variable : "-");
  }
}

TEST(Language, AnUnknownCodeIsAComplaintNamingWhereItCameFrom) {
  EXPECT_EQ(ChooseLanguage("fr", nullptr).complaint, "--lang needs classic, en or pt, not 'fr'");
  // A locale's name in the program's variable is no code either.
  EXPECT_EQ(ChooseLanguage(std::nullopt, "pt_BR.UTF-8").complaint,
            "ALGARISMOS_LANG needs classic, en or pt, not 'pt_BR.UTF-8'");
  // A wrong variable does not count when the option decides.
  EXPECT_FALSE(ChooseLanguage("en", "fr").complaint);
  // An empty option is a wrong code, unlike an empty variable, which counts as not set.
  EXPECT_EQ(ChooseLanguage("", nullptr).complaint, "--lang needs classic, en or pt, not ''");
}

// Ties the two directions together: each code written must parse to the language it came from.
TEST(Language, CodesReadBack) {
  for (Language l : {Language::Classic, Language::En, Language::Pt}) EXPECT_EQ(ParseLanguage(LanguageCode(l)), l);
}

}  // namespace
}  // namespace alg
