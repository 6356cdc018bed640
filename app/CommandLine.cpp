#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/ConfusionCommand.h"
#include "app/CrossvalCommand.h"
#include "app/DrawCommand.h"
#include "app/EvalCommand.h"
#include "app/HiddenCommand.h"
#include "app/ImportCommand.h"
#include "app/Interactive.h"
#include "app/NoiseCommand.h"
#include "app/PlotCommand.h"
#include "app/SamplesCommand.h"
#include "app/Shell.h"
#include "app/ShowCommand.h"
#include "app/SweepCommand.h"
#include "app/TerminalCommand.h"
#include "app/TrainCommand.h"
#include "base/Messages.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "base/SaveSignals.h"
#include "console/Popups.h"
#include "console/ScreenTexts.h"
#include "graphics/GraphicsScreen.h"
#include "graphics/TerminalProbe.h"
#include "net/NetworkState.h"

#ifndef ALGARISMOS_LOCALE_FROM_PROGRAM
#define ALGARISMOS_LOCALE_FROM_PROGRAM "../share/locale"
#endif

namespace alg {
namespace {

constexpr char kTextPaceVariable[] = "ALGARISMOS_TEXT_PACE";
constexpr char kGraphPaceVariable[] = "ALGARISMOS_GRAPH_PACE";
// More iterations a second than a screen can show; 0 already means as
// fast as the machine goes.
constexpr long kMaxPace = 1000000;

constexpr const char* kProgramSynopsis = TrMark(
    "       algarismos [--seed S] [--text-pace N] [--graph-pace N]\n"
    "                  [--graphics NAME] [--graphics-dir DIR] [--lang CODE]\n"
    "                               the interactive program (needs a terminal)\n");

constexpr const char* kCommandHelpLine = TrMark(
    "       algarismos CMD --help   the options of a command, with their ranges and\n"
    "                               defaults (also -h; -V the version)\n");

// {text} and {graph} stand for the paces' defaults.
constexpr OptionSpec kProgramOptionTable[] = {
    {"seed", true, "S", TrMark("the random generator's seed, a whole number (default: the time of day)")},
    {"text-pace", true, "N",
     TrMark("training iterations a second in the statistics display, 0 for full speed (also ALGARISMOS_TEXT_PACE; "
            "default {text})")},
    {"graph-pace", true, "N",
     TrMark("training iterations a second in the error graph, 0 for full speed (also ALGARISMOS_GRAPH_PACE; default "
            "{graph})")},
    {"graphics", true, "NAME",
     TrMark(
         "how the error graph is shown: auto, kitty, sixel, cells, blocks or none (also ALGARISMOS_GRAPHICS; default "
         "auto)")},
    {"graphics-dir", true, "DIR",
     TrMark("folder of the graph's font files (also ALGARISMOS_GRAPHICS_DIR; default /usr/share/hershey-fonts)")},
    {"lang", true, "CODE",
     TrMark("the screens' language: classic (the first texts, the default), en or pt (also ALGARISMOS_LANG; LANG "
            "is not heard)")},
};

constexpr CommandHelp kProgramHelp = {"algarismos", kProgramSynopsis, kProgramOptionTable};

// Puts value in place of the first {name} in text.
void Fill(std::string& text, std::string_view name, unsigned value) {
  const std::string mark = "{" + std::string(name) + "}";
  if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), std::to_string(value));
}

// The program's usage: its own lines with the paces' defaults, then every
// command's.
std::string FullUsage() {
  std::string text = CommandUsage(kProgramHelp);
  Fill(text, "text", TrainingPace{}.text);
  Fill(text, "graph", TrainingPace{}.graph);
  for (const BatchCommand& command : BatchCommands())
    for (const CommandHelp* help : command.helps) text += Tr(help->usage.data());
  return text + Tr(kCommandHelpLine);
}

// A mistake on the program's own command line: the complaint, the two
// forms of a call and where the whole usage is, a few lines that stay on
// a 25-row terminal.
int Mistake(const std::string& complaint) {
  std::string usage = std::string(Tr(kProgramSynopsis)) + Tr("       algarismos CMD ...      a batch command:");
  std::size_t column = usage.size() - usage.rfind('\n') - 1;
  const std::span<const BatchCommand> commands = BatchCommands();
  for (std::size_t k = 0; k < commands.size(); ++k) {
    const std::string word = " " + std::string(commands[k].name) + (k + 1 < commands.size() ? "," : "");
    if (column + word.size() > 79) {
      usage += "\n" + std::string(30, ' ');
      column = 30;
    }
    usage += word;
    column += word.size();
  }
  usage += Tr("\n       algarismos --help       every command and option\n");
  return UsageMistake("algarismos", complaint, usage);
}

// The batch commands' names, for a mistyped one.
std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const BatchCommand& command : BatchCommands()) names.emplace_back(command.name);
  return names;
}

// A pace from an option or a variable: a whole number of iterations a
// second, 0 for full speed.
std::optional<unsigned> ParsePace(std::string_view text) {
  const auto n = ParseWholeNumber(text, 0, kMaxPace);
  if (!n) return std::nullopt;
  return static_cast<unsigned>(*n);
}

// One pace: the option when given, else the variable when set, else the
// default already in pace.
std::optional<std::string> ReadPace(const ParsedOptions& options, const char* option, const GetEnvironment& getenv,
                                    const char* variable, unsigned& pace) {
  const auto what = [&](std::string_view name, std::string_view text) {
    return TrFill("{name} needs a whole number of iterations a second from 0 (full speed) to {most}, not '{text}'",
                  {{"name", name}, {"most", std::to_string(kMaxPace)}, {"text", text}});
  };
  if (options.Has(option)) {
    const std::string text = options.Get(option);
    const auto n = ParsePace(text);
    if (!n) return what("--" + std::string(option), text);
    pace = *n;
  } else if (const char* text = getenv(variable); text != nullptr && *text != '\0') {
    const auto n = ParsePace(text);
    if (!n) return what(variable, text);
    pace = *n;
  }
  return std::nullopt;
}

// Whether the terminal must be asked what it can show: not when the graph
// is forced to characters or off.
bool NeedsProbe(AdapterChoice choice) {
  return choice == AdapterChoice::Auto || choice == AdapterChoice::Kitty || choice == AdapterChoice::Sixel;
}

int RunInteractiveProgram(const ProgramSettings& settings) {
  TerminalCapabilities terminal;
  InteractiveOptions options;
  // The keyboard protocol is asked for always, the graphics only when the
  // graph may be shown in pixels.
  options.probeTerminal = [&] {
    const char* queries = NeedsProbe(settings.graphics.adapter) ? kProbeQueries : kKeyboardProbeQueries;
    terminal = ParseProbeReply(ProbeTerminal("/dev/tty", ProbeTimeoutMs(), queries));
    return TerminalSetup{terminal.keyboardProtocol};
  };
  // The whole program on the terminal's console: one network state, one
  // random generator and one graphics screen for the run.
  return RunInteractive(
      [&](Console& c) {
        PopupStack popups;
        auto net = std::make_unique<NetworkState>();
        Random rng = settings.seed ? Random::Fixed(*settings.seed) : Random::TimeOfDay();
        GraphicsScreen graphics(c, settings.graphics, terminal);
        Program p{c, popups, *net, rng};
        SetScreenLanguage(c.screen, settings.language);
        RunShell(p, TrainingDisplay{graphics, settings.pace});
        CloseGraphics(graphics);
      },
      options);
}

// A batch command ends on the same report as the screen: a run-time
// error's line and code, 203 when memory runs out.
int RunBatchCommand(const BatchCommand& command, std::span<char* const> args) {
  // Stopped by a signal, a command leaves no temporary file of a save.
  const EndSignalsRemoveTemporaries signals;
  int code = 0;
  const int ended = RunAndReport([&] { code = command.run(args); }, [] {});
  return ended != 0 ? ended : code;
}

int Dispatch(std::span<char* const> args) {
  if (args.size() > 1) {
    for (const BatchCommand& command : BatchCommands())
      if (command.name == args[1]) return RunBatchCommand(command, args.subspan(1));
  }
  ParsedOptions options;
  if (const auto complaint = ParseOptions(args, kProgramOptions, options)) return Mistake(*complaint);
  if (options.help) return PrintUsage(FullUsage());
  if (!options.operands.empty()) {
    const std::string& word = options.operands.front();
    // A first word that is no option was meant as a command's name.
    if (args.size() > 1 && word == args[1]) {
      const auto close = CloseName(word, CommandNames());
      return Mistake(TrFill("unknown command '{word}'", {{"word", word}}) +
                     (close ? TrFill("; did you mean '{command}'?", {{"command", *close}}) : ""));
    }
    return Mistake(TrFill("unexpected argument '{word}'", {{"word", word}}));
  }
  if (options.version) return PrintVersion();
  ProgramSettings settings;
  if (const auto complaint = ReadProgramSettings(
          options, [](const char* name) { return std::getenv(name); }, settings))
    return Mistake(*complaint);
  return RunInteractiveProgram(settings);
}

}  // namespace

const std::span<const OptionSpec> kProgramOptions = kProgramOptionTable;

std::span<const BatchCommand> BatchCommands() {
  static const BatchCommand commands[] = {
      {"samples", RunSamplesCommand, {&kSamplesCommand}},
      {"eval", RunEvalCommand, {&kEvalCommand}},
      {"sweep", RunSweepCommand, {&kSweepCommand}},
      {"terminal", RunTerminalCommand, {&kTerminalCommand}},
      {"train", RunTrainCommand, {&kTrainCommand}},
      {"noise", RunNoiseCommand, {&kNoiseCommand}},
      {"confusion", RunConfusionCommand, {&kConfusionCommand}},
      {"hidden", RunHiddenCommand, {&kHiddenCommand}},
      {"crossval", RunCrossvalCommand, {&kCrossvalCommand}},
      {"plot", RunPlotCommand, {&kPlotSweepCommand, &kPlotCurveCommand}},
      {"show", RunShowCommand, {&kShowCommand}},
      {"draw", RunDrawCommand, {&kDrawCommand}},
      {"import", RunImportCommand, {&kImportCommand}},
  };
  return commands;
}

std::optional<std::string> CommandTableFault(std::span<const BatchCommand> commands) {
  for (std::size_t k = 0; k < commands.size(); ++k) {
    const BatchCommand& c = commands[k];
    const std::string name(c.name);
    if (name.empty()) return "a command without a name";
    if (c.run == nullptr) return name + " has no runner";
    if (c.helps.empty()) return name + " has no help";
    for (const CommandHelp* help : c.helps)
      if (help == nullptr || help->who != "algarismos " + name || help->usage.empty())
        return name + " has a help of another command";
    for (std::size_t j = 0; j < k; ++j)
      if (commands[j].name == c.name) return name + " is in the table twice";
  }
  return std::nullopt;
}

std::optional<std::string> ReadProgramSettings(const ParsedOptions& options, const GetEnvironment& getenv,
                                               ProgramSettings& settings) {
  // The graphics variable's complaint counts only when no option
  // overrides it.
  const std::string badGraphics = ReadGraphicsEnvironment(settings.graphics, getenv);
  if (options.Has("graphics")) {
    const std::string name = options.Get("graphics");
    const auto choice = ParseAdapterChoice(name);
    if (!choice)
      return TrFill("unknown graphics '{name}' (auto, kitty, sixel, cells, blocks or none)", {{"name", name}});
    settings.graphics.adapter = *choice;
  } else if (!badGraphics.empty()) {
    return badGraphics;
  }
  if (options.Has("graphics-dir")) settings.graphics.driverDir = options.Get("graphics-dir");
  if (options.Has("seed")) {
    const std::string text = options.Get("seed");
    settings.seed = ParseSeed(text);
    if (!settings.seed)
      return TrFill(
          "--seed needs a whole number from {range}, not '{text}'",
          {{"range", TrFill("{low} to {high}", {{"low", "0"}, {"high", "18446744073709551615"}})}, {"text", text}});
  }
  if (auto complaint = ReadLanguage(options, getenv(kLanguageVariable), settings.language)) return complaint;
  if (auto complaint = ReadPace(options, "text-pace", getenv, kTextPaceVariable, settings.pace.text)) return complaint;
  return ReadPace(options, "graph-pace", getenv, kGraphPaceVariable, settings.pace.graph);
}

std::optional<MessageLanguage> AskedLanguage(std::span<char* const> args) {
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string_view word = args[k];
    if (word == "--") break;
    if (word == "--lang" && k + 1 < args.size()) return MessageLanguageOfCode(args[k + 1]);
    if (word.starts_with("--lang=")) return MessageLanguageOfCode(word.substr(7));
  }
  return std::nullopt;
}

std::string CatalogueFolder() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return (program.parent_path() / ALGARISMOS_LOCALE_FROM_PROGRAM).lexically_normal().string();
}

int FinishOutput(int code) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return code;
  std::fprintf(stderr, "%s\n", RunErrorLine(RunError(kShortWrite, "standard output")).c_str());
  return code == 0 ? kShortWrite : code;
}

int RunCommandLine(int argc, char** argv, const char* version) {
  SetProgramVersion(version);
  const std::span<char* const> args(argv, std::size_t(argc));
  ChooseMessages(AskedLanguage(args).value_or(MessageLanguage::Environment), CatalogueFolder());
  return FinishOutput(Dispatch(args));
}

}  // namespace alg
