#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "graphics/GraphicsScreen.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/TerminalProbe.h"
#include "support/GraphicsTestSupport.h"

namespace alg {
namespace {

// Answers as terminals give them.
const char kXtermVt340[] = "\x1b[4;600;800t\x1b[6;24;10t\x1b[?63;1;2;4;6;9;15;16;22;28c";
const char kKitty[] = "\x1b_Gi=31;OK\x1b\\\x1b[4;700;1000t\x1b[6;28;12t\x1b[?0u\x1b[?62;c";
const char kTmux[] = "\x1b[?1;2c";
// A terminal that offers both, with the largest sixel picture it takes.
const char kKittySixel[] = "\x1b_Gi=31;OK\x1b\\\x1b[?2;0;1000;800S\x1b[?62;4c";

TEST(TerminalProbe, RepliesAreRead) {
  struct Case {
    std::string reply;
    bool answered, sixel, kitty;
    int pw, ph, cw, ch;
    int keyboardFlags = -1;  // -1: no keyboard protocol
  };
  const Case cases[] = {
      {kXtermVt340, true, true, false, 800, 600, 10, 24},
      {kKitty, true, false, true, 1000, 700, 12, 28, 0},
      // A terminal that has its keyboard protocol's flags 1 and 4 on.
      {"\x1b[?5u\x1b[?62;c", true, false, false, 0, 0, 0, 0, 5},
      {kTmux, true, false, false, 0, 0, 0, 0},
      {"\x1b[?6c", true, false, false, 0, 0, 0, 0},  // the Linux console
      // A kitty that refuses, and a 4 that is the class, not an attribute.
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?4c", true, false, false, 0, 0, 0, 0},
      // Keys typed meanwhile around the answers, and another image's OK.
      {"ab\x1b_Gi=310;OK\x1b\\x\x1b[6;16;8ty\x1b[?65;4;1c", true, true, false, 0, 0, 8, 16},
      // An ESC _ that never ends (a typed key, a garbled answer) hides
      // none of the answers after it.
      {"\x1b_G;P80;640t\x1b[6;20;10t\x1b[?62;4;22c", true, true, false, 0, 0, 10, 20},
      // An answer cut short by the next one does not swallow its ESC.
      {"\x1b[?65\x1b[?62;4c", true, true, false, 0, 0, 0, 0},
      {"\x1b\x1b[?62;4c", true, true, false, 0, 0, 0, 0},
      {"\x1b_G\x1b[?62;4c\x1b\\", true, true, false, 0, 0, 0, 0},
      // Nothing came, or the answer was cut short.
      {"", false, false, false, 0, 0, 0, 0},
      {"\x1b[4;600;80", false, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reply));
    const TerminalCapabilities t = ParseProbeReply(c.reply);
    EXPECT_EQ(t.answered, c.answered);
    EXPECT_EQ(t.sixel, c.sixel);
    EXPECT_EQ(t.kitty, c.kitty);
    EXPECT_EQ(t.pixelWidth, c.pw);
    EXPECT_EQ(t.pixelHeight, c.ph);
    EXPECT_EQ(t.cellWidth, c.cw);
    EXPECT_EQ(t.cellHeight, c.ch);
    EXPECT_EQ(t.keyboardProtocol ? t.keyboardFlags : -1, c.keyboardFlags);
    EXPECT_EQ(ProbeReplyComplete(c.reply), c.answered);
  }
}

// The largest sixel picture, from the answer to XTSMGRAPHICS: only a
// whole answer of item 2 with status 0 counts.
TEST(TerminalProbe, LargestSixelPictureIsRead) {
  const struct {
    std::string reply;
    int width, height;
  } cases[] = {
      {kKittySixel, 1000, 800},
      {"\x1b[?2;0;4096;4096S\x1b[?62;4c", 4096, 4096},
      {"\x1b[?2;3;0S\x1b[?62;4c", 0, 0},     // status 3: failed
      {"\x1b[?1;0;256S\x1b[?62;4c", 0, 0},   // item 1: colour registers
      {"\x1b[?2;0;1000S\x1b[?62;4c", 0, 0},  // no height
      {kXtermVt340, 0, 0},                   // not answered
  };
  for (const auto& c : cases) {
    const TerminalCapabilities t = ParseProbeReply(c.reply);
    EXPECT_TRUE(t.answered) << testing::PrintToString(c.reply);
    EXPECT_EQ(t.sixelMaxWidth, c.width) << testing::PrintToString(c.reply);
    EXPECT_EQ(t.sixelMaxHeight, c.height) << testing::PrintToString(c.reply);
  }
}

// The probe on a pseudo-terminal whose other end plays the terminal: it
// gets the queries, device attributes last, and its answer comes back
// whole; the terminal's settings are as they were afterwards.
TEST(TerminalProbe, AsksTheTerminalAndRestoresIt) {
  for (const bool answers : {true, false}) {
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(slave, &before);
    std::string asked;
    std::thread terminal([&] {
      char buf[256];
      while (asked.find("\x1b[c") == std::string::npos) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return;
        asked.append(buf, std::size_t(n));
      }
      if (answers) {
        EXPECT_GT(write(master, kXtermVt340, sizeof kXtermVt340 - 1), 0);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    // A long wait for the answering terminal, so that a busy machine does
    // not cut it short: the probe must stop as soon as the answer is whole.
    const int timeoutMs = answers ? 5000 : 100;
    const std::string reply = ProbeTerminal(name, timeoutMs);
    const auto took = std::chrono::steady_clock::now() - start;
    terminal.join();
    const std::string queries = kProbeQueries;
    EXPECT_EQ(asked.substr(0, queries.size()), queries);
    if (answers) {
      EXPECT_EQ(reply, kXtermVt340);
      EXPECT_LT(took, std::chrono::milliseconds(timeoutMs));
    } else {
      EXPECT_EQ(reply, "");
    }
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    close(master);
    close(slave);
  }
  EXPECT_EQ(ProbeTerminal("/nonexistent/tty", 50), "");
}

TEST(GraphicsMode, BestModeForTheTerminal) {
  struct Case {
    const char* what;
    AdapterChoice choice;
    std::string term;
    TerminalCapabilities caps;
    TerminalGeometry geometry;
    int result;
    Adapter adapter;
    int height;
  };
  const auto sixel = ParseProbeReply(kXtermVt340);  // 800x600 pixels, cells 10x24
  const auto kitty = ParseProbeReply(kKitty);
  const auto tmux = ParseProbeReply(kTmux);
  auto sized = [](TerminalCapabilities t, int w, int h, int ch) {
    t.pixelWidth = w;
    t.pixelHeight = h;
    t.cellHeight = ch;
    return t;
  };
  const TerminalGeometry cells80x25{80, 25, 0, 0};
  const Case cases[] = {
      {"sixel, room for 480", AdapterChoice::Auto, "xterm", sixel, cells80x25, 0, Adapter::Sixel, 480},
      // One mode for pixels, 640x480, scaled to the room: the 350- and
      // 200-line modes would crowd the graph's texts.
      {"sixel, room for 640x400", AdapterChoice::Auto, "xterm", sized(sixel, 700, 400, 16), cells80x25, 0,
       Adapter::Sixel, 480},
      {"sixel needs a spare row", AdapterChoice::Auto, "xterm", sized(sixel, 700, 490, 16), cells80x25, 0,
       Adapter::Sixel, 480},
      // xterm's default font: 480x299 holds 640x480 at 0.62.
      {"sixel too narrow: shrunk", AdapterChoice::Auto, "xterm", sized(sixel, 480, 312, 13), cells80x25, 0,
       Adapter::Sixel, 480},
      {"sixel wide and low: below 0.6, cells", AdapterChoice::Auto, "xterm", sized(sixel, 600, 150, 6), cells80x25, 0,
       Adapter::Braille, 200},
      {"sixel below 0.6: cells", AdapterChoice::Auto, "xterm", sized(sixel, 360, 240, 13), cells80x25, 0,
       Adapter::Braille, 200},
      {"sixel forced below 0.6: shrunk", AdapterChoice::Sixel, "xterm", sized(sixel, 360, 240, 13), cells80x25, 0,
       Adapter::Sixel, 480},
      {"kitty forced below 0.6: shrunk",
       AdapterChoice::Kitty,
       "xterm-kitty",
       kitty,
       {80, 25, 300, 200},
       0,
       Adapter::Kitty,
       480},
      // The largest sixel picture: 1000x400 holds 640x480 at 0.83.
      {"sixel within its largest picture", AdapterChoice::Auto, "xterm",
       ParseProbeReply(std::string("\x1b[?2;0;1000;400S") + kXtermVt340), cells80x25, 0, Adapter::Sixel, 480},
      {"the window size wins: 640x288 is 0.6",
       AdapterChoice::Auto,
       "xterm",
       sixel,
       {80, 25, 640, 300},
       0,
       Adapter::Sixel,
       480},
      {"the window size wins: 640x264 is below 0.6",
       AdapterChoice::Auto,
       "xterm",
       sixel,
       {80, 25, 640, 275},
       0,
       Adapter::Braille,
       200},
      {"sixel, size unknown: 8x16 cells", AdapterChoice::Auto, "xterm", sized(sixel, 0, 0, 0), cells80x25, 0,
       Adapter::Sixel, 480},
      {"sixel, cell size only", AdapterChoice::Auto, "xterm", sized(sixel, 0, 0, 24), cells80x25, 0, Adapter::Sixel,
       480},
      {"kitty before sixel", AdapterChoice::Auto, "xterm-kitty", kitty, cells80x25, 0, Adapter::Kitty, 480},
      {"kitty fills the area", AdapterChoice::Auto, "xterm-kitty", sized(kitty, 640, 480, 19), cells80x25, 0,
       Adapter::Kitty, 480},
      {"tmux: cells", AdapterChoice::Auto, "tmux-256color", tmux, cells80x25, 0, Adapter::Braille, 200},
      {"no answer: cells", AdapterChoice::Auto, "xterm", {}, cells80x25, 0, Adapter::Braille, 200},
      {"Linux console: blocks", AdapterChoice::Auto, "linux", tmux, cells80x25, 0, Adapter::HalfBlocks, 200},
      {"blocks forced", AdapterChoice::Blocks, "xterm", sixel, cells80x25, 0, Adapter::HalfBlocks, 200},
      {"cells forced", AdapterChoice::Cells, "xterm-kitty", kitty, cells80x25, 0, Adapter::Braille, 200},
      {"kitty forced", AdapterChoice::Kitty, "xterm", tmux, {80, 25, 800, 600}, 0, Adapter::Kitty, 480},
      {"none", AdapterChoice::None, "xterm", sixel, cells80x25, kGraphicsTurnedOff, Adapter::Braille, 0},
      {"dumb terminal", AdapterChoice::Auto, "dumb", {}, cells80x25, kGraphicsNotAvailable, Adapter::Braille, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsSettings s;
    s.adapter = c.choice;
    s.term = c.term;
    const GraphicsMode m = ChooseGraphicsMode(s, c.caps, c.geometry);
    EXPECT_EQ(m.result, c.result);
    if (c.result != kGraphicsOk) continue;
    EXPECT_EQ(m.adapter, c.adapter);
    EXPECT_EQ(m.width, 640);
    EXPECT_EQ(m.height, c.height);
  }
}

// From the terminal's answer to what the graphics screen sends.
TEST(GraphicsMode, OpeningUsesTheDetectedAdapter) {
  struct Case {
    std::string reply;
    Adapter adapter;
    std::string marker;  // what its frames begin with
  };
  // 800x600 pixels less a row of 24 for sixel: 768x576 from pixel 16 of
  // row 0, cell 1 and a margin of 6. Kitty's 1000x700 in cells of 12x28:
  // 78x25 cells (936x700) from pixel 32, 8 into cell 2.
  const Case cases[] = {
      {kXtermVt340, Adapter::Sixel, "\x1b[1;2H\x1bP"},
      {kKitty, Adapter::Kitty, "\x1b[1;3H\x1b_Ga=T,f=100,i=5301,p=1,q=2,C=1,c=78,r=25,X=8,"},
      {kTmux, Adapter::Braille, "\x1b[1;1H"},
  };
  for (const Case& c : cases) {
    HeadlessDevice device;
    device.geometry = TerminalGeometry{80, 25, 0, 0};
    Console console(device);
    GraphicsScreen gs(console, GraphicsSettings{}, ParseProbeReply(c.reply));
    ASSERT_EQ(OpenGraphics(gs), kGraphicsOk);
    EXPECT_EQ(gs.adapter, c.adapter);
    EXPECT_TRUE(device.raw);
    SetColour(gs.fb, kWhite);
    DrawLine(gs.fb, 0, 0, 100, 0);
    const std::size_t before = device.rawOutput.size();
    FlushGraphics(gs);
    EXPECT_EQ(device.rawOutput.substr(before, c.marker.size()), c.marker) << AdapterName(c.adapter);
    CloseGraphics(gs);
  }
}

// The reason given with the choice names what was answered, the sizes
// that decided, and what is shown instead.
TEST(GraphicsMode, ReasonSaysWhy) {
  struct Case {
    AdapterChoice choice;
    std::string term;
    TerminalCapabilities caps;
    TerminalGeometry geometry;
    std::string reason;
  };
  const TerminalGeometry cells80x25{80, 25, 0, 0};
  const Case cases[] = {
      {AdapterChoice::Auto,
       "xterm",
       ParseProbeReply(kXtermVt340),
       {80, 25, 480, 312},
       "sixel answered; the window's 480x312 pixels (less the text row kept free below the "
       "picture: 480x300) hold 640x480 shrunk to 0.62 of its size (its texts read down to 0.6): "
       "sixel 640x480, shown scaled down to 400x300, centred"},
      {AdapterChoice::Auto,
       "xterm",
       ParseProbeReply(kXtermVt340),
       {80, 25, 360, 240},
       "sixel answered; the window's 360x240 pixels (less the text row kept free below the "
       "picture: 360x231) are too small for 640x480 shrunk to 0.6 of its size, the least at which "
       "its texts read; character cells (braille)"},
      {AdapterChoice::Auto,
       "xterm",
       ParseProbeReply(kKittySixel),
       {80, 25, 1100, 800},
       "kitty graphics answered; the window's 1100x800 pixels hold 640x480: kitty 640x480, shown "
       "scaled up to 1066x800, centred"},
      {AdapterChoice::Sixel,
       "xterm",
       ParseProbeReply(kKittySixel),
       {80, 25, 1100, 800},
       "sixel asked for by the graphics setting; the window's 1100x800 pixels (less the text row "
       "kept free below the picture: 1100x768; the terminal takes sixel pictures up to 1000x800) "
       "hold 640x480: sixel 640x480, shown scaled up to 1000x750, centred"},
      {AdapterChoice::Auto, "xterm-kitty", ParseProbeReply(kKitty), cells80x25,
       "kitty graphics answered; the window's 1000x700 pixels hold 640x480: kitty 640x480, shown "
       "scaled up to 936x700, centred"},
      {AdapterChoice::Auto,
       "xterm",
       ParseProbeReply(kXtermVt340),
       {80, 25, 640, 500},
       "sixel answered; the window's 640x500 pixels (less the text row kept free below the picture: "
       "640x480) hold 640x480: sixel 640x480, shown unscaled, centred"},
      // Exactly 480 pixels high and wider: unscaled, not "shrunk to 1.00".
      {AdapterChoice::Auto,
       "xterm",
       ParseProbeReply(kXtermVt340),
       {80, 25, 700, 500},
       "sixel answered; the window's 700x500 pixels (less the text row kept free below the picture: "
       "700x480) hold 640x480: sixel 640x480, shown unscaled, centred"},
      {AdapterChoice::Sixel,
       "xterm",
       ParseProbeReply(kTmux),
       {80, 25, 300, 200},
       "sixel asked for by the graphics setting; the window's 300x200 pixels (less the text row kept "
       "free below the picture: 300x192) are too small for 640x480 shrunk to 0.6 of its size, the "
       "least at which its texts read: sixel 640x480, shown scaled down to 256x192, centred"},
      {AdapterChoice::Auto, "xterm", ParseProbeReply("\x1b[?62;4c"), cells80x25,
       "sixel answered; the guessed 640x400 pixels (the window's pixel size is unknown: 8x16 a cell "
       "assumed) hold 640x480 shrunk to 0.80 of its size (its texts read down to 0.6): sixel "
       "640x480, shown scaled down to 512x384 at the top left corner"},
      {AdapterChoice::Auto, "tmux-256color", ParseProbeReply(kTmux), cells80x25,
       "the terminal answered neither the kitty graphics query nor sixel (attribute 4); character "
       "cells (braille)"},
      {AdapterChoice::Auto,
       "xterm",
       {},
       cells80x25,
       "the terminal did not answer the probe; character cells (braille)"},
      {AdapterChoice::Auto, "linux", ParseProbeReply("\x1b[?6c"), cells80x25,
       "the terminal answered neither the kitty graphics query nor sixel (attribute 4); TERM=linux "
       "is the Linux console: half blocks"},
      {AdapterChoice::Cells, "xterm-kitty", ParseProbeReply(kKitty), cells80x25,
       "cells asked for by the graphics setting: character cells (braille)"},
      {AdapterChoice::None, "xterm", {}, cells80x25, "the graphics setting is none"},
  };
  for (const Case& c : cases) {
    GraphicsSettings s;
    s.adapter = c.choice;
    s.term = c.term;
    EXPECT_EQ(ChooseGraphicsMode(s, c.caps, c.geometry).reason, c.reason);
  }
}

TEST(PictureFit, LargestCentredWithItsAspect) {
  struct Case {
    int w, h, aw, ah;
    PixelBox box;
  };
  const Case cases[] = {
      {640, 480, 960, 600, {80, 0, 800, 600}},  // a third of the window black before
      {640, 480, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {640, 480, 2000, 2000, {0, 250, 2000, 1500}},  // the width decides
      {640, 480, 400, 300, {0, 0, 400, 300}},        // smaller: scaled down
      {640, 480, 480, 312, {32, 0, 416, 312}},
      {640, 200, 800, 1000, {0, 375, 800, 250}},
      {640, 350, 1001, 700, {0, 76, 1001, 547}},  // 547.42 rounded
      {640, 350, 1000, 700, {0, 76, 1000, 547}},  // 546.875 rounded up, not cut to 546
      {640, 480, 1000, 482, {178, 0, 643, 482}},  // 642.67 across: the other side rounds too
      {640, 480, 0, 600, {}},                     // no area
  };
  for (const Case& c : cases) {
    const PixelBox b = FitPicture(c.w, c.h, c.aw, c.ah);
    EXPECT_EQ(b, c.box) << c.w << "x" << c.h << " in " << c.aw << "x" << c.ah << ": " << b.left << "," << b.top << " "
                        << b.width << "x" << b.height;
  }
}

TEST(PictureFit, PlacedInTheWindowsCells) {
  struct Case {
    const char* what;
    Adapter adapter;
    int height;  // of the 640-wide mode
    TerminalCapabilities caps;
    TerminalGeometry geometry;
    PicturePlacement placement;
  };
  const auto sixel = ParseProbeReply(kXtermVt340);
  const auto kitty = ParseProbeReply(kKitty);
  const Case cases[] = {
      // 960x576 (a row of 24 kept free): 768x576 from pixel 96, cell 8.
      {"sixel 960x600", Adapter::Sixel, 480, sixel, {80, 25, 960, 600}, {true, 8, 0, 0, 0, 768, 576, 0, 0}},
      // Cells of 12x28 (1000/80 = 12.5): 896x672 from pixel 52, 4 into cell 4.
      {"sixel 1000x700", Adapter::Sixel, 480, sixel, {80, 25, 1000, 700}, {true, 4, 0, 4, 0, 896, 672, 0, 0}},
      // 800x600 fits; 67 cells of 12 come nearest (804), from pixel 78.
      {"kitty 960x600", Adapter::Kitty, 480, kitty, {80, 25, 960, 600}, {true, 6, 0, 6, 0, 804, 600, 67, 25}},
      // Smaller than the picture: 480x150 is 80 columns and 12 rows of 13 (156).
      {"kitty 480x312", Adapter::Kitty, 200, kitty, {80, 24, 480, 312}, {true, 0, 6, 0, 0, 480, 156, 80, 12}},
      // The probe's size when the window gives none.
      {"kitty from the probe", Adapter::Kitty, 480, kitty, {80, 25, 0, 0}, {true, 2, 0, 8, 0, 936, 700, 78, 25}},
      // xterm's limit of 1000x800 in a window of 1100x800 (cells 13x32):
      // 1000x750, not 1045x784, and the picture and its margin no wider.
      {"sixel within its largest picture",
       Adapter::Sixel,
       480,
       ParseProbeReply(kKittySixel),
       {80, 25, 1100, 800},
       {true, 3, 0, 0, 9, 1000, 750, 0, 0}},
      {"unknown size",
       Adapter::Sixel,
       350,
       ParseProbeReply("\x1b[?62;4c"),
       {80, 25, 0, 0},
       {false, 0, 0, 0, 0, 640, 350, 0, 0}},
      // Larger than the guessed 640x384 above the last row: shrunk to it.
      {"unknown size, shrunk to the guess",
       Adapter::Sixel,
       480,
       ParseProbeReply("\x1b[?62;4c"),
       {80, 25, 0, 0},
       {false, 0, 0, 0, 0, 512, 384, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelArea area = TextArea(c.caps, c.geometry);
    const PicturePlacement p = PlacePicture(c.adapter, 640, c.height, area);
    EXPECT_EQ(p, c.placement) << "cell " << p.col << "," << p.row << " +" << p.offsetX << "," << p.offsetY << " "
                              << p.width << "x" << p.height << " in " << p.cols << "x" << p.rows;
    if (!p.fitted) continue;
    // Inside the window, the sixel picture above its last row; the aspect
    // kept to within a pixel, kitty's to within half a cell each way.
    const int left = p.col * area.cellWidth + p.offsetX, top = p.row * area.cellHeight + p.offsetY;
    EXPECT_LE(left + p.width, area.width);
    EXPECT_LE(top + p.height, area.height - (c.adapter == Adapter::Sixel ? area.cellHeight : 0));
    const double ratio = 640.0 / c.height;
    const double slack = c.adapter == Adapter::Kitty ? area.cellWidth / 2.0 + area.cellHeight / 2.0 * ratio : 0;
    EXPECT_NEAR(p.height * ratio, p.width, slack + ratio);
  }
}

TEST(GraphicsSettings, EnvironmentAndNames) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string dir;
    AdapterChoice adapter;
    bool complaint;
  };
  const Case cases[] = {
      {{}, kDefaultGraphicsDir, AdapterChoice::Auto, false},
      {{{"ALGARISMOS_GRAPHICS_DIR", "/opt/fonts"}, {"ALGARISMOS_GRAPHICS", "sixel"}},
       "/opt/fonts",
       AdapterChoice::Sixel,
       false},
      {{{"ALGARISMOS_GRAPHICS", "none"}, {"ALGARISMOS_GRAPHICS_DIR", ""}},
       kDefaultGraphicsDir,
       AdapterChoice::None,
       false},
      {{{"ALGARISMOS_GRAPHICS", "vga"}}, kDefaultGraphicsDir, AdapterChoice::Auto, true},
  };
  for (const Case& c : cases) {
    GraphicsSettings s;
    const std::string complaint = ReadGraphicsEnvironment(s, [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(s.driverDir, c.dir);
    EXPECT_EQ(s.adapter, c.adapter);
    EXPECT_EQ(!complaint.empty(), c.complaint) << complaint;
  }
  for (AdapterChoice a : {AdapterChoice::Auto, AdapterChoice::Kitty, AdapterChoice::Sixel, AdapterChoice::Cells,
                          AdapterChoice::Blocks, AdapterChoice::None})
    EXPECT_EQ(ParseAdapterChoice(AdapterChoiceName(a)), a);
  EXPECT_EQ(ParseAdapterChoice("Sixel"), std::nullopt);
}

}  // namespace
}  // namespace alg
