#include "base/FileNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/Messages.h"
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
  const auto dot = name.rfind('.');
  std::string ext(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  for (char& c : ext) c = UpperAscii(c);
  return ext;
}

DataKind DataKindOfName(std::string_view name) {
  const std::string ext = DataFileExtension(name);
  return ext == "RED" ? DataKind::NetworkFile : ext == "PAD" ? DataKind::PatternFile : DataKind::Other;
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

// The run-time error of a folder on the way that cannot be entered.
[[noreturn]] void ThrowFolderError(int err, const std::string& name) {
  ThrowRunError(err == EACCES || err == EPERM ? kAccessDenied : kPathNotFound, name);
}

// Whether the open folder is the list of this process's own descriptors
// (/proc/self/fd, the same folder under the process's number, or the
// calling thread's, which shares them), however the name reached it.
bool IsOwnDescriptorFolder(int folder) {
  struct statfs fs {};
  if (::fstatfs(folder, &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC) return false;
  struct stat here {};
  if (::fstat(folder, &here) != 0) return false;
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat st {};
    if (::stat(own, &st) == 0 && st.st_dev == here.st_dev && st.st_ino == here.st_ino) return true;
  }
  return false;
}

bool IsProcFolder(int folder) {
  struct statfs fs {};
  return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The descriptor an entry of that folder names ("1"), if it is a number.
std::optional<int> DescriptorNumber(std::string_view entry) {
  if (entry.empty() || entry.size() > 9) return std::nullopt;
  int fd = 0;
  for (const char c : entry) {
    if (c < '0' || c > '9') return std::nullopt;
    fd = fd * 10 + (c - '0');
  }
  return fd;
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
  r.file = FileDescriptor();
  // "-" is standard output in messages too; closed, it is output that
  // cannot be written.
  if (r.name == "-") r.name = "standard output";
  if (::fstat(fd, &r.st) != 0) ThrowRunError(r.name == "standard output" ? kShortWrite : kFileNotFound, r.name);
  return r;
}

// A symbolic link in a folder anyone may write but only owners may delete
// from is followed only when it is the user's own or the folder owner's:
// another user's link there would lead a save anywhere. So for every link
// on the way, in the folder part of a name as at its end.
void CheckSharedFolderLink(int folder, const struct stat& link, const std::string& name) {
  struct stat where {};
  if (::fstat(folder, &where) != 0) ThrowFolderError(errno, name);
  if ((where.st_mode & S_ISVTX) && (where.st_mode & S_IWOTH) && link.st_uid != ::geteuid() &&
      link.st_uid != where.st_uid)
    ThrowRunError(kAccessDenied, name);
}

// The path still to walk, one entry at a time: the first entry is taken
// off the front, a link's target put in front of what is left.
struct Walk {
  std::string rest;   // entries still to walk, "/"-separated
  std::string shown;  // how messages spell the folder reached so far

  bool Done() const { return rest.find_first_not_of('/') == std::string::npos; }
  // The next entry, and whether it is the last one (a name ending in "/"
  // ends with ".", the folder itself).
  std::pair<std::string, bool> Next() {
    const std::size_t from = rest.find_first_not_of('/');
    const std::size_t slash = rest.find('/', from);
    std::string entry = rest.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    if (Done()) {
      const bool trailing = !rest.empty();
      rest.clear();
      if (trailing) {
        rest = ".";
        return {entry, false};
      }
      return {entry, true};
    }
    return {entry, false};
  }
};

FileDescriptor OpenRoot(int from, bool absolute, const std::string& name) {
  FileDescriptor folder(::openat(from, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) ThrowFolderError(errno, name);
  return folder;
}

// The folder, opened for reading where it may be listed, else only as a
// place to look up names in.
FileDescriptor Listable(FileDescriptor folder) {
  if (FileDescriptor readable(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); readable)
    return readable;
  return folder;
}

}  // namespace

ResolvedName ResolveName(const std::string& name, NameUse use) {
  ResolvedName r;
  r.name = name;
  r.path = name;
  if (name.empty() || name.find('\0') != std::string::npos) ThrowRunError(kFileNotFound, name);
  if (use == NameUse::Output && name == "-") return StreamResolution(std::move(r), 1);

  // Every entry of the name is looked at in the folder the walk has
  // reached, no link followed by the system: each link, in the folder
  // part as at the end, is judged and its target walked from the link's
  // own folder, so that what a name leads to is decided here, once.
  Walk walk{name, name.starts_with('/') ? "/" : ""};
  FileDescriptor folder = OpenRoot(AT_FDCWD, name.starts_with('/'), name);
  // All links count towards the system's limit; r.links counts those at
  // the end of the name, which make it another file's name.
  for (int links = 0, retries = 0;;) {
    if (walk.Done()) walk.rest = ".";  // "/" alone, or a name that was all slashes
    auto [entry, last] = walk.Next();
    struct stat st {};
    if (!last) {
      // A folder on the way, taken as written.
      if (::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) ThrowFolderError(errno, name);
      if (S_ISLNK(st.st_mode)) {
        if (++links > kMaxLinks) ThrowRunError(kPathNotFound, name);
        CheckSharedFolderLink(folder.Get(), st, name);
        if (!IsProcFolder(folder.Get())) {
          const std::string target = ReadLinkAt(folder.Get(), entry, name);
          if (target.starts_with('/')) {
            folder = OpenRoot(AT_FDCWD, true, name);
            walk.shown = "/";
          }
          walk.rest = target + "/" + walk.rest;
          continue;
        }
        // The system's own links (/proc/self, a descriptor's folder): the
        // system knows where they lead, whatever their text says.
      }
      FileDescriptor next(::openat(folder.Get(), entry.c_str(),
                                   O_PATH | O_DIRECTORY | O_CLOEXEC | (S_ISLNK(st.st_mode) ? 0 : O_NOFOLLOW)));
      if (!next) ThrowFolderError(errno, name);
      folder = std::move(next);
      walk.shown += entry + "/";
      continue;
    }

    folder = Listable(std::move(folder));
    // One of this process's own descriptors, however the name spells its
    // way there (/dev/fd//1, /proc/self/fd/./1, /proc/<pid>/fd/1, a link
    // to one): the open stream, whatever file it leads to.
    if (const auto fd = DescriptorNumber(entry); fd && IsOwnDescriptorFolder(folder.Get())) {
      if (::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) ThrowRunError(kFileNotFound, name);
      return StreamResolution(std::move(r), *fd);
    }
    if (::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) ThrowFolderError(errno, name);
      const std::vector<std::string> like = NamesLike(folder.Get(), entry);
      if (like.size() > 1)
        ThrowRunError(kFileNotFound,
                      TrFill("{file} ({first} and {second} differ only in letter case)",
                             {{"file", name}, {"first", walk.shown + like[0]}, {"second", walk.shown + like[1]}}));
      if (like.size() == 1) entry = like[0];
      if (like.empty() || ::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        r.kind = ResolvedName::Kind::Missing;
        r.path = walk.shown + entry;
        r.entry = entry;
        if (::fstat(folder.Get(), &r.st) != 0) ThrowFolderError(errno, name);
        r.folder = std::move(folder);
        return r;
      }
    }
    r.path = walk.shown + entry;
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) ThrowRunError(kPathNotFound, name);
      ++r.links;
      CheckSharedFolderLink(folder.Get(), st, name);
      const std::string target = ReadLinkAt(folder.Get(), entry, name);
      // A link of the system's own that leads to no name (a pipe's
      // "pipe:[123]" of another process) leads nowhere a save can go.
      if (IsProcFolder(folder.Get()) && !target.starts_with('/')) ThrowRunError(kFileNotFound, name);
      // A relative target is looked up from the link's own folder.
      if (target.starts_with('/')) {
        folder = OpenRoot(AT_FDCWD, true, name);
        walk.shown = "/";
      }
      walk.rest = target;
      continue;
    }
    // Held open (as a place, not to read or write), the file cannot be
    // freed and its inode given to another file while the program works:
    // what it is stays what was judged. Swapped for a link or removed in
    // the moment between, the name is looked at again.
    FileDescriptor held(::openat(folder.Get(), entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!held || ::fstat(held.Get(), &st) != 0 || S_ISLNK(st.st_mode)) {
      if (++retries > kMaxRetries) ThrowRunError(kAccessDenied, name);
      walk.rest = entry;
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

std::string_view NameLookups::EntryOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

int NameLookups::FolderOf(const std::string& name) {
  const std::string prefix = FolderPrefix(name);
  if (looked_ && prefix == prefix_) return folder_.Get();
  prefix_ = prefix;
  looked_ = true;
  folder_ = FileDescriptor();
  try {
    // "h/" is the folder h itself, held as the walk found it.
    ResolvedName folder = ResolveName(prefix.empty() ? "./" : prefix, NameUse::Input);
    if (folder.kind == ResolvedName::Kind::Folder) folder_ = std::move(folder.file);
  } catch (const RunError&) {
    // Each name of it then goes the whole way, which says what is wrong.
  }
  return folder_.Get();
}

ResolvedName NameLookups::LookUp(const std::string& name, NameUse use) {
  const std::string_view entry = EntryOf(name);
  const bool quick = name.find('\0') == std::string::npos && !(use == NameUse::Output && name == "-");
  const int folder = quick ? FolderOf(name) : -1;
  struct stat st {};
  if (folder >= 0 && !entry.empty() && entry != "." && entry != ".." &&
      ::fstatat(folder, std::string(entry).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    ResolvedName r;
    r.kind = ResolvedName::Kind::Regular;
    r.name = name;
    r.path = name;
    r.entry = entry;
    r.st = st;
    return r;
  }
  ResolvedName r = ResolveName(name, use);
  r.folder = FileDescriptor();
  r.file = FileDescriptor();
  return r;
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

namespace alg {

std::optional<std::pair<std::size_t, std::size_t>> FirstSameFiles(const std::vector<std::string>& names) {
  // SameFile's rule as a key: a file by its device and inode, a name not
  // there by its folder's and its entry upper-cased; a name that cannot
  // be looked up is only the same as itself spelt alike.
  using Key = std::tuple<bool, dev_t, ino_t, std::string>;
  std::map<Key, std::size_t> firstOfKey;
  std::unordered_map<std::string, std::size_t> firstOfName;
  NameLookups lookups;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::optional<Key> key;
    try {
      const ResolvedName r = lookups.LookUp(names[i], NameUse::Output);
      const bool missing = r.kind == ResolvedName::Kind::Missing;
      std::string entry;
      if (missing)
        for (const char c : r.entry) entry += UpperAscii(c);
      key = Key{missing, r.st.st_dev, r.st.st_ino, entry};
    } catch (const RunError&) {
    }
    std::optional<std::size_t> earlier;
    if (const auto it = firstOfName.find(names[i]); it != firstOfName.end()) earlier = it->second;
    if (key)
      if (const auto it = firstOfKey.find(*key); it != firstOfKey.end() && (!earlier || it->second < *earlier))
        earlier = it->second;
    if (earlier) return std::pair{*earlier, i};
    firstOfName.emplace(names[i], i);
    if (key) firstOfKey.emplace(std::move(*key), i);
  }
  return std::nullopt;
}

}  // namespace alg
