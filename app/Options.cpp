#include "app/Options.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace alg {

std::string ParsedOptions::Get(std::string_view name, std::string fallback) const {
  const auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

namespace {

// The long options that begin as given (--x, or the x of --x=v) does,
// "--a, --b", for an abbreviation that fits more than one.
std::string PrefixMatches(std::string_view given, const std::vector<option>& table) {
  if (!given.starts_with("--") || given.size() == 2) return {};
  given.remove_prefix(2);
  std::string matches;
  for (const option& o : table)
    if (o.name != nullptr && std::string_view(o.name).starts_with(given))
      matches += (matches.empty() ? "--" : ", --") + std::string(o.name);
  return matches;
}

}  // namespace

std::optional<std::string> ParseOptions(std::span<char* const> args, std::span<const OptionSpec> specs,
                                        ParsedOptions& out) {
  std::vector<option> table;
  for (std::size_t k = 0; k < specs.size(); ++k)
    table.push_back({specs[k].name, specs[k].hasValue ? required_argument : no_argument, nullptr,
                     static_cast<int>(k) + 1});
  const int kHelp = static_cast<int>(specs.size()) + 1;
  table.push_back({"help", no_argument, nullptr, kHelp});
  table.push_back({nullptr, 0, nullptr, 0});

  // getopt_long permutes its argument vector: work on a copy. optind = 0
  // starts the parser afresh; opterr = 0 keeps its own messages out.
  std::vector<char*> argv(args.begin(), args.end());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  optind = 0;
  opterr = 0;
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv.data(), "+:", table.data(), nullptr);
    if (c == -1) break;
    const std::string given = previous < argc ? argv[previous] : "";
    std::string named = given.substr(0, given.find('='));
    // A shortened name is reported in full where the parser knows it.
    if ((c == '?' || c == ':') && optopt > 0 && optopt <= kHelp)
      named = "--" + std::string(table[static_cast<std::size_t>(optopt - 1)].name);
    if (c == '?') {
      if (optopt > 0 && optopt <= kHelp) return "option " + named + " takes no value";
      if (const std::string matches = PrefixMatches(named, table); matches.find(',') != std::string::npos)
        return "option " + named + " is ambiguous (" + matches + ")";
      return "unknown option " + named;
    }
    if (c == ':') return "option " + named + " needs a value";
    if (c == kHelp) {
      out.help = true;
      continue;
    }
    const OptionSpec& spec = specs[static_cast<std::size_t>(c - 1)];
    const bool valueInNextWord = spec.hasValue && given.find('=') == std::string::npos;
    if (valueInNextWord && std::string_view(optarg).starts_with("--"))
      return "option --" + std::string(spec.name) + " needs a value";
    if (out.Has(spec.name)) return "option --" + std::string(spec.name) + " given twice";
    out.values.emplace(spec.name, spec.hasValue ? optarg : "");
  }
  for (int k = optind; k < argc; ++k) out.operands.emplace_back(argv[static_cast<std::size_t>(k)]);
  return std::nullopt;
}

std::optional<long> ParseWholeNumber(std::string_view text, long low, long high) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

int UsageMistake(std::string_view who, std::string_view complaint, std::string_view usage) {
  std::fprintf(stderr, "%.*s: %.*s\nusage:\n%.*s", int(who.size()), who.data(), int(complaint.size()),
               complaint.data(), int(usage.size()), usage.data());
  return kExitUsage;
}

int PrintUsage(std::string_view usage) {
  std::printf("usage:\n%.*s", int(usage.size()), usage.data());
  return 0;
}

}  // namespace alg
