// algarismos: the entry point. Without arguments, the interactive program;
// otherwise a batch subcommand.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/CommandLine.h"

int main(int argc, char** argv) { return alg::RunCommandLine(argc, argv, ALGARISMOS_VERSION); }
