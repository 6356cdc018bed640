// The terminal itself, below the screens: a terminal opened by its name,
// its settings kept, made raw and given back, its size, a wait for its
// input. Every look at a terminal's descriptor goes through here; the
// screens' own device leaves the rest of the terminal to ncurses.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "console/Device.h"

namespace alg {

// A terminal's settings, or none when fd is no terminal.
std::optional<termios> TtySettings(int fd);
// Gives a terminal settings read before, at once. Async-signal-safe: the
// signal handlers call it.
bool SetTtySettings(int fd, const termios& settings);

// The size of the terminal of fd in cells, and of its text area in
// pixels where the terminal says (0 where it does not); none when fd is no
// terminal or knows no size.
std::optional<TerminalGeometry> TtySize(int fd);

// Waits up to ms milliseconds (0: not at all, -1: as long as it takes) for
// input on fd: greater than 0 when some is there, 0 when the time ran out,
// -1 on an error (errno says which, EINTR for a signal).
int WaitForInput(int fd, int ms);

// A terminal opened by its name (/dev/tty) for reading and writing, never
// as a new controlling terminal. Closed when it goes, and given its
// settings back first when MakeRaw changed them.
class Tty {
 public:
  explicit Tty(const std::string& path);
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Whether the name opened (errno says why not).
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  // Keeps the settings, then turns off echo, line editing, the return's
  // translation and flow control, with reads that return at once. False,
  // with nothing changed, when the name is no terminal.
  bool MakeRaw();
  // The settings MakeRaw kept, given back; nothing when it changed none.
  void Restore();
  // Drops what the terminal has sent and nobody has read yet.
  void DiscardInput();

 private:
  int fd_ = -1;
  std::optional<termios> saved_;
};

}  // namespace alg
