#include "app/CommandLine.h"

#include "app/EvalCommand.h"

#include <cstdio>
#include <string>
#include <string_view>

#include <memory>

#include "app/Interactive.h"
#include "app/Shell.h"
#include "console/Popups.h"
#include "net/NetworkState.h"
#include "net/Random.h"

namespace alg {
namespace {

constexpr const char* kUsage =
    "usage: algarismos              the interactive program (needs a terminal)\n"
    "       algarismos --help       this text\n"
    "       algarismos --version    the version\n";

// The interactive program on the terminal's console: the shell with the
// run's one network state and random generator.
void InteractiveBody(Console& c) {
  PopupStack popups;
  auto net = std::make_unique<NetworkState>();
  Random rng = Random::TimeOfDay();
  Program p{c, popups, *net, rng};
  RunShell(p);
}

}  // namespace

int RunCommandLine(int argc, char** argv, const char* version) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    std::fputs(kEvalUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("algarismos %s\n", version);
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "eval") return RunEvalCommand(argc - 1, argv + 1);
  if (argc > 1) {
    std::fprintf(stderr, "algarismos: unknown argument '%s'\n%s%s", argv[1], kUsage, kEvalUsage);
    return 2;
  }
  return RunInteractive(InteractiveBody);
}

}  // namespace alg
