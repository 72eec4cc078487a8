/*
 * Builds the set of ending signals and installs one handler for them, and separately switches the
 * write signals to ignored and back. The second half shares write_signals: ignore_write_signals
 * fills it, and both restoring functions read it, finding nothing to restore if it was never
 * filled.
 */
#include "platform/ending_signals.h"

namespace {

// The ending signals but the real-time ones, which run from SIGRTMIN to SIGRTMAX.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

struct WriteSignals {
  sigset_t were_default;  // the write signals that were at their default before being ignored
  bool noted;             // were_default has been filled
};
WriteSignals write_signals;

bool is_default(int sig) {
  struct sigaction old;
  // With SA_SIGINFO set, the action is held in sa_sigaction, so sa_handler says nothing about it.
  return sigaction(sig, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
         old.sa_handler == SIG_DFL;
}

}  // namespace

void ending_signals(sigset_t* set) {
  sigemptyset(set);
  for (int sig : kEndingSignals) sigaddset(set, sig);
  // SIGRTMIN is a run-time value in glibc, so these cannot stand in the constexpr table.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(set, sig);
}

void catch_ending_signals(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  ending_signals(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&action.sa_mask, sig) == 1 && is_default(sig)) sigaction(sig, &action, nullptr);
  }
}

void ignore_write_signals() {
  sigemptyset(&write_signals.were_default);
  for (int sig : kWriteSignals) {
    // Asked before signal() below, which would make the answer false.
    if (is_default(sig)) sigaddset(&write_signals.were_default, sig);
    signal(sig, SIG_IGN);
  }
  write_signals.noted = true;
}

void write_signals_to_restore(sigset_t* set) {
  if (write_signals.noted) {
    *set = write_signals.were_default;
  } else {
    sigemptyset(set);
  }
}

// An ignored signal stays ignored across exec, unlike a caught one, so the next program would
// inherit it.
void restore_write_signals() {
  sigset_t set;
  write_signals_to_restore(&set);
  for (int sig : kWriteSignals)
    if (sigismember(&set, sig) == 1) signal(sig, SIG_DFL);
}
