#include "base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/FileNames.h"
#include "base/RunError.h"

namespace alg {

namespace {

// The folder part of a name, "." when it has none.
std::string FolderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The run-time error codes (listed in the README) for a file that cannot
// be opened, created or renamed.
int OpenErrorCode(int err, const std::string& name) {
  switch (err) {
    case ENOENT:
      return IsFolder(FolderOf(name)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kShortWrite;
    default:  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the rest
      return kAccessDenied;
  }
}

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Closes a descriptor and removes a half-written temporary file unless
// the save went through.
struct TempFile {
  int fd = -1;
  std::string path;
  bool keep = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty() && !keep) ::unlink(path.c_str());
  }
};

void ReadFile(const std::string& name, std::string& bytes, std::size_t size, std::uint64_t* fileSize = nullptr) {
  // Two names that differ only in case leave the name meaning neither:
  // opening it as written then fails with "file not found".
  const std::string path = LookUpFileName(name).path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowRunError(OpenErrorCode(errno, name), name);
  FileCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) ThrowRunError(kAccessDenied, name);
  if (fileSize != nullptr) *fileSize = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  bytes.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowRunError(kReadPastEnd, name);
    got += static_cast<std::size_t>(n);
  }
}

}  // namespace

void WriteBytesTo(int fd, const std::string& bytes, const std::string& name) {
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowRunError(kShortWrite, name);
    put += static_cast<std::size_t>(n);
  }
}

int CreateInPlace(const std::string& name) {
  // Found in another case or through a link, the file is the one the name
  // stands for; a device or a FIFO is written to where it is.
  const FileIdentity target = IdentifyFile(name);
  if (target.ambiguous) ThrowRunError(kFileNotFound, name);
  if (target.folder) ThrowRunError(kAccessDenied, name);
  const int flags = target.exists && !target.regular ? O_WRONLY | O_NOCTTY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = ::open(target.path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) ThrowRunError(OpenErrorCode(errno, name), name);
  return fd;
}

namespace {

// A folder the user may not write can still hold a file they may write
// (a shared folder, a file handed to them): no temporary file can be made
// beside it, so the new bytes go into the file itself. They are written
// over the old ones from the start and the file is cut to their length
// only afterwards, so a full disk does not find it already emptied; but a
// failure half-way leaves a file partly new, which is why this is only
// the way out where the safe replacement cannot be done.
void WriteInPlace(const std::string& target, const std::string& bytes, const std::string& name) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) ThrowRunError(OpenErrorCode(errno, name), name);
  {
    FileCloser closer{fd};
    WriteBytesTo(fd, bytes, name);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) ThrowRunError(kShortWrite, name);
    closer.fd = -1;
  }
  if (::close(fd) != 0) ThrowRunError(kShortWrite, name);
}

// Where a save of name goes: the file the name stands for once looked up
// and followed through its links (found in another case, it is replaced
// under its own name; a symbolic link stays a link and what it names is
// written), or a new file of that name. Throws what stops the save before
// anything is written.
FileIdentity SaveTargetOf(const std::string& name) {
  FileIdentity target = IdentifyFile(name);
  // Two names that differ only in case: replacing either could be the
  // wrong one, and a third would list as the same name once more.
  if (target.ambiguous) ThrowRunError(kFileNotFound, name);
  if (target.folder) ThrowRunError(kAccessDenied, name);
  // Still a link once followed as far as links go: a loop of links,
  // which no save may replace with a file.
  struct stat lst {};
  if (!target.exists && ::lstat(target.path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
    ThrowRunError(kPathNotFound, name);
  // Replacing a file we may not write would be a quiet way round its
  // protection: refuse, as writing into it would.
  if (target.exists && ::access(target.path.c_str(), W_OK) != 0) ThrowRunError(OpenErrorCode(errno, name), name);
  return target;
}

// A device, a FIFO, a socket or a stream such as /dev/fd/3 is written to,
// never replaced: /dev/null takes the bytes, /dev/full says the disk is
// full, a pipe passes them on, and the special file itself stays.
void WriteToSpecialFile(const std::string& path, const std::string& bytes, const std::string& name) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowRunError(OpenErrorCode(errno, name), name);
  {
    FileCloser closer{fd};
    WriteBytesTo(fd, bytes, name);
    closer.fd = -1;
  }
  if (::close(fd) != 0) ThrowRunError(kShortWrite, name);
}

void WriteFile(const std::string& name, const std::string& bytes) {
  const FileIdentity saveTarget = SaveTargetOf(name);
  const std::string& target = saveTarget.path;
  if (saveTarget.exists && !saveTarget.regular) return WriteToSpecialFile(target, bytes, name);
  const bool exists = saveTarget.exists;

  // A new name beside the target, in the same folder and so on the same
  // file system, where rename() replaces the target in one step.
  TempFile temp;
  const std::string folder = FolderOf(target);
  for (int attempt = 0; temp.fd < 0; ++attempt) {
    temp.path = folder + "/.algarismos-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0) {
      const int err = errno;
      temp.path.clear();
      if (exists && (err == EACCES || err == EPERM)) return WriteInPlace(target, bytes, name);
      if (err != EEXIST || attempt == 99) ThrowRunError(OpenErrorCode(err, name), name);
    }
  }
  if (exists) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::fchmod(temp.fd, st.st_mode & 07777);
  }

  WriteBytesTo(temp.fd, bytes, name);
  if (::fsync(temp.fd) != 0) ThrowRunError(kShortWrite, name);
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) ThrowRunError(kShortWrite, name);

  if (::rename(temp.path.c_str(), target.c_str()) != 0) ThrowRunError(OpenErrorCode(errno, name), name);
  temp.keep = true;

  // Make the rename itself durable; a folder that cannot be synced does
  // not undo a save that is already complete.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

std::string ReadFileBytes(const std::string& name, std::size_t size, std::uint64_t* fileSize) {
  std::string bytes;
  ReadFile(name, bytes, size, fileSize);
  return bytes;
}

void SaveFileBytes(const std::string& name, const std::string& bytes) { WriteFile(name, bytes); }

std::string LoadFileBytes(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) ThrowRunError(OpenErrorCode(errno, name), name);
  std::string bytes;
  ReadFile(name, bytes, static_cast<std::size_t>(st.st_size));
  return bytes;
}

int FileErrorCode(int err, const std::string& name) { return OpenErrorCode(err, name); }

void CheckCanSave(const std::string& name) {
  // An existing file that may be written can always be saved: in place
  // where its folder takes no temporary file, and a special file is
  // written to where it is.
  const FileIdentity target = SaveTargetOf(name);
  if (target.exists) return;
  if (::access(FolderOf(target.path).c_str(), W_OK | X_OK) != 0) ThrowRunError(OpenErrorCode(errno, name), name);
}

namespace {

std::optional<std::string> DataFileReplacedBy(const FileIdentity& target) {
  if (!target.exists || !target.regular) return std::nullopt;
  const std::string ext = DataFileExtension(target.path);
  if (ext == "RED") return "network";
  if (ext == "PAD") return "pattern";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DataFileReplacedBy(const std::string& name) {
  return DataFileReplacedBy(IdentifyFile(name));
}

std::optional<std::string> CheckRunFiles(std::span<const RunFile> outputs, std::span<const RunFile> inputs) {
  // Each name looked up and followed once; empty names stand for nothing.
  auto identities = [](std::span<const RunFile> files) {
    std::vector<std::optional<FileIdentity>> ids;
    for (const RunFile& f : files) ids.push_back(f.name.empty() ? std::nullopt : std::optional(IdentifyFile(f.name)));
    return ids;
  };
  const auto out = identities(outputs), in = identities(inputs);
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    if (!out[k]) continue;
    const std::string named = outputs[k].role + " " + outputs[k].name;
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (in[i] && SameFile(*out[k], *in[i])) return named + " is the " + inputs[i].role + " file";
    for (std::size_t j = 0; j < k; ++j)
      if (out[j] && SameFile(*out[k], *out[j]))
        return outputs[j].role + " and " + outputs[k].role + " name the same file (" + outputs[j].name + ", " +
               outputs[k].name + ")";
    if (!outputs[k].dataFile)
      if (const auto kind = DataFileReplacedBy(*out[k])) {
        // Through a link, the file that would be lost is named too.
        const std::string& real = out[k]->path;
        std::string complaint = named + " would replace an existing " + *kind + " file";
        if (!SameNameIgnoringCase(std::filesystem::path(real).filename().string(),
                                  std::filesystem::path(outputs[k].name).filename().string()))
          complaint += " " + real;
        return complaint;
      }
  }
  return std::nullopt;
}

}  // namespace alg
