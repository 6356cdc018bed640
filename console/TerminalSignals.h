// Signals while the terminal belongs to the program. SIGINT, SIGTERM and
// SIGHUP are noted and end the program cleanly at its next look at the
// terminal (the terminal device throws Interrupted); if the program does
// not look within two seconds, the terminal is restored from the signal
// handler, the temporary files of a save under way are removed
// (base/SaveSignals.h) and the process ends at once. Crash signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) restore the terminal and then take their usual
// course. Knows nothing of the terminal library.
#pragma once

#include <string>
#include <string_view>

namespace alg {

// The program ends because of a signal, or Ctrl+C (reported as SIGINT).
// Not a std::exception, so that nothing catches it by mistake on the way
// out.
struct Interrupted {
  int signal;
  std::string note = {};  // a line said once the terminal is back (what a stopped job left), or empty
};

// The exit code for an end by signal sig: 128 + sig, as shells report it.
constexpr int ExitCodeForSignal(int sig) { return 128 + sig; }

// While alive, the handlers are installed and the terminal's settings at
// construction are what an emergency restores; the destructor puts the
// earlier handlers back. One at a time.
class TerminalSignalGuard {
 public:
  TerminalSignalGuard();
  ~TerminalSignalGuard();
  TerminalSignalGuard(const TerminalSignalGuard&) = delete;
  TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;
};

// The bytes an emergency writes to the terminal before it restores the
// settings (leave the alternate screen, show the cursor, plain colours);
// empty while the terminal library does not own the screen.
void SetEmergencyRestoreBytes(std::string_view bytes);

// Throws Interrupted for a pending signal and calls off the emergency
// timer; does nothing when none is pending.
void ThrowIfSignalled();

}  // namespace alg
