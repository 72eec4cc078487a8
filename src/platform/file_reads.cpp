/*
 * Drains a descriptor in small chunks into a bounded string.
 */
#include "platform/file_reads.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

void read_to_end(int fd, char* out, std::size_t size) {
  std::size_t got = 0;
  for (;;) {
    char chunk[512];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // size must be at least 1, or size - 1 wraps; with the buffer full, keep is 0.
    std::size_t keep = std::min(static_cast<std::size_t>(n), size - 1 - got);
    std::memcpy(out + got, chunk, keep);
    got += keep;
  }
  out[got] = '\0';
}
