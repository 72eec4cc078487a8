#include "platform/page_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

PageFile page_file = {nullptr, 0, 0,       nullptr, 0, true, false, -1,
                      false,   0, nullptr, 0,       0, 0,    0,     {}};

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

// --- A page file that shrinks while it is mapped ---------------------------------------------
//
// Touching a mapped memory page that lies wholly beyond the end of its file raises SIGBUS. The
// page file is vorna's own once nkf is done with it, but another program could still cut it
// short. Then this handler maps zero bytes over the rest of the window, so that the read that
// faulted goes on, and marks the page cut short: the page ends with the block being taken
// (page_refill). A bus error anywhere else takes the action it had before.

struct sigaction earlier_bus_action;
bool bus_handler_set = false;
std::size_t memory_page_size = 4096;  // sysconf is not to be called from a signal handler

void on_bus_error(int, siginfo_t* info, void*) {
  unsigned char* const window = page_file.window;
  auto* const at = static_cast<unsigned char*>(info->si_addr);
  if (window && at >= window && at < window + page_file.window_len) {
    unsigned char* from = window + (at - window) / memory_page_size * memory_page_size;
    std::size_t len = static_cast<std::size_t>(window + page_file.window_len - from);
    if (mmap(from, len, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      page_file.cut_short = 1;
      return;
    }
  }
  sigaction(SIGBUS, &earlier_bus_action, nullptr);  // the faulting access runs again, under it
}

void set_bus_handler() {
  if (bus_handler_set) return;
  struct sigaction action = {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  bus_handler_set = sigaction(SIGBUS, &action, &earlier_bus_action) == 0;
}

void restore_bus_handler() {
  if (bus_handler_set) sigaction(SIGBUS, &earlier_bus_action, nullptr);
  bus_handler_set = false;
}

// --- Taking the source part by part ----------------------------------------------------------

void unmap_window() {
  if (!page_file.window) return;
  munmap(page_file.window, page_file.window_len);
  page_file.window = nullptr;
  page_file.window_len = page_file.window_dropped = page_file.window_ready = 0;
}

// Keeps the window's memory around the block `at` bytes from its start (a multiple of the
// block size, so of the memory page size too): once a step has been handed out it is dropped;
// and the memory pages of the next block are touched, so that they are mapped in (the kernel
// maps a few neighbours with each) before the scanner asks the cache to fetch them.
void keep_window_around(std::size_t at) {
  if (at - page_file.window_dropped >= kPageStepSize) {
    madvise(page_file.window + page_file.window_dropped, at - page_file.window_dropped,
            MADV_DONTNEED);
    page_file.window_dropped = at;
  }
  std::size_t to = at + 2 * kPageBufferSize;
  if (to > page_file.window_len) to = page_file.window_len;
  for (; page_file.window_ready < to; page_file.window_ready += memory_page_size)
    static_cast<void>(
        *static_cast<volatile const unsigned char*>(page_file.window + page_file.window_ready));
}

// Maps the next part of the file as the source. Returns 1, 0 at the end of the file, or -1
// when it cannot be mapped. The size is asked each time, so a file that grows is read on as
// far as it goes, as reading it would.
int map_next_window() {
  struct stat st;
  if (fstat(page_file.fd, &st) != 0) return -1;
  if (st.st_size <= page_file.file_pos) return 0;
  std::size_t len = static_cast<std::size_t>(st.st_size - page_file.file_pos);
  if (len > kPageWindowSize) len = kPageWindowSize;
  void* at = mmap(nullptr, len, PROT_READ, MAP_PRIVATE, page_file.fd, page_file.file_pos);
  if (at == MAP_FAILED) return -1;
  page_file.window = static_cast<unsigned char*>(at);
  page_file.window_len = (len + memory_page_size - 1) / memory_page_size * memory_page_size;
  page_file.source = page_file.window;
  page_file.source_left = len;
  page_file.file_pos += static_cast<off_t>(len);
  return 1;
}

// Reads the next block of the file into the buffer as the source; false at its end (a read
// error ends it too).
bool read_next_block() {
  ssize_t n;
  do n = ::read(page_file.fd, page_file.buffer, sizeof page_file.buffer);
  while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  page_file.source = page_file.buffer;
  page_file.source_left = static_cast<std::size_t>(n);
  return true;
}

// Makes the next part of the page the source; false when there is none.
bool take_source() {
  if (page_file.fd < 0) return false;  // a page in memory is one part
  unmap_window();
  if (page_file.map_file) {
    int mapped = map_next_window();
    if (mapped >= 0) return mapped == 1;
    page_file.map_file = false;  // read the rest instead
    if (lseek(page_file.fd, page_file.file_pos, SEEK_SET) < 0) return false;
  }
  return read_next_block();
}

// Makes a block of `len` source bytes at `block` the text to hand out: cut at its first
// Ctrl-Z, and with its line ends made newlines: a CR LF gives its LF, a CR alone a LF (the
// block may be the buffer itself: the bytes only ever move to the front). A CR that ends a
// block leaves after_cr set, so that a LF beginning the next one is dropped. Returns the
// bytes of text.
std::size_t make_text(const unsigned char* block, std::size_t len) {
  if (const void* z = std::memchr(block, kCtrlZ, len)) {
    len = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - block);
    page_file.source_done = true;
  }
  if (page_file.after_cr && len > 0) {  // the LF of a CR LF split between two blocks
    page_file.after_cr = false;
    if (block[0] == '\n') {
      ++block;
      --len;
    }
  }
  page_file.text = block;
  const auto* cr = static_cast<const unsigned char*>(std::memchr(block, '\r', len));
  if (!cr) return len;
  const unsigned char* const stop = block + len;
  const std::size_t head = static_cast<std::size_t>(cr - block);
  if (block != page_file.buffer) std::memmove(page_file.buffer, block, head);
  unsigned char* out = page_file.buffer + head;
  while (cr < stop) {  // each CR as a LF, then the run after it (its LF left out) to the next
    *out++ = '\n';
    const unsigned char* run = cr + 1;
    if (run == stop) page_file.after_cr = true;
    if (run < stop && *run == '\n') ++run;
    const void* next_cr = std::memchr(run, '\r', static_cast<std::size_t>(stop - run));
    cr = next_cr ? static_cast<const unsigned char*>(next_cr) : stop;
    std::memmove(out, run, static_cast<std::size_t>(cr - run));
    out += cr - run;
  }
  page_file.text = page_file.buffer;
  return static_cast<std::size_t>(out - page_file.buffer);
}

}  // namespace

int page_open(const char* path) {
  page_close();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  page_file.fd = fd;
  page_file.map_file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  page_file.file_pos = 0;
  page_file.source_done = false;
  if (page_file.map_file) {
    memory_page_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    set_bus_handler();
  }
  return 0;
}

void page_open_memory(const void* data, std::size_t len) {
  page_close();
  page_file.source = static_cast<const unsigned char*>(data);
  page_file.source_left = len;
  page_file.source_done = false;
}

void page_close() {
  unmap_window();
  restore_bus_handler();
  if (page_file.fd >= 0) ::close(page_file.fd);
  page_file.fd = -1;
  page_file.map_file = false;
  page_file.cut_short = 0;
  page_file.text = page_file.source = nullptr;
  page_file.pos = page_file.end = page_file.source_left = 0;
  page_file.source_done = true;
  page_file.after_cr = false;
}

int page_refill() {
  page_file.pos = page_file.end = 0;
  while (!page_file.source_done) {
    if (page_file.source_left == 0 && !take_source()) break;
    std::size_t n =
        page_file.source_left < kPageBufferSize ? page_file.source_left : kPageBufferSize;
    const unsigned char* block = page_file.source;
    page_file.source += n;
    page_file.source_left -= n;
    if (page_file.window) keep_window_around(static_cast<std::size_t>(block - page_file.window));
    page_file.end = make_text(block, n);
    if (page_file.cut_short) break;  // the block may hold zeros where the file was cut
    if (page_file.end > 0) return page_file.text[page_file.pos++];
  }
  page_file.source_done = true;
  page_file.pos = page_file.end = 0;
  return -1;
}
