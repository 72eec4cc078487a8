// Outside programs: found by name on PATH and started with an exact argument vector (its
// argument 0 included), never through a shell. Output is flushed and the terminal restored
// before another program takes the console. Owns the test-double hooks that stand in for them.
#pragma once

#include <cstddef>

// Starts `file` with `argv` (nullptr-terminated) and waits for it. Returns 0 when it exited
// with status 0; -1 when it could not be started, exited with another status or was ended by
// a signal.
int run_program(const char* file, const char* const argv[]);

// The same, for a program whose other exit statuses mean something: returns its exit status
// (0 to 255), or -1 when it could not be started or was ended by a signal.
int run_program_status(const char* file, const char* const argv[]);

// The same for a program that is no part of the run (the user's editor): it gets neither the
// directory lock's descriptor nor the variable that names it, so that an editor that goes on
// in the background cannot keep the directory locked once vorna has ended.
int run_program_outside_run(const char* file, const char* const argv[]);

// Starts `file` with `argv` like run_program, with its standard output read into `out`
// (`size` bytes, always NUL-terminated; what does not fit is read and dropped). Returns as
// run_program does; `out` holds what was read even when the program failed.
int run_program_output(const char* file, const char* const argv[], char* out, std::size_t size);

// Replaces this process by `file` with `argv`. Returns only when that failed; a file found on
// PATH that is no program (a script without "#!") counts as failing, never goes to a shell.
// The new program gets SIGPIPE and SIGXFSZ as this one had them at start-up, as every program
// started from here does.
void replace_program(const char* file, const char* const argv[]);

// Test doubles, for the fuzzer: with hooks set, run_program (and run_program_output, with
// nothing read) returns what `run` returns and
// replace_program calls `replace` (and returns when it does, as after a failed start), and
// nothing is started. nullptr puts the real ones back.
using RunProgramHook = int (*)(const char* file, const char* const argv[]);
using ReplaceProgramHook = void (*)(const char* file, const char* const argv[]);
void set_program_hooks(RunProgramHook run, ReplaceProgramHook replace);
