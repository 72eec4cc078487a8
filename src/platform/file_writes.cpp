/*
 * Loops over partial writes, and joins write and close errors into one result.
 */
#include "platform/file_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool write_all(int fd, const void* bytes, std::size_t len) {
  const char* p = static_cast<const char*>(bytes);
  while (len > 0) {
    ssize_t n = ::write(fd, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // a descriptor left non-blocking: wait until it takes more
      struct pollfd out = {fd, POLLOUT, 0};
      // When poll fails other than by a signal, n is still negative and the write fails below.
      if (::poll(&out, 1, -1) >= 0 || errno == EINTR) continue;
    }
    if (n <= 0) return false;
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

bool close_written(std::FILE* file) {
  bool written = std::fflush(file) == 0 && !std::ferror(file);
  // fclose stands first so that the file is closed even after a failed write.
  return std::fclose(file) == 0 && written;
}

bool close_written(int fd, bool written) { return ::close(fd) == 0 && written; }
