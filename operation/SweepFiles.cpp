/*
 * Runs the threshold sweep and stores one line per step in each of two text files, through open
 * descriptors or from strings saved at the end. The constructor opens or checks the files before
 * any step runs, Append takes each step's lines, and only Finish saves the buffered text or
 * reports a failed close.
 */
#include "operation/SweepFiles.h"

#include <unistd.h>

#include "base/Files.h"
#include "base/RunError.h"

namespace alg {

namespace {

void CloseTextFile(int& fd, const std::string& name) {
  // Marked as closed before the attempt, so that after a throw the destructor does not close the
  // same number again.
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) ThrowRunError(kShortWrite, name);
}

}  // namespace

SweepFiles::SweepFiles(std::string khName, std::string bpName, SweepWriting writing, SaveText save)
    : khName_(std::move(khName)), bpName_(std::move(bpName)), writing_(writing), save_(std::move(save)) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    if (save_) return;
    // Stops at once, before any work, on what would stop the save at the end.
    CheckCanSave(khName_);
    CheckCanSave(bpName_);
    save_ = SaveFileBytes;
    return;
  }
  khFd_ = CreateInPlace(khName_);
  try {
    bpFd_ = CreateInPlace(bpName_);
  } catch (...) {
    ::close(khFd_);  // the destructor of a half-built object does not run
    throw;
  }
}

SweepFiles::~SweepFiles() {
  // Both are -1 after a full Finish; if closing KH threw there, BP is still open and is closed
  // here.
  if (khFd_ >= 0) ::close(khFd_);
  if (bpFd_ >= 0) ::close(bpFd_);
}

void SweepFiles::Append(const OperationState& op) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    khText_ += KhSweepLine(op);
    bpText_ += BpSweepLine(op);
    return;
  }
  WriteBytesTo(khFd_, KhSweepLine(op), khName_);
  WriteBytesTo(bpFd_, BpSweepLine(op), bpName_);
}

void SweepFiles::Finish() {
  if (writing_ == SweepWriting::WholeAtEnd) {
    save_(khName_, khText_);
    save_(bpName_, bpText_);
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
    // Must come before the next SweepStep, which resets the tallies these lines are made from.
    files.Append(op);
  }
  files.Finish();
}

}  // namespace alg
