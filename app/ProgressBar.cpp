/*
 * Show redraws one stderr line from its start once the delay has passed; the destructor erases it
 * only if it was ever drawn.
 */
#include "app/ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace alg {

ProgressBar::ProgressBar(std::string label, std::string what, std::chrono::milliseconds after, bool quiet)
    : label_(std::move(label)),
      what_(std::move(what)),
      terminal_(!quiet && ::isatty(STDERR_FILENO) == 1),
      start_(Clock::now()),
      after_(after) {}

ProgressBar::~ProgressBar() {
  if (shown_) std::fputs("\r\033[K", stderr);
}

void ProgressBar::Show(int done, int total) {
  if (!terminal_ || total <= 0) return;
  const auto now = Clock::now();
  if (!shown_ && now - start_ < after_) return;
  // The final count skips the 100 ms wait, so the bar can end full.
  if (shown_ && done != total && now - last_ < std::chrono::milliseconds(100)) return;
  shown_ = true;
  last_ = now;
  constexpr int kWidth = 40;
  // Rounded down: 3 of 8 gives 15 marks, and dots fill the other 25.
  std::string bar(static_cast<std::size_t>(static_cast<long>(kWidth) * done / total), '#');
  bar.resize(kWidth, '.');
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::fprintf(stderr, "\r%s [%s] %d/%d %s %.1f s", label_.c_str(), bar.c_str(), done, total, what_.c_str(), seconds);
  std::fflush(stderr);
}

}  // namespace alg
