// Removes httpget's unfinished output files when a signal ends it (every ending signal of
// platform/ending_signals.h), and then ends it as that signal would have; SIGPIPE and SIGXFSZ
// are ignored instead. Owns the list of files to remove; touches only them.
#pragma once

// Installs the handlers, except for a signal that was ignored when httpget started, and
// ignores SIGPIPE and SIGXFSZ.
void cleanup_install();

// Blocks the ending signals, so that a file can be created and listed as one step.
void cleanup_hold();
void cleanup_release();

// Lists `path` for removal by the handler; returns its slot, or -1 when none is free or the
// name is too long (the file is then not removed on a signal).
int cleanup_add(const char* path);

// Takes the slot off the list (a finished file stays). Safe with -1.
void cleanup_drop(int slot);
