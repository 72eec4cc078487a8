// The signals that end a program, and the two that vorna and httpget ignore instead, so that a
// write past the file size limit or into a closed pipe fails with its message (SIGXFSZ,
// SIGPIPE). Owns what those two were set to at start-up, which the programs started later get
// back. Touches the signal dispositions of the process only.
#pragma once

#include <signal.h>

// Fills `set` with every signal that can be caught and whose default action ends the process,
// with or without a core (SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
// SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
// SIGPWR, SIGSYS and the real-time signals), less SIGPIPE and SIGXFSZ.
void ending_signals(sigset_t* set);

// Installs `handler` for every ending signal whose action is still the default, with all of
// them blocked while it runs. A signal ignored at start-up (as nohup and background jobs have
// it) stays ignored, and a handler that a runtime installed first (a sanitizer's) stays.
void catch_ending_signals(void (*handler)(int));

// Ignores SIGPIPE and SIGXFSZ from now on, noting which of them were at their default.
void ignore_write_signals();

// The signals that ignore_write_signals found at their default: what a program started from
// here gets back (posix_spawn's POSIX_SPAWN_SETSIGDEF set).
void write_signals_to_restore(sigset_t* set);

// Puts those back to their default, before this program is replaced by another.
void restore_write_signals();
