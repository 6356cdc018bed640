// The screens' language in a real terminal: asked for with --lang or
// ALGARISMOS_LANG, never by a desktop's LANG or LANGUAGE.
#include <gtest/gtest.h>

#include "e2e/TmuxSession.h"

namespace alg::e2e {
namespace {

TEST(LanguagesInTmux, TheOptionOrTheProgramsVariableAloneChoose) {
  const struct {
    std::vector<std::string> env;
    std::string arguments;
    std::string title, menu;  // the presentation's title, the menu's
    int titleColumn, menuColumn;
  } cases[] = {
      {{"ALGARISMOS_LANG=en"}, "", " Neural Networks Coursework ", " Options ", 25, 36},
      {{"LANG=pt_BR.UTF-8"}, "--lang en", " Neural Networks Coursework ", " Options ", 25, 36},
      {{"ALGARISMOS_LANG=en"}, "--lang pt", " Trabalho Prático de Redes Neurais ", " Opções ", 22, 36},
      // The first texts, as they always were.
      {{"LANG=pt_BR.UTF-8", "LANGUAGE=pt_BR:pt"}, "", " Trabalho Pråtico de Redes Neurais ", " Opçòes ", 22, 36},
      {{"LANG=en_US.UTF-8", "LANGUAGE=en"}, "", " Trabalho Pråtico de Redes Neurais ", " Opçòes ", 22, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.env.front());
    TmuxSession t;
    t.Start("tmux-256color", c.env, c.arguments);
    ASSERT_TRUE(t.WaitForText(c.titleColumn, 5, c.title));
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitForText(c.menuColumn, 10, c.menu));
    t.Keys({"Escape"});
    EXPECT_EQ(t.WaitForExit(), 0);
  }
}

TEST(LanguagesInTmux, TheWorkbenchToo) {
  const struct {
    std::vector<std::string> env;
    std::string arguments, title;
  } cases[] = {
      {{"LANG=pt_BR.UTF-8"}, "draw --lang en", "****  THE DIGITS' WORKBENCH  ****"},
      {{"ALGARISMOS_LANG=pt"}, "draw", "****  BANCADA DOS ALGARISMOS  ****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    TmuxSession t;
    t.Start("tmux-256color", c.env, c.arguments);
    ASSERT_TRUE(t.WaitFor([&](const Capture& s) { return s.Contains(c.title); }, c.title));
    t.Keys({"Escape"});
    EXPECT_EQ(t.WaitForExit(), 0);
  }
  // In Portuguese the keys' legend has its accents.
  TmuxSession t;
  t.Start("tmux-256color", {}, "draw --lang pt");
  ASSERT_TRUE(t.WaitForText(6, 25, "<L>impa   <I>nverte   <R>uído   <N>ível"));
  t.Keys({"Escape"});
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST(LanguagesInTmux, AnUnknownCodeIsAMistakeOnTheCommandLine) {
  TmuxSession t;
  t.Start("tmux-256color", {"ALGARISMOS_LANG=fr"});
  EXPECT_EQ(t.WaitForExit(), 2);
  EXPECT_NE(t.ErrorOutput().find("ALGARISMOS_LANG needs classic, en or pt, not 'fr'"), std::string::npos)
      << t.ErrorOutput();
}

}  // namespace
}  // namespace alg::e2e
