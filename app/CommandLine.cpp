#include "app/CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include <cstddef>

#include "app/Interactive.h"
#include "app/Shell.h"
#include "console/Popups.h"

namespace alg {
namespace {

constexpr const char* kUsage =
    "usage: algarismos              the interactive program (needs a terminal)\n"
    "       algarismos --help       this text\n"
    "       algarismos --version    the version\n";

// The interactive program on the terminal's console. The network state
// and the random generator are not built yet and no activity that would
// use them is wired in, so the shell runs without them for now: nothing
// reads these two references.
void InteractiveBody(Console& c) {
  PopupStack popups;
  alignas(std::max_align_t) static unsigned char notBuiltYet[1];
  Program p{c, popups, *reinterpret_cast<NetworkState*>(notBuiltYet),
            *reinterpret_cast<Random*>(notBuiltYet)};
  RunShell(p);
}

}  // namespace

int RunCommandLine(int argc, char** argv, const char* version) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("algarismos %s\n", version);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "algarismos: unknown argument '%s'\n%s", argv[1], kUsage);
    return 2;
  }
  return RunInteractive(InteractiveBody);
}

}  // namespace alg
