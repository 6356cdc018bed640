// The temporary files of saves in progress, and the end signals that
// must not leave them behind. A save names its temporary file here while
// the name exists; SIGINT, SIGTERM and SIGHUP remove every one named
// before the program ends, for the commands (EndSignalsRemoveTemporaries)
// and for the screens (whose own handlers, console/TerminalSignals.h,
// call RemoveTemporaryFiles before they end the process themselves).
#pragma once

#include <string>

namespace alg {

// One temporary file's name in a folder held open, registered while it
// lives. The folder descriptor must stay open as long as the name does.
class TemporaryName {
 public:
  TemporaryName() = default;
  ~TemporaryName() { Forget(); }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  // Registers name in folder: called with the end signals blocked, right
  // after the file was made (see BlockEndSignals).
  void Remember(int folder, const std::string& name);
  // No longer removed by a signal (renamed into place, or removed).
  void Forget();

 private:
  int slot_ = -1;
};

// Removes every registered temporary file; only async-signal-safe calls,
// for a signal handler.
void RemoveTemporaryFiles();

// The end signals held back while a temporary file is made and
// registered, so that none can come between.
class BlockEndSignals {
 public:
  BlockEndSignals();
  ~BlockEndSignals();
  BlockEndSignals(const BlockEndSignals&) = delete;
  BlockEndSignals& operator=(const BlockEndSignals&) = delete;

 private:
  unsigned long long previous_[16] = {};  // the signal mask before (a sigset_t)
};

// While alive (a command's run), SIGINT, SIGTERM and SIGHUP remove the
// temporary files and then end the program as the signal would have.
// Handlers the process ignores stay ignored.
class EndSignalsRemoveTemporaries {
 public:
  EndSignalsRemoveTemporaries();
  ~EndSignalsRemoveTemporaries();
  EndSignalsRemoveTemporaries(const EndSignalsRemoveTemporaries&) = delete;
  EndSignalsRemoveTemporaries& operator=(const EndSignalsRemoveTemporaries&) = delete;
};

}  // namespace alg
