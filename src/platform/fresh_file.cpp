#include "platform/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int fresh_file_open(const char* name) {
  // A device cannot be planted by an ordinary user, and removing one (a /dev/null typed as
  // the save name by the superuser) would break the system: it is refused, not removed.
  struct stat st;
  if (::lstat(name, &st) == 0) {
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return -1;
    // What cannot be removed is left, and O_EXCL then refuses it.
    (void)::unlink(name);
  }
  return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

std::FILE* fresh_file_stream(const char* name) {
  int fd = fresh_file_open(name);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

int fresh_file_make(const char* name) {
  int fd = fresh_file_open(name);
  if (fd < 0) return -1;
  return ::close(fd) == 0 ? 0 : -1;
}
