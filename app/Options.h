// The one option parser of the program and of every command, on the C
// library's getopt_long: --opt VALUE and --opt=VALUE, a unique prefix of a
// long name, --help on every command, a repeated option refused.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace alg {

// One long option of a command.
struct OptionSpec {
  const char* name;  // without the dashes
  bool hasValue;     // takes a value (--name VALUE or --name=VALUE)
};

struct ParsedOptions {
  std::map<std::string, std::string, std::less<>> values;  // option name -> value ("" for a flag)
  std::vector<std::string> operands;                      // arguments that are not options
  bool help = false;                                      // --help was given

  bool Has(std::string_view name) const { return values.find(name) != values.end(); }
  // The value of an option, or fallback when it was not given.
  std::string Get(std::string_view name, std::string fallback = {}) const;
};

// Parses args[1..] (args[0] is the command's name) against specs; --help
// is always accepted. Returns the complaint for a mistake: "unknown option
// --x", "option --x is ambiguous (--xa, --xb)", "option --x needs a
// value", "option --x takes no value", "option --x given twice". A long
// option may be shortened to any unique beginning of its name. A value given as the next word may not start with
// "--" (that is the next option: the value was forgotten); --x=--y gives
// such a value on purpose.
std::optional<std::string> ParseOptions(std::span<char* const> args, std::span<const OptionSpec> specs,
                                        ParsedOptions& out);

// A whole number in [low, high] from an option's text, or nothing.
std::optional<long> ParseWholeNumber(std::string_view text, long low, long high);

// A seed of the random generator (--seed S): any whole number from 0 to
// 2^64 - 1, or nothing.
std::optional<std::uint64_t> ParseSeed(std::string_view text);

// The exit code of every mistake on the command line.
constexpr int kExitUsage = 2;

// A mistake: "who: complaint" and the usage on stderr. Returns kExitUsage.
// who is "algarismos" or "algarismos CMD"; usage holds the usage lines,
// printed under a line "usage:".
int UsageMistake(std::string_view who, std::string_view complaint, std::string_view usage);
// --help: the usage on stdout, under a line "usage:". Returns 0.
int PrintUsage(std::string_view usage);

}  // namespace alg
