#include "base/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace alg {

namespace {

using Kind = ResolvedName::Kind;

// Said when the file a name stood for is no longer there under it: another
// program replaced it, or a link was changed, since it was judged.
constexpr const char* kChanged = ": changed since it was named";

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
  if (::fstat(fd, &st) != 0 || !SameInode(st, file.st)) ThrowRunError(kAccessDenied, file.name + kChanged);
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

// A temporary file beside the target, removed unless the save went through.
struct TempEntry {
  int folder = -1;
  std::string name;
  ~TempEntry() {
    if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
  }
};

}  // namespace

SaveTarget SaveTarget::Judge(const std::string& name, FifoWait wait) { return Judge(ResolveName(name), wait); }

SaveTarget SaveTarget::Judge(ResolvedName file, FifoWait wait) {
  SaveTarget t(std::move(file));
  const ResolvedName& f = t.file_;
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
  const std::string partial = file_.entry + ".partial";
  // What an earlier stopped job left goes; a folder of that name stays
  // and refuses the job below.
  struct stat st {};
  if (::fstatat(folder, partial.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
    ::unlinkat(folder, partial.c_str(), 0);
  const int fd = ::openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    // The folder stopped taking new files since it was judged.
    if (file_.kind == Kind::Regular && (err == EACCES || err == EPERM) && file_.st.st_nlink == 1) {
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
  RenameOverJudged(partial_);
  partial_.clear();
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

// Only the file that was judged is replaced: a name taken meanwhile, or
// the judged file swapped for another (a link, say), is left alone.
void SaveTarget::RenameOverJudged(const std::string& temp) {
  const int folder = file_.folder.Get();
  struct stat now {};
  const bool there = ::fstatat(folder, file_.entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (file_.kind == Kind::Regular ? !there || !SameInode(now, file_.st) : there)
    ThrowRunError(kAccessDenied, file_.name + kChanged);
  if (::renameat(folder, temp.c_str(), folder, file_.entry.c_str()) != 0) Fail(errno, file_);
  // Make the rename itself durable; a folder that cannot be synced (one
  // open only to look names up in) does not undo a save that is complete.
  ::fsync(folder);
}

// A new file of the bytes, in the target's folder and so on its file
// system, renamed over the target in one step.
void SaveTarget::Replace(std::string_view bytes) {
  const int folder = file_.folder.Get();
  TempEntry temp{folder, {}};
  FileDescriptor out;
  for (int attempt = 0; !out; ++attempt) {
    const std::string name = ".algarismos-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      out = FileDescriptor(fd);
      temp.name = name;
      continue;
    }
    const int err = errno;
    // The folder stopped taking new files since it was judged.
    if (file_.kind == Kind::Regular && (err == EACCES || err == EPERM) && file_.st.st_nlink == 1)
      return WriteInPlace(bytes);
    if (err != EEXIST || attempt == 99) Fail(err, file_);
  }
  KeepOwnerAndMode(out.Get());
  WriteAll(out.Get(), bytes, file_.name);
  if (::fsync(out.Get()) != 0 || !out.Close()) ThrowRunError(kShortWrite, file_.name);
  RenameOverJudged(temp.name);
  temp.name.clear();
}

// The bytes written over the old ones from the start, the whole size
// reserved first and the file cut to their length afterwards, so a full
// disk fails before anything changes; a failure half-way (an I/O error)
// would leave the file partly new, which is why this is only the way out
// where the safe replacement cannot be done.
void SaveTarget::WriteInPlace(std::string_view bytes) {
  FileDescriptor out = OpenJudged(file_, O_WRONLY);
  if (!bytes.empty()) {
    const int err = ::posix_fallocate(out.Get(), 0, static_cast<off_t>(bytes.size()));
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL && err != ENODEV) ThrowRunError(ErrorCode(err), file_.name);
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

std::string LoadFileBytes(const std::string& name) {
  const FileDescriptor fd = OpenToRead(name);
  // A regular file far larger than any text of the program (a sparse
  // file, say) is refused before its bytes would fill the memory.
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > kMaxTextFileSize)
    ThrowRunError(kHeapExhausted, name + ": larger than any text file of the program");
  // One byte more than the largest, to tell a file of exactly that size
  // from a longer one.
  std::string bytes = ReadUpTo(fd.Get(), kMaxTextFileSize + 1, name);
  if (bytes.size() > kMaxTextFileSize)
    ThrowRunError(kHeapExhausted, name + ": larger than any text file of the program");
  return bytes;
}

bool SaveNewFile(const std::string& name, std::string_view bytes) {
  const ResolvedName file = ResolveName(name);
  if (file.kind != Kind::Missing || file.links > 0) return false;
  const int fd =
      ::openat(file.folder.Get(), file.entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail(errno, file);
  }
  FileDescriptor out(fd);
  try {
    WriteAll(fd, bytes, name);
    if (::fsync(fd) != 0 || !out.Close()) ThrowRunError(kShortWrite, name);
  } catch (const RunError&) {
    ::unlinkat(file.folder.Get(), file.entry.c_str(), 0);
    throw;
  }
  ::fsync(file.folder.Get());
  return true;
}

bool MakeFolder(const std::string& name) {
  const ResolvedName folder = ResolveName(name);
  if (folder.kind == Kind::Folder) return false;
  if (folder.kind != Kind::Missing || folder.links > 0) ThrowRunError(kPathNotFound, name);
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
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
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
  const std::string ext = DataFileExtension(name);
  if (ext == "RED") return "network";
  if (ext == "PAD") return "pattern";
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
  auto lookUp = [](std::span<const RunFile> files, NameUse use) {
    std::vector<std::optional<ResolvedName>> found;
    for (const RunFile& f : files)
      found.push_back(f.name.empty() ? std::nullopt : std::optional(ResolveName(f.name, use)));
    return found;
  };
  std::vector<std::optional<ResolvedName>> out = lookUp(outputs, NameUse::Output);
  const std::vector<std::optional<ResolvedName>> in = lookUp(inputs, NameUse::Input);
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
