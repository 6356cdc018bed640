/*
 * Checks the text report made from a terminal's findings, with no real terminal involved. Found
 * builds the findings from a raw reply and a window size, TerminalReport turns them into text, and
 * ItemText takes one named item back out of that text so that it can be compared whole, however it
 * was wrapped. A case lists just the items it is about, and an item left out is not compared. Each
 * report is also held to lines of at most 79 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/TerminalCommand.h"

namespace alg {
namespace {

// The findings of a terminal that answered reply, in a window of the given
// size, with the graph's font in place.
TerminalFindings Found(std::string term, std::string reply, TerminalGeometry window,
                       AdapterChoice choice = AdapterChoice::Auto, std::string from = "default") {
  TerminalFindings f;
  f.term = std::move(term);
  f.colours = 256;
  f.pairs = 65536;
  f.geometry = window;
  f.reply = std::move(reply);
  // On time by default: 3 ms is within the 200 ms the program waits. A case about a late answer
  // raises replyMs afterwards. The 2000 ms is the wait the report names when no reply came at all.
  f.replyMs = 3;
  f.timeoutMs = 200;
  f.waitedMs = 2000;
  f.settings.adapter = choice;
  // Copied from f.term, as the parameter was moved from above and no longer holds the name.
  f.settings.term = f.term;
  f.settingFrom = std::move(from);
  f.font = FontLoad::Ok;
  return f;
}

// The text of one item, its wrapped lines joined again.
std::string ItemText(const std::string& report, const std::string& name) {
  // Stays empty when no item has the name, so a missing item fails against any expected text that
  // is not empty.
  std::string text;
  bool in = false;
  std::size_t pos = 0;
  while (pos < report.size()) {
    const std::size_t end = report.find('\n', pos);
    const std::string line = report.substr(pos, end - pos);
    pos = end + 1;
    // The first 18 columns hold an item's name and the rest its text. The size is tested first
    // because substr throws when it starts past the end of a shorter line.
    const std::string head = line.substr(0, 18), body = line.size() > 18 ? line.substr(18) : "";
    // Anything but blanks in the name columns starts a new item, which also ends the one being
    // gathered. Only the outer blanks are trimmed, so a name such as "kitty graphics" keeps its
    // inner one.
    if (const std::size_t first = head.find_first_not_of(' '); first != std::string::npos) {
      in = head.substr(first, head.find_last_not_of(' ') + 1 - first) == name;
      if (in) text = body;
    } else if (in) {
      // A line without a name continues the item above it; one blank stands for the break.
      text += " " + body;
    }
  }
  return text;
}

TEST(TerminalReport, SaysWhatWasAnsweredAndWhatTheGraphUses) {
  struct Case {
    const char* what;
    TerminalFindings found;
    std::vector<std::pair<std::string, std::string>> items;  // name, text
  };
  // The picture keeps its 4:3 shape inside the room left. In the first case a text row is 24
  // pixels, so 800x576 remain; the height allows 576/480 = 1.2, less than the width's 1.25, giving
  // 768x576. In the small window 299/480 is about 0.62, giving 399x299. In the large one the sixel
  // limit caps the width at 1000, so 1000/640 decides and gives 1000x750.
  const Case cases[] = {
      {"xterm with sixel, large enough",
       Found("xterm", "\x1b[4;600;800t\x1b[6;24;10t\x1b[?63;1;2;4;6;9;15;16;22;28c", {80, 25, 800, 600}),
       {{"TERM", "xterm"},
        {"window", "80x25 cells, 800x600 pixels (cells of 10x24)"},
        {"probe", "answered in 3 ms: ESC[4;600;800tESC[6;24;10tESC[?63;1;2;4;6;9;15;16;22;28c"},
        {"attributes", "63;1;2;4;6;9;15;16;22;28"},
        {"sixel", "yes (attribute 4)"},
        {"kitty graphics", "no"},
        {"graph", "sixel 640x480"},
        {"why",
         "sixel answered; the window's 800x600 pixels (less the text row kept free below the "
         "picture: 800x576) hold 640x480: sixel 640x480, shown scaled up to 768x576, centred"}}},
      {"xterm with its small default font",
       Found("xterm", "\x1b[4;312;480t\x1b[6;13;6t\x1b[?63;4c", {80, 24, 480, 312}),
       {{"window", "80x24 cells, 480x312 pixels (cells of 6x13); the program needs at least 80x25"},
        {"sixel limit", "no answer"},
        {"graph", "sixel 640x480"},
        {"why",
         "sixel answered; the window's 480x312 pixels (less the text row kept free below the "
         "picture: 480x299) hold 640x480 shrunk to 0.62 of its size (its texts read down to "
         "0.6): sixel 640x480, shown scaled down to 399x299, centred"}}},
      {"xterm larger than its largest sixel picture",
       Found("xterm", "\x1b[4;800;1100t\x1b[6;32;13t\x1b[?2;0;1000;800S\x1b[?63;4c", {80, 25, 1100, 800}),
       {{"sixel limit", "pictures up to 1000x800 pixels"},
        {"graph", "sixel 640x480"},
        {"why",
         "sixel answered; the window's 1100x800 pixels (less the text row kept free below the "
         "picture: 1100x768; the terminal takes sixel pictures up to 1000x800) hold 640x480: "
         "sixel 640x480, shown scaled up to 1000x750, centred"}}},
      {"tmux",
       Found("tmux-256color", "\x1b[?1;2c", {80, 25, 0, 0}),
       {{"window", "80x25 cells; the system does not know its size in pixels"},
        {"text area", "no answer"},
        {"graph", "cells 640x200"}}},
      {"an answer cut short, keys typed meanwhile",
       Found("xterm", "\x1b[4;600;800t" + std::string(100, 'k'), {80, 25, 0, 0}),
       {{"why", "the terminal did not answer the probe; character cells (braille)"}}},  // lines cut
      {"no answer",
       Found("vt100", "", {80, 25, 0, 0}),
       {{"probe", "no answer within 2000 ms"},
        {"why", "the terminal did not answer the probe; character cells (braille)"}}},
      {"an answer later than the program waits",
       [] {
         TerminalFindings f = Found("xterm-kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", {80, 25, 960, 600});
         // Past the 200 ms, yet the reply is still reported and the graph line is still worked out
         // from it.
         f.replyMs = 450;
         return f;
       }(),
       {{"probe",
         "answered in 450 ms, later than the 200 ms the program waits: it would see no "
         "answer: ESC_Gi=31;OKESC\\ESC[?62;c"},
        {"kitty graphics", "answered OK"},
        {"graph", "kitty 640x480"}}},
      {"forced by the environment, font missing",
       [] {
         // The reply offers sixel (attribute 4), so the expected cells can come only from the
         // setting.
         TerminalFindings f =
             Found("xterm", "\x1b[?62;4c", {80, 25, 800, 600}, AdapterChoice::Cells, "ALGARISMOS_GRAPHICS");
         f.settings.driverDir = "/nowhere";
         f.font = FontLoad::NotFound;
         return f;
       }(),
       {{"graphics setting", "cells (ALGARISMOS_GRAPHICS)"},
        {"font", "/nowhere/futural.jhf: not found; the graph cannot open"},
        {"why", "cells asked for by the graphics setting: character cells (braille)"}}},
      {"graphics off",
       Found("xterm", "\x1b[?62c", {80, 25, 0, 0}, AdapterChoice::None, "--graphics"),
       {{"graph", "cannot open: Graphics turned off (graphics setting is none)"},
        {"why", "the graphics setting is none"}}},
  };
  for (const Case& c : cases) {
    const std::string report = TerminalReport(c.found);
    // The whole report goes into the failure message, since an item read wrongly may be due to the
    // lines around it.
    for (const auto& [name, text] : c.items) EXPECT_EQ(ItemText(report, name), text) << c.what << "\n" << report;
    // Every line fits an 80-column terminal.
    for (std::size_t pos = 0, end; (end = report.find('\n', pos)) != std::string::npos; pos = end + 1)
      EXPECT_LE(end - pos, 79u) << c.what << ": " << report.substr(pos, end - pos);
  }
}

}  // namespace
}  // namespace alg
