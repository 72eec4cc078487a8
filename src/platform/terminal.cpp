#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/console.h"

namespace {

struct TerminalState {
  bool is_tty;             // standard input is a terminal
  bool saved;              // `original` holds the start-up settings
  struct termios original; // the settings at start-up, put back on every way out
  TerminalMode mode;       // the mode set last
};
TerminalState term;

constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Restores the terminal, then lets the signal do what it would have done.
void on_signal(int sig) {
  terminal_restore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void terminal_setup() {
  term.is_tty = ::isatty(0) == 1;
  term.mode = TerminalMode::kNormal;
  if (!term.is_tty || tcgetattr(0, &term.original) != 0) {
    term.is_tty = false;
    console_setup();
    return;
  }
  term.saved = true;
  std::atexit(terminal_restore);
  for (int sig : kRestoreSignals) {
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  console_setup();
}

bool terminal_is_input_tty() { return term.is_tty; }

void terminal_set_mode(TerminalMode mode) {
  if (!term.saved || mode == term.mode) return;
  struct termios t = term.original;
  if (mode == TerminalMode::kKey) {
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
  } else if (mode == TerminalMode::kHiddenLine) {
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  tcsetattr(0, TCSADRAIN, &t);
  term.mode = mode;
}

void terminal_restore() {
  if (!term.saved) return;
  tcsetattr(0, TCSADRAIN, &term.original);
  term.mode = TerminalMode::kNormal;
}
