// The names the naming rule gives as examples are names of the code: a
// renamed or removed one would teach a rule by a name nobody can find.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

#include "support/TempDirectory.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether text holds word with no letter, digit or _ right before or after.
bool HasWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !WordChar(text[at - 1])) && (end == text.size() || !WordChar(text[end]))) return true;
  }
  return false;
}

TEST(DocumentedNamesTest, TheConventionsExamplesAreInTheCode) {
  const fs::path source = ALGARISMOS_SOURCE_DIR;
  std::string code, files;
  for (const char* folder : {"base", "net", "console", "graphics", "plot", "program", "editor", "training", "operation",
                             "workbench", "app", "tools"})
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source / folder)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      code += test::ReadWholeFile(e.path().string());
      files += e.path().filename().string() + "\n";
    }
  const std::string doc = test::ReadWholeFile((source / "docs/conventions.md").string());
  // `Name`, `Type::Name`, `name_` or `File.h`: each a name of the code or
  // one of its files.
  const std::regex name("`([A-Za-z][A-Za-z0-9_]*(?:::[A-Za-z0-9_]+)?(\\.h|\\.cpp)?)`");
  int names = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), name); it != std::sregex_iterator(); ++it, ++names) {
    const std::string n = (*it)[1];
    if ((*it)[2].matched) {
      EXPECT_NE(files.find(n + "\n"), std::string::npos) << n << " is no file of the code";
    } else if (n.size() > 1) {
      EXPECT_TRUE(HasWord(code, n)) << n << " is no name of the code";
    }
  }
  EXPECT_GT(names, 20);
}

}  // namespace
}  // namespace alg
