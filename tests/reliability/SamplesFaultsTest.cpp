// algarismos samples on a full disk or a folder that refuses files: the
// run-time error the user is told, and no half-copied sample left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "FileFaults.h"
#include "app/SamplesCommand.h"
#include "base/RunError.h"
#include "support/TempDirectory.h"

namespace alg::test {
namespace {

namespace fs = std::filesystem;

TEST(SamplesFaults, NothingHalfCopied) {
  const std::string bundled = std::string(ALGARISMOS_SOURCE_DIR) + "/samples";
  const struct {
    const char* what;
    FileFault fault;
    int code;
    const char* left;  // the one sample copied before the failure, or ""
  } cases[] = {
      {"no space at the first write", {FaultAt::Write, ENOSPC, "", 0}, 101, ""},
      {"no space at the second file", {FaultAt::Write, ENOSPC, "", 1}, 101, "DIGITOS.pad"},
      {"no space at the flush", {FaultAt::Sync, ENOSPC, "", 0}, 101, ""},
      {"a read-only file system", {FaultAt::Create, EROFS, "", 0}, 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    FileFault fault = c.fault;
    fault.folder = fs::canonical(dir.path()).string();
    ArmFileFault(fault);
    int code = 0;
    try {
      CopySamples(bundled, ".");
    } catch (const RunError& e) {
      code = e.code;
    }
    EXPECT_GT(FaultsInjected(), 0);
    DisarmFileFault();
    EXPECT_EQ(code, c.code);
    std::string names;
    for (const fs::directory_entry& e : fs::directory_iterator(".")) names += e.path().filename().string();
    EXPECT_EQ(names, c.left);
    if (*c.left) {
      EXPECT_EQ(ReadWholeFile(c.left), ReadWholeFile(bundled + "/" + c.left));
    }
  }
}

}  // namespace
}  // namespace alg::test
