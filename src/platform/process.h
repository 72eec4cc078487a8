// Outside programs: found by name on PATH and started with an exact argument vector (its
// argument 0 included), never through a shell. Output is flushed and the terminal restored
// before another program takes the console.
#pragma once

// Starts `file` with `argv` (nullptr-terminated) and waits for it. Returns 0 when it exited
// with status 0; -1 when it could not be started, exited with another status or was ended by
// a signal.
int run_program(const char* file, const char* const argv[]);

// Replaces this process by `file` with `argv`. Returns only when that failed; a file found on
// PATH that is no program (a script without "#!") counts as failing, never goes to a shell.
void replace_program(const char* file, const char* const argv[]);
