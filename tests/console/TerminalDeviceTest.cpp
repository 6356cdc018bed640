// The terminal device on a pseudo-terminal: what it writes to the
// terminal around the raw output of the graphics screen and during a
// paced wait, read back byte for byte.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

#include "console/Screen.h"
#include "console/TerminalDevice.h"

namespace alg {
namespace {

// Runs body on a TerminalDevice in a child process whose terminal is an
// 80x25 pseudo-terminal (TERM=xterm-256color), and returns everything the
// child wrote to it. The child leaves without the device's destructor, so
// that the output ends as body left it.
std::string RunOnTerminal(const std::function<void(TerminalDevice&, Console&)>& body) {
  int master = -1;
  winsize ws{25, 80, 0, 0};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    {
      TerminalDevice device;
      Console console(device);
      ResetScreen(console.screen);
      body(device, console);
      std::fflush(stdout);
      _exit(0);
    }
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // the child has gone: its side is closed
      out.append(buf, std::size_t(n));
    } else if (std::chrono::steady_clock::now() > deadline) {
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// A screen that waits as the training screen does: a text, and the cursor
// after it on light grey on light grey, hidden.
void WaitingScreen(Screen& s, std::string_view text) {
  s.attr = 0x1F;
  GotoXY(s, 5, 5);
  Write(s, text);
  s.attr = 0x77;
  ClearToEol(s);
}

constexpr char kHide[] = "\x1b[?25l";
constexpr char kShow[] = "\x1b[?25h";

// Whatever the raw output did to the cursor (a picture protocol may show
// it), the text screen after it has it as its cell asks: hidden. And it is
// the screen as it is now that comes back, not the one shown before.
TEST(TerminalDevice, AfterRawOutputTheCursorAndTheScreenAreTheTextScreens) {
  const std::string out = RunOnTerminal([](TerminalDevice& d, Console& c) {
    WaitingScreen(c.screen, "BEFORE");
    d.Show(c.screen);
    d.BeginRaw();
    d.WriteRaw("<raw>");
    d.WriteRaw(kShow);
    d.EndRaw();
    ResetScreen(c.screen);
    WaitingScreen(c.screen, "AFTER");
    d.Show(c.screen);
  });
  const std::size_t raw = out.find("<raw>");
  ASSERT_NE(raw, std::string::npos) << out;
  const std::string after = out.substr(raw);
  EXPECT_NE(after.find("AFTER"), std::string::npos);
  EXPECT_EQ(after.find("BEFORE"), std::string::npos);
  const std::size_t hide = after.rfind(kHide), show = after.rfind(kShow);
  ASSERT_NE(hide, std::string::npos);
  EXPECT_GT(hide, show);
}

// A change made just after a showing is drawn during the wait that
// follows, not only when the wait is over.
TEST(TerminalDevice, AWaitShowsWhatChangedWhenItChanged) {
  const std::string out = RunOnTerminal([](TerminalDevice& d, Console& c) {
    WaitingScreen(c.screen, "ONE");
    d.Show(c.screen);
    WaitingScreen(c.screen, "TWO");
    d.WaitForKey(c.screen, 1500);
    d.WriteRaw("<waited>");
  });
  const std::size_t two = out.find("TWO"), waited = out.find("<waited>");
  ASSERT_NE(waited, std::string::npos) << out;
  EXPECT_LT(two, waited);
}

}  // namespace
}  // namespace alg
