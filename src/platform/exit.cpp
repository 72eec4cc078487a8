#include "platform/exit.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/signal_cleanup.h"

namespace {
EndProgramHook end_hook = nullptr;  // installed by tests and the fuzzer; nullptr: really exit
}

void set_end_program_hook(EndProgramHook hook) { end_hook = hook; }

void end_program(ExitCode exit_code) {
  const int code = static_cast<int>(exit_code);
  // A file still listed was not finished: a fatal error or the end of input came first.
  signal_cleanup_run();
  signal_cleanup_clear();
  console_flush();
  if (end_hook) end_hook(code);
  std::exit(code);  // atexit handlers restore the terminal
}
