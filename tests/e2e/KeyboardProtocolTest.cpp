// The real binary on a pseudo-terminal whose other end plays a terminal
// that offers the progressive keyboard enhancement (or does not): what the
// program asks and turns on, the keys as that terminal sends them, and
// the terminal's keys as they were on every way out.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/TempDirectory.h"

namespace alg {
namespace {

const std::string kKeyboardQuery = "\x1b[?u", kAttributesQuery = "\x1b[c";
const std::string kPush = "\x1b[>1u", kPop = "\x1b[<u";
// Drawn with the menu, and again when Down highlights it.
const std::string kMenuItem2 = "Treinar a Rede";
const std::string kAltScreenOn = "\x1b[?1049h", kAltScreenOff = "\x1b[?1049l";

// The program on a pseudo-terminal of 80x25, everything it writes kept.
class PtyTerminal {
 public:
  PtyTerminal() {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("SSH_CONNECTION");
      execl(ALGARISMOS_BINARY, "algarismos", "--graphics=none", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyTerminal() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  int pid() const { return pid_; }
  const std::string& output() const { return out_; }

  void Send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Reads until the output holds text after position from (or 10 s pass).
  bool WaitFor(const std::string& text, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(100)) return false;
    }
    return true;
  }

  // Reads everything until the program ends; its exit code, 128 + signal.
  int WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && ReadSome(100)) {
    }
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *status_;
  }

 private:
  // False once the program's side is closed.
  bool ReadSome(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, std::size_t(n));
    return true;
  }

  int master_ = -1;
  int pid_ = -1;
  std::optional<int> status_;
  std::string out_;
};

// Starts the program and answers its start-up questions as a terminal
// that has the keyboard protocol (its flags 0) or lacks it; returns once
// the presentation screen is shown.
void StartAndAnswer(PtyTerminal& t, bool offersProtocol) {
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor(kAttributesQuery)) << testing::PrintToString(t.output());
  EXPECT_NE(t.output().find(kKeyboardQuery), std::string::npos);
  t.Send(std::string(offersProtocol ? "\x1b[?0u" : "") + "\x1b[?62;22c");
  ASSERT_TRUE(t.WaitFor("Versao 2")) << testing::PrintToString(t.output());
}

TEST(KeyboardProtocol, OnWhileTheProgramRunsOffOnEveryWayOut) {
  // Alt+x as the protocol sends it leaves the menu alone; then the
  // protocol's ESC, its Ctrl+C, or a signal ends the program.
  const struct {
    const char* how;
    std::string keys;
    int signal;
    int exitCode;
  } ends[] = {
      {"ESC", "\x1b[27u", 0, 0},
      {"Ctrl+C", "\x1b[99;5u", 0, 130},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.how);
    test::TempDirectory dir;
    PtyTerminal t;
    StartAndAnswer(t, true);
    // Turned on after the switch to the alternate screen, whose own stack
    // of keyboard modes it changes.
    const std::size_t screenOn = t.output().find(kAltScreenOn);
    const std::size_t pushed = t.output().find(kPush);
    ASSERT_NE(pushed, std::string::npos) << testing::PrintToString(t.output());
    EXPECT_LT(screenOn, pushed);
    t.Send("\r");
    ASSERT_TRUE(t.WaitFor(kMenuItem2, pushed));
    const std::size_t menu = t.output().size();
    t.Send("\x1b[120;3u\x1b[109;3u");
    t.Send("\x1b[B");  // Down: the menu still reads keys
    ASSERT_TRUE(t.WaitFor(kMenuItem2, menu)) << testing::PrintToString(t.output().substr(menu));
    if (end.signal != 0) {
      kill(t.pid(), end.signal);
    } else {
      t.Send(end.keys);
    }
    EXPECT_EQ(t.WaitForExit(), end.exitCode);
    // Turned off again before the alternate screen goes.
    const std::size_t popped = t.output().find(kPop, pushed);
    ASSERT_NE(popped, std::string::npos) << testing::PrintToString(t.output().substr(menu));
    EXPECT_LT(popped, t.output().rfind(kAltScreenOff));
  }
}

TEST(KeyboardProtocol, NotTurnedOnWhereTheTerminalLacksIt) {
  test::TempDirectory dir;
  PtyTerminal t;
  StartAndAnswer(t, false);
  t.Send("\r");
  ASSERT_TRUE(t.WaitFor(kMenuItem2));
  t.Send("\x1b");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_EQ(t.output().find(kPush), std::string::npos);
  EXPECT_EQ(t.output().find(kPop), std::string::npos);
}

}  // namespace
}  // namespace alg
