// The save layer and whole-file reads, which every output and input of
// the program goes through. A name is looked up once (base/FileNames.h)
// and what was judged is what is written: the folder held open, the file
// opened without following a link the lookup did not judge, its identity
// taken from what was opened, the rename done within that folder.
//
//   a stream ("-", or any name that leads to one of the process's own
//     descriptors, a link to one) is the open descriptor: written at its
//     offset with its flags (an appending shell redirection keeps
//     appending), never renamed over, whatever file it leads to;
//   a device, a FIFO or a socket is written to and stays;
//   a regular file is replaced whole: a temporary file beside it (unnamed
//     where the file system allows, else removed by an end signal, made
//     with the final mode), flushed and renamed over it, so a failed save
//     leaves the old file as it was; it keeps its owner, group and mode
//     where the process may set them; a new file never replaces one made
//     meanwhile, and a target replaced meanwhile is kept, the result going
//     under the first free name of NAME.1, NAME.2, ... (SavedElsewhere);
//   in a folder the user may not write, a file they may write is written
//     in place, its whole size reserved before the first byte changes, so
//     a full disk fails before anything is lost (where the file system
//     cannot reserve, only a content no longer than the old);
//   a folder, a loop of links, a link another user planted in a shared
//     sticky folder (anywhere in the name) and a file of the proc or sys
//     file systems are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/FileNames.h"
#include "base/Messages.h"
#include "base/RunError.h"

namespace alg {

// What a save does with a FIFO that nobody reads yet: a command waits for
// its reader, a screen says so and asks again (it cannot be left while
// waiting).
enum class FifoWait { Block, Refuse };

// A save refused because a FIFO has no reader (FifoWait::Refuse).
struct NoReaderError : RunError {
  explicit NoReaderError(const std::string& name) : RunError(kAccessDenied, name + ": no reader") {}
};

// A save whose file was replaced or made by someone else while the
// program worked: the newer file is kept and the result written beside
// it, under the first free name of NAME.1, NAME.2, ...; the run ends with
// exit code 1 and this line.
struct SavedElsewhere : RunError {
  SavedElsewhere(const std::string& name, const std::string& resultName)
      : RunError(kSavedElsewhere, TrFill("{file} changed while the command ran; the result is in {aside}",
                                         {{"file", name}, {"aside", resultName}})),
        changed(name),
        aside(resultName) {}
  std::string changed;  // the file's name as given
  std::string aside;    // the name the result went under
};

// One output, looked up and judged once and held until it is written.
// Judging throws, before anything is written, the run-time error that
// would stop the save: 5 a folder, a file that may not be written, a
// folder that takes no new file, a file mounted on its name, a file
// written in place that has other names (writing it would change them
// too); 2, 3 as the lookup throws them.
class SaveTarget {
 public:
  static SaveTarget Judge(const std::string& name, FifoWait wait = FifoWait::Block);
  static SaveTarget Judge(ResolvedName file, FifoWait wait = FifoWait::Block);

  const ResolvedName& File() const { return file_; }
  // Whether something is there that the save writes or replaces.
  bool Exists() const { return file_.kind != ResolvedName::Kind::Missing; }

  // Writes bytes whole (see above); 101 when the disk is full or a write fails.
  void Save(std::string_view bytes);

  // The same file written as a long job goes: Begin opens NAME.partial
  // beside a regular file (an earlier job's partial file of that name is
  // replaced), Append adds bytes, End flushes it and puts it in the file's
  // place as a save does (NAME.1, ... beside a file replaced meanwhile). A
  // job stopped half way leaves the old file whole and what was written
  // in Partial(). A stream or special file is written as the job goes; a
  // file written in place (see above) gets the bytes at End.
  void Begin();
  void Append(std::string_view bytes);
  void End();
  // Between Begin and End, the file that holds the job's bytes so far, as
  // the messages name it; empty when there is none.
  std::string Partial() const;

 private:
  explicit SaveTarget(ResolvedName file) : file_(std::move(file)) {}
  void Replace(std::string_view bytes);
  void WriteInPlace(std::string_view bytes);
  void ThrowIfSetAside() const;
  void KeepOwnerAndMode(int fd) const;

  ResolvedName file_;
  FileDescriptor out_;    // a stream or special file opened to write; the file being written
  bool inPlace_ = false;  // a regular file whose folder takes no temporary file
  std::string aside_;     // the entry the result went to when the target changed meanwhile
  std::string partial_;   // between Begin and End: the entry of the partial file in the folder
  std::string pending_;   // between Begin and End in place: the bytes End writes
};

// Writes bytes to the file whole: SaveTarget::Judge(name).Save(bytes).
void SaveFileBytes(const std::string& name, std::string_view bytes);

// The largest text file read whole (a trace of the longest training is
// under 2 MB): a larger one is refused with 203 before it is read.
inline constexpr std::size_t kMaxTextFileSize = 64u << 20;

// A whole file's bytes (a text file of another command), read to its end
// (a pipe's size is not known before), and the first size bytes of one (a
// file of a fixed layout; longer files are accepted), the name looked up
// as ResolveName does; a stream is read from its descriptor. Failures stop
// with a run-time error naming the file as given: 2 file not found, 3 path
// not found, 5 access denied (a folder too), 100 file shorter than size,
// 203 a file longer than kMaxTextFileSize. fileSize, when given, gets the
// whole file's size (0 for a device, a FIFO or a stream, whose size is
// unknown). With FifoWait::Refuse a FIFO (or a device) is opened without
// waiting for a writer, and reads as empty when none is there; unless
// whileWaiting is given: then a read of a file that is not regular waits
// for bytes (or the writer's end), whileWaiting called every 50 ms or so
// meanwhile. A screen looks at the keyboard there and throws to give up.
using WhileWaiting = std::function<void()>;
std::string LoadFileBytes(const std::string& name);
std::string ReadFileBytes(const std::string& name, std::size_t size, std::uint64_t* fileSize = nullptr,
                          FifoWait wait = FifoWait::Block, const WhileWaiting& whileWaiting = {});

// Many files of a fixed layout read one after another, as ReadFileBytes
// reads each (a FIFO waited for), the folder part shared by names that
// follow one another looked up once (NameLookups): a regular file there
// as written (no link) is opened by its entry, looked at, read and
// closed; any other name goes the whole way. The bytes stay valid until
// the next read.
class FileReads {
 public:
  std::string_view Read(const std::string& name, std::size_t size, std::uint64_t* fileSize = nullptr);

 private:
  NameLookups folders_;
  std::string bytes_;
};

// A file a command reads or writes, named in messages by its role: an
// option ("--kh") or what it is ("network", "pattern").
struct RunFile {
  std::string role;
  std::string name;
  std::string_view writes = {};  // an output that is itself a "network" or "pattern"
                                 // file, which may replace one of its own kind
};

// The one guard of every output of a run, commands and screens alike,
// before anything is computed: each output and input looked up once, the
// complaint about the first output that is one of the run's inputs
// ("--out k.txt is the --kh file"), is the same file or stream as an
// earlier output ("--kh and --bp name the same file (-, /dev/stdout)"),
// or would replace an existing network or pattern file other than one of
// its own kind, judged by the file that would be replaced ("--plot o.png
// would replace an existing network file OTHER.RED"). Files are compared
// by what they are, never by how their names are spelt. Empty names are
// skipped. Without a complaint the outputs stay judged and held, to be
// written through Target; a run-time error of a lookup is thrown. Outputs
// a later Judge adds (a screen asks for one name at a time) are compared
// with those held as with earlier outputs, by what was judged then.
class RunOutputs {
 public:
  std::optional<std::string> Judge(std::span<const RunFile> outputs, std::span<const RunFile> inputs,
                                   FifoWait wait = FifoWait::Block);
  // The judged output of that name.
  SaveTarget& Target(const std::string& name);
  void Save(const std::string& name, std::string_view bytes) { Target(name).Save(bytes); }

 private:
  struct Held {
    std::string role, name;
    SaveTarget target;
  };
  std::vector<Held> targets_;
};

// A screen's save of one file under the same guard, waiting for no FIFO:
// a complaint is a run-time error 5 naming it, a FIFO without a reader a
// NoReaderError.
SaveTarget JudgeScreenSave(const RunFile& output, std::span<const RunFile> inputs);

// The name a question before replacing the target should show: the typed
// name, or, when links lead elsewhere, the file that would be replaced.
std::string ReplacedName(const SaveTarget& target);

// Writes bytes to a new file of that name, which this call creates (no
// link followed, nothing replaced), flushed to the disk; false when
// something (a file, a link, even a broken one) has the name already, in
// any letter case. The bytes go through a temporary file put in place at
// the end, as a save's do: a failed write (its run-time error thrown) or
// an end signal leaves no file of that name.
bool SaveNewFile(const std::string& name, std::string_view bytes);

// Makes the folder unless it is there (a link to a folder will do);
// whether it was made. Something else of that name is refused with 3,
// saying what it is ("notes.txt: a file, not a folder").
bool MakeFolder(const std::string& name);

// The names of the folder's regular files (links to them too) that
// wanted takes, in the order the folder lists them, up to limit; none when
// it cannot be read. Only the names wanted takes are looked at on the disk.
std::vector<std::string> RegularFilesIn(const std::string& folder, std::size_t limit,
                                        const std::function<bool(std::string_view name)>& wanted);

// A new empty file of the program's own in the system's temporary folder,
// for a library that writes only to a named file; removed when it goes.
class ScratchFile {
 public:
  ScratchFile();  // a run-time error when none can be made
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
  // Its bytes as the library left them.
  std::string Bytes() const { return LoadFileBytes(path_); }

 private:
  std::string path_;
};

}  // namespace alg
