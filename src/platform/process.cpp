#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/terminal.h"

extern char** environ;

int run_program(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  pid_t pid;
  if (posix_spawnp(&pid, file, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return -1;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

void replace_program(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  execvp(file, const_cast<char* const*>(argv));
}
