#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/EvalCommand.h"
#include "app/ExperimentCommands.h"
#include "app/PlotCommand.h"
#include "app/ShowCommand.h"
#include "app/Interactive.h"
#include "app/SweepCommand.h"
#include "app/Shell.h"
#include "console/Popups.h"
#include "graphics/GraphicsScreen.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/TerminalProbe.h"
#include "net/NetworkState.h"
#include "net/Random.h"

namespace alg {
namespace {

constexpr const char* kUsage =
    "usage: algarismos [--graphics=NAME] [--graphics-dir DIR]\n"
    "                               the interactive program (needs a terminal)\n"
    "         --graphics=NAME       how the error graph is shown: auto, kitty, sixel,\n"
    "                               cells, blocks or none (also ALGARISMOS_GRAPHICS)\n"
    "         --graphics-dir DIR    folder of the graph's font files (also\n"
    "                               ALGARISMOS_GRAPHICS_DIR; default " "/usr/share/hershey-fonts)\n"
    "       algarismos --help       this text\n"
    "       algarismos --version    the version\n";

int Usage(const std::string& complaint) {
  std::fprintf(stderr, "algarismos: %s\n%s%s%s", complaint.c_str(), kUsage, kEvalUsage, kSweepUsage);
  std::fprintf(stderr, "%s%s%s%s%s", kNoiseUsage, kConfusionUsage, kHiddenUsage, kPlotUsage, kShowUsage);
  return 2;
}

// A terminal over ssh may answer the start-up questions late; a late
// answer would otherwise arrive as keys.
int ProbeTimeoutMs() { return std::getenv("SSH_CONNECTION") ? 1000 : 200; }

// Whether the terminal must be asked what it can show: not when the graph
// is forced to characters or off.
bool NeedsProbe(AdapterChoice choice) {
  return choice == AdapterChoice::Auto || choice == AdapterChoice::Kitty ||
         choice == AdapterChoice::Sixel;
}

int RunInteractiveProgram(GraphicsSettings settings) {
  TerminalCapabilities terminal;
  InteractiveOptions options;
  if (NeedsProbe(settings.adapter))
    options.probeTerminal = [&] { terminal = ParseProbeReply(ProbeTerminal("/dev/tty", ProbeTimeoutMs())); };
  // The whole program on the terminal's console: one network state, one
  // random generator and one graphics screen for the run.
  return RunInteractive(
      [&](Console& c) {
        PopupStack popups;
        auto net = std::make_unique<NetworkState>();
        Random rng = Random::TimeOfDay();
        GraphicsScreen graphics(c, settings, terminal);
        Program p{c, popups, *net, rng, graphics};
        RunShell(p);
        CloseGraphics(graphics);
      },
      options);
}

}  // namespace

int RunCommandLine(int argc, char** argv, const char* version) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    std::fputs(kEvalUsage, stdout);
    std::fputs(kSweepUsage, stdout);
    for (const char* u : {kNoiseUsage, kConfusionUsage, kHiddenUsage, kPlotUsage, kShowUsage}) std::fputs(u, stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("algarismos %s\n", version);
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "eval") {
    // The batch command ends on the same report as the screen: a run-time
    // error's line and code, 203 when memory runs out.
    int code = 0;
    const int ended = RunAndReport([&] { code = RunEvalCommand(argc - 1, argv + 1); }, [] {});
    return ended != 0 ? ended : code;
  }
  if (argc > 1 && std::string_view(argv[1]) == "sweep") {
    int code = 0;
    const std::span<char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    const int ended = RunAndReport([&] { code = RunSweepCommand(args); }, [] {});
    return ended != 0 ? ended : code;
  }
  // The experiment commands, dispatched like sweep.
  using SpanCommand = int (*)(std::span<char* const>);
  constexpr std::pair<const char*, SpanCommand> kExperimentCommands[] = {
      {"noise", RunNoiseCommand}, {"confusion", RunConfusionCommand}, {"hidden", RunHiddenCommand},
      {"plot", RunPlotCommand},   {"show", RunShowCommand}};
  for (const auto& [name, run] : kExperimentCommands)
    if (argc > 1 && std::string_view(argv[1]) == name) {
      int code = 0;
      const std::span<char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
      const int ended = RunAndReport([&] { code = run(args); }, [] {});
      return ended != 0 ? ended : code;
    }

  GraphicsSettings settings;
  if (std::string bad = ReadGraphicsEnvironment(settings); !bad.empty()) return Usage(bad);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--graphics=")) {
      const std::string_view name = arg.substr(std::string_view("--graphics=").size());
      const auto choice = ParseAdapterChoice(name);
      if (!choice) return Usage("unknown graphics '" + std::string(name) + "'");
      settings.adapter = *choice;
    } else if (arg == "--graphics-dir" && i + 1 < argc) {
      settings.driverDir = argv[++i];
    } else if (arg.starts_with("--graphics-dir=")) {
      settings.driverDir = std::string(arg.substr(std::string_view("--graphics-dir=").size()));
    } else {
      return Usage("unknown argument '" + std::string(arg) + "'");
    }
  }
  return RunInteractiveProgram(std::move(settings));
}

}  // namespace alg
