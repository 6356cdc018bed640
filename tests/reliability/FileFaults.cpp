#include "FileFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>

namespace alg::test {
namespace {

bool armed = false;
FileFault fault;
std::function<void()> onCreation;
std::string renameEntry;
std::function<void()> onRename;
long injected = 0;

// RTLD_NEXT looks past this program's own definition; calling open by name here would recurse.
template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool InFolder(const char* path) {
  if (path[0] != '/') return true;
  const std::string p(path);
  // The slash keeps /tmp/ab/x from matching the folder /tmp/a.
  return p.size() > fault.folder.size() && p.compare(0, fault.folder.size(), fault.folder) == 0 &&
         p[fault.folder.size()] == '/';
}

// The path the descriptor was opened by, as the system keeps it; "" when
// it cannot say.
std::string PathOf(int fd) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  return n <= 0 ? "" : std::string(path, std::size_t(n));
}

// Whether fd is an ordinary file of the armed folder.
bool FdInFolder(int fd) {
  const std::string path = PathOf(fd);
  return path.starts_with('/') && InFolder(path.c_str());
}

// Whether a name opened relative to the folder fd (the save layer opens
// names within the folder it looked up) is in the armed folder.
bool AtInFolder(int dirfd, const char* path) {
  if (path[0] == '/' || dirfd == AT_FDCWD) return InFolder(path);
  const std::string folder = PathOf(dirfd);
  if (folder.empty()) return false;
  return fault.folder == folder || InFolder((folder + "/x").c_str());
}

bool Fail(int err) {
  ++injected;
  errno = err;
  return true;
}

// Whether opening path (relative to dirfd) with flags is a creation the
// armed fault fails (errno then set).
bool OlderFileSystem() { return armed && (fault.at == FaultAt::OldFileSystem || fault.at == FaultAt::NoLinks); }

bool CreateFaulted(int dirfd, const char* path, int flags) {
  if (armed && fault.at == FaultAt::Unnamed && (flags & O_TMPFILE) == O_TMPFILE && AtInFolder(dirfd, path))
    return Fail(fault.err);
  if (OlderFileSystem() && (flags & O_TMPFILE) == O_TMPFILE && AtInFolder(dirfd, path)) return Fail(EOPNOTSUPP);
  if (!armed || fault.at != FaultAt::Create || !(flags & (O_WRONLY | O_RDWR | O_CREAT)) || !AtInFolder(dirfd, path))
    return false;
  return Fail(fault.err);
}

// Whether this call is one the armed fault fails (errno then set).
bool Faulted(FaultAt at, int fd) {
  if (!armed || fault.at != at || fault.err == 0 || !FdInFolder(fd)) return false;
  if (at == FaultAt::Write && fault.passWrites > 0) {
    --fault.passWrites;
    return false;
  }
  return Fail(fault.err);
}

}  // namespace

void ArmFileFault(const FileFault& f) {
  fault = f;
  injected = 0;
  armed = true;
}
void DisarmFileFault() {
  armed = false;
  onCreation = nullptr;
  onRename = nullptr;
}
void WatchCreation(std::function<void()> during) { onCreation = std::move(during); }
void WatchRenameOnto(const std::string& entry, std::function<void()> during) {
  renameEntry = entry;
  onRename = std::move(during);
}

// Calls the watcher of a rename onto its entry, once.
void BeforeRename(int to, const char* newName) {
  if (armed && onRename && renameEntry == newName && AtInFolder(to, newName)) {
    const std::function<void()> during = std::move(onRename);
    onRename = nullptr;
    during();
  }
}

// Calls the watcher of a creation that made fd, once.
int Created(int dirfd, const char* path, int flags, int fd) {
  const bool makes = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
  if (fd >= 0 && armed && onCreation && makes && AtInFolder(dirfd, path)) {
    const std::function<void()> during = std::move(onCreation);
    onCreation = nullptr;
    during();
  }
  return fd;
}
long FaultsInjected() { return injected; }

}  // namespace alg::test

using alg::test::FaultAt;

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = mode_t(va_arg(args, int));
    va_end(args);
  }
  if (alg::test::CreateFaulted(AT_FDCWD, path, flags)) return -1;
  static const auto next = alg::test::Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = mode_t(va_arg(args, int));
    va_end(args);
  }
  if (alg::test::CreateFaulted(dirfd, path, flags)) return -1;
  static const auto next = alg::test::Next<int (*)(int, const char*, int, ...)>("openat");
  return alg::test::Created(dirfd, path, flags, next(dirfd, path, flags, mode));
}

// What a fortified build calls for an openat whose flags are not known
// when it is compiled.
int __openat_2(int dirfd, const char* path, int flags) {
  if (alg::test::CreateFaulted(dirfd, path, flags)) return -1;
  static const auto next = alg::test::Next<int (*)(int, const char*, int)>("__openat_2");
  return next(dirfd, path, flags);
}

ssize_t write(int fd, const void* bytes, size_t n) {
  if (alg::test::Faulted(FaultAt::Write, fd)) return -1;
  static const auto next = alg::test::Next<ssize_t (*)(int, const void*, size_t)>("write");
  return next(fd, bytes, n);
}

int renameat2(int from, const char* oldName, int to, const char* newName, unsigned flags) {
  if (flags != 0 && alg::test::OlderFileSystem() && alg::test::AtInFolder(to, newName))
    return alg::test::Fail(alg::test::fault.err), -1;
  alg::test::BeforeRename(to, newName);
  static const auto next = alg::test::Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return next(from, oldName, to, newName, flags);
}

int renameat(int from, const char* oldName, int to, const char* newName) {
  alg::test::BeforeRename(to, newName);
  static const auto next = alg::test::Next<int (*)(int, const char*, int, const char*)>("renameat");
  return next(from, oldName, to, newName);
}

int linkat(int from, const char* oldName, int to, const char* newName, int flags) {
  if (alg::test::armed && alg::test::fault.at == FaultAt::NoLinks && alg::test::AtInFolder(to, newName))
    return alg::test::Fail(EPERM), -1;
  static const auto next = alg::test::Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return next(from, oldName, to, newName, flags);
}

int fsync(int fd) {
  if (alg::test::Faulted(FaultAt::Sync, fd)) return -1;
  static const auto next = alg::test::Next<int (*)(int)>("fsync");
  return next(fd);
}

}  // extern "C"
