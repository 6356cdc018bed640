// The batch commands' progress on stderr: a bar, the count done and the
// seconds so far, redrawn in place at most ten times a second; nothing at
// all when stderr is not a terminal. The line is wiped however the run
// ends, so that a run-time error's line stands alone.
#pragma once

#include <chrono>
#include <string>

namespace alg {

class ProgressBar {
 public:
  // what: the unit counted ("iterations", "steps", "runs"); after: how long
  // the run may go before the bar shows (a short run shows none); quiet:
  // never shown (--quiet).
  explicit ProgressBar(std::string label, std::string what,
                       std::chrono::milliseconds after = std::chrono::milliseconds(0), bool quiet = false);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Show(int done, int total);

 private:
  using Clock = std::chrono::steady_clock;
  std::string label_, what_;
  bool terminal_;  // stderr is a terminal, and the bar is wanted
  bool shown_ = false;
  Clock::time_point start_, last_{};
  std::chrono::milliseconds after_;
};

}  // namespace alg
