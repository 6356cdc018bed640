// File names without regard to letter case. The program's names are
// short names of 8 + 3 characters and it spells them in different cases: the pattern editor
// saves "NAME.pad", training lists PAD files and writes "NAME.RED", the
// operation screen lists "red" files and loads "NAME.PAD" for "NAME.RED".
// On a file system that tells upper from lower case, a name that is not
// there as written stands for the one name of its folder that equals it
// without regard to ASCII letter case. Loading and saving go through
// ResolveName, which looks a name up once and holds what it found; the
// question whether a file exists and the names shown in messages use
// LookUpFileName, the same rule on a name's spelling alone.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace alg {

// Whether two names are equal without regard to ASCII letter case: a..z
// match A..Z, every other byte (those of a UTF-8 character included) must
// be the same.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The one rule for what a data file is, which the lists of files, the
// loads, the guard and the notes about files of another kind all use: a
// name's extension is what follows the last "." of the file's own name
// (folders in front do not count), upper-cased in ASCII, "" when it has
// none; RED is a network file, PAD a pattern file. "NET.red" and
// "A.B.RED" give "RED", "NET.REDX" gives "REDX", "NET" and "NET." "".
std::string DataFileExtension(std::string_view name);
enum class DataKind { Other, NetworkFile, PatternFile };
DataKind DataKindOfName(std::string_view name);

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

// A descriptor of the program's own, closed when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();
  // Closes now; false when the close reports a failed write.
  bool Close();

 private:
  int fd_ = -1;
};

// What a name stands for, looked up once and held: the folder of its last
// entry open as a descriptor, the entry judged there (found without regard
// to case, every symbolic link on the way, in the folder part as at the
// end, followed from the link's own folder, each target looked up the same
// way, up to 40 links as the system allows), or the open stream the name
// is: "-", or any name that leads to one of the process's own descriptors
// (/dev/stdout, /dev/fd/N, /dev/fd//N, /proc/self/fd/./N,
// /proc/thread-self/fd/N, /proc/PID/fd/N, a link to one), decided by the
// folder the walk reached, never by the name's spelling.
struct ResolvedName {
  enum class Kind {
    Missing,  // not there yet: entry is the name a save creates in folder
    Regular,  // an ordinary file
    Special,  // a device, a FIFO, a socket
    Folder,   // a folder
    Stream,   // an open descriptor of this process
  };
  Kind kind = Kind::Missing;
  std::string name;       // as given, for messages
  std::string path;       // where the name led, for messages: the name, or the links' last target
  FileDescriptor folder;  // all but Stream: the folder holding entry
  std::string entry;      // all but Stream: the entry's own name in folder
  int stream = -1;        // Stream: the descriptor it names
  int links = 0;          // symbolic links followed at the end of the name
  FileDescriptor file;    // Regular, Special, Folder: the file itself, held (O_PATH)
  struct stat st {};      // what is there, by fstat of what was opened; Missing: the folder's
};

// Looks the name up as above. Throws the run-time error that stops every
// use of it: 3 a folder on the way or a loop of links; 5 a folder that
// may not be searched, or a link in a shared sticky folder (anyone may
// write it, only owners delete), at the end of the name or in its folder
// part, that is neither the user's nor the folder owner's, which is not
// followed whatever the system's own setting; 2 two names differing from it only in letter case (both
// named) or a stream not open (101 for "-": output that cannot be
// written, named "standard output").
//
// "-" is standard output only for a name the program writes to; a name it
// reads (NameUse::Input) is the file "-" like any other name.
enum class NameUse { Output, Input };
ResolvedName ResolveName(const std::string& name, NameUse use = NameUse::Output);

// Many names looked up one after another, each as ResolveName looks up a
// name the program reads, but the folder part shared by names that follow
// one another looked up once: a folder's thousands of pattern files cost
// a look each, not a walk each. Nothing found is held open (a lookup
// keeps its kind, path, entry and stat alone), so that thousands of names
// stay within the process's limit of open files.
class NameLookups {
 public:
  // As ResolveName(name, NameUse::Input), its descriptors closed: a
  // regular file there as written in a folder already looked up is taken
  // with one look at it; any other name (a link, a name in another letter
  // case or not there, a stream, a folder that could not be looked up)
  // goes the whole way, with its errors. The quick look's path is the
  // name as given.
  ResolvedName LookUp(const std::string& name, NameUse use = NameUse::Input);
  // The folder holding name's last entry, looked up unless it is the last
  // one asked for, as a descriptor to open that entry in; -1 when it
  // cannot be looked up (the name's own lookup says why).
  int FolderOf(const std::string& name);
  // A name's last entry ("a.pad" of "h/a.pad").
  static std::string_view EntryOf(std::string_view name);

 private:
  std::string prefix_;  // the folder part last looked up, with its slash
  bool looked_ = false;
  FileDescriptor folder_;
};

// Whether two looked-up names lead to one file: the same device and inode
// for what is there (a symbolic or hard link to a file is that file, two
// spellings of one stream are one stream), or, for names not there yet,
// the same folder (by its device and inode, whatever path or mount leads
// to it) and names equal without regard to case (the second to be made
// would find the first).
bool SameFile(const ResolvedName& a, const ResolvedName& b);
// The same for two names; a name that cannot be looked up is no file.
bool SameFile(const std::string& a, const std::string& b);
// The first two of the names that are one file as SameFile tells it,
// taking i = 1, 2, ... and for each j = 0 .. i - 1: (j, i), or nothing.
// Each name looked up once (NameLookups), so thousands cost no more than
// their lookups.
std::optional<std::pair<std::size_t, std::size_t>> FirstSameFiles(const std::vector<std::string>& names);

}  // namespace alg
