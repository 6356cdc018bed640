#include "base/FileNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/RunError.h"

namespace alg {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The folder part of a path with its slash ("sub/" of "sub/a"), "" for none.
std::string FolderPrefix(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

}  // namespace

std::string DataFileExtension(std::string_view name) {
  // Only the file's own name counts, not the folders on its way.
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const auto dot = name.find('.');
  std::string ext(dot == std::string_view::npos ? name.substr(0, 3) : name.substr(dot + 1, 3));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

namespace {

// The names of the folder equal to entry without regard to case: entry
// alone when it is there as written (made since the first look); empty
// when the folder cannot be listed.
std::vector<std::string> NamesLike(int folder, const std::string& entry) {
  std::vector<std::string> names;
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent* found = ::readdir(dir)) {
    const std::string_view foundName = found->d_name;
    if (foundName == entry) {
      names.assign(1, entry);
      break;
    }
    if (SameNameIgnoringCase(foundName, entry)) names.emplace_back(foundName);
  }
  ::closedir(dir);
  return names;
}

}  // namespace

FileLookup LookUpFileName(const std::string& name) {
  FileLookup lookup{name};
  if (name.empty() || name.find('\0') != std::string::npos) return lookup;
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    lookup.found = true;
    return lookup;
  }
  // Only a name missing from a folder that is there is looked for in
  // another case; a folder missing on the way, or one we may not search,
  // stays the caller's error.
  if (errno != ENOENT) return lookup;

  const std::string prefix = FolderPrefix(name);
  const std::string base = name.substr(prefix.size());
  if (base.empty()) return lookup;

  const FileDescriptor folder(::open(prefix.empty() ? "." : prefix.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return lookup;
  const std::vector<std::string> like = NamesLike(folder.Get(), base);
  if (like.size() == 1) {
    lookup.path = prefix + like[0];
    lookup.found = true;
  } else if (like.size() > 1) {
    lookup.ambiguous = true;
  }
  return lookup;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  return ::close(Release()) == 0;
}

namespace {

// The kernel follows at most this many links in one lookup; so do we.
constexpr int kMaxLinks = 40;
// How often a name that changes while it is looked at is looked at again.
constexpr int kMaxRetries = 3;

// A stream spelt as a path (a link's target too): /dev/stdout,
// /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N.
std::optional<int> StreamOfPath(std::string_view path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  if (path == "/dev/stdin") return 0;
  for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view digits = path.substr(prefix.size());
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int fd = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return std::nullopt;
}

// The run-time error of a folder on the way that cannot be entered.
[[noreturn]] void ThrowFolderError(int err, const std::string& name) {
  ThrowRunError(err == EACCES || err == EPERM ? kAccessDenied : kPathNotFound, name);
}

// Opens the folder part of a path ("a/b/" of "a/b/c", "" for the folder
// itself), relative to from unless absolute, one folder at a time, so that
// no path length limits how deep it goes. The folder is opened for reading
// where it may be listed, else only as a place to look up names in.
FileDescriptor OpenFolder(int from, std::string_view folderPart, const std::string& name) {
  const bool absolute = folderPart.starts_with('/');
  FileDescriptor folder(::openat(from, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) ThrowFolderError(errno, name);
  std::size_t at = 0;
  while (at < folderPart.size()) {
    std::size_t slash = folderPart.find('/', at);
    if (slash == std::string_view::npos) slash = folderPart.size();
    const std::string part(folderPart.substr(at, slash - at));
    at = slash + 1;
    if (part.empty()) continue;
    FileDescriptor next(::openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next) ThrowFolderError(errno, name);
    folder = std::move(next);
  }
  if (FileDescriptor readable(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); readable)
    folder = std::move(readable);
  return folder;
}

std::string ReadLinkAt(int folder, const std::string& entry, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(folder, entry.c_str(), target.data(), target.size());
    if (n < 0) ThrowRunError(kPathNotFound, name);
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

ResolvedName StreamResolution(ResolvedName r, int fd) {
  r.kind = ResolvedName::Kind::Stream;
  r.stream = fd;
  r.folder = FileDescriptor();
  r.entry.clear();
  // "-" is standard output in messages too; closed, it is output that
  // cannot be written.
  if (r.name == "-") r.name = "standard output";
  if (::fstat(fd, &r.st) != 0) ThrowRunError(r.name == "standard output" ? kShortWrite : kFileNotFound, r.name);
  return r;
}

}  // namespace

std::optional<int> StreamOfName(std::string_view name) { return name == "-" ? std::optional(1) : StreamOfPath(name); }

ResolvedName ResolveName(const std::string& name, NameUse use) {
  ResolvedName r;
  r.name = name;
  r.path = name;
  if (name.empty() || name.find('\0') != std::string::npos) ThrowRunError(kFileNotFound, name);
  if (const auto fd = use == NameUse::Output ? StreamOfName(name) : StreamOfPath(name))
    return StreamResolution(std::move(r), *fd);

  FileDescriptor from;  // the folder of the last link followed
  std::string current = name;
  std::string shownFolder = FolderPrefix(name);  // how messages spell where current's folder is
  for (int links = 0, retries = 0;;) {
    const std::string folderPart = FolderPrefix(current);
    std::string entry = current.substr(folderPart.size());
    FileDescriptor folder = OpenFolder(from ? from.Get() : AT_FDCWD, folderPart, name);
    if (entry.empty()) entry = ".";
    struct stat st {};
    if (::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) ThrowFolderError(errno, name);
      const std::vector<std::string> like = NamesLike(folder.Get(), entry);
      if (like.size() > 1)
        ThrowRunError(kFileNotFound, name + " (" + shownFolder + like[0] + " and " + shownFolder + like[1] +
                                         " differ only in letter case)");
      if (like.size() == 1) entry = like[0];
      if (like.empty() || ::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        r.kind = ResolvedName::Kind::Missing;
        r.path = shownFolder + entry;
        r.entry = entry;
        if (::fstat(folder.Get(), &r.st) != 0) ThrowFolderError(errno, name);
        r.folder = std::move(folder);
        return r;
      }
    }
    r.path = shownFolder + entry;
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) ThrowRunError(kPathNotFound, name);
      r.links = links;
      // A link in a folder anyone may write but only owners may delete
      // from is followed only when it is the user's own or the folder
      // owner's: another user's link there would lead a save anywhere.
      struct stat where {};
      if (::fstat(folder.Get(), &where) != 0) ThrowFolderError(errno, name);
      if ((where.st_mode & S_ISVTX) && (where.st_mode & S_IWOTH) && st.st_uid != ::geteuid() &&
          st.st_uid != where.st_uid)
        ThrowRunError(kAccessDenied, name);
      const std::string target = ReadLinkAt(folder.Get(), entry, name);
      if (const auto fd = StreamOfPath(target)) return StreamResolution(std::move(r), *fd);
      // A relative target is looked up from the link's own folder.
      shownFolder = target.starts_with('/') ? FolderPrefix(target) : shownFolder + FolderPrefix(target);
      current = target;
      from = std::move(folder);
      continue;
    }
    // Held open (as a place, not to read or write), the file cannot be
    // freed and its inode given to another file while the program works:
    // what it is stays what was judged. Swapped for a link or removed in
    // the moment between, the name is looked at again.
    FileDescriptor held(::openat(folder.Get(), entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!held || ::fstat(held.Get(), &st) != 0 || S_ISLNK(st.st_mode)) {
      if (++retries > kMaxRetries) ThrowRunError(kAccessDenied, name);
      continue;
    }
    r.kind = S_ISREG(st.st_mode)   ? ResolvedName::Kind::Regular
             : S_ISDIR(st.st_mode) ? ResolvedName::Kind::Folder
                                   : ResolvedName::Kind::Special;
    r.st = st;
    r.entry = entry;
    r.folder = std::move(folder);
    r.file = std::move(held);
    return r;
  }
}

bool SameFile(const ResolvedName& a, const ResolvedName& b) {
  using Kind = ResolvedName::Kind;
  const bool sameInode = a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
  if (a.kind != Kind::Missing || b.kind != Kind::Missing)
    return a.kind != Kind::Missing && b.kind != Kind::Missing && sameInode;
  // Neither is there: one folder and one name without regard to case.
  return sameInode && SameNameIgnoringCase(a.entry, b.entry);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  try {
    return SameFile(ResolveName(a), ResolveName(b));
  } catch (const RunError&) {
    return false;
  }
}

}  // namespace alg
