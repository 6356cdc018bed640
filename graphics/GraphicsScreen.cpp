#include "graphics/GraphicsScreen.h"

#include <algorithm>
#include <array>

#include "base/Messages.h"
#include "console/TooSmallNotice.h"
#include "graphics/Kitty.h"
#include "graphics/Sixel.h"

namespace alg {

const char* GraphicsResultText(int code) {
  switch (code) {
    case kGraphicsOk:
      return TrMark("No error");
    case kGraphicsTurnedOff:
      return TrMark("Graphics turned off (graphics setting is none)");
    case kGraphicsNotAvailable:
      return TrMark("This terminal cannot show graphics");
    case kGraphicsNoMode:
      return TrMark("Terminal too small for a graphics mode");
    case kGraphicsFontNotFound:
      return TrMark("Font file not found");
    case kGraphicsFontInvalid:
      return TrMark("Invalid font file");
    default:
      return TrMark("Unknown graphics error");
  }
}

std::string GraphicsFontPath(const GraphicsSettings& settings) {
  std::string path = settings.driverDir;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kGraphicsFontFile;
}

const char* AdapterName(Adapter a) {
  switch (a) {
    case Adapter::Kitty:
      return "kitty";
    case Adapter::Sixel:
      return "sixel";
    case Adapter::Braille:
      return "cells";
    case Adapter::HalfBlocks:
      return "blocks";
  }
  return "cells";
}

PixelArea TextArea(const TerminalCapabilities& t, const TerminalGeometry& g) {
  const int cols = std::max(g.cols, 1), rows = std::max(g.rows, 1);
  PixelArea a;
  a.known = true;
  if (g.pixelWidth > 0 && g.pixelHeight > 0) {
    // The window's own size is the newest: the font may have changed
    // since the probe, and its cells with it.
    a.width = g.pixelWidth;
    a.height = g.pixelHeight;
    a.cellWidth = a.width / cols;
    a.cellHeight = a.height / rows;
  } else if (t.pixelWidth > 0 && t.pixelHeight > 0) {
    a.width = t.pixelWidth;
    a.height = t.pixelHeight;
  } else if (t.cellWidth > 0 && t.cellHeight > 0) {
    a.width = t.cellWidth * cols;
    a.height = t.cellHeight * rows;
  } else {
    a = {8 * cols, 16 * rows, 8, 16, false};
  }
  if (a.cellWidth <= 0) a.cellWidth = t.cellWidth > 0 ? t.cellWidth : a.width / cols;
  if (a.cellHeight <= 0) a.cellHeight = t.cellHeight > 0 ? t.cellHeight : a.height / rows;
  a.cellWidth = std::max(a.cellWidth, 1);
  a.cellHeight = std::max(a.cellHeight, 1);
  a.sixelMaxWidth = t.sixelMaxWidth;
  a.sixelMaxHeight = t.sixelMaxHeight;
  return a;
}

namespace {

// The room a picture may fill: for sixel the text area less its last row,
// within the largest sixel picture; for kitty the whole text area.
PixelBox PictureRoom(Adapter adapter, const PixelArea& area) {
  PixelBox room{0, 0, area.width, area.height};
  if (adapter != Adapter::Sixel) return room;
  room.height -= area.cellHeight;
  if (area.sixelMaxWidth > 0) room.width = std::min(room.width, area.sixelMaxWidth);
  if (area.sixelMaxHeight > 0) room.height = std::min(room.height, area.sixelMaxHeight);
  return room;
}

}  // namespace

PixelBox FitPicture(int width, int height, int areaWidth, int areaHeight) {
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  PixelBox b;
  const long long w = width, h = height, aw = areaWidth, ah = areaHeight;
  if (aw * h <= ah * w) {  // the width is the limit
    b.width = areaWidth;
    b.height = int(std::max(1LL, (2 * aw * h + w) / (2 * w)));
  } else {
    b.height = areaHeight;
    b.width = int(std::max(1LL, (2 * ah * w + h) / (2 * h)));
  }
  b.left = (areaWidth - b.width) / 2;
  b.top = (areaHeight - b.height) / 2;
  return b;
}

PicturePlacement PlacePicture(Adapter adapter, int width, int height, const PixelArea& area) {
  PicturePlacement p;
  p.width = width;
  p.height = height;
  if (adapter != Adapter::Kitty && adapter != Adapter::Sixel) return p;
  if (!area.known) {
    // At the top left corner. Sixel's picture is shrunk to the guessed
    // area, so that in a window of that size it runs off nowhere.
    if (adapter == Adapter::Sixel) {
      const PixelBox room = PictureRoom(adapter, area);
      const PixelBox box = FitPicture(width, height, room.width, room.height);
      if (box.width > 0 && box.width < width) {
        p.width = box.width;
        p.height = box.height;
      }
    }
    return p;
  }
  const int cw = area.cellWidth, ch = area.cellHeight;
  PixelBox box;
  if (adapter == Adapter::Sixel) {
    // Centred in the text area above its last row. The part of the offset
    // inside a cell is sent as a margin: when the picture and its margin
    // would be larger than the terminal takes, the picture moves back to
    // the cell's corner.
    const PixelBox room = PictureRoom(adapter, area);
    box = FitPicture(width, height, room.width, room.height);
    box.left = std::max(area.width - box.width, 0) / 2;
    box.top = std::max(area.height - ch - box.height, 0) / 2;
    if (area.sixelMaxWidth > 0 && box.left % cw + box.width > area.sixelMaxWidth) box.left -= box.left % cw;
    if (area.sixelMaxHeight > 0 && box.top % ch + box.height > area.sixelMaxHeight) box.top -= box.top % ch;
  } else {
    // Whole cells, as many as come nearest to the fitted size.
    const PixelBox fit = FitPicture(width, height, area.width, area.height);
    p.cols = std::clamp((fit.width + cw / 2) / cw, 1, std::max(area.width / cw, 1));
    p.rows = std::clamp((fit.height + ch / 2) / ch, 1, std::max(area.height / ch, 1));
    box.width = p.cols * cw;
    box.height = p.rows * ch;
    box.left = std::max(area.width - box.width, 0) / 2;
    box.top = std::max(area.height - box.height, 0) / 2;
  }
  if (box.width <= 0 || box.height <= 0) return p;
  p.fitted = true;
  p.width = box.width;
  p.height = box.height;
  p.col = box.left / cw;
  p.offsetX = box.left % cw;
  p.row = box.top / ch;
  p.offsetY = box.top % ch;
  return p;
}

namespace {

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The mode of a pixel protocol and how much it is scaled to fill a room.
struct ModeFit {
  int height = 0;
  double scale = 0;
};

// Always 640x480, scaled to the room: the error graph's stroked letters
// have one size on every mode while its positions are fractions of the
// screen, so on 350 or 200 lines its texts run into each other. The
// full-size picture scaled keeps every text where it stands beside the
// others, at any scale.
ModeFit FitMode(const PixelBox& room) { return {480, std::min(room.width / 640.0, room.height / 480.0)}; }

// A scale with two decimals, cut rather than rounded: 0.599 is no 0.60.
std::string Scale(double f) {
  const int hundredths = int(f * 100);
  return std::to_string(hundredths / 100) + "." + char('0' + hundredths / 10 % 10) + char('0' + hundredths % 10);
}

bool LinuxConsole(const std::string& term) { return term == "linux" || term.rfind("linux-", 0) == 0; }

// "the window's 800x600 pixels", or how they were guessed.
std::string AreaText(const PixelArea& a) {
  if (!a.known)
    return "the guessed " + Size(a.width, a.height) +
           " pixels (the window's pixel size is unknown: 8x16 a cell assumed)";
  return "the window's " + Size(a.width, a.height) + " pixels";
}

// How the mode is shown in the window.
std::string PlacementText(const PicturePlacement& p, int width, int height) {
  if (!p.fitted)
    return p.width == width && p.height == height
               ? "shown unscaled at the top left corner"
               : "shown scaled down to " + Size(p.width, p.height) + " at the top left corner";
  std::string s = p.width == width && p.height == height ? "shown unscaled"
                  : p.width > width                      ? "shown scaled up to " + Size(p.width, p.height)
                                                         : "shown scaled down to " + Size(p.width, p.height);
  return s + ", centred";
}

}  // namespace

GraphicsMode ChooseGraphicsMode(const GraphicsSettings& settings, const TerminalCapabilities& terminal,
                                const TerminalGeometry& geometry) {
  const AdapterChoice choice = settings.adapter;
  if (choice == AdapterChoice::None)
    return {kGraphicsTurnedOff, Adapter::Braille, 0, 0, "the graphics setting is none"};
  if (settings.term == "dumb") return {kGraphicsNotAvailable, Adapter::Braille, 0, 0, "TERM=dumb cannot show graphics"};
  if (geometry.cols <= 0 || geometry.rows <= 0)
    return {kGraphicsNotAvailable, Adapter::Braille, 0, 0, "the terminal's size is unknown"};
  const PixelArea area = TextArea(terminal, geometry);
  const bool blocks = choice == AdapterChoice::Blocks || (choice == AdapterChoice::Auto && LinuxConsole(settings.term));
  auto cells = [&](const std::string& why) -> GraphicsMode {
    return {kGraphicsOk, blocks ? Adapter::HalfBlocks : Adapter::Braille, 640, 200,
            why + (blocks ? "half blocks" : "character cells (braille)")};
  };
  // A pixel protocol's mode, or (when not forced) a failure that says why.
  auto pixels = [&](Adapter a, std::string why, bool forced) -> GraphicsMode {
    const bool sixel = a == Adapter::Sixel;
    const PixelBox room = PictureRoom(a, area);
    why += "; " + AreaText(area);
    if (sixel && area.known) {
      why += " (less the text row kept free below the picture: " + Size(area.width, area.height - area.cellHeight);
      if (room.width < area.width || room.height < area.height - area.cellHeight)
        why += "; the terminal takes sixel pictures up to " +
               Size(area.sixelMaxWidth > 0 ? area.sixelMaxWidth : room.width,
                    area.sixelMaxHeight > 0 ? area.sixelMaxHeight : room.height);
      why += ")";
    }
    const ModeFit fit = FitMode(room);
    if (fit.scale >= 1) {
      why += " hold 640x" + std::to_string(fit.height);
    } else if (fit.scale >= kSmallestPictureScale) {
      why += " hold 640x" + std::to_string(fit.height) + " shrunk to " + Scale(fit.scale) +
             " of its size (its texts read down to 0.6)";
    } else {
      why += " are too small for 640x480 shrunk to 0.6 of its size, the least at which its texts read";
      if (!forced) return {kGraphicsNoMode, a, 0, 0, why};
    }
    const PicturePlacement p = PlacePicture(a, 640, fit.height, area);
    return {
        kGraphicsOk, a, 640, fit.height,
        why + ": " + AdapterName(a) + " 640x" + std::to_string(fit.height) + ", " + PlacementText(p, 640, fit.height)};
  };
  switch (choice) {
    case AdapterChoice::Kitty:
      return pixels(Adapter::Kitty, "kitty asked for by the graphics setting", true);
    case AdapterChoice::Sixel:
      return pixels(Adapter::Sixel, "sixel asked for by the graphics setting", true);
    case AdapterChoice::Cells:
    case AdapterChoice::Blocks:
      return cells(std::string(AdapterChoiceName(choice)) + " asked for by the graphics setting: ");
    case AdapterChoice::None:
    case AdapterChoice::Auto:
      break;
  }
  std::string why;
  if (terminal.kitty) {
    GraphicsMode m = pixels(Adapter::Kitty, "kitty graphics answered", false);
    if (m.result == kGraphicsOk) return m;
    why = m.reason + "; ";
  }
  if (terminal.sixel) {
    GraphicsMode m = pixels(Adapter::Sixel, "sixel answered", false);
    if (m.result == kGraphicsOk) return m;
    why += m.reason + "; ";
  }
  if (!terminal.kitty && !terminal.sixel)
    why = terminal.answered ? "the terminal answered neither the kitty graphics query nor sixel (attribute 4); "
                            : "the terminal did not answer the probe; ";
  if (LinuxConsole(settings.term)) why += "TERM=" + settings.term + " is the Linux console: ";
  return cells(why);
}

namespace {

// A blank framebuffer for the mode, to be shown as it says.
void UseMode(GraphicsScreen& gs, const GraphicsMode& mode) {
  gs.adapter = mode.adapter;
  ResetFramebuffer(gs.fb, mode.width, mode.height);
  gs.fb.font = gs.font.get();
  // Stroked letters downsampled to cells would be blots: there the texts
  // are written as characters.
  gs.fb.strokeText = mode.adapter == Adapter::Kitty || mode.adapter == Adapter::Sixel;
  gs.shownAny = false;
  gs.shownVersion = gs.fb.version;
  gs.shownCells = CellGrid{};
  gs.shownPlacement = PicturePlacement{};
}

bool SameWindow(const TerminalGeometry& a, const TerminalGeometry& b) {
  return a.cols == b.cols && a.rows == b.rows && a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
}

}  // namespace

int OpenGraphics(GraphicsScreen& gs) {
  const bool wasOpen = gs.open;
  const Adapter shownBy = gs.adapter;
  const GraphicsMode mode = ChooseGraphicsMode(gs.settings, gs.terminal, gs.console.device.Geometry());
  auto fail = [&](int code, const std::string& detail) {
    if (wasOpen) CloseGraphics(gs);
    gs.result = code;
    gs.message = GraphicsResultText(code);
    if (!detail.empty()) gs.message += ": " + detail;
    return code;
  };
  if (mode.result != kGraphicsOk) return fail(mode.result, "");

  const std::string path = GraphicsFontPath(gs.settings);
  auto font = std::make_unique<HersheyFont>();
  switch (LoadHersheyFont(path, *font)) {
    case FontLoad::Ok:
      break;
    case FontLoad::NotFound:
      return fail(kGraphicsFontNotFound, path);
    case FontLoad::Invalid:
      return fail(kGraphicsFontInvalid, path);
  }

  gs.font = std::move(font);
  UseMode(gs, mode);
  gs.shownGeometry = gs.console.device.Geometry();
  gs.lastWindowLook = gs.clock();
  gs.windowChanged = false;
  gs.shownNotice = false;
  gs.resumesSeen = gs.console.device.Resumes();
  gs.frameInterval = GraphicsScreen::kShortestFrameInterval;
  gs.result = kGraphicsOk;
  gs.message = GraphicsResultText(kGraphicsOk);
  if (!wasOpen) gs.console.device.BeginRaw();
  if (wasOpen && shownBy == Adapter::Kitty) gs.console.device.WriteRaw(KittyDeleteImage());
  // The text screen goes away, as with a switch to a graphics mode: the
  // terminal becomes black; the cursor is hidden while the picture is shown.
  gs.console.device.WriteRaw("\x1b[0;40m\x1b[?25l\x1b[2J\x1b[H");
  gs.open = true;
  return kGraphicsOk;
}

namespace {

// The cursor to a cell, 0-based; the home position as the short form.
std::string CursorTo(int col, int row) {
  if (col == 0 && row == 0) return "\x1b[H";
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The too-small notice of the text screen, centred on a cleared terminal.
std::string NoticeBytes(const TerminalGeometry& g, Language language) {
  std::string out = "\x1b[0m\x1b[2J";
  const std::vector<std::string> lines = TooSmallNotice(g.cols, g.rows, language);
  const int top = std::max((g.rows - int(lines.size())) / 2, 0);
  for (std::size_t i = 0; i < lines.size(); ++i)
    out += CursorTo(std::max((g.cols - int(lines[i].size())) / 2, 0), top + int(i)) + lines[i];
  return out;
}

bool CellAdapter(Adapter a) { return a == Adapter::Braille || a == Adapter::HalfBlocks; }

void SendFrame(GraphicsScreen& gs) {
  const auto start = gs.clock();
  const TerminalGeometry g = gs.console.device.Geometry();
  std::string bytes;
  // After a resize everything goes out again on a cleared terminal.
  const bool whole = gs.windowChanged || gs.shownNotice;
  if (whole) {
    bytes = "\x1b[0;40m\x1b[2J";  // black, as when the graph opened
    gs.shownAny = false;
    gs.shownCells = CellGrid{};
    gs.shownNotice = false;
  }
  gs.windowChanged = false;
  if (CellAdapter(gs.adapter) && (g.cols < kScreenCols || g.rows < kScreenRows)) {
    // The cells need 80x25; until the window has them, the notice.
    bytes = NoticeBytes(g, gs.console.screen.language);
    gs.shownNotice = true;
    gs.console.device.WriteRaw(bytes);
    gs.lastFrame = gs.clock();
    gs.shownVersion = gs.fb.version;
    gs.shownAny = true;
    return;
  }
  switch (gs.adapter) {
    case Adapter::Kitty:
    case Adapter::Sixel: {
      // Placed anew each time, so that a window that changed size is
      // filled again; the old picture is cleared away first.
      const PicturePlacement p = PlacePicture(gs.adapter, gs.fb.width, gs.fb.height, TextArea(gs.terminal, g));
      if (gs.shownAny && p != gs.shownPlacement) bytes += "\x1b[2J";
      bytes += CursorTo(p.col, p.row);
      if (gs.adapter == Adapter::Kitty && p.fitted && (p.width < gs.fb.width || p.height < gs.fb.height)) {
        // Shrunk here rather than by the terminal, which may drop a line
        // one pixel thick: the picture goes at the very size it is shown.
        Framebuffer shrunk;
        shrunk.width = p.width;
        shrunk.height = p.height;
        ScalePixels(gs.fb, p.width, p.height, 0, 0, gs.scaled);
        shrunk.pixels.swap(gs.scaled);
        bytes += EncodeKittyFrame(shrunk, p.cols, p.rows, p.offsetX, p.offsetY);
        shrunk.pixels.swap(gs.scaled);
      } else if (gs.adapter == Adapter::Kitty) {
        bytes += p.fitted ? EncodeKittyFrame(gs.fb, p.cols, p.rows, p.offsetX, p.offsetY) : EncodeKittyFrame(gs.fb);
      } else if (p.width == gs.fb.width && p.height == gs.fb.height && p.offsetX == 0 && p.offsetY == 0) {
        bytes += EncodeSixel(gs.fb);
      } else {
        ScalePixels(gs.fb, p.width, p.height, p.offsetX, p.offsetY, gs.scaled);
        bytes += EncodeSixel(gs.scaled.data(), p.offsetX + p.width, p.offsetY + p.height);
      }
      gs.shownPlacement = p;
      break;
    }
    case Adapter::Braille:
    case Adapter::HalfBlocks: {
      CellGrid grid = ComposeCells(gs.fb, gs.adapter == Adapter::Braille ? CellStyle::Braille : CellStyle::HalfBlocks,
                                   kScreenCols, kScreenRows);
      bytes += EncodeCells(gs.shownAny ? &gs.shownCells : nullptr, grid, g.cols, g.rows);
      gs.shownCells = std::move(grid);
      break;
    }
  }
  if (!bytes.empty()) gs.console.device.WriteRaw(bytes);
  const auto end = gs.clock();
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
  gs.stats.frames += 1;
  gs.stats.bytes += (long long)bytes.size();
  gs.stats.writeTime += took;
  gs.stats.longestWrite = std::max(gs.stats.longestWrite, took);
  gs.frameInterval = std::clamp(std::chrono::microseconds(3 * took), GraphicsScreen::kShortestFrameInterval,
                                GraphicsScreen::kLongestFrameInterval);
  gs.lastFrame = end;
  gs.shownVersion = gs.fb.version;
  gs.shownAny = true;
}

}  // namespace

bool FollowWindow(GraphicsScreen& gs) {
  if (!gs.open) return false;
  const auto now = gs.clock();
  if (now - gs.lastWindowLook < GraphicsScreen::kWindowLookInterval) return false;
  gs.lastWindowLook = now;
  const TerminalGeometry g = gs.console.device.Geometry();
  if (SameWindow(g, gs.shownGeometry)) return false;
  gs.shownGeometry = g;
  gs.windowChanged = true;
  const GraphicsMode mode = ChooseGraphicsMode(gs.settings, gs.terminal, g);
  // A size that allows no way at all (none is known) keeps the one shown.
  if (mode.result != kGraphicsOk ||
      (mode.adapter == gs.adapter && mode.width == gs.fb.width && mode.height == gs.fb.height))
    return false;
  if (gs.adapter == Adapter::Kitty) gs.console.device.WriteRaw(KittyDeleteImage());
  UseMode(gs, mode);
  gs.windowChanged = true;
  return true;
}

namespace {

// Back from a suspension, the terminal is cleared: the picture goes out
// again whole, every point it had.
void FollowResume(GraphicsScreen& gs) {
  const uint64_t resumes = gs.console.device.Resumes();
  if (resumes == gs.resumesSeen) return;
  gs.resumesSeen = resumes;
  gs.windowChanged = true;
}

}  // namespace

void UpdateGraphics(GraphicsScreen& gs) {
  if (!gs.open) return;
  FollowResume(gs);
  if (gs.shownAny && !gs.windowChanged && gs.fb.version == gs.shownVersion) return;
  if (gs.shownAny && gs.clock() - gs.lastFrame < gs.frameInterval) return;
  SendFrame(gs);
}

void FlushGraphics(GraphicsScreen& gs) {
  if (!gs.open) return;
  FollowResume(gs);
  if (gs.shownAny && !gs.windowChanged && gs.fb.version == gs.shownVersion) return;
  SendFrame(gs);
}

void CloseGraphics(GraphicsScreen& gs) {
  if (!gs.open) return;
  Device& d = gs.console.device;
  if (gs.adapter == Adapter::Kitty) d.WriteRaw(KittyDeleteImage());
  d.WriteRaw("\x1b[0m\x1b[2J\x1b[H\x1b[?25h");
  ResetScreen(gs.console.screen);
  d.EndRaw();
  gs.open = false;
  gs.fb = Framebuffer{};
  gs.font.reset();
  gs.shownCells = CellGrid{};
  gs.shownAny = false;
}

}  // namespace alg
