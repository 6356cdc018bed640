// The command line: the interactive program and its options, --help,
// --version, and the batch commands (algarismos CMD ...).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "base/Messages.h"
#include "graphics/GraphicsSettings.h"
#include "training/TrainingScreen.h"

namespace alg {

// Returns the process's exit code.
int RunCommandLine(int argc, char** argv, const char* version);

// The interactive program's settings, from its options and the
// environment (an option wins over its variable).
struct ProgramSettings {
  GraphicsSettings graphics;              // --graphics, --graphics-dir; ALGARISMOS_GRAPHICS(_DIR)
  std::optional<std::uint64_t> seed;      // --seed S: the random generator fixed, else the time of day
  TrainingPace pace;                      // --text-pace, --graph-pace; ALGARISMOS_TEXT_PACE, ALGARISMOS_GRAPH_PACE
  Language language = Language::Classic;  // --lang CODE; ALGARISMOS_LANG: the screens' language
};

// The options of the interactive program, for ParseOptions.
extern const std::span<const OptionSpec> kProgramOptions;

// One batch command: the first argument that names it, what runs it (its
// arguments from its name on) and its help (plot's two, one for each kind
// of chart). The dispatch, --help, the completion (which reads --help)
// and the documents' tests all read the one table of them.
struct BatchCommand {
  std::string_view name;
  int (*run)(std::span<char* const> args) = nullptr;
  std::vector<const CommandHelp*> helps;
};

// Every batch command, in the order --help lists them.
std::span<const BatchCommand> BatchCommands();

// What is wrong with a table of commands: an entry without a name, a
// runner or a help, a help whose "algarismos NAME" is another command's,
// a name twice. Nothing when each entry is whole.
std::optional<std::string> CommandTableFault(std::span<const BatchCommand> commands);

// Fills settings from options parsed with kProgramOptions and from the
// environment; a complaint naming the bad value when one is wrong.
std::optional<std::string> ReadProgramSettings(const ParsedOptions& options, const GetEnvironment& getenv,
                                               ProgramSettings& settings);

// The language of the messages a --lang CODE among args asks for (the
// first, before a "--"), read before anything is parsed so that the
// parser's own complaints are in it; nothing when none is asked for or
// the code is not one (the parser then says so).
std::optional<MessageLanguage> AskedLanguage(std::span<char* const> args);

// The folder of the messages' catalogues: the system's folder of them
// beside the installed program's, found from where the program lies (a
// build puts them at the same place beside the program it builds).
std::string CatalogueFolder();

// Ends a command's output: flushes standard output and, when what it
// printed could not all be written (a full disk, a closed pipe...), says so
// on stderr and turns an exit code of 0 into 101, the short write's
// run-time error. Returns the exit code.
int FinishOutput(int code);

}  // namespace alg
