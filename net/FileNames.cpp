#include "net/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace alg {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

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

}  // namespace alg
