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
#include <vector>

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
  kGraphicsTurnedOff = -1,     // the setting says none
  kGraphicsNotAvailable = -2,  // the terminal cannot show graphics at all
  kGraphicsNoMode = -3,        // no mode fits (no longer given: a forced way scales down)
  kGraphicsFontNotFound = -4,  // no font file in the graphics driver directory
  kGraphicsFontInvalid = -5,   // the font file is not a Hershey font
};

// The message text of a result code.
const char* GraphicsResultText(int code);

// The font file, in the graphics driver directory.
constexpr char kGraphicsFontFile[] = "futural.jhf";
// Its path under the settings' directory.
std::string GraphicsFontPath(const GraphicsSettings& settings);

enum class Adapter { Kitty, Sixel, Braille, HalfBlocks };
const char* AdapterName(Adapter a);

// The window's text area in pixels and one cell's size, as far as they
// are known: the Device's (the newest, from the window size), else the
// probe's answer, else cells times the probe's cell size; else a guess of
// 8x16 pixels per cell, and known is false.
struct PixelArea {
  int width = 0, height = 0;
  int cellWidth = 0, cellHeight = 0;
  bool known = false;
  // The largest sixel picture the terminal takes, 0 when not told.
  int sixelMaxWidth = 0, sixelMaxHeight = 0;
};
PixelArea TextArea(const TerminalCapabilities& terminal, const TerminalGeometry& geometry);

// A rectangle in the window, in pixels from its top left corner.
struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelBox&) const = default;
};

// The largest size of a width x height picture that fits an area of
// areaWidth x areaHeight pixels with its aspect kept (the other side
// rounded to the nearest pixel), centred in the area (the odd pixel of
// the margins right and below). Empty for an empty area.
PixelBox FitPicture(int width, int height, int areaWidth, int areaHeight);

// Where a pixel protocol shows the framebuffer: its top left corner is in
// cell (col, row), offsetX, offsetY pixels into it, and it is shown at
// width x height pixels. Kitty places the picture there (the X and Y keys)
// and scales it to cols x rows cells (a picture to be shrunk is shrunk
// before it is sent); sixel is scaled before it is encoded and the
// offsets become a black margin, as sixel begins at a cell's corner. When the window's pixels are unknown the picture
// is shown at the top left corner, and fitted is false: kitty's as it
// is, sixel's shrunk to fit the guessed area when it is larger.
struct PicturePlacement {
  bool fitted = false;
  int col = 0, row = 0;
  int offsetX = 0, offsetY = 0;
  int width = 0, height = 0;
  int cols = 0, rows = 0;  // kitty only; 0 when not fitted
  bool operator==(const PicturePlacement&) const = default;
};

// The picture of a width x height framebuffer fitted to the text area.
// Sixel keeps the last text row free (the cursor after the picture must
// not scroll it) and stays within the largest sixel picture the terminal
// takes, its margin included; kitty covers whole cells, the nearest number
// that fits, so its aspect is kept to within half a cell.
PicturePlacement PlacePicture(Adapter adapter, int width, int height, const PixelArea& area);

struct GraphicsMode {
  int result = kGraphicsOk;
  Adapter adapter = Adapter::Braille;
  int width = 0, height = 0;
  std::string reason;  // why this way and this mode, or why none
};

// The least a pixel picture is shrunk to: 0.6 of the mode's size, 384
// pixels across. The stroked letters are 7 pixels apart with strokes 2 or
// 3 pixels apart; at 0.6 a letter is 4 pixels wide and still reads, while
// at half size neighbouring strokes touch and the texts turn into blots
// (one-pixel lines and points stay at any size: shrinking keeps them).
inline constexpr double kSmallestPictureScale = 0.6;

// Picks the way of showing and its mode. Pixel protocols get 640x480,
// shown scaled to fill the room for the picture (the text area, for sixel
// less one text row and within the largest sixel picture), as long as
// that is no less than kSmallestPictureScale: one size of picture, so
// that its texts keep their distances at every scale (a 350- or 200-line
// mode would crowd the same letters onto fewer lines). Auto prefers kitty,
// then sixel, then cells when neither fits. A way asked for by the
// setting is used even in a room too small for that: the picture is
// shrunk further. Character cells always use 640x200: on 80x25 cells that
// is 8x8 pixels per cell, 4x2 per braille dot. The reason is written for
// a user who wants to know why the graph looks as it does (algarismos
// terminal).
GraphicsMode ChooseGraphicsMode(const GraphicsSettings& settings, const TerminalCapabilities& terminal,
                                const TerminalGeometry& geometry);

// Counts of what was sent, for measuring what the terminal follows; the
// times are of making a frame (scaling, encoding) and writing it.
struct GraphicsStats {
  long frames = 0;
  long long bytes = 0;
  std::chrono::microseconds writeTime{0}, longestWrite{0};
};

using GraphicsClock = std::function<std::chrono::steady_clock::time_point()>;

struct GraphicsScreen {
  Console& console;  // its device shows the picture
  GraphicsSettings settings;
  TerminalCapabilities terminal;  // what the start-up probe found
  GraphicsClock clock = [] { return std::chrono::steady_clock::now(); };

  bool open = false;
  Adapter adapter = Adapter::Braille;
  int result = kGraphicsOk;  // of the last opening
  std::string message;       // its text, with the detail (a path)
  std::unique_ptr<HersheyFont> font;
  Framebuffer fb;  // what is drawn; drawn into directly

  // What the terminal shows and when it was last sent.
  uint64_t shownVersion = 0;
  bool shownAny = false;
  CellGrid shownCells;
  PicturePlacement shownPlacement;  // of the last picture a pixel protocol sent
  TerminalGeometry shownGeometry;   // the window the picture was made for
  bool windowChanged = false;       // the next frame is sent whole, the old one cleared
  bool shownNotice = false;         // the too-small notice is shown instead
  uint64_t resumesSeen = 0;         // the device's Resumes() the picture was sent after
  std::chrono::steady_clock::time_point lastWindowLook{};
  std::vector<uint8_t> scaled;  // the scaled picture, its memory kept between frames
  std::chrono::steady_clock::time_point lastFrame{};
  std::chrono::microseconds frameInterval{kShortestFrameInterval};
  GraphicsStats stats;

  // Frames follow one another at 30 a second at most, and at 10 a second
  // at least when the terminal is slow: the gap is three times as long as
  // the last frame took to make and write (a write blocks while the
  // terminal is behind), kept between these two, so that the program
  // computes at least two thirds of the time.
  static constexpr std::chrono::microseconds kShortestFrameInterval{33'333};
  static constexpr std::chrono::microseconds kLongestFrameInterval{100'000};
  // How often the window's size is looked at while the graph is shown.
  static constexpr std::chrono::milliseconds kWindowLookInterval{10};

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
// Looks at the window's size (at most every kWindowLookInterval). When it
// changed, the next frame is sent whole, fitted to the new size; when the
// new size asks for another way of showing or another mode, the
// framebuffer is made afresh, blank, and true is returned: the caller
// draws its picture again. In a window of fewer than 80x25 cells, character
// cells show the too-small notice instead until it is large enough.
bool FollowWindow(GraphicsScreen& gs);
// Sends the picture if it changed (or the window did) and the frame
// interval has passed.
void UpdateGraphics(GraphicsScreen& gs);
// Sends the picture now if it changed.
void FlushGraphics(GraphicsScreen& gs);

}  // namespace alg
