#include "base/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/SaveSignals.h"

namespace alg {

namespace {

using Kind = ResolvedName::Kind;

// Said when the file a name stood for is no longer there under it: another
// program replaced it, or a link was changed, since it was judged.
std::string Changed(const std::string& name) { return TrFill("{file}: changed since it was named", {{"file", name}}); }

// The run-time error codes (listed in docs/commands.md) for a file that
// cannot be opened, created, written or renamed.
int ErrorCode(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kShortWrite;
    default:  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EBUSY and the rest
      return kAccessDenied;
  }
}

[[noreturn]] void Fail(int err, const ResolvedName& file) { ThrowRunError(ErrorCode(err), file.name); }

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens what the lookup judged, never following a link it did not see,
// and checks by fstat that it is still that file.
FileDescriptor OpenJudged(const ResolvedName& file, int flags) {
  int fd;
  do {
    fd = ::openat(file.folder.Get(), file.entry.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);  // a signal's own handler decides how the program ends
  if (fd < 0) {
    if (errno == ENXIO && S_ISFIFO(file.st.st_mode)) throw NoReaderError(file.name);
    Fail(errno, file);
  }
  FileDescriptor opened(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !SameInode(st, file.st)) ThrowRunError(kAccessDenied, Changed(file.name));
  return opened;
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowRunError(kShortWrite, name);
    put += static_cast<std::size_t>(n);
  }
}

// Whether the entry is a file mounted on its name (a bind mount), which
// no rename can replace. A system too old to say leaves it to the rename.
bool IsMountedOn(const ResolvedName& file) {
  struct statx sx {};
  return ::statx(file.folder.Get(), file.entry.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
         (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Puts the file named from in folder under entry, which nothing may have
// yet: false when something has it. Nothing is ever replaced, however the
// names change meanwhile. fail throws the run-time error of an errno.
bool PlaceNamedNew(int folder, const std::string& from, const std::string& entry,
                   const std::function<void(int)>& fail) {
  if (::renameat2(folder, from.c_str(), folder, entry.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != ENOSYS && errno != EINVAL) fail(errno);
  // Without that rename: a second name, which is never made over another.
  if (::linkat(folder, from.c_str(), folder, entry.c_str(), 0) == 0) {
    ::unlinkat(folder, from.c_str(), 0);
    return true;
  }
  if (errno == EEXIST) return false;
  // Nor hard links (some file systems have none): a look, then the rename.
  struct stat st {};
  if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
  if (::renameat(folder, from.c_str(), folder, entry.c_str()) != 0) fail(errno);
  return true;
}

// What putting a new file over the judged one found there.
enum class Over { Placed, Changed, Gone };

// Puts the file named from over entry while entry is still the judged
// file (st), whatever changes meanwhile: the two are swapped in one step,
// and what came out is looked at and swapped back when it is not that
// file. Where the file system cannot swap (an older kernel, some network
// and FUSE file systems) a look and then a rename leave a moment between
// them. from holds the replaced file for that moment, so no end signal
// may remove it then; once placed, the old file goes.
Over PlaceOverJudged(int folder, const std::string& from, const std::string& entry, const struct stat& judged,
                     const std::function<void(int)>& fail) {
  const BlockEndSignals held;
  struct stat now {};
  if (::renameat2(folder, from.c_str(), folder, entry.c_str(), RENAME_EXCHANGE) == 0) {
    if (::fstatat(folder, from.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(now, judged)) {
      ::unlinkat(folder, from.c_str(), 0);
      return Over::Placed;
    }
    if (::renameat2(folder, from.c_str(), folder, entry.c_str(), RENAME_EXCHANGE) != 0) fail(errno);
    return Over::Changed;
  }
  if (errno == ENOENT) return Over::Gone;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) fail(errno);
  if (::fstatat(folder, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return Over::Gone;
  if (!SameInode(now, judged)) return Over::Changed;
  if (::renameat(folder, from.c_str(), folder, entry.c_str()) != 0) fail(errno);
  return Over::Placed;
}

// The new file of a save, beside the target in its folder: unnamed
// (O_TMPFILE) where the file system allows, so that nothing is left
// behind whatever ends the program, else under a name of the program's
// own that a signal removes (base/SaveSignals.h); created with its final
// mode, so that a private file is never readable by others while it is
// written. Removed unless the save went through.
class TempFile {
 public:
  // 0 once made, else the errno of the failure.
  int Create(int folder, mode_t mode) {
    folder_ = folder;
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // An unnamed file is used only where it can be given a name at the end.
    if (fd >= 0 && ::faccessat(AT_FDCWD, ProcPath(fd).c_str(), F_OK, 0) != 0) {
      ::close(fd);
      fd = -1;
    }
    if (fd >= 0) {
      out_ = FileDescriptor(fd);
      return 0;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = NameFor(attempt);
      const BlockEndSignals held;
      fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0) {
        out_ = FileDescriptor(fd);
        Named(name);
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }
  ~TempFile() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  }
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  FileDescriptor& Out() { return out_; }

  // Puts the file under entry, which nothing may have yet (a new file, or
  // a name kept free for the result): false when something has it.
  // Nothing is ever replaced, however the names change meanwhile.
  bool PlaceNew(const std::string& entry) {
    if (name_.empty()) {
      if (Link(entry) == 0) return true;
      if (errno == EEXIST) return false;
      Throw(errno);
    }
    if (!PlaceNamedNew(folder_, name_, entry, [this](int err) { Throw(err); })) return false;
    return Placed();
  }

  // Puts the file over entry while it is still the judged file (see
  // PlaceOverJudged); unnamed, it is given a name of its own first.
  Over PlaceOver(const std::string& entry, const struct stat& judged) {
    for (int attempt = 0; name_.empty(); ++attempt) {
      const std::string name = NameFor(attempt);
      const BlockEndSignals held;
      if (Link(name) == 0) {
        Named(name);
      } else if (errno != EEXIST || attempt == 99) {
        Throw(errno);
      }
    }
    const Over over = PlaceOverJudged(folder_, name_, entry, judged, [this](int err) { Throw(err); });
    if (over == Over::Placed) Placed();
    return over;
  }

  // The run-time error of a failed placing, with the target's name.
  std::function<void(int)> fail;

 private:
  static std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
  static std::string NameFor(int attempt) {
    return ".algarismos-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
  }
  int Link(const std::string& entry) {
    return ::linkat(AT_FDCWD, ProcPath(out_.Get()).c_str(), folder_, entry.c_str(), AT_SYMLINK_FOLLOW);
  }
  void Named(const std::string& name) {
    name_ = name;
    registered_.Remember(folder_, name);
  }
  bool Placed() {
    name_.clear();
    registered_.Forget();
    return true;
  }
  [[noreturn]] void Throw(int err) {
    fail(err);
    std::abort();
  }

  int folder_ = -1;
  std::string name_;  // empty while unnamed, or once placed
  TemporaryName registered_;
  FileDescriptor out_;
};

// The kernel's own files (/proc, /sys) take writes as settings, not as
// a file's bytes: a save there would change the system, or be taken in
// part and reported as a full disk. Judged by the file system of what
// the name led to, however it is spelt.
void RefuseSystemFiles(const ResolvedName& f) {
  struct statfs fs {};
  const int fd = f.file ? f.file.Get() : f.folder.Get();
  if (::fstatfs(fd, &fs) != 0) return;
  const char* system = fs.f_type == PROC_SUPER_MAGIC ? "proc" : fs.f_type == SYSFS_MAGIC ? "sys" : nullptr;
  if (system)
    ThrowRunError(kAccessDenied,
                  TrFill("{file}: on the system's {system} file system, whose files are settings, not outputs",
                         {{"file", f.name}, {"system", system}}));
}

}  // namespace

SaveTarget SaveTarget::Judge(const std::string& name, FifoWait wait) { return Judge(ResolveName(name), wait); }

SaveTarget SaveTarget::Judge(ResolvedName file, FifoWait wait) {
  SaveTarget t(std::move(file));
  const ResolvedName& f = t.file_;
  if (f.kind != Kind::Stream) RefuseSystemFiles(f);
  switch (f.kind) {
    case Kind::Folder:
      ThrowRunError(kAccessDenied, f.name);
    case Kind::Stream: {
      const int fd = ::fcntl(f.stream, F_DUPFD_CLOEXEC, 3);
      if (fd < 0) ThrowRunError(kFileNotFound, f.name);
      t.out_ = FileDescriptor(fd);
      if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) ThrowRunError(kAccessDenied, f.name);
      break;
    }
    case Kind::Special: {
      const bool fifo = S_ISFIFO(f.st.st_mode);
      t.out_ = OpenJudged(f, O_WRONLY | (fifo && wait == FifoWait::Refuse ? O_NONBLOCK : 0));
      if (fifo && wait == FifoWait::Refuse)
        ::fcntl(t.out_.Get(), F_SETFL, ::fcntl(t.out_.Get(), F_GETFL) & ~O_NONBLOCK);
      break;
    }
    case Kind::Regular:
      // Replacing a file we may not write would be a quiet way round its
      // protection: refuse, as writing into it would.
      if (::faccessat(f.folder.Get(), f.entry.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno, f);
      if (IsMountedOn(f)) ThrowRunError(kAccessDenied, f.name);
      if (::faccessat(f.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        // No temporary file can be made beside it: written in place,
        // which would change every other name of the file as well.
        if (f.st.st_nlink > 1) ThrowRunError(kAccessDenied, f.name);
        t.inPlace_ = true;
      }
      break;
    case Kind::Missing:
      if (::faccessat(f.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) Fail(errno, f);
      break;
  }
  return t;
}

void SaveTarget::Save(std::string_view bytes) {
  switch (file_.kind) {
    case Kind::Stream:
      std::fflush(nullptr);  // what the program printed there comes first
      [[fallthrough]];
    case Kind::Special:
      WriteAll(out_.Get(), bytes, file_.name);
      if (!out_.Close()) ThrowRunError(kShortWrite, file_.name);
      return;
    default:
      if (inPlace_) return WriteInPlace(bytes);
      return Replace(bytes);
  }
}

void SaveTarget::Begin() {
  if (file_.kind == Kind::Stream) std::fflush(nullptr);
  if (file_.kind == Kind::Stream || file_.kind == Kind::Special || inPlace_) return;
  const int folder = file_.folder.Get();
  const bool regular = file_.kind == Kind::Regular;
  const std::string partial = file_.entry + ".partial";
  // What an earlier stopped job left goes; a folder of that name stays
  // and refuses the job below.
  struct stat st {};
  if (::fstatat(folder, partial.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
    ::unlinkat(folder, partial.c_str(), 0);
  const int fd = ::openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          regular ? file_.st.st_mode & 0777 : 0666);
  if (fd < 0) {
    const int err = errno;
    // The folder stopped taking new files since it was judged.
    if (regular && (err == EACCES || err == EPERM) && file_.st.st_nlink == 1) {
      inPlace_ = true;
      return;
    }
    Fail(err, file_);
  }
  out_ = FileDescriptor(fd);
  partial_ = partial;
  KeepOwnerAndMode(fd);
}

void SaveTarget::Append(std::string_view bytes) {
  if (inPlace_) {
    pending_ += bytes;
    return;
  }
  WriteAll(out_.Get(), bytes, file_.name);
}

void SaveTarget::End() {
  if (inPlace_) return WriteInPlace(pending_);
  if (partial_.empty()) {
    if (!out_.Close()) ThrowRunError(kShortWrite, file_.name);
    return;
  }
  if (::fsync(out_.Get()) != 0 || !out_.Close()) ThrowRunError(kShortWrite, file_.name);
  // As a save places its new file: over the file judged, or under its
  // name when nothing has it, else beside a newer file (NAME.1, ...).
  const int folder = file_.folder.Get();
  const auto fail = [this](int err) { Fail(err, file_); };
  bool placed = false;
  const Over over =
      file_.kind == Kind::Regular ? PlaceOverJudged(folder, partial_, file_.entry, file_.st, fail) : Over::Gone;
  if (over == Over::Placed)
    placed = true;
  else if (over == Over::Gone)
    placed = PlaceNamedNew(folder, partial_, file_.entry, fail);
  for (int k = 1; !placed; ++k) {
    if (k > 999) ThrowRunError(kAccessDenied, Changed(file_.name));
    aside_ = file_.entry + "." + std::to_string(k);
    placed = PlaceNamedNew(folder, partial_, aside_, fail);
  }
  partial_.clear();
  ::fsync(folder);
  ThrowIfSetAside();
}

std::string SaveTarget::Partial() const { return partial_.empty() ? std::string() : file_.path + ".partial"; }

// The owner, group and mode of the file a new one replaces, as far as we
// may: the group alone when the owner cannot be given, the mode after
// both (a change of owner clears the set-id bits).
void SaveTarget::KeepOwnerAndMode(int fd) const {
  if (file_.kind != Kind::Regular) return;
  if (::fchown(fd, file_.st.st_uid, file_.st.st_gid) != 0 && ::fchown(fd, -1, file_.st.st_gid) != 0) {
    // neither may be given: the new file is the user's own
  }
  ::fchmod(fd, file_.st.st_mode & 07777);
}

// A new file of the bytes, in the target's folder and so on its file
// system, renamed over the target in one step. When the target was replaced or made meanwhile (another
// program, another run writing the same output), the newer file is kept
// and the result put beside it under the first free name of NAME.1,
// NAME.2, ...: finished work is never thrown away.
void SaveTarget::Replace(std::string_view bytes) {
  const int folder = file_.folder.Get();
  const bool regular = file_.kind == Kind::Regular;
  TempFile temp;
  temp.fail = [this](int err) { Fail(err, file_); };
  // The replaced file's mode from the start (the owner's alone where the
  // umask takes more), never more than that.
  if (const int err = temp.Create(folder, regular ? file_.st.st_mode & 0777 : 0666); err != 0) {
    // The folder stopped taking new files since it was judged.
    if (regular && (err == EACCES || err == EPERM) && file_.st.st_nlink == 1) return WriteInPlace(bytes);
    Fail(err, file_);
  }
  FileDescriptor& out = temp.Out();
  KeepOwnerAndMode(out.Get());
  WriteAll(out.Get(), bytes, file_.name);
  if (::fsync(out.Get()) != 0) ThrowRunError(kShortWrite, file_.name);

  // Only the file that was judged is replaced: a name taken meanwhile, or
  // the judged file swapped for another (a link, say), is left alone.
  bool placed = false;
  if (regular) {
    const Over over = temp.PlaceOver(file_.entry, file_.st);
    // Removed meanwhile: the name is free.
    placed = over == Over::Placed || (over == Over::Gone && temp.PlaceNew(file_.entry));
  } else {
    placed = temp.PlaceNew(file_.entry);
  }
  if (!placed) {
    for (int k = 1; !placed; ++k) {
      if (k > 999) ThrowRunError(kAccessDenied, Changed(file_.name));
      aside_ = file_.entry + "." + std::to_string(k);
      placed = temp.PlaceNew(aside_);
    }
  }
  // Make the rename itself durable; a folder that cannot be synced (one
  // open only to look names up in) does not undo a save that is complete.
  ::fsync(folder);
  if (!out.Close()) ThrowRunError(kShortWrite, file_.name);
  ThrowIfSetAside();
}

void SaveTarget::ThrowIfSetAside() const {
  if (aside_.empty()) return;
  const std::string shown = file_.path.substr(0, file_.path.size() - file_.entry.size()) + aside_;
  throw SavedElsewhere(file_.name, shown);
}

// The bytes written over the old ones from the start, the whole size
// reserved first and the file cut to their length afterwards, so a full
// disk fails before anything changes; a failure half-way (an I/O error)
// would leave the file partly new, which is why this is only the way out
// where the safe replacement cannot be done.
void SaveTarget::WriteInPlace(std::string_view bytes) {
  FileDescriptor out = OpenJudged(file_, O_WRONLY);
  if (!bytes.empty() && ::fallocate(out.Get(), 0, 0, static_cast<off_t>(bytes.size())) != 0) {
    // A file system that cannot reserve room (ext2, some network ones):
    // only bytes that fit in the blocks the file already has are safe to
    // write, so a longer content is refused before anything changes.
    const int err = errno;
    if (err != EOPNOTSUPP && err != ENOSYS) ThrowRunError(ErrorCode(err), file_.name);
    struct stat st {};
    const std::uint64_t size = bytes.size();
    if (::fstat(out.Get(), &st) != 0 || size > static_cast<std::uint64_t>(st.st_size) ||
        size > static_cast<std::uint64_t>(st.st_blocks) * 512)
      ThrowRunError(kAccessDenied, TrFill("{file}: its folder takes no new file and its file system cannot reserve "
                                          "room for content longer than the old, which writing it in place "
                                          "could lose",
                                          {{"file", file_.name}}));
  }
  WriteAll(out.Get(), bytes, file_.name);
  if (::ftruncate(out.Get(), static_cast<off_t>(bytes.size())) != 0) ThrowRunError(kShortWrite, file_.name);
  if (::fsync(out.Get()) != 0 || !out.Close()) ThrowRunError(kShortWrite, file_.name);
}

void SaveFileBytes(const std::string& name, std::string_view bytes) { SaveTarget::Judge(name).Save(bytes); }

namespace {

// Opens a file to read as the lookup judged it; a stream is read from a
// copy of its descriptor.
FileDescriptor OpenToRead(const std::string& name, FifoWait wait = FifoWait::Block) {
  const ResolvedName file = ResolveName(name, NameUse::Input);
  switch (file.kind) {
    case Kind::Missing:
      ThrowRunError(kFileNotFound, name);
    case Kind::Folder:
      ThrowRunError(kAccessDenied, name);
    case Kind::Stream: {
      const int fd = ::fcntl(file.stream, F_DUPFD_CLOEXEC, 3);
      if (fd < 0) ThrowRunError(kFileNotFound, name);
      return FileDescriptor(fd);
    }
    default: {
      // Nor for a device's line to come up.
      const bool refuse = wait == FifoWait::Refuse && !S_ISREG(file.st.st_mode);
      FileDescriptor fd = OpenJudged(file, O_RDONLY | (refuse ? O_NONBLOCK : 0));
      if (refuse) ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
  }
}

// Until a file that is not regular has bytes to read (or its end), with
// whileWaiting called between looks.
void WaitUntilReadable(int fd, const WhileWaiting& whileWaiting) {
  struct stat st {};
  if (!whileWaiting || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))) return;
  constexpr int kLookMs = 50;
  for (;;) {
    pollfd look{fd, POLLIN, 0};
    const int n = ::poll(&look, 1, kLookMs);
    if (n > 0 || (n < 0 && errno != EINTR)) return;  // the read says what came
    whileWaiting();
  }
}

// Reads up to want bytes (all of them when the file ends first), and no
// more: a FIFO's writer that keeps it open is not waited for once they
// are there.
std::string ReadUpTo(int fd, std::size_t want, const std::string& name, const WhileWaiting& whileWaiting = {}) {
  std::string bytes;
  std::size_t got = 0;
  while (got < want) {
    if (bytes.size() < got + 1) bytes.resize(std::min(want, std::max<std::size_t>(4096, 2 * bytes.size())));
    WaitUntilReadable(fd, whileWaiting);
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowRunError(errno == EISDIR ? kAccessDenied : kReadPastEnd, name);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

std::string ReadFileBytes(const std::string& name, std::size_t size, std::uint64_t* fileSize, FifoWait wait,
                          const WhileWaiting& whileWaiting) {
  const FileDescriptor fd = OpenToRead(name, wait);
  if (fileSize != nullptr) {
    struct stat st {};
    *fileSize = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  std::string bytes = ReadUpTo(fd.Get(), size, name, whileWaiting);
  if (bytes.size() < size) ThrowRunError(kReadPastEnd, name);
  bytes.resize(size);
  return bytes;
}

std::string_view FileReads::Read(const std::string& name, std::size_t size, std::uint64_t* fileSize) {
  const int folder = name.find('\0') == std::string::npos ? folders_.FolderOf(name) : -1;
  const std::string entry(NameLookups::EntryOf(name));
  if (folder >= 0 && !entry.empty()) {
    int fd;
    do {
      // Not waiting for a FIFO's writer: what is not a regular file goes
      // the whole way below.
      fd = ::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    const FileDescriptor file(fd);
    struct stat st {};
    if (file && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      if (fileSize != nullptr) *fileSize = static_cast<std::uint64_t>(st.st_size);
      bytes_.resize(size);
      std::size_t got = 0;
      while (got < size) {
        const ssize_t n = ::read(fd, bytes_.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowRunError(kReadPastEnd, name);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
      }
      if (got < size) ThrowRunError(kReadPastEnd, name);
      return bytes_;
    }
  }
  bytes_ = ReadFileBytes(name, size, fileSize);
  return bytes_;
}

std::string LoadFileBytes(const std::string& name) {
  const FileDescriptor fd = OpenToRead(name);
  // A regular file far larger than any text of the program (a sparse
  // file, say) is refused before its bytes would fill the memory.
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > kMaxTextFileSize)
    ThrowRunError(kHeapExhausted, TrFill("{file}: larger than any text file of the program", {{"file", name}}));
  // One byte more than the largest, to tell a file of exactly that size
  // from a longer one.
  std::string bytes = ReadUpTo(fd.Get(), kMaxTextFileSize + 1, name);
  if (bytes.size() > kMaxTextFileSize)
    ThrowRunError(kHeapExhausted, TrFill("{file}: larger than any text file of the program", {{"file", name}}));
  return bytes;
}

bool SaveNewFile(const std::string& name, std::string_view bytes) {
  const ResolvedName file = ResolveName(name);
  if (file.kind != Kind::Missing || file.links > 0) return false;
  // Written as every save is, in a temporary file put in place at the
  // end: a program stopped half way leaves no partial new file.
  TempFile temp;
  temp.fail = [&file](int err) { Fail(err, file); };
  if (const int err = temp.Create(file.folder.Get(), 0666); err != 0) Fail(err, file);
  FileDescriptor& out = temp.Out();
  WriteAll(out.Get(), bytes, name);
  if (::fsync(out.Get()) != 0) ThrowRunError(kShortWrite, name);
  if (!temp.PlaceNew(file.entry)) return false;
  ::fsync(file.folder.Get());
  if (!out.Close()) ThrowRunError(kShortWrite, name);
  return true;
}

bool MakeFolder(const std::string& name) {
  const ResolvedName folder = ResolveName(name);
  // Something else of that name: said for what it is.
  switch (folder.kind) {
    case Kind::Folder:
      return false;
    case Kind::Regular:
      ThrowRunError(kPathNotFound, TrFill("{folder}: a file, not a folder", {{"folder", name}}));
    case Kind::Special:
      ThrowRunError(kPathNotFound, TrFill("{folder}: a device, FIFO or socket, not a folder", {{"folder", name}}));
    case Kind::Stream:
      ThrowRunError(kPathNotFound, TrFill("{folder}: an open stream, not a folder", {{"folder", name}}));
    case Kind::Missing:
      if (folder.links > 0)
        ThrowRunError(kPathNotFound, TrFill("{folder}: a link to {target}, which is not there",
                                            {{"folder", name}, {"target", folder.path}}));
      break;
  }
  if (::mkdirat(folder.folder.Get(), folder.entry.c_str(), 0777) != 0) Fail(errno, folder);
  return true;
}

std::vector<std::string> RegularFilesIn(const std::string& folder, std::size_t limit,
                                        const std::function<bool(std::string_view name)>& wanted) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (names.size() < limit) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    if (!wanted(entry->d_name)) continue;
    // The listing tells most files' type itself; a link (to a regular
    // file, it counts) or a file system that does not tell is looked at.
    struct stat st {};
    if (entry->d_type == DT_REG || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                    ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

ScratchFile::ScratchFile() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/algarismos-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  // Creating a new name, a missing entry can only be the folder itself.
  if (fd < 0) ThrowRunError(errno == ENOENT ? kPathNotFound : ErrorCode(errno), pattern);
  ::close(fd);
  path_ = pattern;
}

ScratchFile::~ScratchFile() { ::unlink(path_.c_str()); }

namespace {

std::optional<std::string> DataKindOf(std::string_view name) {
  switch (DataKindOfName(name)) {
    case DataKind::NetworkFile:
      return "network";
    case DataKind::PatternFile:
      return "pattern";
    case DataKind::Other:
      break;
  }
  return std::nullopt;
}

std::string LastPart(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The complaint about outputs and inputs already looked up; earlier are
// outputs judged and held before, which these may not name again.
std::optional<std::string> Complaint(std::span<const RunFile> outputs, std::span<const RunFile> inputs,
                                     const std::vector<std::optional<ResolvedName>>& out,
                                     const std::vector<std::optional<ResolvedName>>& in,
                                     std::span<const std::pair<RunFile, const ResolvedName*>> earlier) {
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    if (!out[k]) continue;
    const std::string named = outputs[k].role + " " + outputs[k].name;
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (in[i] && SameFile(*out[k], *in[i])) return named + " is the " + inputs[i].role + " file";
    const auto sameAs = [&](const RunFile& before) {
      return before.role + " and " + outputs[k].role + " name the same file (" + before.name + ", " + outputs[k].name +
             ")";
    };
    for (const auto& [before, file] : earlier)
      if (SameFile(*out[k], *file)) return sameAs(before);
    for (std::size_t j = 0; j < k; ++j)
      if (out[j] && SameFile(*out[k], *out[j])) return sameAs(outputs[j]);
    if (out[k]->kind != Kind::Regular) continue;
    const auto kind = DataKindOf(out[k]->entry);
    if (!kind || *kind == outputs[k].writes) continue;
    // Through a link, the file that would be lost is named too.
    std::string complaint = named + " would replace an existing " + *kind + " file";
    if (!SameNameIgnoringCase(out[k]->entry, LastPart(outputs[k].name))) complaint += " " + out[k]->path;
    return complaint;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RunOutputs::Judge(std::span<const RunFile> outputs, std::span<const RunFile> inputs,
                                             FifoWait wait) {
  // Each name looked up once; empty names stand for nothing.
  std::vector<std::optional<ResolvedName>> out;
  for (const RunFile& f : outputs) out.push_back(f.name.empty() ? std::nullopt : std::optional(ResolveName(f.name)));
  // The inputs are compared, never held: thousands of pattern files of a
  // folder, each looked at once in it.
  std::vector<std::optional<ResolvedName>> in;
  in.reserve(inputs.size());
  NameLookups inputLookups;
  for (const RunFile& f : inputs)
    in.push_back(f.name.empty() ? std::nullopt : std::optional(inputLookups.LookUp(f.name)));
  // What the held outputs are is what was judged then, not what their
  // names lead to now.
  std::vector<std::pair<RunFile, const ResolvedName*>> earlier;
  for (const auto& [role, name, target] : targets_) earlier.push_back({{role, name}, &target.File()});
  if (auto complaint = Complaint(outputs, inputs, out, in, earlier)) return complaint;
  for (std::size_t k = 0; k < outputs.size(); ++k)
    if (out[k]) targets_.push_back({outputs[k].role, outputs[k].name, SaveTarget::Judge(std::move(*out[k]), wait)});
  return std::nullopt;
}

SaveTarget& RunOutputs::Target(const std::string& name) {
  for (auto& held : targets_)
    if (held.name == name) return held.target;
  throw std::logic_error("no output judged as " + name);
}

SaveTarget JudgeScreenSave(const RunFile& output, std::span<const RunFile> inputs) {
  RunOutputs judged;
  if (auto complaint = judged.Judge(std::span(&output, 1), inputs, FifoWait::Refuse))
    ThrowRunError(kAccessDenied, *complaint);
  return std::move(judged.Target(output.name));
}

std::string ReplacedName(const SaveTarget& target) {
  const ResolvedName& f = target.File();
  return f.links > 0 && f.kind != Kind::Stream ? f.path : f.name;
}

}  // namespace alg
