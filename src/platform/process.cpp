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
#include <vector>

#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/ending_signals.h"
#include "platform/file_reads.h"
#include "platform/terminal.h"

extern char** environ;

namespace {
RunProgramHook run_hook = nullptr;          // stands in for run_program, or nullptr
ReplaceProgramHook replace_hook = nullptr;  // stands in for replace_program, or nullptr

// Waits for the program started as `pid`: its exit status, or -1 when a signal ended it.
int wait_for(pid_t pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts `file` as posix_spawnp does, with the file actions given (or none). The program gets
// the signals this one ignores for its own writes (SIGPIPE, SIGXFSZ) as they were when this
// one started: nkf killed by the file size limit is a failed conversion, not a cut page.
int spawn(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
          const char* const argv[], char* const* env = environ) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return -1;
  sigset_t restored;
  write_signals_to_restore(&restored);
  posix_spawnattr_setsigdefault(&attr, &restored);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  int spawned = posix_spawnp(pid, file, actions, &attr, const_cast<char* const*>(argv), env);
  posix_spawnattr_destroy(&attr);
  return spawned;
}

}  // namespace

void set_program_hooks(RunProgramHook run, ReplaceProgramHook replace) {
  run_hook = run;
  replace_hook = replace;
}

int run_program(const char* file, const char* const argv[]) {
  return run_program_status(file, argv) == 0 ? 0 : -1;
}

int run_program_status(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  if (run_hook) return run_hook(file, argv);
  pid_t pid;
  if (spawn(&pid, file, nullptr, argv) != 0) return -1;
  return wait_for(pid);
}

int run_program_outside_run(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  if (run_hook) return run_hook(file, argv) == 0 ? 0 : -1;
  // The environment without the lock's variable; the descriptor closed in the child alone.
  const std::size_t name_len = std::strlen(kLockVariable);
  std::vector<char*> env;
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, kLockVariable, name_len) != 0 || (*entry)[name_len] != '=')
      env.push_back(*entry);
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  const int lock_fd = directory_lock_descriptor();
  int spawned = lock_fd >= 0 ? posix_spawn_file_actions_addclose(&actions, lock_fd) : 0;
  pid_t pid;
  if (spawned == 0) spawned = spawn(&pid, file, &actions, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 && wait_for(pid) == 0 ? 0 : -1;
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
  int spawned = spawn(&pid, file, &actions, argv);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned == 0) read_to_end(pipe_fds[0], out, size);
  ::close(pipe_fds[0]);
  return spawned == 0 && wait_for(pid) == 0 ? 0 : -1;
}

namespace {

// execv of `file` at its path, or in each directory of PATH in turn; returns when none ran.
void try_each_place(const char* file, char* const* args) {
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

}  // namespace

// Tries each directory of PATH in turn, as execvp does, but with execv: execvp hands a file
// that is no program (ENOEXEC) to /bin/sh, and an outside program never runs through a shell.
void replace_program(const char* file, const char* const argv[]) {
  console_finish();
  terminal_restore();
  if (replace_hook) {
    replace_hook(file, argv);
    return;
  }
  restore_write_signals();  // the program replacing this one gets them as this one did
  try_each_place(file, const_cast<char* const*>(argv));
  ignore_write_signals();  // still this program: its writes fail with their messages again
}
