#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

struct LockState {
  int fd;  // the descriptor the lock is held through, -1 before it is taken
};
LockState lock_state = {-1};

// Locks `fd` without waiting. A file system that has no locks (flock is refused as such)
// cannot tell runs apart: the run goes on as it would without the lock.
DirectoryLock try_lock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? DirectoryLock::kHeld : DirectoryLock::kTaken;
  }
  return DirectoryLock::kTaken;
}

// The descriptor named by kLockVariable, or -1 when it names none.
int named_descriptor() {
  const char* text = std::getenv(kLockVariable);
  if (!text || *text < '0' || *text > '9') return -1;
  char* end;
  errno = 0;
  long fd = std::strtol(text, &end, 10);
  return *end == '\0' && errno == 0 && fd <= INT_MAX ? static_cast<int>(fd) : -1;
}

bool is_working_directory(int fd) {
  struct stat named, here;
  return ::fstat(fd, &named) == 0 && S_ISDIR(named.st_mode) && ::stat(".", &here) == 0 &&
         named.st_dev == here.st_dev && named.st_ino == here.st_ino;
}

}  // namespace

DirectoryLock directory_lock_take() {
  // No O_CLOEXEC: the viewer that replaces vorna, and the programs it runs, hold the lock on.
  int fd = ::open(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return DirectoryLock::kCannotOpen;
  DirectoryLock outcome = try_lock(fd);
  if (outcome != DirectoryLock::kTaken) {
    ::close(fd);
    return outcome;
  }
  lock_state.fd = fd;
  char number[16];
  std::snprintf(number, sizeof number, "%d", fd);
  ::setenv(kLockVariable, number, 1);
  return outcome;
}

DirectoryLock directory_lock_join() {
  int fd = named_descriptor();
  // flock through the run's own open file description succeeds while the run holds the lock
  // (the lock is that description's); through any other one it fails.
  if (fd >= 0 && is_working_directory(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lock_state.fd = fd;
    return DirectoryLock::kTaken;
  }
  return directory_lock_take();
}

void directory_lock_unname() { ::unsetenv(kLockVariable); }

int directory_lock_descriptor() { return lock_state.fd; }
