#include "platform/page_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

PageFile page_file = {-1, nullptr, 0, {}, 0, 0, true};

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

// Reads up to `room` bytes of the source into `to`; 0 at its end (a read error ends it too).
std::size_t read_source(unsigned char* to, std::size_t room) {
  if (page_file.fd < 0) {
    std::size_t n = page_file.memory_left < room ? page_file.memory_left : room;
    if (n) std::memcpy(to, page_file.memory, n);
    page_file.memory += n;
    page_file.memory_left -= n;
    return n;
  }
  ssize_t n;
  do n = ::read(page_file.fd, to, room); while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Cuts the block at its first Ctrl-Z and squeezes out its CRs; returns the bytes left.
std::size_t make_text(unsigned char* block, std::size_t len) {
  if (void* z = std::memchr(block, kCtrlZ, len)) {
    len = static_cast<std::size_t>(static_cast<unsigned char*>(z) - block);
    page_file.source_done = true;
  }
  unsigned char* cr = static_cast<unsigned char*>(std::memchr(block, '\r', len));
  if (!cr) return len;
  unsigned char* out = cr;
  for (unsigned char* in = cr; in < block + len; ++in)
    if (*in != '\r') *out++ = *in;
  return static_cast<std::size_t>(out - block);
}

}  // namespace

int page_open(const char* path) {
  page_close();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  page_file.fd = fd;
  page_file.source_done = false;
  return 0;
}

void page_open_memory(const void* data, std::size_t len) {
  page_close();
  page_file.memory = static_cast<const unsigned char*>(data);
  page_file.memory_left = len;
  page_file.source_done = false;
}

void page_close() {
  if (page_file.fd >= 0) ::close(page_file.fd);
  page_file.fd = -1;
  page_file.memory = nullptr;
  page_file.memory_left = 0;
  page_file.pos = page_file.end = 0;
  page_file.source_done = true;
}

int page_refill() {
  page_file.pos = page_file.end = 0;
  while (!page_file.source_done) {
    std::size_t n = read_source(page_file.buffer, sizeof page_file.buffer);
    if (n == 0) {
      page_file.source_done = true;
      break;
    }
    page_file.end = make_text(page_file.buffer, n);
    if (page_file.end > 0) return page_file.buffer[page_file.pos++];
  }
  return -1;
}
