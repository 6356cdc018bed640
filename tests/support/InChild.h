// Checks run in a forked child that first becomes what they need (another
// user, a private mount namespace), so that nothing it changes reaches
// the test program. The child's failed expectations are printed there and
// fail the test here.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace alg::test {

// Runs body in a forked child once prepare has made the child ready:
// prepare returns 0, or k when reasons[k - 1] says why body cannot run
// there. who says in messages where the checks ran ("as user nobody").
// Returns "" once body has run, else why it could not run: the caller
// then skips.
inline std::string RunInChild(const std::function<int()>& prepare, const std::vector<std::string>& reasons,
                              const std::function<void()>& body, const std::string& who) {
  constexpr int kUnready = 90;  // the child's exit code for reasons[0]; the next for reasons[1] ...
  const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork a child process";
  if (pid == 0) {
    if (const int reason = prepare(); reason != 0) ::_exit(kUnready + reason - 1);
    const int before = result->total_part_count();
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception " << who << ": " << e.what();
    } catch (...) {
      ADD_FAILURE() << "exception " << who;
    }
    bool failed = false;
    for (int i = before; i < result->total_part_count(); ++i) failed = failed || result->GetTestPartResult(i).failed();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(failed ? 1 : 0);  // no exit handlers: the parent ends the test
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return "lost the child process";
  }
  for (std::size_t k = 0; k < reasons.size(); ++k)
    if (WIFEXITED(status) && WEXITSTATUS(status) == kUnready + int(k)) return reasons[k];
  const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  EXPECT_TRUE(passed) << "the checks " << who << " failed (see above); wait status " << status;
  return "";
}

}  // namespace alg::test
