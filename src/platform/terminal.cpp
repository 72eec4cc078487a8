#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/console.h"
#include "platform/ending_signals.h"
#include "platform/signal_cleanup.h"

namespace {

struct TerminalState {
  bool is_tty;             // standard input is a terminal
  bool saved;              // `original` holds the start-up settings
  struct termios original; // the settings at start-up, put back on every way out
  volatile TerminalMode mode;  // the mode the prompt wants; set before the terminal is changed,
                               // so that a continue after a stop applies the newest one
};
TerminalState term;

// The settings of `mode`, built from the start-up settings.
struct termios settings_of(TerminalMode mode) {
  struct termios t = term.original;
  if (mode == TerminalMode::kKey) {
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
  } else if (mode == TerminalMode::kHiddenLine) {
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  return t;
}

// Every signal that ends the program (ending_signals.h): restores the terminal and removes
// the files that must not outlive the program, then lets the signal do what it would have
// done. The other ending signals are blocked meanwhile.
void on_ending_signal(int sig) {
  terminal_restore();
  signal_cleanup_run();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Ctrl-Z: the shell gets the terminal as it was at start-up, and the program stops. The mode
// the prompt wants stays noted, for the continue.
void on_stop(int) {
  int saved_errno = errno;
  tcsetattr(0, TCSADRAIN, &term.original);
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);  // stops here until continued
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  struct sigaction action = {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  errno = saved_errno;
}

// Continued (after a stop, by whatever stopped it): the shell has set the terminal its own
// way, so the prompt's mode is applied again, whatever was applied last.
void on_continue(int) {
  int saved_errno = errno;
  struct termios t = settings_of(term.mode);
  tcsetattr(0, TCSADRAIN, &t);
  errno = saved_errno;
}

// Installs `handler` for `sig`, unless the signal was ignored when the program started (as
// nohup and a shell's background jobs have it): that choice of the caller stays.
void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

}  // namespace

void terminal_setup() {
  term.is_tty = ::isatty(0) == 1 && tcgetattr(0, &term.original) == 0;
  term.mode = TerminalMode::kNormal;
  if (term.is_tty) {
    term.saved = true;
    std::atexit(terminal_restore);
    catch_signal(SIGTSTP, on_stop);
    catch_signal(SIGCONT, on_continue);
  }
  catch_ending_signals(on_ending_signal);
  // A write past the file size limit, or into a pipe whose reader has gone, fails with its
  // message and the usual way out instead of ending the program on the spot.
  ignore_write_signals();
  console_setup();
}

bool terminal_is_input_tty() { return term.is_tty; }

void terminal_set_mode(TerminalMode mode) {
  if (!term.saved || mode == term.mode) return;
  term.mode = mode;
  struct termios t = settings_of(mode);
  tcsetattr(0, TCSADRAIN, &t);
}

void terminal_restore() {
  if (!term.saved) return;
  term.mode = TerminalMode::kNormal;
  tcsetattr(0, TCSADRAIN, &term.original);
}
