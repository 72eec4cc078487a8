#include "platform/terminal.h"

#include <poll.h>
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
  bool is_tty;                 // standard input is a terminal
  bool saved;                  // `original` holds the start-up settings
  struct termios original;     // the settings at start-up, put back on every way out
  volatile TerminalMode mode;  // the mode the prompt wants; set before the terminal is changed,
                               // so that a continue after a stop applies the newest one
  volatile std::sig_atomic_t paste_on;   // bracketed paste is on (standard output was told)
  volatile std::sig_atomic_t resized;    // a SIGWINCH came that no wait has told yet
  volatile std::sig_atomic_t continued;  // a SIGCONT came that no wait has told yet
};
TerminalState term;

// What turns the terminal's bracketed paste on and off.
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";
// The settings of `mode`, built from the start-up settings.
struct termios settings_of(TerminalMode mode) {
  struct termios t = term.original;
  if (mode == TerminalMode::kKey) {
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
  } else if (mode == TerminalMode::kHiddenLine) {
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  } else if (mode == TerminalMode::kEdit) {
    // Enter stays CR and Ctrl-J LF, so that the two are different keys in a text area.
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
  }
  return t;
}

// Writes a paste-mode sequence to the terminal (from a signal handler too: write alone).
void write_sequence(const char* sequence, std::size_t len) {
  while (len > 0) {
    ssize_t n = ::write(1, sequence, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sequence += n;
    len -= static_cast<std::size_t>(n);
  }
}

void paste_mode(bool on) {
  if ((term.paste_on != 0) == on) return;
  term.paste_on = on;
  if (on) {
    write_sequence(kPasteOn, sizeof kPasteOn - 1);
  } else {
    write_sequence(kPasteOff, sizeof kPasteOff - 1);
  }
}

// Every signal that ends the program (ending_signals.h): restores the terminal (bracketed
// paste off with it) and removes the files that must not outlive the program, then lets the
// signal do what it would have done. The other ending signals are blocked meanwhile.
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
  paste_mode(false);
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
// way, so the prompt's mode is applied again, whatever was applied last, and the prompt is
// to be drawn again below what the shell wrote.
void on_continue(int) {
  int saved_errno = errno;
  struct termios t = settings_of(term.mode);
  tcsetattr(0, TCSADRAIN, &t);
  if (term.mode == TerminalMode::kEdit) paste_mode(true);
  term.continued = 1;
  errno = saved_errno;
}

void on_resize(int) { term.resized = 1; }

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
    catch_signal(SIGWINCH, on_resize);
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
  paste_mode(mode == TerminalMode::kEdit);
}

// The two signals are blocked while the flags are looked at and let through only inside the
// wait itself (ppoll), so that one that comes just before the wait still ends it.
TerminalEvent terminal_wait_input() {
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGWINCH);
  sigaddset(&blocked, SIGCONT);
  sigprocmask(SIG_BLOCK, &blocked, &old);
  TerminalEvent event = TerminalEvent::kInput;
  for (;;) {
    if (term.continued) {
      term.continued = 0;
      term.resized = 0;  // the prompt is drawn anew in any case
      event = TerminalEvent::kContinued;
      break;
    }
    if (term.resized) {
      term.resized = 0;
      event = TerminalEvent::kResized;
      break;
    }
    struct pollfd fd = {0, POLLIN, 0};
    int n = ::ppoll(&fd, 1, nullptr, &old);
    if (n > 0 || (n < 0 && errno != EINTR)) break;  // input, its end, or an error: read it
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return event;
}

void terminal_discard_input() {
  if (term.is_tty) tcflush(0, TCIFLUSH);
}

void terminal_restore() {
  if (!term.saved) return;
  term.mode = TerminalMode::kNormal;
  paste_mode(false);
  tcsetattr(0, TCSADRAIN, &term.original);
}
