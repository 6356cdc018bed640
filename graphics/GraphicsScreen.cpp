#include "graphics/GraphicsScreen.h"

#include <algorithm>
#include <array>

#include "graphics/Kitty.h"
#include "graphics/Sixel.h"

namespace alg {

const char* GraphicsResultText(int code) {
  switch (code) {
    case kGraphicsOk: return "No error";
    case kGraphicsTurnedOff: return "Graphics turned off (graphics setting is none)";
    case kGraphicsNotAvailable: return "This terminal cannot show graphics";
    case kGraphicsNoMode: return "Terminal too small for a graphics mode";
    case kGraphicsFontNotFound: return "Font file not found";
    case kGraphicsFontInvalid: return "Invalid font file";
    default: return "Unknown graphics error";
  }
}

const char* AdapterName(Adapter a) {
  switch (a) {
    case Adapter::Kitty: return "kitty";
    case Adapter::Sixel: return "sixel";
    case Adapter::Braille: return "cells";
    case Adapter::HalfBlocks: return "blocks";
  }
  return "cells";
}

namespace {

struct PixelArea {
  int width = 0, height = 0, cellHeight = 0;
};

// The text area in pixels: the Device's (the newest, from the window
// size), else the probe's answer, else cells times the cell size, else a
// guess of 8x16 pixels per cell.
PixelArea TextArea(const TerminalCapabilities& t, const TerminalGeometry& g) {
  PixelArea a;
  if (g.pixelWidth > 0 && g.pixelHeight > 0) {
    a = {g.pixelWidth, g.pixelHeight, 0};
  } else if (t.pixelWidth > 0 && t.pixelHeight > 0) {
    a = {t.pixelWidth, t.pixelHeight, 0};
  } else if (t.cellWidth > 0 && t.cellHeight > 0) {
    a = {t.cellWidth * g.cols, t.cellHeight * g.rows, t.cellHeight};
  } else {
    a = {8 * g.cols, 16 * g.rows, 16};
  }
  if (a.cellHeight == 0)
    a.cellHeight = t.cellHeight > 0 ? t.cellHeight : a.height / std::max(g.rows, 1);
  return a;
}

// The largest 640-wide mode that fits, or 0.
int PixelModeHeight(const PixelArea& a, bool spareRow) {
  for (int h : {480, 350, 200})
    if (a.width >= 640 && a.height - (spareRow ? a.cellHeight : 0) >= h) return h;
  return 0;
}

bool LinuxConsole(const std::string& term) {
  return term == "linux" || term.rfind("linux-", 0) == 0;
}

}  // namespace

GraphicsMode ChooseGraphicsMode(const GraphicsSettings& settings,
                                const TerminalCapabilities& terminal,
                                const TerminalGeometry& geometry) {
  const AdapterChoice choice = settings.adapter;
  if (choice == AdapterChoice::None) return {kGraphicsTurnedOff, Adapter::Braille, 0, 0};
  if (settings.term == "dumb" || geometry.cols <= 0 || geometry.rows <= 0)
    return {kGraphicsNotAvailable, Adapter::Braille, 0, 0};
  const PixelArea area = TextArea(terminal, geometry);
  const GraphicsMode cells{kGraphicsOk,
                           choice == AdapterChoice::Blocks ||
                                   (choice == AdapterChoice::Auto && LinuxConsole(settings.term))
                               ? Adapter::HalfBlocks
                               : Adapter::Braille,
                           640, 200};
  auto pixels = [&](Adapter a) -> GraphicsMode {
    const int h = PixelModeHeight(area, a == Adapter::Sixel);
    if (h == 0) return {kGraphicsNoMode, a, 0, 0};
    return {kGraphicsOk, a, 640, h};
  };
  switch (choice) {
    case AdapterChoice::Kitty: return pixels(Adapter::Kitty);
    case AdapterChoice::Sixel: return pixels(Adapter::Sixel);
    case AdapterChoice::Cells:
    case AdapterChoice::Blocks: return cells;
    case AdapterChoice::None:
    case AdapterChoice::Auto: break;
  }
  if (terminal.kitty) {
    if (GraphicsMode m = pixels(Adapter::Kitty); m.result == kGraphicsOk) return m;
  }
  if (terminal.sixel) {
    if (GraphicsMode m = pixels(Adapter::Sixel); m.result == kGraphicsOk) return m;
  }
  return cells;
}

int OpenGraphics(GraphicsScreen& gs) {
  const bool wasOpen = gs.open;
  const Adapter shownBy = gs.adapter;
  const GraphicsMode mode =
      ChooseGraphicsMode(gs.settings, gs.terminal, gs.console.device.Geometry());
  auto fail = [&](int code, const std::string& detail) {
    if (wasOpen) CloseGraphics(gs);
    gs.result = code;
    gs.message = GraphicsResultText(code);
    if (!detail.empty()) gs.message += ": " + detail;
    return code;
  };
  if (mode.result != kGraphicsOk) return fail(mode.result, "");

  std::string path = gs.settings.driverDir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kGraphicsFontFile;
  auto font = std::make_unique<HersheyFont>();
  switch (LoadHersheyFont(path, *font)) {
    case FontLoad::Ok: break;
    case FontLoad::NotFound: return fail(kGraphicsFontNotFound, path);
    case FontLoad::Invalid: return fail(kGraphicsFontInvalid, path);
  }

  gs.font = std::move(font);
  gs.adapter = mode.adapter;
  ResetFramebuffer(gs.fb, mode.width, mode.height);
  gs.fb.font = gs.font.get();
  // Stroked letters downsampled to cells would be blots: there the texts
  // are written as characters.
  gs.fb.strokeText = mode.adapter == Adapter::Kitty || mode.adapter == Adapter::Sixel;
  gs.shownAny = false;
  gs.shownVersion = gs.fb.version;
  gs.shownCells = CellGrid{};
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

void SendFrame(GraphicsScreen& gs) {
  std::string bytes;
  switch (gs.adapter) {
    case Adapter::Kitty: bytes = "\x1b[H" + EncodeKittyFrame(gs.fb); break;
    case Adapter::Sixel: bytes = "\x1b[H" + EncodeSixel(gs.fb); break;
    case Adapter::Braille:
    case Adapter::HalfBlocks: {
      const TerminalGeometry g = gs.console.device.Geometry();
      CellGrid grid = ComposeCells(
          gs.fb, gs.adapter == Adapter::Braille ? CellStyle::Braille : CellStyle::HalfBlocks,
          kScreenCols, kScreenRows);
      bytes = EncodeCells(gs.shownAny ? &gs.shownCells : nullptr, grid, g.cols, g.rows);
      gs.shownCells = std::move(grid);
      break;
    }
  }
  const auto start = gs.clock();
  if (!bytes.empty()) gs.console.device.WriteRaw(bytes);
  const auto end = gs.clock();
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
  gs.stats.frames += 1;
  gs.stats.bytes += (long long)bytes.size();
  gs.stats.writeTime += took;
  gs.stats.longestWrite = std::max(gs.stats.longestWrite, took);
  gs.frameInterval = std::clamp(std::chrono::microseconds(3 * took),
                                GraphicsScreen::kShortestFrameInterval,
                                GraphicsScreen::kLongestFrameInterval);
  gs.lastFrame = end;
  gs.shownVersion = gs.fb.version;
  gs.shownAny = true;
}

}  // namespace

void UpdateGraphics(GraphicsScreen& gs) {
  if (!gs.open || (gs.shownAny && gs.fb.version == gs.shownVersion)) return;
  if (gs.shownAny && gs.clock() - gs.lastFrame < gs.frameInterval) return;
  SendFrame(gs);
}

void FlushGraphics(GraphicsScreen& gs) {
  if (!gs.open || (gs.shownAny && gs.fb.version == gs.shownVersion)) return;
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
