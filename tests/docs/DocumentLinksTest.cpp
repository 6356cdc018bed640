// The links of the README and of the pages in docs/ lead somewhere: every
// relative link to a file of the tree, and every #part to a heading of
// the page it names, as a Markdown viewer makes the heading's anchor.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace alg {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ALGARISMOS_SOURCE_DIR;

// A heading's anchor: lower case, blanks made hyphens, other punctuation
// dropped (letters beyond ASCII kept).
std::string Anchor(const std::string& heading) {
  const std::size_t first = heading.find_first_not_of(' '), last = heading.find_last_not_of(' ');
  std::string anchor;
  if (first == std::string::npos) return anchor;
  for (const char ch : heading.substr(first, last - first + 1)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || std::isalnum(c) || c == '_' || c == '-')
      anchor += char(std::tolower(c));
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

// The anchors of a page's headings, outside its fenced blocks.
std::set<std::string> Anchors(const fs::path& page) {
  std::set<std::string> anchors;
  std::istringstream in(test::ReadWholeFile(page.string()));
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos && line.compare(text, 3, "```") == 0) fenced = !fenced;
    if (!fenced && line.starts_with("#")) anchors.insert(Anchor(line.substr(line.find_first_not_of('#') + 1)));
  }
  return anchors;
}

TEST(DocumentLinksTest, AnchorsAreMadeAsTheViewerMakesThem) {
  EXPECT_EQ(Anchor(" `algarismos draw`: the workbench"), "algarismos-draw-the-workbench");
  EXPECT_EQ(Anchor(" The screens' keys in short"), "the-screens-keys-in-short");
  EXPECT_EQ(Anchor(" Operation (menu item 3)"), "operation-menu-item-3");
}

TEST(DocumentLinksTest, EveryLinkLeadsToAFileAndAHeading) {
  std::vector<fs::path> documents = {kSource / "README.md"};
  for (const fs::directory_entry& e : fs::directory_iterator(kSource / "docs"))
    if (e.path().extension() == ".md") documents.push_back(e.path());
  const std::regex link(R"(\]\(([^)\s]*)\))");
  int links = 0;
  for (const fs::path& document : documents) {
    const std::string text = test::ReadWholeFile(document.string());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1];
      if (target.find("://") != std::string::npos) continue;
      ++links;
      const std::size_t hash = target.find('#');
      const fs::path file = hash == 0 ? document : document.parent_path() / target.substr(0, hash);
      const std::string where = document.filename().string() + " links to " + target;
      ASSERT_TRUE(fs::is_regular_file(file)) << where << ", which is not a file of the tree";
      if (hash != std::string::npos) {
        EXPECT_TRUE(Anchors(file).contains(target.substr(hash + 1))) << where;
      }
    }
  }
  EXPECT_GT(links, 20);
}

}  // namespace
}  // namespace alg
