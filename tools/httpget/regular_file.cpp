/*
 * Opens the path first and then judges the open descriptor, so the file checked is the file read;
 * the caller closes the returned stream.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report.h"

std::FILE* open_regular_file(const char* path, const char* what, char* reason,
                             std::size_t reason_size) {
  // O_NONBLOCK: opening a FIFO that no one writes to would wait for a writer otherwise.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    format_reason(reason, reason_size, "%s: cannot open %s: %s", path, what, std::strerror(errno));
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    format_reason(reason, reason_size, "%s: %s is not a regular file", path, what);
    close(fd);
    return nullptr;
  }
  // The flag was needed only for the open; clearing it gives the stream ordinary blocking reads.
  int flags = fcntl(fd, F_GETFL);
  std::FILE* in =
      flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, "rb");
  if (in == nullptr) {
    format_reason(reason, reason_size, "%s: cannot open %s: %s", path, what, std::strerror(errno));
    // No stream took over fd, so it is closed here; otherwise fclose does it.
    close(fd);
  }
  return in;
}
