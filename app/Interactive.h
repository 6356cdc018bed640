// The terminal session around the interactive program: checks that there
// is a terminal, sets up a UTF-8 character type, takes the terminal over,
// runs the program, and gives the terminal back before anything is
// printed, on every way out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/RunError.h"
#include "console/Device.h"
#include "console/TerminalDevice.h"

namespace alg {

// Exit codes of the session itself (a run-time error exits with its own
// code, a signal with 128 + its number, Ctrl+C as SIGINT with 130).
constexpr int kExitNoTerminal = 1;  // no terminal, or one that cannot show UTF-8
constexpr int kExitInternal = 70;   // an unexpected failure inside the program

struct InteractiveOptions {
  // Runs after the terminal checks and before the terminal library takes
  // the terminal over: the place to send queries to the terminal and read
  // its answers (what graphics it can show, how it sends keys). What it
  // returns sets the terminal up.
  std::function<TerminalSetup()> probeTerminal;
};

// Runs body on the terminal's console and returns the process's exit code:
// 0 when body returns, or the code of what ended it (see above; a
// RunError's code, a ProgramAbort's code).
int RunInteractive(const std::function<void(Console&)>& body, const InteractiveOptions& options = {});

// A run-time error with a line of advice said after its own: what the
// user most likely meant ("algarismos eval: DIGITOS.RED is there: --net
// takes the file's whole name").
struct AdvisedRunError : RunError {
  std::string advice;  // the whole line, without its line end
  AdvisedRunError(const RunError& error, std::string line) : RunError(error), advice(std::move(line)) {}
};

// Runs session and turns every way it can end into the exit code: 0 when
// it returns; a RunError's code with its line on stderr (and an
// AdvisedRunError's advice under it); a ProgramAbort's
// code with its lines on stdout; 203 for heap exhaustion; 128 + n for
// Interrupted by signal n; 1 for a terminal that cannot be used; 70 for
// anything else. restore runs first in every case, before anything is
// printed, so that the terminal is back in line mode to show it.
int RunAndReport(const std::function<void()>& session, const std::function<void()>& restore);

// Which character type the session uses, from what the user's locale asks.
struct CtypeChoice {
  bool ok = true;         // false: stop with message
  bool useCUtf8 = false;  // true: switch to C.UTF-8
  std::string message;    // why the session cannot start
};
// variable: the one of LC_ALL, LC_CTYPE and LANG that decides (the first
// of them set; empty when none is); requested: the locale name it holds;
// loaded: whether that locale could be set; codeset: its character set
// when it could.
CtypeChoice ChooseCtype(std::string_view variable, std::string_view requested, bool loaded, std::string_view codeset);

}  // namespace alg
