#include "base/SaveSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace alg {
namespace {

// A handler reaches only file-level state: fixed slots, each written
// whole before it is marked used.
struct Slot {
  int folder = -1;
  char name[64] = {};
  volatile sig_atomic_t used = 0;
};
std::array<Slot, 16> g_slots;

constexpr std::array kEndSignals = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3] = {};

void OnEndSignal(int sig) {
  RemoveTemporaryFiles();
  // Then the signal's own course: the default action, once the handler
  // returns and the signal is no longer blocked.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void TemporaryName::Remember(int folder, const std::string& name) {
  Forget();
  if (name.size() >= sizeof(Slot::name)) return;
  for (std::size_t k = 0; k < g_slots.size(); ++k) {
    Slot& s = g_slots[k];
    if (s.used) continue;
    s.folder = folder;
    std::memcpy(s.name, name.c_str(), name.size() + 1);
    s.used = 1;
    slot_ = int(k);
    return;
  }
}

void TemporaryName::Forget() {
  if (slot_ >= 0) g_slots[std::size_t(slot_)].used = 0;
  slot_ = -1;
}

void RemoveTemporaryFiles() {
  for (Slot& s : g_slots)
    if (s.used) {
      unlinkat(s.folder, s.name, 0);
      s.used = 0;
    }
}

BlockEndSignals::BlockEndSignals() {
  static_assert(sizeof previous_ >= sizeof(sigset_t));
  sigset_t block;
  sigemptyset(&block);
  for (const int sig : kEndSignals) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, reinterpret_cast<sigset_t*>(previous_));
}

BlockEndSignals::~BlockEndSignals() { sigprocmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(previous_), nullptr); }

EndSignalsRemoveTemporaries::EndSignalsRemoveTemporaries() {
  for (std::size_t k = 0; k < kEndSignals.size(); ++k) {
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : kEndSignals) sigaddset(&sa.sa_mask, sig);
    sigaction(kEndSignals[k], &sa, &g_previous[k]);
    // A signal the process was started ignoring (nohup) stays ignored.
    if (g_previous[k].sa_handler == SIG_IGN) sigaction(kEndSignals[k], &g_previous[k], nullptr);
  }
}

EndSignalsRemoveTemporaries::~EndSignalsRemoveTemporaries() {
  for (std::size_t k = 0; k < kEndSignals.size(); ++k) sigaction(kEndSignals[k], &g_previous[k], nullptr);
}

}  // namespace alg
