// The Portuguese manual page is the English one translated: the same
// sections in the same order, and in each the same options, commands,
// numbers and examples, so that a change to one page that the other does
// not follow fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace alg {
namespace {

const std::string kSource = ALGARISMOS_SOURCE_DIR;

// The headings and the one placeholder written as an option, as the
// translation says them. A command's heading is its synopsis and stays as
// it is.
const std::map<std::string, std::string> kPortuguese = {
    {"NAME", "NOME"},
    {"SYNOPSIS", "SINOPSE"},
    {"DESCRIPTION", "DESCRIÇÃO"},
    {"OPTIONS", "OPÇÕES"},
    {"COMMANDS", "COMANDOS"},
    {"KEYS", "TECLAS"},
    {"Main menu", "Menu principal"},
    {"Pattern editor (menu item 1)", "Editor de padrões (item 1 do menu)"},
    {"Training (menu item 2)", "Treino (item 2 do menu)"},
    {"Operation (menu item 3)", "Operação (item 3 do menu)"},
    {"Workbench (algarismos draw)", "Bancada (algarismos draw)"},
    {"File lists", "Listas de arquivos"},
    {"Everywhere", "Em toda parte"},
    {"ENVIRONMENT", "AMBIENTE"},
    {"FILES", "ARQUIVOS"},
    {"EXIT STATUS", "ESTADO DE SAÍDA"},
    {"EXAMPLES", "EXEMPLOS"},
    {"SEE ALSO", "VEJA TAMBÉM"},
    {"--name", "--nome"},
};

std::string Portuguese(const std::string& english) {
  const auto it = kPortuguese.find(english);
  return it == kPortuguese.end() ? english : it->second;
}

// One section (.SH) or subsection (.SS) of a page: its heading, what its
// text names, and its examples' lines.
struct Section {
  std::string heading;
  std::set<std::string> options, commands, numbers;
  std::vector<std::string> examples;
};

void Collect(const std::string& line, const std::regex& pattern, int group, std::set<std::string>& into) {
  for (auto it = std::sregex_iterator(line.begin(), line.end(), pattern); it != std::sregex_iterator(); ++it)
    into.insert((*it)[group]);
}

// The page's sections, its dashes plain and its comments left out; what
// comes before the first heading (the title line) is a section of no
// heading.
std::vector<Section> Sections(const std::string& file) {
  const std::regex option("--[a-z][a-z-]*[a-z]"), command("algarismos (plot )?[a-z]+");
  // A number stands alone, not inside a word (h10, ext2): 6x9, 0.5, 1..10.
  const std::regex number("(^|[^A-Za-z0-9_.])([0-9](?:[0-9x.]*[0-9])?)");
  std::vector<Section> sections(1);
  std::istringstream in(test::ReadWholeFile(kSource + "/" + file));
  bool example = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".\\\"") || line.starts_with("'\\\"")) continue;
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
    if (line.starts_with(".SH ") || line.starts_with(".SS ")) {
      std::string heading = line.substr(4);
      if (heading.size() > 1 && heading.front() == '"' && heading.back() == '"')
        heading = heading.substr(1, heading.size() - 2);
      sections.push_back({heading, {}, {}, {}, {}});
      continue;
    }
    Section& s = sections.back();
    if (line == ".EX" || line == ".EE") {
      example = line == ".EX";
      continue;
    }
    if (example) s.examples.push_back(line);
    Collect(line, option, 0, s.options);
    Collect(line, command, 0, s.commands);
    Collect(line, number, 2, s.numbers);
  }
  EXPECT_GT(sections.size(), 10u) << file << " not read";
  return sections;
}

std::string Joined(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + " ";
  return text;
}

TEST(TranslatedManualTest, ThePortugueseManualFollowsTheEnglishOne) {
  const std::vector<Section> english = Sections("docs/algarismos.1"), portuguese = Sections("docs/algarismos.pt_BR.1");
  std::vector<std::string> translated, headings;
  for (const Section& s : english) {
    EXPECT_TRUE(s.heading.empty() || s.heading.starts_with("algarismos ") || kPortuguese.contains(s.heading))
        << "the heading \"" << s.heading << "\" has no Portuguese one in the table of this test";
    translated.push_back(Portuguese(s.heading));
  }
  for (const Section& s : portuguese) headings.push_back(s.heading);
  for (std::size_t i = 0; i < std::max(headings.size(), translated.size()); ++i)
    ASSERT_TRUE(i < headings.size() && i < translated.size() && headings[i] == translated[i])
        << "section " << i << ": the English page has \"" << (i < translated.size() ? translated[i] : "")
        << "\" where the Portuguese one has \"" << (i < headings.size() ? headings[i] : "") << "\"";
  for (std::size_t i = 0; i < english.size(); ++i) {
    const Section &en = english[i], &pt = portuguese[i];
    std::set<std::string> options;
    for (const std::string& o : en.options) options.insert(Portuguese(o));
    const std::string where = "in \"" + pt.heading + "\"";
    EXPECT_EQ(Joined(pt.options), Joined(options)) << "the options " << where;
    EXPECT_EQ(Joined(pt.commands), Joined(en.commands)) << "the commands " << where;
    EXPECT_EQ(Joined(pt.numbers), Joined(en.numbers)) << "the numbers " << where;
    EXPECT_EQ(pt.examples, en.examples) << "the examples " << where;
  }
}

}  // namespace
}  // namespace alg
