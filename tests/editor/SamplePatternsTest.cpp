// The bundled sample pattern file, which the run command copies into the
// folder where the program starts, so that training can begin at once.
#include <gtest/gtest.h>

#include <set>

#include "console/FilePicker.h"
#include "net/DataFiles.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

const std::string kSample = std::string(ALGARISMOS_SOURCE_DIR) + "/samples/DIGITOS.pad";

TEST(SamplePatterns, TenDistinctDigitsInAValidPatternFile) {
  const std::string bytes = test::ReadWholeFile(kSample);
  ASSERT_EQ(bytes.size(), 540u);
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_TRUE(bytes[i] == '\x01' || bytes[i] == '\xFF') << "byte " << i;

  NetworkState net;
  LoadDataFile(net, kSample);
  std::set<Pattern> distinct(net.patterns.begin(), net.patterns.end());
  EXPECT_EQ(distinct.size(), 10u);
  for (const Pattern& p : net.patterns) {
    const auto ink = std::count(p.begin(), p.end(), kInk);
    EXPECT_GE(ink, 10);
    EXPECT_LE(ink, 30);
  }
  EXPECT_EQ(PatternFileBytes(net), bytes);
}

TEST(SamplePatterns, ThePickerListsIt) {
  test::TempDirectory dir;
  test::WriteFile("DIGITOS.pad", test::ReadWholeFile(kSample));
  const std::vector<FoundFile> found = FindFiles("PAD");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "DIGITOS.pad");
}

}  // namespace
}  // namespace alg
