// Checks of access denied that must hold for an ordinary user. Permissions
// do not bind root, and the tests may well run as root (they do in CI), so
// there the checks run in a child process that has given up root for the
// user and group nobody.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/InChild.h"

namespace alg::test {

inline constexpr uid_t kNobody = 65534;

// Gives up root for user and group nobody, for good. Groups first: once
// the user is nobody, they can no longer be changed.
inline bool BecomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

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
  return RunInChild(
      [&] {
        if (!BecomeNobody() || ::setuid(0) == 0) return 1;
        return ::access(folder.c_str(), X_OK) != 0 ? 2 : 0;
      },
      {"cannot become user nobody (65534)", "user nobody cannot reach " + folder}, body, "as user nobody");
}

}  // namespace alg::test
