// The one way the program ends: end_program flushes the console and exits, so the terminal is
// restored by the handler terminal_setup registered. Owns the end hook that tests and the
// fuzzer install to take over the process-ending paths.
#pragma once

// Flushes standard output and ends the process with `code`. Never returns.
[[noreturn]] void end_program(int code);

// A hook that end_program calls instead of exiting; it must not return (it may longjmp or
// throw). nullptr puts the real exit back.
using EndProgramHook = void (*)(int code);
void set_end_program_hook(EndProgramHook hook);
