// The files that must not outlive the program when a signal ends it (a typed password on its
// way through nkf): the handler of the ending signals removes them. Owns the list of names;
// touches only the files named in it.
#pragma once

// Names the files to remove should an ending signal come (at most two; nullptr for none).
// The names must stay valid while they are set: string constants.
void signal_cleanup_set(const char* first, const char* second);

// Forgets the names: the files are gone, or are to stay.
void signal_cleanup_clear();

// Removes the files named now. Safe in a signal handler (it calls unlink alone).
void signal_cleanup_run();
