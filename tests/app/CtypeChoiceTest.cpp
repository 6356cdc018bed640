/*
 * Checks ChooseCtype through tables of made-up locale settings, passing in the variable, the
 * requested name, whether it loaded and its codeset, so the outcome doesn't depend on the
 * machine's locales. The first test covers the decision, the second the command suggested on a
 * refusal.
 */
#include <gtest/gtest.h>

#include "app/Interactive.h"

namespace alg {
namespace {

TEST(CtypeChoice, UsesUtf8OrStopsWithAMessage) {
  // Failing to load doesn't settle the matter: pt_BR.UTF-8 falls back to C.UTF-8, while plain
  // pt_BR, which doesn't name UTF-8, is refused.
  const struct {
    const char* variable;
    const char* requested;
    bool loaded;
    const char* codeset;
    bool ok, useCUtf8;
  } cases[] = {
      {"LANG", "pt_BR.UTF-8", true, "UTF-8", true, false},
      {"LC_ALL", "C.UTF-8", true, "UTF-8", true, false},
      {"", "", true, "ANSI_X3.4-1968", true, true},  // nothing asked for
      {"LC_CTYPE", "C", true, "ANSI_X3.4-1968", true, true},
      {"LC_ALL", "POSIX", true, "ANSI_X3.4-1968", true, true},
      {"LANG", "pt_BR.UTF-8", false, "", true, true},  // asked for, not installed
      {"LC_CTYPE", "de_DE.utf8", false, "", true, true},
      {"LANG", "pt_BR.ISO-8859-1", true, "ISO-8859-1", false, false},
      {"LC_ALL", "pt_BR", false, "", false, false},
  };
  for (const auto& c : cases) {
    const CtypeChoice choice = ChooseCtype(c.variable, c.requested, c.loaded, c.codeset);
    EXPECT_EQ(choice.ok, c.ok) << c.requested;
    EXPECT_EQ(choice.useCUtf8, c.useCUtf8) << c.requested;
    if (!c.ok) {
      EXPECT_NE(choice.message.find(c.requested), std::string::npos) << choice.message;
      EXPECT_NE(choice.message.find("UTF-8"), std::string::npos) << choice.message;
    }
  }
}

// The advice must work with the variables actually set: LC_CTYPE=... does
// nothing under LC_ALL, and overrides LANG.
TEST(CtypeChoice, AdvisesTheVariableThatIsHeard) {
  const struct {
    const char* variable;
    const char* advice;
  } cases[] = {
      {"LC_ALL", "LC_ALL=C.UTF-8 algarismos"},
      {"LC_CTYPE", "LC_CTYPE=C.UTF-8 algarismos"},
      {"LANG", "LC_CTYPE=C.UTF-8 algarismos"},
  };
  for (const auto& c : cases) {
    const CtypeChoice choice = ChooseCtype(c.variable, "pt_BR.ISO-8859-1", true, "ISO-8859-1");
    // The message checks below only make sense for a refusal, so an accepted case ends the test
    // here.
    ASSERT_FALSE(choice.ok);
    EXPECT_NE(choice.message.find(c.advice), std::string::npos) << choice.message;
    EXPECT_NE(choice.message.find(std::string("(from ") + c.variable + ")"), std::string::npos) << choice.message;
  }
}

}  // namespace
}  // namespace alg
