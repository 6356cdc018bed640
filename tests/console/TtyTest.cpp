#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "console/Tty.h"

namespace alg {
namespace {

// A pseudo-terminal: the program's end by its name, the terminal's end as
// a descriptor.
struct Pty {
  int master = -1, slave = -1;
  char name[256] = {};
  Pty() {
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ws.ws_xpixel = 1000;
    ws.ws_ypixel = 600;
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, &ws), 0);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
};

// Raw while the Tty holds it, as before once it goes; its size and its
// input as the terminal's end makes them.
TEST(Tty, RawWhileHeldThenAsBefore) {
  Pty pty;
  const termios before = *TtySettings(pty.slave);
  {
    Tty tty(pty.name);
    ASSERT_TRUE(tty.IsOpen());
    ASSERT_TRUE(tty.MakeRaw());
    const termios raw = *TtySettings(pty.slave);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    const auto size = TtySize(tty.Descriptor());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->cols, 100);
    EXPECT_EQ(size->rows, 30);
    EXPECT_EQ(size->pixelWidth, 1000);
    EXPECT_EQ(size->pixelHeight, 600);

    EXPECT_EQ(WaitForInput(tty.Descriptor(), 0), 0);
    ASSERT_EQ(write(pty.master, "x", 1), 1);
    EXPECT_GT(WaitForInput(tty.Descriptor(), -1), 0);
    tty.DiscardInput();
    EXPECT_EQ(WaitForInput(tty.Descriptor(), 0), 0);
  }
  const termios after = *TtySettings(pty.slave);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
}

// A name that is no terminal opens but is never made raw and has no
// size; a name that is not there does not open and says why.
TEST(Tty, NoTerminalNoRawMode) {
  {
    Tty tty("/dev/null");
    ASSERT_TRUE(tty.IsOpen());
    EXPECT_FALSE(tty.MakeRaw());
    EXPECT_FALSE(TtySettings(tty.Descriptor()));
    EXPECT_FALSE(TtySize(tty.Descriptor()));
  }
  errno = 0;
  const Tty missing("/nonexistent/tty");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace alg
