/*
 * Copies block by block from a descriptor to a stream, once fstat on the open descriptor shows a
 * regular file.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int copy_regular_file(const char* from, std::FILE* to) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could refuse it.
  int fd = ::open(from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  char block[8192];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      return got == 0 ? 1 : -1;
    }
    std::fwrite(block, 1, static_cast<std::size_t>(got), to);
  }
}
