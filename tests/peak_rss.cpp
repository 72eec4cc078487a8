// Runs a program and reports the peak resident memory of that run alone, for the end-to-end
// tests: `peak_rss OUT program args...` writes the program's ru_maxrss (kB, its own children
// included) to the file OUT and ends as the program ended. A test cannot take the figure from
// its own child: a forked child's peak starts with all that the test process holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 120;
  pid_t pid = fork();
  if (pid < 0) return 121;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid) return 122;
  if (std::FILE* out = std::fopen(argv[1], "w")) {
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 123;
}
