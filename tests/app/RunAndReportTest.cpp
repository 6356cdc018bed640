/*
 * Runs RunAndReport on sessions that return or throw and checks the exit code, the text on each
 * stream and that the restore step ran once. A table pairs every session with the result expected
 * of it, and one loop runs them all with stdout and stderr captured.
 */
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>

#include "app/Interactive.h"
#include "base/RunError.h"
#include "console/TerminalDevice.h"
#include "console/TerminalSignals.h"

namespace alg {
namespace {

// Each way the session can end: the exit code, and what is printed on
// stdout and stderr after the terminal is given back (the restore step
// marks its place with "|" on both).
TEST(RunAndReport, EveryEndRestoresFirstThenReports) {
  const struct {
    const char* name;
    std::function<void()> session;
    // A run-time error exits with its own number, an abort with the one it carries, and a signal
    // with 128 plus its number: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    int code;
    std::string out, err;
  } cases[] = {
      {"returns", [] {}, 0, "|", "|"},
      {"run-time error", [] { ThrowRunError(kFileNotFound, "DIGITOS.PAD"); }, 2, "|",
       "|Runtime error 2: DIGITOS.PAD: file not found\n"},
      {"run-time error without detail", [] { ThrowRunError(kRealOverflow, ""); }, 205, "|",
       "|Runtime error 205: real overflow\n"},
      {"abort", [] { throw ProgramAbort(1, "Graphics error: no driver\n"); }, 1, "|Graphics error: no driver\n", "|"},
      {"abort, last line unended", [] { throw ProgramAbort(1, "one\ntwo"); }, 1, "|one\ntwo\n", "|"},
      {"heap exhausted", [] { throw std::bad_alloc(); }, 203, "|", "|Runtime error 203: out of memory\n"},
      {"Ctrl+C", [] { throw Interrupted{SIGINT}; }, 130, "|", "|"},
      {"SIGTERM", [] { throw Interrupted{SIGTERM}; }, 143, "|", "|"},
      {"SIGHUP", [] { throw Interrupted{SIGHUP}; }, 129, "|", "|"},
      {"SIGTERM with a note",
       [] {
         throw Interrupted{SIGTERM, "left a.partial"};
       },
       143, "|", "|left a.partial\n"},
      {"run-time error with a note",
       [] {
         // The note is set after construction and is printed on a line of its own below the error.
         RunError e(kShortWrite, "b");
         e.note = "left b.partial";
         throw e;
       },
       101, "|", "|Runtime error 101: b: disk full\nleft b.partial\n"},
      {"unusable terminal", [] { throw TerminalUnusable("algarismos: unknown terminal type 'x'"); }, 1, "|",
       "|algarismos: unknown terminal type 'x'\n"},
      {"other exception", [] { throw std::logic_error("boom"); }, 70, "|", "|algarismos: internal error: boom\n"},
      {"not an exception", [] { throw 42; }, 70, "|", "|algarismos: internal error\n"},
  };
  for (const auto& c : cases) {
    // Counts the calls, since restoring twice is as much a failure as not at all.
    int restored = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunAndReport(c.session, [&] {
      ++restored;
      std::fputs("|", stdout);
      // Flushed so that the mark goes out ahead of what RunAndReport prints next.
      std::fflush(stdout);
      std::fputs("|", stderr);
    });
    // Text still in stdout's buffer must be out before the capture is read.
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(restored, 1) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
}

}  // namespace
}  // namespace alg
