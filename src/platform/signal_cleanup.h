// The files that must not outlive the program unless they were finished: a typed answer on
// its way through nkf, the text in the user's editor, the request files while they are written
// and, for a send, until it is over. Every signal that ends the program and every end through
// end_program (a fatal error included) removes the files listed then. Owns copies of the names;
// touches only those files.
#pragma once

// Lists exactly `first` and `second` (nullptr for none), forgetting the names listed before.
void signal_cleanup_set(const char* first, const char* second);

// Adds a copy of `name` to the list. Returns 0, or -1 when the list is full or the name longer
// than any path (the file is then not removed).
int signal_cleanup_add(const char* name);

// Forgets the names: the files are gone, or are to stay.
void signal_cleanup_clear();

// Forgets `name` when it is the name added last (its file is gone), keeping the others.
void signal_cleanup_forget_last(const char* name);

// Removes the files listed now. Safe in a signal handler (it calls unlink alone).
void signal_cleanup_run();
