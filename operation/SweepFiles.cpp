/*
 * Runs the threshold sweep and carries each step's tallies into two statistics files. The step
 * loop hands the operation state to Append, which either writes through to both targets or gathers
 * text in memory, and Finish then completes both. The writing mode fixed at construction decides
 * the path in all three places, so Begin has run before any line reaches a target.
 */
#include "operation/SweepFiles.h"

#include <exception>
#include <utility>

namespace alg {

SweepFiles::SweepFiles(SaveTarget kh, SaveTarget bp, SweepWriting writing)
    : kh_(std::move(kh)), bp_(std::move(bp)), writing_(writing) {
  if (writing_ == SweepWriting::WholeAtEnd) return;
  kh_.Begin();
  bp_.Begin();
}

void SweepFiles::Append(const OperationState& op) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    khText_ += KhSweepLine(op);
    bpText_ += BpSweepLine(op);
    return;
  }
  kh_.Append(KhSweepLine(op));
  bp_.Append(BpSweepLine(op));
}

void SweepFiles::Finish() {
  if (writing_ == SweepWriting::WholeAtEnd) {
    // A throw from this save leaves the BP text unsaved, unlike the loop below.
    kh_.Save(khText_);
    bp_.Save(bpText_);
    return;
  }
  // Both files are finished, whichever fails first: a KH file kept beside
  // a newer one does not leave the BP file partial.
  std::exception_ptr failed, aside;
  for (SaveTarget* t : {&kh_, &bp_}) {
    try {
      t->End();
    } catch (const SavedElsewhere& e) {
      // Each one is recorded, though a single exception can leave Finish.
      setAside_.push_back(e);
      if (!aside) aside = std::current_exception();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  // With KH set aside and BP failing, BP's error is thrown and KH stays listed in setAside_.
  if (failed) std::rethrow_exception(failed);
  if (aside) std::rethrow_exception(aside);
}

std::vector<std::string> SweepFiles::Partials() const {
  std::vector<std::string> names;
  for (const SaveTarget* t : {&kh_, &bp_})
    if (std::string partial = t->Partial(); !partial.empty()) names.push_back(std::move(partial));
  return names;
}

std::string SweepFiles::StoppedNote() const {
  std::vector<std::string> partials, files;
  for (const SaveTarget* t : {&kh_, &bp_})
    if (std::string partial = t->Partial(); !partial.empty()) {
      partials.push_back(std::move(partial));
      files.push_back(t->File().name);
    }
  if (partials.empty()) return {};
  // Needs one or two names; the empty case has returned above.
  const auto both = [](const std::vector<std::string>& names) {
    return names.size() == 1 ? names[0] : names[0] + " and " + names[1];
  };
  return "algarismos: the sweep stopped before its end; the lines it wrote are in " + both(partials) + ", and " +
         both(files) + (files.size() == 1 ? " is as it was" : " are as they were");
}

void PerformanceSweepSteps(NetworkState& net, Random& rng, OperationState& op, int count, SweepFiles& files,
                           const SweepHooks& hooks) {
  for (int m = 1; m <= kSweepSteps; ++m) {
    if (hooks.beforeStep) hooks.beforeStep(m);
    SweepStep(net, rng, op, m, count);
    if (hooks.afterStep) hooks.afterStep(m);
    // Must precede the next SweepStep, which zeroes the tallies. If afterStep throws at m = 7,
    // only six lines per file were appended.
    files.Append(op);
  }
  files.Finish();
}

}  // namespace alg
