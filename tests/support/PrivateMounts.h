// Mounts of the tests' own: bind mounts and tiny file systems that only a
// child process sees. The child enters a mount namespace of its own
// (unshare), so nothing it mounts reaches the machine, and everything it
// mounted goes with it. Only root may; elsewhere the caller skips.
#pragma once

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace alg::test {

// Runs body in a forked child with a private mount namespace; the child's
// failed expectations are printed there and fail the test here. Returns
// "" once body has run, else why it could not run: the caller then skips.
inline std::string RunWithPrivateMounts(const std::function<void()>& body) {
  if (::geteuid() != 0) return "private mounts need root";
  constexpr int kCannotUnshare = 92;
  const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork a child process";
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kCannotUnshare);
    const int before = result->total_part_count();
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception in the child: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "exception in the child";
    }
    bool failed = false;
    for (int i = before; i < result->total_part_count(); ++i) failed = failed || result->GetTestPartResult(i).failed();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(failed ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return "lost the child process";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotUnshare) return "cannot make a private mount namespace";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the checks in the child failed; wait status " << status;
  return "";
}

// A tmpfs of the given size on folder (in a private namespace only).
inline bool MountTinyFileSystem(const std::string& folder, const std::string& size) {
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0755").c_str()) == 0;
}

// Binds what is at from (a folder or a file) onto to.
inline bool BindMount(const std::string& from, const std::string& to) {
  return ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Gives up root for user and group nobody (65534), for good.
inline bool BecomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0; }

}  // namespace alg::test
