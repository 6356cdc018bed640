#include "app/DrawCommand.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ExperimentSupport.h"
#include "app/Interactive.h"
#include "app/Options.h"
#include "base/Random.h"
#include "base/RunError.h"
#include "console/Popups.h"
#include "console/ScreenTexts.h"
#include "graphics/TerminalProbe.h"
#include "net/DataFiles.h"
#include "net/NetworkState.h"
#include "net/Training.h"
#include "workbench/Workbench.h"

namespace alg {
namespace {

struct DrawOptions {
  std::string netFile, patternFile;
  std::vector<std::string> patternFiles;  // a folder's, or the one file
  Real6 Uref = 0.0L;
  Real6 alfa = kDefaultAlfaBase;
  std::optional<std::uint64_t> seed;
  Language language = Language::Classic;
};

constexpr OptionSpec kOptions[] = {
    {"patterns", true, "FILE",
     TrMark("the ten digits to start from, or a folder of pattern files (its *.pad files in the byte order of their "
            "names) paged with PgUp and PgDn (default: ten blank grids)")},
    {"net", true, "FILE", TrMark("the network file whose outputs are shown (default: none)")},
    {"uref", true, "U", TrMark("the competitive stage's threshold, -1 to 1 (default 0)")},
    {"alfa", true, "A",
     TrMark("the learning rate of a step (key T): any number from -1.7e38 to 1.7e38, a 6-byte real (default {alfa})")},
    {"seed", true, "S", TrMark("the noise key's random draws' seed, 0 to 2^64 - 1 (default: the time of day)")},
    {"lang", true, "CODE", TrMark("the screen's language: classic (the default), en or pt (also ALGARISMOS_LANG)")},
};

// As eval, the operation screen and train read them, so that all compute
// with the same threshold and a step is train's first iteration.
Complaint ReadOptions(const ParsedOptions& parsed, DrawOptions& o) {
  if (auto c = ReadFileName(parsed, "net", o.netFile)) return c;
  if (auto c = ReadFileName(parsed, "patterns", o.patternFile)) return c;
  if (!o.patternFile.empty()) {
    o.patternFiles = {o.patternFile};
    if (auto c = ExpandPatternFolders(o.patternFiles)) return c;
    o.patternFile = o.patternFiles.front();
  }
  if (auto c = ReadUref(parsed, o.Uref)) return c;
  if (auto c = ReadReal(parsed, "alfa", o.alfa)) return c;
  if (auto c = ReadLanguage(parsed, std::getenv(kLanguageVariable), o.language)) return c;
  return ReadSeed(parsed, o.seed);
}

}  // namespace

const CommandHelp kDrawCommand = {"algarismos draw", kDrawUsage, kOptions};

int RunDrawCommand(std::span<char* const> args) {
  ParsedOptions parsed;
  DrawOptions o;
  if (const auto done = StartCommand(args, kDrawCommand, parsed, o, ReadOptions)) return *done;

  // The files first, so that a bad one is reported on a plain terminal.
  auto net = std::make_unique<NetworkState>();
  for (Pattern& p : net->patterns) p.fill(kBackground);
  // Their notes are said once the screen is left, where they can be read.
  std::vector<std::string> notes;
  // A folder's hands are paged with PgUp and PgDn, the first shown first.
  HandPages pages;
  WithFileAdvice(kDrawCommand.who, parsed, [&] {
    if (o.patternFiles.size() > 1) {
      pages.files = o.patternFiles;
      pages.sets = LoadPatternSets(o.patternFiles);
      net->patterns = pages.sets.front();
    } else if (!o.patternFile.empty()) {
      notes.push_back(LoadPatternFile(*net, o.patternFile));
    }
    if (!o.netFile.empty()) notes.push_back(LoadNetworkFile(*net, o.netFile));
  });

  InteractiveOptions options;
  options.probeTerminal = [] {
    const TerminalCapabilities t = ParseProbeReply(ProbeTerminal("/dev/tty", ProbeTimeoutMs(), kKeyboardProbeQueries));
    return TerminalSetup{t.keyboardProtocol};
  };
  const int code = RunInteractive(
      [&](Console& c) {
        PopupStack popups;
        Random rng = o.seed ? Random::Fixed(*o.seed) : Random::TimeOfDay();
        Program p{c, popups, *net, rng};
        SetScreenLanguage(c.screen, o.language);
        Workbench(p, !o.netFile.empty(), o.Uref, TeachingSetup{o.alfa, o.patternFile}, pages);
      },
      options);
  for (const std::string& note : notes) SayFileNote(note);
  return code;
}

}  // namespace alg
