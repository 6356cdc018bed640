/*
 * Collects what the environment, the command's options, the system, the terminal database and the
 * terminal itself tell about the display, and prints it as a report in two columns.
 * RunTerminalCommand fills one TerminalFindings step by step, and TerminalReport turns it into
 * text, parsing the raw probe reply on the way. The helpers before them word single entries, and
 * Item lays each one out. The graphics settings have to be final before the font is loaded,
 * because the font's path is made from them.
 */
#include "app/TerminalCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/Options.h"
#include "console/CellLook.h"
#include "console/TerminalDevice.h"
#include "console/Tty.h"
#include "graphics/GraphicsScreen.h"

namespace alg {
namespace {

constexpr OptionSpec kOptions[] = {
    {"graphics", true, "NAME",
     TrMark("the way of showing the graph to report on: auto, kitty, sixel, cells, blocks or none (default: "
            "ALGARISMOS_GRAPHICS, else auto)")},
    {"graphics-dir", true, "DIR",
     TrMark("folder of the graph's font files (default: ALGARISMOS_GRAPHICS_DIR, else /usr/share/hershey-fonts)")},
};

}  // namespace

// Stands between two unnamed namespaces: the header declares it extern, while it needs kOptions
// above and Usage below needs it.
const CommandHelp kTerminalCommand = {"algarismos terminal", kTerminalUsage, kOptions};

namespace {

int Usage(const std::string& complaint) { return CommandMistake(kTerminalCommand, complaint); }

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Control bytes made visible: ESC as "ESC", others as \xNN.
std::string Visible(std::string_view bytes) {
  std::string out;
  // The unsigned type matters: a plain char may be signed, and a byte such as 0x9b would then be
  // negative and print with extra f digits instead of as \x9b.
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "ESC";
    } else if (c < 0x20 || c > 0x7e) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

// One item of the report: its name in a column of 18, the text wrapped at
// 79 columns under itself.
void Item(std::string& out, std::string_view name, std::string_view text) {
  constexpr std::size_t kIndent = 18, kWidth = 79;
  // Columns are characters, not bytes.
  const auto width = TextColumns;
  std::string line(name);
  // The min keeps the unsigned subtraction from wrapping round when a name is wider than the
  // column; such a name gets no padding.
  line.append(kIndent - std::min(width(name), kIndent), ' ');
  std::size_t used = kIndent;
  bool first = true;
  while (!text.empty()) {
    // Without a further space this is npos, so the min below takes the rest of the text as the
    // last word.
    std::size_t space = text.find(' ');
    // A word longer than a line (an answer full of typed keys) is cut.
    if (std::min(space, text.size()) > kWidth - kIndent) space = kWidth - kIndent;
    const std::string_view word = text.substr(0, space);
    // The 1 is the space before the word: with 70 columns used, a word of 8 ends at 79 and stays,
    // one of 9 starts a new line. The first word on a line is never moved, which would only leave
    // an empty line behind.
    if (!first && used + 1 + width(word) > kWidth) {
      out += line + "\n";
      line.assign(kIndent, ' ');
      used = kIndent;
      first = true;
    }
    if (!first) {
      line += ' ';
      ++used;
    }
    line += word;
    used += width(word);
    first = false;
    // Only a real space is skipped. After a cut the next character belongs to the same word and
    // must stay: an unbroken ASCII word of 130 characters comes out as 61, 61 and 8.
    text = space >= text.size() ? std::string_view{} : text.substr(text[space] == ' ' ? space + 1 : space);
  }
  // Written even for an empty text, so an entry without a value still shows its name.
  out += line + "\n";
}

std::string ColoursText(const TerminalFindings& f) {
  // A negative count means that the lookup found nothing, so no depth is derived from it.
  if (f.colours < 0) return Tr("unknown: the terminal database does not know TERM");
  std::string s = TrFill("{colours} colours, {pairs} colour pairs in the terminal database: ",
                         {{"colours", std::to_string(f.colours)}, {"pairs", std::to_string(std::max(f.pairs, 0))}});
  switch (DepthFor(f.colours, f.pairs)) {
    case ColourDepth::Sixteen:
      s += Tr("the 16 PC colours");
      break;
    case ColourDepth::Eight:
      s += Tr("8 colours, bright foregrounds in bold");
      break;
    case ColourDepth::Mono:
      s += Tr("no colours, light backgrounds in reverse video");
      break;
  }
  if (!f.colorTerm.empty()) s += "; COLORTERM=" + f.colorTerm;
  return s;
}

std::string WindowText(const TerminalGeometry& g) {
  std::string s = TrFill("{size} cells", {{"size", Size(g.cols, g.rows)}});
  // The cell size is a whole-number division: 1280x800 pixels in 80x25 cells give cells of 16x32.
  // The max calls there guard against dividing by a zero row or column count.
  if (g.pixelWidth > 0 && g.pixelHeight > 0)
    s += TrFill(", {size} pixels (cells of {cell})",
                {{"size", Size(g.pixelWidth, g.pixelHeight)},
                 {"cell", Size(g.pixelWidth / std::max(g.cols, 1), g.pixelHeight / std::max(g.rows, 1))}});
  else
    s += Tr("; the system does not know its size in pixels");
  // One short side is enough: 100x24 gets the note too.
  if (g.cols < 80 || g.rows < 25) s += Tr("; the program needs at least 80x25");
  return s;
}

}  // namespace

std::string KeyboardProtocolText(const TerminalCapabilities& t) {
  if (!t.keyboardProtocol) return Tr("no keyboard protocol answered: ESC acts after a wait of 25 ms");
  return TrFill(
      "the kitty keyboard protocol answered (flags {flags}): the program turns on its unambiguous keys, and "
      "ESC acts at once",
      {{"flags", std::to_string(t.keyboardFlags)}});
}

std::string TerminalReport(const TerminalFindings& f) {
  const TerminalCapabilities t = ParseProbeReply(f.reply);
  std::string out;
  const auto pixels = [](int w, int h) { return TrFill("{size} pixels", {{"size", Size(w, h)}}); };
  Item(out, "TERM", f.term.empty() ? Tr("not set") : f.term);
  Item(out, Tr("colours"), ColoursText(f));
  Item(out, Tr("window"), WindowText(f.geometry));
  // An incomplete reply is still shown as far as it came. Both texts here give waitedMs, the full
  // wait, and the lines on attributes and sizes are left out.
  if (!t.answered) {
    const std::string waited = std::to_string(f.waitedMs);
    Item(out, Tr("probe"),
         f.reply.empty()
             ? TrFill("no answer within {ms} ms", {{"ms", waited}})
             : TrFill("an answer cut short after {ms} ms: {reply}", {{"ms", waited}, {"reply", Visible(f.reply)}}));
  } else {
    // Arriving within this command's wait is not enough. If timeoutMs is 500, a reply after 700 ms
    // is reported as late, while one after exactly 500 ms still counts as in time.
    const std::string ms = std::to_string(f.replyMs);
    Item(
        out, Tr("probe"),
        f.replyMs > f.timeoutMs
            ? TrFill("answered in {ms} ms, later than the {wait} ms the program waits: it would see no answer: {reply}",
                     {{"ms", ms}, {"wait", std::to_string(f.timeoutMs)}, {"reply", Visible(f.reply)}})
            : TrFill("answered in {ms} ms: {reply}", {{"ms", ms}, {"reply", Visible(f.reply)}}));
    std::string attributes;
    // Joins the numbers with semicolons and none in front: 62 and 4 become 62;4.
    for (std::size_t k = 0; k < t.attributes.size(); ++k)
      attributes += (k ? ";" : "") + std::to_string(t.attributes[k]);
    Item(out, Tr("  attributes"), attributes);
    Item(out, Tr("  text area"), t.pixelWidth > 0 ? pixels(t.pixelWidth, t.pixelHeight) : Tr("no answer"));
    Item(out, Tr("  cell"), t.cellWidth > 0 ? pixels(t.cellWidth, t.cellHeight) : Tr("no answer"));
    Item(out, Tr("  sixel limit"),
         t.sixelMaxWidth > 0
             ? TrFill("pictures up to {size} pixels", {{"size", Size(t.sixelMaxWidth, t.sixelMaxHeight)}})
             : Tr("no answer"));
  }
  Item(out, Tr("keyboard"), KeyboardProtocolText(t));
  Item(out, Tr("kitty graphics"), t.kitty ? Tr("answered OK") : Tr("no"));
  Item(out, "sixel", t.sixel ? Tr("yes (attribute 4)") : Tr("no"));
  // The word "default" in settingFrom is a marker set by RunTerminalCommand and is translated
  // here; a variable's or option's name is printed as it is. Both places must keep the same
  // spelling.
  Item(out, Tr("graphics setting"),
       std::string(AdapterChoiceName(f.settings.adapter)) + " (" +
           (f.settingFrom == "default" ? std::string(Tr("default")) : f.settingFrom) + ")");
  Item(out, Tr("font"),
       GraphicsFontPath(f.settings) + (f.font == FontLoad::Ok ? ""
                                       : f.font == FontLoad::NotFound
                                           ? Tr(": not found; the graph cannot open")
                                           : Tr(": not a Hershey font; the graph cannot open")));
  // The very choice the graphics screen makes when the graph opens.
  const GraphicsMode mode = ChooseGraphicsMode(f.settings, t, f.geometry);
  if (mode.result != kGraphicsOk)
    Item(out, Tr("graph"), TrFill("cannot open: {why}", {{"why", Tr(GraphicsResultText(mode.result))}}));
  else
    Item(out, Tr("graph"), std::string(AdapterName(mode.adapter)) + " " + Size(mode.width, mode.height));
  Item(out, Tr("why"), mode.reason);
  return out;
}

int RunTerminalCommand(std::span<char* const> args) {
  ParsedOptions options;
  // A value here is an exit code: the command is already finished and nothing is probed.
  if (const auto done = ParseCommand(args, kTerminalCommand, options)) return *done;

  TerminalFindings f;
  f.settingFrom = "default";
  // Read before the options, so that --graphics and --graphics-dir replace what the environment
  // gave. A complaint about the environment ends the command even when those options are present.
  if (std::string bad = ReadGraphicsEnvironment(f.settings); !bad.empty()) return Usage(bad);
  // A variable that is set but empty does not count as the source of the setting.
  if (const char* v = std::getenv(kGraphicsVariable); v && *v) f.settingFrom = kGraphicsVariable;
  if (options.Has("graphics")) {
    const std::string name = options.Get("graphics");
    const auto choice = ParseAdapterChoice(name);
    if (!choice) return Usage(TrFill("unknown graphics '{name}'", {{"name", name}}));
    f.settings.adapter = *choice;
    f.settingFrom = "--graphics";
  }
  if (options.Has("graphics-dir")) f.settings.driverDir = options.Get("graphics-dir");

  {
    // The block ends this Tty object's life before ProbeTerminal is given the same device by name.
    const Tty tty("/dev/tty");
    if (!tty.IsOpen()) {
      std::fprintf(stderr, "%s\n",
                   TrFill("algarismos terminal: needs a terminal to ask, and /dev/tty cannot be opened: {reason}",
                          {{"reason", std::strerror(errno)}})
                       .c_str());
      return 1;
    }
    // Without a usable size the geometry keeps its initial values.
    if (const auto size = TtySize(tty.Descriptor()); size && size->cols > 0) f.geometry = *size;
  }

  // getenv returns null for an unset variable, which must not be assigned to a string; term then
  // stays empty and is reported as not set.
  if (const char* term = std::getenv("TERM")) f.term = term;
  if (const char* ct = std::getenv("COLORTERM")) f.colorTerm = ct;
  const TerminfoColours colours = LookUpTerminfoColours(f.term.c_str());
  f.colours = colours.colours;
  f.pairs = colours.pairs;
  f.timeoutMs = ProbeTimeoutMs();
  // A longer wait than the program's, to tell a late answer from none.
  f.waitedMs = 2000;
  // A steady clock, so that setting the system time during the wait cannot falsify replyMs. The
  // span covers the whole ProbeTerminal call.
  const auto start = std::chrono::steady_clock::now();
  f.reply = ProbeTerminal("/dev/tty", f.waitedMs);
  f.replyMs =
      int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  // Only the load result goes into the report; the font itself is dropped on return.
  HersheyFont font;
  f.font = LoadHersheyFont(GraphicsFontPath(f.settings), font);

  const std::string report = TerminalReport(f);
  std::fputs(report.c_str(), stdout);
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a failure
  // during fputs. Either one gives exit code 1.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace alg
