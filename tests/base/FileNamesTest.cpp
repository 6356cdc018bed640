// Names looked up as the program spells them: in any letter case, and
// anything that is there counts, whatever it is.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileNames.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::TempDirectory;
using test::WriteFile;

TEST(LookUpFileName, AnyExistingNameCounts) {
  TempDirectory dir;
  WriteFile("PLAIN.pad");
  WriteFile("LOCKED.pad");
  ::chmod("LOCKED.pad", 0444);
  std::filesystem::create_directory("FOLDER.pad");
  std::filesystem::create_symlink("nowhere", "DANGLING.pad");
  WriteFile("abcdefgh.pad");
  WriteFile("Two.pad");
  WriteFile("TWO.pad");
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"PLAIN.pad", true},       {"LOCKED.pad", true},
      {"FOLDER.pad", true},      {"DANGLING.pad", true},
      {"MISSING.pad", false},    {"ABCDEFGH.PAD", true},  // letter case does not count
      {"plain.PAD", true},       {"Two.pad", true},
      {"two.pad", false},  // two in other cases: neither is meant
      {"NOFOLDER/X.pad", false}, {"", false},
      {"PLAIN.pad\0x"s, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LookUpFileName(c.name).found, c.exists) << c.name;
}

}  // namespace
}  // namespace alg
