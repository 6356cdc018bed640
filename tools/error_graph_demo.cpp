// error_graph_demo: the error graph on the terminal it runs in, fed with a
// synthetic error curve, through a minimal raw-tty device of its own.
//
//   error_graph_demo [--graphics=NAME] [--graphics-dir DIR] [--fast] [--wait MS]
//                    [--measure N]
//   error_graph_demo --png FILE
//
// On the terminal: the graph fills in (one point every 4 ms, or at full
// speed with --fast) until a key is pressed or the curve is done; then a
// key (or, with --wait, the end of MS milliseconds) closes it, another
// (or MS more) ends the program, and what was sent and how long making
// and writing the frames took goes to standard error. --png
// writes the graph as a picture without a terminal. --measure N sends the
// full graph N times back to back, then waits for the terminal to answer a
// device attributes query, which it does once it has drawn them all: the
// frames per second the terminal can follow.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "base/RunError.h"
#include "console/CellLook.h"
#include "console/Cp437.h"
#include "console/Device.h"
#include "graphics/GraphicsScreen.h"
#include "graphics/Png.h"
#include "training/ErrorGraph.h"

namespace {

using namespace alg;

// A device straight on the tty: raw input, the text screen drawn whole
// with ANSI sequences, raw output passed through.
class RawTtyDevice : public Device {
 public:
  RawTtyDevice() {
    tcgetattr(STDIN_FILENO, &saved_);
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_oflag |= OPOST | ONLCR;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    Out("\x1b[?1049h");
  }
  ~RawTtyDevice() override {
    Out("\x1b[0m\x1b[?25h\x1b[?1049l");
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }

  void Show(const Screen& s) override {
    last_ = &s;
    if (raw_) return;
    std::string out = "\x1b[?25l\x1b[H";
    int attr = -1;
    for (int r = 0; r < kScreenRows; ++r) {
      out += "\x1b[" + std::to_string(r + 1) + ";1H";
      for (int c = 0; c < kScreenCols; ++c) {
        const Cell& cell = s.At(c, r);
        if (cell.attr != attr) {
          attr = cell.attr;
          out += ColourSgr(uint8_t(attr & 15), uint8_t((attr >> 4) & 7));
        }
        AppendUtf8(out, Cp437ToUnicode(cell.ch));
      }
    }
    out += "\x1b[0m\x1b[" + std::to_string(s.cursorY + 1) + ";" + std::to_string(s.cursorX + 1) + "H\x1b[?25h";
    Out(out);
  }
  void Refresh(const Screen& s) override { Show(s); }
  uint8_t ReadKey(const Screen& s) override {
    Show(s);
    unsigned char b = 0;
    while (::read(STDIN_FILENO, &b, 1) != 1) {
    }
    return b;
  }
  bool KeyPressed(const Screen&) override {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void Delay(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void BeginRaw() override { raw_ = true; }
  void WriteRaw(std::string_view bytes) override { Out(bytes); }
  void EndRaw() override {
    raw_ = false;
    if (last_) Show(*last_);
  }
  TerminalGeometry Geometry() const override {
    winsize w{};
    TerminalGeometry g;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) {
      g.cols = w.ws_col;
      g.rows = w.ws_row;
      g.pixelWidth = w.ws_xpixel;
      g.pixelHeight = w.ws_ypixel;
    }
    return g;
  }

 private:
  static void Out(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(std::size_t(n));
    }
  }
  termios saved_{};
  bool raw_ = false;
  const Screen* last_ = nullptr;
};

// A device for --png: no terminal at all, a pixel area for 640x480.
class PictureDevice : public Device {
 public:
  void Show(const Screen&) override {}
  void Refresh(const Screen&) override {}
  uint8_t ReadKey(const Screen&) override { return 27; }
  bool KeyPressed(const Screen&) override { return false; }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void Delay(unsigned) override {}
  void BeginRaw() override {}
  void WriteRaw(std::string_view) override {}
  void EndRaw() override {}
  // Enough pixels for the picture at its own size and no more.
  TerminalGeometry Geometry() const override { return {80, 25, 640, 500}; }
};

// A plausible quadratic error of iteration n: it falls from about 6 to
// near 0 as the network learns, with the scatter of the ten digits and now
// and then a digit it still gets wrong. Fixed pseudo-random numbers, so
// that the picture is the same every time.
long double SyntheticError(unsigned n, uint32_t& seed) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0L;
  };
  const long double t = n;
  const long double trend = 5.2L * std::exp(-t / 140.0L) + 0.06L;
  long double e = trend * (0.55L + 0.9L * next());
  if (next() < 0.04L * std::exp(-t / 400.0L) + 0.01L) e += 1.5L + 2.0L * next();
  return e;
}

// Sends the whole picture n times, as fast as the writes go, then a device
// attributes query, and times the answer.
std::string MeasureFrames(GraphicsScreen& gs, int n) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    gs.shownAny = false;  // the whole picture again, cells included
    ++gs.fb.version;
    FlushGraphics(gs);
  }
  gs.console.device.WriteRaw("\x1b[c");
  std::string reply;
  while (!ProbeReplyComplete(reply)) {
    pollfd p{STDIN_FILENO, POLLIN, 10000};
    if (::poll(&p, 1, 10000) <= 0) break;
    char b[64];
    const ssize_t got = ::read(STDIN_FILENO, b, sizeof b);
    if (got <= 0) break;
    reply.append(b, std::size_t(got));
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char line[160];
  std::snprintf(line, sizeof line, "measured: %d whole frames drawn in %.2f s, %.1f frames/s", n, s, n / s);
  return line;
}

// A key, or with a time given the end of it.
void WaitForKey(Console& console, int ms) {
  if (ms < 0) {
    ReadKey(console);
    return;
  }
  console.device.Show(console.screen);
  for (int waited = 0; waited < ms && !KeyPressed(console); waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int Usage() {
  std::fputs(
      "usage: error_graph_demo [--graphics=auto|kitty|sixel|cells|blocks|none]\n"
      "                        [--graphics-dir DIR] [--fast] [--wait MS] [--measure N]\n"
      "       error_graph_demo --png FILE\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  GraphicsSettings settings;
  const std::string bad = ReadGraphicsEnvironment(settings);
  if (!bad.empty()) std::fprintf(stderr, "error_graph_demo: %s\n", bad.c_str());
  std::string png;
  bool fast = false;
  int waitMs = -1;
  int measure = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.rfind("--graphics=", 0) == 0) {
      auto c = ParseAdapterChoice(a.substr(11));
      if (!c) return Usage();
      settings.adapter = *c;
    } else if (a == "--graphics-dir" && i + 1 < argc) {
      settings.driverDir = argv[++i];
    } else if (a == "--png" && i + 1 < argc) {
      png = argv[++i];
    } else if (a == "--wait" && i + 1 < argc) {
      waitMs = std::atoi(argv[++i]);
    } else if (a == "--measure" && i + 1 < argc) {
      measure = std::atoi(argv[++i]);
    } else if (a == "--fast") {
      fast = true;
    } else {
      return Usage();
    }
  }

  uint32_t seed = 1994;
  const uint16_t first = 1;  // the graph opened at the first iteration
  if (!png.empty()) {
    PictureDevice device;
    Console console(device);
    TerminalCapabilities sixel;
    sixel.sixel = sixel.answered = true;
    settings.adapter = AdapterChoice::Sixel;
    GraphicsScreen gs(console, settings, sixel);
    ErrorGraph graph(gs);
    try {
      for (unsigned n = first; n <= first + 600u; ++n) PlotErrorPoint(graph, SyntheticError(n, seed), uint16_t(n));
    } catch (const ProgramAbort& e) {
      std::fputs(e.lines.c_str(), stdout);
      return e.code;
    }
    if (!WritePng(gs.fb, png)) {
      std::fprintf(stderr, "error_graph_demo: cannot write %s\n", png.c_str());
      return 1;
    }
    return 0;
  }

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("error_graph_demo: needs a terminal (or --png FILE)\n", stderr);
    return 1;
  }
  const std::string reply = ProbeTerminal();
  const TerminalCapabilities caps = ParseProbeReply(reply);
  std::string summary;
  int code = 0;
  std::string abortLines;
  {
    RawTtyDevice device;
    Console console(device);
    ResetScreen(console.screen);
    GraphicsScreen gs(console, settings, caps);
    ErrorGraph graph(gs);
    try {
      const auto start = std::chrono::steady_clock::now();
      unsigned n = first;
      for (; n <= first + 600u && !KeyPressed(console); ++n) {
        PlotErrorPoint(graph, SyntheticError(n, seed), uint16_t(n));
        if (!fast) std::this_thread::sleep_for(std::chrono::milliseconds(4));
      }
      FlushGraphics(gs);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const GraphicsStats st = gs.stats;
      if (measure > 0) summary = MeasureFrames(gs, measure);
      std::string mode =
          std::string(AdapterName(gs.adapter)) + " " + std::to_string(gs.fb.width) + "x" + std::to_string(gs.fb.height);
      if (gs.shownPlacement.fitted)
        mode += " shown at " + std::to_string(gs.shownPlacement.width) + "x" + std::to_string(gs.shownPlacement.height);
      WaitForKey(console, waitMs);
      CloseErrorGraph(graph);
      char line[200];
      std::snprintf(line, sizeof line,
                    "%s: %u points in %.2f s, %ld frames (%.1f/s), %lld bytes, making and "
                    "writing a frame %.2f ms mean, %.2f ms longest",
                    mode.c_str(), n - first, seconds, st.frames, st.frames / seconds, st.bytes,
                    st.frames ? st.writeTime.count() / 1000.0 / double(st.frames) : 0.0,
                    st.longestWrite.count() / 1000.0);
      summary = line + std::string(summary.empty() ? "" : "\n") + summary;
      Write(console.screen, "error_graph_demo: graph closed; any key ends.");
      WaitForKey(console, waitMs);
    } catch (const ProgramAbort& e) {
      code = e.code;
      abortLines = e.lines;
    }
  }
  if (code != 0) {
    std::fputs(abortLines.c_str(), stdout);
    return code;
  }
  std::fprintf(stderr, "%s\nprobe reply: ", summary.c_str());
  for (unsigned char c : reply) {
    if (c == 0x1b)
      std::fputs("ESC", stderr);
    else if (c < 0x20 || c > 0x7e)
      std::fprintf(stderr, "\\x%02x", c);
    else
      std::fputc(c, stderr);
  }
  std::fputc('\n', stderr);
  return 0;
}
