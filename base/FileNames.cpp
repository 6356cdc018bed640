#include "base/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace alg {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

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

  const std::size_t slash = name.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = name.substr(prefix.size());
  if (base.empty()) return lookup;

  DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (!dir) return lookup;
  int matches = 0;
  std::string match;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == base) {
      // Created since the first look: the name as written wins.
      matches = 1;
      match = entryName;
      break;
    }
    if (SameNameIgnoringCase(entryName, base) && ++matches == 1) match = entryName;
  }
  ::closedir(dir);

  if (matches == 1) {
    lookup.path = prefix + match;
    lookup.found = true;
  } else if (matches > 1) {
    lookup.ambiguous = true;
  }
  return lookup;
}

namespace {

// The folder part of a path with its slash ("sub/" of "sub/a"), "" for none.
std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

FileIdentity IdentifyFile(const std::string& name) {
  FileIdentity id;
  FileLookup lookup = LookUpFileName(name);
  id.path = lookup.path;
  id.ambiguous = lookup.ambiguous;
  if (name.empty() || name.find('\0') != std::string::npos) return id;

  // A symbolic link that the system cannot follow (it points at a name
  // in another case, or at nothing yet) is followed here, each target
  // looked up in its folder as a typed name is, to the file it stands for
  // or the name a save would create; a loop of links ends after as many
  // steps as the system itself allows.
  struct stat st {};
  for (int hops = 0; ::stat(id.path.c_str(), &st) != 0; ++hops) {
    struct stat lst {};
    if (hops == 40 || ::lstat(id.path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return id;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(id.path.c_str(), target.data(), target.size());
    if (n <= 0) return id;
    target.resize(static_cast<std::size_t>(n));
    lookup = LookUpFileName(target.front() == '/' ? target : FolderPrefix(id.path) + target);
    id.path = lookup.path;
    id.ambiguous = lookup.ambiguous;
  }

  id.exists = true;
  id.regular = S_ISREG(st.st_mode);
  id.folder = S_ISDIR(st.st_mode);
  id.device = st.st_dev;
  id.inode = st.st_ino;
  // A regular file is replaced under its own name, in its own folder; a
  // stream such as /dev/stdout or /dev/fd/3 is kept as named, since what
  // its link reads ("pipe:[123]") names nothing that can be opened.
  if (id.regular)
    if (char* real = ::realpath(id.path.c_str(), nullptr)) {
      id.path = real;
      std::free(real);
    }
  return id;
}

bool SameFile(const std::string& a, const std::string& b) {
  return a == b || SameFile(IdentifyFile(a), IdentifyFile(b));
}

bool SameFile(const FileIdentity& ia, const FileIdentity& ib) {
  if (ia.exists || ib.exists) return ia.exists && ib.exists && ia.device == ib.device && ia.inode == ib.inode;
  // Neither is there: one folder (as the system resolves it) and one name
  // without regard to case.
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path pa = fs::absolute(ia.path, error), pb = fs::absolute(ib.path, error);
  if (error) return false;
  const fs::path fa = fs::weakly_canonical(pa.parent_path(), error);
  if (error) return false;
  const fs::path fb = fs::weakly_canonical(pb.parent_path(), error);
  return !error && fa == fb && SameNameIgnoringCase(pa.filename().string(), pb.filename().string());
}

}  // namespace alg
