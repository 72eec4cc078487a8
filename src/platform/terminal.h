// The terminal on standard input: whether there is one is decided once, at start-up; its
// settings are saved then and put back on every way out (exit, fatal errors, every signal that
// ends the program, and before another program replaces this one) and on Ctrl-Z (SIGTSTP);
// on SIGCONT the prompt's mode is applied again, and SIGCONT and SIGWINCH are noted for the
// prompt to draw itself again. The ending signals also remove the files named through
// signal_cleanup, on a terminal or not; SIGPIPE and SIGXFSZ are ignored. Touches file
// descriptor 0, and 1 for the terminal's paste mode; the console's streams are decided then
// too (console_setup).
#pragma once

enum class TerminalMode {
  kNormal,      // the settings the terminal had at start-up: lines, echoed
  kKey,         // one key at a time, without echo; the other settings kept
  kHiddenLine,  // lines, without echo (passwords)
  kEdit,        // the line editor: one byte at a time, without echo, Enter as CR, Ctrl-V and
                // Ctrl-O as bytes; Ctrl-C, Ctrl-Z, Ctrl-\ still signals; bracketed paste on
};

// What terminal_wait_input waited for.
enum class TerminalEvent {
  kInput,      // standard input has a byte to read
  kResized,    // the terminal changed its size (SIGWINCH)
  kContinued,  // the program continued after a stop (SIGCONT)
};

// Saves the terminal's settings and registers the handlers that restore them (a signal that
// was ignored at start-up stays ignored), ignores SIGPIPE and SIGXFSZ, then lets the console
// decide about its streams (console_setup). Call once, before anything is written or read.
void terminal_setup();

// True when standard input is a terminal (decided by terminal_setup).
bool terminal_is_input_tty();

// Switches the terminal's mode; does nothing when standard input is not a terminal. Entering
// kEdit turns the terminal's bracketed paste on (on standard output); leaving it, off.
// Standard output must be flushed before.
void terminal_set_mode(TerminalMode mode);

// Waits until standard input has a byte to read, or a resize or a continue came since the
// last wait (each is told once). Only on a terminal.
TerminalEvent terminal_wait_input();

// Forgets what was typed on the terminal and not read yet.
void terminal_discard_input();

// Puts the start-up settings back (safe to call from a signal handler and more than once).
void terminal_restore();
