/*
 * Turns a command line into checked settings, or into one complaint that is printed with the
 * command's usage. ParseCommand runs ParseOptions, which fills a ParsedOptions with raw texts, and
 * then deals with help, version, stray operands and missing options. The Read functions afterwards
 * convert one text each, and do nothing for an option that was not given, so the caller's defaults
 * stand. The same option table drives the parser, the suggestions for mistyped names and the help
 * text. Parsing uses getopt's global variables, so two parses must not run at the same time.
 */
#include "app/Options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/ExperimentSupport.h"
#include "base/Messages.h"
#include "base/ParseReal.h"
#include "base/RunError.h"
#include "net/Training.h"
#include "plot/Figure.h"

namespace alg {

// A flag is stored with an empty text, so a flag that was given returns that and not the fallback.
std::string ParsedOptions::Get(std::string_view name, const std::string& fallback) const {
  const auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

// Looks in repeated first, because values keeps just the first text of an option given several
// times.
std::vector<std::string> ParsedOptions::All(std::string_view name) const {
  if (const auto it = repeated.find(name); it != repeated.end()) return it->second;
  if (const auto it = values.find(name); it != values.end()) return {it->second};
  return {};
}

namespace {

// The long options that begin as given (--x, or the x of --x=v) does,
// "--a, --b", for an abbreviation that fits more than one.
std::string PrefixMatches(std::string_view given, const std::vector<option>& table) {
  // A bare "--" would match every name, so it gives nothing.
  if (!given.starts_with("--") || given.size() == 2) return {};
  given.remove_prefix(2);
  std::string matches;
  for (const option& o : table)
    if (o.name != nullptr && std::string_view(o.name).starts_with(given))
      matches += (matches.empty() ? "--" : ", --") + std::string(o.name);
  return matches;
}

// How many letters must change, go, come or swap places to make a into b.
std::size_t TypingDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b; the first row
  // and column are pure insertions or deletions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  // Each cell takes the cheapest of a deletion, an insertion, a change or a swap of neighbours.
  // For "sede" and "seed" the last two letters are swapped, so the result is d[2][2] + 1 = 1,
  // where two changes would cost 2.
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// "; did you mean --seed?" for a long option close to one of the table's.
std::string OptionSuggestion(std::string_view named, const std::vector<option>& table) {
  if (!named.starts_with("--")) return {};
  std::vector<std::string> names;
  for (const option& o : table)
    if (o.name != nullptr) names.emplace_back(o.name);
  // The table's own entries such as help and version are candidates too, since they were added to
  // it before parsing.
  const auto close = CloseName(named.substr(2), names);
  return close ? TrFill("; did you mean --{option}?", {{"option", *close}}) : std::string();
}

}  // namespace

std::optional<std::string> CloseName(std::string_view word, std::span<const std::string> names) {
  if (word.empty()) return std::nullopt;
  // Short words get one mistake only; with two, a word of three letters would be close to many
  // unrelated names.
  const std::size_t allowed = word.size() >= 5 ? 2 : 1;
  std::optional<std::string> best, beginning;
  // Starts one above what is allowed, so best is set only by a name within the limit. A name
  // exactly one beyond it may set tie, but that does no harm: best is still empty, and the first
  // closer name clears tie.
  std::size_t bestDistance = allowed + 1;
  bool tie = false, beginnings = false;
  for (const std::string& name : names) {
    if (name.starts_with(word)) {
      // Becomes true at the second name that begins with word and stays true, so an ambiguous
      // beginning is never suggested.
      beginnings = beginning.has_value();
      beginning = name;
    }
    const std::size_t d = TypingDistance(word, name);
    if (d < bestDistance) {
      best = name;
      bestDistance = d;
      tie = false;
    } else if (d == bestDistance) {
      tie = true;
    }
  }
  // A single closest spelling wins over a beginning. When spellings tie, a beginning that fits one
  // name alone can still decide.
  if (best && !tie) return best;
  if (beginning && !beginnings) return beginning;
  return std::nullopt;
}

std::optional<std::string> ParseOptions(std::span<char* const> args, std::span<const OptionSpec> specs,
                                        ParsedOptions& out) {
  std::vector<option> table;
  // Each option's code is its index plus 1. Code 0 stays free, because getopt_long leaves optopt
  // at 0 for an unknown or ambiguous long name, and the tests below rely on that.
  for (std::size_t k = 0; k < specs.size(); ++k)
    table.push_back(
        {specs[k].name, specs[k].hasValue ? required_argument : no_argument, nullptr, static_cast<int>(k) + 1});
  // The built-in options take the codes after the table's own. All codes must stay below 'V' (86)
  // and 'h' (104), or a long option would be taken for a short one.
  const int kHelp = static_cast<int>(specs.size()) + 1, kVersion = kHelp + 1, kLang = kVersion + 1;
  // --lang on every command, for its messages; a table that names it
  // itself (the screens' language too) reads it as its own option.
  const bool ownLang =
      std::none_of(specs.begin(), specs.end(), [](const OptionSpec& o) { return std::string_view(o.name) == "lang"; });
  // The highest code in use. An optopt from 1 to kLast names a table entry; a larger one is an
  // unknown letter.
  const int kLast = ownLang ? kLang : kVersion;
  table.push_back({"help", no_argument, nullptr, kHelp});
  table.push_back({"version", no_argument, nullptr, kVersion});
  if (ownLang) table.push_back({"lang", required_argument, nullptr, kLang});
  table.push_back({nullptr, 0, nullptr, 0});

  // getopt_long permutes its argument vector: work on a copy. optind = 0
  // starts the parser afresh; opterr = 0 keeps its own messages out.
  std::vector<char*> argv(args.begin(), args.end());
  // The closing null is part of the vector's form but is not counted in argc.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  optind = 0;
  opterr = 0;
  for (;;) {
    // The index of the word about to be read, kept for the messages, since the call moves optind
    // on. Inside a group such as -hV optind stays on the word until its last letter. At the start
    // it is 0, which stands for word 1.
    const int previous = optind == 0 ? 1 : optind;
    // The plus stops at the first operand, so everything from there on is an operand, even a word
    // with dashes. The colon makes a missing value come back as ':' instead of '?', which keeps
    // the two complaints apart.
    const int c = getopt_long(argc, argv.data(), "+:hV", table.data(), nullptr);
    if (c == -1) break;
    const std::string given = previous < argc ? argv[previous] : "";
    std::string named = given.substr(0, given.find('='));
    // A shortened name is reported in full where the parser knows it.
    if ((c == '?' || c == ':') && optopt > 0 && optopt <= kLast)
      named = "--" + std::string(table[static_cast<std::size_t>(optopt - 1)].name);
    // An unknown letter after one dash: -x, also inside -hx.
    if (c == '?' && !given.starts_with("--") && optopt > kLast && optopt < 128)
      named = std::string("-") + static_cast<char>(optopt);
    if (c == '?') {
      // The parser reports a known code with '?' only when a flag was given a value, as in
      // --quiet=yes.
      if (optopt > 0 && optopt <= kLast) return TrFill("option {option} takes no value", {{"option", named}});
      // A comma means that at least two names matched. With fewer the name is simply unknown, and
      // a suggestion may follow.
      if (const std::string matches = PrefixMatches(named, table); matches.find(',') != std::string::npos)
        return TrFill("option {option} is ambiguous ({matches})", {{"option", named}, {"matches", matches}});
      return TrFill("unknown option {option}", {{"option", named}}) + OptionSuggestion(named, table);
    }
    if (c == ':') return TrFill("option {option} needs a value", {{"option", named}});
    if (c == kHelp || c == 'h') {
      out.help = true;
      continue;
    }
    if (c == kVersion || c == 'V') {
      out.version = true;
      continue;
    }
    if (ownLang && c == kLang) {
      // Chosen already, before the parse (AskedLanguage): only checked here.
      if (std::string_view(optarg).starts_with("--") && given.find('=') == std::string::npos)
        return TrFill("option {option} needs a value", {{"option", "--lang"}});
      if (!MessageLanguageOfCode(optarg))
        return TrFill("--lang needs {codes}, not '{text}'", {{"codes", kMessageLanguageCodes}, {"text", optarg}});
      if (out.Has("lang")) return TrFill("option {option} given twice", {{"option", "--lang"}});
      out.values.emplace("lang", optarg);
      continue;
    }
    // Undoes the plus 1 of the table. The built-in codes were all handled above, so c is an index
    // into specs here.
    const OptionSpec& spec = specs[static_cast<std::size_t>(c - 1)];
    // Without an equals sign the value came from the next word, and only then do leading dashes
    // mean that it was forgotten.
    const bool valueInNextWord = spec.hasValue && given.find('=') == std::string::npos;
    const std::string longName = "--" + std::string(spec.name);
    if (valueInNextWord && std::string_view(optarg).starts_with("--"))
      return TrFill("option {option} needs a value", {{"option", longName}});
    if (out.Has(spec.name) && !spec.repeats) return TrFill("option {option} given twice", {{"option", longName}});
    const std::string value = spec.hasValue ? optarg : "";
    // Does nothing when the name is already there, so a repeating option keeps its first value
    // here and collects all of them in repeated.
    out.values.emplace(spec.name, value);
    if (spec.repeats) out.repeated[spec.name].push_back(value);
  }
  // optind now stands at the first word that the parser did not take as an option.
  for (int k = optind; k < argc; ++k) out.operands.emplace_back(argv[static_cast<std::size_t>(k)]);
  return std::nullopt;
}

// The whole text must be the number: "12x", " 12" and "+12" are refused, "-3" is read, and a
// number too large for long is refused rather than cut.
std::optional<long> ParseWholeNumber(std::string_view text, long low, long high) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return std::nullopt;
  return value;
}

// Reading into an unsigned type refuses a minus sign, and 18446744073709551616, one past the
// largest value, fails as an overflow.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The views need not end in a null, so each is printed with its length.
int UsageMistake(std::string_view who, std::string_view complaint, std::string_view usage) {
  std::fprintf(stderr, "%.*s: %.*s\n%s\n%.*s", int(who.size()), who.data(), int(complaint.size()), complaint.data(),
               Tr("usage:"), int(usage.size()), usage.data());
  return kExitUsage;
}

int PrintUsage(std::string_view usage) {
  std::printf("%s\n%.*s%s", Tr("usage:"), int(usage.size()), usage.data(), Tr(kShortenedOptions));
  return 0;
}

namespace {

// Keeps the pointer and not a copy, so the text must live as long as the program may print it.
const char* programVersion = "";

// The picture types as a list: ".png, .svg or .pdf".
std::string PictureTypes() { return PictureTypesText(); }

// The help's columns: the option from column 10, its text from column 32,
// lines of at most 79 characters.
constexpr std::size_t kOptionIndent = 9, kTextColumn = 31, kLineWidth = 79;

// text as lines from column kTextColumn on, the first one after head.
void AddWrapped(std::string& out, std::string head, std::string_view text) {
  // A head of 31 characters or more leaves no gap before the text column, so it gets a line of its
  // own and the text starts below it.
  if (head.size() + 1 > kTextColumn) {
    out += head + "\n";
    head.clear();
  }
  // Pads to 31 characters, which leaves 48 for text on each line.
  head.resize(kTextColumn, ' ');
  std::string line = head;
  bool empty = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // The test counts the joining space. The first word of a line is never wrapped, so a word
    // longer than 48 characters overruns the line instead of looping or being lost.
    if (!empty && line.size() + 1 + word.size() > kLineWidth) {
      out += line + "\n";
      line.assign(kTextColumn, ' ');
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
  }
  out += line + "\n";
}

}  // namespace

void SetProgramVersion(const char* version) { programVersion = version; }

int PrintVersion() {
  std::printf("algarismos %s\n", programVersion);
  return 0;
}

std::string CommandUsage(const CommandHelp& command) {
  // The pointer is passed without its length, so the usage has to end in a null, as a whole
  // literal does.
  std::string out = Tr(command.usage.data());
  for (const OptionSpec& o : command.options) {
    std::string head(kOptionIndent, ' ');
    head += "--" + std::string(o.name);
    if (o.value != nullptr) head += " " + std::string(o.value);
    std::string help = o.help != nullptr ? Tr(o.help) : "";
    // Replaces the first occurrence of each mark. This comes after translation, so a translated
    // help text must keep the marks unchanged.
    for (const auto& [mark, text] :
         {std::pair{kPictureTypesMark, PictureTypes()}, std::pair{kDefaultAlfaMark, FormatSetting(kDefaultAlfaBase)}})
      if (const auto at = help.find(mark); at != std::string::npos) help.replace(at, mark.size(), text);
    // An option that is both gets "(required; may be given more than once)".
    if (o.need == Need::Required || o.repeats)
      help += std::string(" (") + (o.need == Need::Required ? Tr("required") : "") +
              (o.need == Need::Required && o.repeats ? "; " : "") +
              (o.repeats ? Tr("may be given more than once") : "") + ")";
    AddWrapped(out, head, help);
  }
  AddWrapped(out, std::string(kOptionIndent, ' ') + "-h, --help", Tr("this text"));
  AddWrapped(out, std::string(kOptionIndent, ' ') + "-V, --version", Tr("the program's version"));
  return out;
}

int CommandMistake(const CommandHelp& command, std::string_view complaint) {
  // Shows the synopsis and a pointer to --help instead of the full option list, so the complaint
  // stays in view.
  const std::string usage =
      Tr(command.usage.data()) +
      TrFill("       {command} --help: every option, with its range and default\n", {{"command", command.who}});
  return UsageMistake(command.who, complaint, usage);
}

std::optional<int> ParseCommand(std::span<char* const> args, const CommandHelp& command, ParsedOptions& out,
                                bool takesOperands) {
  // The whole line is parsed before help is looked at, so an unknown option next to --help is
  // still a mistake.
  if (const auto complaint = ParseOptions(args, command.options, out)) return CommandMistake(command, *complaint);
  if (out.help) return PrintUsage(CommandUsage(command));
  if (out.version) return PrintVersion();
  if (!takesOperands && !out.operands.empty())
    return CommandMistake(command, TrFill("unexpected argument '{word}'", {{"word", out.operands.front()}}));
  // Checked after help and version, so that both work without the required options.
  for (const OptionSpec& o : command.options)
    if (o.need == Need::Required && !out.Has(o.name))
      return CommandMistake(
          command, TrFill("{option} is missing",
                          {{"option", "--" + std::string(o.name) + (o.value ? " " + std::string(o.value) : "")}}));
  return std::nullopt;
}

namespace {

// An option's text as a 6-byte real in [low, high], or nothing: not a
// number, or beyond the range of the reals.
std::optional<Real6> RealInRange(const std::string& text, long double low, long double high) {
  const auto v = ParseReal(text);
  std::optional<Real6> r;
  // The assignment converts to the 6-byte real and throws when the number does not fit; r then
  // stays empty, which the test below treats like any other wrong text.
  try {
    if (v) r = *v;
  } catch (const RunError&) {  // beyond the range of the network's reals
  }
  // Compares the converted value, the one the caller will get, and not the number as typed.
  if (!r || *r < low || *r > high) return std::nullopt;
  return r;
}

// The range is passed twice, as text for the message and as bounds for the test; the two must
// agree.
Complaint ReadRealInRange(const ParsedOptions& parsed, const char* name, const std::string& range, long double low,
                          long double high, Real6& value) {
  if (!parsed.Has(name)) return std::nullopt;
  const std::string text = parsed.Get(name);
  const auto v = RealInRange(text, low, high);
  if (!v)
    return TrFill("--{option} needs a number from {range}, not '{text}'",
                  {{"option", name}, {"range", range}, {"text", text}});
  value = *v;
  return std::nullopt;
}

std::string Range(std::string_view low, std::string_view high) {
  return TrFill("{low} to {high}", {{"low", low}, {"high", high}});
}
std::string Range(long low, long high) { return Range(std::to_string(low), std::to_string(high)); }

}  // namespace

Complaint ReadLanguage(const ParsedOptions& parsed, const char* variable, Language& language) {
  const LanguageChoice choice =
      ChooseLanguage(parsed.Has("lang") ? std::optional<std::string>(parsed.Get("lang")) : std::nullopt, variable);
  // Returns before language is set, so a refused choice leaves the caller's value as it was.
  if (choice.complaint) return choice.complaint;
  language = choice.language;
  return std::nullopt;
}

Complaint ReadSeed(const ParsedOptions& parsed, std::optional<std::uint64_t>& seed) {
  if (!parsed.Has("seed")) return std::nullopt;
  const std::string text = parsed.Get("seed");
  const auto v = ParseSeed(text);
  if (!v)
    return TrFill("--seed needs a whole number from {range}, not '{text}'",
                  {{"range", Range("0", "18446744073709551615")}, {"text", text}});
  seed = *v;
  return std::nullopt;
}

std::uint64_t ClockSeed() {
  // Microseconds, cut to nine digits: a seed short enough to type again.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The result lies between 0 and 999999999 and comes round again after 1000 seconds.
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) % 1000000000;
}

Complaint ReadNoise(const ParsedOptions& parsed, Real6& NoiseLevel) {
  return ReadRealInRange(parsed, "noise", Range(0, 30), 0.0L, 30.0L, NoiseLevel);
}

Complaint ReadUref(const ParsedOptions& parsed, Real6& Uref) {
  return ReadRealInRange(parsed, "uref", Range(-1, 1), -1.0L, 1.0L, Uref);
}

Complaint ReadReal(const ParsedOptions& parsed, const char* name, Real6& value) {
  if (!parsed.Has(name)) return std::nullopt;
  const std::string text = parsed.Get(name);
  const auto v = ParseReal(text);
  if (!v) return TrFill("--{option} needs a number, not '{text}'", {{"option", name}, {"text", text}});
  // Unlike the readers with a range, this one tells a text that is no number from a number too
  // large to hold.
  try {
    value = *v;
  } catch (const RunError&) {
    return TrFill("--{option} {text} is beyond the range of the network's reals", {{"option", name}, {"text", text}});
  }
  return std::nullopt;
}

Complaint ReadCount(const ParsedOptions& parsed, const char* name, long low, long high, int& value) {
  if (!parsed.Has(name)) return std::nullopt;
  const std::string text = parsed.Get(name);
  const auto v = ParseWholeNumber(text, low, high);
  if (!v)
    return TrFill("--{option} needs a whole number from {range}, not '{text}'",
                  {{"option", name}, {"range", Range(low, high)}, {"text", text}});
  // The cast is exact only if the caller's low and high both fit an int.
  value = static_cast<int>(*v);
  return std::nullopt;
}

// A single number N sets both ends to N. "2..5" gives 2 and 5, while "5..2", "..5" and "2.." are
// refused because an end is missing or the order is wrong.
Complaint ReadCountRange(const ParsedOptions& parsed, const char* name, long low, long high, int& from, int& to) {
  if (!parsed.Has(name)) return std::nullopt;
  const std::string text = parsed.Get(name);
  const auto dots = text.find("..");
  // Without dots the position is npos, and substr then takes the whole text.
  const auto a = ParseWholeNumber(std::string_view(text).substr(0, dots), low, high);
  const auto b = dots == std::string::npos ? a : ParseWholeNumber(std::string_view(text).substr(dots + 2), low, high);
  if (!a || !b || *a > *b)
    return TrFill("--{option} needs a whole number from {range} or a range such as {example}, not '{text}'",
                  {{"option", name},
                   {"range", Range(low, high)},
                   {"example", std::to_string(low + 1) + ".." + std::to_string(high - 1)},
                   {"text", text}});
  from = static_cast<int>(*a);
  to = static_cast<int>(*b);
  return std::nullopt;
}

Complaint ReadJobs(const ParsedOptions& parsed, int& jobs) {
  // Written even when the option is absent, unlike in the other readers, so a caller's own default
  // would be lost.
  jobs = 0;
  return ReadCount(parsed, "jobs", 1, 256, jobs);
}

Complaint ReadFileName(const ParsedOptions& parsed, const char* name, std::string& file) {
  if (!parsed.Has(name)) return std::nullopt;
  file = parsed.Get(name);
  if (file.empty()) return TrFill("--{option} needs a file name", {{"option", name}});
  return std::nullopt;
}

Complaint ReadFileNames(const ParsedOptions& parsed, const char* name, std::vector<std::string>& files) {
  if (!parsed.Has(name)) return std::nullopt;
  files = parsed.All(name);
  for (const std::string& file : files)
    if (file.empty()) return TrFill("--{option} needs a file name", {{"option", name}});
  return std::nullopt;
}

Complaint ReadPictureName(const ParsedOptions& parsed, const char* name, std::string& file) {
  if (!parsed.Has(name)) return std::nullopt;
  // The empty name is caught first, so that it gets the complaint about a missing file name and
  // not the one about chart types.
  if (auto c = ReadFileName(parsed, name, file)) return c;
  if (PictureTypeOfName(file)) return std::nullopt;
  return TrFill("--{option} {file} is not a type of chart the program writes (it writes {types})",
                {{"option", name}, {"file", file}, {"types", PictureTypes()}});
}

}  // namespace alg
