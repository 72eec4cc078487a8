#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/file_reads.h"
#include "platform/terminal.h"

extern char** environ;

namespace {
RunProgramHook run_hook = nullptr;          // stands in for run_program, or nullptr
ReplaceProgramHook replace_hook = nullptr;  // stands in for replace_program, or nullptr

// Waits for the program started as `pid`: 0 when it exited with status 0, else -1.
int wait_for(pid_t pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

}  // namespace

void set_program_hooks(RunProgramHook run, ReplaceProgramHook replace) {
  run_hook = run;
  replace_hook = replace;
}

int run_program(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  if (run_hook) return run_hook(file, argv);
  pid_t pid;
  if (posix_spawnp(&pid, file, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return -1;
  return wait_for(pid);
}

int run_program_output(const char* file, const char* const argv[], char* out, std::size_t size) {
  out[0] = '\0';
  console_finish();
  terminal_restore();
  if (run_hook) return run_hook(file, argv);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  pid_t pid;
  int spawned =
      posix_spawnp(&pid, file, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned == 0) read_to_end(pipe_fds[0], out, size);
  ::close(pipe_fds[0]);
  return spawned == 0 ? wait_for(pid) : -1;
}

// Tries each directory of PATH in turn, as execvp does, but with execv: execvp hands a file
// that is no program (ENOEXEC) to /bin/sh, and an outside program never runs through a shell.
void replace_program(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  if (replace_hook) {
    replace_hook(file, argv);
    return;
  }
  char* const* args = const_cast<char* const*>(argv);
  if (std::strchr(file, '/')) {
    execv(file, args);
    return;
  }
  const char* path = std::getenv("PATH");
  if (!path) path = "/bin:/usr/bin";  // execvp's own default
  const std::size_t file_len = std::strlen(file);
  for (const char* dir = path;;) {
    const char* end = std::strchr(dir, ':');
    std::size_t dir_len = end ? static_cast<std::size_t>(end - dir) : std::strlen(dir);
    const char* prefix = dir_len ? dir : ".";  // an empty entry is the current directory
    std::size_t prefix_len = dir_len ? dir_len : 1;
    char candidate[PATH_MAX];
    if (prefix_len + 1 + file_len < sizeof candidate) {
      std::memcpy(candidate, prefix, prefix_len);
      candidate[prefix_len] = '/';
      std::memcpy(candidate + prefix_len + 1, file, file_len + 1);
      execv(candidate, args);
    }
    if (!end) return;
    dir = end + 1;
  }
}
