// What the save layer's tests share: a scratch folder of the test's own,
// links made in it, the run-time error code a call stops with, and the
// guard's complaint about a run's files.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/Files.h"
#include "base/RunError.h"
#include "support/TempDirectory.h"

namespace alg::test {

class SaveFolderTest : public TempFolder {
 public:
  // The run-time error code that stops f, 0 when it goes through.
  template <typename F>
  static int CodeOf(F&& f) {
    try {
      f();
      return 0;
    } catch (const RunError& e) {
      return e.code;
    }
  }
  // The guard's complaint about the outputs, nullopt when it takes them.
  static std::optional<std::string> Complaint(std::span<const RunFile> outputs, std::span<const RunFile> inputs = {}) {
    RunOutputs judged;
    return judged.Judge(outputs, inputs);
  }

 protected:
  // A symbolic link in the folder to target (as written: relative to the link).
  void Link(const std::string& target, const std::string& link) { std::filesystem::create_symlink(target, Path(link)); }
};

}  // namespace alg::test
