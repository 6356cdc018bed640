#include <gtest/gtest.h>

#include "app/Interactive.h"

namespace alg {
namespace {

TEST(CtypeChoice, UsesUtf8OrStopsWithAMessage) {
  const struct {
    const char* requested;
    bool loaded;
    const char* codeset;
    bool ok, useCUtf8;
  } cases[] = {
      {"pt_BR.UTF-8", true, "UTF-8", true, false},
      {"C.UTF-8", true, "UTF-8", true, false},
      {"", true, "ANSI_X3.4-1968", true, true},  // nothing asked for
      {"C", true, "ANSI_X3.4-1968", true, true},
      {"POSIX", true, "ANSI_X3.4-1968", true, true},
      {"pt_BR.UTF-8", false, "", true, true},    // asked for, not installed
      {"de_DE.utf8", false, "", true, true},
      {"pt_BR.ISO-8859-1", true, "ISO-8859-1", false, false},
      {"pt_BR", false, "", false, false},
  };
  for (const auto& c : cases) {
    const CtypeChoice choice = ChooseCtype(c.requested, c.loaded, c.codeset);
    EXPECT_EQ(choice.ok, c.ok) << c.requested;
    EXPECT_EQ(choice.useCUtf8, c.useCUtf8) << c.requested;
    if (!c.ok) {
      EXPECT_NE(choice.message.find(c.requested), std::string::npos) << choice.message;
      EXPECT_NE(choice.message.find("UTF-8"), std::string::npos) << choice.message;
    }
  }
}

}  // namespace
}  // namespace alg
