#include "app/CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/Interactive.h"
#include "console/Screen.h"

namespace alg {
namespace {

constexpr const char* kUsage =
    "usage: algarismos              the interactive program (needs a terminal)\n"
    "       algarismos --help       this text\n"
    "       algarismos --version    the version\n";

// Stands in for the shell until it is wired in: a line of text, ESC ends.
void PlaceholderBody(Console& c) {
  Screen& s = c.screen;
  ResetScreen(s);
  s.attr = 0x0F;
  ClearWindow(s);
  Write(s, "algarismos: ESC ends");
  while (ReadKey(c) != 27) {
  }
  ClearWindow(s);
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
  return RunInteractive(PlaceholderBody);
}

}  // namespace alg
