#include "stop_signals.h"

#include <atomic>
#include <csignal>

namespace hhlab::cli {

namespace {

// Written by the handler, read by the observer once per step: a lock-free
// atomic is what a handler may touch.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction gPreviousInt, gPreviousTerm;

extern "C" void OnStopSignal(int signal) { gStopSignal.store(signal, std::memory_order_relaxed); }

}  // namespace

StopOnSignals::StopOnSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // One-shot: the second Ctrl-C finds the default action again.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &gPreviousInt);
  sigaction(SIGTERM, &action, &gPreviousTerm);
}

StopOnSignals::~StopOnSignals() {
  sigaction(SIGINT, &gPreviousInt, nullptr);
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

int StopSignal() { return gStopSignal.load(std::memory_order_relaxed); }

int StopExitCode() {
  const int signal = StopSignal();
  return 128 + (signal != 0 ? signal : SIGINT);
}

}  // namespace hhlab::cli
