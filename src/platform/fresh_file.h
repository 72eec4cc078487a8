// The files vorna writes in a working directory that may be shared or hostile: each one is
// made anew by vorna itself, owner-only, and never opened through a link, a FIFO or another
// user's file that stands under its name. Touches only the file it is given.
#pragma once

#include <cstdio>

// Removes what stands under `name` (an earlier file, a planted link or FIFO) and creates a new
// empty file there with O_EXCL|O_NOFOLLOW, mode 0600. Returns its descriptor, open for
// writing, or -1 when the old entry cannot be removed (another user's file in a sticky
// directory, a directory, a directory that is not writable; a device is never removed) or the
// new file cannot be made. Nothing is written anywhere then.
int fresh_file_open(const char* name);

// The same as a binary stream for writing; nullptr when the file cannot be made afresh.
std::FILE* fresh_file_stream(const char* name);

// Makes the file afresh and closes it again, for an outside program that then writes into it
// by name: nkf opens its output with O_TRUNC, so it writes into this file and keeps its mode.
// Returns 0, or -1 as fresh_file_open.
int fresh_file_make(const char* name);
