#include "operation/SweepFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/FileNames.h"
#include "base/Files.h"
#include "base/RunError.h"

namespace alg {

// ---- the statistics files ----

namespace {

int CreateTextFile(const std::string& name) {
  // Found in another case or through a link, the file is the one the name
  // stands for; a device or a FIFO is written to where it is.
  const FileIdentity target = IdentifyFile(name);
  if (target.ambiguous) ThrowRunError(kFileNotFound, name);
  if (target.folder) ThrowRunError(kAccessDenied, name);
  const int flags = target.exists && !target.regular ? O_WRONLY | O_NOCTTY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = ::open(target.path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) ThrowRunError(FileErrorCode(errno, name), name);
  return fd;
}

void WriteText(int fd, const std::string& text, const std::string& name) {
  std::size_t put = 0;
  while (put < text.size()) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowRunError(kShortWrite, name);
    put += static_cast<std::size_t>(n);
  }
}

void CloseTextFile(int& fd, const std::string& name) {
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) ThrowRunError(kShortWrite, name);
}

}  // namespace

SweepFiles::SweepFiles(std::string khName, std::string bpName, SweepWriting writing)
    : khName_(std::move(khName)), bpName_(std::move(bpName)), writing_(writing) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    // Stops at once, before any work, on what would stop the save at the end.
    CheckCanSave(khName_);
    CheckCanSave(bpName_);
    return;
  }
  khFd_ = CreateTextFile(khName_);
  try {
    bpFd_ = CreateTextFile(bpName_);
  } catch (...) {
    ::close(khFd_);  // the destructor of a half-built object does not run
    throw;
  }
}

SweepFiles::~SweepFiles() {
  if (khFd_ >= 0) ::close(khFd_);
  if (bpFd_ >= 0) ::close(bpFd_);
}

void SweepFiles::Append(const OperationState& op) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    khText_ += KhSweepLine(op);
    bpText_ += BpSweepLine(op);
    return;
  }
  WriteText(khFd_, KhSweepLine(op), khName_);
  WriteText(bpFd_, BpSweepLine(op), bpName_);
}

void SweepFiles::Finish() {
  if (writing_ == SweepWriting::WholeAtEnd) {
    SaveFileBytes(khName_, khText_);
    SaveFileBytes(bpName_, bpText_);
    return;
  }
  CloseTextFile(khFd_, khName_);
  CloseTextFile(bpFd_, bpName_);
}

void PerformanceSweepSteps(NetworkState& net, Random& rng, OperationState& op, int count, SweepFiles& files,
                           const SweepHooks& hooks) {
  for (int m = 1; m <= kSweepSteps; ++m) {
    if (hooks.beforeStep) hooks.beforeStep(m);
    SweepStep(net, rng, op, m, count);
    if (hooks.afterStep) hooks.afterStep(m);
    files.Append(op);
  }
  files.Finish();
}

}  // namespace alg
