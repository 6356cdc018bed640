// File names without regard to letter case. The program's names are
// short names of 8 + 3 characters and it spells them in different cases: the pattern editor
// saves "NAME.pad", training lists PAD files and writes "NAME.RED", the
// operation screen lists "red" files and loads "NAME.PAD" for "NAME.RED".
// On a file system that tells upper from lower case, a name that is not
// there as written stands for the one name of its folder that equals it
// without regard to ASCII letter case. Loading, saving and the question
// whether a file exists all go through this one lookup.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace alg {

// Whether two names are equal without regard to ASCII letter case: a..z
// match A..Z, every other byte (those of a UTF-8 character included) must
// be the same.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The extension that tells the program's files apart: up to three
// characters after the first "." of the file's own name (its first three
// when it has none), upper-cased in ASCII. "NET.red" gives "RED",
// "a.b.red" gives "B.R"; folders in front do not count.
std::string DataFileExtension(std::string_view name);

// What a name stands for in its folder.
struct FileLookup {
  std::string path;        // what to open: the name as written, or the one name
                           // of its folder equal to it without regard to case
  bool found = false;      // something (a file, a folder, a link) is there under path
  bool ambiguous = false;  // not there as written, and two or more names of the
                           // folder match it: none of them is meant, path is the
                           // name as written
};

// Looks the name up: as written first, then, only when that does not
// exist, among the names of its folder. The folders on the way are taken
// as written ("nets/DIGITOS.PAD" finds "nets/digitos.pad", not
// "NETS/digitos.pad"). Opens nothing but the folder's listing.
FileLookup LookUpFileName(const std::string& name);

// What a name stands for on disk: the name looked up as above, then
// followed through its symbolic links (each link's target looked up the
// same way), so that a file is known by what it is, not by how its name
// is spelt.
struct FileIdentity {
  std::string path;        // where a save writes: a regular file's resolved name, a
                           // special file's name as found (a /dev/fd/N stream opens
                           // only through its own name), or, for a file not there
                           // yet, the name a save creates (a dangling link's target)
  bool ambiguous = false;  // two or more names of a folder match, none as written
  bool exists = false;     // something is there (after following links)
  bool regular = false;    // an ordinary file, which a save replaces whole
  bool folder = false;     // a folder, which no save may take
  dev_t device = 0;        // the device and inode of what exists: one file,
  ino_t inode = 0;         // whatever names, links or hard links lead to it
};

FileIdentity IdentifyFile(const std::string& name);

// Whether two names lead to one file: the same device and inode for files
// that are there (a symbolic or hard link to a file is that file), or, for
// names not there yet, the same folder and names equal without regard to
// case (the second to be made would find the first).
bool SameFile(const std::string& a, const std::string& b);
// The same for two names already identified.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace alg
