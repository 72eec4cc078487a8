// The one way the program ends: end_program removes the unfinished files (signal_cleanup),
// flushes the console and exits, and the handler terminal_setup registered restores the
// terminal. Owns the end hook that tests and the fuzzer install to end the process their way.
#pragma once

// Removes the files signal_cleanup lists, flushes standard output and ends the process with
// `code`. Never returns.
[[noreturn]] void end_program(int code);

// A hook that end_program calls instead of exiting; it must not return (it may longjmp or
// throw). nullptr puts the real exit back.
using EndProgramHook = void (*)(int code);
void set_end_program_hook(EndProgramHook hook);
