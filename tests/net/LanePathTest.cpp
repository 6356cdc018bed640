// The path of the layers' vectors: the one ALGARISMOS_LANES names when the
// processor runs it (so the runs that force a path test that path), the
// widest it runs otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/LanePath.h"

namespace alg {
namespace {

TEST(LanePathTest, TheNamedPathWhereItRunsElseTheWidest) {
  EXPECT_TRUE(Runs(LanePath::Sse2));
  EXPECT_TRUE(Runs(ActiveLanePath()));
  const char* asked = std::getenv("ALGARISMOS_LANES");
  LanePath want = LanePath::Sse2;
  for (const LanePath path : {LanePath::Avx2, LanePath::Avx512})
    if (Runs(path)) want = path;
  for (const LanePath path : {LanePath::Sse2, LanePath::Avx2, LanePath::Avx512})
    if (asked && std::string(asked) == NameOf(path) && Runs(path)) want = path;
  EXPECT_EQ(NameOf(ActiveLanePath()), std::string(NameOf(want))) << (asked ? asked : "(ALGARISMOS_LANES unset)");
}

}  // namespace
}  // namespace alg
