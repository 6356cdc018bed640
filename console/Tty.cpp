/*
 * Wraps the POSIX terminal calls in free functions on a descriptor, plus a class that owns one
 * descriptor and undoes its own raw mode. MakeRaw stores the settings in saved_, Restore uses them
 * up, and the destructor runs Restore while the descriptor is still open.
 */
#include "console/Tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace alg {

std::optional<termios> TtySettings(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return std::nullopt;
  return settings;
}

bool SetTtySettings(int fd, const termios& settings) { return ::tcsetattr(fd, TCSANOW, &settings) == 0; }

std::optional<TerminalGeometry> TtySize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return TerminalGeometry{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

int WaitForInput(int fd, int ms) {
  pollfd in{fd, POLLIN, 0};
  return ::poll(&in, 1, ms);
}

Tty::Tty(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

Tty::~Tty() {
  if (fd_ < 0) return;
  Restore();
  ::close(fd_);
}

bool Tty::MakeRaw() {
  if (fd_ < 0 || !::isatty(fd_)) return false;
  const std::optional<termios> settings = TtySettings(fd_);
  if (!settings) return false;
  termios raw = *settings;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  // Without ICRNL, Return arrives as 13 instead of 10. ISIG is left as it was.
  raw.c_iflag &= ~tcflag_t(ICRNL | IXON);
  // With both counts 0, a read returns at once, with 0 bytes when nothing is waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  saved_ = settings;
  return SetTtySettings(fd_, raw);
}

void Tty::Restore() {
  if (!saved_) return;
  SetTtySettings(fd_, *saved_);
  saved_.reset();
}

void Tty::DiscardInput() {
  if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

}  // namespace alg
