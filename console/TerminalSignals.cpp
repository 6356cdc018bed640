#include "console/TerminalSignals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "base/SaveSignals.h"
#include "console/Tty.h"

namespace alg {
namespace {

// A signal handler can reach nothing but file-level state, so this file
// keeps what an emergency needs here; everything is written before the
// handlers are installed or is a sig_atomic_t.
struct EmergencyState {
  bool active = false;
  termios original{};  // the terminal's settings before the program
  bool haveOriginal = false;
  char bytes[512] = {};  // written to the terminal first
  volatile sig_atomic_t byteCount = 0;
  volatile sig_atomic_t pending = 0;  // SIGINT, SIGTERM or SIGHUP noted
  struct sigaction previous[32] = {};
  stack_t previousStack{};
  bool ownStack = false;
};
EmergencyState g_state;

constexpr std::array kEndSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// How long the program has to notice an end signal before the handler
// restores the terminal itself.
constexpr unsigned kGraceSeconds = 2;

// Only async-signal-safe calls from here on.
void EmergencyRestore() {
  const sig_atomic_t n = g_state.byteCount;
  for (sig_atomic_t done = 0; done < n;) {
    const ssize_t w = write(STDOUT_FILENO, g_state.bytes + done, size_t(n - done));
    if (w <= 0) break;
    done += sig_atomic_t(w);
  }
  if (g_state.haveOriginal) SetTtySettings(STDIN_FILENO, g_state.original);
}

void OnEndSignal(int sig) {
  if (g_state.pending == 0) {
    g_state.pending = sig;
    alarm(kGraceSeconds);
  }
}

void OnGraceOver(int) {
  EmergencyRestore();
  RemoveTemporaryFiles();
  _exit(ExitCodeForSignal(g_state.pending != 0 ? int(g_state.pending) : SIGALRM));
}

void OnCrash(int sig, siginfo_t* info, void*) {
  EmergencyRestore();
  RemoveTemporaryFiles();
  // Back to what was there before (the default, or a sanitizer's report),
  // then let the signal happen again: a fault by returning to the faulting
  // instruction, a sent signal by sending it once more.
  sigaction(sig, &g_state.previous[sig], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

// An own stack for the crash handler, so that a stack overflow is
// reported too.
alignas(16) char g_altStack[64 * 1024];

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, &g_state.previous[sig]);
}

}  // namespace

TerminalSignalGuard::TerminalSignalGuard() {
  if (g_state.active) throw std::logic_error("terminal signal guard already active");
  g_state.active = true;
  g_state.pending = 0;
  g_state.byteCount = 0;
  const std::optional<termios> original = TtySettings(STDIN_FILENO);
  g_state.haveOriginal = original.has_value();
  if (original) g_state.original = *original;

  // Keep a signal stack that is already there (a sanitizer's).
  g_state.ownStack = false;
  if (sigaltstack(nullptr, &g_state.previousStack) == 0 && (g_state.previousStack.ss_flags & SS_DISABLE) != 0) {
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    g_state.ownStack = sigaltstack(&ss, nullptr) == 0;
  }

  for (int sig : kEndSignals) Install(sig, OnEndSignal);
  Install(SIGALRM, OnGraceOver);
  for (int sig : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = OnCrash;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &g_state.previous[sig]);
  }
}

TerminalSignalGuard::~TerminalSignalGuard() {
  alarm(0);
  for (int sig : kEndSignals) sigaction(sig, &g_state.previous[sig], nullptr);
  sigaction(SIGALRM, &g_state.previous[SIGALRM], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &g_state.previous[sig], nullptr);
  if (g_state.ownStack) sigaltstack(&g_state.previousStack, nullptr);
  g_state.byteCount = 0;
  g_state.pending = 0;
  g_state.active = false;
}

void SetEmergencyRestoreBytes(std::string_view bytes) {
  g_state.byteCount = 0;
  const size_t n = bytes.size() < sizeof g_state.bytes ? bytes.size() : sizeof g_state.bytes;
  if (n > 0) std::memcpy(g_state.bytes, bytes.data(), n);
  g_state.byteCount = sig_atomic_t(n);
}

void ThrowIfSignalled() {
  const int sig = int(g_state.pending);
  if (sig == 0) return;
  alarm(0);
  throw Interrupted{sig};
}

}  // namespace alg
