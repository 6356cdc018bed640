// Checks of access denied that must hold for an ordinary user. Permissions
// do not bind root, and the tests may well run as root (they do in CI), so
// there the checks run in a child process that has given up root for the
// user and group nobody.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace alg::test {

inline constexpr uid_t kNobody = 65534;

// Runs body where file permissions bind: in this process when it is not
// root, else in a forked child running as nobody (uid and gid 65534, no
// supplementary groups). The child's failed expectations are printed there
// and fail the test here. folder is the folder the body works in; it and
// the folders above it must let nobody in (chmod it 0755 or 0777).
// Returns "" once body has run, else why it could not run: the caller
// then skips.
inline std::string RunUnprivileged(const std::string& folder, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return "";
  }
  constexpr int kCannotDrop = 90, kCannotReach = 91;
  const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork a child process";
  if (pid == 0) {
    // Groups first: once the user is nobody, they can no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::setuid(0) == 0)
      ::_exit(kCannotDrop);
    if (::access(folder.c_str(), X_OK) != 0) ::_exit(kCannotReach);
    const int before = result->total_part_count();
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception as user nobody: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "exception as user nobody";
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) return "cannot become user nobody (65534)";
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotReach) return "user nobody cannot reach " + folder;
  const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  EXPECT_TRUE(passed) << "the checks as user nobody failed (see above); wait status " << status;
  return "";
}

}  // namespace alg::test
