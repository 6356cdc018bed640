// The screens' language in a real terminal: asked for with --lang or
// ALGARISMOS_LANG, never by a desktop's LANG or LANGUAGE.
#include <gtest/gtest.h>

#include <fstream>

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

// A pattern file that is plainly text: the workbench under a Portuguese
// LANG is cell for cell the one without, and the note said once it is
// left follows LANG, as every message of the command line does.
TEST(LanguagesInTmux, AFilesNoteFollowsLangTheScreenDoesNot) {
  const struct {
    std::vector<std::string> env;
    const char* note;
  } cases[] = {
      {{}, "algarismos: warning: notes.pad looks like a text file, not a pattern file (540 cells of 1 and -1)"},
      {{"LANG=pt_BR.UTF-8"},
       "algarismos: aviso: notes.pad parece um arquivo de texto, não um arquivo de padrões (540 células de 1 e -1)"},
  };
  std::string first;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    TmuxSession t;
    std::ofstream(t.folder() + "/notes.pad") << std::string(540, 'a');
    t.Start("tmux-256color", c.env, "draw --patterns notes.pad --seed 1");
    ASSERT_TRUE(t.WaitFor([](const Capture& s) { return s.Text(25, 1, 34) == "****  BANCADA DOS ALGARISMOS  ****"; },
                          "the workbench"));
    const std::string cells = t.Screen().Dump();
    if (first.empty()) first = cells;
    EXPECT_EQ(cells, first);
    t.Keys({"Escape"});
    EXPECT_EQ(t.WaitForExit(), 0);
    EXPECT_NE(t.ErrorOutput().find(c.note), std::string::npos) << t.ErrorOutput();
  }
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
