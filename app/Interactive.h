// The terminal session around the interactive program: checks that there
// is a terminal, sets up a UTF-8 character type, takes the terminal over,
// runs the program, and gives the terminal back before anything is
// printed, on every way out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/Device.h"

namespace alg {

// Exit codes of the session itself (a run-time error exits with its own
// code, a signal with 128 + its number, Ctrl+C as SIGINT with 130).
constexpr int kExitNoTerminal = 1;   // no terminal, or one that cannot show UTF-8
constexpr int kExitInternal = 70;    // an unexpected failure inside the program

struct InteractiveOptions {
  // Runs after the terminal checks and before the terminal library takes
  // the terminal over: the place to send queries to the terminal and read
  // its answers (for example what graphics it can show).
  std::function<void()> probeTerminal;
};

// Runs body on the terminal's console and returns the process's exit code:
// 0 when body returns, or the code of what ended it (see above; a
// RunError's code, a ProgramAbort's code).
int RunInteractive(const std::function<void(Console&)>& body, const InteractiveOptions& options = {});

// Which character type the session uses, from what the user's locale asks.
struct CtypeChoice {
  bool ok = true;          // false: stop with message
  bool useCUtf8 = false;   // true: switch to C.UTF-8
  std::string message;     // why the session cannot start
};
// requested: the locale name the environment asks for (LC_ALL, else
// LC_CTYPE, else LANG; empty when none is set); loaded: whether that
// locale could be set; codeset: its character set when it could.
CtypeChoice ChooseCtype(std::string_view requested, bool loaded, std::string_view codeset);

}  // namespace alg
