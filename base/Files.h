// The save layer and whole-file reads, which every output and input of
// the program goes through: names looked up without regard to case and
// followed through their links (base/FileNames.h), regular files replaced
// whole, special files written to, and the one guard that keeps a run's
// outputs off its inputs, off the user's pattern and network files and
// off each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace alg {

// Writes bytes to the file: a regular file is replaced whole (a
// temporary file beside it, flushed and renamed over it), so a failed
// save leaves the old file as it was; in a folder the user may not write,
// a file they may write is written in place instead. A special file (a
// device, a FIFO, a socket, a /dev/fd/N stream) is written to and never
// replaced; a folder is refused with 5. The name is followed through its
// symbolic links: the link stays and the file it names is written (a loop
// of links is refused with 3). A name
// found in another case is replaced under its own name; with two or more
// such names and none as written, the save fails with 2 and writes
// nothing.
void SaveFileBytes(const std::string& name, const std::string& bytes);

// A whole file's bytes (a text file of another command), and the first
// size bytes of one (a file of a fixed layout; longer files are
// accepted), found as LookUpFileName finds it. Failures stop with a
// run-time error naming the file as given: 2 file not found, 3 path not
// found, 5 access denied (a folder too), 100 file shorter than size.
// fileSize, when given, gets the whole file's size (0 for a device or a
// FIFO, whose size is unknown).
std::string LoadFileBytes(const std::string& name);
std::string ReadFileBytes(const std::string& name, std::size_t size, std::uint64_t* fileSize = nullptr);

// Throws, before anything is written, the run-time error that would stop
// a save of name (SaveFileBytes and the saves built on it): a folder that is not
// there or may not be written (unless the file is there and may be
// written), a file that may not be replaced, two names in other cases.
void CheckCanSave(const std::string& name);

// A file a command reads or writes, named in messages by its role: an
// option ("--kh") or what it is ("network", "pattern").
struct RunFile {
  std::string role;
  std::string name;
  bool dataFile = false;  // an output that is itself a network or pattern file
                          // (train --out), which may replace one
};

// "network" or "pattern" when a save of name would replace an existing
// network or pattern file, judged by the extension of the file that would
// be written once the name is looked up and followed through its links
// ("chart.png" linked to DIGITOS.RED replaces a network file).
std::optional<std::string> DataFileReplacedBy(const std::string& name);

// The one guard of every command's outputs, before anything is written:
// the complaint about the first output that is one of the run's inputs
// ("--out k.txt is the --kh file"), is the same file as an earlier output
// ("--kh and --bp name the same file (k.txt, klink)"), or, not being a data file
// itself, would replace an existing network or pattern file. Files are
// compared by what they are (device and inode, after the case lookup and
// the links), never by how their names are spelt: a hard link to an input
// is that input. Empty names are skipped.
std::optional<std::string> CheckRunFiles(std::span<const RunFile> outputs, std::span<const RunFile> inputs);

// A file written in place, line by line as a long job goes (what was
// written stays when the program stops half way): the file the name
// stands for after the case lookup and its links, created or emptied; a
// device or a FIFO is opened as it is. Returns the descriptor; the
// failure to open is the run-time error of the name.
int CreateInPlace(const std::string& name);
// Writes all of bytes to fd from where it stands; 101 when a write fails.
void WriteBytesTo(int fd, const std::string& bytes, const std::string& name);

// The run-time error code for errno err from opening or creating name:
// 2 file not found, 3 path not found, 5 access denied, 101 disk full.
int FileErrorCode(int err, const std::string& name);

}  // namespace alg
