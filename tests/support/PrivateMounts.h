// Mounts of the tests' own: bind mounts and tiny file systems that only a
// child process sees. The child enters a mount namespace of its own
// (unshare), so nothing it mounts reaches the machine, and everything it
// mounted goes with it. Only root may; elsewhere the caller skips.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/InChild.h"

namespace alg::test {

// Runs body in a forked child with a private mount namespace; the child's
// failed expectations are printed there and fail the test here. Returns
// "" once body has run, else why it could not run: the caller then skips.
inline std::string RunWithPrivateMounts(const std::function<void()>& body) {
  if (::geteuid() != 0) return "private mounts need root";
  return RunInChild(
      [] {
        return ::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ? 1 : 0;
      },
      {"cannot make a private mount namespace"}, body, "in the child");
}

// A tmpfs of the given size on folder (in a private namespace only).
inline bool MountTinyFileSystem(const std::string& folder, const std::string& size) {
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0755").c_str()) == 0;
}

// Binds what is at from (a folder or a file) onto to.
inline bool BindMount(const std::string& from, const std::string& to) {
  return ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace alg::test
