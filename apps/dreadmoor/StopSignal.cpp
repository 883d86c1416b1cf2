#include "StopSignal.h"

#include <signal.h>

#include <csignal>

namespace dm {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signo) {
  if (gStopSignal != 0) {
    // Asked twice: the first request is stuck somewhere; leave the default action to end us.
    ::signal(signo, SIG_DFL);
    ::raise(signo);
    return;
  }
  gStopSignal = signo;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Nothing on the frame loop blocks for longer than a frame (name lookups run on their own
  // thread), so interrupted calls may simply restart.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return gStopSignal; }

const char* StopSignalName() {
  switch (gStopSignal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

}  // namespace dm
