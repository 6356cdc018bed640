// The graphics screen: opened over the text screen with the best way the
// terminal has of showing pictures (kitty graphics, sixel, or character
// cells), drawn into a framebuffer, sent to the terminal through the
// Device's raw output when pixels changed, at a rate the terminal can
// follow, and closed back to a blank text screen with no picture left.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "console/Device.h"
#include "graphics/Cells.h"
#include "graphics/Framebuffer.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/HersheyFont.h"
#include "graphics/TerminalProbe.h"

namespace alg {

// Result codes of opening the graphics screen: 0 opened, negative failed.
enum GraphicsResult : int {
  kGraphicsOk = 0,
  kGraphicsTurnedOff = -1,    // the setting says none
  kGraphicsNotAvailable = -2, // the terminal cannot show graphics at all
  kGraphicsNoMode = -3,       // the chosen way has no mode that fits the terminal
  kGraphicsFontNotFound = -4, // no font file in the graphics driver directory
  kGraphicsFontInvalid = -5,  // the font file is not a Hershey font
};

// The message text of a result code.
const char* GraphicsResultText(int code);

// The font file, in the graphics driver directory.
constexpr char kGraphicsFontFile[] = "futural.jhf";

enum class Adapter { Kitty, Sixel, Braille, HalfBlocks };
const char* AdapterName(Adapter a);

struct GraphicsMode {
  int result = kGraphicsOk;
  Adapter adapter = Adapter::Braille;
  int width = 0, height = 0;
};

// Picks the way of showing and its mode. Pixel protocols get the largest of
// 640x480, 640x350 and 640x200 that fits the terminal's text area (for
// sixel with one text row to spare, so that the cursor after the picture
// does not scroll it); auto prefers kitty, then sixel, then cells.
// Character cells always use 640x200: on 80x25 cells that is 8x8 pixels
// per cell, 4x2 per braille dot.
GraphicsMode ChooseGraphicsMode(const GraphicsSettings& settings,
                                const TerminalCapabilities& terminal,
                                const TerminalGeometry& geometry);

// Counts of what was sent, for measuring what the terminal follows.
struct GraphicsStats {
  long frames = 0;
  long long bytes = 0;
  std::chrono::microseconds writeTime{0}, longestWrite{0};
};

using GraphicsClock = std::function<std::chrono::steady_clock::time_point()>;

struct GraphicsScreen {
  Console& console;                 // its device shows the picture
  GraphicsSettings settings;
  TerminalCapabilities terminal;    // what the start-up probe found
  GraphicsClock clock = [] { return std::chrono::steady_clock::now(); };

  bool open = false;
  Adapter adapter = Adapter::Braille;
  int result = kGraphicsOk;         // of the last opening
  std::string message;              // its text, with the detail (a path)
  std::unique_ptr<HersheyFont> font;
  Framebuffer fb;                   // what is drawn; drawn into directly

  // What the terminal shows and when it was last sent.
  uint64_t shownVersion = 0;
  bool shownAny = false;
  CellGrid shownCells;
  std::chrono::steady_clock::time_point lastFrame{};
  std::chrono::microseconds frameInterval{kShortestFrameInterval};
  GraphicsStats stats;

  // Frames follow one another at 30 a second at most, and at 10 a second
  // at least when the terminal is slow: the gap is three times as long as
  // the last frame took to write (a write blocks while the terminal is
  // behind), kept between these two.
  static constexpr std::chrono::microseconds kShortestFrameInterval{33'333};
  static constexpr std::chrono::microseconds kLongestFrameInterval{100'000};

  GraphicsScreen(Console& c, GraphicsSettings s = {}, TerminalCapabilities t = {})
      : console(c), settings(std::move(s)), terminal(std::move(t)) {}
};

// Opens the graphics screen afresh (blank, the text screen hidden) and
// returns the result code; on failure nothing was changed on the terminal.
int OpenGraphics(GraphicsScreen& gs);
// Back to the text mode: the picture is deleted, the terminal cleared, the
// text screen reset to blank and given back to the Device; the font and
// the framebuffer are released. Does nothing when not open.
void CloseGraphics(GraphicsScreen& gs);
// Sends the picture if it changed and the frame interval has passed.
void UpdateGraphics(GraphicsScreen& gs);
// Sends the picture now if it changed.
void FlushGraphics(GraphicsScreen& gs);

}  // namespace alg
