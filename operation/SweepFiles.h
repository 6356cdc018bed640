// The threshold sweep as a whole: its 40 steps and the two statistics
// files they write, with no screen in them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Files.h"
#include "net/NetworkState.h"
#include "operation/OperationState.h"

namespace alg {

// How the two statistics files reach the disk.
enum class SweepWriting {
  // A line appended to each as every step finishes, into NAME.partial
  // beside the file, and both put in place after the last step, KH first:
  // when the program stops half way, the old files stay whole and what
  // was written is in the partial ones. The operation screen's way.
  AsStepsFinish,
  // Kept in memory and saved whole after the last step, KH first: a file
  // is complete or left as it was. The sweep command's way.
  WholeAtEnd,
};

// The KH and BP statistics files of one sweep, judged by the save layer
// before the sweep starts (base/Files.h), so that a wrong name stops it
// before its work. Every failure throws the run-time error of the file.
class SweepFiles {
 public:
  SweepFiles(SaveTarget kh, SaveTarget bp, SweepWriting writing);

  // The lines of the step just done: KH, then BP.
  void Append(const OperationState& op);
  // Puts KH, then BP in place (AsStepsFinish; the second also when the
  // first fails, whose error is then thrown), or saves KH, then BP
  // (WholeAtEnd). A file that failed is said before one kept beside a
  // newer file (SavedElsewhere), which SetAside() then lists whole.
  void Finish();
  // The files Finish put beside newer ones, KH first.
  const std::vector<SavedElsewhere>& SetAside() const { return setAside_; }
  // The files holding what a sweep stopped half way wrote, KH first
  // (AsStepsFinish, between the start and Finish), and the line that
  // names them for the user; empty when there is none.
  std::vector<std::string> Partials() const;
  std::string StoppedNote() const;
  // The texts the two files got (WholeAtEnd).
  const std::string& KhText() const { return khText_; }
  const std::string& BpText() const { return bpText_; }

 private:
  SaveTarget kh_, bp_;
  SweepWriting writing_;
  std::string khText_, bpText_;  // WholeAtEnd
  std::vector<SavedElsewhere> setAside_;
};

// What runs around each step m (1..40); either may be empty. The screen
// shows its header before a step and beeps and waits 100 ms after it; the
// command moves its progress bar. Neither may draw random numbers, or the
// files would no longer follow from the seed.
struct SweepHooks {
  std::function<void(int m)> beforeStep;
  std::function<void(int m)> afterStep;  // after the samples, before the step's lines are written
};

// The whole sweep: the 40 steps of count samples each, each step's lines
// appended to files when it finishes, then files finished. Leaves Uref at
// 1.00 and the tallies of the last step in op.
void PerformanceSweepSteps(NetworkState& net, Random& rng, OperationState& op, int count, SweepFiles& files,
                           const SweepHooks& hooks = {});

}  // namespace alg
