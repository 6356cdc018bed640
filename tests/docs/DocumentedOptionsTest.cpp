// Every option a command takes is named where the command's synopsis is
// written: its own usage, the manual page's heading for it and the
// synopsis in docs/.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ALGARISMOS_SOURCE_DIR;

// "algarismos plot sweep": the words of the usage's first line before its
// first option or operand.
std::string CommandWords(const CommandHelp& c) {
  std::istringstream words(std::string(c.usage));
  std::string command, w;
  while (words >> w && w.front() != '-' && w.front() != '[' && !w.starts_with("FILE"))
    command += (command.empty() ? "" : " ") + w;
  return command;
}

// The synopsis lines of `command` in the text blocks of docs/: its line
// and the indented lines that go on with it.
std::string DocsSynopsis(const std::string& command) {
  std::string synopsis;
  for (const fs::directory_entry& e : fs::directory_iterator(kSource / "docs")) {
    if (e.path().extension() != ".md") continue;
    std::istringstream in(test::ReadWholeFile(e.path().string()));
    bool text = false, inside = false;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("```")) {
        text = !text && line == "```text";
        inside = false;
        continue;
      }
      if (!text) continue;
      if (line.starts_with(command + " ")) {
        inside = true;
      } else if (!line.starts_with(" ")) {
        inside = false;
      }
      if (inside) synopsis += line + "\n";
    }
  }
  return synopsis;
}

// The manual page's heading for the command, its dashes plain.
std::string ManualHeading(const std::string& command) {
  std::istringstream in(test::ReadWholeFile((kSource / "docs/algarismos.1").string()));
  for (std::string line; std::getline(in, line);) {
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
    if (line.starts_with(".SS \"" + command + " ")) return line;
  }
  return "";
}

TEST(DocumentedOptionsTest, EverySynopsisNamesEveryOption) {
  for (const BatchCommand& entry : BatchCommands())
    for (const CommandHelp* c : entry.helps) {
      const std::string command = CommandWords(*c);
      const std::string docs = DocsSynopsis(command), manual = ManualHeading(command);
      ASSERT_FALSE(docs.empty()) << command << " has no synopsis in docs/";
      ASSERT_FALSE(manual.empty()) << command << " has no heading in the manual page";
      for (const OptionSpec& o : c->options) {
        const std::string option = "--" + std::string(o.name);
        EXPECT_NE(std::string(c->usage).find(option), std::string::npos) << command << "'s usage lacks " << option;
        EXPECT_NE(docs.find(option), std::string::npos) << command << "'s synopsis in docs/ lacks " << option;
        EXPECT_NE(manual.find(option), std::string::npos) << command << "'s heading in the manual lacks " << option;
      }
    }
}

// The commands the documents give a synopsis of (the manual's headings,
// the text blocks of docs/) are those of the program's table, no more.
TEST(DocumentedOptionsTest, TheDocumentsListTheCommandsOfTheTable) {
  std::set<std::string> table, manual, docs;
  for (const BatchCommand& entry : BatchCommands())
    for (const CommandHelp* c : entry.helps) table.insert(CommandWords(*c));
  std::istringstream page(test::ReadWholeFile((kSource / "docs/algarismos.1").string()));
  for (std::string line; std::getline(page, line);) {
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
    if (line.starts_with(".SS \"algarismos ")) manual.insert(CommandWords({"", line.substr(5), {}}));
  }
  for (const fs::directory_entry& e : fs::directory_iterator(kSource / "docs")) {
    if (e.path().extension() != ".md") continue;
    std::istringstream in(test::ReadWholeFile(e.path().string()));
    bool text = false;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("```"))
        text = !text && line == "```text";
      else if (text && line.starts_with("algarismos "))
        docs.insert(CommandWords({"", line, {}}));
    }
  }
  // The program's own synopsis is no command's.
  manual.erase("algarismos");
  docs.erase("algarismos");
  EXPECT_EQ(manual, table);
  EXPECT_EQ(docs, table);
}

// The release's entry in the changelog names every command it has.
TEST(DocumentedOptionsTest, TheChangelogNamesEveryCommand) {
  std::string changelog = test::ReadWholeFile((kSource / "packaging/changelog").string());
  changelog = changelog.substr(0, changelog.find("\n -- "));  // the latest entry
  for (const BatchCommand& c : BatchCommands()) {
    const std::regex word("\\b" + std::string(c.name) + "\\b");
    EXPECT_TRUE(std::regex_search(changelog, word)) << c.name << " is not in\n" << changelog;
  }
}

}  // namespace
}  // namespace alg
