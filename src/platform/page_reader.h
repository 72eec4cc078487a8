// The converted page, read once from the front as a text stream of the page's home platform:
// every CR byte is dropped and a Ctrl-Z byte ends the page. Owns page_file, the one open page
// (a file such as tmp_txt.$$$, or bytes in memory for tests, the benchmark and the fuzzer).
#pragma once

#include <cstddef>

// Bytes taken from the source at a time; CRs are removed from each block as it comes in.
inline constexpr std::size_t kPageBufferSize = 64 * 1024;

struct PageFile {
  int fd;                              // the page's file; -1 for a page in memory or none
  const unsigned char* memory;         // the part of an in-memory page not yet taken
  std::size_t memory_left;             // bytes left at `memory`
  unsigned char buffer[kPageBufferSize];  // page text taken in, CRs already removed
  std::size_t pos;                     // the next byte of `buffer` to hand out
  std::size_t end;                     // bytes of `buffer` that hold page text
  bool source_done;                    // the source is exhausted or a Ctrl-Z was met
};
extern PageFile page_file;

// Opens a page file for reading. Returns 0, or -1 when it cannot be opened.
int page_open(const char* path);
// Reads a page held in memory; the bytes must stay valid while it is read.
void page_open_memory(const void* data, std::size_t len);
void page_close();

// Takes the next block into the buffer; returns its first byte, or -1 at the end of the page.
int page_refill();

// The next byte of the page (0 to 255), or -1 at its end.
inline int page_getc() {
  return page_file.pos < page_file.end ? page_file.buffer[page_file.pos++] : page_refill();
}
