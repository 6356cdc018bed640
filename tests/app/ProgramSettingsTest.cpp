/*
 * Checks how the program's own options and environment variables become ProgramSettings.
 * ReadSettings parses the words against kProgramOptions, then hands ReadProgramSettings the result
 * and a lookup that answers from a map, so the tests set no real environment variable. An option
 * wins over its variable, a setting given by neither keeps its default, and a refused value comes
 * back as a complaint that says where it came from or what it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace alg {
namespace {

struct Read {
  std::optional<std::string> complaint;
  ProgramSettings settings;
};

Read ReadSettings(std::vector<std::string> words, std::map<std::string, std::string> env = {}) {
  static char program[] = "algarismos";
  std::vector<char*> argv{program};
  for (auto& w : words) argv.push_back(w.data());
  ParsedOptions options;
  Read r;
  r.complaint = ParseOptions(argv, kProgramOptions, options);
  // Words that do not parse are reported as they are, with the settings still at their defaults.
  if (r.complaint) return r;
  r.complaint = ReadProgramSettings(
      options,
      [&](const char* name) -> const char* {
        // A name missing from the map gives a null pointer, as getenv does for an unset variable,
        // which is not the same as an empty string. The pointer returned leads into env, which
        // lasts until ReadSettings returns.
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      r.settings);
  return r;
}

TEST(ProgramSettings, NothingGivenKeepsTheDefaults) {
  const Read r = ReadSettings({});
  ASSERT_FALSE(r.complaint) << *r.complaint;
  EXPECT_FALSE(r.settings.seed);
  EXPECT_EQ(r.settings.pace.text, TrainingPace{}.text);
  EXPECT_EQ(r.settings.pace.graph, TrainingPace{}.graph);
  EXPECT_EQ(r.settings.graphics.adapter, AdapterChoice::Auto);
}

TEST(ProgramSettings, SeedPacesAndGraphicsFromOptionsAndVariables) {
  // A variable left empty counts as not given, so the last row keeps the default text pace. Its
  // graph pace of 1000000 is taken, while BadValuesAreNamed has 1000001 refused.
  const struct {
    std::vector<std::string> words;
    std::map<std::string, std::string> env;
    unsigned text, graph;
  } cases[] = {
      {{"--text-pace", "0", "--graph-pace=7"}, {}, 0, 7},
      {{}, {{"ALGARISMOS_TEXT_PACE", "200"}, {"ALGARISMOS_GRAPH_PACE", "0"}}, 200, 0},
      // The option wins, even over a variable it would refuse.
      {{"--text-pace=5"}, {{"ALGARISMOS_TEXT_PACE", "fast"}, {"ALGARISMOS_GRAPH_PACE", "9"}}, 5, 9},
      {{"--graph-pace", "1000000"}, {{"ALGARISMOS_TEXT_PACE", ""}}, TrainingPace{}.text, 1000000},
  };
  for (const auto& c : cases) {
    const Read r = ReadSettings(c.words, c.env);
    ASSERT_FALSE(r.complaint) << *r.complaint;
    EXPECT_EQ(r.settings.pace.text, c.text);
    EXPECT_EQ(r.settings.pace.graph, c.graph);
  }
  // hologram is refused when the variable stands alone, but here --graphics is given and the
  // variable's value is not judged.
  const Read seeded = ReadSettings({"--seed", "12345", "--graphics", "cells", "--graphics-dir=/fonts"},
                                   {{"ALGARISMOS_GRAPHICS", "hologram"}});
  ASSERT_FALSE(seeded.complaint) << *seeded.complaint;
  EXPECT_EQ(seeded.settings.seed, 12345u);
  EXPECT_EQ(seeded.settings.graphics.adapter, AdapterChoice::Cells);
  EXPECT_EQ(seeded.settings.graphics.driverDir, "/fonts");
}

TEST(ProgramSettings, BadValuesAreNamed) {
  const struct {
    std::vector<std::string> words;
    std::map<std::string, std::string> env;
    // A part of the complaint: the option or variable at fault, or the bad value.
    const char* named;
  } cases[] = {
      {{"--seed", "abc"}, {}, "--seed"},
      {{"--text-pace", "-1"}, {}, "--text-pace"},
      {{"--graph-pace", "1000001"}, {}, "--graph-pace"},
      {{}, {{"ALGARISMOS_TEXT_PACE", "2.5"}}, "ALGARISMOS_TEXT_PACE"},
      {{}, {{"ALGARISMOS_GRAPH_PACE", "many"}}, "ALGARISMOS_GRAPH_PACE"},
      {{"--graphics", "hologram"}, {}, "hologram"},
      {{}, {{"ALGARISMOS_GRAPHICS", "hologram"}}, "ALGARISMOS_GRAPHICS=hologram"},
  };
  for (const auto& c : cases) {
    const Read r = ReadSettings(c.words, c.env);
    ASSERT_TRUE(r.complaint) << c.named;
    EXPECT_NE(r.complaint->find(c.named), std::string::npos) << *r.complaint;
  }
}

// The screens' language comes from --lang or ALGARISMOS_LANG alone: LANG,
// LANGUAGE and LC_ALL, whatever they say, leave the default screens.
TEST(ProgramSettings, TheScreensLanguageFromTheOptionOrTheProgramsVariable) {
  // xx is no language, yet --lang=classic overrules it without a complaint.
  const struct {
    std::vector<std::string> words;
    std::map<std::string, std::string> env;
    Language language;
  } cases[] = {
      {{}, {{"LANG", "pt_BR.UTF-8"}, {"LANGUAGE", "pt_BR:pt"}, {"LC_ALL", "en_US.UTF-8"}}, Language::Classic},
      {{}, {{"ALGARISMOS_LANG", "en"}, {"LANG", "pt_BR.UTF-8"}}, Language::En},
      {{"--lang", "pt"}, {{"ALGARISMOS_LANG", "en"}}, Language::Pt},
      {{"--lang=classic"}, {{"ALGARISMOS_LANG", "xx"}}, Language::Classic},
  };
  for (const auto& c : cases) {
    const Read r = ReadSettings(c.words, c.env);
    ASSERT_FALSE(r.complaint) << *r.complaint;
    EXPECT_EQ(r.settings.language, c.language);
  }
  EXPECT_EQ(ReadSettings({"--lang", "de"}).complaint, "--lang needs classic, en or pt, not 'de'");
  EXPECT_EQ(ReadSettings({}, {{"ALGARISMOS_LANG", "pt_BR"}}).complaint,
            "ALGARISMOS_LANG needs classic, en or pt, not 'pt_BR'");
}

}  // namespace
}  // namespace alg
