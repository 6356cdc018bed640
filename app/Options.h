// The one option parser of the program and of every command, on the C
// library's getopt_long: --opt VALUE and --opt=VALUE, a unique prefix of a
// long name, --help (-h) and --version (-V) on every command, a repeated
// option refused. Then one reader for each kind of value (a seed, the
// noise, the threshold, a count, a file), so that every command takes a
// value the same way and says the same thing about a wrong one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Language.h"
#include "base/Messages.h"
#include "net/Real6.h"

namespace alg {

// Whether a command runs only with the option given.
enum class Need { Optional, Required };

// One long option of a command, and its line in the command's --help.
struct OptionSpec {
  const char* name;             // without the dashes
  bool hasValue;                // takes a value (--name VALUE or --name=VALUE)
  const char* value = nullptr;  // the value in the help: "FILE", "N"
  const char* help = nullptr;   // what it sets, its range and its default
  Need need = Need::Optional;   // a required option is named so in the help
  bool repeats = false;         // may be given more than once, each value kept
};

struct ParsedOptions {
  std::map<std::string, std::string, std::less<>> values;  // option name -> value ("" for a flag)
  std::vector<std::string> operands;                       // arguments that are not options
  bool help = false;                                       // --help or -h was given
  bool version = false;                                    // --version or -V was given

  // Every value of an option that repeats, in the order given (values
  // holds the first).
  std::map<std::string, std::vector<std::string>, std::less<>> repeated;

  bool Has(std::string_view name) const { return values.find(name) != values.end(); }
  // The value of an option, or fallback when it was not given.
  std::string Get(std::string_view name, const std::string& fallback = {}) const;
  // Every value of an option, in the order given: one at most for an
  // option that does not repeat, none when it was not given.
  std::vector<std::string> All(std::string_view name) const;
};

// Parses args[1..] (args[0] is the command's name) against specs; --help,
// -h, --version and -V are always accepted. Returns the complaint for a
// mistake: "unknown option --x" (with "; did you mean --y?" when one
// option's name is close, see CloseName), "option --x is ambiguous (--xa, --xb)",
// "option --x needs a value", "option --x takes no value", "option --x
// given twice" (unless its spec repeats). A long option may be shortened to any unique beginning of
// its name. A value given as the next word may not start with "--" (that
// is the next option: the value was forgotten); --x=--y gives such a
// value on purpose.
std::optional<std::string> ParseOptions(std::span<char* const> args, std::span<const OptionSpec> specs,
                                        ParsedOptions& out);

// The one name of names that word is close to, as a mistyped word is:
// one letter wrong, missing, added or two letters swapped (two such for a
// word of five letters or more), or the beginning of that name alone.
// Nothing when none is close, or when two are equally close.
std::optional<std::string> CloseName(std::string_view word, std::span<const std::string> names);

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
// --help: the usage on stdout, under a line "usage:", and last
// kShortenedOptions. Returns 0.
int PrintUsage(std::string_view usage);
// What every --help ends on: the parser takes a unique beginning of a
// long option's name (no dashes in it, so that the completion, which
// reads the options from the usage, takes it for none).
inline constexpr const char* kShortenedOptions = TrMark(
    "       An option may be shortened to any beginning of its name that no other\n"
    "       option of the command shares.\n");

// The program's version, for --version on every command; set once, by
// the command line before anything is parsed.
void SetProgramVersion(const char* version);
// --version: "algarismos VERSION" on stdout. Returns 0.
int PrintVersion();

// A batch command as its help shows it.
struct CommandHelp {
  std::string_view who;    // "algarismos train"
  std::string_view usage;  // the synopsis and what the command does, as lines
  std::span<const OptionSpec> options;
};

// The usage and one line (or more, wrapped at 80 columns) for each option
// of the table: "  --hidden N   hidden neurons, 1 to 10 (default 10)".
std::string CommandUsage(const CommandHelp& command);

// A command's mistake: the complaint and its synopsis on stderr, with the
// way to its options. Returns kExitUsage.
int CommandMistake(const CommandHelp& command, std::string_view complaint);

// Parses a command's arguments against its table. Returns the exit code
// when the command is already done: after its --help or --version, or
// after a mistake (an operand where none is taken, a required option
// missing: "--net FILE is missing"); nothing when it is to run with out.
std::optional<int> ParseCommand(std::span<char* const> args, const CommandHelp& command, ParsedOptions& out,
                                bool takesOperands = false);

// ---- readers of option values ----
// Each sets value only when the option was given and its text is right,
// and otherwise leaves it alone; a wrong text gives the complaint, naming
// the option, what it takes and the text: "--noise needs a number from 0
// to 30, not '31'".
using Complaint = std::optional<std::string>;

// --lang CODE, else the variable ALGARISMOS_LANG (getenv's value, null
// when unset): the screens' language, classic when neither asks.
Complaint ReadLanguage(const ParsedOptions& parsed, const char* variable, Language& language);
// --seed S: 0 to 2^64 - 1.
Complaint ReadSeed(const ParsedOptions& parsed, std::optional<std::uint64_t>& seed);
// A seed from the clock, for a run without --seed that names its seed so
// it can be repeated.
std::uint64_t ClockSeed();
// --noise P: per cent of the pixels, 0 to 30, held as a 6-byte real as the
// noise dialog holds it.
Complaint ReadNoise(const ParsedOptions& parsed, Real6& NoiseLevel);
// --uref U: the competitive stage's threshold, -1 to 1.
Complaint ReadUref(const ParsedOptions& parsed, Real6& Uref);
// Any number a 6-byte real holds (--alfa).
Complaint ReadReal(const ParsedOptions& parsed, const char* name, Real6& value);
// A whole number from low to high.
Complaint ReadCount(const ParsedOptions& parsed, const char* name, long low, long high, int& value);
// A whole number or a range "L..H" from low to high, L <= H.
Complaint ReadCountRange(const ParsedOptions& parsed, const char* name, long low, long high, int& from, int& to);
// --jobs N, 1 to 256; 0 (every core) when absent.
Complaint ReadJobs(const ParsedOptions& parsed, int& jobs);
// A file's name, not empty.
Complaint ReadFileName(const ParsedOptions& parsed, const char* name, std::string& file);
// Every file name of an option that repeats, none empty.
Complaint ReadFileNames(const ParsedOptions& parsed, const char* name, std::vector<std::string>& files);

// The start of every command: its arguments parsed against its table
// (ParseCommand), then its options read into settings by read, a function
// of (parsed, settings) giving a Complaint. Returns the exit code when the
// command is already done: after its --help or --version, or after a
// mistake, said with its synopsis; nothing when it is to run.
template <class Settings, class Read>
std::optional<int> StartCommand(std::span<char* const> args, const CommandHelp& command, ParsedOptions& parsed,
                                Settings& settings, Read read) {
  if (const auto done = ParseCommand(args, command, parsed)) return done;
  if (const Complaint complaint = read(parsed, settings)) return CommandMistake(command, *complaint);
  return std::nullopt;
}

// Marks in an option's help that stand for the program's own values, so
// that the help says what the code does: "{pictures}" the types a chart
// can be written as (kPictureFormats of the charts), ".png, .svg or
// .pdf"; "{alfa}" the base learning rate of a run (kDefaultAlfaBase),
// "0.5".
inline constexpr std::string_view kPictureTypesMark = "{pictures}", kDefaultAlfaMark = "{alfa}";
// A chart's file name, which must end in one of those types (in any
// letter case): "--plot x.jpg is not a type of chart the program writes
// (it writes .png, .svg or .pdf)".
Complaint ReadPictureName(const ParsedOptions& parsed, const char* name, std::string& file);

// The name of a text output that means standard output.
inline constexpr std::string_view kStandardOutput = "-";
inline bool IsStandardOutput(std::string_view name) { return name == kStandardOutput; }

}  // namespace alg
