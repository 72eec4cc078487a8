// The one way the program ends: end_program removes the unfinished files (signal_cleanup),
// flushes the console and exits, and the handler terminal_setup registered restores the
// terminal. Owns the end hook that tests and the fuzzer install to end the process their way.
#pragma once

// How a run of vorna ends, as its exit status says.
enum class ExitCode : int {
  kDone = 0,       // ended as the user chose: the request saved, or a send ended there
  kQuit = 253,     // 'q' at a choice prompt
  kFailure = 255,  // a fatal error, the usage text, the end of input, or quit at the menu
};

// Removes the files signal_cleanup lists, flushes standard output and ends the process with
// `code`. Never returns.
[[noreturn]] void end_program(ExitCode code);

// A hook that end_program calls instead of exiting; it must not return (it may longjmp or
// throw). nullptr puts the real exit back.
using EndProgramHook = void (*)(int code);
void set_end_program_hook(EndProgramHook hook);
