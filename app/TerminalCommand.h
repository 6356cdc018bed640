// algarismos terminal [--graphics=NAME] [--graphics-dir DIR]
// Asks the terminal what the program asks it at start-up and prints what
// came back, and how the error graph would be shown there and why, so
// that a user can see (and fix) why the graph falls back to characters.
#pragma once

#include <span>
#include <string>

#include "app/Options.h"
#include "console/Device.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/HersheyFont.h"
#include "graphics/TerminalProbe.h"

namespace alg {

// args[0] is "terminal". Returns the exit code: 0 after the report, 1
// without a terminal (/dev/tty), 2 for a bad option (with the usage on
// stderr).
int RunTerminalCommand(std::span<char* const> args);

// The command's synopsis and options, for its --help and the program's.
extern const CommandHelp kTerminalCommand;
inline constexpr const char* kTerminalUsage = TrMark(
    "       algarismos terminal [--graphics=NAME] [--graphics-dir DIR]\n"
    "                               what this terminal answered, and how the error\n"
    "                               graph is shown in it and why\n");

// What was found out about the terminal.
struct TerminalFindings {
  std::string term;                    // TERM; empty when not set
  std::string colorTerm;               // COLORTERM; empty when not set
  int colours = -1, pairs = -1;        // the terminal database's; -1 unknown
  TerminalGeometry geometry;           // the window, as the system tells it
  std::string reply;                   // the probe's answer as it came
  int replyMs = 0;                     // how long it took
  int timeoutMs = 0;                   // how long the program waits for it
  int waitedMs = 0;                    // how long this command waited for it
  GraphicsSettings settings;           // the graphics settings in force
  std::string settingFrom;             // where the way of showing was set
  FontLoad font = FontLoad::NotFound;  // the graph's font file, as it loaded
};

// The report, lines of text ending in a line feed.
std::string TerminalReport(const TerminalFindings& found);

// The keyboard protocol's line of the report. The probe does not ask the
// terminal about the kitty keyboard protocol (yet): this is where its
// answer is to be told.
std::string KeyboardProtocolText(const TerminalCapabilities& terminal);

}  // namespace alg
