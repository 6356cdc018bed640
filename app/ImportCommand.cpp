/*
 * Turns files of handwritten digits into numbered pattern files. RunImportCommand gathers the
 * options, ReadInputs expands folders and reads the files into one ordered list of labelled
 * digits, GroupIntoHands makes hands of that list, and a loop saves one file a hand before Summary
 * reports on stderr. IDX files take a detour: pictures and labels come in separate files, so
 * ReadInput sets them aside with their place in the list, and ReadInputs joins them once the last
 * file is read. The output folder is checked before the reading but made only after it.
 */
#include "app/ImportCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "app/ProgressBar.h"
#include "base/FileNames.h"
#include "base/Files.h"
#include "base/ParseReal.h"
#include "base/RunError.h"
#include "handwriting/DigitReaders.h"
#include "handwriting/Gzip.h"
#include "handwriting/Hands.h"
#include "handwriting/Resampling.h"
#include "net/DataFiles.h"

namespace alg {

namespace {

constexpr OptionSpec kOptions[] = {
    {"out", true, "DIR", TrMark("the folder the hands go into, made when missing; it may hold no pattern file yet"),
     Need::Required},
    {"format", true, "F",
     TrMark("the inputs' format: uci-8x8, uci-32x32, idx, png, pgm or pbm (default: found from each file's content)")},
    {"limit", true, "N", TrMark("at most N hands, 1 to 99999 (default: as many as the rarest digit allows)")},
    {"threshold", true, "T",
     TrMark("a cell of the grid is ink when at least this share of it is inked, above 0 to 1 (default 0.4)")},
    {"quiet", false, nullptr, TrMark("no progress bar")},
};

struct ImportOptions {
  std::vector<std::string> inputs;
  std::string out;
  // Empty means that the format is found from the content, file by file; a given one is applied to
  // all the inputs alike.
  std::optional<DigitFormat> format;
  // 0 stands for no --limit, as a given one is at least 1; Summary relies on this to explain the
  // digits left over.
  int limit = 0;
  double threshold = kDefaultInkThreshold;
  bool quiet = false;
};

Complaint ReadOptions(const ParsedOptions& parsed, ImportOptions& o) {
  o.inputs = parsed.operands;
  if (o.inputs.empty()) return Tr("no FILE to import");
  for (const std::string& input : o.inputs)
    if (input.empty()) return Tr("a FILE's name is empty");
  if (auto c = ReadFileName(parsed, "out", o.out)) return c;
  if (parsed.Has("format")) {
    const std::string name = parsed.Get("format");
    o.format = ParseDigitFormat(name);
    if (!o.format)
      return TrFill("--format needs {formats}, not '{text}'", {{"formats", DigitFormatNames()}, {"text", name}});
  }
  if (auto c = ReadCount(parsed, "limit", 1, kMaxImportedHands, o.limit)) return c;
  if (parsed.Has("threshold")) {
    const std::string text = parsed.Get("threshold");
    const auto v = ParseReal(text);
    // 0 is refused because a cell is ink when at least this share of it is inked: at 0 even an
    // empty cell would count. 1 is allowed and asks for a fully inked cell.
    if (!v || *v <= 0 || *v > 1)
      return TrFill("--threshold needs a number above 0 to 1, not '{text}'", {{"text", text}});
    o.threshold = double(*v);
  }
  o.quiet = parsed.Has("quiet");
  return std::nullopt;
}

// A folder's files, and those of the folders in it, in the byte order of
// their paths; a file stands for itself.
std::vector<std::string> FilesOf(const std::string& input) {
  std::error_code failed;
  // A name that is not there is no folder either, so it is passed on as a file and its reading
  // reports the error.
  if (!std::filesystem::is_directory(input, failed)) return {input};
  std::vector<std::string> files;
  for (std::filesystem::recursive_directory_iterator it(input, failed), end; !failed && it != end; it.increment(failed))
    if (it->is_regular_file(failed)) files.push_back(it->path().string());
  // The walk reports through failed instead of throwing. A folder that cannot be opened or walked
  // further is an error, since a partial list would drop digits without a word.
  if (failed) ThrowRunError(kAccessDenied, input);
  // The iterator's order is unspecified, and IDX files are paired by order. Sorted, t10k-images,
  // t10k-labels, train-images and train-labels pair up rightly.
  std::sort(files.begin(), files.end());
  return files;
}

// An IDX file of pictures waiting for its file of digits, or the other
// way round: the k-th of each kind given go together.
struct IdxHalf {
  std::string name;
  IdxFile file;
  // Only the place of the pictures is used when the two are joined; that of the labels is not
  // read.
  std::size_t at;  // where its digits go among those read
};

struct ReadDigits {
  std::vector<WrittenDigit> digits;
  std::vector<std::string> notes;  // "digits.csv.gz: 1797 digits, uci-8x8"
};

void ReadInput(const std::string& name, const ImportOptions& o, ReadDigits& read, std::vector<IdxHalf>& pictures,
               std::vector<IdxHalf>& labels) {
  std::string bytes = LoadFileBytes(name);
  // Compression is told by the bytes, not by the name, and undone first, so that the format is
  // looked for in the unpacked content.
  if (IsGzip(bytes)) bytes = Gunzip(name, bytes);
  const auto format = o.format ? o.format : FindDigitFormat(bytes);
  if (!format)
    ThrowRunError(kInvalidNumber, TrFill("{file}: not a file of digits the import reads ({formats})",
                                         {{"file", name}, {"formats", DigitFormatNames()}}));
  std::vector<WrittenDigit> digits;
  switch (*format) {
    case DigitFormat::Uci8x8:
      digits = ReadUci8x8(name, bytes);
      break;
    case DigitFormat::Uci32x32:
      digits = ReadUci32x32(name, bytes);
      break;
    case DigitFormat::Idx: {
      IdxFile file = ReadIdx(name, bytes);
      auto& halves = file.isLabels ? labels : pictures;
      // The place is the number of digits read so far, not counting IDX files still waiting. The
      // return skips the note and the insertion below, which ReadInputs does for the pair.
      halves.push_back(IdxHalf{name, std::move(file), read.digits.size()});
      return;
    }
    case DigitFormat::Png:
    case DigitFormat::Pgm:
    case DigitFormat::Pbm: {
      // A picture file carries no label, so the digit it shows must come from its path.
      const auto digit = DigitFromPath(name);
      if (!digit)
        ThrowRunError(kInvalidNumber,
                      TrFill("{file}: no digit in its name nor a folder 0 to 9 around it to say what it shows",
                             {{"file", name}}));
      digits.push_back(WrittenDigit{ReadPicture(name, bytes, *format), *digit});
      break;
    }
  }
  read.notes.push_back(
      TrFill("read {file}: {count} digits, {format}\n",
             {{"file", name}, {"count", std::to_string(digits.size())}, {"format", DigitFormatName(*format)}}));
  read.digits.insert(read.digits.end(), std::make_move_iterator(digits.begin()), std::make_move_iterator(digits.end()));
}

// Every input whole, in the order given, IDX pictures put where their
// file was given.
ReadDigits ReadInputs(const ImportOptions& o) {
  ReadDigits read;
  std::vector<std::string> files;
  for (const std::string& input : o.inputs)
    for (std::string& file : FilesOf(input)) files.push_back(std::move(file));
  std::vector<IdxHalf> pictures, labels;
  // TRANSLATORS: what the progress bar counts.
  ProgressBar progress("import", Tr("files"), std::chrono::milliseconds(500), o.quiet);
  for (std::size_t k = 0; k < files.size(); ++k) {
    progress.Show(int(k), int(files.size()));
    ReadInput(files[k], o, read, pictures, labels);
  }
  progress.Show(int(files.size()), int(files.size()));
  if (pictures.size() != labels.size()) {
    // The shorter list's size is the index of the first file without a partner: with 2 files of
    // pictures and 1 of labels, pictures[1] is named.
    const IdxHalf& alone = pictures.size() > labels.size() ? pictures[labels.size()] : labels[pictures.size()];
    ThrowRunError(kInvalidNumber,
                  alone.file.isLabels
                      ? TrFill("{file}: an IDX file of digits without its file of pictures", {{"file", alone.name}})
                      : TrFill("{file}: an IDX file of pictures without its file of digits", {{"file", alone.name}}));
  }
  // Inserted from the last so that the places of the earlier stay right.
  for (std::size_t k = pictures.size(); k-- > 0;) {
    const IdxHalf& p = pictures[k];
    const IdxHalf& l = labels[k];
    // The n-th picture takes the n-th label, so differing counts would leave pictures unlabelled
    // or labels unused.
    if (p.file.pictures.size() != l.file.digits.size())
      ThrowRunError(kInvalidNumber, TrFill("{pictures} has {count} pictures, {digits} {many} digits",
                                           {{"pictures", p.name},
                                            {"count", std::to_string(p.file.pictures.size())},
                                            {"digits", l.name},
                                            {"many", std::to_string(l.file.digits.size())}}));
    std::vector<WrittenDigit> digits;
    for (std::size_t n = 0; n < p.file.pictures.size(); ++n)
      digits.push_back(WrittenDigit{p.file.pictures[n], l.file.digits[n]});
    // Two IDX pairs given first both have place 0: the second is inserted there, then the first in
    // front of it, which restores the given order.
    read.digits.insert(read.digits.begin() + std::ptrdiff_t(p.at), digits.begin(), digits.end());
    read.notes.push_back(TrFill("read {pictures} with {digits}: {count} digits, idx\n",
                                {{"pictures", p.name}, {"digits", l.name}, {"count", std::to_string(digits.size())}}));
  }
  return read;
}

// The hand's name in its folder: H00001.pad for the first.
std::string HandName(std::size_t k) {
  // The zeros in front make byte order and number order agree. With k up to 99998 a name takes 10
  // characters and the closing zero, within the 16.
  char name[16];
  std::snprintf(name, sizeof name, "H%05zu.pad", k + 1);
  return name;
}

// The folder must not be empty, since back() needs a last character.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The first pattern file already in the folder, to refuse it: hands of
// two imports mixed in one folder would be read as one set.
std::optional<std::string> PatternFileIn(const std::string& folder) {
  const auto found =
      RegularFilesIn(folder, 1, [](std::string_view name) { return DataKindOfName(name) == DataKind::PatternFile; });
  if (found.empty()) return std::nullopt;
  return found.front();
}

// text and blanks up to ten characters (a translated label may hold
// letters of two bytes).
std::string Label(std::string_view text) {
  // Label "digit" gets 5 blanks. A label over ten gets none; the test also keeps the unsigned
  // subtraction from wrapping round.
  const std::size_t characters = TextColumns(text);
  return std::string(text) + std::string(characters < 10 ? 10 - characters : 0, ' ');
}

// Cells of 6 and a total of 8 columns match the heading that Summary builds; change the widths in
// both places.
std::string Row(const char* label, const std::array<int, kDigits>& counts) {
  char cell[16];
  std::string line = Label(Tr(label));
  for (const int n : counts) {
    std::snprintf(cell, sizeof cell, "%6d", n);
    line += cell;
  }
  std::snprintf(cell, sizeof cell, "%8d", std::accumulate(counts.begin(), counts.end(), 0));
  return line + cell + "\n";
}

std::string Summary(const ReadDigits& read, const Hands& hands, const ImportOptions& o) {
  std::string text;
  for (const std::string& note : read.notes) text += note;
  // TRANSLATORS: the column of the rows' names, ten characters.
  text += Label(Tr("digit"));
  for (int d = 0; d < kDigits; ++d) text += "     " + std::to_string(d);
  // TRANSLATORS: the column of every digit's count, ends at 8.
  text += Tr("     all\n");
  // TRANSLATORS: the rows' names, at most ten characters.
  text += Row(TrMark("read"), hands.read);
  text += Row(TrMark("no ink"), hands.blank);
  // A hand holds one of each digit, so the number of hands is the count for each class.
  text += Row(TrMark("in hands"), [&] {
    std::array<int, kDigits> used{};
    used.fill(int(hands.hands.size()));
    return used;
  }());
  text += Row(TrMark("left over"), hands.leftOver);
  const std::size_t n = hands.hands.size();
  if (n == 0) {
    text += Tr("wrote no hand: a digit has no picture with ink\n");
  } else if (n == 1) {
    text += TrFill("wrote 1 hand, {first}, into {folder}\n", {{"first", HandName(0)}, {"folder", o.out}});
  } else {
    text +=
        TrFill("wrote {count} hands, {first} to {last}, into {folder}\n",
               {{"count", std::to_string(n)}, {"first", HandName(0)}, {"last", HandName(n - 1)}, {"folder", o.out}});
  }
  if (std::accumulate(hands.blank.begin(), hands.blank.end(), 0) > 0)
    text += Tr("no ink: pictures without a single inked pixel, dropped\n");
  // The limit is blamed only when it was reached: with --limit 500 and 178 hands, the rarest digit
  // is the reason.
  if (std::accumulate(hands.leftOver.begin(), hands.leftOver.end(), 0) > 0)
    text += o.limit > 0 && int(n) == o.limit
                ? o.limit == 1 ? Tr("left over: digits beyond the --limit of 1 hand\n")
                               : TrFill("left over: digits beyond the --limit of {limit} hands\n",
                                        {{"limit", std::to_string(o.limit)}})
                : std::string(
                      Tr("left over: digits of a class beyond its rarest digit's count, one of each digit a hand\n"));
  return text;
}

}  // namespace

const CommandHelp kImportCommand = {"algarismos import", kImportUsage, kOptions};

int RunImportCommand(std::span<char* const> args) {
  // The files come first (import FILE... --out DIR) or after the options;
  // the parser stops at the first operand, so the leading ones are taken
  // out.
  std::vector<char*> rest(args.begin(), args.end());
  std::vector<std::string> files;
  // rest[0] is the command's name and stays. An empty argument does not start with a dash, so it
  // is taken as a file here and ReadOptions complains about it.
  while (rest.size() > 1 && rest[1][0] != '-') {
    files.emplace_back(rest[1]);
    rest.erase(rest.begin() + 1);
  }
  ParsedOptions parsed;
  if (const auto done = ParseCommand(rest, kImportCommand, parsed, true)) return *done;
  // Put in front of the operands found after the options, so the files keep the order of the
  // command line.
  parsed.operands.insert(parsed.operands.begin(), files.begin(), files.end());
  ImportOptions o;
  if (const auto complaint = ReadOptions(parsed, o)) return CommandMistake(kImportCommand, *complaint);
  // Asked before the inputs are read, so that a refusal does not come after long work.
  if (const auto there = PatternFileIn(o.out))
    return CommandMistake(
        kImportCommand,
        TrFill("--out {folder} already holds a pattern file ({file}); hands go into a new or empty folder",
               {{"folder", o.out}, {"file", *there}}));

  const ReadDigits read = ReadInputs(o);
  const Hands hands = GroupIntoHands(read.digits, o.threshold, o.limit);
  // A sixth digit would break the names' order: H100000.pad sorts before H10001.pad.
  if (hands.hands.size() > std::size_t(kMaxImportedHands))
    return CommandMistake(kImportCommand, TrFill("the inputs make more than {most} hands; --limit N writes the first N",
                                                 {{"most", std::to_string(kMaxImportedHands)}}));
  // Made only now, so that an unreadable input or too many hands leaves no new folder behind.
  MakeFolder(o.out);
  ProgressBar progress("import", Tr("hands"), std::chrono::milliseconds(500), o.quiet);
  // One state serves for all the hands; only its patterns are replaced before each save.
  NetworkState net;
  for (std::size_t k = 0; k < hands.hands.size(); ++k) {
    progress.Show(int(k), int(hands.hands.size()));
    net.patterns = hands.hands[k];
    SaveFileBytes(InFolder(o.out, HandName(k)), PatternFileBytes(net));
  }
  progress.Show(int(hands.hands.size()), int(hands.hands.size()));
  // Comes after the last save, as it says what was written. Without a hand the command still ends
  // with 0, and this text gives the reason.
  std::fputs(Summary(read, hands, o).c_str(), stderr);
  return 0;
}

}  // namespace alg
